#include "db/InsercionMasiva.h"

namespace quelnor::db {

namespace {

// Appends the text in UTF-8, the database's own encoding.
void AgregoUtf8(std::string& destino, QStringView texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), texto.at(++i).unicode());
        }
        if (c < 0x80) {
            destino += char(c);
        } else if (c < 0x800) {
            destino += char(0xC0 | (c >> 6));
            destino += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            destino += char(0xE0 | (c >> 12));
            destino += char(0x80 | ((c >> 6) & 0x3F));
            destino += char(0x80 | (c & 0x3F));
        } else {
            destino += char(0xF0 | (c >> 18));
            destino += char(0x80 | ((c >> 12) & 0x3F));
            destino += char(0x80 | ((c >> 6) & 0x3F));
            destino += char(0x80 | (c & 0x3F));
        }
    }
}

}  // namespace

InsercionMasiva::InsercionMasiva(Database& base, const QString& sql) : st_(base.prepare(sql))
{
    textos_.reserve(1024);
}

void InsercionMasiva::Numero(int indice, double valor)
{
    st_.bindDouble(indice, valor);
}

void InsercionMasiva::Texto(int indice, QStringView valor)
{
    const std::size_t inicio = textos_.size();
    AgregoUtf8(textos_, valor);
    pendientes_.push_back({indice, inicio, textos_.size() - inicio});
}

void InsercionMasiva::Ejecuto()
{
    try {
        // The buffer no longer moves: the texts are bound where they are.
        for (const Pendiente& p : pendientes_)
            st_.bindUtf8View(p.indice, textos_.data() + p.inicio, qsizetype(p.largo));
        st_.exec();
    } catch (...) {
        Olvido();
        throw;
    }
    Olvido();
}

void InsercionMasiva::Olvido()
{
    st_.reset();
    textos_.clear();
    pendientes_.clear();
}

}  // namespace quelnor::db
