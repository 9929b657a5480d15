/*
 * Turns a quelnor-lote argument list into the run of one order. Analizo walks the line with
 * AnalizoOpciones under rules built once from every option in the tables, then checks --cuit, the
 * presence of an order, foreign options and required ones. EjecutoLote answers help, settles the
 * program folder and then takes one of two paths: it hands the folder to the order's enCarpeta
 * run, or it first runs the informant's start sequence through Arranco and passes the resulting
 * Entorno to iniciada. Uso, Ayuda and AyudaOrdenes assemble their text from the same two static
 * tables, Ordenes and OpcionesComunes, that Analizo's rules come from.
 */
#include "lote/ComandoLote.h"

#include "base/Arranque.h"
#include "base/LineaOpciones.h"
#include "base/Version.h"
#include "lote/OrdenCompactar.h"
#include "lote/OrdenCopiarSujetos.h"
#include "lote/OrdenDeclarar.h"
#include "lote/OrdenDiferencias.h"
#include "lote/OrdenErrores.h"
#include "lote/OrdenExportar.h"
#include "lote/OrdenExportarPresentacion.h"
#include "lote/OrdenGenerar.h"
#include "lote/OrdenHistorial.h"
#include "lote/OrdenImportar.h"
#include "lote/OrdenInformantes.h"
#include "lote/OrdenListar.h"
#include "lote/OrdenLote.h"
#include "lote/OrdenVerificar.h"
#include "lote/OrdenVerificarPresentacion.h"

#include <optional>
#include <vector>

