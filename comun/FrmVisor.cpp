/*
 * Shows a text file as a grid, one row per line and one column per layout field, next to a side
 * list of stored error rows. Opening a file detects its kind from the first line, loads and caches
 * that kind's layout, opens the table model and loads the error list when the session's last
 * import or check read the same path; a zero-interval timer then indexes the rest in slices. Jumps
 * to a line or an error index synchronously up to the target before selecting it. The error store
 * is shared by the side list model and the table model, and the destructor detaches both before
 * the store goes.
 */
#include "comun/FrmVisor.h"

#include "comun/Interaccion.h"
#include "comun/RutinasComunes.h"
#include "verification/core/ModeloArchivo.h"
#include "verification/core/VerificoPresentacion.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace quelnor {

using verificacion::ClaseArchivo;
using verificacion::ModeloArchivo;

namespace {

// Upper- and lower-case extensions are both listed so the filter matches either spelling where
// file names are case sensitive.
const QString kFiltroVisor =
    QStringLiteral("Archivos de texto (*.txt *.prn *.TXT *.PRN);;Todos los archivos (*)");

// Absolute paths let two spellings of the same file compare equal; an empty path stays empty, so
// an unset path matches no opened file.
QString Ruta(const QString& ruta)
{
    return ruta.isEmpty() ? QString() : QFileInfo(ruta).absoluteFilePath();
}

}  // namespace

// The side list: one row per error row, its text read back only when shown.
class ModeloListaErrores : public QAbstractListModel {
public:
    // Keeps a reference to the store, so the store must outlive this model or the model must be
    // detached first, as the dialog's destructor does.
    ModeloListaErrores(const verificacion::ErroresArchivo& errores, QObject* parent)
        : QAbstractListModel(parent), errores_(errores)
    {
    }

    // Cached texts are keyed only by row number, so this must follow every reload of the store;
    // afterwards every slot holds row -1, which matches no valid row.
    void Recargo()
    {
        beginResetModel();
        for (auto& c : cache_)
            c = {-1, QString()};
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Qt models count rows in int while the store counts in qint64, hence the cap.
        return parent.isValid() ? 0 : int(std::min<qint64>(errores_.Cantidad(), INT_MAX));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() ||
            (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole))
            return {};
        // The cache is direct-mapped: row r uses slot r % 128, so rows 5 and 133 share slot 5, and
        // a slot built for another row is rebuilt. Only rows a view asks for get a text, so a long
        // list never holds every string.
        auto& c = cache_[std::size_t(index.row()) % cache_.size()];
        if (c.first != index.row()) {
            const verificacion::ErroresArchivo::Texto t = errores_.TextoDe(index.row());
            const qint64 linea = errores_[index.row()].linea;
            QString texto =
                linea > 0 ? QStringLiteral("Línea %1").arg(linea) : QStringLiteral("Archivo");
            if (!t.campo.isEmpty())
                texto += QStringLiteral(" · ") + t.campo;
            texto += QStringLiteral(": ") + t.mensaje;
            if (!t.valor.isEmpty())
                texto += QStringLiteral(" «%1»").arg(t.valor);
            c = {index.row(), texto};
        }
        return c.second;
    }

private:
    const verificacion::ErroresArchivo& errores_;
    // Mutable because data() is const yet fills the cache.
    mutable std::array<std::pair<int, QString>, 128> cache_{};
};

FrmVisor::FrmVisor(Sesion& sesion, QWidget* parent) : QDialog(parent), sesion_(sesion)
{
    setObjectName(QStringLiteral("FrmVisor"));
    setWindowTitle(kTituloVisor);
    setAccessibleName(kTituloVisor);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Must exist before armoPantalla, which hands *errores_ to the side list model.
    errores_ = std::make_unique<verificacion::ErroresArchivo>(*sesion_.BaseLocal);
    armoPantalla();
}

