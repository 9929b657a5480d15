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

void PliegoUtf8(std::string_view texto, std::string& destino)
{
    for (const char c : texto) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            destino +=
                Pliego(QString::fromUtf8(texto.data(), qsizetype(texto.size()))).toStdString();
            return;
        }
    }
    const std::size_t inicio = destino.size();
    destino.append(texto);
    for (std::size_t i = inicio; i < destino.size(); ++i) {
        if (destino[i] >= 'a' && destino[i] <= 'z')
            destino[i] = char(destino[i] - 'a' + 'A');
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
