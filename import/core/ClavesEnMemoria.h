#pragma once

// Keys an import checks once per line, kept in memory in compact form.
//
// ConjuntoClaves is an exact set of keys (the keys of a declaration's subjects' NIFs,
// db::ClaveNif, looked up for every retribution or placement line): one array of characters
// and one array of slots, about 20 bytes for a 10-character key, instead of a string object
// per key.
//
// FiltroRepetidos answers, in a fixed 16 MiB whatever the file's size, whether a key may have
// been seen before: "no" is certain, "maybe" is not (a blocked Bloom filter: a million distinct
// keys give a false "maybe" only a few times in a hundred files). The import uses it to skip
// the exact duplicate search of the staged records when no key can repeat.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace quelnor::importacion {

class ConjuntoClaves {
public:
    // Room for `cuantas` keys of about `largo` characters, so the set does not grow in steps.
    void Reservo(qsizetype cuantas, qsizetype largo);
    void Agrego(QStringView clave);
    bool Contiene(QStringView clave) const;
    qsizetype Cantidad() const { return cantidad_; }

private:
    QStringView Clave(std::uint32_t ranura) const;
    void Redimensiono(std::size_t ranuras);

    std::vector<char16_t> caracteres_;    // each key: its length in two units, then its characters
    std::vector<std::uint32_t> ranuras_;  // 0 free, else the key's start in caracteres_ plus 1
    qsizetype cantidad_ = 0;
};

class FiltroRepetidos {
public:
    FiltroRepetidos();
    // Records the key; true when it may have been recorded before.
    bool Agrego(QStringView clave);

private:
    std::vector<std::uint64_t> bits_;
};

// 64-bit hash of a text's characters.
std::uint64_t Dispersion(QStringView texto);

}  // namespace quelnor::importacion