FrmVisor::~FrmVisor()
{
    // Stopped first so no indexing slice runs during teardown.
    indexador_->stop();
    // Selection signals emitted while the views are torn down must not reach lambdas that use this
    // half-destroyed dialog.
    if (grdArchivo->selectionModel())
        disconnect(grdArchivo->selectionModel(), nullptr, this, nullptr);
    if (lstErrores->selectionModel())
        disconnect(lstErrores->selectionModel(), nullptr, this, nullptr);
    // The error list goes with this object's members, before the child widgets that still
    // paint while they are hidden: nothing may read it after here.
    modelo_->UsoErrores(nullptr);
    // The view drops the model before it is deleted, so it never holds a dangling pointer.
    lstErrores->setModel(nullptr);
    delete lista_;
    lista_ = nullptr;
}

// Builds the widgets, layouts, timer, signal connections and shortcuts; called once from the
// constructor, after errores_ exists.
void FrmVisor::armoPantalla()
{
    BtnAbrir = new QPushButton(QStringLiteral("&Abrir…"), this);
    BtnAbrir->setObjectName(QStringLiteral("BtnAbrir"));
    BtnAbrir->setToolTip(QStringLiteral("Abrir un archivo (Ctrl+O)"));
    BtnAbrir->setAccessibleName(QStringLiteral("Abrir archivo"));
    // With no auto-default buttons the dialog does not turn Enter into a button click, leaving
    // Enter on the side list to its activated signal.
    BtnAbrir->setAutoDefault(false);

    txtArchivo = new QLineEdit(this);
    txtArchivo->setObjectName(QStringLiteral("txtArchivo"));
    txtArchivo->setAccessibleName(QStringLiteral("Archivo"));
    txtArchivo->setReadOnly(true);

    auto* lblDisenio = new QLabel(QStringLiteral("&Diseño:"), this);
    lblDisenio->setObjectName(QStringLiteral("lblDisenio"));
    cmbDisenio = new QComboBox(this);
    cmbDisenio->setObjectName(QStringLiteral("cmbDisenio"));
    cmbDisenio->setAccessibleName(QStringLiteral("Diseño"));
    // Each item's data is the int value of its kind, which ClaseElegida and the findData call in
    // AbroArchivo read back.
    for (ClaseArchivo c : {ClaseArchivo::Sujetos, ClaseArchivo::Retribuciones,
                           ClaseArchivo::Colocaciones, ClaseArchivo::Presentacion})
        cmbDisenio->addItem(verificacion::NombreClase(c), int(c));
    lblDisenio->setBuddy(cmbDisenio);

    BtnVerificar = new QPushButton(QStringLiteral("&Verificar presentación"), this);
    BtnVerificar->setObjectName(QStringLiteral("BtnVerificar"));
    BtnVerificar->setAccessibleName(QStringLiteral("Verificar presentación"));
    BtnVerificar->setToolTip(
        QStringLiteral("Revisa el archivo de presentación entero antes de presentarlo"));
    BtnVerificar->setAutoDefault(false);
    // Reabro enables it only when the presentation layout is shown.
    BtnVerificar->setEnabled(false);

    modelo_ = new ModeloArchivo(this);
    modelo_->setObjectName(QStringLiteral("DataArchivo"));
    grdArchivo = new QTableView(this);
    grdArchivo->setObjectName(QStringLiteral("grdArchivo"));
    grdArchivo->setAccessibleName(QStringLiteral("Líneas del archivo"));
    grdArchivo->setModel(modelo_);
    // A single current cell gives one line and one field, which MuestroPosicion reports.
    grdArchivo->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdArchivo->setSelectionMode(QAbstractItemView::SingleSelection);
    grdArchivo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdArchivo->setTabKeyNavigation(false);
    grdArchivo->setWordWrap(false);
    // Fixed row heights spare the view from measuring each row, which matters for files with many
    // lines.
    grdArchivo->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdArchivo->verticalHeader()->setDefaultSectionSize(grdArchivo->fontMetrics().height() + 6);
    grdArchivo->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdArchivo->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // A long caption shows its beginning; the whole caption is its tool tip.
    grdArchivo->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdArchivo->setMinimumSize(640, 320);

    lblErrores = new QLabel(QStringLiteral("&Errores"), this);
    lblErrores->setObjectName(QStringLiteral("lblErrores"));
    lblErrores->setWordWrap(true);
    // Built on the store created in the constructor.
    lista_ = new ModeloListaErrores(*errores_, this);
    lstErrores = new QListView(this);
    lstErrores->setObjectName(QStringLiteral("lstErrores"));
    lstErrores->setAccessibleName(QStringLiteral("Errores del archivo"));
    lstErrores->setModel(lista_);
    // Uniform sizes let the view size rows from one item instead of calling data() for every row,
    // which would fill the cache needlessly.
    lstErrores->setUniformItemSizes(true);
    lstErrores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstErrores->setMinimumWidth(280);
    lblErrores->setBuddy(lstErrores);

    lblResumen = new QLabel(this);
    lblResumen->setObjectName(QStringLiteral("lblResumen"));
    lblResumen->setAccessibleName(QStringLiteral("Resumen del archivo"));
    lblResumen->setWordWrap(true);
    lblResumen->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPosicion = new QLabel(this);
    lblPosicion->setObjectName(QStringLiteral("lblPosicion"));
    lblPosicion->setAccessibleName(QStringLiteral("Posición"));
    picAvance = new QProgressBar(this);
    picAvance->setObjectName(QStringLiteral("picAvance"));
    picAvance->setAccessibleName(QStringLiteral("Avance de la lectura del archivo"));
    // Progress is in tenths of a percent: 250 means a quarter of the bytes read. The bar is shown
    // only while indexing runs.
    picAvance->setRange(0, 1000);
    picAvance->setMaximumWidth(220);
    picAvance->hide();
    BtnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    BtnCerrar->setAccessibleName(QStringLiteral("Cerrar"));
    BtnCerrar->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(BtnAbrir);
    arriba->addWidget(txtArchivo, 1);
    arriba->addWidget(lblDisenio);
    arriba->addWidget(cmbDisenio);
    arriba->addWidget(BtnVerificar);

    auto* lado = new QWidget(this);
    auto* ladoCaja = new QVBoxLayout(lado);
    ladoCaja->setContentsMargins(0, 0, 0, 0);
    ladoCaja->addWidget(lblErrores);
    ladoCaja->addWidget(lstErrores, 1);
    auto* division = new QSplitter(Qt::Horizontal, this);
    division->setObjectName(QStringLiteral("division"));
    division->addWidget(grdArchivo);
    division->addWidget(lado);
    division->setStretchFactor(0, 2);
    division->setStretchFactor(1, 1);
    division->setChildrenCollapsible(false);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(lblPosicion, 1);
    abajo->addWidget(picAvance);
    abajo->addWidget(BtnCerrar);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(arriba);
    principal->addWidget(division, 1);
    principal->addWidget(lblResumen);
    principal->addLayout(abajo);
    resize(1100, 620);

    // With interval 0 the timer fires each time the event loop is free, so indexing runs between
    // user events. Reabro starts it; Indexando, Reabro, closeEvent and the destructor stop it.
    indexador_ = new QTimer(this);
    indexador_->setInterval(0);
    connect(indexador_, &QTimer::timeout, this, [this] { Indexando(); });

    connect(BtnAbrir, &QPushButton::clicked, this, [this] { BtnAbrir_Click(); });
    connect(BtnVerificar, &QPushButton::clicked, this, [this] { Verifico(); });
    connect(BtnCerrar, &QPushButton::clicked, this, [this] { close(); });
    // Changes the code makes itself are screened out in cmbDisenio_Change through cambiando_.
    connect(cmbDisenio, &QComboBox::currentIndexChanged, this, [this] { cmbDisenio_Change(); });
    // Hands the current row to the model through setFilaEncabezado, then refreshes the position
    // label, which reads the header tool tip of the current column.
    connect(grdArchivo->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual) {
                modelo_->setFilaEncabezado(actual.row());
                MuestroPosicion();
            });
    // Keyboard moves in the list reach VoyAError here; the invalid index seen when the list is
    // reset is ignored.
    connect(lstErrores->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual) {
                if (actual.isValid())
                    VoyAError(actual.row());
            });
    // A click on the row that is already current changes no current index, so it is handled here
    // as well.
    connect(lstErrores, &QListView::clicked, this,
            [this](const QModelIndex& i) { VoyAError(i.row()); });
    // Enter also sends focus to the grid, where the error's cell is now current.
    connect(lstErrores, &QListView::activated, this, [this](const QModelIndex& i) {
        VoyAError(i.row());
        grdArchivo->setFocus(Qt::OtherFocusReason);
    });

    // Window context makes each key work wherever focus is inside the dialog.
    auto atajo = [this](const QKeySequence& tecla, auto&& accion) {
        auto* s = new QShortcut(tecla, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, accion);
    };
    atajo(QKeySequence::Open, [this] { BtnAbrir_Click(); });
    atajo(QKeySequence(Qt::Key_F3), [this] { OtroError(true); });
    atajo(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { OtroError(false); });
    // A cancelled prompt yields 0 and a non-number sets ok to false; only a positive number such
    // as " 42 " (trimmed to 42) reaches VoyALinea.
    atajo(QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        const std::optional<QString> linea = Interaccion::actual().texto(
            this, QStringLiteral("Ir a la línea"), QStringLiteral("Número de línea:"), QString());
        bool ok = false;
        const qint64 n = linea ? linea->trimmed().toLongLong(&ok) : 0;
        if (ok && n > 0)
            VoyALinea(n);
    });

    setTabOrder(BtnAbrir, cmbDisenio);
    setTabOrder(cmbDisenio, BtnVerificar);
    setTabOrder(BtnVerificar, grdArchivo);
    setTabOrder(grdArchivo, lstErrores);
    setTabOrder(lstErrores, BtnCerrar);
    // A first hint about the keys; MuestroPosicion replaces it once a cell becomes current.
    lblPosicion->setText(
        QStringLiteral("Ctrl+O abre un archivo; F3 y Mayús+F3 recorren los errores."));
}

