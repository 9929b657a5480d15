#include "entry/ui/FrmCgaColocaciones.h"

#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "entry/ui/CambioDeFoco.h"
#include "entry/ui/CombosCodigo.h"
#include "entry/ui/InformoError.h"

#include <QComboBox>
#include <QFocusEvent>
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
    "Carga manual de Colocaciones, Inversiones o Tenencias de los sujetos no residentes");
const QString kEtiquetaNIF = QStringLiteral("NIF del Sujeto No Residente: ");
const QString kEtiquetaAnio = QStringLiteral("Año Calendario ");
const QString kDuplicada =
    QStringLiteral("Colocación, Inversión o Tenencia ya ha sido informada.");
const QString kInexistente = QStringLiteral("Colocación, Inversión o Tenencia Inexistente.");
const QString kPreguntaEliminar = QStringLiteral("¿Confirma eliminar el registro seleccionado?");
const QString kPreguntaTodos =
    QStringLiteral("¿Confirma la eliminación de todos los registros?");
const QString kAdvertencia = QStringLiteral("ADVERTENCIA");

// Kind "04" (custody of securities) describes its holding; description "99" (other assets)
// is detailed in words; description "06" (no holding at the close) carries no values.
const QString kTipoCustodia = QStringLiteral("04");
const QString kDescripcionOtros = QStringLiteral("99");
const QString kDescripcionSinTenencia = QStringLiteral("06");

const QString kFormatoGrilla =
    QStringLiteral("|^Tipo Inversión o Cuenta |<Descripción ") + QString(30, u' ') +
    QStringLiteral(" |<Detalle ") + QString(30, u' ') +
    QStringLiteral(" |<Clave de Identificación de la Inversión |>Valor Final |>Valor Renta ") +
    QStringLiteral(" |>Valor Dividendos|>Valor Otras Rentas ");

// Grid columns (the model's, without the fixed selector column).
enum Columna {
    kColTipo,
    kColDescripcion,
    kColDetalle,
    kColClave,
    kColFinal,
    kColRenta,
    kColDividendos,
    kColOtras
};

const QString kConsultaTipo = QStringLiteral(
    "SELECT printf('%02d', Codigo) AS Cdgo, upper(Descripcion) AS Deno "
    "FROM tblTipoInversion_Cuenta ORDER BY Codigo");
const QString kConsultaDescripcion = QStringLiteral(
    "SELECT printf('%02d', Codigo) AS Cdgo, upper(Descripcion) AS Deno "
    "FROM tblDescripcion_Tenencia ORDER BY Codigo");

// A two-digit code column as the grid shows it ("#00").
QString DosDigitos(const char* columna)
{
    return QStringLiteral("substr('00' || rtrim(%1), -2, 2)").arg(QString::fromLatin1(columna));
}

// The subject's rows of the active declaration: the declaration's values, then the NIF.
const QString kFiltroSujeto = ContextoEjecucion::FiltroDeclaracion() +
                              QStringLiteral(" AND upper(rtrim(NIF)) = upper(rtrim(?))");
// One placement of the subject: its kind (two digits) and its key follow the subject's values.
const QString kFiltroClave =
    kFiltroSujeto + QStringLiteral(" AND ") + DosDigitos("TipoInversion") +
    QStringLiteral(" = ? AND upper(trim(ClaveIdentificacionInversion)) = upper(trim(?))");

QString ConsultaGrilla()
{
    return QStringLiteral("SELECT ") + DosDigitos("TipoInversion") + QStringLiteral(" AS Tinv, ") +
           DosDigitos("DescripcionTenencia") +
           QStringLiteral(
               " AS DescT, DetalleOtrosActivos, ClaveIdentificacionInversion, ValorFinal, "
               "ValorRenta, ValorDividendos, ValorOtrasRentas FROM R4_Colocaciones WHERE ") +
           kFiltroSujeto + QStringLiteral(" ORDER BY rowid");
}

// An identification key as it is stored and compared: trimmed, in capitals.
QString ClaveNormal(const QString& texto, const Separadores& separadores)
{
    return NormalizoTexto(texto.trimmed(), QString(), 2, separadores);
}

// An amount field's text as the number stored: two decimals, whatever the notation.
double Importe(const QString& texto, const Separadores& separadores)
{
    QString t = NormalizoTexto(texto, QStringLiteral("2"), 1, separadores);
    t.replace(separadores.decimal, u'.');
    return t.toDouble();
}

