/*
 * Hashes keys with Dispersion and keeps them in two ways. One is an open-addressing set with
 * linear probing, whose slots index a single shared character array. The other is a fixed-size
 * blocked bit filter that only says whether a key may have been added before.
 */
#include "import/core/ClavesEnMemoria.h"

#include <algorithm>

namespace quelnor::importacion {

namespace {

// 2^27 bits: 16 MiB.
constexpr std::uint64_t kBitsFiltro = std::uint64_t(1) << 27;
constexpr int kSondasFiltro = 6;

std::uint64_t Mezclo(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

}  // namespace

std::uint64_t Dispersion(QStringView texto)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (QChar c : texto) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    // Mixing in the length, then the final scramble, spreads every character over the low bits
    // that pick a slot or block.
    return Mezclo(h ^ std::uint64_t(texto.size()));
}

// ---------------------------------------------------------------------------------------

QStringView ConjuntoClaves::Clave(std::uint32_t ranura) const
{
    // Slot values are the start plus one, so that 0 can mean free; the length sits in the two
    // units before the characters, low half first.
    const std::size_t inicio = ranura - 1;
    const std::size_t largo =
        std::size_t(caracteres_[inicio]) | (std::size_t(caracteres_[inicio + 1]) << 16);
    return QStringView(caracteres_.data() + inicio + 2, qsizetype(largo));
}

// Spreads the keys over a new array of slots (a power of two).
void ConjuntoClaves::Redimensiono(std::size_t ranuras)
{
    // The new zeroed array swaps in and each old slot is reinserted; masking needs a power-of-two
    // size.
    std::vector<std::uint32_t> viejas(ranuras, 0);
    viejas.swap(ranuras_);
    const std::size_t mascara = ranuras_.size() - 1;
    for (std::uint32_t r : viejas) {
        if (r == 0)
            continue;
        std::size_t i = Dispersion(Clave(r)) & mascara;
        while (ranuras_[i] != 0)
            i = (i + 1) & mascara;
        ranuras_[i] = r;
    }
}

void ConjuntoClaves::Reservo(qsizetype cuantas, qsizetype largo)
{
    caracteres_.reserve(std::size_t(cuantas * (largo + 2)));
    // There are at least twice as many slots as keys: 3000 keys step through 1024, 2048 and 4096
    // to 8192. The slot count never shrinks.
    std::size_t ranuras = 1024;
    while (ranuras < std::size_t(cuantas) * 2)
        ranuras *= 2;
    if (ranuras > ranuras_.size())
        Redimensiono(ranuras);
}

void ConjuntoClaves::Agrego(QStringView clave)
{
    // Growing before the key goes in keeps the load at half or less, so every probe loop meets a
    // free slot and ends.
    if (std::size_t(cantidad_ + 1) * 2 > ranuras_.size())
        Redimensiono(std::max<std::size_t>(ranuras_.size() * 2, 1024));
    const std::size_t mascara = ranuras_.size() - 1;
    std::size_t i = Dispersion(clave) & mascara;
    while (ranuras_[i] != 0) {
        if (Clave(ranuras_[i]) == clave)
            return;
        i = (i + 1) & mascara;
    }
    const std::size_t inicio = caracteres_.size();
    const auto largo = std::uint32_t(clave.size());
    caracteres_.push_back(char16_t(largo & 0xffff));
    caracteres_.push_back(char16_t(largo >> 16));
    for (QChar c : clave)
        caracteres_.push_back(c.unicode());
    ranuras_[i] = std::uint32_t(inicio + 1);
    ++cantidad_;
}

bool ConjuntoClaves::Contiene(QStringView clave) const
{
    // A set never added to or reserved has no slots and no mask to take.
    if (ranuras_.empty())
        return false;
    const std::size_t mascara = ranuras_.size() - 1;
    std::size_t i = Dispersion(clave) & mascara;
    while (ranuras_[i] != 0) {
        if (Clave(ranuras_[i]) == clave)
            return true;
        i = (i + 1) & mascara;
    }
    return false;
}

// ---------------------------------------------------------------------------------------

FiltroRepetidos::FiltroRepetidos() : bits_(kBitsFiltro / 64, 0) {}

// A blocked filter: the probes of a key all fall in one 512-bit block, so a key costs one
// cache miss rather than one per probe.
bool FiltroRepetidos::Agrego(QStringView clave)
{
    const std::uint64_t h = Dispersion(clave);
    // The low 18 bits of the hash choose one of 2^18 blocks; times 8 gives the block's first word.
    const std::uint64_t bloque = (h & (kBitsFiltro / 512 - 1)) * 8;
    // An independent mix supplies the probes: 9 bits each give a position from 0 to 511 in the
    // block, 54 bits for six probes.
    std::uint64_t bits = Mezclo(h ^ 0x9e3779b97f4a7c15ULL);
    bool todos = true;
    for (int k = 0; k < kSondasFiltro; ++k) {
        const unsigned bit = unsigned(bits & 511);
        bits >>= 9;
        std::uint64_t& palabra = bits_[bloque + (bit >> 6)];
        const std::uint64_t mascara = std::uint64_t(1) << (bit & 63);
        if (!(palabra & mascara)) {
            todos = false;
            palabra |= mascara;
        }
    }
    // True only when all six bits were already set; any newly set bit proves the key unseen.
    return todos;
}

}  // namespace quelnor::importacion
