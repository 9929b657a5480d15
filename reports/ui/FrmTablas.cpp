/*
 * Shows the code tables of the tables database one at a time in a modal dialog. cargo reads the
 * list of tables once, fills the drop-down and loads the first; each later selection builds a
 * fresh query model, and ControloFormulario applies that table's header format, hiding the columns
 * it does not name. Printing copies the visible, wide-enough columns into the local database's
 * listing, reads them back as paged text and sends them to the printer; exporting writes the
 * current table to a chosen folder. actual_ is the shared state: print and export do nothing until
 * a table with a non-empty real name has been loaded.
 */
#include "reports/ui/FrmTablas.h"

#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "base/Reloj.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/Reportes.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quelnor::reportes {

namespace {

// The old runtime's number for a failing printer, shown with a print failure.
constexpr int kErrorImpresora = 482;

// Thrown only inside ImprimoTabla, so a failed print shares the message path of a database error;
// it never leaves that method.
struct FallaImpresion {
    int numero;
    QString descripcion;
};

// Gives each button a minimum of 52x40; the bar's layout places it.
QPushButton* boton(QWidget* padre, const char* nombre, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoDefault(false);
    b->setMinimumSize(52, 40);
    return b;
}

}  // namespace

FrmTablas::FrmTablas(Sesion& sesion, QWidget* parent) : QDialog(parent), sesion_(sesion)
{
    // The widgets must exist first, because cargo fills cmbTablas and the grid.
    armoPantalla();
    cargo();
}

FrmTablas::~FrmTablas()
{
    // Cuts the combo box's signals to this dialog first, so the combo box, destroyed later as a
    // child, can no longer call ActualizaGrilla on a dialog being torn down.
    disconnect(cmbTablas, nullptr, this, nullptr);
}

