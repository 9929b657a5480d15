/*
 * Runs the submission screen. The constructor builds both tabs, loads the drive list and makes the
 * program folder the destination. The destination widgets keep txtCarpeta, Dir1 and cmbUnidades2
 * on one folder. BtnSi_Click checks the box's text and passes a PedidoEntrega to EntregoSoporte,
 * with callbacks for the cursor, the form and the copy status. unidades_ and unidadActual_ hold
 * the drive list and the last accepted index, so a refused drive can be undone. escrita_ records
 * whether the box was typed, and entregado_ decides whether reject removes the presentation file.
 */
#include "generation/ui/FrmSoportes.h"

#include "comun/BarraTitulo.h"
#include "comun/RutinasComunes.h"
#include "generation/core/Entrega.h"
#include "generation/core/Soporte.h"
#include "generation/core/TextosGeneracion.h"
#include "generation/core/VersionesPresentadas.h"
#include "generation/ui/ListaCarpetas.h"
#include "reports/ui/Reportes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <sys/stat.h>

namespace quelnor {

using namespace generacion;

namespace {

// The hourglass while the submission runs; back to normal before any message box.
class Espera {
public:
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { normal(); }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;
    // Restores the cursor at most once, so an early call (after packaging, before a message box)
    // and the destructor's call together pop the override cursor a single time.
    void normal()
    {
        // Each restoreOverrideCursor undoes one setOverrideCursor, so this flag keeps a second
        // call from removing a cursor that other code set.
        if (activa_) {
            QApplication::restoreOverrideCursor();
            activa_ = false;
        }
    }

private:
    bool activa_ = true;
};

QString nombreUnidad(const Unidad& u)
{
    // The drive is shown by its root path with the platform's separators.
    return QDir::toNativeSeparators(u.raiz);
}

}  // namespace

FrmSoportes::FrmSoportes(Sesion& sesion, QWidget* parent, AjustesGeneracion ajustes)
    : QDialog(parent), sesion_(sesion), ajustes_(std::move(ajustes))
{
    setObjectName(QStringLiteral("frmSoportes"));
    setWindowTitle(kCaptionSoportes);
    SoloBarraTitulo(this);
    armoPantalla();

    // Load.
    const ContextoEjecucion& ctx = sesion_.contexto;
    ConfiguroBotones(this);
    MuestroControl(btnFormatear, true);
    // Opening the program folder emits cambio, and Dir1_Change writes the folder into the box. The
    // explicit setText below then makes the box show the folder as the context spells it.
    Dir1->setPath(ctx.CarpetaPrograma);
    cmbUnidades->addItem(QStringLiteral("A:"));
    cmbUnidades->setCurrentIndex(0);
    LlenocmbUnidades2();
    txtCarpeta->setText(ConSeparador(ctx.CarpetaPrograma));
    Label2->setText(kNroVerificador + ctx.NroVerificador);
    // Tab 0 is disabled and tab 1 is made current, so formatting can never be reached and the user
    // starts on the destination.
    SSTab1->setTabEnabled(0, false);
    SSTab1->setCurrentIndex(1);
}

void FrmSoportes::armoPantalla()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setAccessibleName(QStringLiteral("Soporte de la presentación"));
    // Both the tab widget and its bar are filtered, so a focus-in on either one, while tab 1 is
    // current, reselects the typed folder's drive in eventFilter.
    SSTab1->installEventFilter(this);
    SSTab1->tabBar()->installEventFilter(this);

    auto boton = [&](QWidget* padre, const char* nombre, const QString& caption,
                     const QString& tip) {
        auto* b = new QPushButton(caption, padre);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(tip);
        // The accessible name comes from the tooltip, or from the caption when the tooltip is
        // empty, as it is for btnFormatear. Auto-default lets Enter click a focused button.
        b->setAccessibleName(tip.isEmpty() ? caption : tip);
        b->setAutoDefault(true);
        return b;
    };

    // Tab 0: the diskette.
    auto* tab0 = new QWidget;
    auto* Frame1 = new QGroupBox(kUnidadDestino, tab0);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmbUnidades = new QComboBox(Frame1);
    cmbUnidades->setObjectName(QStringLiteral("cmbUnidades"));
    cmbUnidades->setAccessibleName(kUnidadDestino);
    btnFormatear = boton(Frame1, "btnFormatear", kFormatearUnidad, QString());
    connect(btnFormatear, &QPushButton::clicked, this, [this] { btnFormatear_Click(); });
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addWidget(cmbUnidades);
    f1->addWidget(btnFormatear);
    (new QVBoxLayout(tab0))->addWidget(Frame1);
    SSTab1->addTab(tab0, kUnidadDestino);