// pClase may be empty, in which case AbroArchivo detects the kind from the first line.
void FrmVisor::Preparo()
{
    if (!pArchivo.isEmpty())
        AbroArchivo(pArchivo, pClase);
}

void FrmVisor::Inicializo()
{
    Preparo();
    // Queued so the file prompt runs only after exec has started its event loop and the viewer is
    // on screen.
    if (pArchivo.isEmpty())
        QTimer::singleShot(0, this, [this] { BtnAbrir_Click(); });
    exec();
}

// Layouts are loaded once per kind and kept in disenios_; a std::map keeps element addresses
// across inserts, so returned pointers stay valid. A failed load is reported, not cached, and
// retried on the next call.
const verificacion::DisenioVisor* FrmVisor::Disenio(ClaseArchivo clase)
{
    auto it = disenios_.find(int(clase));
    if (it != disenios_.end())
        return &it->second;
    QString error;
    std::optional<verificacion::DisenioVisor> d =
        verificacion::CargoDisenioVisor(*sesion_.BaseLocal, *sesion_.BaseTablas, clase, error);
    if (!d) {
        MensajeError(QStringLiteral("No se puede leer el diseño del archivo. %1").arg(error), this);
        return nullptr;
    }
    return &disenios_.emplace(int(clase), std::move(*d)).first->second;
}

