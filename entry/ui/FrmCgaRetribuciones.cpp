#include "entry/ui/FrmCgaRetribuciones.h"

#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "entry/ui/CombosCodigo.h"
#include "entry/ui/FechaEdit.h"
#include "entry/ui/InformoError.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace quelnor {

namespace {

const QString kTitulo = QStringLiteral(
    "Carga manual de Retribuciones, Ganancias y Enriquecimientos pagados a sujetos no "
    "residentes");
const QString kEtiquetaNIF = QStringLiteral("NIF del Sujeto No Residente: ");
const QString kDuplicadaAlta = QStringLiteral("La operacíon ya ha sido informada.");
const QString kDuplicadaModificacion = QStringLiteral("La operación ya ha sido informada.");
const QString kInexistente = QStringLiteral("Operación Inexistente.");
const QString kPreguntaEliminar = QStringLiteral("¿Confirma eliminar el registro seleccionado?");
const QString kPreguntaTodos =
    QStringLiteral("¿Confirma la eliminación de todos los registros?");
const QString kAdvertencia = QStringLiteral("ADVERTENCIA");

const QString kFormatoGrilla =
    QStringLiteral("|^Tipo Retrib., Ganancia o enriquecimiento pagado |^Fecha de Pago") +
    QStringLiteral(" |>Monto en Pesos|^Tipo de Moneda |>Monto en Moneda Original") +
    QStringLiteral(" |>Impuesto a las Ganancias Retenido|^País de Destino ") +
    QStringLiteral(" |<Denominación Entidad Bancaria ") + QString(30, u' ') +
    QStringLiteral(" |<Tipo de Cuenta ") + QString(30, u' ') +
    QStringLiteral(" |<Número de Cuenta ") + QString(30, u' ');

// Grid columns (the model's, without the fixed selector column).
enum Columna {
    kColTipo,
    kColFecha,
    kColMonto,
    kColMoneda,
    kColMonedaOriginal,
    kColImpuesto,
    kColPais,
    kColDeno,
    kColTipoCuenta,
    kColNroCuenta
};

const QString kConsultaTipo = QStringLiteral(
    "SELECT Codigo, upper(Descripcion) AS Deno FROM tblTipoRetribucion ORDER BY Codigo");
const QString kConsultaMonedas = QStringLiteral(
    "SELECT Codigo, upper(Descripcion) AS Deno FROM tblTipoMoneda ORDER BY Codigo");
const QString kConsultaPaises = QStringLiteral(
    "SELECT printf('%03d', Codigo) AS Cdgo, upper(Descripcion) AS Deno FROM tblPais "
    "ORDER BY Codigo");

// The subject's rows of the active declaration: the declaration's values, then the NIF.
const QString kFiltroSujeto = ContextoEjecucion::FiltroDeclaracion() +
                              QStringLiteral(" AND upper(rtrim(NIF)) = upper(rtrim(?))");
// One retribution of the subject: its five key texts follow the subject's values.
const QString kFiltroClave =
    kFiltroSujeto + QStringLiteral(
                        " AND upper(rtrim(TipoRetribucion)) = upper(rtrim(?))"
                        " AND upper(rtrim(FechaPago)) = upper(rtrim(?))"
                        " AND upper(rtrim(PaisDestino)) = upper(rtrim(?))"
                        " AND upper(rtrim(TipoCuenta)) = upper(rtrim(?))"
                        " AND upper(rtrim(NumeroCuenta)) = upper(rtrim(?))");

QString ConsultaGrilla()
{
    return QStringLiteral(
               "SELECT TipoRetribucion, substr(FechaPago, -2, 2) || '/' || "
               "substr(FechaPago, 5, 2) || '/' || substr(FechaPago, 1, 4) AS Fec1, "
               "MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, "
               "DenominacionEntidad, TipoCuenta, NumeroCuenta FROM R3_Retribuciones WHERE ") +
           kFiltroSujeto + QStringLiteral(" ORDER BY rowid");
}

// A key text as the engine compares it: capitals, without trailing blanks.
QString Comparable(const QString& texto)
{
    QString t = texto;
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    for (QChar& c : t)
        c = c.toUpper();
    return t;
}

// A code padded with zeros to its width when it is a number written shorter ("#000").
QString Relleno(const QString& codigo, int ancho)
{
    const QString t = codigo.trimmed();
    return EsNumerico(t) && t.size() < ancho ? t.rightJustified(ancho, u'0') : t;
}

// An amount field's text as the number stored: two decimals, whatever the notation.
double Importe(const QString& texto, const Separadores& separadores)
{
    QString t = NormalizoTexto(texto, QStringLiteral("2"), 1, separadores);
    t.replace(separadores.decimal, u'.');
    return t.toDouble();
}

QString Codigo(const QComboBox* combo, int largo) { return combo->currentText().left(largo); }

}  // namespace