    // Tab 1: the destination.
    auto* tab1 = new QWidget;
    auto* Frame2 = new QGroupBox(kDestino, tab1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtCarpeta = new QLineEdit(Frame2);
    txtCarpeta->setObjectName(QStringLiteral("txtCarpeta"));
    txtCarpeta->setAccessibleName(QStringLiteral("Carpeta de destino"));
    // The folder may be typed (or pasted) as well as chosen: what the box holds is where the
    // submission file goes.
    txtCarpeta->setToolTip(kTipCarpeta);
    txtCarpeta->setMinimumWidth(320);
    connect(txtCarpeta, &QLineEdit::editingFinished, this, [this] { txtCarpeta_Validate(); });
    // textEdited fires only for user typing. textChanged fires for every change, but setText
    // clears isModified, so a folder set by code resets escrita_ while typing keeps it set.
    connect(txtCarpeta, &QLineEdit::textEdited, this, [this] { escrita_ = true; });
    connect(txtCarpeta, &QLineEdit::textChanged, this, [this] {
        // Set by the list, the dialog or the drive: a folder that was there when chosen.
        if (!txtCarpeta->isModified())
            escrita_ = false;
    });
    btnExaminar = boton(Frame2, "btnExaminar", QStringLiteral("..."), QStringLiteral("Examinar"));
    connect(btnExaminar, &QPushButton::clicked, this, [this] { btnExaminar_Click(); });
    cmbUnidades2 = new QComboBox(Frame2);
    cmbUnidades2->setObjectName(QStringLiteral("cmbUnidades2"));
    cmbUnidades2->setAccessibleName(QStringLiteral("Unidad"));
    cmbUnidades2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Programmatic refills and reselections block this combo's signals, so only a user's choice
    // reaches cmbUnidades2_Click.
    connect(cmbUnidades2, &QComboBox::currentIndexChanged, this, [this] { cmbUnidades2_Click(); });
    Dir1 = new ListaCarpetas(Frame2);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("Carpetas"));
    Dir1->setMinimumHeight(160);
    connect(Dir1, &ListaCarpetas::cambio, this, [this] { Dir1_Change(); });
    btnCrear = boton(Frame2, "btnCrear", kCrearCarpeta, kCrearCarpeta);
    connect(btnCrear, &QPushButton::clicked, this, [this] { btnCrear_Click(); });
    chkInternet = new QCheckBox(kPresentacionInternet, Frame2);
    chkInternet->setObjectName(QStringLiteral("chkInternet"));
    chkInternet->setAccessibleName(kPresentacionInternet.trimmed());
    chkInternet->setToolTip(kTipInternet);
    chkInternet->setChecked(true);
    // Checked and disabled: the user cannot turn the Internet option off here.
    chkInternet->setEnabled(false);
    Label2 = new QLabel(Frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("Estado"));
    Label1->setMinimumWidth(300);

    auto* g = new QGridLayout(Frame2);
    g->addWidget(txtCarpeta, 0, 0, 1, 2);
    g->addWidget(btnExaminar, 0, 2);
    g->addWidget(cmbUnidades2, 1, 0, 1, 3);
    g->addWidget(Dir1, 2, 0, 1, 3);
    g->addWidget(btnCrear, 3, 0, Qt::AlignLeft);
    g->addWidget(chkInternet, 3, 1, 1, 2, Qt::AlignRight);
    g->addWidget(Label2, 4, 0, 1, 3);
    g->addWidget(Label1, 5, 0, 1, 3);
    g->setColumnStretch(1, 1);
    (new QVBoxLayout(tab1))->addWidget(Frame2);
    SSTab1->addTab(tab1, kDestino);

    BtnSi = boton(this, "BtnSi", QStringLiteral("Si"), QStringLiteral("Aceptar"));
    BtnNo = boton(this, "BtnNo", QStringLiteral("No"), QStringLiteral("Cancelar"));
    for (QPushButton* b : {BtnSi, BtnNo}) {
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(44, 36);
    }
    connect(BtnSi, &QPushButton::clicked, this, [this] { BtnSi_Click(); });
    // No goes through the reject override, which removes an undelivered presentation file.
    connect(BtnNo, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnSi);
    botones->addWidget(BtnNo);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(SSTab1);
    principal->addLayout(botones);

