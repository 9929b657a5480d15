/*
 * Runs the four orders over the suite's informant registry, none of which needs an informant's
 * start. Each handler receives the program folder and opens the registry through AbroRegistro,
 * which reads the password with LeoClave and uses the parent of the program folder as the suite
 * folder. The handler then lists, adds, modifies or removes informants. Estado turns a
 * suite::Resultado into a message on errores and an exit status. The descriptions set registro and
 * an enCarpeta handler, and EsOrdenInformantes tells their names apart from other orders.
 */
#include "lote/OrdenInformantes.h"

#include "base/Reloj.h"
#include "suite/core/RegistroInformantes.h"
#include "suite/core/Tablero.h"

#include <QDir>

namespace quelnor::lote {

namespace {

int Informantes(const suite::RegistroInformantes& registro, const QMap<QString, QString>& valores,
                QTextStream& salida, QTextStream& errores)
{
    // The rows are built against today's date as Reloj gives it.
    const suite::Tablero tablero = suite::ArmoTablero(registro, Reloj::hoy());
    // Both an error and a warning from the board stop the order with kFalla before anything
    // reaches salida.
    if (!tablero.error.isEmpty()) {
        errores << tablero.error << Qt::endl;
        return kFalla;
    }
    if (!tablero.aviso.isEmpty()) {
        errores << tablero.aviso << Qt::endl;
        return kFalla;
    }
    QString solo;
    // --cuit is read from the raw option map. The filter compares digits only, so 30-71234567-1
    // and 30712345671 select the same informant.
    if (valores.contains(QStringLiteral("--cuit"))) {
        solo = suite::DigitosCuit(valores.value(QStringLiteral("--cuit")));
        // DigitosCuit returning nothing means the value does not have 11 digits, so it is refused
        // with kFalla.
        if (solo.isEmpty()) {
            errores << QStringLiteral(
                           "La C.U.I.T. \"%1\" debe tener 11 dígitos, con o sin "
                           "guiones (30-71234567-1 o 30712345671).")
                           .arg(valores.value(QStringLiteral("--cuit")))
                    << Qt::endl;
            return kFalla;
        }
    }
    for (const suite::FilaTablero& f : tablero.filas) {
        const suite::Informante& i = f.informante;
        // A --cuit that matches no row writes nothing and still returns kHecho.
        if (!solo.isEmpty() && suite::DigitosCuit(i.cuit) != solo)
            continue;
        // The text columns pass through Celda, while the period, sequence and S/N flag are written
        // as they are.
        const QString cuit = i.CuitMostrada();
        // A tab or a line end a registry written by another program may hold would break the
        // columns.
        salida << Celda(cuit) << u'\t' << Celda(i.nombre) << u'\t' << Celda(i.DomicilioArmado())
               << u'\t' << f.ultimoPeriodo << u'\t' << f.secuencia << u'\t'
               << (f.generada ? u'S' : u'N') << u'\n';
    }
    salida.flush();
    return kHecho;
}

// Both outcomes write to errores: the success text or the registry's message. sistema separates a
// file failure (kFalla) from a refusal (kRechazado).
int Estado(const suite::Resultado& r, const QString& hecho, QTextStream& errores)
{
    if (r.ok) {
        errores << hecho << Qt::endl;
        return kHecho;
    }
    errores << r.mensaje << Qt::endl;
    return r.sistema ? kFalla : kRechazado;
}

// The registry of the suite the program folder lies in, keyed with the program's password;
// nullopt with the reason written when it cannot be opened.
std::optional<suite::RegistroInformantes> AbroRegistro(const QString& carpetaPrograma,
                                                       QTextStream& errores)
{
    // LeoClave writes its own reason when the password cannot be read.
    const std::optional<QString> clave = LeoClave(carpetaPrograma, errores);
    if (!clave)
        return std::nullopt;
    // For example, a program folder C:/Kavrel/Quelnor gives the suite folder C:/Kavrel, since
    // cleanPath removes the "..".
    const QString carpetaSuite =
        QDir::cleanPath(QDir(carpetaPrograma).absoluteFilePath(QStringLiteral("..")));
    QString error;
    std::optional<suite::RegistroInformantes> registro =
        suite::RegistroInformantes::Abro(carpetaSuite, *clave, &error);
    // Abro reports its reason through error, which is written only when opening fails.
    if (!registro)
        errores << error << Qt::endl;
    return registro;
}

int ListoInformantes(const Linea& linea, const QString& carpetaPrograma, QTextStream& salida,
                     QTextStream& errores)
{
    const std::optional<suite::RegistroInformantes> registro =
        AbroRegistro(carpetaPrograma, errores);
    if (!registro)
        return kFalla;
    // The whole option map is passed so that Informantes can tell whether --cuit was given.
    return Informantes(*registro, linea.valores, salida, errores);
}

int EliminoInformante(const Linea& linea, const QString& carpetaPrograma, QTextStream&,
                      QTextStream& errores)
{
    std::optional<suite::RegistroInformantes> registro = AbroRegistro(carpetaPrograma, errores);
    if (!registro)
        return kFalla;
    // The typed CUIT goes to Elimino unchanged. The success text shows it through a temporary
    // Informante's CuitConGuiones when it has 11 digits, and as typed otherwise.
    const QString cuit = linea.valor("--cuit");
    return Estado(registro->Elimino(cuit),
                  QStringLiteral("Contribuyente %1 eliminado del registro.")
                      .arg(suite::DigitosCuit(cuit).isEmpty()
                               ? cuit
                               : suite::Informante{cuit, {}, 0, {}}.CuitConGuiones()),
                  errores);
}

// agregar-informante (alta) and modificar-informante: each option given sets that datum.
int GraboInformante(const Linea& linea, const QString& carpetaPrograma, bool alta,
                    QTextStream& errores)
{
    std::optional<suite::RegistroInformantes> registro = AbroRegistro(carpetaPrograma, errores);
    if (!registro)
        return kFalla;
    const QString cuit = linea.valor("--cuit");
    suite::Informante informante;
    // A modification starts from the stored informant, so options not given keep their values. An
    // informant Busco cannot find is a refusal, reported with Busco's error.
    if (!alta) {
        QString error;
        std::optional<suite::Informante> actual = registro->Busco(cuit, &error);
        if (!actual) {
            errores << error << Qt::endl;
            return kRechazado;
        }
        informante = *actual;
    }
    // A modification keeps the CUIT as the registry stored it, not as typed; an addition takes the
    // typed one.
    informante.cuit = alta ? cuit : informante.cuit;
    // Every field except Cuit whose option appears is applied. An option given with an empty value
    // therefore empties the datum, and options left out keep the value already held.
    for (const suite::DescripcionCampo& d : suite::Campos()) {
        const QString opcion = QString::fromLatin1(d.opcion);
        if (d.campo == suite::Campo::Cuit || !linea.valores.contains(opcion))
            continue;
        const QString valor = linea.valores.value(opcion);
        if (d.campo == suite::Campo::Nombre)
            informante.nombre = valor;
        else
            informante.domicilio[std::size_t(d.campo) - 2] = valor;
    }
    // The registry validates the data itself; its Resultado decides between done, refused and
    // failure.
    const suite::Resultado r = alta ? registro->Agrego(informante) : registro->Modifico(informante);
    return Estado(r,
                  QStringLiteral("Contribuyente %1 %2.")
                      .arg(informante.CuitConGuiones(),
                           alta ? QStringLiteral("agregado") : QStringLiteral("modificado")),
                  errores);
}

int AgregoInformante(const Linea& linea, const QString& carpetaPrograma, QTextStream&,
                     QTextStream& errores)
{
    // These wrappers fit GraboInformante to the enCarpeta signature; salida goes unused because
    // all messages go to errores.
    return GraboInformante(linea, carpetaPrograma, true, errores);
}

int ModificoInformante(const Linea& linea, const QString& carpetaPrograma, QTextStream&,
                       QTextStream& errores)
{
    return GraboInformante(linea, carpetaPrograma, false, errores);
}

// The informant's name and address, as agregar-informante and modificar-informante take them.
const QStringList kOpcionesDomicilio = {
    QStringLiteral("--nombre"),       QStringLiteral("--calle"),     QStringLiteral("--nro"),
    QStringLiteral("--sector"),       QStringLiteral("--torre"),     QStringLiteral("--piso"),
    QStringLiteral("--dto"),          QStringLiteral("--manzana"),   QStringLiteral("--barrio"),
    QStringLiteral("--tipo-barrio"),  QStringLiteral("--localidad"), QStringLiteral("--partido"),
    QStringLiteral("--codigo-postal")};

}  // namespace

const OrdenLote& OrdenInformantes()
{
    // Unlike the declaration orders, these set registro and an enCarpeta handler, which takes the
    // program folder instead of an Entorno.
    static const OrdenLote orden{
        .nombre = QStringLiteral("informantes"),
        .admite = {QStringLiteral("--cuit")},
        .descripcion = {QStringLiteral("Lista los contribuyentes del registro de la suite, uno "
                                       "por línea, separados por tabulaciones: C.U.I.T., nombre, "
                                       "domicilio,"),
                        QStringLiteral("último período declarado (AAAAMM), su secuencia y S o N "
                                       "según esté generada; con --cuit, sólo ese "
                                       "contribuyente.")},
        .registro = true,
        .enCarpeta = ListoInformantes,
    };
    return orden;
}

const OrdenLote& OrdenAgregarInformante()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("agregar-informante"),
        .admite = QStringList{QStringLiteral("--cuit")} + kOpcionesDomicilio,
        .requiere = {QStringLiteral("--cuit"), QStringLiteral("--nombre"),
                     QStringLiteral("--calle"), QStringLiteral("--nro"),
                     QStringLiteral("--localidad"), QStringLiteral("--codigo-postal")},
        .descripcion = {QStringLiteral("Registra un contribuyente en la suite (kavrel.mdb), con "
                                       "su nombre y su domicilio fiscal, para iniciar Quelnor con "
                                       "su C.U.I.T.")},
        .registro = true,
        .enCarpeta = AgregoInformante,
    };
    return orden;
}

