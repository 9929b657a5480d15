/*
 * Maps a report-engine status to the Spanish message the listing screen shows for it, through one
 * switch with no state. Several unrelated statuses share the generic internal-error text, and
 * 20532 and 20534 share the database-library text. Any status without a case returns nullopt,
 * which callers read as "nothing to report"; that covers the success values 0 and 20000 and the
 * cancellation status kCancelado.
 */
#include "reports/core/EstadosReporte.h"

namespace quelnor::reportes {

// A pure lookup with no side effects. MotorReportes::falla replaces nullopt with the generic
// "Error interno." text, so a failure missing here still gets a message there.
std::optional<QString> MensajeEstado(int status)
{
    switch (status) {
    case 20500:
        return QStringLiteral("No hay memoria disponible para completar la llamada.");
    // These eight statuses fall through to one shared return. kErrorInterno is among them, and it
    // is also the status falla records for an exception caught while building or rendering a
    // report.
    case 20501:
    case 20503:
    case 20508:
    case 20511:
    case 20512:
    case 20517:
    case 20538:
    case 20999:
        return QStringLiteral("Error interno.");
    // kVentanaInvalida is what MotorReportes::muestroVista always returns, because the preview has
    // no window to show in.
    case 20502:
        return QStringLiteral(
            "Ha especificado un controlador de ventana no válido o ha especificado un formulario "
            "MDI como primario de la ventana de impresión.");
    case 20504:
        return QStringLiteral("Ha especificado un informe que no existe.");
    // The engine returns this when its destination is outside 0..2, checked at the start of
    // renderizo.
    case 20505:
        return QStringLiteral(
            "La propiedad Destination debe tener el valor 0, 1 ó 2. Ha especificado un valor de "
            "destino diferente.");
    // The engine returns this when setArchivoDatos got an index other than 0 and the template is a
    // listing. A form template never reports it.
    case 20506:
        return QStringLiteral(
            "Ha intentado establecer un nombre de archivo Nth, y éste se encuentra fuera de "
            "rango:     0< =  archivoN < N archivos.");
    case 20507:
        return QStringLiteral("El archivo especificado es incorrecto.");
    case 20509:
        return QStringLiteral(
            "Ha especificado un campo de la base de datos no válido como campo de ordenación. El "
            "programa no puede agregar el campo de ordenación especificado.");
    // armo returns this when a formula slot names a formula that the template does not declare.
    case 20510:
        return QStringLiteral("El nombre del fórmula especificado no es válido o no existe.");
    case 20513:
        return QStringLiteral("No se encuentra el controlador de impresora que ha especificado.");
    case 20514:
        return QStringLiteral(
            "El nombre especificado para la impresión a archivo ya existe. Debe eliminar el "
            "archivo e imprimir otra vez o especificar otro diferente.");
    // armo returns this when a non-blank slot does not match Name = 'value'.
    case 20515:
        return QStringLiteral(
            "Hay un error en el texto reemplazado en la fórmula. Revise la sintaxis y repítala.");
    // imprimir and abro return this when called while imprimiendo_ is still set.
    case 20520:
        return QStringLiteral(
            "Está intentando iniciar un trabajo de impresión que ya está iniciado. Esto puede "
            "suceder si el usuario comienza una impresión e intenta iniciar otra antes de que la "
            "actual haya terminado.");
    case 20521:
        return QStringLiteral(
            "El campo de resumen especificado como campo de orden de grupo no es válido o no "
            "existe.");
    case 20522:
        return QStringLiteral(
            "No quedan recursos del sistema en Windows para procesar la función.");
    case 20524:
        return QStringLiteral(
            "Ha intentado iniciar una impresión mientras el motor de reportes está imprimiendo "
            "otro trabajo.");
    // armo returns this when the template file cannot be opened or LeoPlantilla rejects its
    // contents.
    case 20525:
        return QStringLiteral("Error al intentar abrir el informe.");
    case 20526:
        return QStringLiteral(
            "No ha especificado una impresora predeterminada. Especifique una a través del Panel "
            "de control de Windows.");
    case 20527:
        return QStringLiteral("Ha ocurrido un problema al conectarse con el servidor SQL.");
    case 20529:
        return QStringLiteral(
            "Cuando se imprime a archivo o al ordenar, el programa requiere más espacio libre en "
            "disco.");
    // Writing the PDF failed. renderizo picks this over kBaseDatosDaniada only when the page
    // source has no error of its own.
    case 20530:
        return QStringLiteral(
            "Al intentar imprimir a archivo, el programa ha encontrado un problema además del "
            "disco lleno.");
    case 20531:
        return QStringLiteral("La contraseña especificada es incorrecta.");
    case 20532:
    case 20534:
        return QStringLiteral("La DLL de la base de datos está dañada.");
    // renderizo uses this for any page-read failure that the source reports through error().
    case 20533:
        return QStringLiteral(
            "Algo ha ido mal con la base de datos que ha especificado. Necesita verificarla con "
            "el comando Base de datos|Verificar.");
    case 20535:
        return QStringLiteral(
            "Ha intentado conectarse utilizando parámetros de sesión incompletos o incorrectos.");
    case 20536:
        return QStringLiteral(
            "Ha intentado conectarse utilizando parámetros de inicio de sesión incompletos o "
            "incorrectos.");
    case 20537:
        return QStringLiteral("La tabla especificada no se encuentra.");
    // Success values and kCancelado fall here on purpose: a cancelled run is not shown as an
    // error.
    default:
        return std::nullopt;
    }
}

}  // namespace quelnor::reportes
