/*
 * Builds the import dialog and runs one import from it. armoPantalla lays out the layout grid, the
 * file button, the strip of picture buttons and a status bar with the record label, the progress
 * bar and a hidden Cancelar. Preparo resolves the type and loads the grid, and the first
 * non-spontaneous show enables the buttons. BtnBuscar_Click chooses a file, decides its format and
 * calls importacion::Importo without returning to the event loop. The Progreso callback stores
 * counts that the timer repaints, and runs pending events so Cancelar, Esc or closing can set
 * cancelar_; importando_ is the flag every handler checks.
 */
#include "import/ui/FrmImportacion.h"

#include "comun/FrmVisor.h"
#include "comun/BarraTitulo.h"
#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "import/core/Importacion.h"
#include "import/core/LectorPlanilla.h"
#include "reports/ui/Reportes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quelnor {

namespace {

const QString kTituloPorDefecto = QStringLiteral("Importación de Datos.");
const QString kPanelRegistro = QStringLiteral("N° de Registro leído: ");
constexpr int kRefresco = 100;  // ms between two repaints of the progress

}  // namespace

QString FiltroDialogo(const QString& filtro)
{
    // Example: "Archivos de texto (*.txt; *.prn)|*.txt;*.prn" splits into the description and
    // "*.txt;*.prn", which becomes "*.txt *.prn"; the result is "Archivos de texto (*.txt *.prn)".
    const QStringList partes = filtro.split(u'|');
    QStringList filtros;
    // Parts are read in pairs, so a trailing description without its patterns is dropped.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString descripcion = partes.at(i).trimmed();
        const QString patrones = partes.at(i + 1).split(u';', Qt::SkipEmptyParts).join(u' ');
        const qsizetype abre = descripcion.lastIndexOf(u'(');
        if (abre >= 0 && descripcion.endsWith(u')'))
            descripcion = descripcion.left(abre).trimmed();
        filtros << descripcion + QStringLiteral(" (") + patrones + u')';
    }
    // Qt's dialog separates filters with ";;", so the pairs above end up as one line.
    return filtros.join(QStringLiteral(";;"));
}

// ------------------------------------------------------------------------------- BarraAvance

BarraAvance::BarraAvance(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
}

QString BarraAvance::text() const
{
    const int v = value();
    // A value of 0 or below shows "%" alone; 45 shows "45%".
    return v <= 0 ? QStringLiteral("%") : QString::number(v) + u'%';
}

