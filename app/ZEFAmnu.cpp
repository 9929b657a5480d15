/*
 * Implements the main window: a menu bar, an MDI work area holding a permanent period-selection
 * sub-window, and a status bar with state, date and time panels. The constructor builds the window
 * and connects the menu. Cargo opens both databases, creates the period screen and starts the
 * clock. Each screen command hides the period screen, runs its handler from comandos_ and shows
 * the screen again. Termino is the shared way out: it unloads the period screen, closes the
 * databases, optionally shows the closing notice and emits finPrograma. An event filter swallows
 * focus events while the period screen is being deleted and refuses that screen's close requests.
 */
#include "app/ZEFAmnu.h"

#include "app/Aplicacion.h"
#include "app/FrmSalida.h"
#include "comun/FrmVisor.h"
#include "comun/Iconos.h"
#include "comun/MenuPrincipal.h"
#include "comun/RutinasComunes.h"
#include "comun/VentanaAyuda.h"
#include "base/Reloj.h"
#include "db/Apertura.h"
#include "db/Compactacion.h"
#include "entry/ui/FrmCgaSujetos.h"
#include "generation/ui/FrmHistorial.h"
#include "generation/ui/GeneracionMenu.h"
#include "import/ui/FrmImportacion.h"
#include "reports/ui/Reportes.h"
#include "periods/ui/FrmSelPeriodo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <thread>
#include <utility>

namespace quelnor {

namespace {

// Commands that open a screen, in menu order; one without a screen yet says so.
const char* const kComandosPantalla[] = {"mPP",     "mImpSuj", "mImpRet", "mImpCol", "mLstPry",
                                         "mLstEmi", "mLstRel", "mTbl",    "m14",
                                         "mHist"};

bool dentroDe(const QObject* obj, const QWidget* ancestro)
{
    // The chain starts with the object itself, so an object counts as being inside itself.
    for (const QObject* o = obj; o; o = o->parent()) {
        if (o == ancestro)
            return true;
    }
    return false;
}

QLabel* panel(const QString& nombre, const QString& descripcion, Qt::Alignment alineacion)
{
    auto* label = new QLabel;
    label->setObjectName(nombre);
    label->setAccessibleDescription(descripcion);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(alineacion | Qt::AlignVCenter);
    // The panels share the bar by their stretch alone (80, 10 and 10 %), whatever their text,
    // down to their minimum widths.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    return label;
}

}  // namespace

// A window frame that lies wholly inside the area keeps its place, and only the frame margins are
// removed to give the client geometry. Otherwise the window takes three quarters of the area,
// centred. Example: a 1920 × 1040 area gives a 1440 × 780 frame centred on the area, minus the
// margins. An empty area also keeps the frame as it is.
QRect GeometriaRestaurada(const QRect& marco, const QMargins& margenes, const QRect& area)
{
    if (area.isEmpty() || area.contains(marco))
        return marco.marginsRemoved(margenes);
    QRect nuevo(QPoint(0, 0), area.size() * 3 / 4);
    nuevo.moveCenter(area.center());
    return nuevo.marginsRemoved(margenes);
}

ZEFAmnu::ZEFAmnu(ContextoEjecucion contexto, QWidget* parent)
    : QMainWindow(parent)
{
    // archivoPrograma_ holds the executable's path, which the about box uses to date the build.
    sesion_.contexto = std::move(contexto);
    archivoPrograma_ = QCoreApplication::applicationFilePath();
    armoVentana();
    conectoMenu();
}

ZEFAmnu::~ZEFAmnu()
{
    // The period screen reads the session and the databases while it goes: unload it first.
    DescargoPeriodo();
    // qApp may already be gone when the window is destroyed late, so it is checked first.
    if (qApp)
        qApp->removeEventFilter(this);
}

void ZEFAmnu::armoVentana()
{
    setObjectName(QStringLiteral("ZEFAmnu"));
    setWindowIcon(Iconos::icono(QStringLiteral("Logo")));

    ArmoMenuPrincipal(menuBar());
    // The session keeps the menu bar so that sesion_.accion can find actions by name.
    sesion_.menu = menuBar();

    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("areaTrabajo"));
    area_->setAccessibleName(QStringLiteral("Área de trabajo"));
    // The filter is installed on the viewport so that eventFilter sees its Resize events and can
    // re-centre the period screen.
    area_->viewport()->installEventFilter(this);
    setCentralWidget(area_);

