/*
 * Runs the report preview dialog over the shared screen report engine. Preparo points the engine
 * at the template in the program folder, the database password and this dialog as its parent
 * window, then sizes the dialog and lays out the right-hand button bar. The first show defers a
 * destination-0 render, so the dialog paints before the preview does. Imprimir is the one render
 * path for preview, printer and PDF: it loads the listing request, runs the engine with a progress
 * callback, and clears the formulas, selection and order afterwards. Close and reject both check
 * the engine's busy flag, so the dialog cannot be left while a render is running.
 */
#include "reports/ui/FrmListado.h"

#include "comun/FrmVisor.h"
#include "comun/RutinasComunes.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Listados.h"
#include "reports/ui/ExportacionPlanillaPantalla.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "reports/ui/Reportes.h"
#include "reports/ui/VistaPaginas.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace quelnor::reportes {

namespace {

const QString kCaptionInicial = QStringLiteral("Vista previa del reporte");
const QString kNoPuedeSalir = QStringLiteral(
    "No puede salir de esta pantalla hasta que no se termine de generar el reporte.");

constexpr int kAltoBoton = 44;
constexpr int kSeparacion = 5;

// Bar buttons get no geometry here; acomodo places them. autoDefault is off so Enter in the dialog
// does not press whichever bar button last had focus. The tooltip doubles as the accessible name.
QPushButton* boton(QWidget* padre, const char* nombre, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoDefault(false);
    b->setIconSize(QSize(24, 24));
    return b;
}

}  // namespace

FrmListado::FrmListado(Sesion& sesion, QWidget* parent) : QDialog(parent), sesion_(sesion)
{
    setObjectName(QStringLiteral("FrmListado"));
    setWindowTitle(kCaptionInicial);
    setAccessibleName(kCaptionInicial);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Pintura1 = new QFrame(this);
    Pintura1->setObjectName(QStringLiteral("Pintura1"));
    Pintura1->setAccessibleName(QStringLiteral("Barra de botones"));
    Pintura1->setFrameShape(QFrame::StyledPanel);
    Pintura1->setAutoFillBackground(true);

    BtnAcercar = boton(Pintura1, "BtnAcercar", QStringLiteral("+"), QStringLiteral("Acercar"));
    BtnAlejar = boton(Pintura1, "BtnAlejar", QString(u'\u2212'), QStringLiteral("Alejar"));
    BtnPdf = boton(Pintura1, "BtnPdf", QStringLiteral("PDF"), QStringLiteral("Guardar como PDF"));
    BtnPlanilla =
        boton(Pintura1, "BtnPlanilla", QStringLiteral("CSV"), QStringLiteral("Exportar a planilla"));
    // Stays hidden until Preparo decides, from the template and the session's databases, whether
    // the export applies.
    BtnPlanilla->hide();
    BtnImprimir =
        boton(Pintura1, "BtnImprimir", QStringLiteral("Print"), QStringLiteral("Imprimir"));
    BtnSalir = boton(Pintura1, "BtnSalir", QStringLiteral("Exit"), QStringLiteral("Salir"));
    BtnVerArchivo = boton(Pintura1, "BtnVerArchivo", QStringLiteral("Ver\narchivo"),
                          QStringLiteral("Ver archivo"));
    BtnVerArchivo->hide();
    // Only kinds 1 to 4 map to a ClaseArchivo; any other pClaseArchivo opens the viewer with no
    // kind.
    connect(BtnVerArchivo, &QPushButton::clicked, this, [this] {
        std::optional<verificacion::ClaseArchivo> clase;
        if (pClaseArchivo >= 1 && pClaseArchivo <= 4)
            clase = verificacion::ClaseArchivo(pClaseArchivo);
        AbroVisor(sesion_, pArchivo, clase, this);
    });

    connect(BtnSalir, &QPushButton::clicked, this, [this] { close(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Imprimir(1); });
    connect(BtnPdf, &QPushButton::clicked, this, [this] { GuardoPdf(); });
    // The same template and declaration conditions that Preparo uses for the button's visibility
    // are checked again, so a call here with no listing type exports nothing.
    connect(BtnPlanilla, &QPushButton::clicked, this, [this] {
        if (const auto tipo = TipoDeListado(pReporte); tipo && pSoloDeclaracion)
            ExportoAPlanilla(sesion_, *tipo, this);
    });
    // Zoom (factor 1.25) acts only on a preview view the engine has placed inside this dialog;
    // with no view yet, or one parented elsewhere, the click does nothing.
    connect(BtnAcercar, &QPushButton::clicked, this, [this] {
        if (VistaPaginas* v = motor().vista(); v && v->parentWidget() == this)
            v->acerco(1.25);
    });
    connect(BtnAlejar, &QPushButton::clicked, this, [this] {
        if (VistaPaginas* v = motor().vista(); v && v->parentWidget() == this)
            v->alejo(1.25);
    });
}

FrmListado::~FrmListado() = default;

MotorReportesPantalla& FrmListado::motor() const
{
    return MotorReportesPantalla::compartido();
}

bool FrmListado::renderizando() const
{
    return motor().imprimiendo();
}

void FrmListado::Preparo()
{
    MensajeAdvertencia(QStringLiteral("Se va proceder a visualizar el reporte ") + pTitulo,
                       parentWidget());
    // listo_ stays false during set-up so the resize below reaches acomodo without moving the
    // engine window; the flags are reset so a second Preparo renders the preview again on the next
    // show.
    listo_ = false;
    vistaHecha_ = false;
    estadoVista_ = -1;

    const ContextoEjecucion& c = sesion_.contexto;
    MotorReportesPantalla& m = motor();
    m.setArchivoReporte(QDir(c.CarpetaPrograma).filePath(pReporte));
    m.setClave(c.ClaveBaseDatos);
    m.setConexion(QStringLiteral(";PWD=") + c.ClaveBaseDatos);
    m.setDestino(0);
    // Takes the caption in force before pTitulo is applied: the initial caption on a first call.
    m.setTituloVentana(windowTitle());
    m.setVentanaPadre(this);

    setWindowTitle(pTitulo);
    setAccessibleName(pTitulo);
    BtnPlanilla->setVisible(pSoloDeclaracion && TipoDeListado(pReporte) && sesion_.BaseLocal &&
                            sesion_.BaseTablas);
    ConfiguroBotones(this);
    BtnVerArchivo->setVisible(!pArchivo.isEmpty());

    // Nine tenths of the screen, centred.
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Example: an available area of 1920x1040 at 0,0 gives a 1728x936 dialog placed at 96,52.
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
        move(area.x() + area.width() / 20, area.y() + area.height() / 20);
    }
    listo_ = true;
    acomodo();
}

