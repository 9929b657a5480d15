/*
 * Main window of the suite: a search box filters a grid of the board (ModeloTablero behind
 * FiltroTablero), and buttons and keys open Quelnor for the chosen informant or add, modify or
 * delete one through FrmInformante and the registry it owns. Actualizo rebuilds the board from the
 * registry after every change and puts the selection back on the same informant by its CUIT
 * digits. One QProcess runs Quelnor at a time; cuitEnCurso_ holds the informant it was started
 * for, and when it ends the board is refreshed and that informant selected again.
 */
#include "suite/ui/FrmContribuyentes.h"

#include "comun/Interaccion.h"
#include "comun/RutinasComunes.h"
#include "comun/VentanaAyuda.h"
#include "suite/core/InicioQuelnor.h"
#include "suite/core/Tablero.h"
#include "suite/ui/FrmInformante.h"
#include "suite/ui/ModeloTablero.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace quelnor::suite {

namespace {

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QString& tip)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(tip);
    // The accessible name drops the mnemonic marker: "A&gregar" is read as "Agregar".
    b->setAccessibleName(QString(texto).remove(u'&'));
    return b;
}

}  // namespace

// hoy_ is taken once, so the twelve months due stay those of the day the window was opened until
// it is opened again.
FrmContribuyentes::FrmContribuyentes(RegistroInformantes registro, QWidget* padre)
    : QMainWindow(padre),
      registro_(std::move(registro)),
      hoy_(QDate::currentDate()),
      programa_(ProgramaQuelnor(registro_.carpetaPrograma()))
{
    setObjectName(QStringLiteral("frmContribuyentes"));
    setWindowTitle(kTituloSuite + QStringLiteral(" - Quelnor"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("&Buscar:"), central);
    buscar_ = new QLineEdit(central);
    buscar_->setObjectName(QStringLiteral("txtBuscar"));
    buscar_->setPlaceholderText(QStringLiteral("C.U.I.T. o nombre"));
    buscar_->setAccessibleName(QStringLiteral("Buscar"));
    buscar_->setToolTip(
        QStringLiteral("Muestra los contribuyentes cuya C.U.I.T. (con o sin "
                       "guiones) o nombre contiene lo escrito; flecha abajo "
                       "pasa a la grilla"));
    buscar_->setClearButtonEnabled(true);
    // The filter lets Enter in the search box open the current informant and the down keys move
    // into the grid.
    buscar_->installEventFilter(this);
    etiqueta->setBuddy(buscar_);
    fila->addWidget(etiqueta);
    fila->addWidget(buscar_, 1);
    layout->addLayout(fila);

    vacio_ = new QLabel(QStringLiteral("Todavía no hay contribuyentes registrados. Pulse "
                                       "«Agregar» (tecla Insert) para registrar el primero con su "
                                       "C.U.I.T., su nombre y su domicilio fiscal."),
                        central);
    vacio_->setObjectName(QStringLiteral("lblVacio"));
    vacio_->setWordWrap(true);
    vacio_->setStyleSheet(QStringLiteral("QLabel { padding: 12px; font-weight: bold; }"));
    layout->addWidget(vacio_);

    modelo_ = new ModeloTablero(this);
    filtro_ = new FiltroTablero(this);
    filtro_->setSourceModel(modelo_);
    grilla_ = new QTableView(central);
    grilla_->setObjectName(QStringLiteral("grdContribuyentes"));
    grilla_->setAccessibleName(QStringLiteral("Contribuyentes"));
    grilla_->setModel(filtro_);
    grilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla_->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla_->setSortingEnabled(true);
    // A column of -1 leaves the rows in the registry's order until the user clicks a header.
    grilla_->sortByColumn(-1, Qt::AscendingOrder);
    grilla_->setAlternatingRowColors(true);
    grilla_->setWordWrap(false);
    grilla_->verticalHeader()->hide();
    grilla_->horizontalHeader()->setStretchLastSection(true);
    grilla_->installEventFilter(this);
    layout->addWidget(grilla_, 1);
    connect(grilla_, &QTableView::doubleClicked, this, &FrmContribuyentes::Abro);

    auto* botones = new QHBoxLayout;
    abrir_ = Boton(central, "btnAbrir", QStringLiteral("&Abrir"),
                   QStringLiteral("Inicia Quelnor para el contribuyente elegido (Intro)"));
    agregar_ = Boton(central, "btnAgregar", QStringLiteral("A&gregar"),
                     QStringLiteral("Registra un contribuyente (Insert)"));
    modificar_ = Boton(central, "btnModificar", QStringLiteral("&Modificar"),
                       QStringLiteral("Cambia el nombre o el domicilio fiscal del contribuyente "
                                      "elegido (F2)"));
    eliminar_ = Boton(central, "btnEliminar", QStringLiteral("&Eliminar"),
                      QStringLiteral("Quita del registro al contribuyente elegido (Supr)"));
    auto* ayuda = Boton(central, "btnAyuda", QStringLiteral("Ay&uda"),
                        QStringLiteral("Abre la ayuda de la suite (F1)"));
    auto* salir =
        Boton(central, "btnSalir", QStringLiteral("&Salir"), QStringLiteral("Cierra la suite"));
    for (QPushButton* b : {abrir_, agregar_, modificar_, eliminar_})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(ayuda);
    botones->addWidget(salir);
    layout->addLayout(botones);
    setCentralWidget(central);

    connect(abrir_, &QPushButton::clicked, this, &FrmContribuyentes::Abro);
    connect(agregar_, &QPushButton::clicked, this, &FrmContribuyentes::Agrego);
    connect(modificar_, &QPushButton::clicked, this, &FrmContribuyentes::Modifico);
    connect(eliminar_, &QPushButton::clicked, this, &FrmContribuyentes::Elimino);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    connect(ayuda, &QPushButton::clicked, this, [this] {
        QString error;
        if (!VentanaAyuda::Abro(registro_.carpetaPrograma(), objectName(), this, &error))
            MensajeError(error, this);
    });
    auto* insertar = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(insertar, &QShortcut::activated, this, &FrmContribuyentes::Agrego);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &FrmContribuyentes::Modifico);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmContribuyentes::Actualizo);

    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        filtro_->Busco(texto);
        // Filtering can leave no current row; the first match is chosen so Enter opens it.
        if (!grilla_->currentIndex().isValid() && filtro_->rowCount() > 0)
            grilla_->setCurrentIndex(filtro_->index(0, 0));
        EstadoBotones();
    });
    // The buttons that need an informant follow the current row.
    connect(grilla_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { EstadoBotones(); });

    estado_ = new QLabel(this);
    estado_->setObjectName(QStringLiteral("lblEstado"));
    statusBar()->addWidget(estado_, 1);

    proceso_ = new QProcess(this);
    connect(proceso_, &QProcess::finished, this, [this] {
        // The CUIT is copied before clearing, so another Quelnor may be started at once, and the
        // refreshed board shows what was just declared with the same informant selected.
        const QString cuit = cuitEnCurso_;
        cuitEnCurso_.clear();
        Actualizo();
        Selecciono(cuit);
        Q_EMIT quelnorTerminado();
    });
    connect(proceso_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failure to start is handled: finished is not emitted for a process that never
        // ran, so cuitEnCurso_ is cleared here.
        if (e != QProcess::FailedToStart)
            return;
        cuitEnCurso_.clear();
        MensajeError(QStringLiteral("No se pudo iniciar Quelnor (%1): %2")
                         .arg(QDir::toNativeSeparators(programa_), proceso_->errorString()),
                     this);
    });

    resize(1000, 560);
    Actualizo();
    buscar_->setFocus();
}