    QStatusBar* estado = statusBar();
    estado->setObjectName(QStringLiteral("Estado"));
    estado->setAccessibleName(QStringLiteral("Barra de estado"));
    estado->setSizeGripEnabled(false);
    panelEstado_ = panel(QStringLiteral("EstadoLinea"), QStringLiteral("Estado"), Qt::AlignLeft);
    panelFecha_ = panel(QStringLiteral("EstadoFecha"), QStringLiteral("Fecha"), Qt::AlignHCenter);
    panelHora_ = panel(QStringLiteral("EstadoHora"), QStringLiteral("Hora"), Qt::AlignHCenter);
    estado->addWidget(panelEstado_, 80);
    estado->addWidget(panelFecha_, 10);
    estado->addWidget(panelHora_, 10);
    // The date and the time are never cut: below their share of a narrow window they keep the
    // room of their text, and the state panel gives it up.
    for (auto [etiqueta, muestra] : {std::pair{panelFecha_, QStringLiteral("00/00/0000")},
                                     std::pair{panelHora_, QStringLiteral("00:00:00")}}) {
        // The frame and the margin count on both sides, plus 8 px of slack. The width is measured
        // on a sample string of the same shape as the text the panel will show.
        const int margen = 2 * etiqueta->frameWidth() + 2 * etiqueta->margin() + 8;
        etiqueta->setMinimumWidth(etiqueta->fontMetrics().horizontalAdvance(muestra) + margen);
    }
    sesion_.panelEstado = panelEstado_;

    reloj_ = new QTimer(this);
    reloj_->setInterval(1000);
    connect(reloj_, &QTimer::timeout, this, &ZEFAmnu::ActualizoFechaHora);
    ActualizoFechaHora();
}

void ZEFAmnu::conectoMenu()
{
    auto conecto = [this](const char* nombre, auto&& accion) {
        // A name with no matching action connects nothing and gives no warning.
        if (QAction* a = sesion_.accion(QString::fromLatin1(nombre)))
            connect(a, &QAction::triggered, this, accion);
    };
    conecto("mCmp", [this] { Compacto(); });
    conecto("mVer", [this] { Verifico(); });
    conecto("mVerCompleta", [this] { Verifico(true); });
    conecto("mVerArc", [this] { AbroVisor(sesion_, QString(), std::nullopt, this); });
    conecto("m4", [this] { close(); });
    for (const char* nombre : kComandosPantalla)
        conecto(nombre, [this, nombre] { EjecutoComando(QString::fromLatin1(nombre)); });
    conecto("mAyu2", [this] { AbroAyuda(kAnclaContenido); });
    conecto("mMesa", [this] { MesaAyuda(); });
    conecto("mAyu1", [this] { AcercaDe(); });

    AsignoComando(QStringLiteral("mPP"), [this] {
        // A copy of subjects writes the error list: it is no longer a file's.
        sesion_.archivoErrores.clear();
        FrmCgaSujetos frm(sesion_, this);
        // After a copy of subjects with refusals, the error list as the import shows it.
        frm.pListoErrores = [this, &frm] {
            reportes::ListadoErrores(sesion_, QStringLiteral("Errores de la copia de sujetos"),
                                     &frm);
        };
        frm.Inicializo();
    });
    AsignoComando(QStringLiteral("mLstPry"), [this] { reportes::ListoSujetos(sesion_, this); });
    AsignoComando(QStringLiteral("mLstEmi"), [this] { reportes::ListoRetribuciones(sesion_, this); });
    AsignoComando(QStringLiteral("mLstRel"), [this] { reportes::ListoColocaciones(sesion_, this); });
    AsignoComando(QStringLiteral("mTbl"), [this] { reportes::AbroTablas(sesion_, this); });
    AsignoComando(QStringLiteral("m14"), [this] {
        // The generation checks write the error list: it is no longer a file's.
        sesion_.archivoErrores.clear();
        GeneroPresentacionMenu(sesion_, this);
    });
    AsignoComando(QStringLiteral("mHist"), [this] { AbroHistorial(sesion_, this); });
    AsignoComando(QStringLiteral("mImpSuj"), [this] {
        AbroImportacion(sesion_, QStringLiteral("Importación Sujetos No Residentes"),
                        QStringLiteral("1"), this);
    });
    AsignoComando(QStringLiteral("mImpRet"), [this] {
        AbroImportacion(sesion_,
                        QStringLiteral("Importación de Retribuciones, Ganancias y "
                                       "Enriquecimientos pagados"),
                        QStringLiteral("2"), this);
    });
    AsignoComando(QStringLiteral("mImpCol"), [this] {
        AbroImportacion(sesion_,
                        QStringLiteral("Importación Colocaciones, Inversiones o Tenencias"),
                        QStringLiteral("3"), this);
    });
}