// ---------------------------------------------------------------------------------------------

FrmCgaRetribuciones::FrmCgaRetribuciones(Sesion& sesion, QWidget* parent)
    : QDialog(parent),
      sesion_(sesion),
      separadores_(SeparadoresDe(sesion.contexto)),
      motor_(*sesion.BaseTablas, sesion.contexto, &Reloj::hoy)
{
    setObjectName(QStringLiteral("FrmCgaRetribuciones"));
    // Modal, of fixed size, without minimise, maximise or close boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    armoPantalla();

    modelo_ = new ModeloConsulta(*sesion_.BaseLocal, ConsultaGrilla(), parametrosSujeto(), this);
    modelo_->setFormato(kFormatoGrilla);
    modelo_->setFormateador([this](int columna, const QVariant& valor) {
        switch (columna) {
        case kColMonto:
        case kColMonedaOriginal:
        case kColImpuesto:
            return valor.isNull() ? QString() : FormatoImporte(valor.toDouble(), separadores_);
        default:
            return valor.toString();
        }
    });
    Planilla->setModel(modelo_);
    AplicoFormatoGrilla(Planilla, kFormatoGrilla);
    connect(Planilla->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!silencio_ && Planilla->isEnabled())
            MuevoDatos();
    });
}

FrmCgaRetribuciones::~FrmCgaRetribuciones()
{
    // The children go after this object: nothing they report may reach it any more.
    silencio_ = true;
    disconnect(Planilla->selectionModel(), nullptr, this, nullptr);
}