std::optional<ClaseArchivo> FrmVisor::ClaseElegida() const
{
    const int c = cmbDisenio->currentData().toInt();
    // Any other value, including the 0 that toInt gives for empty data, yields no kind.
    return c >= 1 && c <= 4 ? std::optional<ClaseArchivo>(ClaseArchivo(c)) : std::nullopt;
}

void FrmVisor::BtnAbrir_Click()
{
    // The prompt starts in the folder of the file already shown.
    const QString ruta = Interaccion::actual().archivoAbrir(
        this, QStringLiteral("Abrir archivo de importación o presentación"),
        QFileInfo(modelo_->ruta()).absolutePath(), kFiltroVisor);
    if (!ruta.isEmpty())
        AbroArchivo(ruta);
}

// With a kind given, detection is skipped. Otherwise the kind comes from the first line, then from
// the session when this is the file its error list belongs to, and last from the combo, with a
// warning.
void FrmVisor::AbroArchivo(const QString& ruta, std::optional<ClaseArchivo> clase)
{
    const QString absoluta = Ruta(ruta);
    QString aviso;
    if (!clase) {
        // The first line tells the kind of file.
        QFile f(absoluta);
        if (!f.open(QIODevice::ReadOnly)) {
            // Tells a missing file from one that exists but cannot be read.
            MensajeError(QFile::exists(absoluta)
                             ? QStringLiteral("No se puede leer el archivo %1.").arg(absoluta)
                             : QStringLiteral("No se encontró el archivo %1.").arg(absoluta),
                         this);
            return;
        }
        // readLine stops only at LF, so with CR-only endings it returns several lines; cutting at
        // the first CR keeps the first line, and with CR LF it drops the CR.
        QByteArray primera = f.readLine(4096);
        // An import file may end its lines with CR alone.
        if (const qsizetype cr = primera.indexOf('\r'); cr >= 0)
            primera.truncate(cr);
        // The first record length of each of the layouts with values 1 to 3, in that order, for
        // ReconozcoArchivo; if any layout fails to load, opening stops, Disenio having already
        // shown the message.
        std::array<int, 3> largos{};
        for (int i = 0; i < 3; ++i) {
            const verificacion::DisenioVisor* d = Disenio(ClaseArchivo(i + 1));
            if (!d)
                return;
            largos[std::size_t(i)] = d->registros[0].largo;
        }
        clase = verificacion::ReconozcoArchivo(primera, largos);
        // A first line that says nothing falls back to the kind the session remembers for this
        // same path.
        if (!clase && Ruta(sesion_.archivoErrores) == absoluta &&
            sesion_.claseArchivoErrores >= 1 && sesion_.claseArchivoErrores <= 4)
            clase = ClaseArchivo(sesion_.claseArchivoErrores);
        if (!clase) {
            // Falls back to Sujetos when the combo holds no accepted kind.
            clase = ClaseElegida().value_or(ClaseArchivo::Sujetos);
            aviso = QStringLiteral(
                        "La primera línea no dice de qué tipo es el archivo: se "
                        "muestra con el diseño «%1». Elija otro en la lista "
                        "«Diseño» si no es ese.")
                        .arg(verificacion::NombreClase(*clase));
        }
    }
    {
        // The flag keeps the combo's change signal from opening the file a second time; Reabro
        // below opens it once.
        cambiando_ = true;
        cmbDisenio->setCurrentIndex(cmbDisenio->findData(int(*clase)));
        cambiando_ = false;
    }
    txtArchivo->setText(QDir::toNativeSeparators(absoluta));
    // Set before Reabro, since Reabro and CargoErrores read it.
    pArchivo = absoluta;
    Reabro(*clase);
    // Prepended after Reabro because MuestroResumen there rewrites the label; focus goes to the
    // combo so the user can pick another layout.
    if (!aviso.isEmpty()) {
        lblResumen->setText(aviso + QStringLiteral("\n") + lblResumen->text());
        cmbDisenio->setFocus(Qt::OtherFocusReason);
    }
}

