/*
 * Converts texts to UTF-8 into a buffer owned by the object and binds them as views only when a
 * record runs, while numbers are bound at once. InsercionMasiva gathers one record at a time, and
 * Ejecuto() runs it and then forgets its values, on failure too. LoteFilas gathers many records
 * and marks each one's end in finFilas_. Ejecuto(lote, fila) binds that record's slice from the
 * batch's own buffers. Texts are kept as offsets until they are bound, because appending may
 * reallocate the buffer.
 */
#include "db/InsercionMasiva.h"

namespace quelnor::db {

namespace {

// Appends the text in UTF-8, the database's own encoding. The buffer is grown once for the
// longest result and written through a pointer: this runs for every field of every record.
void AgregoUtf8(std::string& destino, QStringView texto)
{
    const std::size_t inicio = destino.size();
    // Each UTF-16 unit needs at most three bytes, and a surrogate pair needs four for two units,
    // so n*3 bytes are always enough. For example "Ñ" is one unit: 3 bytes are reserved and 2
    // written.
    destino.resize(inicio + std::size_t(texto.size()) * 3);
    char* p = destino.data() + inicio;
    const char16_t* u = texto.utf16();
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // A high surrogate followed by a low one joins into one code point above 0xFFFF.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), u[++i]);
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            // Two UTF-16 units became four bytes: within the three per unit reserved.
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    // Trims the reservation down to the bytes actually written.
    destino.resize(std::size_t(p - destino.data()));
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
    // An offset and a length, not a pointer: a later Texto may reallocate textos_ and move earlier
    // texts.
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
        // The values are forgotten before rethrowing, so a failed record's texts never carry over
        // into the next record.
        Olvido();
        throw;
    }
    Olvido();
}

void InsercionMasiva::Ejecuto(const LoteFilas& lote, std::size_t fila)
{
    // Record fila's values run from the previous record's end (0 for the first) to its own end.
    // With ends {3, 7}, record 1 is values 3 to 6.
    const std::size_t desde = fila == 0 ? 0 : lote.finFilas_[fila - 1];
    const std::size_t hasta = lote.finFilas_[fila];
    try {
        for (std::size_t i = desde; i < hasta; ++i) {
            const LoteFilas::Valor& v = lote.valores_[i];
            if (v.esTexto)
                st_.bindUtf8View(v.indice, lote.textos_.data() + v.inicio, qsizetype(v.largo));
            else
                st_.bindDouble(v.indice, v.numero);
        }
        st_.exec();
    } catch (...) {
        // Only the statement is reset: the batch belongs to the caller and is left as it was.
        st_.reset();
        throw;
    }
    st_.reset();
}

void InsercionMasiva::Olvido()
{
    st_.reset();
    // clear keeps the capacity, so the next record reuses the grown buffer without allocating.
    textos_.clear();
    pendientes_.clear();
}

void LoteFilas::Numero(int indice, double valor)
{
    valores_.push_back({indice, false, valor, 0, 0});
}

void LoteFilas::Texto(int indice, QStringView valor)
{
    const std::size_t inicio = textos_.size();
    AgregoUtf8(textos_, valor);
    valores_.push_back({indice, true, 0, inicio, textos_.size() - inicio});
}

void LoteFilas::CierroFila()
{
    finFilas_.push_back(valores_.size());
}

void LoteFilas::Limpio()
{
    textos_.clear();
    valores_.clear();
    finFilas_.clear();
}

}  // namespace quelnor::db