QString Codigo(const QComboBox* combo) { return combo->currentText().left(2); }

}  // namespace

// ---------------------------------------------------------------------------------------------

FrmCgaColocaciones::FrmCgaColocaciones(Sesion& sesion, QWidget* parent)
    : QDialog(parent),
      sesion_(sesion),
      separadores_(SeparadoresDe(sesion.contexto)),
      motor_(*sesion.BaseTablas, sesion.contexto, &Reloj::hoy)
{
    setObjectName(QStringLiteral("FrmCgaColocaciones"));
    // Modal, of fixed size, without minimise, maximise or close boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    armoPantalla();

    modelo_ = new ModeloConsulta(*sesion_.BaseLocal, ConsultaGrilla(), parametrosSujeto(), this);
    modelo_->setFormato(kFormatoGrilla);
    modelo_->setFormateador([this](int columna, const QVariant& valor) {
        if (columna >= kColFinal && !valor.isNull())
            return FormatoImporte(valor.toDouble(), separadores_);
        return valor.toString();
    });
    Planilla->setModel(modelo_);
    AplicoFormatoGrilla(Planilla, kFormatoGrilla);
    connect(Planilla->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!silencio_ && Planilla->isEnabled())
            MuevoDatos();
    });
}

FrmCgaColocaciones::~FrmCgaColocaciones()
{
    // The children go after this object: nothing they report may reach it any more.
    silencio_ = true;
    cmbDescripcion->removeEventFilter(this);
    txtClave->removeEventFilter(this);
    disconnect(Planilla->selectionModel(), nullptr, this, nullptr);
}