void FrmVisor::cmbDisenio_Change()
{
    // Ignores changes made by AbroArchivo and changes made before any file is open.
    if (cambiando_ || pArchivo.isEmpty())
        return;
    if (const std::optional<ClaseArchivo> c = ClaseElegida())
        Reabro(*c);
}

void FrmVisor::Reabro(ClaseArchivo clase)
{
    // Stopped before the model gets a new file so no slice of the old one runs.
    indexador_->stop();
    const verificacion::DisenioVisor* d = Disenio(clase);
    if (!d)
        return;
    // Detached so the model never matches the new layout against the old list; CargoErrores
    // attaches it again. If loading fails, the message is shown and the later steps are skipped.
    modelo_->UsoErrores(nullptr);
    QString error;
    if (!modelo_->Abro(pArchivo, *d, error)) {
        MensajeError(error, this);
        return;
    }
    // Only a presentation file can be checked.
    BtnVerificar->setEnabled(clase == ClaseArchivo::Presentacion);
    // Column widths need the new layout's columns, and the summary the counts of the first slice.
    CargoErrores();
    AnchoColumnas();
    MuestroResumen();
    // A file not read to its end shows the bar and goes on in timer slices.
    if (!modelo_->completo()) {
        picAvance->setValue(0);
        picAvance->show();
        indexador_->start();
    }
    // Making the first cell current triggers the currentChanged handler, which sets the header row
    // and the position label.
    if (modelo_->rowCount() > 0)
        grdArchivo->setCurrentIndex(modelo_->index(0, 0));
    grdArchivo->setFocus(Qt::OtherFocusReason);
}