const OrdenLote& OrdenModificarInformante()
{
    // Only --cuit is required, so modificar-informante with no other option rewrites the informant
    // unchanged.
    static const OrdenLote orden{
        .nombre = QStringLiteral("modificar-informante"),
        .admite = QStringList{QStringLiteral("--cuit")} + kOpcionesDomicilio,
        .requiere = {QStringLiteral("--cuit")},
        .descripcion = {QStringLiteral("Cambia el nombre o el domicilio fiscal de un contribuyente "
                                       "registrado: cada opción dada reemplaza ese dato"),
                        QStringLiteral("(un valor vacío lo borra) y los demás quedan como "
                                       "estaban.")},
        .registro = true,
        .enCarpeta = ModificoInformante,
    };
    return orden;
}

const OrdenLote& OrdenEliminarInformante()
{
    static const OrdenLote orden{
        .nombre = QStringLiteral("eliminar-informante"),
        .admite = {QStringLiteral("--cuit")},
        .requiere = {QStringLiteral("--cuit")},
        .descripcion = {QStringLiteral("Quita un contribuyente del registro de la suite; se "
                                       "rechaza mientras Quelnor.MDB tenga declaraciones suyas.")},
        .registro = true,
        .enCarpeta = EliminoInformante,
    };
    return orden;
}

bool EsOrdenInformantes(const QString& orden)
{
    // The names are compared exactly, so a different case does not match any of the four orders.
    for (const OrdenLote* o : {&OrdenInformantes(), &OrdenAgregarInformante(),
                               &OrdenModificarInformante(), &OrdenEliminarInformante()}) {
        if (o->nombre == orden)
            return true;
    }
    return false;
}

}  // namespace quelnor::lote