void FrmCgaRetribuciones::armoPantalla()
{
    const QFontMetrics fm(font());

    lblNIF = new QLabel(this);
    lblNIF->setObjectName(QStringLiteral("lblNIF"));
    lblNIF->setAlignment(Qt::AlignCenter);
    QFont negrita = lblNIF->font();
    negrita.setBold(true);
    lblNIF->setFont(negrita);

    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(QStringLiteral("Retribuciones"));
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Eight rows high, as wide as the fields below it.
    Planilla->setFixedHeight(8 * (fm.height() + 6) + 4);
    Planilla->setMinimumWidth(700);

    // Fields, each named by its label (a field's accessible name is its label's text).
    auto etiqueta = [&](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        campo->setAccessibleName(texto.trimmed());
        return l;
    };
    auto combo = [&](const char* nombre, int caracteres) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setEditable(false);
        c->setMaxVisibleItems(15);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(caracteres);
        return c;
    };
    auto texto = [&](const char* nombre, int largo) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMaxLength(largo);
        t->setMinimumWidth(fm.horizontalAdvance(QString(largo, u'N')) * 3 / 4);
        ConfiguroCampoTexto(t);
        return t;
    };
    auto importe = [&](const char* nombre) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        ConfiguroCampoImporte(t, separadores_);
        t->setFixedWidth(fm.horizontalAdvance(QString(kLargoImporte + 1, u'0')) + 12);
        return t;
    };

    cmbTipo = combo("cmbTipo", 50);
    FechaPago = new FechaEdit(this);
    FechaPago->setObjectName(QStringLiteral("FechaPago"));
    FechaPago->setSeparador(QStringLiteral("/"));
    FechaPago->setFixedWidth(fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    txtMonto = importe("txtMonto");
    cmbMonedas = combo("cmbMonedas", 24);
    txtMonedaOriginal = importe("txtMonedaOriginal");
    txtGanancias = importe("txtGanancias");
    cmbPaisDestino = combo("cmbPaisDestino", 40);
    txtDeno = texto("txtDeno", 30);
    txtTipoCta = texto("txtTipoCta", 30);
    txtNroCta = texto("txtNroCta", 30);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(10);
    campos->addWidget(
        etiqueta(QStringLiteral("Tipo de retribución, ganancia o enriquecimiento pagado"), cmbTipo),
        0, 0);
    campos->addWidget(cmbTipo, 0, 1, 1, 3, Qt::AlignLeft);
    campos->addWidget(etiqueta(QStringLiteral(" Fecha de Pago"), FechaPago), 1, 0);
    campos->addWidget(FechaPago, 1, 1, Qt::AlignLeft);
    campos->addWidget(etiqueta(QStringLiteral("Monto en Pesos"), txtMonto), 2, 0);
    campos->addWidget(txtMonto, 2, 1, Qt::AlignLeft);
    campos->addWidget(etiqueta(QStringLiteral("Tipo de Moneda"), cmbMonedas), 2, 2);
    campos->addWidget(cmbMonedas, 2, 3, Qt::AlignLeft);
    campos->addWidget(etiqueta(QStringLiteral("Monto en moneda original"), txtMonedaOriginal), 3,
                      0);
    campos->addWidget(txtMonedaOriginal, 3, 1, Qt::AlignLeft);
    campos->addWidget(
        etiqueta(QStringLiteral("Impuesto a las Ganancias Retenido"), txtGanancias), 3, 2);
    campos->addWidget(txtGanancias, 3, 3, Qt::AlignLeft);
    campos->setColumnStretch(3, 1);

    // The destination account, under its heading.
    auto* cuenta = new QFrame(this);
    cuenta->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Identificación de Número de Cuenta de Destino"), cuenta);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(negrita);
    auto* grillaCuenta = new QGridLayout(cuenta);
    grillaCuenta->setHorizontalSpacing(10);
    grillaCuenta->addWidget(Label1, 0, 0, 1, 4);
    grillaCuenta->addWidget(etiqueta(QStringLiteral("País cuenta de Destino"), cmbPaisDestino), 1,
                            0);
    grillaCuenta->addWidget(cmbPaisDestino, 1, 1, 1, 3, Qt::AlignLeft);
    grillaCuenta->addWidget(etiqueta(QStringLiteral("Denominación Entidad Bancaria"), txtDeno),
                            2, 0);
    grillaCuenta->addWidget(txtDeno, 2, 1, 1, 3);
    grillaCuenta->addWidget(etiqueta(QStringLiteral("Tipo de Cuenta"), txtTipoCta), 3, 0);
    grillaCuenta->addWidget(txtTipoCta, 3, 1);
    grillaCuenta->addWidget(etiqueta(QStringLiteral("Número de Cuenta"), txtNroCta), 3, 2);
    grillaCuenta->addWidget(txtNroCta, 3, 3);
    grillaCuenta->setColumnStretch(1, 1);
    grillaCuenta->setColumnStretch(3, 1);

    // The side panel of picture buttons, known by their tool tips.
    auto boton = [&](const char* nombre, const char* tip) {
        QPushButton* b =
            BotonFigura(this, QString::fromLatin1(nombre), QString::fromUtf8(tip));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(52, 44);
        return b;
    };
    BtnAgregar = boton("BtnAgregar", "Agregar");
    BtnModificar = boton("BtnModificar", "Modificar");
    BtnEliminar = boton("BtnEliminar", "Eliminar");
    btnTodos = boton("btnTodos", "Todos");
    BtnSi = boton("BtnSi", "Aceptar");
    BtnNo = boton("BtnNo", "Cancelar");
    BtnSale = boton("BtnSale", "Salir");
    connect(BtnAgregar, &QPushButton::clicked, this, [this] { BtnAgregar_Click(); });
    connect(BtnModificar, &QPushButton::clicked, this, [this] { BtnModificar_Click(); });
    connect(BtnEliminar, &QPushButton::clicked, this, [this] { BtnEliminar_Click(); });
    connect(btnTodos, &QPushButton::clicked, this, [this] { btnTodos_Click(); });
    connect(BtnSi, &QPushButton::clicked, this, [this] { BtnSi_Click(); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { BtnNo_Click(); });
    connect(BtnSale, &QPushButton::clicked, this, [this] { accept(); });

    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {BtnAgregar, BtnModificar, BtnEliminar, btnTodos})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(BtnSi);
    botones->addWidget(BtnNo);
    botones->addStretch(1);
    botones->addWidget(BtnSale);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(lblNIF);
    izquierda->addWidget(Planilla);
    izquierda->addSpacing(6);
    izquierda->addLayout(campos);
    izquierda->addSpacing(6);
    izquierda->addWidget(cuenta);

    auto* principal = new QHBoxLayout(this);
    principal->addLayout(izquierda, 1);
    principal->addLayout(botones);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* orden[] = {Planilla,   cmbTipo,    FechaPago, txtMonto,     cmbMonedas,
                        txtMonedaOriginal, txtGanancias, cmbPaisDestino, txtDeno,
                        txtTipoCta, txtNroCta,  BtnSi,     BtnNo,        BtnAgregar,
                        BtnModificar, BtnEliminar, btnTodos, BtnSale};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    BtnSi->hide();
    BtnNo->hide();
}

