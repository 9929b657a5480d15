#include "import/core/BloqueLectura.h"

namespace quelnor::importacion {

namespace {

constexpr qint64 kBloque = 64 * 1024;

}  // namespace

bool BloqueLectura::Lleno()
{
    if (pos < bloque.size())
        return true;
    if (fin)
        return false;
    bloque.resize(kBloque);
    const qint64 n = dispositivo.read(bloque.data(), kBloque);
    pos = 0;
    if (n <= 0) {
        bloque.clear();
        fin = true;
        error = n < 0;
        return false;
    }
    bloque.resize(n);
    return true;
}

}  // namespace quelnor::importacion