void BarraAvance::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().base());
    p.setPen(palette().text().color());
    p.drawText(r, Qt::AlignCenter, text());
    // The bar inverts what it covers: the text stays readable under it.
    const int ancho = r.width() * std::clamp(value(), 0, 100) / 100;
    if (ancho > 0) {
        // XOR with white inverts the pixels under the fill, including the text already drawn; the
        // mode is restored so the border is drawn normally.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(r.left(), r.top(), ancho, r.height()), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setPen(palette().mid().color());
    // Shrunk by one pixel so the right and bottom edges of the outline fall inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// -------------------------------------------------------------------------------- Progreso

// The import's progress reports: the numbers are kept for the timer to paint, the pending
// window events run (the timer, a press of Cancelar), and the answer is whether to stop.
class FrmImportacion::Progreso final : public importacion::Avance {
public:
    explicit Progreso(FrmImportacion& frm) : frm_(frm) {}
    bool Informo(double registro, qint64 leidos, qint64 total) override
    {
        frm_.registro_ = registro;
        // Example: 250 of 1000 read gives 25; a total of 0 or less reports 100.
        frm_.porcentaje_ = total > 0 ? int(std::clamp<qint64>(leidos * 100 / total, 0, 100)) : 100;
        // Importo holds the call stack, so this is the only place where the timer, Cancelar, Esc
        // or a close request can run; returning true asks the import to stop.
        QCoreApplication::processEvents();
        return frm_.cancelar_;
    }

private:
    FrmImportacion& frm_;
};

// -------------------------------------------------------------------------- FrmImportacion

FrmImportacion::FrmImportacion(Sesion& sesion, QWidget* parent) : QDialog(parent), sesion_(sesion)
{
    setObjectName(QStringLiteral("FrmImportacion"));
    // A fixed window without minimize, maximize or close box.
    SoloBarraTitulo(this);
    setWindowTitle(kTituloPorDefecto);
    armoPantalla();
    // Defaults for the two replaceable hooks; a caller may swap or clear them after construction.
    listadoErrores = [](Sesion& s, const QString& titulo, QWidget* padre) {
        reportes::ListadoErrores(s, titulo, padre);
    };
    imprimoDisenio = [](Sesion& s, const QString& texto, QWidget* padre) {
        reportes::ImprimoDisenio(s, texto, padre);
    };
}

FrmImportacion::~FrmImportacion()
{
    // Drops the connection to Planilla_RowColChange before the child widgets and model are torn
    // down, so a currentChanged emitted during destruction does not reach this dialog.
    if (Planilla->selectionModel())
        disconnect(Planilla->selectionModel(), nullptr, this, nullptr);
}

void FrmImportacion::armoPantalla()
{
    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(QStringLiteral("Diseño de registro"));
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Planilla->setMinimumSize(900, 330);

    lblHelp = new QLabel(this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setAccessibleName(QStringLiteral("Observaciones del campo"));
    lblHelp->setWordWrap(true);
    lblHelp->setFrameShape(QFrame::StyledPanel);
    // Room for two lines of text plus a small margin.
    lblHelp->setMinimumHeight(lblHelp->fontMetrics().height() * 2 + 8);
    // Hidden until the current field has a remark (Planilla_RowColChange).
    lblHelp->hide();

    BtnBuscar = new QPushButton(kTextoBtnBuscar, this);
    BtnBuscar->setObjectName(QStringLiteral("BtnBuscar"));
    BtnBuscar->setToolTip(QStringLiteral("Examinar"));
    BtnBuscar->setAutoDefault(true);

    txtArchivo = new QLineEdit(this);
    txtArchivo->setObjectName(QStringLiteral("txtArchivo"));
    txtArchivo->setAccessibleName(QStringLiteral("Archivo"));
    txtArchivo->setReadOnly(true);
    // Never shown; it keeps the last path chosen, which btnVerArchivo_Click passes to the viewer.
    txtArchivo->hide();

    // The right-hand strip of picture buttons.
    Pintura1 = new QFrame(this);
    Pintura1->setObjectName(QStringLiteral("Pintura1"));
    Pintura1->setAccessibleName(QStringLiteral("Botones"));
    Pintura1->setFrameShape(QFrame::StyledPanel);
    auto boton = [&](const char* nombre, const char* tip, QWidget* padre) {
        auto* b = new QPushButton(QString::fromUtf8(tip), padre);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(true);  // Enter runs the button that has the focus
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(44, 36);
        return b;
    };
    btnImprimir = boton("btnImprimir", "Imprimir", Pintura1);
    btnVerArchivo = boton("btnVerArchivo", "Ver archivo", Pintura1);
    btnVerArchivo->setAccessibleName(QStringLiteral("Ver archivo"));
    BtnSale = boton("BtnSale", "Salir", Pintura1);
    auto* tira = new QVBoxLayout(Pintura1);
    tira->addWidget(btnImprimir);
    tira->addWidget(btnVerArchivo);
    tira->addStretch(1);
    tira->addWidget(BtnSale);

    Estado = new QStatusBar(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setAccessibleName(QStringLiteral("Estado de la importación"));
    Estado->setSizeGripEnabled(false);
    lblRegistro = new QLabel(Estado);
    lblRegistro->setObjectName(QStringLiteral("lblRegistro"));
    lblRegistro->setAccessibleName(QStringLiteral("Registro leído"));
    picBarra = new BarraAvance(Estado);
    picBarra->setObjectName(QStringLiteral("picBarra"));
    picBarra->setAccessibleName(QStringLiteral("Avance de la importación"));
    picBarra->setMinimumWidth(260);
    // Shown only by ControloFormulario.
    picBarra->hide();
    BtnCancelar = boton("BtnCancelar", "Cancelar", Estado);
    // Visible only while an import runs.
    BtnCancelar->hide();
    Estado->addWidget(lblRegistro, 1);
    Estado->addPermanentWidget(picBarra);
    Estado->addPermanentWidget(BtnCancelar);

    refresco_ = new QTimer(this);
    refresco_->setInterval(kRefresco);
    // The timer runs only between the start and the end of Importo in BtnBuscar_Click.
    connect(refresco_, &QTimer::timeout, this, [this] { Refresco(); });

    connect(BtnBuscar, &QPushButton::clicked, this, [this] { BtnBuscar_Click(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimir_Click(); });
    connect(btnVerArchivo, &QPushButton::clicked, this, [this] { btnVerArchivo_Click(); });
    connect(BtnSale, &QPushButton::clicked, this, [this] { close(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { PidoCancelar(); });

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Planilla, 1);
    izquierda->addWidget(lblHelp);
    izquierda->addWidget(BtnBuscar, 0, Qt::AlignLeft);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(izquierda, 1);
    arriba->addWidget(Pintura1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(arriba, 1);
    principal->addWidget(Estado);
    principal->setSizeConstraint(QLayout::SetFixedSize);  // a fixed window

    setTabOrder(Planilla, BtnBuscar);
    setTabOrder(BtnBuscar, btnImprimir);
    setTabOrder(btnImprimir, btnVerArchivo);
    setTabOrder(btnVerArchivo, BtnSale);
    setTabOrder(BtnSale, BtnCancelar);
}

void FrmImportacion::Preparo()
{
    // An empty pTitulo falls back to the default caption.
    setWindowTitle(pTitulo.isEmpty() ? kTituloPorDefecto : pTitulo);
    setAccessibleName(windowTitle());
    ConfiguroBotones(this);
    // The file button keeps its caption, and is announced by it; Cancelar shows its word
    // beside the progress.
    BtnBuscar->setAccessibleName(BtnBuscar->text());
    BtnCancelar->setText(QStringLiteral("Cancelar"));
    EstadoBarra(sesion_, 2);  // the normal pointer

    // An unknown pTipo disables the file and print buttons and returns before any model exists, so
    // the grid stays empty and ControloFormulario leaves those buttons as they are.
    tipo_ = importacion::TipoDeTexto(pTipo);
    if (!tipo_) {
        BtnBuscar->setEnabled(false);
        btnImprimir->setEnabled(false);
        MensajeError(QStringLiteral("El tipo de importación \"%1\" no existe.").arg(pTipo), this);
        return;
    }
    const QString falla =
        importacion::CargoDisenio(*sesion_.BaseLocal, *sesion_.BaseTablas, *tipo_);
    // A failed layout load is reported but loading goes on, so the grid shows whatever the local
    // layout holds.
    if (!falla.isEmpty())
        MensajeError(falla, this);

    // The model and its selection connection are made only on the first call; a later Preparo
    // refreshes the same model instead of connecting twice.
    if (!modelo_) {
        modelo_ = new ModeloConsulta(*sesion_.BaseLocal, importacion::ConsultaDisenio(), {}, this);
        modelo_->setObjectName(QStringLiteral("DataImp"));
        Planilla->setModel(modelo_);
        connect(Planilla->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { Planilla_RowColChange(); });
    } else {
        modelo_->refrescar();
    }
    modelo_->setFormato(importacion::FormatoGrillaDisenio());
    modelo_->leoTodo();
    // The remark stays hidden until a row becomes current.
    MuestroControl(lblHelp, false);
}

void FrmImportacion::Inicializo()
{
    Preparo();
    exec();
}

void FrmImportacion::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, sent by the window system, do not reset the buttons and progress display.
    if (!e->spontaneous())
        ControloFormulario();
}

// The screen is activated: the grid's header, the buttons, the progress display.
void FrmImportacion::ControloFormulario()
{
    AplicoFormatoGrilla(Planilla, importacion::FormatoGrillaDisenio());
    Planilla->setEnabled(true);
    if (tipo_) {
        MuestroControl(BtnBuscar, true);
        MuestroControl(btnImprimir, true);
        MuestroControl(btnVerArchivo, true);
    }
    BtnBuscar->setToolTip(QStringLiteral("Examinar"));
    picBarra->setValue(0);
    picBarra->show();
}

void FrmImportacion::Planilla_RowColChange()
{
    const QModelIndex actual = Planilla->currentIndex();
    const QString observaciones =
        actual.isValid() ? modelo_->valor(actual.row(), QStringLiteral("Formato")).toString()
                         : QString();
    lblHelp->setText(observaciones);
    MuestroControl(lblHelp, !observaciones.isEmpty());
}

void FrmImportacion::btnImprimir_Click()
{
    MensajeAdvertencia(kAvisoImpresionDisenio, this);
    // An empty hook leaves only the notice.
    if (imprimoDisenio)
        imprimoDisenio(sesion_, windowTitle(), this);
}

// The file chosen last (or, before any, the one the viewer asks for) with this type's layout.
void FrmImportacion::btnVerArchivo_Click()
{
    if (!tipo_ || importando_)
        return;
    // Before any file is chosen the path passed is empty.
    AbroVisor(sesion_, txtArchivo->text(), verificacion::ClaseArchivo(int(*tipo_)), this);
}

void FrmImportacion::Refresco()
{
    // registro_ is a double; it is cut to an integer for display.
    lblRegistro->setText(kPanelRegistro + QString::number(qint64(registro_)));
    picBarra->setValue(porcentaje_);
    // repaint paints at once instead of queueing, since during an import the event loop runs only
    // inside the Progreso callback.
    lblRegistro->repaint();
    picBarra->repaint();
}

void FrmImportacion::PidoCancelar()
{
    // Outside an import the request is ignored.
    if (importando_)
        cancelar_ = true;
}

void FrmImportacion::closeEvent(QCloseEvent* e)
{
    // While a file is read, closing the window stops the import instead.
    if (importando_) {
        PidoCancelar();
        // The window stays open; Importo sees cancelar_ at its next report and returns.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmImportacion::reject()
{
    // Esc reaches reject; during an import it only asks to stop, so the dialog is not closed under
    // Importo.
    if (importando_) {
        PidoCancelar();
        return;
    }
    QDialog::reject();
}

void FrmImportacion::BtnBuscar_Click()
{
    if (!tipo_ || importando_)
        return;
    // An empty path means the dialog was cancelled; it also clears txtArchivo.
    const QString ruta = Interaccion::actual().archivoAbrir(this, kTituloAbrirArchivo, QString(),
                                                            FiltroDialogo(kFiltroImportacion));
    txtArchivo->setText(ruta);
    if (ruta.isEmpty()) {
        BtnBuscar->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A .csv is a spreadsheet; a .txt is one when it opens with a row of column names.
    importacion::Formato formato = importacion::Formato::AnchoFijo;
    // The last three characters are compared case-insensitively: "datos.Csv" counts as a
    // spreadsheet, and so does any path ending in "csv".
    if (ruta.right(3).toUpper() == QStringLiteral("CSV")) {
        formato = importacion::Formato::Planilla;
    } else if (ruta.right(3).toUpper() == QStringLiteral("TXT")) {
        try {
            // A .txt whose first line matches the type's column names is read as a spreadsheet; a
            // failure reading the layout leaves it as fixed width.
            if (importacion::EmpiezaConTitulos(ruta, *tipo_,
                                               importacion::LeoDisenio(*sesion_.BaseLocal)))
                formato = importacion::Formato::Planilla;
        } catch (const db::DbError&) {
            // The import itself reads the layout again and tells its failure.
        }
    }
    // Only fixed-width files are checked by extension; spreadsheets chosen above skip this check.
    if (formato == importacion::Formato::AnchoFijo && !importacion::ExtensionValida(ruta)) {
        MensajeError(importacion::kMensajeExtension, this);
        BtnBuscar->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Counters and flags are reset before the first Refresco so the panels start at zero and a
    // stale cancel does not stop the new run.
    importando_ = true;
    cancelar_ = false;
    registro_ = 0;
    porcentaje_ = 0;
    BtnBuscar->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnVerArchivo->setEnabled(false);
    BtnSale->setEnabled(false);
    MuestroControl(BtnCancelar, true);
    // Focus on Cancelar lets Enter or Space stop the import.
    BtnCancelar->setFocus(Qt::OtherFocusReason);
    Refresco();
    refresco_->start();

    // Lives on the stack only for the Importo call; pedido.avance points at it.
    Progreso progreso(*this);
    importacion::Pedido pedido;
    pedido.tipo = *tipo_;
    pedido.ruta = ruta;
    pedido.formato = formato;
    pedido.avance = &progreso;
    pedido.confirmo = [this](const QString& pregunta) {
        // Yes replaces the records stored for the period.
        return PreguntoEliminacion(importacion::kTituloConfirmar, pregunta, Icono::Pregunta,
                                   this);
    };
    // Retributions and placements a subjects import leaves without their subject: no screen
    // could reach them again. Yes deletes them with the import.
    pedido.eliminoHuerfanos = [this](const importacion::Huerfanos& huerfanos) {
        return PreguntoEliminacion(importacion::kTituloConfirmar,
                                   importacion::PreguntaHuerfanos(huerfanos), Icono::Pregunta,
                                   this);
    };
    // Blocks until the import ends; the window is serviced only through Progreso.
    const importacion::Resultado r =
        importacion::Importo(*sesion_.BaseLocal, *sesion_.BaseTablas, sesion_.contexto, pedido);

    // The timer stops before the final Refresco, so the panels show the last numbers reported.
    refresco_->stop();
    importando_ = false;
    MuestroControl(BtnCancelar, false);
    Refresco();
    BtnSale->setEnabled(true);
    btnImprimir->setEnabled(true);
    btnVerArchivo->setEnabled(true);
    // The error list is now this file's (the viewer marks its rows on it), unless the import
    // stopped before it was written.
    const bool listaDelArchivo = r.estado == importacion::Estado::Exito ||
                                 r.estado == importacion::Estado::ConErrores ||
                                 r.estado == importacion::Estado::FormatoInvalido;
    sesion_.archivoErrores = listaDelArchivo ? ruta : QString();
    sesion_.claseArchivoErrores = listaDelArchivo ? int(*tipo_) : 0;

    // Rule warnings are shown whatever the outcome, before the outcome's own message.
    if (!r.avisoReglas.isEmpty())
        MensajeError(r.avisoReglas, this);
    switch (r.estado) {
    case importacion::Estado::Exito: {
        QString texto = importacion::kMensajeExito;
        // Each extra note goes on its own line after the success text.
        if (r.notas > 0)
            texto += QStringLiteral("\r\n") + importacion::TextoNotas(r.notas);
        if (r.huerfanos.Total() > 0)
            texto += QStringLiteral("\r\n") + importacion::TextoHuerfanos(r.huerfanos);
        MensajeInformacion(texto, QStringLiteral("I"), this);
        // The values stored changed: the list shows each, with what was read.
        if (r.notas > 0 && listadoErrores)
            listadoErrores(sesion_, importacion::kTituloNotas + ruta, this);
        break;
    }
    case importacion::Estado::ConErrores:
        // With an empty hook the errors are not listed.
        if (listadoErrores)
            listadoErrores(sesion_, importacion::kTituloErrores + ruta, this);
        break;
    case importacion::Estado::ExtensionInvalida:
    case importacion::Estado::FormatoInvalido:
    case importacion::Estado::SinRegistros:
    case importacion::Estado::Falla:
        MensajeError(r.mensaje, this);
        break;
    case importacion::Estado::SinArchivo:
    case importacion::Estado::NoConfirmada:
    case importacion::Estado::Cancelada:
        // These outcomes show nothing: no file, a refused confirmation or a cancel.
        break;
    }

    EstadoBarra(sesion_, 2);
    BtnBuscar->setEnabled(true);
    // After a refused confirmation the focus returns to the file button for another choice;
    // otherwise Salir is shown and focused.
    if (r.estado == importacion::Estado::NoConfirmada) {
        BtnBuscar->setFocus(Qt::OtherFocusReason);
    } else {
        MuestroControl(BtnSale, true);
        BtnSale->setFocus(Qt::OtherFocusReason);
    }
}

void AbroImportacion(Sesion& sesion, const QString& titulo, const QString& tipo, QWidget* parent)
{
    // The dialog lives on the stack; Inicializo runs it modally, so this returns only once it is
    // closed.
    FrmImportacion frm(sesion, parent);
    frm.pTitulo = titulo;
    frm.pTipo = tipo;
    frm.Inicializo();
}

}  // namespace quelnor