FrmContribuyentes::~FrmContribuyentes()
{
    // A Quelnor started from here goes on by itself when the suite closes: its process
    // object is let go rather than destroyed, which would kill it.
    if (proceso_->state() != QProcess::NotRunning) {
        // Disconnecting keeps finished from reaching a window being destroyed; without a parent
        // the process object is not deleted with it.
        proceso_->disconnect(this);
        proceso_->setParent(nullptr);
    }
}

void FrmContribuyentes::Actualizo()
{
    // The current informant is read before Cargo replaces the rows and the current index is lost.
    const std::optional<Informante> actual = Actual();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Tablero tablero = ArmoTablero(registro_, hoy_);
    QApplication::restoreOverrideCursor();
    modelo_->Cargo(std::move(tablero.filas));
    grilla_->resizeColumnsToContents();
    // A long name would push the other columns out of sight, so its column is capped at 320
    // pixels.
    if (grilla_->columnWidth(ModeloTablero::Nombre) > 320)
        grilla_->setColumnWidth(ModeloTablero::Nombre, 320);
    const int total = modelo_->rowCount();
    // The empty-registry hint is shown only when the registry was read and has no informants, not
    // when it failed.
    vacio_->setVisible(total == 0 && tablero.error.isEmpty());
    estado_->setText(total == 1 ? QStringLiteral("1 contribuyente")
                                : QStringLiteral("%1 contribuyentes").arg(total));
    if (actual)
        Selecciono(actual->cuit);
    if (!grilla_->currentIndex().isValid() && filtro_->rowCount() > 0)
        grilla_->setCurrentIndex(filtro_->index(0, 0));
    EstadoBotones();
    // One message at most: a registry error hides a warning about Quelnor.MDB.
    if (!tablero.error.isEmpty())
        MensajeError(tablero.error, this);
    else if (!tablero.aviso.isEmpty())
        MensajeAdvertencia(tablero.aviso, this);
}

std::optional<Informante> FrmContribuyentes::Actual() const
{
    const QModelIndex i = grilla_->currentIndex();
    if (!i.isValid())
        return std::nullopt;
    // The grid shows the filter's rows, so the index is mapped back to the model's row; the
    // informant is returned as a copy.
    return modelo_->Fila(filtro_->mapToSource(i).row()).informante;
}

