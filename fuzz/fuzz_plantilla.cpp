// The report template parser (reports/core/Plantilla.h) on arbitrary bytes: the shipped templates
// in reports/plantillas are the seed corpus.
//
// Properties: the parser answers either a template or a Spanish reason, never both and never
// neither; it answers the same thing twice; a template it accepts keeps the promises of the
// header (every {Field} declared or built in, {Cantidad} only in the closing line, widths and
// sizes in range, a listing with an origin and at least one row of columns, a form with
// elements only, formula names that are identifiers).

#include "fuzz/Propiedad.h"
#include "reports/core/Plantilla.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace quelnor::reportes;

namespace {

bool Identificador(const QString& n)
{
    if (n.isEmpty())
        return false;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t c = n.at(i).unicode();
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digito = c >= u'0' && c <= u'9';
        if (!letra && !(i > 0 && digito))
            return false;
    }
    return true;
}

// Every {Name} of the text (braces without braces inside) is a declared formula or a field
// of the engine.
void Campos(const QString& t, const Plantilla& p, bool admiteCantidad)
{
    qsizetype abre = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) == u'{') {
            abre = i;
        } else if (t.at(i) == u'}' && abre >= 0) {
            const QString nombre = t.mid(abre + 1, i - abre - 1);
            const bool cantidad =
                nombre.compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0;
            const bool propio = CamposPropios().contains(nombre, Qt::CaseInsensitive) &&
                                (admiteCantidad || !cantidad);
            EXIJO(propio || p.declara(nombre));
            abre = -1;
        }
    }
}

void Elemento(const ElementoPlantilla& e, const Plantilla& p)
{
    EXIJO(std::isfinite(e.x) && std::isfinite(e.y));
    EXIJO(e.puntos > 0 && e.lineas >= 1 && e.ancho >= 0 && e.alto >= 0);
    if (e.tipo == ElementoPlantilla::Tipo::Texto)
        Campos(e.texto, p, false);
    else
        EXIJO(e.texto.isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error = QStringLiteral("sin tocar");
    const std::optional<Plantilla> p = LeoPlantilla(json, &error);
    QString otro;
    const std::optional<Plantilla> q = LeoPlantilla(json, &otro);
    EXIJO(p.has_value() == q.has_value());
    EXIJO(LeoPlantilla(json, nullptr).has_value() == p.has_value());
    if (!p) {
        EXIJO(!error.isEmpty() && error != QStringLiteral("sin tocar"));
        EXIJO(error == otro);
        return 0;
    }
    EXIJO(error == QStringLiteral("sin tocar"));

    for (const QString& f : p->formulas) {
        EXIJO(Identificador(f));
        EXIJO(p->declara(f) && p->declara(f.toUpper()) && p->declara(f.toLower()));
    }
    if (p->tipo == Plantilla::Tipo::Formulario) {
        EXIJO(p->filas.empty() && p->encabezado.empty() && p->origen.isEmpty());
        for (const ElementoPlantilla& e : p->elementos)
            Elemento(e, *p);
        return 0;
    }
    EXIJO(p->elementos.empty());
    EXIJO(!p->origen.trimmed().isEmpty());
    EXIJO(p->puntosDetalle > 0);
    for (const ElementoPlantilla& e : p->encabezado)
        Elemento(e, *p);
    EXIJO(!p->filas.empty());
    for (const auto& fila : p->filas) {
        EXIJO(!fila.empty());
        for (const ColumnaPlantilla& c : fila) {
            EXIJO(c.ancho > 0 && c.lineas >= 0);
            if (c.total)
                EXIJO(c.formato == ColumnaPlantilla::Formato::Entero ||
                      c.formato == ColumnaPlantilla::Formato::Importe);
        }
    }
    Campos(p->textoCantidad, *p, true);
    Campos(p->textoVacio, *p, false);
    return 0;
}
