/*
 * Reads a JSON report template into a Plantilla and rejects anything it does not expect.
 * LeoPlantilla parses the text, then leo walks the object with small readers that check type and
 * range. On failure each reader throws Malformada with a path such as "detalle.filas[2][3]", and
 * LeoPlantilla turns that into nullopt with the message. Unknown keys are refused at every level.
 * A formulario carries only elements; a listado needs origen, encabezado and detalle and may have
 * final. Each {Name} in a text must be a built-in field or a declared formula, so formulas are
 * read before any text.
 */
#include "reports/core/Plantilla.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace quelnor::reportes {

namespace {

// A file whose "formato" or "version" differs from these values is rejected.
const QString kFormato = QStringLiteral("quelnor-reporte");
constexpr int kVersion = 1;

// A malformed template; the text says where.
struct Malformada : std::runtime_error {
    // The runtime_error message is a fixed word. The message with its location is kept in texto,
    // and that is what LeoPlantilla reports.
    explicit Malformada(const QString& t) : std::runtime_error("plantilla"), texto(t) {}
    QString texto;
};

// At the root donde is empty and only the message is given. Otherwise the result has the form
// donde + ": " + message, for example "hoja: papel desconocido" followed by the quoted name.
[[noreturn]] void falla(const QString& donde, const QString& que)
{
    throw Malformada(donde.isEmpty() ? que : donde + QStringLiteral(": ") + que);
}

// Each key of o must appear in claves, compared case-sensitively. The first unknown key fails.
void soloClaves(const QJsonObject& o, const QString& donde, std::initializer_list<const char*> claves)
{
    for (const QString& k : o.keys()) {
        bool conocida = false;
        for (const char* c : claves)
            conocida = conocida || k == QLatin1String(c);
        if (!conocida)
            falla(donde, QStringLiteral("clave desconocida \"%1\"").arg(k));
    }
}

// A key present with a null value is not undefined, so it passes here and then fails in the type
// check that follows.
QJsonValue requerido(const QJsonObject& o, const char* clave, const QString& donde)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined())
        falla(donde, QStringLiteral("falta \"%1\"").arg(QLatin1String(clave)));
    return v;
}

// An absent optional key gives defecto. A present key that is not a JSON number fails, even
// numeric text such as "12".
double numero(const QJsonObject& o, const char* clave, const QString& donde, double defecto,
              bool obligatorio = false)
{
    const QJsonValue v = obligatorio ? requerido(o, clave, donde) : o.value(QLatin1String(clave));
    if (v.isUndefined())
        return defecto;
    if (!v.isDouble())
        falla(donde, QStringLiteral("\"%1\" debe ser un número").arg(QLatin1String(clave)));
    return v.toDouble();
}

// A whole number that fits an int: a count or a level, never a measure. 1.5 or 1e10 would
// be cut or overflow on conversion.
int entero(const QJsonObject& o, const char* clave, const QString& donde, int defecto,
           bool obligatorio = false)
{
    // Examples: 3 passes; 2.5 fails as not whole; 3e9 fails as outside int's range.
    const double v = numero(o, clave, donde, defecto, obligatorio);
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) ||
        v != std::trunc(v))
        falla(donde, QStringLiteral("\"%1\" debe ser un número entero").arg(QLatin1String(clave)));
    return int(v);
}

// Same rules as numero, applied to strings.
QString texto(const QJsonObject& o, const char* clave, const QString& donde, const QString& defecto = {},
              bool obligatorio = false)
{
    const QJsonValue v = obligatorio ? requerido(o, clave, donde) : o.value(QLatin1String(clave));
    if (v.isUndefined())
        return defecto;
    if (!v.isString())
        falla(donde, QStringLiteral("\"%1\" debe ser un texto").arg(QLatin1String(clave)));
    return v.toString();
}

// Never required: an absent key gives defecto.
bool logico(const QJsonObject& o, const char* clave, const QString& donde, bool defecto)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined())
        return defecto;
    if (!v.isBool())
        falla(donde, QStringLiteral("\"%1\" debe ser true o false").arg(QLatin1String(clave)));
    return v.toBool();
}

QJsonObject objeto(const QJsonValue& v, const QString& donde)
{
    if (!v.isObject())
        falla(donde, QStringLiteral("se esperaba un objeto"));
    return v.toObject();
}

QJsonArray lista(const QJsonValue& v, const QString& donde)
{
    if (!v.isArray())
        falla(donde, QStringLiteral("se esperaba una lista"));
    return v.toArray();
}