// The error list is this file's when the last import or check of the run read it.
void FrmVisor::CargoErrores()
{
    // The list belongs to this file only when the session's error file is the same absolute path.
    const bool propia =
        !sesion_.archivoErrores.isEmpty() && Ruta(sesion_.archivoErrores) == Ruta(pArchivo);
    // A database failure leaves an empty list and a message; the list is reset either way.
    try {
        if (propia)
            errores_->Cargo();
        else
            errores_->Vacio();
    } catch (const db::DbError& e) {
        errores_->Vacio();
        MensajeError(QStringLiteral("No se puede leer la lista de errores. %1").arg(e.message()),
                     this);
    }
    // Reset after the store changes so no stale cached text is shown, then given back to the table
    // model.
    lista_->Recargo();
    modelo_->UsoErrores(errores_.get());
    if (!propia)
        lblErrores->setText(
            QStringLiteral("&Errores: ninguna importación ni verificación de "
                           "esta sesión leyó este archivo."));
    else if (errores_->Cantidad() == 0)
        lblErrores->setText(
            QStringLiteral("&Errores: la última lectura de este archivo no "
                           "encontró errores."));
    else
        lblErrores->setText(QStringLiteral("&Errores de la última lectura de este archivo: %1")
                                .arg(errores_->Cantidad()));
}

void FrmVisor::Indexando()
{
    // Indexes one slice and reports whether the file is done.
    const bool listo = modelo_->Indexo(40);
    // Guards against a zero total. For example, 3,000,000 of 12,000,000 bytes gives 250.
    if (modelo_->bytesTotal() > 0)
        picAvance->setValue(
            int(1000.0 * double(modelo_->bytesLeidos()) / double(modelo_->bytesTotal())));
    if (listo) {
        indexador_->stop();
        picAvance->hide();
        MuestroResumen();
        // A read error is reported only once indexing has ended.
        if (!modelo_->error().isEmpty())
            MensajeError(modelo_->error(), this);
    }
}

// Runs slices synchronously until the model reports the file complete; each slice also moves the
// bar and stops the timer at the end.
void FrmVisor::IndexoTodo()
{
    while (!modelo_->completo())
        Indexando();
}

// Widths are in characters times the width of 'M' in the system fixed font, plus 16 pixels. Field
// columns take the widest field at that index among all record layouts; the rest default to 8
// characters.
void FrmVisor::AnchoColumnas()
{
    const QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const int ancho = QFontMetrics(fija).horizontalAdvance(QLatin1Char('M'));
    const verificacion::DisenioVisor& d = modelo_->disenio();
    for (int k = 0; k < modelo_->columnCount(); ++k) {
        // Widest 11 gives 12 characters, 3 gives 7, and 40 is held to 33.
        int caracteres = 8;
        if (k < modelo_->columnaResto()) {
            int mayor = 0;
            for (const verificacion::RegistroVisor& r : d.registros) {
                // The record's index comes from its offset in registros; CamposDe gets it together
                // with the record's length.
                const auto campos = d.CamposDe(int(&r - d.registros.data()), r.largo);
                // Bounds are inclusive: a field from 1 to 11 is 11 characters wide.
                if (std::size_t(k) < campos.size())
                    mayor = std::max(
                        mayor, campos[std::size_t(k)].hasta - campos[std::size_t(k)].desde + 1);
            }
            caracteres = std::clamp(mayor, 6, 32) + 1;
        } else if (k == modelo_->columnaLargo()) {
            caracteres = 19;
        } else if (k == modelo_->columnaFin()) {
            caracteres = 12;
        }
        grdArchivo->setColumnWidth(k, ancho * caracteres + 16);
    }
}