void FrmCgaColocaciones::armoPantalla()
{
    const QFontMetrics fm(font());
    QFont negrita = font();
    negrita.setBold(true);

    lblNIF = new QLabel(this);
    lblNIF->setObjectName(QStringLiteral("lblNIF"));
    lblNIF->setAlignment(Qt::AlignCenter);
    lblNIF->setFont(negrita);
    lblYearCalendario = new QLabel(this);
    lblYearCalendario->setObjectName(QStringLiteral("lblYearCalendario"));
    lblYearCalendario->setAlignment(Qt::AlignCenter);

    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(QStringLiteral("Colocaciones"));
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Eight rows high, as wide as the fields below it.
    Planilla->setFixedHeight(8 * (fm.height() + 6) + 4);
    Planilla->setMinimumWidth(820);

    // The labels of the fields (the members of the label array Label4, by their index); a
    // field's accessible name is its label's text.
    auto etiqueta = [&](int indice, const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QStringLiteral("Label4_%1").arg(indice));
        l->setBuddy(campo);
        campo->setAccessibleName(texto);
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
        t->setMinimumWidth(fm.horizontalAdvance(QString(largo, u'N')));
        return t;
    };
    auto importe = [&](const char* nombre) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        ConfiguroCampoImporte(t, separadores_);
        t->setFixedWidth(fm.horizontalAdvance(QString(kLargoImporte + 1, u'0')) + 12);
        return t;
    };

    cmbTipo = combo("cmbTipo", 44);
    cmbDescripcion = combo("cmbDescripcion", 44);
    txtDeno = texto("txtDeno", 25);
    ConfiguroCampoTexto(txtDeno);
    txtClave = texto("txtClave", 30);
    ConfiguroCampoTexto(txtClave, [this] { txtClave_LostFocus(); });
    txtFinal = importe("txtFinal");
    txtRenta = importe("txtRenta");
    txtDividendos = importe("txtDividendos");
    txtOtras = importe("txtOtras");

    connect(cmbTipo, &QComboBox::activated, this, [this] { cmbTipo_Click(); });
    connect(cmbDescripcion, &QComboBox::activated, this, [this] { AplicoDescripcion(false); });
    // Installed after the field behaviours, so it sees how the field is left before them.
    cmbDescripcion->installEventFilter(this);
    txtClave->installEventFilter(this);

    lblDescripcion = etiqueta(5, QStringLiteral("Descripción"), cmbDescripcion);
    lblDetalle = etiqueta(1, QStringLiteral("Detalle"), txtDeno);
    // The description and the detail come and go; their place stays, so nothing moves.
    for (QWidget* w : {static_cast<QWidget*>(cmbDescripcion), static_cast<QWidget*>(txtDeno),
                       static_cast<QWidget*>(lblDescripcion), static_cast<QWidget*>(lblDetalle)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(10);
    campos->addWidget(etiqueta(7, QStringLiteral("Tipo de inversión o cuenta"), cmbTipo), 0, 0);
    campos->addWidget(cmbTipo, 0, 1, 1, 3, Qt::AlignLeft);
    campos->addWidget(lblDescripcion, 1, 0);
    campos->addWidget(cmbDescripcion, 1, 1, 1, 3, Qt::AlignLeft);
    campos->addWidget(lblDetalle, 2, 0);
    campos->addWidget(txtDeno, 2, 1, 1, 3, Qt::AlignLeft);
    campos->addWidget(
        etiqueta(2, QStringLiteral("Clave de Identificación de la Inversión"), txtClave), 3, 0);
    campos->addWidget(txtClave, 3, 1, 1, 3, Qt::AlignLeft);
    campos->addWidget(etiqueta(10, QStringLiteral("Valor Final"), txtFinal), 4, 0);
    campos->addWidget(txtFinal, 4, 1, Qt::AlignLeft);
    campos->addWidget(etiqueta(3, QStringLiteral("Valor Renta"), txtRenta), 4, 2);
    campos->addWidget(txtRenta, 4, 3, Qt::AlignLeft);
    campos->addWidget(etiqueta(12, QStringLiteral("Valor Dividendos"), txtDividendos), 5, 0);
    campos->addWidget(txtDividendos, 5, 1, Qt::AlignLeft);
    campos->addWidget(etiqueta(0, QStringLiteral("Valor Otras Rentas"), txtOtras), 5, 2);
    campos->addWidget(txtOtras, 5, 3, Qt::AlignLeft);
    campos->setColumnStretch(3, 1);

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
    connect(BtnNo, &QPushButton::clicked, this, [this] { termino(); });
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
    izquierda->addWidget(lblYearCalendario);
    izquierda->addWidget(Planilla);
    izquierda->addSpacing(6);
    izquierda->addLayout(campos);

    auto* principal = new QHBoxLayout(this);
    principal->addLayout(izquierda, 1);
    principal->addLayout(botones);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* orden[] = {Planilla, cmbTipo,    cmbDescripcion, txtDeno,      txtClave,
                        txtFinal, txtRenta,   txtDividendos,  txtOtras,     BtnSi,
                        BtnNo,    BtnAgregar, BtnModificar,   BtnEliminar,  btnTodos,
                        BtnSale};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    BtnSi->hide();
    BtnNo->hide();
    muestroDescripcion(false);
    muestroDetalle(false);
}

std::vector<QVariant> FrmCgaColocaciones::parametrosSujeto() const
{
    std::vector<QVariant> p = sesion_.contexto.ParametrosDeclaracion();
    p.emplace_back(pNIF);
    return p;
}

// ---------------------------------------------------------------------------------------------

void FrmCgaColocaciones::Inicializo()
{
    Preparo();
    exec();
}

void FrmCgaColocaciones::Preparo()
{
    ConfiguroBotones(this);
    Arranque();
    setWindowTitle(kTitulo);
    lblNIF->setText(kEtiquetaNIF + pNIF);
    lblYearCalendario->setText(kEtiquetaAnio +
                               QString::number(sesion_.contexto.PeriodoActivo.left(4).toInt() - 1));
    // Activation: browse mode and the grid's first row in the fields.
    ModoConsulta();
    vuelvoALaGrilla();
}

void FrmCgaColocaciones::Arranque()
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
    paso(1, [&] {
        CargoCombo(cmbTipo, tablas, kConsultaTipo);
        AnchoCombo(cmbTipo, this);
    });
    paso(2, [&] {
        CargoCombo(cmbDescripcion, tablas, kConsultaDescripcion);
        AnchoCombo(cmbDescripcion, this);
    });
    paso(3, [&] {
        // The grid's query is tried here, so that a failure is reported as the start-up's.
        db::Statement consulta = sesion_.BaseLocal->prepare(ConsultaGrilla());
        consulta.bindAll(parametrosSujeto());
        consulta.next();
    });
    LimpioFormulario(this);
    EstadoBarra(sesion_, 2);
}

void FrmCgaColocaciones::muestroBotonesDeConsulta(bool mostrar)
{
    MuestroControl(BtnModificar, mostrar);
    MuestroControl(BtnEliminar, mostrar);
    MuestroControl(btnTodos, mostrar);
}