void FrmListado::Inicializo()
{
    Preparo();
    exec();
}

// The bar is kAnchoBarra (75) pixels wide on the right edge; Salir, Imprimir, PDF and Planilla
// stack upward from the bottom, skipping hidden ones so no gap is left. Example: height 600 puts
// Salir at y 551, Imprimir at 502 and PDF at 453, each 65 wide.
void FrmListado::acomodo()
{
    const int w = width();
    const int h = height();
    Pintura1->setGeometry(std::max(0, w - kAnchoBarra), 0, kAnchoBarra, h);
    const int bw = kAnchoBarra - 2 * kSeparacion;
    int y = h - kSeparacion - kAltoBoton;
    for (QPushButton* b : {BtnSalir, BtnImprimir, BtnPdf, BtnPlanilla}) {
        if (b->isHidden())
            continue;
        b->setGeometry(kSeparacion, y, bw, kAltoBoton);
        y -= kSeparacion + kAltoBoton;
    }
    BtnAcercar->setGeometry(kSeparacion, kSeparacion, bw, kAltoBoton);
    BtnAlejar->setGeometry(kSeparacion, 2 * kSeparacion + kAltoBoton, bw, kAltoBoton);
    BtnVerArchivo->setGeometry(kSeparacion, 4 * kSeparacion + 2 * kAltoBoton, bw, kAltoBoton);
    if (!listo_)
        return;
    // The engine's window: the client area left of the button bar.
    const VistaPaginas* v = motor().vista();
    // The engine window is set when no view exists yet or the view lives in this dialog; max(1, …)
    // keeps the rectangle non-empty when the dialog is narrower than the bar.
    if (!v || v->parentWidget() == this)
        motor().setVentana(QRect(0, 0, std::max(1, w - kAnchoBarra), std::max(1, h)));
}

void FrmListado::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    acomodo();
}

void FrmListado::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Without Preparo nothing renders; vistaHecha_ limits the preview to the first show after each
    // Preparo.
    if (!listo_ || vistaHecha_)
        return;
    vistaHecha_ = true;
    // The screen appears first; the preview right after, showing the first page while the
    // rest are counted.
    QTimer::singleShot(0, this, [this] {
        acomodo();
        // estadoVista_ keeps -1 until this deferred call has returned.
        estadoVista_ = Imprimir(0);
    });
}