std::vector<QVariant> FrmCgaRetribuciones::parametrosSujeto() const
{
    std::vector<QVariant> p = sesion_.contexto.ParametrosDeclaracion();
    p.emplace_back(pNIF);
    return p;
}

// ---------------------------------------------------------------------------------------------

void FrmCgaRetribuciones::Inicializo()
{
    Preparo();
    exec();
}

void FrmCgaRetribuciones::Preparo()
{
    ConfiguroBotones(this);
    Arranque();
    setWindowTitle(kTitulo);
    lblNIF->setText(kEtiquetaNIF + pNIF);
    // Activation: browse mode and the grid's first row in the fields.
    ModoConsulta();
    vuelvoALaGrilla();
}

void FrmCgaRetribuciones::Arranque()
{
    EstadoBarra(sesion_, 1);
    // Each step that fails is reported and the start-up goes on with the next one.
    auto paso = [this](int linea, auto&& accion) {
        try {
            accion();
        } catch (...) {
            InformoErrorInicio(ErrorActual(linea), this);
        }
    };
    db::Database& tablas = *sesion_.BaseTablas;
    paso(1, [&] { CargoCombo(cmbTipo, tablas, kConsultaTipo); });
    paso(2, [&] {
        CargoCombo(cmbMonedas, tablas, kConsultaMonedas);
        AnchoCombo(cmbMonedas, this);
    });
    paso(3, [&] {
        CargoCombo(cmbPaisDestino, tablas, kConsultaPaises);
        AnchoCombo(cmbPaisDestino, this);
    });
    paso(4, [&] {
        // The grid's query is tried here, so that a failure is reported as the start-up's.
        db::Statement consulta = sesion_.BaseLocal->prepare(ConsultaGrilla());
        consulta.bindAll(parametrosSujeto());
        consulta.next();
    });
    LimpioFormulario(this);
    EstadoBarra(sesion_, 2);
}

void FrmCgaRetribuciones::muestroBotonesDeConsulta(bool mostrar)
{
    MuestroControl(BtnModificar, mostrar);
    MuestroControl(BtnEliminar, mostrar);
    MuestroControl(btnTodos, mostrar);
}

void FrmCgaRetribuciones::ModoConsulta()
{
    const QScopedValueRollback<bool> silencio(silencio_, true);
    MuestroControl(BtnAgregar, true);
    MuestroControl(BtnSale, true);
    MuestroControl(BtnSi, false);
    MuestroControl(BtnNo, false);

    modelo_->refrescar(parametrosSujeto());
    muestroBotonesDeConsulta(modelo_->rowCount() > 0);

    Planilla->setEnabled(true);
    HabilitoFormulario(this, false);
}

