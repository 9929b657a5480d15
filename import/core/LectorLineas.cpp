#include "import/core/LectorLineas.h"

#include "base/Rutinas.h"
#include "base/Windows1252.h"

#include <algorithm>

namespace quelnor::importacion {

LectorLineas::LectorLineas(QIODevice& dispositivo, bool limpio) : entrada_(dispositivo)
{
    // Every byte's character (and cleaned character) once, from the code page's own table.
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    const QString caracteres = DesdeWindows1252(bytes);
    for (int i = 0; i < 256; ++i) {
        QChar c = caracteres.at(i);
        // Undefined bytes decode to their own C1 code point.
        invalido_[i] = i == 0 || (i >= 0x80 && i <= 0x9F && c.unicode() == i);
        if (limpio)
            c = LimpioTexto(QString(c)).at(0);
        tabla_[i] = c.unicode();
    }
}

LectorLineas::Estado LectorLineas::Siguiente(QString& linea)
{
    linea.resize(0);
    largoLinea_ = 0;
    utf8_.Reinicio();
    bool empezada = false;
    for (;;) {
        if (!entrada_.Lleno()) {
            if (entrada_.error)
                return Estado::ErrorLectura;
            return empezada ? Estado::Linea : Estado::Fin;
        }
        const char* datos = entrada_.bloque.constData();
        const qsizetype tope = entrada_.bloque.size();
        if (crPendiente_) {
            // A CR ended the previous block: a LF at the start of this one is its pair.
            crPendiente_ = false;
            if (datos[entrada_.pos] == '\n') {
                ++entrada_.pos;
                ++leidos_;
                continue;
            }
        }

        qsizetype fin = entrada_.pos;
        while (fin < tope && datos[fin] != '\r' && datos[fin] != '\n')
            ++fin;

        // What this block adds to the line is kept up to the line's limit; every byte is
        // checked all the same.
        const qsizetype antes = linea.size();
        const qsizetype guardo = std::min<qsizetype>(fin - entrada_.pos, kLargoMaximoLinea - antes);
        linea.resize(antes + guardo);
        char16_t* destino = reinterpret_cast<char16_t*>(linea.data()) + antes;
        for (qsizetype i = entrada_.pos; i < fin; ++i) {
            const auto b = static_cast<unsigned char>(datos[i]);
            if (invalido_[b]) {
                const qsizetype hasta = i - entrada_.pos;
                linea.resize(antes + std::min(hasta, guardo));
                leidos_ += hasta;
                largoLinea_ += hasta;
                entrada_.pos = i;
                byteInvalido_ = b;
                return Estado::ByteInvalido;
            }
            if (b >= 0x80 || utf8_.Abierto())
                utf8_.Byte(b);
            if (i - entrada_.pos < guardo)
                *destino++ = tabla_[b];
        }
        leidos_ += fin - entrada_.pos;
        largoLinea_ += fin - entrada_.pos;
        empezada = true;

        if (fin == tope) {
            entrada_.pos = tope;  // the line goes on in the next block
            continue;
        }
        const char marca = datos[fin];
        entrada_.pos = fin + 1;
        ++leidos_;
        if (marca == '\r') {
            if (entrada_.pos < tope) {
                if (datos[entrada_.pos] == '\n') {
                    ++entrada_.pos;
                    ++leidos_;
                }
            } else {
                crPendiente_ = true;
            }
        }
        return Estado::Linea;
    }
}

}  // namespace quelnor::importacion