int FrmListado::Imprimir(int destino)
{
    MotorReportesPantalla& m = motor();
    // The progress callback runs window events, so a click could re-enter here mid-render; a
    // second job is refused with the "job started" status.
    if (m.imprimiendo()) {
        MensajeError(*MensajeEstado(estado::kTrabajoIniciado), this);
        return estado::kTrabajoIniciado;
    }
    const ContextoEjecucion& c = sesion_.contexto;
    EstadoBarra(sesion_, 1);
    CargoListado(m, c, PedidoListado{pReporte, pTituloReporte, pSoloDeclaracion, pOrden},
                 TituloAplicacion());
    m.setDestino(destino);

    // Printing and saving go page by page under a progress box that can cancel them; the
    // window events run meanwhile, so the screen repaints and a close request is refused.
    std::unique_ptr<QProgressDialog> avance;
    // The preview gets no box: with caja null the callback always returns true and the render is
    // never cancelled.
    if (destino != 0) {
        avance = std::make_unique<QProgressDialog>(this);
        avance->setObjectName(QStringLiteral("AvanceReporte"));
        avance->setWindowTitle(pTitulo);
        avance->setAccessibleName(QStringLiteral("Avance del reporte"));
        avance->setLabelText(QStringLiteral("Contando las páginas…"));
        avance->setCancelButtonText(QStringLiteral("Cancelar"));
        avance->setWindowModality(Qt::WindowModal);
        avance->setMinimumDuration(300);
        avance->setAutoClose(false);
        avance->setAutoReset(false);
        // Range 0 to 0 shows a busy bar while the page total is unknown; the box only appears
        // after 300 ms of work, and auto close and reset are off so the callback alone drives it.
        avance->setRange(0, 0);
    }
    QPointer<QProgressDialog> caja(avance.get());
    // Callback contract: a total of 0 means pages are still being counted; returning false asks
    // the engine to stop. The QPointer makes a destroyed box read as null.
    m.setAvance([caja, destino](int hechas, int total) {
        if (!caja)
            return true;
        if (total == 0) {
            caja->setLabelText(QStringLiteral("Contando las páginas… (%1)").arg(hechas));
        } else {
            if (caja->maximum() != total)
                caja->setRange(0, total);
            caja->setLabelText((destino == 1 ? QStringLiteral("Imprimiendo la página %1 de %2")
                                             : QStringLiteral("Guardando la página %1 de %2"))
                                   .arg(hechas)
                                   .arg(total));
            caja->setValue(hechas);
        }
        // Lets the screen repaint and lets close requests reach closeEvent, which refuses them
        // because the engine is busy.
        QCoreApplication::processEvents();
        return !caja->wasCanceled();
    });
    const int status = m.imprimir();
    // The callback is dropped before the box is destroyed, so the engine keeps no hook into it.
    m.setAvance({});
    avance.reset();
    EstadoBarra(sesion_, 2);

    if (!EstadoCorrecto(status)) {
        // A status with no entry in the status table shows no message.
        if (const auto mensaje = MensajeEstado(status))
            MensajeError(*mensaje, this);
    } else if (destino == 1 && !m.ultimoPdf().isEmpty()) {
        AvisoPdf(m.ultimoPdf(), this);
    }
    // Formulas, selection and order are cleared so the next report starts with none of this one's
    // settings.
    m.vacioFormulas(0, 1);
    m.setSeleccion(QString());
    m.setOrden(QString());
    return status;
}

void FrmListado::GuardoPdf()
{
    // Proposes the template's base name in the program folder: "listado.rpt" gives "listado.pdf".
    const QString propuesto =
        QDir(sesion_.contexto.CarpetaPrograma)
            .filePath(QFileInfo(pReporte).completeBaseName() + QStringLiteral(".pdf"));
    QString ruta =
        Interaccion::actual().archivoGuardar(this, QStringLiteral("Guardar como PDF"), propuesto,
                                             QStringLiteral("Documentos PDF (*.pdf)"));
    // An empty path means the save dialog was cancelled.
    if (ruta.isEmpty())
        return;
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".pdf");
    motor().setArchivoSalida(ruta);
    const int status = Imprimir(2);
    // Output file and destination are reset so later preview renders do not write the file.
    motor().setArchivoSalida(QString());
    motor().setDestino(0);
    if (EstadoCorrecto(status))
        MensajeInformacion(QStringLiteral("El reporte se guardó en el archivo ") +
                               QDir::toNativeSeparators(ruta) + u'.',
                           QStringLiteral("I"), this);
}

// Shared by closeEvent and reject (Escape), so both ways out are refused alike while the engine is
// busy.
bool FrmListado::salidaNegada()
{
    if (!renderizando())
        return false;
    MensajeAdvertencia(kNoPuedeSalir, this);
    return true;
}

void FrmListado::closeEvent(QCloseEvent* e)
{
    if (salidaNegada()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmListado::reject()
{
    if (salidaNegada())
        return;
    QDialog::reject();
}

}  // namespace quelnor::reportes