    setTabOrder(SSTab1, cmbUnidades2);
    setTabOrder(cmbUnidades2, Dir1);
    setTabOrder(Dir1, btnExaminar);
    setTabOrder(btnExaminar, btnCrear);
    setTabOrder(btnCrear, BtnSi);
    setTabOrder(BtnSi, BtnNo);
}

void FrmSoportes::Inicializo()
{
    ConfiguroBotones(this);
    MuestroControl(btnFormatear, true);
    EstadoBarra(sesion_, 2);
    // Blocks until the dialog closes through accept or reject.
    exec();
}

void FrmSoportes::LlenocmbUnidades2()
{
    // An injected reader in ajustes_ replaces LeoUnidades as the source of the drives.
    unidades_ = ajustes_.unidades ? ajustes_.unidades() : LeoUnidades();
    // Blocked so that clear and each addItem do not run cmbUnidades2_Click and move Dir1 and the
    // box through intermediate drives.
    const QSignalBlocker silencio(cmbUnidades2);
    cmbUnidades2->clear();
    for (const Unidad& u : unidades_)
        cmbUnidades2->addItem(nombreUnidad(u));
    eligoUnidadDe(sesion_.contexto.CarpetaPrograma);
}

void FrmSoportes::eligoUnidadDe(const QString& carpeta)
{
    const QSignalBlocker silencio(cmbUnidades2);
    // The accepted index is updated along with the combo, so a later refused drive returns to this
    // one.
    unidadActual_ = UnidadDe(carpeta, unidades_);
    cmbUnidades2->setCurrentIndex(unidadActual_);
}

void FrmSoportes::cmbUnidades2_Click()
{
    const int i = cmbUnidades2->currentIndex();
    // The index is -1 when nothing is selected; anything outside unidades_ does nothing.
    if (i < 0 || i >= int(unidades_.size()))
        return;
    const Unidad& u = unidades_[size_t(i)];
    if (u.tipo == TipoUnidad::RamDisk) {
        MensajeError(kUnidadInvalida, this);
        // Nothing else changes, the drive shown included.
        const QSignalBlocker silencio(cmbUnidades2);
        // Signals are blocked so that restoring the previous index does not run this handler
        // again.
        cmbUnidades2->setCurrentIndex(unidadActual_);
        return;
    }
    // An unreadable drive is still accepted and opened; the message is only a warning.
    unidadActual_ = i;
    if (!u.lista)
        MensajeError(kUnidadIlegible, this);
    // Opening the drive root emits cambio, so the box takes the root unless a case below
    // overwrites it.
    Dir1->setPath(u.raiz);
    switch (u.tipo) {
    case TipoUnidad::Removible:
        btnCrear->setEnabled(false);
        btnExaminar->setEnabled(true);
        break;
    case TipoUnidad::CdRom:
        btnCrear->setEnabled(false);
        btnExaminar->setEnabled(false);
        // The file stays in the program folder.
        txtCarpeta->setText(ConSeparador(sesion_.contexto.CarpetaPrograma));
        txtCarpeta->setReadOnly(true);
        return;
    default:
        btnCrear->setEnabled(true);
        btnExaminar->setEnabled(true);
        break;
    }
    // Undoes the read-only box left by an earlier CD-ROM choice.
    txtCarpeta->setReadOnly(false);
}

void FrmSoportes::txtCarpeta_Validate()
{
    // A folder typed that exists is shown in the list and its drive chosen; one that does not
    // is told when the submission is asked for, so typing is never interrupted.
    const QString escrita = txtCarpeta->text().trimmed();
    // Empty or non-folder text is left as typed, with escrita_ still set, so BtnSi_Click refuses
    // it.
    if (escrita.isEmpty() || !QFileInfo(escrita).isDir())
        return;
    // A relative entry is resolved against the process's working directory by QDir::absolutePath.
    const QString carpeta = ConSeparador(QDir(escrita).absolutePath());
    // The comparison spares an unchanged folder a reload of the list and an extra cambio.
    if (Dir1->path() != QDir(carpeta).absolutePath())
        Dir1->setPath(carpeta);
    // setText clears the modified flag, so the textChanged handler clears escrita_: a typed folder
    // found to exist is then treated like a chosen one.
    txtCarpeta->setText(carpeta);
    eligoUnidadDe(carpeta);
}

