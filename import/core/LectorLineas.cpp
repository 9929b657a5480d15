#include "import/core/LectorLineas.h"

#include "base/Rutinas.h"
#include "base/Windows1252.h"

namespace quelnor::importacion {

namespace {

constexpr qint64 kBloque = 64 * 1024;

}  // namespace

LectorLineas::LectorLineas(QIODevice& dispositivo, bool limpio) : dispositivo_(dispositivo)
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

bool LectorLineas::Lleno()
{
    if (pos_ < bloque_.size())
        return true;
    if (fin_)
        return false;
    bloque_.resize(kBloque);
    const qint64 n = dispositivo_.read(bloque_.data(), kBloque);
    pos_ = 0;
    if (n <= 0) {
        bloque_.clear();
        fin_ = true;
        error_ = n < 0;
        return false;
    }
    bloque_.resize(n);
    return true;
}

LectorLineas::Estado LectorLineas::Siguiente(QString& linea)
{
    linea.resize(0);
    bool empezada = false;
    for (;;) {
        if (!Lleno()) {
            if (error_)
                return Estado::ErrorLectura;
            return empezada ? Estado::Linea : Estado::Fin;
        }
        const char* datos = bloque_.constData();
        const qsizetype tope = bloque_.size();
        if (crPendiente_) {
            // A CR ended the previous block: a LF at the start of this one is its pair.
            crPendiente_ = false;
            if (datos[pos_] == '\n') {
                ++pos_;
                ++leidos_;
                continue;
            }
        }

        qsizetype fin = pos_;
        while (fin < tope && datos[fin] != '\r' && datos[fin] != '\n')
            ++fin;

        const qsizetype antes = linea.size();
        linea.resize(antes + (fin - pos_));
        char16_t* destino = reinterpret_cast<char16_t*>(linea.data()) + antes;
        for (qsizetype i = pos_; i < fin; ++i) {
            const auto b = static_cast<unsigned char>(datos[i]);
            if (invalido_[b]) {
                linea.resize(antes + (i - pos_));
                leidos_ += i - pos_;
                pos_ = i;
                byteInvalido_ = b;
                return Estado::ByteInvalido;
            }
            *destino++ = tabla_[b];
        }
        leidos_ += fin - pos_;
        empezada = true;

        if (fin == tope) {
            pos_ = tope;  // the line goes on in the next block
            continue;
        }
        const char marca = datos[fin];
        pos_ = fin + 1;
        ++leidos_;
        if (marca == '\r') {
            if (pos_ < tope) {
                if (datos[pos_] == '\n') {
                    ++pos_;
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