bool ZEFAmnu::Cargo()
{
    setWindowTitle(kTituloAplicacion + kVersionTexto);
    if (QAction* acerca = sesion_.accion(QStringLiteral("mAyu1")))
        acerca->setText(kTituloAcercaDe);

    ContextoEjecucion& ctx = sesion_.contexto;
    try {
        // AbroBases reports failure by throwing. A database in use gets the fixed in-use message,
        // and any other error gets a general sentence followed by the error's text. Both use the
        // same title.
        bases_ = db::AbroBases(ctx.CarpetaPrograma, ctx.ClaveBaseDatos);
    } catch (const db::DbError& e) {
        const QString texto =
            e.code() == db::kEnUso
                ? db::kMensajeEnUso
                : QStringLiteral("El sistema no puede abrir sus bases de datos. %1").arg(e.message());
        Interaccion::actual().mensaje(nullptr, db::kTituloEnUso, texto, Icono::Error,
                                      Botones::Aceptar);
        return false;
    }
    // These pointers point into bases_ and stay valid only as long as the window and its open
    // databases do.
    sesion_.BaseLocal = &bases_.local;
    sesion_.BaseTablas = &bases_.tablas;
    ctx.VersionPrograma = VersionPrograma();

    reportes::FijoTituloAplicacion(kTituloAplicacion);
    EstadoBarra(sesion_, 2);

    auto* frm = new FrmSelPeriodo(sesion_);
    // A permanent child: a title bar without buttons, and a close request is refused.
    ventanaPeriodo_ = area_->addSubWindow(
        frm, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ventanaPeriodo_->setObjectName(QStringLiteral("frmSelPeriodoVentana"));
    // Filtering the sub-window itself lets eventFilter refuse its Close events.
    ventanaPeriodo_->installEventFilter(this);
    ventanaPeriodo_->adjustSize();
    CentroFormulario(ventanaPeriodo_);

    // The application-wide filter lets eventFilter catch focus events from any widget inside the
    // period screen while it is being deleted.
    qApp->installEventFilter(this);
    // F1 on any screen opens the help at that screen's topic, or at the focused field's.
    qApp->installEventFilter(new FiltroAyuda(sesion_.contexto.CarpetaPrograma, this));
    reloj_->start();
    return true;
}

FrmSelPeriodo* ZEFAmnu::periodo() const
{
    // Returns null before Cargo and after the period screen has been unloaded.
    return ventanaPeriodo_ ? qobject_cast<FrmSelPeriodo*>(ventanaPeriodo_->widget()) : nullptr;
}

void ZEFAmnu::AsignoComando(const QString& nombreMenu, Comando comando)
{
    // Assigning a name a second time replaces the earlier command.
    comandos_[nombreMenu] = std::move(comando);
}

// The period screen is hidden and shown again around every command, even when the name has no
// handler or an empty one.
void ZEFAmnu::EjecutoComando(const QString& nombre)
{
    OcultoPeriodo();
    const auto it = comandos_.find(nombre);
    if (it != comandos_.end() && it->second)
        it->second();
    MuestroPeriodo();
}

void ZEFAmnu::OcultoPeriodo()
{
    if (ventanaPeriodo_)
        ventanaPeriodo_->hide();
}

void ZEFAmnu::MuestroPeriodo()
{
    // After Termino the screen is not shown again, even when a command's handler returns later.
    if (!ventanaPeriodo_ || terminado_)
        return;
    ventanaPeriodo_->show();
    area_->setActiveSubWindow(ventanaPeriodo_);
}

void ZEFAmnu::DescargoPeriodo()
{
    if (!ventanaPeriodo_)
        return;
    // The focus leaves the screen as it goes; that is not the user leaving a field, so the
    // fields' checks must not run (closing asks nothing, even in the middle of an entry).
    descargando_ = ventanaPeriodo_;
    ventanaPeriodo_ = nullptr;
    delete descargando_;
    descargando_ = nullptr;
}

void ZEFAmnu::CierroBases()
{
    // Both connections are closed before the lock is released.
    bases_.tablas.close();
    bases_.local.close();
    bases_.bloqueo.liberar();
}

void ZEFAmnu::Termino(int codigo, bool conAviso)
{
    // A second call returns at once, so the databases are closed once and finPrograma is emitted
    // only once.
    if (terminado_)
        return;
    terminado_ = true;
    reloj_->stop();
    DescargoPeriodo();
    CierroBases();
    if (conAviso) {
        FrmSalida aviso(this);
        aviso.exec();
    }
    // The signal is emitted before hide(), so its receiver runs while the window is still marked
    // visible.
    Q_EMIT finPrograma(codigo);
    hide();
}

void ZEFAmnu::closeEvent(QCloseEvent* e)
{
    // Never refused, asks nothing.
    Termino(0, true);
    e->accept();
}

void ZEFAmnu::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const auto antes = static_cast<QWindowStateChangeEvent*>(e)->oldState();
    const Qt::WindowStates ahora = windowState();
    // The adjustment runs only when the window leaves the maximised state for a plain normal
    // state, not for minimised or full screen.
    if ((antes & Qt::WindowMaximized) &&
        !(ahora & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        // After the window manager has placed the restored window.
        QTimer::singleShot(0, this, [this] { AjustoRestaurada(); });
    }
}

void ZEFAmnu::AjustoRestaurada()
{
    // Any state change that arrived in the meantime cancels the adjustment.
    if (windowState() != Qt::WindowNoState || !isVisible())
        return;
    QScreen* pantalla = screen();
    if (!pantalla)
        return;
    const QRect marco = frameGeometry();
    // The margins are measured as the difference between the frame and the client geometry on each
    // side.
    const QMargins margenes(geometry().left() - marco.left(), geometry().top() - marco.top(),
                            marco.right() - geometry().right(),
                            marco.bottom() - geometry().bottom());
    const QRect nueva = GeometriaRestaurada(marco, margenes, pantalla->availableGeometry());
    if (nueva != geometry())
        setGeometry(nueva);
}

void ZEFAmnu::Compacto()
{
    OcultoPeriodo();
    // If the user declines, only the period screen is restored and nothing else changes.
    if (!Pregunto(kTituloConfirmacion, TextoConfirmacionCompactar(), Icono::Pregunta, this)) {
        MuestroPeriodo();
        return;
    }
    panelEstado_->setText(kEstadoCompactando);
    // repaint() paints the text immediately, because the compaction below blocks the event loop.
    panelEstado_->repaint();
    DescargoPeriodo();
    // The period screen is unloaded and the local connection closed before CompactoBase works on
    // the file.
    bases_.local.close();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ContextoEjecucion& ctx = sesion_.contexto;
    const db::ResultadoCompactacion r =
        db::CompactoBase(db::RutaLocal(ctx.CarpetaPrograma), ctx.ClaveBaseDatos);
    QApplication::restoreOverrideCursor();

    // A failure ends the program with code 1 and a success with code 0. Neither shows the closing
    // notice.
    if (!r.ok) {
        // The database is as it was; the program ends as the user was told it would.
        MensajeError(r.mensaje, this);
        Termino(1, false);
        return;
    }
    panelEstado_->setText(kEstadoCompactado);
    panelEstado_->repaint();
    Termino(0, false);
}

// The check runs on a thread of its own while the window shows its progress (the pages read
// against the file's) and stays responsive; Cancelar stops it. The run's own connection is
// idle meanwhile: the check reads through a second, read-only one.
void ZEFAmnu::Verifico(bool completa)
{
    OcultoPeriodo();
    // The previous text of the state panel is kept and put back once the check ends.
    const QString estado = panelEstado_->text();
    panelEstado_->setText(kEstadoVerificando);

    // The range 0–1000 matches the thousandths that the worker reports, so each value goes
    // straight to setValue.
    QProgressDialog dialogo(QStringLiteral("Verificando todas las páginas de la base de datos ..."),
                            QStringLiteral("Cancelar"), 0, 1000, this);
    dialogo.setObjectName(QStringLiteral("frmVerificacion"));
    dialogo.setWindowTitle(QStringLiteral("Verificar base de datos"));
    dialogo.setAccessibleName(QStringLiteral("Verificar base de datos"));
    dialogo.setWindowModality(Qt::WindowModal);
    dialogo.setMinimumDuration(0);
    // With both set to false, reaching 1000 neither hides nor resets the dialog before the result
    // is read.
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setMinimumWidth(420);
    dialogo.setValue(0);

    // The worker thread captures these by reference. hilo is joined before they go out of scope.
    std::atomic<int> milesimos{0};
    std::atomic<bool> cancelo{false};
    std::atomic<bool> listo{false};
    db::ResultadoVerificacion r;
    const ContextoEjecucion& ctx = sesion_.contexto;
    const QString ruta = db::RutaLocal(ctx.CarpetaPrograma);
    const QString clave = ctx.ClaveBaseDatos;
    std::thread hilo([&] {
        r = db::VerificoBaseLocal(
            ruta, clave,
            [&](int m) {
                milesimos.store(m);
                return cancelo.load();
            },
            completa ? db::Verificacion::Completa : db::Verificacion::Rapida);
        listo.store(true);
    });
    QEventLoop espera;
    QTimer reloj;
    reloj.setInterval(100);
    // Every 100 ms the progress is copied to the dialog, and the local loop quits once the worker
    // has set listo.
    connect(&reloj, &QTimer::timeout, &espera, [&] {
        dialogo.setValue(milesimos.load());
        if (listo.load())
            espera.quit();
    });
    connect(&dialogo, &QProgressDialog::canceled, &espera, [&] {
        cancelo.store(true);
        dialogo.setLabelText(QStringLiteral("Cancelando la verificación ..."));
    });
    reloj.start();
    espera.exec();
    // The loop quits only after listo is set, so the join waits at most for the thread's last
    // steps.
    hilo.join();
    dialogo.hide();

    panelEstado_->setText(estado);
    using Estado = db::ResultadoVerificacion::Estado;
    // A cancelled check shows no message.
    switch (r.estado) {
    case Estado::Sana:
        MensajeInformacion(r.mensaje, QString(), this);
        break;
    case Estado::Cancelada:
        break;
    case Estado::Daniada:
    case Estado::Falla:
        MensajeError(r.mensaje, this);
        break;
    }
    MuestroPeriodo();
}

void ZEFAmnu::AcercaDe()
{
    // The settings file is read again each time the box opens, so edits to it show up without a
    // restart.
    Interaccion::actual().mensaje(this, kTituloAcercaDe, TextoAcercaDe(archivoPrograma_, LeoMesaAyuda(sesion_.contexto.CarpetaPrograma)),
                                  Icono::Ninguno, Botones::Aceptar);
}

void ZEFAmnu::MesaAyuda()
{
    OcultoPeriodo();
    Interaccion::actual().mensaje(this, kTituloMesaAyuda, TextoMesaAyuda(LeoMesaAyuda(sesion_.contexto.CarpetaPrograma)), Icono::Pregunta,
                                  Botones::Aceptar);
    MuestroPeriodo();
}

void ZEFAmnu::AbroAyuda(const QString& ancla)
{
    // When a modal dialog is open, the help and any error message sit above it rather than behind
    // it.
    QWidget* sobre = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    QString error;
    if (!VentanaAyuda::Abro(sesion_.contexto.CarpetaPrograma, ancla, sobre, &error))
        MensajeError(error, sobre);
}

void ZEFAmnu::ActualizoFechaHora()
{
    const QDateTime ahora = Reloj::ahora();
    panelFecha_->setText(ahora.toString(QStringLiteral("dd/MM/yyyy")));
    panelHora_->setText(ahora.toString(QStringLiteral("HH:mm:ss")));
}

bool ZEFAmnu::eventFilter(QObject* obj, QEvent* e)
{
    // During DescargoPeriodo, the focus events of any object inside the screen being deleted are
    // swallowed, so the fields' leave-field checks do not run.
    if (descargando_ &&
        (e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn ||
         e->type() == QEvent::FocusAboutToChange) &&
        dentroDe(obj, descargando_)) {
        return true;
    }
    // The period screen refuses every close request for as long as it is loaded.
    if (ventanaPeriodo_ && obj == ventanaPeriodo_ && e->type() == QEvent::Close) {
        e->ignore();  // the period screen stays for the whole run
        return true;
    }
    if (obj == area_->viewport() && e->type() == QEvent::Resize) {
        // Maximising or restoring the window keeps the period screen in its place.
        if (ventanaPeriodo_ && !ventanaPeriodo_->isHidden())
            CentroFormulario(ventanaPeriodo_);
        // Returning false lets the viewport still handle its own Resize.
        return false;
    }
    return QMainWindow::eventFilter(obj, e);
}

}  // namespace quelnor