void FrmSoportes::Dir1_Change()
{
    if (txtCarpeta)
        txtCarpeta->setText(ConSeparador(Dir1->path()));
}

bool FrmSoportes::eventFilter(QObject* obj, QEvent* e)
{
    // The tab control taking the focus on the destination tab: the drive of the folder.
    if ((obj == SSTab1 || obj == SSTab1->tabBar()) && e->type() == QEvent::FocusIn &&
        SSTab1->currentIndex() == 1)
        eligoUnidadDe(txtCarpeta->text());
    // The event is only observed and then handed to the base filter, never consumed here.
    return QDialog::eventFilter(obj, e);
}

QString FrmSoportes::ElijoCarpeta(QWidget* dueno)
{
    // The dialog starts at the folder the box holds.
    QString c = Interaccion::actual().carpeta(dueno, kTituloElijoCarpeta, txtCarpeta->text());
    const qsizetype nul = c.indexOf(QChar(0));
    if (nul >= 0)
        c.truncate(nul);
    // Text after an embedded NUL is dropped, and the result is cut to 512 characters before the
    // separator is added.
    c = c.left(512);
    // A cancelled dialog or a blank answer gives an empty string, which callers take as no choice.
    if (c.trimmed().isEmpty())
        return {};
    return ConSeparador(c);
}

void FrmSoportes::btnExaminar_Click()
{
    const QString c = ElijoCarpeta(this);
    // A cancelled dialog changes nothing.
    if (c.isEmpty())
        return;
    Dir1->setPath(c);
    txtCarpeta->setText(c);
    eligoUnidadDe(c);
}

void FrmSoportes::btnCrear_Click()
{
    const std::optional<QString> nombre =
        Interaccion::actual().texto(this, kTituloCrearCarpeta, kPidoNombreCarpeta, QString());
    // A cancel (no value), an empty name or one of 255 characters or more creates nothing, but the
    // list is still refreshed.
    if (nombre && !nombre->isEmpty() && nombre->size() < 255) {
        const QString carpeta = txtCarpeta->text();
        // The name is appended to the box's text, e.g. box "/media/usb/" and name "ddjj" give
        // "/media/usb/ddjj".
        const QString ruta = carpeta + *nombre;
        // One folder inside the destination, never a path elsewhere.
        const bool valido = !nombre->contains(u'/') && !nombre->contains(u'\\') &&
                            !nombre->contains(QChar(0)) && *nombre != QStringLiteral(".") &&
                            *nombre != QStringLiteral("..");
        if (!valido) {
            MensajeError(QStringLiteral("Nombre de carpeta no válido(52)"), this);
        } else if (QFileInfo::exists(ruta)) {
            MensajeError(kYaExisteCarpeta + carpeta + *nombre, this);
        } else if (::mkdir(QFile::encodeName(ruta).constData(), 0777) != 0) {
            const ErrorSoporte e = ErrorDeSistema(errno);
            // Errors 52, 61, 70 and 71 use MensajeSoporte's wording and any other the system's
            // description. The number is appended in parentheses, e.g. "…(70)".
            const QString texto =
                e.numero == 52 || e.numero == 61 || e.numero == 70 || e.numero == 71
                    ? MensajeSoporte(e)
                    : e.descripcion;
            MensajeError(texto + u'(' + QString::number(e.numero) + u')', this);
        }
    }
    // Shows a newly created folder. refresh does nothing while no folder has been opened.
    Dir1->refresh();
}

void FrmSoportes::btnFormatear_Click()
{
    // Formatting is not offered: the tab that holds the button is never available.
    Interaccion::actual().mensaje(this, QString(), kFormatoImposible, Icono::Ninguno,
                                  Botones::Aceptar);
}

void FrmSoportes::ImprimoFRM(const QString& archivoSoporte)
{
    Label1->setText(kImprimiendo);
    // repaint draws the status at once, since the event loop does not run until BtnSi_Click
    // returns.
    Label1->repaint();
    reportes::DatosFormulario4500 datos;
    datos.cantidades = cantidades;
    datos.archivoSoporte = archivoSoporte;
    // Cleared first so that a PDF from an earlier attempt never reaches the final message. Only
    // the report engine's branch can fill it; an injected ajustes_.formulario leaves it empty.
    pdfFormulario_.clear();
    if (ajustes_.formulario)
        ajustes_.formulario(sesion_, datos, this);
    else
        reportes::ImprimoFormulario4500(sesion_, datos, this, &pdfFormulario_);
}

