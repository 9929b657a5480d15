/*
 * Lists the versions filed for the active informant and acts on the selected one. The grid reads
 * them through ModeloConsulta. Each change of the current row calls cambioSeleccion, which loads
 * the full version by its Id, enables the buttons and fills the comparison list with the
 * informant's other versions, preselecting the one before it. Guardar exports the filed bytes to a
 * chosen folder. Imprimir formulario prints form 4500 with the run context set to that version for
 * the duration. Comparar opens FrmDiferencias with the older version first, and Ver archivo calls
 * the pVerArchivo callback, which AbroHistorial sets to VeoVersion.
 */
#include "generation/ui/FrmHistorial.h"

#include "base/Importes.h"
#include "comun/FrmVisor.h"
#include "comun/Interaccion.h"
#include "comun/ModeloConsulta.h"
#include "comun/RutinasComunes.h"
#include "db/EsquemaPresentaciones.h"
#include "generation/ui/FrmDiferencias.h"
#include "reports/ui/Reportes.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace quelnor {

using generacion::VersionPresentada;

namespace {

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // The accessible name drops the mnemonic ampersand and the ellipsis: "&Guardar archivo…"
    // becomes "Guardar archivo".
    b->setAccessibleName(QString(texto).remove(u'&').remove(QStringLiteral("…")));
    b->setAutoDefault(false);
    return b;
}

QString Renglon(const VersionPresentada& v)
{
    const QString& f = v.fechaHora;  // yyyy-mm-dd hh:mm:ss
    // Gives a line like "mm/yyyy - Secuencia 01 - dd/mm/yyyy hh:mm:ss". " - entregada" is appended
    // only when the version is known to be delivered; an unknown delivery state reads as not
    // delivered.
    return QStringLiteral("%1/%2 - Secuencia %3 - %4/%5/%6 %7")
               .arg(v.periodo.right(2), v.periodo.left(4), v.secuencia, f.mid(8, 2),
                    f.mid(5, 2), f.left(4), f.mid(11)) +
           (v.entregada.value_or(false) ? QStringLiteral(" - entregada") : QString());
}

// The run context's declaration values set to those of a filed version while the summary form
// is printed, and put back afterwards whatever happens.
class DeclaracionDeVersion {
public:
    // Saves the five context values before overwriting them. SinMovimientosActivo becomes "N" for
    // a version with movements and "S" for one without.
    DeclaracionDeVersion(ContextoEjecucion& c, const VersionPresentada& v)
        : c_(c),
          periodo_(c.PeriodoActivo),
          secuencia_(c.SecuenciaActiva),
          movimientos_(c.SinMovimientosActivo),
          nro_(c.NroVerificador),
          archivo_(c.ArchivoPresentacion)
    {
        c.PeriodoActivo = v.periodo;
        c.SecuenciaActiva = v.secuencia;
        c.SinMovimientosActivo = v.conMovimientos ? QStringLiteral("N") : QStringLiteral("S");
        c.NroVerificador = v.nroVerificador;
        c.ArchivoPresentacion = v.archivo;
    }
    // Runs when the object goes out of scope, also during exception unwinding, so the active
    // declaration's values come back.
    ~DeclaracionDeVersion()
    {
        c_.PeriodoActivo = periodo_;
        c_.SecuenciaActiva = secuencia_;
        c_.SinMovimientosActivo = movimientos_;
        c_.NroVerificador = nro_;
        c_.ArchivoPresentacion = archivo_;
    }

private:
    ContextoEjecucion& c_;
    QString periodo_, secuencia_, movimientos_, nro_, archivo_;
};

}  // namespace

