// The CUIT of the command line: what the window program receives (its arguments joined by
// LineaComandos, read by CuitDeLinea) and what the batch command receives (its arguments taken
// apart by AnalizoLinea, the value of --cuit read by CuitDeLinea), on arbitrary input.
//
// Properties:
//   CuitDeLinea   either nothing or exactly 11 digits; the text itself when it is 11 digits;
//                 the 1st-2nd, 4th-11th and 13th characters when the 3rd and 12th are dashes
//                 (the start sequence then looks the whole text up); the same CUIT again from
//                 its digits and from its "##-########-#" form
//   LineaComandos the arguments joined by one blank
//   AnalizoLinea  a well-formed line names a known order and --cuit (the registry's orders may
//                 go without), every option it keeps
//                 was given and starts with "--"; a refused one says why; the same answer
//                 every time
//
// Input: the bytes as UTF-8 (as a command line reaches the program), cut into arguments at
// every NUL or line feed.

#include "base/Arranque.h"
#include "base/ContextoEjecucion.h"
#include "base/Rutinas.h"
#include "fuzz/Propiedad.h"
#include "lote/ComandoLote.h"
#include "lote/OrdenInformantes.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace quelnor;

namespace {

bool Digitos(const QString& t)
{
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void Reviso(const QString& linea)
{
    const std::optional<QString> cuit = CuitDeLinea(linea);
    const bool guiones = linea.size() >= 12 && linea.at(2) == u'-' && linea.at(11) == u'-';
    const QString esperado = guiones ? linea.mid(0, 2) + linea.mid(3, 8) + linea.mid(12, 1) : linea;
    const bool valido = esperado.size() == 11 && Digitos(esperado);
    EXIJO(cuit.has_value() == valido);
    if (!cuit)
        return;
    EXIJO(*cuit == esperado);
    EXIJO(cuit->size() == 11 && EsNumerico(*cuit));
    EXIJO(CuitDeLinea(*cuit) == cuit);
    EXIJO(CuitDeLinea(FormatoCuit(*cuit)) == cuit);
    EXIJO(FormatoCuit(*cuit).size() == 13);
    // The start sequence keeps the CUIT as a number too (ContextoEjecucion::CuitContribuyente).
    EXIJO(FormatoCuit(cuit->toDouble()) == FormatoCuit(*cuit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList argumentos;
    QString actual;
    for (QChar c : texto) {
        if (c == u'\0' || c == u'\n') {
            argumentos << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    argumentos << actual;

    // The window program: its only argument, or all of them joined.
    const QString linea = LineaComandos(argumentos);
    EXIJO(linea == argumentos.join(u' '));
    Reviso(linea);
    for (const QString& a : argumentos)
        Reviso(a);

    // The batch command.
    lote::LineaLote analizada;
    const std::optional<QString> error = lote::AnalizoLinea(argumentos, analizada);
    lote::LineaLote otra;
    EXIJO(lote::AnalizoLinea(argumentos, otra) == error);
    if (error) {
        EXIJO(!error->isEmpty());
        return 0;
    }
    if (analizada.ayuda)
        return 0;
    static const QStringList ordenes = [] {
        QStringList nombres;
        for (const lote::AyudaOrden& o : lote::AyudaOrdenes())
            nombres << o.nombre;
        return nombres;
    }();
    EXIJO(ordenes.contains(analizada.orden));
    EXIJO(argumentos.contains(analizada.orden));
    // Every order runs an informant's start, named by --cuit, but the registry's orders.
    EXIJO(analizada.valores.contains(QStringLiteral("--cuit")) ||
          lote::EsOrdenInformantes(analizada.orden));
    for (auto it = analizada.valores.cbegin(); it != analizada.valores.cend(); ++it) {
        EXIJO(it.key().startsWith(QStringLiteral("--")));
        bool dada = false;
        for (const QString& a : argumentos)
            dada = dada || a == it.key() || a.startsWith(it.key() + u'=');
        EXIJO(dada);
    }
    if (analizada.valores.contains(QStringLiteral("--cuit")))
        Reviso(analizada.valores.value(QStringLiteral("--cuit")));
    return 0;
}