void FrmCgaColocaciones::ModoConsulta()
{
    const QScopedValueRollback<bool> silencio(silencio_, true);
    modo_ = 0;
    MuestroControl(BtnAgregar, true);
    MuestroControl(BtnSale, true);
    MuestroControl(BtnSi, false);
    MuestroControl(BtnNo, false);

    modelo_->refrescar(parametrosSujeto());
    muestroBotonesDeConsulta(modelo_->rowCount() > 0);

    Planilla->setEnabled(true);
    HabilitoFormulario(this, false);
}

void FrmCgaColocaciones::vuelvoALaGrilla()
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

void FrmCgaColocaciones::termino()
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

// ---------------------------------------------------------------------------------------------
// The dependent fields

bool FrmCgaColocaciones::descripcionVisible() const { return !cmbDescripcion->isHidden(); }
bool FrmCgaColocaciones::detalleVisible() const { return !txtDeno->isHidden(); }

void FrmCgaColocaciones::muestroDescripcion(bool mostrar)
{
    cmbDescripcion->setVisible(mostrar);
    lblDescripcion->setVisible(mostrar);
}

void FrmCgaColocaciones::muestroDetalle(bool mostrar)
{
    txtDeno->setVisible(mostrar);
    lblDetalle->setVisible(mostrar);
}

void FrmCgaColocaciones::habilitoValores(bool habilitar)
{
    for (QLineEdit* v : {txtFinal, txtRenta, txtDividendos, txtOtras})
        v->setEnabled(habilitar);
}

void FrmCgaColocaciones::valoresEnCero()
{
    const QString cero = FormatoImporte(0, separadores_);
    for (QLineEdit* v : {txtFinal, txtRenta, txtDividendos, txtOtras})
        v->setText(cero);
    habilitoValores(false);
}

void FrmCgaColocaciones::cmbTipo_Click()
{
    if (cmbTipo->currentText().isEmpty())
        return;
    muestroDetalle(false);
    if (Codigo(cmbTipo) == kTipoCustodia) {
        muestroDescripcion(true);
        cmbDescripcion->setEnabled(true);
        // A description already chosen keeps what it asks: the detail of "99" (which must
        // not go unasked and be stored empty), the zero values of "06".
        AplicoDescripcion(false);
    } else {
        cmbDescripcion->setCurrentIndex(-1);
        txtDeno->clear();
        muestroDescripcion(false);
        // Without a description the values can be typed again (they stay as they are).
        habilitoValores(true);
    }
}

void FrmCgaColocaciones::AplicoDescripcion(bool muevoFoco)
{
    if (cmbDescripcion->currentText().isEmpty())
        return;
    const QString codigo = Codigo(cmbDescripcion);
    if (codigo == kDescripcionOtros) {
        muestroDetalle(true);
        txtDeno->setEnabled(true);
        habilitoValores(true);
        if (muevoFoco)
            txtDeno->setFocus(Qt::TabFocusReason);
    } else if (codigo == kDescripcionSinTenencia) {
        muestroDetalle(false);
        valoresEnCero();
    } else {
        muestroDetalle(false);
        habilitoValores(true);
    }
}

void FrmCgaColocaciones::txtClave_LostFocus()
{
    // Going on with Tab after the key: to "Aceptar" when the holding carries no values,
    // else to the first value. Any other way of leaving goes where the user went.
    if (silencio_ || modo_ == 0 || salidaClave_ != Qt::TabFocusReason || !descripcionVisible())
        return;
    if (Codigo(cmbDescripcion) == kDescripcionSinTenencia)
        BtnSi->setFocus(Qt::TabFocusReason);
    else
        txtFinal->setFocus(Qt::TabFocusReason);
}