// An absent key gives izquierda. Names are case-sensitive, so "Centro" fails.
Alineacion alineacion(const QJsonObject& o, const QString& donde)
{
    const QString a = texto(o, "alineacion", donde, QStringLiteral("izquierda"));
    if (a == QLatin1String("izquierda"))
        return Alineacion::Izquierda;
    if (a == QLatin1String("centro"))
        return Alineacion::Centro;
    if (a == QLatin1String("derecha"))
        return Alineacion::Derecha;
    falla(donde, QStringLiteral("alineación desconocida \"%1\"").arg(a));
}

// tipo defaults to texto, and x and y are required for every kind. Each kind admits only its own
// keys.
ElementoPlantilla elemento(const QJsonValue& v, const QString& donde)
{
    const QJsonObject o = objeto(v, donde);
    ElementoPlantilla e;
    const QString tipo = texto(o, "tipo", donde, QStringLiteral("texto"));
    e.x = numero(o, "x", donde, 0, true);
    e.y = numero(o, "y", donde, 0, true);
    if (tipo == QLatin1String("texto")) {
        soloClaves(o, donde, {"tipo", "x", "y", "ancho", "texto", "puntos", "negrita", "alineacion",
                              "lineas"});
        e.tipo = ElementoPlantilla::Tipo::Texto;
        e.ancho = numero(o, "ancho", donde, 0);
        e.texto = texto(o, "texto", donde, {}, true);
        e.puntos = numero(o, "puntos", donde, 9);
        e.negrita = logico(o, "negrita", donde, false);
        e.alineacion = alineacion(o, donde);
        e.lineas = entero(o, "lineas", donde, 1);
    } else if (tipo == QLatin1String("linea")) {
        soloClaves(o, donde, {"tipo", "x", "y", "x2", "y2", "grosor"});
        e.tipo = ElementoPlantilla::Tipo::Linea;
        e.x2 = numero(o, "x2", donde, 0, true);
        e.y2 = numero(o, "y2", donde, 0, true);
        e.grosor = numero(o, "grosor", donde, 0.5);
    } else if (tipo == QLatin1String("recuadro")) {
        soloClaves(o, donde, {"tipo", "x", "y", "ancho", "alto", "grosor", "relleno"});
        e.tipo = ElementoPlantilla::Tipo::Recuadro;
        e.ancho = numero(o, "ancho", donde, 0, true);
        e.alto = numero(o, "alto", donde, 0, true);
        e.grosor = numero(o, "grosor", donde, 0.5);
        // An absent relleno gives -1.
        e.relleno = entero(o, "relleno", donde, -1);
    } else {
        falla(donde, QStringLiteral("tipo de elemento desconocido \"%1\"").arg(tipo));
    }
    // Applies to every kind. For a linea or recuadro it checks the struct's own values of the
    // fields that kind does not read. A texto's ancho may be 0, its default.
    if (e.puntos <= 0 || e.lineas < 1 || e.ancho < 0 || e.alto < 0)
        falla(donde, QStringLiteral("medidas fuera de rango"));
    return e;
}

std::vector<ElementoPlantilla> elementos(const QJsonValue& v, const QString& donde)
{
    std::vector<ElementoPlantilla> out;
    const QJsonArray a = lista(v, donde);
    for (int i = 0; i < a.size(); ++i)
        out.push_back(elemento(a.at(i), QStringLiteral("%1[%2]").arg(donde).arg(i + 1)));
    return out;
}

// campo and ancho are required, and ancho must be above 0. Here lineas may be 0, unlike an
// element's. Only Entero and Importe columns may be totalled.
ColumnaPlantilla columna(const QJsonValue& v, const QString& donde)
{
    const QJsonObject o = objeto(v, donde);
    soloClaves(o, donde, {"campo", "titulo", "ancho", "alineacion", "formato", "lineas", "total"});
    ColumnaPlantilla c;
    c.campo = texto(o, "campo", donde, {}, true);
    c.titulo = texto(o, "titulo", donde);
    c.ancho = numero(o, "ancho", donde, 0, true);
    c.alineacion = alineacion(o, donde);
    const QString f = texto(o, "formato", donde, QStringLiteral("texto"));
    if (f == QLatin1String("texto"))
        c.formato = ColumnaPlantilla::Formato::Texto;
    else if (f == QLatin1String("entero"))
        c.formato = ColumnaPlantilla::Formato::Entero;
    else if (f == QLatin1String("importe"))
        c.formato = ColumnaPlantilla::Formato::Importe;
    else if (f == QLatin1String("fecha"))
        c.formato = ColumnaPlantilla::Formato::Fecha;
    else if (f == QLatin1String("clave"))
        c.formato = ColumnaPlantilla::Formato::Clave;
    else
        falla(donde, QStringLiteral("formato desconocido \"%1\"").arg(f));
    c.lineas = entero(o, "lineas", donde, 1);
    c.total = logico(o, "total", donde, false);
    if (c.ancho <= 0 || c.lineas < 0)
        falla(donde, QStringLiteral("medidas fuera de rango"));
    if (c.total && c.formato != ColumnaPlantilla::Formato::Entero &&
        c.formato != ColumnaPlantilla::Formato::Importe)
        falla(donde, QStringLiteral("sólo se totalizan columnas numéricas"));
    return c;
}

