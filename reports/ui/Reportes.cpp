/*
 * Entry points the program calls for reports. The three period listings and the error list open
 * FrmListado, filled from a listing request. ImprimoDisenio prints the import layout as character
 * pages. ImprimoFormulario4500 drives the shared screen engine to print the summary form. The
 * application title is kept in a static string: FijoTituloAplicacion sets it, and TituloAplicacion
 * reads it or falls back to the display name. Failures are shown here through message boxes and
 * the status bar; only the form also returns its status.
 */
#include "reports/ui/Reportes.h"

#include "base/Reloj.h"
#include "comun/RutinasComunes.h"
#include "comun/Sesion.h"
#include "reports/core/DisenioRegistro.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Listados.h"
#include "reports/ui/FrmListado.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/MotorReportesPantalla.h"

#include <QGuiApplication>

namespace quelnor::reportes {

namespace {

// Number shown in the layout print's error message when printing or writing the PDF fails, since
// ImprimoDocumento reports only a text.
constexpr int kErrorImpresora = 482;

QString& tituloAplicacion()
{
    static QString titulo;
    return titulo;
}

// One period listing: the listing screen over the active declaration's rows, read where
// they are.
void Listo(Sesion& sesion, TipoListado tipo, QWidget* parent)
{
    const DefinicionListado& d = Definicion(tipo);
    try {
        // Rows are checked first so that an empty period shows its own message instead of an empty
        // screen; a database failure during the check is shown, and nothing opens.
        if (!HayRegistros(*sesion.BaseLocal, sesion.contexto, tipo)) {
            MensajeError(d.mensajeVacio, parent);
            return;
        }
    } catch (const db::DbError& e) {
        MensajeError(QStringLiteral("No se pudo preparar el listado. ") + e.message(), parent);
        return;
    }
    const PedidoListado pedido = PedidoDe(tipo);
    FrmListado frm(sesion, parent);
    frm.pTitulo = d.pTitulo;
    frm.pTituloReporte = pedido.tituloReporte;
    frm.pReporte = pedido.plantilla;
    frm.pSoloDeclaracion = pedido.soloDeclaracion;
    frm.pOrden = pedido.orden;
    // Every p field is assigned before Inicializo, which starts the screen with them.
    frm.Inicializo();
}

}  // namespace

void FijoTituloAplicacion(const QString& titulo)
{
    tituloAplicacion() = titulo;
}

QString TituloAplicacion()
{
    if (!tituloAplicacion().isEmpty())
        return tituloAplicacion();
    return QGuiApplication::applicationDisplayName();
}

void ListoSujetos(Sesion& sesion, QWidget* parent)
{
    Listo(sesion, TipoListado::Sujetos, parent);
}

void ListoRetribuciones(Sesion& sesion, QWidget* parent)
{
    Listo(sesion, TipoListado::Retribuciones, parent);
}

void ListoColocaciones(Sesion& sesion, QWidget* parent)
{
    Listo(sesion, TipoListado::Colocaciones, parent);
}

void ListadoErrores(Sesion& sesion, const QString& titulo, QWidget* parent,
                    const QString& pantalla)
{
    const PedidoListado pedido = PedidoErrores(titulo);
    FrmListado frm(sesion, parent);
    frm.pTitulo = pantalla;
    frm.pReporte = pedido.plantilla;
    frm.pTituloReporte = pedido.tituloReporte;
    frm.pSoloDeclaracion = pedido.soloDeclaracion;
    frm.pOrden = pedido.orden;
    // Unlike the period listings, this one also takes the error file and its class from the
    // session.
    frm.pArchivo = sesion.archivoErrores;
    frm.pClaseArchivo = sesion.claseArchivoErrores;
    frm.Inicializo();
}

void ImprimoDisenio(Sesion& sesion, const QString& texto, QWidget* parent)
{
    // falla puts the status bar back to 2 and shows the description with its number; both database
    // failures and print failures use it.
    const auto falla = [&](const QString& descripcion, int numero) {
        EstadoBarra(sesion, 2);
        MensajeError(
            QStringLiteral("No se puede imprimir el diseño de registro, se ha producido el "
                           "error \r\n%1 (%2)")
                .arg(descripcion, QString::number(numero)),
            parent);
    };
    // The status bar shows 3 while the pages are built and printed; both the success path and the
    // failure path put 2 back.
    EstadoBarra(sesion, 3);
    ImpresionCaracteres paginas;
    try {
        paginas = PaginasDisenio(LeoDisenio(*sesion.BaseLocal), texto, TituloAplicacion(),
                                 Reloj::hoy(), sesion.contexto.SeparadorMiles);
    } catch (const db::DbError& e) {
        falla(e.message(), e.code());
        return;
    }
    const ResultadoImpresion r = ImprimoDocumento(
        paginas.ADocumento(), sesion.contexto.CarpetaPrograma, QStringLiteral("DisenioRegistro"));
    if (!r.ok) {
        falla(r.error, kErrorImpresora);
        return;
    }
    EstadoBarra(sesion, 2);
    // A non-empty archivoPdf means no printer was found, so the user is told where the PDF went
    // before the success message.
    if (!r.archivoPdf.isEmpty())
        AvisoPdf(r.archivoPdf, parent);
    MensajeInformacion(QStringLiteral("La impresión finalizó correctamente."), QStringLiteral("I"),
                       parent);
}

int ImprimoFormulario4500(Sesion& sesion, const DatosFormulario4500& datos, QWidget* parent,
                          QString* archivoPdf)
{
    MotorReportesPantalla& m = MotorReportesPantalla::compartido();
    CargoFormulario4500(m, sesion.contexto, datos);
    // Each declaration's form keeps a name of its own: one never replaces another's.
    m.setNombrePdf(NombreFormulario4500(sesion.contexto));
    // Copies and destination are set on every call because the shared engine keeps whatever the
    // last caller left.
    m.setCopias(1);
    m.setDestino(1);
    const int status = m.imprimir();
    EstadoBarra(sesion, 2);
    if (!EstadoCorrecto(status))
        MensajeError(
            QStringLiteral("%1 - %2").arg(QString::number(m.ultimoError()), m.ultimoErrorTexto()),
            parent);
    else if (!m.ultimoPdf().isEmpty())
        AvisoPdf(m.ultimoPdf(), parent);
    // On failure the caller gets an empty path, never a stale one left by an earlier print.
    if (archivoPdf)
        *archivoPdf = EstadoCorrecto(status) ? m.ultimoPdf() : QString();
    // Clearing the name, slots 0 to 40 and the selection, and going back to preview, leaves the
    // shared engine ready for the next caller.
    m.setNombrePdf(QString());
    m.vacioFormulas(0, 40);
    m.setSeleccion(QString());
    m.setDestino(0);
    return status;
}

}  // namespace quelnor::reportes