bool FrmCgaColocaciones::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (objeto == txtClave) {
            salidaClave_ = razon;
        } else if (objeto == cmbDescripcion && !silencio_ && modo_ != 0 &&
                   !CambioDeVentana(razon)) {
            AplicoDescripcion(razon == Qt::TabFocusReason);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaColocaciones::MuevoDatos()
{
    HabilitoFormulario(this, true);
    const QModelIndex actual = Planilla->currentIndex();
    if (actual.isValid()) {
        const int fila = actual.row();
        auto c = [&](int columna) { return modelo_->valor(fila, columna).toString(); };

        PosicionoCombo(cmbTipo, c(kColTipo), 2);
        tipoSeleccionado_ = c(kColTipo);
        const bool custodia = c(kColTipo) == kTipoCustodia;
        muestroDescripcion(custodia);
        if (custodia)
            PosicionoCombo(cmbDescripcion, c(kColDescripcion), 2);
        if (custodia && c(kColDescripcion) == kDescripcionOtros) {
            muestroDetalle(true);
            txtDeno->setText(c(kColDetalle));
        } else {
            muestroDetalle(false);
            if (custodia && c(kColDescripcion) == kDescripcionSinTenencia)
                valoresEnCero();
            else
                habilitoValores(true);
        }
        txtClave->setText(c(kColClave));
        claveSeleccionada_ = c(kColClave);
        const std::pair<QLineEdit*, int> valores[] = {
            {txtFinal, kColFinal}, {txtRenta, kColRenta}, {txtDividendos, kColDividendos},
            {txtOtras, kColOtras}};
        for (const auto& [campo, columna] : valores) {
            if (campo->isEnabled())
                campo->setText(
                    FormatoImporte(modelo_->valor(fila, columna).toDouble(), separadores_));
        }
    }
    HabilitoFormulario(this, false);
}

void FrmCgaColocaciones::BtnAgregar_Click()
{
    const QScopedValueRollback<bool> silencio(silencio_, true);
    modo_ = 1;
    MuestroControl(BtnSale, false);
    muestroBotonesDeConsulta(false);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);
    Planilla->setEnabled(false);
    LimpioFormulario(this);
    cmbDescripcion->setCurrentIndex(-1);
    txtDeno->clear();
    muestroDescripcion(false);
    muestroDetalle(false);
    BtnAgregar->setEnabled(false);
    HabilitoFormulario(this, true);
    cmbTipo->setCurrentIndex(-1);
    cmbTipo->setFocus(Qt::OtherFocusReason);
}

void FrmCgaColocaciones::BtnModificar_Click()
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
    // A holding without values keeps them at zero while it is being changed.
    if (descripcionVisible() && Codigo(cmbDescripcion) == kDescripcionSinTenencia)
        habilitoValores(false);
    cmbTipo->setFocus(Qt::OtherFocusReason);
}

void FrmCgaColocaciones::BtnEliminar_Click()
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
            p.insert(p.end(), {tipoSeleccionado_, claveSeleccionada_});
            base.prepare(QStringLiteral("DELETE FROM R4_Colocaciones WHERE ") + kFiltroClave)
                .bindAll(p)
                .exec();
            tx.commit();
        } catch (...) {
            InformoError(ErrorActual(3), separadores_.miles, this);
        }
    }
    termino();
}

void FrmCgaColocaciones::btnTodos_Click()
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
            base.prepare(QStringLiteral("DELETE FROM R4_Colocaciones WHERE ") + kFiltroSujeto)
                .bindAll(parametrosSujeto())
                .exec();
            tx.commit();
        } catch (...) {
            InformoError(ErrorActual(3), separadores_.miles, this);
        }
    }
    termino();
}

// ---------------------------------------------------------------------------------------------

void FrmCgaColocaciones::salgoDelCampoActual()
{
    // A click on a picture button leaves the focus where it was; the field the user was in
    // is normalised as leaving it would (an amount to two decimals, a text to capitals).
    QWidget* foco = focusWidget();
    if (foco == txtFinal || foco == txtRenta || foco == txtDividendos || foco == txtOtras)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString::number(kDecimalesImporte), 1,
                       separadores_);
    else if (foco == txtDeno || foco == txtClave)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString(), 2, separadores_);
    else if (foco == cmbDescripcion)
        AplicoDescripcion(false);
}

void FrmCgaColocaciones::rechazo(const QString& mensaje, QWidget* foco)
{
    MensajeError(mensaje, this);
    foco->setFocus(Qt::OtherFocusReason);
}

bool FrmCgaColocaciones::Valido()
{
    struct Paso {
        int codigo;
        QString valor;
        QString relacionado;
        bool cuando;
        QWidget* foco;
    };
    const Paso pasos[] = {
        {campo::TipoInversion, Codigo(cmbTipo), {}, true, cmbTipo},
        {campo::DescripcionTenencia, Codigo(cmbDescripcion), Codigo(cmbTipo),
         descripcionVisible(), cmbDescripcion},
        {campo::DetalleOtrosActivos, txtDeno->text(), Codigo(cmbDescripcion), detalleVisible(),
         txtDeno},
        {campo::ClaveInversion, txtClave->text(), {}, true, txtClave},
        {campo::ValorFinal, txtFinal->text(), {}, true, txtFinal},
        {campo::ValorRenta, txtRenta->text(), {}, true, txtRenta},
        {campo::ValorDividendos, txtDividendos->text(), {}, true, txtDividendos},
        {campo::ValorOtrasRentas, txtOtras->text(), {}, true, txtOtras},
    };
    for (const Paso& p : pasos) {
        QString mensaje;
        if (p.cuando && !motor_.ValidoCampo(p.codigo, p.valor, p.relacionado, QString(),
                                            kOrigenManual, &mensaje)) {
            rechazo(mensaje, p.foco);
            return false;
        }
    }
    return true;
}