// Every {Field} of the texts is declared or built in.
void reviso(const QString& t, const Plantilla& p, const QString& donde, bool admiteCantidad)
{
    // Captures the text between braces when it contains no brace. "{}" always fails, because "" is
    // neither a built-in field nor a valid formula name.
    static const QRegularExpression campo(QStringLiteral("\\{([^{}]*)\\}"));
    auto it = campo.globalMatch(t);
    while (it.hasNext()) {
        const QString nombre = it.next().captured(1);
        // Built-in names match ignoring case, so "{pagina}" passes. "{Cantidad}" is admitted only
        // where admiteCantidad is true, which is only for final's cantidad text.
        const bool propio = CamposPropios().contains(nombre, Qt::CaseInsensitive) &&
                            (admiteCantidad || nombre.compare(QLatin1String("Cantidad"),
                                                              Qt::CaseInsensitive) != 0);
        if (!propio && !p.declara(nombre))
            falla(donde, QStringLiteral("el campo {%1} no es una fórmula declarada").arg(nombre));
    }
}

// r is empty, so messages about the root carry no prefix. The format is checked before the version
// and the rest.
Plantilla leo(const QJsonObject& raiz)
{
    const QString r;
    soloClaves(raiz, r, {"formato", "version", "tipo", "descripcion", "hoja", "formulas",
                         "encabezado", "origen", "detalle", "final", "elementos"});
    if (texto(raiz, "formato", r, {}, true) != kFormato)
        falla(r, QStringLiteral("no es una plantilla de reporte"));
    if (entero(raiz, "version", r, 0, true) != kVersion)
        falla(r, QStringLiteral("versión de plantilla no admitida"));

    Plantilla p;
    p.descripcion = texto(raiz, "descripcion", r);
    const QString tipo = texto(raiz, "tipo", r, {}, true);
    if (tipo == QLatin1String("listado"))
        p.tipo = Plantilla::Tipo::Listado;
    else if (tipo == QLatin1String("formulario"))
        p.tipo = Plantilla::Tipo::Formulario;
    else
        falla(r, QStringLiteral("tipo de plantilla desconocido \"%1\"").arg(tipo));

    // hoja is optional; when it is absent the Plantilla's defaults stand. The margin defaults 12,
    // 10, 12, 10 apply only to keys missing from a margenes object that is present.
    if (raiz.contains(QLatin1String("hoja"))) {
        const QString d = QStringLiteral("hoja");
        const QJsonObject h = objeto(raiz.value(QLatin1String("hoja")), d);
        soloClaves(h, d, {"papel", "orientacion", "margenes"});
        const QString papel = texto(h, "papel", d, QStringLiteral("A4"));
        // Oficio is read as QPageSize::Legal and Carta as QPageSize::Letter.
        if (papel == QLatin1String("A4"))
            p.papel = QPageSize::A4;
        else if (papel == QLatin1String("Oficio"))
            p.papel = QPageSize::Legal;
        else if (papel == QLatin1String("Carta"))
            p.papel = QPageSize::Letter;
        else
            falla(d, QStringLiteral("papel desconocido \"%1\"").arg(papel));
        const QString o = texto(h, "orientacion", d, QStringLiteral("vertical"));
        if (o == QLatin1String("vertical"))
            p.orientacion = QPageLayout::Portrait;
        else if (o == QLatin1String("horizontal"))
            p.orientacion = QPageLayout::Landscape;
        else
            falla(d, QStringLiteral("orientación desconocida \"%1\"").arg(o));
        if (h.contains(QLatin1String("margenes"))) {
            const QString dm = QStringLiteral("hoja.margenes");
            const QJsonObject m = objeto(h.value(QLatin1String("margenes")), dm);
            soloClaves(m, dm, {"izquierdo", "superior", "derecho", "inferior"});
            p.margenes = QMarginsF(numero(m, "izquierdo", dm, 12), numero(m, "superior", dm, 10),
                                   numero(m, "derecho", dm, 12), numero(m, "inferior", dm, 10));
        }
    }

    if (raiz.contains(QLatin1String("formulas"))) {
        // Each name must be an identifier. Duplicates are not rejected; declara still finds them.
        for (const QJsonValue& f : lista(raiz.value(QLatin1String("formulas")), QStringLiteral("formulas"))) {
            // Anchored at the very end: "$" would also let a final line feed through.
            static const QRegularExpression nombre(
                QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
            if (!f.isString() || !nombre.match(f.toString()).hasMatch())
                falla(QStringLiteral("formulas"), QStringLiteral("nombre de fórmula no válido"));
            p.formulas << f.toString();
        }
    }

    // A formulario refuses the listado's keys and requires elementos, whose texts may not use
    // {Cantidad}.
    if (p.tipo == Plantilla::Tipo::Formulario) {
        for (const char* clave : {"encabezado", "origen", "detalle", "final"}) {
            if (raiz.contains(QLatin1String(clave)))
                falla(r, QStringLiteral("un formulario no lleva \"%1\"").arg(QLatin1String(clave)));
        }
        p.elementos = elementos(requerido(raiz, "elementos", r), QStringLiteral("elementos"));
        for (const auto& e : p.elementos)
            reviso(e.texto, p, QStringLiteral("elementos"), false);
        return p;
    }

    if (raiz.contains(QLatin1String("elementos")))
        falla(r, QStringLiteral("un listado no lleva \"elementos\""));
    // Required, and it may not be blank or only spaces.
    p.origen = texto(raiz, "origen", r, {}, true);
    if (p.origen.trimmed().isEmpty())
        falla(r, QStringLiteral("\"origen\" vacío"));

    {
        const QString d = QStringLiteral("encabezado");
        const QJsonObject e = objeto(requerido(raiz, "encabezado", r), d);
        soloClaves(e, d, {"alto", "elementos"});
        // Required; this reader puts no range check on it.
        p.altoEncabezado = numero(e, "alto", d, 0, true);
        p.encabezado = elementos(requerido(e, "elementos", d), QStringLiteral("encabezado.elementos"));
        for (const auto& el : p.encabezado)
            reviso(el.texto, p, d, false);
    }
    {
        const QString d = QStringLiteral("detalle");
        const QJsonObject det = objeto(requerido(raiz, "detalle", r), d);
        soloClaves(det, d, {"puntos", "separacion", "filas"});
        p.puntosDetalle = numero(det, "puntos", d, 8);
        p.separacion = numero(det, "separacion", d, 2);
        // A list of rows, each a non-empty list of columns. An empty list fails.
        const QJsonArray filas = lista(requerido(det, "filas", d), QStringLiteral("detalle.filas"));
        if (filas.isEmpty())
            falla(d, QStringLiteral("sin filas"));
        for (int i = 0; i < filas.size(); ++i) {
            const QString df = QStringLiteral("detalle.filas[%1]").arg(i + 1);
            std::vector<ColumnaPlantilla> fila;
            const QJsonArray cols = lista(filas.at(i), df);
            if (cols.isEmpty())
                falla(df, QStringLiteral("sin columnas"));
            for (int j = 0; j < cols.size(); ++j)
                fila.push_back(columna(cols.at(j), QStringLiteral("%1[%2]").arg(df).arg(j + 1)));
            p.filas.push_back(std::move(fila));
        }
        // Checked after the columns, so a malformed column is reported first. separacion has no
        // range check.
        if (p.puntosDetalle <= 0)
            falla(d, QStringLiteral("medidas fuera de rango"));
    }
    if (raiz.contains(QLatin1String("final"))) {
        const QString d = QStringLiteral("final");
        const QJsonObject f = objeto(raiz.value(QLatin1String("final")), d);
        soloClaves(f, d, {"cantidad", "totales", "vacio"});
        p.textoCantidad = texto(f, "cantidad", d);
        // An absent totales keeps the Plantilla's own default text. An absent cantidad or vacio
        // leaves that text empty.
        p.textoTotales = texto(f, "totales", d, p.textoTotales);
        p.textoVacio = texto(f, "vacio", d);
        reviso(p.textoCantidad, p, d, true);
        reviso(p.textoVacio, p, d, false);
    }
    return p;
}

}  // namespace

// Case-insensitive: "total" finds a formula declared as "Total".
bool Plantilla::declara(const QString& formula) const
{
    return formulas.contains(formula, Qt::CaseInsensitive);
}

// Built-in field names that any text may use without declaring them. reviso compares them ignoring
// case.
const QStringList& CamposPropios()
{
    static const QStringList campos{QStringLiteral("Pagina"), QStringLiteral("Paginas"),
                                    QStringLiteral("Fecha"), QStringLiteral("Cantidad")};
    return campos;
}

// error may be null. On success it is left untouched.
std::optional<Plantilla> LeoPlantilla(const QByteArray& json, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // The offset as a line number, which is what a person editing the file looks for.
        const int linea = int(json.left(pe.offset).count('\n')) + 1;
        if (error)
            *error = QStringLiteral("línea %1: %2").arg(linea).arg(pe.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("no es una plantilla de reporte");
        return std::nullopt;
    }
    try {
        return leo(doc.object());
    } catch (const Malformada& m) {
        if (error)
            *error = m.texto;
        return std::nullopt;
    }
}

}  // namespace quelnor::reportes