void FrmSoportes::reject()
{
    // A submission not made leaves nothing behind: the presentation file goes (its bytes stay
    // in the history of filed versions, from where it can be written out again).
    if (!entregado_) {
        const QString& nombre = sesion_.contexto.ArchivoPresentacion;
        // Only a plain file name is accepted, so the removal stays inside the program folder. A
        // missing file, or a folder by that name, is left alone.
        if (!nombre.isEmpty() && !nombre.contains(u'/') && !nombre.contains(u'\\')) {
            const QString ruta = ConSeparador(sesion_.contexto.CarpetaPrograma) + nombre;
            if (QFileInfo(ruta).isFile())
                QFile::remove(ruta);
        }
    }
    QDialog::reject();
}

void FrmSoportes::BtnSi_Click()
{
    const ContextoEjecucion& ctx = sesion_.contexto;
    // What the box holds is the destination, typed or chosen. A typed folder that is not there
    // is told before anything is made, and the screen stays open to choose another; a chosen
    // one that went away since (a medium taken out) fails at the copy, with the medium's
    // message.
    const QString destino = txtCarpeta->text().trimmed();
    if (destino.isEmpty()) {
        MensajeError(kFaltaCarpeta, this);
        txtCarpeta->setFocus();
        return;
    }
    // Only a typed destination is checked for existence here. A system folder skips this check and
    // goes on to EntregoSoporte.
    if (escrita_ && !EsCarpetaSistema(destino, ctx.CarpetaWindows) &&
        !QFileInfo(destino).isDir()) {
        MensajeError(kCarpetaInexistente.arg(QDir::toNativeSeparators(destino)), this);
        txtCarpeta->setFocus();
        return;
    }
    // Shows the wait cursor from here on. The packaging callback, the call after EntregoSoporte
    // and any early return each give the normal pointer back.
    Espera espera;
    PedidoEntrega pedido;
    pedido.archivoPresentacion = ConSeparador(ctx.CarpetaPrograma) + ctx.ArchivoPresentacion;
    pedido.destino = ConSeparador(QDir(destino).absolutePath());
    // The pointer is normal again as soon as packaging ends, so the form's printing and its
    // dialogs do not show the hourglass.
    pedido.empaquetado = [&espera] { espera.normal(); };
    // The report screens show their own failures: the form never stops the copy here.
    pedido.formulario = [this](const QString& archivoSoporte, QString*) {
        ImprimoFRM(archivoSoporte);
        // Always true, so the copy goes ahead whatever the form's printing did.
        return true;
    };
    pedido.copiando = [this] {
        Label1->setText(kCopiando);
        Label1->repaint();
    };
    const ResultadoEntrega r = EntregoSoporte(ctx, pedido);
    // Harmless when empaquetado already ran, since normal() acts only once.
    espera.normal();

    using Estado = ResultadoEntrega::Estado;
    // The submission file reached the destination: the filed version was delivered.
    const bool entregada = r.estado == Estado::Entregada || r.estado == Estado::FormularioFallido;
    if (entregada) {
        // Set even when the database mark below fails, so reject never removes a file that reached
        // the destination.
        entregado_ = true;
        if (idVersion > 0) {
            try {
                // idVersion 0 means there is no filed version to mark. A database failure only
                // warns; the delivery stands.
                MarcoEntregada(*sesion_.BaseLocal, idVersion);
            } catch (const db::DbError& e) {
                MensajeError(kNoSeMarcoEntrega + e.message(), this);
            }
        }
    }
    switch (r.estado) {
    case Estado::CarpetaSistema:
    case Estado::EmpaquetadoFallido:
        // These two results return without accept, so the screen stays open to choose another
        // destination.
        MensajeError(r.mensaje, this);
        return;
    case Estado::SinPresentacion:
        MensajeAdvertencia(r.mensaje, this);
        break;
    case Estado::CopiaFallida:
    case Estado::FormularioFallido:
        Label1->clear();
        MensajeError(r.mensaje, this);
        break;
    case Estado::Entregada:
        Label1->clear();
        // The PDF path is non-empty only when the form was written instead of printed, so the
        // message names it only then.
        MensajeInformacion(TextoFinEntrega(r.archivoSoporte, pdfFormulario_), QStringLiteral("I"),
                           this);
        break;
    }
    // Every other result closes the screen through accept, so reject's removal of the presentation
    // file does not run.
    accept();
}

}  // namespace quelnor