FrmHistorial::FrmHistorial(Sesion& sesion, QWidget* parent) : QDialog(parent), sesion_(sesion)
{
    setObjectName(QStringLiteral("frmHistorial"));
    setWindowTitle(QStringLiteral("Historial de presentaciones"));
    setAccessibleName(windowTitle());

    auto* raiz = new QVBoxLayout(this);
    lblCantidad = new QLabel(this);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    raiz->addWidget(lblCantidad);

    grdVersiones = new QTableView(this);
    grdVersiones->setObjectName(QStringLiteral("grdVersiones"));
    grdVersiones->setAccessibleName(QStringLiteral("Presentaciones generadas"));
    grdVersiones->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdVersiones->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVersiones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVersiones->verticalHeader()->hide();
    try {
        // A database that never filed a version has no table of them yet.
        db::ArmoPresentaciones(*sesion_.BaseLocal);
    } catch (const db::DbError&) {
        // The grid's query then fails and Cargo shows why.
    }
    // The query is bound to the informant's CUIT, so only that informant's versions are listed.
    modelo_ = new ModeloConsulta(*sesion_.BaseLocal, generacion::ConsultaHistorial(),
                                 {sesion_.contexto.CuitContribuyente}, this);
    modelo_->setColumnasOcultas(1);
    modelo_->setFormato(generacion::FormatoGrillaHistorial());
    // Null values show as empty text, the two amount columns as centavos, and any other column as
    // its plain text.
    modelo_->setFormateador([](int columna, const QVariant& valor) {
        if (valor.isNull())
            return QString();
        if (columna == generacion::kColHistorialMontoPesos ||
            columna == generacion::kColHistorialImpuesto)
            return FormatoCentavos(valor.toLongLong());
        if (columna >= generacion::kColHistorialMontoPesos - 3 &&
            columna < generacion::kColHistorialMontoPesos)
            return FormatoEntero(valor.toLongLong());  // the three counts before the amounts
        return valor.toString();
    });
    grdVersiones->setModel(modelo_);
    raiz->addWidget(grdVersiones, 1);

    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Comparar &con:"), this);
    cmbContra = new QComboBox(this);
    cmbContra->setObjectName(QStringLiteral("cmbContra"));
    cmbContra->setAccessibleName(QStringLiteral("Comparar con"));
    cmbContra->setMinimumContentsLength(40);
    etiqueta->setBuddy(cmbContra);
    fila->addWidget(etiqueta);
    fila->addWidget(cmbContra, 1);
    raiz->addLayout(fila);

    auto* botones = new QHBoxLayout;
    BtnGuardar = Boton(this, "BtnGuardar", QStringLiteral("&Guardar archivo…"));
    BtnFormulario = Boton(this, "BtnFormulario", QStringLiteral("&Imprimir formulario"));
    BtnComparar = Boton(this, "BtnComparar", QStringLiteral("C&omparar"));
    BtnVerArchivo = Boton(this, "BtnVerArchivo", QStringLiteral("&Ver archivo"));
    BtnSalir = Boton(this, "BtnSalir", QStringLiteral("&Salir"));
    BtnVerArchivo->hide();
    for (QPushButton* b : {BtnGuardar, BtnFormulario, BtnComparar, BtnVerArchivo})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    raiz->addLayout(botones);

    connect(BtnGuardar, &QPushButton::clicked, this, &FrmHistorial::Guardo);
    connect(BtnFormulario, &QPushButton::clicked, this, &FrmHistorial::ImprimoFormulario);
    connect(BtnComparar, &QPushButton::clicked, this, &FrmHistorial::Comparo);
    connect(BtnVerArchivo, &QPushButton::clicked, this, [this] {
        if (const auto v = Seleccionada(); v && pVerArchivo)
            pVerArchivo(*v);
    });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdVersiones->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cambioSeleccion(); });
    resize(1000, 460);
}

void FrmHistorial::Cargo()
{
    modelo_->refrescar();
    // A query error is shown but loading goes on, so the screen still opens with an empty grid and
    // its count line.
    if (!modelo_->ultimoError().isEmpty())
        MensajeError(modelo_->ultimoError(), this);
    // Every row is read, not only the first batch, so rowCount is the true number of versions.
    modelo_->leoTodo();
    const int n = modelo_->rowCount();
    lblCantidad->setText(n == 0   ? QStringLiteral("No hay presentaciones generadas.")
                         : n == 1 ? QStringLiteral("1 presentación generada.")
                                  : QStringLiteral("%1 presentaciones generadas.").arg(n));
    // pVerArchivo is set after construction, so the button's visibility is decided here.
    BtnVerArchivo->setVisible(bool(pVerArchivo));
    if (n > 0)
        grdVersiones->selectRow(0);
    grdVersiones->resizeColumnsToContents();
    // Called directly because with no rows no current-row change fires, yet the buttons and the
    // list must still be set.
    cambioSeleccion();
    grdVersiones->setFocus();
}

void FrmHistorial::Inicializo()
{
    Cargo();
    exec();
}

std::optional<VersionPresentada> FrmHistorial::Seleccionada() const
{
    const QModelIndex i = grdVersiones->currentIndex();
    if (!i.isValid())
        return std::nullopt;
    try {
        // The full version, including its digest and file, is read again by the Id taken from the
        // current grid row.
        return generacion::VersionPorId(*sesion_.BaseLocal,
                                        modelo_->valor(i.row(), QStringLiteral("Id")).toLongLong());
    } catch (const db::DbError& e) {
        // MensajeError takes a non-const parent, hence the cast in this const method.
        MensajeError(e.message(), const_cast<FrmHistorial*>(this));
        return std::nullopt;
    }
}

