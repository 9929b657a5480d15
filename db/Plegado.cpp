#include "db/Plegado.h"

#include <sqlite3.h>

namespace quelnor::db {

QString Pliego(QStringView texto)
{
    const QString descompuesto = texto.toString().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(descompuesto.size());
    for (const QChar c : descompuesto) {
        const auto categoria = c.category();
        if (categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_SpacingCombining ||
            categoria == QChar::Mark_Enclosing)
            continue;
        r += c.toUpper();
    }
    return r;
}

namespace {

// The folded form of U+00C0..U+00FF (the second byte of their UTF-8 form, after 0xC3, minus
// 0x80): a capital without marks, one or two bytes. What Pliego gives for each, so both paths
// agree: a letter with a mark loses it, the others only change to capitals.
const char* const kLatin1[64] = {
    "A",        "A", "A", "A", "A", "A", "\xC3\x86", "C",         // ÀÁÂÃÄÅÆÇ
    "E",        "E", "E", "E", "I", "I", "I",        "I",         // ÈÉÊËÌÍÎÏ
    "\xC3\x90", "N", "O", "O", "O", "O", "O",        "\xC3\x97",  // ÐÑÒÓÔÕÖ×
    "\xC3\x98", "U", "U", "U", "U", "Y", "\xC3\x9E", "\xC3\x9F",  // ØÙÚÛÜÝÞß
    "A",        "A", "A", "A", "A", "A", "\xC3\x86", "C",         // àáâãäåæç
    "E",        "E", "E", "E", "I", "I", "I",        "I",         // èéêëìíîï
    "\xC3\x90", "N", "O", "O", "O", "O", "O",        "\xC3\xB7",  // ðñòóôõö÷
    "\xC3\x98", "U", "U", "U", "U", "Y", "\xC3\x9E", "Y",         // øùúûüýþÿ
};

}  // namespace

void PliegoUtf8(std::string_view texto, std::string& destino)
{
    // ASCII and the accented letters of Western European languages are folded byte by byte;
    // any other character sends the whole text through Unicode decomposition.
    const std::size_t inicio = destino.size();
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            destino += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
            continue;
        }
        if (c == 0xC3 && i + 1 < texto.size()) {
            const auto d = static_cast<unsigned char>(texto[i + 1]);
            if (d >= 0x80 && d <= 0xBF) {
                destino += kLatin1[d - 0x80];
                ++i;
                continue;
            }
        }
        destino.resize(inicio);
        destino += Pliego(QString::fromUtf8(texto.data(), qsizetype(texto.size()))).toStdString();
        return;
    }
}

namespace {

void Plegado(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int largo = sqlite3_value_bytes(argv[0]);
    // One buffer per thread, reused: no allocation per row once it has grown.
    thread_local std::string r;
    r.clear();
    PliegoUtf8(std::string_view(bytes ? bytes : "", std::size_t(largo)), r);
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegistroPlegado(sqlite3* conexion)
{
    sqlite3_create_function_v2(conexion, "plegado", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &Plegado, nullptr, nullptr, nullptr);
}

}  // namespace quelnor::db