// Lists only the counts that are not zero, joined with "; " and closed with a period, such as
// "1200 líneas; fin de línea: CR LF en 1199; la última línea no tiene fin de línea."
void FrmVisor::MuestroResumen()
{
    const ModeloArchivo::Resumen& r = modelo_->resumen();
    QStringList partes;
    partes.append(modelo_->completo()
                      ? QStringLiteral("%1 líneas").arg(r.lineas)
                      : QStringLiteral("%1 líneas leídas hasta ahora").arg(r.lineas));
    // The model shows at most kMaxFilas rows; the summary says so when the file has more lines.
    if (r.lineas > ModeloArchivo::kMaxFilas)
        partes.append(QStringLiteral("se muestran las primeras %1").arg(ModeloArchivo::kMaxFilas));
    QStringList fines;
    if (r.crlf)
        fines.append(QStringLiteral("CR LF en %1").arg(r.crlf));
    if (r.lf)
        fines.append(QStringLiteral("LF en %1").arg(r.lf));
    if (r.cr)
        fines.append(QStringLiteral("CR en %1").arg(r.cr));
    if (!fines.isEmpty())
        partes.append(QStringLiteral("fin de línea: ") + fines.join(QStringLiteral(", ")));
    if (r.sinFinAlUltimo)
        partes.append(QStringLiteral("la última línea no tiene fin de línea"));
    if (r.largoDistinto)
        partes.append(QStringLiteral("%1 con un largo distinto del diseño (la primera, %2)")
                          .arg(r.largoDistinto)
                          .arg(r.primeraLargoDistinto));
    if (r.conNoTexto)
        partes.append(QStringLiteral("%1 con bytes que no son texto (la primera, %2)")
                          .arg(r.conNoTexto)
                          .arg(r.primeraNoTexto));
    lblResumen->setText(partes.join(QStringLiteral("; ")) + QStringLiteral("."));
}

void FrmVisor::MuestroPosicion()
{
    const QModelIndex i = grdArchivo->currentIndex();
    if (!i.isValid())
        return;
    const QString campo =
        modelo_->headerData(i.column(), Qt::Horizontal, Qt::ToolTipRole).toString();
    // Rows count from 0 and lines from 1. The field name is the header's tool tip, its full
    // caption.
    lblPosicion->setText(QStringLiteral("Línea %1 · %2").arg(i.row() + 1).arg(campo));
}

void FrmVisor::VoyALinea(qint64 linea)
{
    // A jump far ahead blocks while it indexes up to the line; a line past the end of the file is
    // then ignored.
    while (modelo_->rowCount() < linea && !modelo_->completo())
        Indexando();
    if (linea < 1 || linea > modelo_->rowCount())
        return;
    // Keeps the current column, or column 0 when no cell is current.
    const int columna = std::max(0, grdArchivo->currentIndex().column());
    const QModelIndex destino = modelo_->index(int(linea - 1), columna);
    grdArchivo->setCurrentIndex(destino);
    grdArchivo->scrollTo(destino, QAbstractItemView::PositionAtCenter);
}

void FrmVisor::VoyAError(qint64 i)
{
    if (i < 0 || i >= errores_->Cantidad())
        return;
    // The list's own change of row comes back here once, and finds its row already current.
    if (lstErrores->currentIndex().row() != i) {
        lstErrores->setCurrentIndex(lista_->index(int(i)));
        lstErrores->scrollTo(lista_->index(int(i)));
    }
    // The line is read from the store row itself.
    const qint64 linea = (*errores_)[i].linea;
    if (linea < 1)
        return;  // about the file as a whole
    // Indexes synchronously, as VoyALinea does, until the line exists or the file ends.
    while (modelo_->rowCount() < linea && !modelo_->completo())
        Indexando();
    if (linea > modelo_->rowCount())
        return;
    // A negative column, for an error without a field, falls back to column 0.
    const int columna = modelo_->ColumnaDeError(i);
    const QModelIndex destino = modelo_->index(int(linea - 1), std::max(0, columna));
    grdArchivo->setCurrentIndex(destino);
    grdArchivo->scrollTo(destino, QAbstractItemView::PositionAtCenter);
}