void FrmHistorial::cambioSeleccion()
{
    cmbContra->clear();
    const auto v = Seleccionada();
    for (QPushButton* b : {BtnGuardar, BtnFormulario, BtnVerArchivo})
        b->setEnabled(v.has_value());
    if (!v) {
        BtnComparar->setEnabled(false);
        return;
    }
    std::vector<VersionPresentada> otras;
    std::optional<VersionPresentada> anterior;
    try {
        otras = generacion::LeoVersiones(*sesion_.BaseLocal, sesion_.contexto.CuitContribuyente);
        anterior = generacion::VersionAnterior(
            *sesion_.BaseLocal, sesion_.contexto.CuitContribuyente, v->periodo, v->secuencia,
            v->id);
    } catch (const db::DbError& e) {
        // A read failure is shown, and whatever was read before it is still listed. With no other
        // version, Comparar stays disabled.
        MensajeError(e.message(), this);
    }
    // The preselected entry is the version VersionAnterior gives for the selected one's period and
    // sequence. When that version is not listed, the combo stays on its first item.
    int porDefecto = -1;
    for (const VersionPresentada& o : otras) {
        if (o.id == v->id)
            continue;
        if (anterior && o.id == anterior->id)
            porDefecto = cmbContra->count();
        cmbContra->addItem(Renglon(o), o.id);
    }
    if (porDefecto >= 0)
        cmbContra->setCurrentIndex(porDefecto);
    BtnComparar->setEnabled(cmbContra->count() > 0);
}

void FrmHistorial::Guardo()
{
    const auto v = Seleccionada();
    if (!v)
        return;
    const QString carpeta = Interaccion::actual().carpeta(
        this, QStringLiteral("Carpeta donde guardar el archivo presentado"), QDir::homePath());
    // An empty folder means the choice was cancelled.
    if (carpeta.isEmpty())
        return;
    const generacion::ResultadoExportacion r =
        generacion::ExportoVersion(*sesion_.BaseLocal, *v, carpeta);
    if (!r.ok) {
        MensajeError(r.error, this);
        return;
    }
    // The digest in the message lets the user check the saved copy against the filed one.
    MensajeInformacion(QStringLiteral("Se guardó el archivo presentado, idéntico al original "
                                      "(SHA-256 %1), en %2.")
                           .arg(v->sha256, QDir::toNativeSeparators(r.ruta)),
                       QStringLiteral("I"), this);
}

void FrmHistorial::ImprimoFormulario()
{
    const auto v = Seleccionada();
    if (!v)
        return;
    reportes::DatosFormulario4500 datos;
    datos.cantidades = v->cantidades;
    // The submission file is the presentation file's package, named after it.
    datos.archivoSoporte = QFileInfo(v->archivo).completeBaseName() + QStringLiteral(".ZIP");
    // Lives until the method returns, so the form is printed with the version's period, sequence,
    // movements flag, verification number and file.
    const DeclaracionDeVersion declaracion(sesion_.contexto, *v);
    reportes::ImprimoFormulario4500(sesion_, datos, this);
}

void FrmHistorial::Comparo()
{
    const auto v = Seleccionada();
    // Nothing happens without a selection or an entry to compare against.
    if (!v || cmbContra->currentIndex() < 0)
        return;
    std::optional<VersionPresentada> otra;
    try {
        otra = generacion::VersionPorId(*sesion_.BaseLocal, cmbContra->currentData().toLongLong());
    } catch (const db::DbError& e) {
        MensajeError(e.message(), this);
        return;
    }
    if (!otra)
        return;
    // The older one first, so an ALTA is what the newer version added.
    const bool otraAntes =
        otra->fechaHora < v->fechaHora || (otra->fechaHora == v->fechaHora && otra->id < v->id);
    FrmDiferencias frm(sesion_, otraAntes ? *otra : *v, otraAntes ? *v : *otra, this);
    // A failed comparison has already shown its message, and a cancelled one needs none; in both
    // cases the screen is not opened.
    if (frm.Calculo())
        frm.exec();
}

void VeoVersion(Sesion& sesion, const generacion::VersionPresentada& version, QWidget* parent)
{
    // The viewer reads files: the filed bytes are written again, checked against their digest,
    // into a private temporary folder that goes away when the viewer closes.
    QTemporaryDir carpeta;
    if (!carpeta.isValid()) {
        MensajeError(QStringLiteral("No se pudo crear una carpeta temporal para ver el archivo "
                                    "presentado: %1")
                         .arg(carpeta.errorString()),
                     parent);
        return;
    }
    const generacion::ResultadoExportacion r =
        generacion::ExportoVersion(*sesion.BaseLocal, version, carpeta.path());
    if (!r.ok) {
        MensajeError(r.error, parent);
        return;
    }
    // The folder is removed when this function returns, so the viewer must be done with the
    // exported copy by the time AbroVisor returns.
    AbroVisor(sesion, r.ruta, verificacion::ClaseArchivo::Presentacion, parent);
}

void AbroHistorial(Sesion& sesion, QWidget* parent)
{
    FrmHistorial frm(sesion, parent);
    // The callback holds the local screen by reference. That reference is valid because the
    // callback is only reached from within frm.Inicializo, and the viewer then opens over the
    // history screen.
    frm.pVerArchivo = [&sesion, &frm](const generacion::VersionPresentada& v) {
        VeoVersion(sesion, v, &frm);
    };
    frm.Inicializo();
}

}  // namespace quelnor