namespace quelnor::lote {

namespace {

// The orders, in the order the usage lists them: a new order is a unit of its own and a line
// here.
const std::vector<const OrdenLote*>& Ordenes()
{
    // Built once, on first call, and held as addresses of the objects the Orden* functions return.
    // This order is the one Uso, AyudaOrdenes and the manual page follow, and the one the "Falta
    // la orden" message lists, whose last name is joined with "o".
    static const std::vector<const OrdenLote*> ordenes = {
        &OrdenDeclarar(),
        &OrdenImportar(),
        &OrdenExportar(),
        &OrdenGenerar(),
        &OrdenCopiarSujetos(),
        &OrdenListar(),
        &OrdenErrores(),
        &OrdenVerificarPresentacion(),
        &OrdenHistorial(),
        &OrdenDiferencias(),
        &OrdenExportarPresentacion(),
        &OrdenInformantes(),
        &OrdenAgregarInformante(),
        &OrdenModificarInformante(),
        &OrdenEliminarInformante(),
        &OrdenCompactar(),
        &OrdenVerificar(),
    };
    return ordenes;
}

// The options several orders admit, with their meaning; an option only one order admits is
// among that order's own (OrdenLote::propias).
const std::vector<OpcionLote>& OpcionesComunes()
{
    // An option with an empty placeholder (second field) would be read as a mark taking no value;
    // every shared option here has one, so the rules built in Analizo expect a value after each of
    // them.
    static const std::vector<OpcionLote> opciones = {
        {QStringLiteral("--cuit"), QStringLiteral("CUIT"),
         QStringLiteral("la C.U.I.T. del informante, con o sin guiones (30-71234567-1 o "
                        "30712345671).")},
        {QStringLiteral("--carpeta"), QStringLiteral("CARPETA"),
         QStringLiteral("la carpeta del programa (por omisión, la del ejecutable).")},
        {QStringLiteral("--periodo"), QStringLiteral("AAAAMM"),
         QStringLiteral("el período de la declaración: año y mes.")},
        {QStringLiteral("--secuencia"), QStringLiteral("NN"),
         QStringLiteral("la secuencia de la declaración: 00 la original, de 01 a 99 las "
                        "rectificativas; por omisión, 00.")},
        {QStringLiteral("--tipo"), QStringLiteral("1|2|3"),
         QStringLiteral("lo que trae el archivo: sujetos (1), retribuciones (2) o colocaciones "
                        "(3).")},
        {QStringLiteral("--archivo"), QStringLiteral("RUTA"),
         QStringLiteral("el archivo a importar (de texto de ancho fijo, o una planilla CSV con "
                        "--formato csv) o la planilla a producir.")},
        {QStringLiteral("--destino"), QStringLiteral("CARPETA"),
         QStringLiteral("con generar, empaqueta el archivo a presentar, lo copia en CARPETA y "
                        "escribe su ruta en una segunda línea; con exportar-presentacion, la "
                        "carpeta donde se escribe de nuevo el archivo presentado.")},
        // The informant's name and address, as agregar-informante and modificar-informante
        // take them.
        {QStringLiteral("--nombre"), QStringLiteral("TEXTO"),
         QStringLiteral("el apellido y nombre o la denominación del contribuyente.")},
        {QStringLiteral("--calle"), QStringLiteral("TEXTO"),
         QStringLiteral("la calle del domicilio fiscal.")},
        {QStringLiteral("--nro"), QStringLiteral("TEXTO"),
         QStringLiteral("el número de la calle del domicilio fiscal.")},
        {QStringLiteral("--sector"), QStringLiteral("TEXTO"),
         QStringLiteral("el sector del domicilio fiscal.")},
        {QStringLiteral("--torre"), QStringLiteral("TEXTO"),
         QStringLiteral("la torre del domicilio fiscal.")},
        {QStringLiteral("--piso"), QStringLiteral("TEXTO"),
         QStringLiteral("el piso del domicilio fiscal.")},
        {QStringLiteral("--dto"), QStringLiteral("TEXTO"),
         QStringLiteral("el departamento, oficina o local del domicilio fiscal.")},
        {QStringLiteral("--manzana"), QStringLiteral("TEXTO"),
         QStringLiteral("la manzana del domicilio fiscal.")},
        {QStringLiteral("--barrio"), QStringLiteral("TEXTO"),
         QStringLiteral("el barrio del domicilio fiscal.")},
        {QStringLiteral("--tipo-barrio"), QStringLiteral("TEXTO"),
         QStringLiteral("el tipo de barrio del domicilio fiscal.")},
        {QStringLiteral("--localidad"), QStringLiteral("TEXTO"),
         QStringLiteral("la localidad del domicilio fiscal.")},
        {QStringLiteral("--partido"), QStringLiteral("TEXTO"),
         QStringLiteral("el partido o departamento del domicilio fiscal.")},
        {QStringLiteral("--codigo-postal"), QStringLiteral("TEXTO"),
         QStringLiteral("el código postal del domicilio fiscal.")},
    };
    return opciones;
}

// Every option of the command, the shared ones and each order's own.
const std::vector<const OpcionLote*>& TodasLasOpciones()
{
    // Shared options come first, then each order's own in table order, so Opcion finds a shared
    // name before an order's own one of the same spelling. The pointers point into the static
    // vector of OpcionesComunes and into the propias of the orders in the table.
    static const std::vector<const OpcionLote*> todas = [] {
        std::vector<const OpcionLote*> t;
        for (const OpcionLote& o : OpcionesComunes())
            t.push_back(&o);
        for (const OrdenLote* orden : Ordenes()) {
            for (const OpcionLote& o : orden->propias)
                t.push_back(&o);
        }
        return t;
    }();
    return todas;
}

// Linear search in which the first match wins. Precondition: nombre is one of TodasLasOpciones.
// Every caller passes a name taken from the tables (admite, notas, Comunes), so falling off the
// end is marked unreachable rather than reported.
const OpcionLote& Opcion(const QString& nombre)
{
    for (const OpcionLote* o : TodasLasOpciones()) {
        if (o->nombre == nombre)
            return *o;
    }
    Q_UNREACHABLE();
}

// Returns nullptr for an empty or unknown name. Analizo calls it for the positional check and for
// --cuit, before it knows whether an order was given.
const OrdenLote* BuscoOrden(const QString& nombre)
{
    for (const OrdenLote* o : Ordenes()) {
        if (o->nombre == nombre)
            return o;
    }
    return nullptr;
}

// "--periodo AAAAMM", or "[--periodo AAAAMM]" when it may be left out.
QString Forma(const QString& nombre, bool requerida)
{
    const OpcionLote& o = Opcion(nombre);
    // An empty placeholder means a mark, printed alone (for example "--reemplazar"); otherwise the
    // name and placeholder are joined, as in "--periodo AAAAMM".
    const QString forma = o.valor.isEmpty() ? o.nombre : o.nombre + u' ' + o.valor;
    return requerida ? forma : u'[' + forma + u']';
}

// "generar --periodo AAAAMM [--destino CARPETA] …"
QString Sinopsis(const OrdenLote& orden)
{
    QString texto = orden.nombre;
    // Options appear in admite's order, the required ones bare and the others in brackets. With
    // admite {--periodo, --destino} and requiere {--periodo}, "generar" becomes "generar --periodo
    // AAAAMM [--destino CARPETA]".
    for (const QString& opcion : orden.admite)
        texto += u' ' + Forma(opcion, orden.requiere.contains(opcion));
    return texto;
}

const QString kUsoComun = QStringLiteral("Uso: quelnor-lote --cuit CUIT [--carpeta CARPETA] ");
const QString kUsoRegistro = QStringLiteral("Uso: quelnor-lote [--carpeta CARPETA] ");

// The options every order admits besides its own: --cuit names the informant whose start
// the order runs, except for the registry's orders, which list it among their own.
QStringList Comunes(const OrdenLote& orden)
{
    // A registry order does not take --cuit at command level, so only --carpeta is prepended to
    // its admite.
    if (orden.registro)
        return {QStringLiteral("--carpeta")};
    return {QStringLiteral("--cuit"), QStringLiteral("--carpeta")};
}
const QString kEstadosSalida = QStringLiteral(
    "Estado de salida: 0 hecho; 1 rechazado por las reglas o con errores; 2 uso "
    "incorrecto o falla del sistema.\n");

// The usage of one order, for ORDEN --ayuda: what it does, then each of its options with its
// meaning.
QString UsoOrden(const OrdenLote& orden)
{
    // The prefix follows registro, so a registry order's usage line shows no --cuit.
    QString texto = (orden.registro ? kUsoRegistro : kUsoComun) + Sinopsis(orden) + u'\n';
    for (const QString& linea : orden.descripcion)
        texto += QStringLiteral("  ") + linea + u'\n';
    texto += QStringLiteral("Opciones:\n");
    // The meanings in the tables start in lowercase. Taking descripcion by value lets the first
    // character be capitalized on the copy without touching the table.
    auto opcion = [&](const QString& forma, QString descripcion) {
        descripcion[0] = descripcion[0].toUpper();
        texto += QStringLiteral("  ") + forma + QStringLiteral("\n      ") + descripcion + u'\n';
    };
    // Here every option is shown in its plain form, required or not, with --cuit and --carpeta
    // first, as in AyudaOrdenes.
    for (const QString& nombre : Comunes(orden) + orden.admite)
        opcion(Forma(nombre, true), Opcion(nombre).descripcion);
    opcion(QStringLiteral("--ayuda"), QStringLiteral("muestra este texto."));
    return texto + kEstadosSalida;
}

// The command line, or the reason it is wrong: the first fault from the left, then what is
// missing or not admitted by the order.
std::optional<QString> Analizo(const QStringList& argumentos, Linea& linea)
{
    // Built once: each option takes a value when its placeholder is non-empty. The positional rule
    // takes only the first positional, and only if it names an order in the table; a second one is
    // refused with a message naming the first.
    static const ReglasOpciones reglas = [] {
        ReglasOpciones r;
        for (const OpcionLote* o : TodasLasOpciones())
            r.opciones.push_back({o->nombre, !o->valor.isEmpty()});
        r.ayuda = {QStringLiteral("--ayuda"), QStringLiteral("-h"), QStringLiteral("--help")};
        r.posicional = [](const QString& arg,
                          const QStringList& anteriores) -> std::optional<QString> {
            if (!anteriores.isEmpty())
                return QStringLiteral("Sobra el argumento \"%1\": ya se indicó la orden %2.")
                    .arg(arg, anteriores.first());
            if (!BuscoOrden(arg))
                return QStringLiteral("La orden \"%1\" no existe.").arg(arg);
            return std::nullopt;
        };
        return r;
    }();

    OpcionesLeidas leidas;
    const std::optional<FallaOpciones> falla = AnalizoOpciones(argumentos, reglas, leidas);
    // value(0) gives an empty string when no order was given. linea is filled before the failure
    // is looked at, so AnalizoLinea can hand back what was read even when the line is wrong.
    linea.orden = leidas.posicionales.value(0);
    linea.valores = leidas.valores;
    linea.ayuda = leidas.ayuda;
    if (falla) {
        using Tipo = FallaOpciones::Tipo;
        // Each parser failure becomes a Spanish message; a Posicional failure already carries the
        // message the positional rule wrote.
        switch (falla->tipo) {
        case Tipo::Desconocida:
            return QStringLiteral("La opción %1 no existe.").arg(falla->opcion);
        case Tipo::Repetida:
            return QStringLiteral("La opción %1 se indicó más de una vez.").arg(falla->opcion);
        case Tipo::ConValor:
            return QStringLiteral("La opción %1 no lleva valor.").arg(falla->opcion);
        case Tipo::SinValor:
            return QStringLiteral("Falta el valor de la opción %1.").arg(falla->opcion);
        case Tipo::Posicional:
            return falla->motivo;
        }
    }
    // Help skips every later check, so "--ayuda" alone, or "importar --ayuda" without --cuit, is
    // accepted.
    if (linea.ayuda)
        return std::nullopt;
    const OrdenLote* delRegistro = BuscoOrden(linea.orden);
    // This check comes before the one for a missing order: an empty line has no registry order, so
    // it reports "Falta la opción --cuit." first.
    if (!linea.tiene("--cuit") && !(delRegistro && delRegistro->registro))
        return QStringLiteral("Falta la opción --cuit.");
    if (linea.orden.isEmpty()) {
        // Every order of the table, so a new one is named without touching this text.
        QStringList nombres;
        for (const OrdenLote* o : Ordenes())
            nombres << o->nombre;
        // With the 17 orders of the table, the first 16 are joined by commas and the last,
        // verificar, follows "o".
        const QString ultima = nombres.takeLast();
        return QStringLiteral("Falta la orden (%1 o %2).")
            .arg(nombres.join(QStringLiteral(", ")), ultima);
    }
    // The positional rule already refused names missing from the table, so this lookup finds the
    // order.
    const OrdenLote& orden = *BuscoOrden(linea.orden);
    // QMap iterates in key order, so when several options are foreign the one reported is the
    // alphabetically first, not the leftmost. --cuit and --carpeta pass for every order.
    for (auto it = linea.valores.cbegin(); it != linea.valores.cend(); ++it) {
        const QString& opcion = it.key();
        if (opcion != QStringLiteral("--cuit") && opcion != QStringLiteral("--carpeta") &&
            !orden.admite.contains(opcion))
            return QStringLiteral("La orden %1 no admite la opción %2.").arg(linea.orden, opcion);
    }
    // Required options are checked in requiere's order, and only the first missing one is
    // reported.
    for (const QString& opcion : orden.requiere) {
        if (!linea.valores.contains(opcion))
            return QStringLiteral("La orden %1 requiere la opción %2.").arg(linea.orden, opcion);
    }
    return std::nullopt;
}

// The start sequence of the window program for the informant of --cuit. nullopt (with the
// message written) when it cannot start.
std::optional<Entorno> Arranco(const Linea& linea, const QString& carpetaPrograma,
                               QTextStream& errores)
{
    ParametrosArranque parametros;
    parametros.carpetaPrograma = carpetaPrograma;
    // The start sequence reads the CUIT from this text, just as it would from the window program's
    // command line.
    parametros.lineaComandos = linea.valor("--cuit");
    ResultadoArranque arranque = quelnor::Arranco(parametros);
    // A refused start writes its reason to errores and returns nullopt; EjecutoLote then exits
    // with kFalla.
    if (!arranque.aceptado()) {
        errores << arranque.rechazo.texto << Qt::endl;
        return std::nullopt;
    }
    // A warning is written but does not stop the start.
    if (!arranque.aviso.isEmpty())
        errores << arranque.aviso << Qt::endl;
    Entorno entorno;
    entorno.contexto = std::move(*arranque.contexto);
    // The version the window program's menu records at its start (the summary form shows it).
    if (entorno.contexto.VersionPrograma.isEmpty()) {
        entorno.contexto.VersionPrograma = VersionPrograma();
    }
    return entorno;
}

}  // namespace

QString Uso()
{
    // The general usage line uses the --cuit prefix for every order; the note added below explains
    // that registry orders do not start Quelnor for an informant.
    QString texto = kUsoComun + QStringLiteral("ORDEN [opciones]\n");
    for (const OrdenLote* orden : Ordenes()) {
        texto += QStringLiteral("  ") + Sinopsis(*orden) + u'\n';
        for (const QString& linea : orden->descripcion)
            texto += QStringLiteral("      ") + linea + u'\n';
        // Each note is an option name, printed with its meaning from Opcion, so a note must name
        // an option found in TodasLasOpciones.
        for (const QString& nota : orden->notas)
            texto += QStringLiteral("      ") + nota + u' ' + Opcion(nota).descripcion + u'\n';
    }
    texto += QStringLiteral(
        "  --carpeta es la carpeta del programa (por omisión, la del "
        "ejecutable); --ayuda muestra este texto.\n");
    texto += QStringLiteral(
        "  informantes, agregar-informante, modificar-informante y "
        "eliminar-informante obran sobre el registro de\n"
        "  contribuyentes de la suite (la carpeta que contiene a la del "
        "programa) y no inician Quelnor para un informante.\n");
    return texto + kEstadosSalida;
}

QString Ayuda(const QString& orden)
{
    // An empty or unknown name falls back to the full usage plus a line on asking for an order's
    // help.
    if (const OrdenLote* o = BuscoOrden(orden))
        return UsoOrden(*o);
    return Uso() + QStringLiteral(
                       "Con --ayuda después de una orden, muestra qué hace esa orden y "
                       "el significado de cada una de sus opciones.\n");
}

std::vector<AyudaOrden> AyudaOrdenes()
{
    std::vector<AyudaOrden> ayudas;
    for (const OrdenLote* orden : Ordenes()) {
        // The options are filled in below in the same form and order as UsoOrden uses.
        AyudaOrden a{orden->nombre, orden->registro, Sinopsis(*orden), orden->descripcion, {}};
        for (const QString& nombre : Comunes(*orden) + orden->admite)
            a.opciones.emplace_back(Forma(nombre, true), Opcion(nombre).descripcion);
        ayudas.push_back(std::move(a));
    }
    return ayudas;
}

QString EstadosSalida()
{
    // trimmed drops the trailing newline that kEstadosSalida carries for the usage text.
    return kEstadosSalida.trimmed();
}

std::optional<QString> AnalizoLinea(const QStringList& argumentos, LineaLote& linea)
{
    Linea analizada;
    const std::optional<QString> error = Analizo(argumentos, analizada);
    // Copied back even when there is an error, so the caller sees the order and values read before
    // the fault.
    linea = analizada;
    return error;
}

int EjecutoLote(const QStringList& argumentos, const QString& carpetaPorDefecto,
                QTextStream& salida, QTextStream& errores)
{
    Linea linea;
    // A wrong line writes the message followed by the whole usage to errores, and exits with 2.
    if (const auto error = Analizo(argumentos, linea)) {
        errores << *error << Qt::endl << Uso();
        errores.flush();
        return kFalla;
    }
    // Help goes to salida, not errores, and exits with 0.
    if (linea.ayuda) {
        salida << Ayuda(linea.orden);
        salida.flush();
        return kHecho;
    }
    const OrdenLote& orden = *BuscoOrden(linea.orden);
    const QString carpeta = linea.tiene("--carpeta") ? linea.valor("--carpeta") : carpetaPorDefecto;
    int estado = kFalla;
    // Orders with an enCarpeta run work on the folder alone (the registry, the database check) and
    // never run the start sequence. The others need Arranco first, and a refused start returns
    // kFalla.
    if (orden.enCarpeta) {
        estado = orden.enCarpeta(linea, carpeta, salida, errores);
    } else {
        std::optional<Entorno> entorno = Arranco(linea, carpeta, errores);
        if (!entorno)
            return kFalla;
        estado = orden.iniciada(linea, *entorno, salida, errores);
    }
    // Both streams are flushed before the order's status is returned.
    salida.flush();
    errores.flush();
    return estado;
}

}  // namespace quelnor::lote