void FrmVisor::OtroError(bool adelante)
{
    const qint64 n = errores_->Cantidad();
    if (n == 0)
        return;
    // With no current row, F3 goes to the first error and Shift+F3 to the last.
    const qint64 actual =
        lstErrores->currentIndex().isValid() ? lstErrores->currentIndex().row() : -1;
    qint64 siguiente = adelante ? actual + 1 : actual - 1;
    if (actual < 0)
        siguiente = adelante ? 0 : n - 1;
    // No wraparound: with 5 errors, F3 on row 4 gives 5 and only beeps.
    if (siguiente < 0 || siguiente >= n) {
        QApplication::beep();
        return;
    }
    VoyAError(siguiente);
}

void FrmVisor::Verifico()
{
    // The button is enabled only for this layout, but Verifico is also public.
    if (pArchivo.isEmpty() || modelo_->disenio().clase != ClaseArchivo::Presentacion)
        return;
    lblPosicion->setText(QStringLiteral("Verificando el archivo de presentación…"));
    // A large file takes seconds: its progress, with Cancelar, in a box over the screen.
    QProgressDialog avance(QStringLiteral("Verificando el archivo de presentación…"),
                           QStringLiteral("Cancelar"), 0, 1000, this);
    avance.setObjectName(QStringLiteral("dlgVerificando"));
    avance.setWindowTitle(kTituloVisor);
    avance.setAccessibleName(QStringLiteral("Avance de la verificación"));
    // It blocks only this window and appears only after 400 ms. With no auto-close or auto-reset,
    // it stays at its last value and keeps its cancelled state until closed.
    avance.setWindowModality(Qt::WindowModal);
    avance.setMinimumDuration(400);
    avance.setAutoClose(false);
    avance.setAutoReset(false);
    verificacion::ResultadoVerificacion r;
    {
        // This object's scope spans exactly the check.
        const verificacion::ConservoDisenioImportacion conservo(*sesion_.BaseLocal,
                                                                *sesion_.BaseTablas);
        // The callback scales progress to 0–1000. processEvents lets a click on Cancelar and
        // repaints happen during the synchronous check, and returning false asks the check to
        // stop.
        r = verificacion::VerificoPresentacion(
            *sesion_.BaseLocal, *sesion_.BaseTablas, sesion_.contexto, pArchivo,
            [&avance](qint64 leidos, qint64 total) {
                if (total > 0)
                    avance.setValue(int(1000.0 * double(leidos) / double(total)));
                QCoreApplication::processEvents();
                return !avance.wasCanceled();
            });
    }
    avance.close();
    // On failure the position label goes back to the current cell and the error list is left as it
    // was.
    if (!r.ok) {
        MuestroPosicion();
        // A cancel leaves the list as it was; nothing to tell.
        if (r.error != verificacion::kMensajeVerificacionCancelada)
            MensajeError(r.error, this);
        return;
    }
    // Records this file and kind as the owner of the error list, so CargoErrores loads it and a
    // later opening of the path can take its kind from here.
    sesion_.archivoErrores = pArchivo;
    sesion_.claseArchivoErrores = int(ClaseArchivo::Presentacion);
    CargoErrores();
    // With findings, the first one is selected and focus goes to the list, where F3 continues.
    if (r.hallazgos == 0) {
        lblPosicion->setText(verificacion::kMensajeSinHallazgos);
        MensajeInformacion(verificacion::kMensajeSinHallazgos, QStringLiteral("I"), this);
        return;
    }
    lblPosicion->setText(QStringLiteral("La verificación encontró %1 errores.").arg(r.hallazgos));
    VoyAError(0);
    lstErrores->setFocus(Qt::OtherFocusReason);
}

// The dialog lives on until AbroVisor returns, so the timer is stopped as soon as it closes.
void FrmVisor::closeEvent(QCloseEvent* e)
{
    indexador_->stop();
    QDialog::closeEvent(e);
}

void AbroVisor(Sesion& sesion, const QString& ruta, std::optional<ClaseArchivo> clase,
               QWidget* parent)
{
    // A stack object: Inicializo blocks in exec until the dialog closes, and the dialog is
    // destroyed when this function returns.
    FrmVisor frm(sesion, parent);
    frm.pArchivo = ruta;
    frm.pClase = clase;
    frm.Inicializo();
}

}  // namespace quelnor