FrmCgaColocaciones::Resultado FrmCgaColocaciones::Grabo(const QString& tipo, const QString& clave)
{
    db::Database& base = *sesion_.BaseLocal;
    db::Transaction tx(base);

    auto buscoFila = [&](const QString& t, const QString& k) {
        std::vector<QVariant> p = parametrosSujeto();
        p.insert(p.end(), {t, k});
        db::Statement s = base.prepare(QStringLiteral("SELECT rowid FROM R4_Colocaciones WHERE ") +
                                       kFiltroClave + QStringLiteral(" ORDER BY rowid LIMIT 1"));
        s.bindAll(p);
        return s.next() ? s.value(0) : QVariant();
    };

    qint64 fila = -1;
    if (modo_ == 2) {
        const QString tipoAnterior = tipoSeleccionado_.rightJustified(2, u'0');
        const QString claveAnterior = ClaveNormal(claveSeleccionada_, separadores_);
        const bool cambio = tipoAnterior != tipo || claveAnterior.toUpper() != clave.toUpper();
        if (cambio && buscoFila(tipo, clave).isValid())
            return Resultado::Duplicado;
        const QVariant actual = buscoFila(tipoAnterior, claveAnterior);
        if (!actual.isValid())
            return Resultado::Inexistente;
        fila = actual.toLongLong();
    } else if (buscoFila(tipo, clave).isValid()) {
        return Resultado::Duplicado;
    }

    const ContextoEjecucion& ctx = sesion_.contexto;
    std::vector<QVariant> valores = {
        ctx.CuitContribuyente,
        ctx.PeriodoActivo.toDouble(),
        pNIF,
        tipo,
        descripcionVisible() ? Codigo(cmbDescripcion) : QStringLiteral("0"),
        detalleVisible() ? NormalizoTexto(txtDeno->text(), QString(), 2, separadores_)
                         : QStringLiteral(""),  // the empty text, not NULL
        clave,
        Importe(txtFinal->text(), separadores_),
        Importe(txtRenta->text(), separadores_),
        Importe(txtDividendos->text(), separadores_),
        Importe(txtOtras->text(), separadores_),
    };
    if (modo_ == 2) {
        valores.emplace_back(fila);
        base.prepare(QStringLiteral(
                         "UPDATE R4_Colocaciones SET CUIT = ?, Periodo = ?, NIF = ?, "
                         "TipoInversion = ?, DescripcionTenencia = ?, DetalleOtrosActivos = ?, "
                         "ClaveIdentificacionInversion = ?, ValorFinal = ?, ValorRenta = ?, "
                         "ValorDividendos = ?, ValorOtrasRentas = ? WHERE rowid = ?"))
            .bindAll(valores)
            .exec();
    } else {
        base.prepare(QStringLiteral(
                         "INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                         "DescripcionTenencia, DetalleOtrosActivos, ClaveIdentificacionInversion, "
                         "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
            .bindAll(valores)
            .exec();
    }
    tx.commit();
    return Resultado::Grabado;
}

void FrmCgaColocaciones::BtnSi_Click()
{
    salgoDelCampoActual();
    if (!Valido())
        return;

    Resultado r;
    try {
        r = Grabo(Codigo(cmbTipo), ClaveNormal(txtClave->text(), separadores_));
    } catch (...) {
        // Nothing was written (the transaction was rolled back): the failure is told and
        // the screen goes back to browsing, as the subjects screen does.
        InformoError(ErrorActual(5), separadores_.miles, this);
        termino();
        return;
    }
    switch (r) {
    case Resultado::Duplicado:
        rechazo(kDuplicada, cmbTipo);
        return;
    case Resultado::Inexistente:
        rechazo(kInexistente, cmbTipo);
        return;
    case Resultado::Grabado:
        termino();
        return;
    }
}

void FrmCgaColocaciones::keyPressEvent(QKeyEvent* evento)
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