void FrmCgaRetribuciones::vuelvoALaGrilla()
{
    {
        const QScopedValueRollback<bool> silencio(silencio_, true);
        Planilla->setEnabled(true);
        Planilla->setFocus(Qt::OtherFocusReason);
        if (modelo_->rowCount() > 0) {
            const QModelIndex actual = Planilla->currentIndex();
            Planilla->selectionModel()->setCurrentIndex(
                modelo_->index(actual.isValid() ? actual.row() : 0, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    MuevoDatos();
}

void FrmCgaRetribuciones::termino()
{
    {
        const QScopedValueRollback<bool> silencio(silencio_, true);
        // The grid takes the focus first, so that no field is left after it was cleared.
        Planilla->setEnabled(true);
        Planilla->setFocus(Qt::OtherFocusReason);
        LimpioFormulario(this);
        ModoConsulta();
    }
    vuelvoALaGrilla();
}

void FrmCgaRetribuciones::MuevoDatos()
{
    HabilitoFormulario(this, true);
    const QModelIndex actual = Planilla->currentIndex();
    if (actual.isValid()) {
        const int fila = actual.row();
        auto c = [&](int columna) { return modelo_->valor(fila, columna); };
        auto importe = [&](int columna) {
            return FormatoImporte(c(columna).toDouble(), separadores_);
        };

        PosicionoCombo(cmbTipo, c(kColTipo).toString(), 3);
        seleccionada_.tipo = c(kColTipo).toString();
        FechaPago->setText(c(kColFecha).toString());
        seleccionada_.fecha = FechaAAAAMMDD(c(kColFecha).toString(), true);
        txtMonto->setText(importe(kColMonto));
        PosicionoCombo(cmbMonedas, c(kColMoneda).toString(), 3);
        txtMonedaOriginal->setText(importe(kColMonedaOriginal));
        txtGanancias->setText(importe(kColImpuesto));
        PosicionoCombo(cmbPaisDestino, c(kColPais).toString(), 3);
        seleccionada_.pais = c(kColPais).toString();
        txtDeno->setText(c(kColDeno).toString());
        txtTipoCta->setText(c(kColTipoCuenta).toString());
        seleccionada_.tipoCuenta = c(kColTipoCuenta).toString();
        txtNroCta->setText(c(kColNroCuenta).toString());
        seleccionada_.numeroCuenta = c(kColNroCuenta).toString();
    }
    HabilitoFormulario(this, false);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaRetribuciones::BtnAgregar_Click()
{
    const QScopedValueRollback<bool> silencio(silencio_, true);
    modo_ = 1;
    MuestroControl(BtnSale, false);
    muestroBotonesDeConsulta(false);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);
    Planilla->setEnabled(false);
    LimpioFormulario(this);
    BtnAgregar->setEnabled(false);
    HabilitoFormulario(this, true);
    cmbTipo->setCurrentIndex(-1);
    cmbTipo->setFocus(Qt::OtherFocusReason);
}

void FrmCgaRetribuciones::BtnModificar_Click()
{
    const QScopedValueRollback<bool> silencio(silencio_, true);
    modo_ = 2;
    BtnModificar->setEnabled(false);
    MuestroControl(BtnSale, false);
    MuestroControl(BtnAgregar, false);
    MuestroControl(BtnEliminar, false);
    MuestroControl(btnTodos, false);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);
    Planilla->setEnabled(false);
    HabilitoFormulario(this, true);  // the fields already show the row
    cmbTipo->setFocus(Qt::OtherFocusReason);
}

void FrmCgaRetribuciones::BtnEliminar_Click()
{
    {
        const QScopedValueRollback<bool> silencio(silencio_, true);
        BtnEliminar->setEnabled(false);
        MuestroControl(BtnSale, false);
        MuestroControl(BtnModificar, false);
        MuestroControl(BtnAgregar, false);
        MuestroControl(btnTodos, false);
    }
    if (Pregunto(kAdvertencia, kPreguntaEliminar, Icono::Advertencia, this)) {
        try {
            db::Database& base = *sesion_.BaseLocal;
            db::Transaction tx(base);
            std::vector<QVariant> p = parametrosSujeto();
            p.insert(p.end(), {seleccionada_.tipo, seleccionada_.fecha, seleccionada_.pais,
                               seleccionada_.tipoCuenta, seleccionada_.numeroCuenta});
            base.prepare(QStringLiteral("DELETE FROM R3_Retribuciones WHERE ") + kFiltroClave)
                .bindAll(p)
                .exec();
            tx.commit();
        } catch (...) {
            InformoError(ErrorActual(3), separadores_.miles, this);
        }
    }
    termino();
}

void FrmCgaRetribuciones::btnTodos_Click()
{
    {
        const QScopedValueRollback<bool> silencio(silencio_, true);
        btnTodos->setEnabled(false);
        MuestroControl(BtnSale, false);
        MuestroControl(BtnAgregar, false);
        MuestroControl(BtnModificar, false);
        MuestroControl(BtnEliminar, false);
    }
    MuevoDatos();
    if (Pregunto(kAdvertencia, kPreguntaTodos, Icono::Advertencia, this)) {
        try {
            db::Database& base = *sesion_.BaseLocal;
            db::Transaction tx(base);
            base.prepare(QStringLiteral("DELETE FROM R3_Retribuciones WHERE ") + kFiltroSujeto)
                .bindAll(parametrosSujeto())
                .exec();
            tx.commit();
        } catch (...) {
            InformoError(ErrorActual(3), separadores_.miles, this);
        }
    }
    termino();
}

void FrmCgaRetribuciones::BtnNo_Click() { termino(); }

// ---------------------------------------------------------------------------------------------

void FrmCgaRetribuciones::salgoDelCampoActual()
{
    // A click on a picture button leaves the focus where it was; the field the user was in
    // is normalised as leaving it would (an amount to two decimals, a text to capitals).
    QWidget* foco = focusWidget();
    if (foco == txtMonto || foco == txtMonedaOriginal || foco == txtGanancias)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString::number(kDecimalesImporte), 1,
                       separadores_);
    else if (foco == txtDeno || foco == txtTipoCta || foco == txtNroCta)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString(), 2, separadores_);
}

void FrmCgaRetribuciones::rechazo(const QString& mensaje, QWidget* foco)
{
    MensajeError(mensaje, this);
    foco->setFocus(Qt::OtherFocusReason);
}

bool FrmCgaRetribuciones::Valido()
{
    struct Paso {
        int codigo;
        QString valor;
        QString relacionado;
        QString monto;
        QWidget* foco;
    };
    const QString moneda = Codigo(cmbMonedas, 3);
    const Paso pasos[] = {
        {campo::TipoRetribucion, Codigo(cmbTipo, 3), {}, {}, cmbTipo},
        {campo::FechaPago, FechaAAAAMMDD(FechaPago->text(), true), {}, {}, FechaPago},
        {campo::MontoPesos, txtMonto->text(), {}, {}, txtMonto},
        {campo::TipoMoneda, moneda, {}, {}, cmbMonedas},
        {campo::MontoMonedaOriginal, txtMonedaOriginal->text(), moneda, txtMonto->text(),
         txtMonedaOriginal},
        {campo::ImpuestoRetenido, txtGanancias->text(), txtMonto->text(), {}, txtGanancias},
        {campo::PaisDestino, Codigo(cmbPaisDestino, 3), {}, {}, cmbPaisDestino},
        {campo::DenominacionEntidad, txtDeno->text(), {}, {}, txtDeno},
        {campo::TipoCuenta, txtTipoCta->text(), {}, {}, txtTipoCta},
        {campo::NumeroCuenta, txtNroCta->text(), {}, {}, txtNroCta},
    };
    for (const Paso& p : pasos) {
        QString mensaje;
        if (!motor_.ValidoCampo(p.codigo, p.valor, p.relacionado, p.monto, kOrigenManual,
                                &mensaje)) {
            rechazo(mensaje, p.foco);
            return false;
        }
    }
    return true;
}

FrmCgaRetribuciones::Clave FrmCgaRetribuciones::ClaveNueva() const
{
    return {Codigo(cmbTipo, 3), FechaAAAAMMDD(FechaPago->text(), true), Codigo(cmbPaisDestino, 3),
            NormalizoTexto(txtTipoCta->text(), QString(), 2, separadores_),
            NormalizoTexto(txtNroCta->text(), QString(), 2, separadores_)};
}

FrmCgaRetribuciones::Resultado FrmCgaRetribuciones::Grabo(const Clave& nueva)
{
    db::Database& base = *sesion_.BaseLocal;
    db::Transaction tx(base);

    auto conClave = [this](const Clave& k) {
        std::vector<QVariant> p = parametrosSujeto();
        p.insert(p.end(), {k.tipo, k.fecha, k.pais, k.tipoCuenta, k.numeroCuenta});
        return p;
    };
    auto buscoFila = [&](const Clave& k) {
        db::Statement s = base.prepare(QStringLiteral("SELECT rowid FROM R3_Retribuciones WHERE ") +
                                       kFiltroClave + QStringLiteral(" ORDER BY rowid LIMIT 1"));
        s.bindAll(conClave(k));
        return s.next() ? s.value(0) : QVariant();
    };

    qint64 fila = -1;
    if (modo_ == 2) {
        // The codes are compared as the key shows them ("000"), the texts as the engine
        // compares them: a row whose stored texts differ only in case is not its own
        // duplicate.
        const bool cambio = Comparable(nueva.tipo) != Comparable(Relleno(seleccionada_.tipo, 3)) ||
                            Comparable(nueva.fecha) != Comparable(seleccionada_.fecha) ||
                            Comparable(nueva.pais) != Comparable(Relleno(seleccionada_.pais, 3)) ||
                            Comparable(nueva.tipoCuenta) != Comparable(seleccionada_.tipoCuenta) ||
                            Comparable(nueva.numeroCuenta) !=
                                Comparable(seleccionada_.numeroCuenta);
        if (cambio && buscoFila(nueva).isValid())
            return Resultado::Duplicado;
        const QVariant actual = buscoFila(seleccionada_);
        if (!actual.isValid())
            return Resultado::Inexistente;
        fila = actual.toLongLong();
    } else if (buscoFila(nueva).isValid()) {
        return Resultado::Duplicado;
    }

    const ContextoEjecucion& ctx = sesion_.contexto;
    const std::vector<QVariant> valores = {
        ctx.CuitContribuyente,
        ctx.PeriodoActivo.toDouble(),
        pNIF,
        nueva.tipo,
        nueva.fecha,
        Importe(txtMonto->text(), separadores_),
        Codigo(cmbMonedas, 3),
        Importe(txtMonedaOriginal->text(), separadores_),
        Importe(txtGanancias->text(), separadores_),
        nueva.pais,
        NormalizoTexto(txtDeno->text(), QString(), 2, separadores_),
        nueva.tipoCuenta,
        nueva.numeroCuenta,
    };
    if (modo_ == 2) {
        std::vector<QVariant> p = valores;
        p.emplace_back(fila);
        base.prepare(QStringLiteral(
                         "UPDATE R3_Retribuciones SET CUIT = ?, Periodo = ?, NIF = ?, "
                         "TipoRetribucion = ?, FechaPago = ?, MontoPesos = ?, TipoMoneda = ?, "
                         "MontoMonedaOriginal = ?, ImpuestoRetenido = ?, PaisDestino = ?, "
                         "DenominacionEntidad = ?, TipoCuenta = ?, NumeroCuenta = ? "
                         "WHERE rowid = ?"))
            .bindAll(p)
            .exec();
    } else {
        base.prepare(QStringLiteral(
                         "INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, "
                         "FechaPago, MontoPesos, TipoMoneda, MontoMonedaOriginal, "
                         "ImpuestoRetenido, PaisDestino, DenominacionEntidad, TipoCuenta, "
                         "NumeroCuenta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
            .bindAll(valores)
            .exec();
    }
    tx.commit();
    return Resultado::Grabado;
}

void FrmCgaRetribuciones::BtnSi_Click()
{
    salgoDelCampoActual();
    if (!FechaPago->VerificoEntrada())
        return;
    if (!Valido())
        return;

    Resultado r;
    try {
        r = Grabo(ClaveNueva());
    } catch (...) {
        // Nothing was written (the transaction was rolled back): the failure is told and
        // the screen goes back to browsing, as the subjects screen does.
        InformoError(ErrorActual(5), separadores_.miles, this);
        termino();
        return;
    }
    switch (r) {
    case Resultado::Duplicado:
        rechazo(modo_ == 1 ? kDuplicadaAlta : kDuplicadaModificacion, cmbTipo);
        return;
    case Resultado::Inexistente:
        rechazo(kInexistente, cmbTipo);
        return;
    case Resultado::Grabado:
        termino();
        return;
    }
}

void FrmCgaRetribuciones::keyPressEvent(QKeyEvent* evento)
{
    // Enter runs the button that has the focus (the button handles it itself) and nothing
    // else: in a field it does not run a default button. Escape does not close the screen,
    // which is left only with "Salir".
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        evento->accept();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

}  // namespace quelnor