// Compares CUIT digits, so a dashed and a plain text match. Only rows the filter shows are
// searched; if none matches, the current row stays as it was.
void FrmContribuyentes::Selecciono(const QString& cuit)
{
    const QString digitos = DigitosCuit(cuit);
    for (int r = 0; r < filtro_->rowCount(); ++r) {
        const QModelIndex i = filtro_->index(r, 0);
        if (DigitosCuit(modelo_->Fila(filtro_->mapToSource(i).row()).informante.cuit) == digitos) {
            grilla_->setCurrentIndex(i);
            grilla_->scrollTo(i);
            return;
        }
    }
}

void FrmContribuyentes::EstadoBotones()
{
    const bool hay = grilla_->currentIndex().isValid();
    abrir_->setEnabled(hay);
    modificar_->setEnabled(hay);
    eliminar_->setEnabled(hay);
}

void FrmContribuyentes::Abro()
{
    const std::optional<Informante> informante = Actual();
    if (!informante)
        return;
    // One Quelnor at a time; the message names the informant it is open for.
    if (proceso_->state() != QProcess::NotRunning) {
        MensajeAdvertencia(QStringLiteral("Quelnor ya está abierto para el contribuyente %1. "
                                          "Ciérrelo antes de abrirlo para otro.")
                               .arg(cuitEnCurso_),
                           this);
        return;
    }
    // When ImpedimentoInicio returns a text, it is shown and nothing starts.
    if (const auto impedimento = ImpedimentoInicio(registro_.carpetaPrograma(), programa_)) {
        MensajeAdvertencia(*impedimento, this);
        return;
    }
    cuitEnCurso_ = informante->CuitMostrada();
    proceso_->setWorkingDirectory(registro_.carpetaPrograma());
    proceso_->setProgram(programa_);
    // The CUIT is passed as the registry lists it.
    proceso_->setArguments(ArgumentosQuelnor(informante->cuit));
    // Quelnor's output goes to this process's own output channels.
    proceso_->setProcessChannelMode(QProcess::ForwardedChannels);
    proceso_->start();
}

void FrmContribuyentes::Agrego()
{
    FrmInformante frm(registro_, std::nullopt, this);
    if (frm.exec() != QDialog::Accepted)
        return;
    // The search is cleared so the new informant is not hidden by the filter and Selecciono can
    // find it.
    buscar_->clear();
    Actualizo();
    Selecciono(frm.cuitGrabada());
}

void FrmContribuyentes::Modifico()
{
    const std::optional<Informante> informante = Actual();
    if (!informante)
        return;
    FrmInformante frm(registro_, informante, this);
    if (frm.exec() != QDialog::Accepted)
        return;
    Actualizo();
    Selecciono(informante->cuit);
}

void FrmContribuyentes::Elimino()
{
    const std::optional<Informante> informante = Actual();
    if (!informante)
        return;
    const QString cuit = informante->CuitMostrada();
    QString error;
    const std::optional<int> declaraciones = registro_.Declaraciones(informante->cuit, &error);
    // When the count cannot be read the deletion is refused rather than risk removing an informant
    // with declarations.
    if (!declaraciones) {
        MensajeError(QStringLiteral("No se eliminó el contribuyente: no se pudo saber si tiene "
                                    "declaraciones. %1")
                         .arg(error),
                     this);
        return;
    }
    if (*declaraciones > 0) {
        // The registry refuses it, with the count.
        MensajeError(registro_.Elimino(informante->cuit).mensaje, this);
        return;
    }
    if (!PreguntoEliminacion(QStringLiteral("Eliminar contribuyente"),
                             QStringLiteral("¿Elimina del registro al contribuyente %1, %2?")
                                 .arg(cuit, informante->nombre),
                             Icono::Pregunta, this))
        return;
    const Resultado r = registro_.Elimino(informante->cuit);
    if (!r.ok)
        MensajeError(r.mensaje, this);
    // The board is refreshed even after a failure, to show the registry as it now stands.
    Actualizo();
}

bool FrmContribuyentes::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true keeps the grid or the search box from also handling the key.
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const bool intro = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (objeto == grilla_ && intro) {
            Abro();
            return true;
        }
        if (objeto == grilla_ && tecla->key() == Qt::Key_Delete) {
            Elimino();
            return true;
        }
        // The view takes F2 for editing a cell, which this grid does not.
        if (objeto == grilla_ && tecla->key() == Qt::Key_F2) {
            Modifico();
            return true;
        }
        if (objeto == buscar_ && intro) {
            Abro();
            return true;
        }
        if (objeto == buscar_ &&
            (tecla->key() == Qt::Key_Down || tecla->key() == Qt::Key_PageDown)) {
            grilla_->setFocus();
            // Moving into the grid picks its first row when none is current, so the arrow keys and
            // Enter act at once.
            if (!grilla_->currentIndex().isValid() && filtro_->rowCount() > 0)
                grilla_->setCurrentIndex(filtro_->index(0, 0));
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void FrmContribuyentes::closeEvent(QCloseEvent* evento)
{
    // The help window is closed with the suite.
    if (VentanaAyuda* ayuda = VentanaAyuda::Actual())
        ayuda->close();
    QMainWindow::closeEvent(evento);
}

}  // namespace quelnor::suite