void FrmTablas::armoPantalla()
{
    setObjectName(QStringLiteral("frmTablas"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* etiqueta = new QLabel(QStringLiteral("&Tabla:"), this);
    etiqueta->setObjectName(QStringLiteral("lblTablas"));
    cmbTablas = new QComboBox(this);
    cmbTablas->setObjectName(QStringLiteral("cmbTablas"));
    cmbTablas->setAccessibleName(QStringLiteral("Tabla"));
    cmbTablas->setEditable(false);
    cmbTablas->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    etiqueta->setBuddy(cmbTablas);

    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(QStringLiteral("Códigos y descripciones"));
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->horizontalHeader()->setStretchLastSection(true);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    Pintura1 = new QFrame(this);
    Pintura1->setObjectName(QStringLiteral("Pintura1"));
    Pintura1->setAccessibleName(QStringLiteral("Barra de botones"));
    Pintura1->setFrameShape(QFrame::StyledPanel);
    btnExp = boton(Pintura1, "btnExp", QStringLiteral("Exp"), QStringLiteral("Exportar"));
    BtnSi = boton(Pintura1, "BtnSi", QStringLiteral("Prt"), QStringLiteral("Imprimir"));
    BtnSale = boton(Pintura1, "BtnSale", QStringLiteral("Salir"), QStringLiteral("Salir"));
    auto* barra = new QVBoxLayout(Pintura1);
    barra->setContentsMargins(5, 5, 5, 5);
    barra->addWidget(btnExp);
    barra->addWidget(BtnSi);
    barra->addStretch(1);
    barra->addWidget(BtnSale);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(cmbTablas);
    arriba->addStretch(1);
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(arriba);
    izquierda->addWidget(Planilla, 1);
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(izquierda, 1);
    todo->addWidget(Pintura1);
    resize(720, 520);

    connect(btnExp, &QPushButton::clicked, this, [this] { ExportoTabla(); });
    connect(BtnSi, &QPushButton::clicked, this, [this] { ImprimoTabla(); });
    connect(BtnSale, &QPushButton::clicked, this, [this] { close(); });
}

void FrmTablas::cargo()
{
    // On a DbError tablas_ stays empty, so the drop-down and the grid stay blank. The message is
    // parented to the caller because this dialog is not shown yet.
    try {
        tablas_ = TablasDeCodigos(*sesion_.BaseTablas);
    } catch (const db::DbError& e) {
        MensajeError(QStringLiteral("Ocurrió el siguiente error %1 - %2").arg(QString::number(e.code()), e.message()),
                     parentWidget());
    }
    for (const TablaCodigos& t : tablas_)
        cmbTablas->addItem(t.mostrada);
    if (cmbTablas->count() > 0) {
        cmbTablas->setCurrentIndex(0);
        ActualizaGrilla(cmbTablas->currentText());
    }
    EstadoBarra(sesion_, 2);
    // Connected only after the fill, so adding items does not load a grid per item; the first
    // table is loaded explicitly above.
    connect(cmbTablas, &QComboBox::currentTextChanged, this,
            [this](const QString& nombre) { ActualizaGrilla(nombre); });
}

void FrmTablas::Preparo()
{
    setWindowTitle(Titulo);
    setAccessibleName(Titulo);
    ConfiguroBotones(this);
}

void FrmTablas::Inicializo()
{
    Preparo();
    exec();
}

void FrmTablas::ActualizaGrilla(const QString& nombre)
{
    if (nombre.isEmpty())
        return;
    const TablaCodigos* elegida = nullptr;
    // Matches case-insensitively; with duplicate names the last match wins.
    for (const TablaCodigos& t : tablas_) {
        if (t.mostrada.compare(nombre, Qt::CaseInsensitive) == 0)
            elegida = &t;
    }
    if (!elegida)
        return;  // only tables read from the database's own list are ever queried
    actual_ = *elegida;

    // The new model is installed before the old one is deleted, so the view never holds a freed
    // model; both are owned by this dialog.
    auto* nuevo = new ModeloConsulta(*sesion_.BaseTablas, ConsultaTabla(actual_), {}, this);
    ModeloConsulta* anterior = Data1;
    Data1 = nuevo;
    Planilla->setModel(Data1);
    delete anterior;
    // A query error is reported, but the grid keeps the new model.
    if (!Data1->ultimoError().isEmpty())
        MensajeError(QStringLiteral("Ocurrió el siguiente error - %1").arg(Data1->ultimoError()), this);
    ControloFormulario();
}

void FrmTablas::ControloFormulario()
{
    if (!Data1)
        return;
    const QString formato = EncabezadoGrilla(actual_.mostrada);
    Data1->setFormato(formato);
    AplicoFormatoGrilla(Planilla, formato);
    // Columns the header does not name are not shown (CAMPANIA_AGRICOLA shows its code only).
    const int nombradas = int(LeoFormatoGrilla(formato).size()) - 1;
    for (int c = 0; c < Data1->columnCount(); ++c)
        Planilla->setColumnHidden(c, c >= nombradas);
    // The blanks after the description's title ask for a wide column: it takes the rest of
    // the grid (and at least its longest text) instead of a fixed width past the grid's edge.
    const int ultima = nombradas - 1;
    if (ultima >= 1)
        Planilla->resizeColumnToContents(ultima);
}

bool FrmTablas::event(QEvent* e)
{
    // On each activation the format is reapplied. The current cell moves to the last column and
    // then to the first, in the current row (row 0 if none), so the view scrolls to each in turn
    // and ends at the left edge.
    if (e->type() == QEvent::WindowActivate && Data1) {
        ControloFormulario();
        Planilla->setEnabled(true);
        const int fila = std::max(0, Planilla->currentIndex().row());
        if (Data1->rowCount() > 0) {
            Planilla->setCurrentIndex(Data1->index(fila, Data1->columnCount() - 1));
            Planilla->setCurrentIndex(Data1->index(fila, 0));
        }
    }
    return QDialog::event(e);
}

void FrmTablas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Planilla->setFocus();
}

void FrmTablas::FilasGrilla(QStringList* titulos, std::vector<QStringList>* filas) const
{
    titulos->clear();
    filas->clear();
    if (!Data1)
        return;
    // Data1 reads all rows before they are counted below.
    Data1->leoTodo();
    // Columns wider than 100 twips are printed; the row selector is not a column here.
    const int minimo = 100 * Planilla->logicalDpiX() / 1440;
    std::vector<int> columnas;
    for (int c = 0; c < Data1->columnCount(); ++c) {
        if (!Planilla->isColumnHidden(c) && Planilla->columnWidth(c) > minimo) {
            columnas.push_back(c);
            *titulos << Data1->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    for (int r = 0; r < Data1->rowCount(); ++r) {
        QStringList celdas;
        for (int c : columnas)
            celdas << Data1->data(Data1->index(r, c), Qt::DisplayRole).toString();
        filas->push_back(celdas);
    }
}

// Print path: grid rows go to the local database's listing, are read back as text pages with the
// table name, date and thousands separator, and are printed. A print failure becomes
// FallaImpresion with kErrorImpresora and the engine's text, so both error kinds reset the bar and
// show the same sentence.
void FrmTablas::ImprimoTabla()
{
    if (actual_.real.isEmpty())
        return;
    EstadoBarra(sesion_, 1);
    try {
        QStringList titulos;
        std::vector<QStringList> filas;
        FilasGrilla(&titulos, &filas);
        GraboListado(*sesion_.BaseLocal, ArmoLineas(titulos, filas));
        const ImpresionCaracteres paginas =
            PaginasTabla(LeoListado(*sesion_.BaseLocal), actual_.mostrada, TituloAplicacion(),
                         Reloj::hoy(), sesion_.contexto.SeparadorMiles);
        const ResultadoImpresion r = ImprimoDocumento(paginas.ADocumento(), sesion_.contexto.CarpetaPrograma,
                                                      QStringLiteral("Tabla ") + actual_.mostrada);
        if (!r.ok)
            throw FallaImpresion{kErrorImpresora, r.error};
        EstadoBarra(sesion_, 0);
        // A non-empty PDF path means the output went to a file, and its location is shown before
        // the success message.
        if (!r.archivoPdf.isEmpty())
            AvisoPdf(r.archivoPdf, this);
        MensajeInformacion(QStringLiteral("La impresión finalizó correctamente."), QStringLiteral("I"), this);
    } catch (const db::DbError& e) {
        EstadoBarra(sesion_, 0);
        MensajeError(QStringLiteral("No se puede imprimir la tabla seleccionada, porque ha ocurrido el "
                                    "siguiente error \r\n%1 (%2)")
                         .arg(e.message(), QString::number(e.code())),
                     this);
    } catch (const FallaImpresion& f) {
        EstadoBarra(sesion_, 0);
        MensajeError(QStringLiteral("No se puede imprimir la tabla seleccionada, porque ha ocurrido el "
                                    "siguiente error \r\n%1 (%2)")
                         .arg(f.descripcion, QString::number(f.numero)),
                     this);
    }
}

void FrmTablas::ExportoTabla()
{
    if (actual_.real.isEmpty())
        return;
    const QString carpeta = Interaccion::actual().carpeta(this, QStringLiteral("Indique destino..."),
                                                          sesion_.contexto.CarpetaPrograma);
    // A blank or whitespace-only folder is taken as a cancel.
    if (carpeta.trimmed().isEmpty())
        return;  // the dialog was cancelled: nothing is written
    EstadoBarra(sesion_, 1);
    QString archivo;
    QString error;
    // Qualified with reportes:: so the namespace's export function is called, not this member
    // again.
    const bool ok = reportes::ExportoTabla(*sesion_.BaseTablas, actual_, carpeta, &archivo, &error);
    EstadoBarra(sesion_, 0);
    if (!ok) {
        MensajeError(QStringLiteral("No se pudo exportar la tabla %1. %2").arg(actual_.mostrada, error), this);
        return;
    }
    MensajeAdvertencia(QStringLiteral("La exportación de la tabla ") + actual_.mostrada +
                           QStringLiteral(" se ha realizado con éxito."),
                       this);
}

void AbroTablas(Sesion& sesion, QWidget* parent)
{
    // The constructor has already loaded the tables before the title is set; Inicializo shows the
    // dialog modally and returns when it closes.
    FrmTablas frm(sesion, parent);
    frm.Titulo = QStringLiteral("Consulta de las tablas del sistema");
    frm.Inicializo();
}

}  // namespace quelnor::reportes
