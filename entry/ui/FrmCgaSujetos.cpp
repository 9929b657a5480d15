#include "entry/ui/FrmCgaSujetos.h"

#include "comun/BarraTitulo.h"
#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "comun/Silencio.h"
#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "entry/ui/BuscadorGrilla.h"
#include "entry/ui/CambioDeFoco.h"
#include "entry/ui/CamposEntrada.h"
#include "entry/ui/CombosCodigo.h"
#include "entry/ui/CuitEdit.h"
#include "entry/ui/FechaEdit.h"
#include "entry/ui/FrmCgaColocaciones.h"
#include "entry/ui/FrmCgaRetribuciones.h"
#include "entry/ui/FrmCopiaSujetos.h"
#include "entry/core/FrmCgaSujetosDatos.h"
#include "entry/ui/InformoError.h"
#include "entry/ui/TecladoEntrada.h"
#include "periods/core/Cabeceras.h"
#include "periods/core/CopiaSujetos.h"
#include "validation/MotorValidacion.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quelnor {

using sujetos::Resultado;

namespace {

const QString kTitulo = QStringLiteral("Carga manual de los Datos de sujeto No Residente");
const QString kSolapaFisica = QStringLiteral("Persona Fisica");
const QString kSolapaJuridica = QStringLiteral("Persona Jurídica u Otras");
const QString kDetallarRetribuciones =
    QStringLiteral("Detallar Retribuciones, Ganancias y Enriquecimientos Pagados");
const QString kDetallarColocaciones =
    QStringLiteral("Detallar Colocaciones, Inversiones o Tenencias");
const QString kYaExiste = QStringLiteral("El Sujeto informado ya existe.");
const QString kInexistente = QStringLiteral("Sujeto Inexistente.");
const QString kPreguntaEliminar =
    QStringLiteral("¿Confirma la eliminación del registro seleccionado?");
const QString kPreguntaEliminarTodos =
    QStringLiteral("¿Confirma la eliminación de todos los registros?");
const QString kEntidadOtras = QStringLiteral("99");
const QString kCopiar = QStringLiteral("Copiar sujetos de otro período");

const QString kConsultaTipoPersona =
    QStringLiteral("SELECT Codigo, mayusculas(Descripcion) AS Deno FROM tblTipoPersona ORDER BY Codigo");
const QString kConsultaDocumentos = QStringLiteral(
    "SELECT printf('%02d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno FROM tblDocumentos "
    "ORDER BY Codigo");
const QString kConsultaEntidades = QStringLiteral(
    "SELECT printf('%02d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno FROM tblTipoEntidad "
    "ORDER BY Codigo");
const QString kConsultaPaises = QStringLiteral(
    "SELECT printf('%03d', Codigo) AS Cdgo, mayusculas(Descripcion) AS Deno FROM tblPais "
    "ORDER BY Codigo");

// The text without the blanks around it (blanks only, as the stored texts are compared).
QString SinBlancos(const QString& texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto[inicio] == u' ')
        ++inicio;
    while (fin > inicio && texto[fin - 1] == u' ')
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString Codigo(const QComboBox* combo, int largo)
{
    return combo->currentText().left(largo);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FrmCgaSujetos::FrmCgaSujetos(Sesion& sesion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      sesion_(sesion)
{
    setObjectName(QStringLiteral("frmCgaSujetos"));
    setWindowTitle(kTitulo);
    SoloBarraTitulo(this);
    setModal(true);
    if (!sesion_.contexto.CarpetaSuite.isEmpty())
        excepciones_ = std::make_unique<ExcepcionesSistema>(sesion_.contexto.CarpetaSuite,
                                                            sesion_.contexto.ClaveBaseDatos);
    motor_ = std::make_unique<MotorValidacion>(*sesion_.BaseTablas, sesion_.contexto,
                                               &Reloj::hoy, excepciones_.get());
    armoPantalla();
    cambios_ = std::make_unique<CambiosEntrada>(this);
}

FrmCgaSujetos::~FrmCgaSujetos()
{
    // The children go after this object: nothing they report may reach it any more.
    silencio_ = true;
    Planilla->removeEventFilter(this);
    if (Planilla->selectionModel())
        disconnect(Planilla->selectionModel(), nullptr, this, nullptr);
}

void FrmCgaSujetos::armoPantalla()
{
    const QFontMetrics fm(font());
    const int columna = fm.averageCharWidth() * 40;  // width of a column of fields
    const int anchoDigitos = fm.horizontalAdvance(QStringLiteral("00/00/000000")) + 16;

    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(QStringLiteral("Sujetos No Residentes"));
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Planilla->setMinimumHeight(fm.height() * 12);
    Planilla->installEventFilter(this);

    // A label above its field, on the same page; the field is announced by the label's text.
    auto etiqueta = [](const QString& texto, const char* nombre, QWidget* campo) {
        auto* l = new QLabel(texto, campo->parentWidget());
        l->setObjectName(QString::fromLatin1(nombre));
        l->setBuddy(campo);
        campo->setAccessibleName(texto.trimmed());
        return l;
    };
    auto texto = [](QWidget* padre, const char* nombre, int largo) {
        auto* t = new QLineEdit(padre);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMaxLength(largo);
        ConfiguroCampoTexto(t);
        return t;
    };
    auto combo = [](QWidget* padre, const char* nombre) {
        auto* c = new QComboBox(padre);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setEditable(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return c;
    };
    auto cuit = [&](const char* nombre, const QString& mensaje) {
        auto* c = new CuitEdit(this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setConseparador(false);
        c->setMensajeerr(mensaje);
        c->setText(QString());
        c->setExcepciones(excepciones_.get());
        c->setFixedWidth(anchoDigitos);
        return c;
    };
    auto fecha = [&](QWidget* padre, const char* nombre) {
        auto* f = new FechaEdit(padre);
        f->setObjectName(QString::fromLatin1(nombre));
        f->setSeparador(QStringLiteral("/"));
        f->setFixedWidth(anchoDigitos);
        return f;
    };
    // One cell of a grid of fields: the label above the field. A field of fixed width stays
    // at the left of its cell; the others fill it.
    auto celda = [](QGridLayout* g, int fila, int col, QLabel* l, QWidget* campo, int ancho = 1) {
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        v->addWidget(l);
        if (campo->minimumWidth() > 0 && campo->minimumWidth() == campo->maximumWidth())
            v->addWidget(campo, 0, Qt::AlignLeft);
        else
            v->addWidget(campo);
        g->addLayout(v, fila, col, 1, ancho);
    };
    auto columnas = [columna](QGridLayout* g) {
        g->setHorizontalSpacing(12);
        for (int c = 0; c < 3; ++c) {
            g->setColumnMinimumWidth(c, columna);
            g->setColumnStretch(c, 1);
        }
    };

    // Person type and NIF.
    cmbTipoPersona = combo(this, "cmbTipoPersona");
    txtNIF = texto(this, "txtNIF", 20);
    txtNIF->setFixedWidth(fm.averageCharWidth() * 24 + 12);
    auto* cabeza = new QGridLayout;
    columnas(cabeza);
    celda(cabeza, 0, 0,
          etiqueta(QStringLiteral("Tipo de Persona"), "lblTipoPersona", cmbTipoPersona),
          cmbTipoPersona);
    celda(cabeza, 0, 1,
          etiqueta(QStringLiteral(
                       "Número de Indetificación Tributaria en el País de Residencia (NIF)"),
                   "lblNIF", txtNIF),
          txtNIF, 2);

    // The two tabs: a natural person, a legal person or other entity.
    Solapas = new QTabWidget(this);
    Solapas->setObjectName(QStringLiteral("Solapas"));
    Solapas->setAccessibleName(QStringLiteral("Datos según el Tipo de Persona"));
    // The tab shown follows the person type: the tab bar is not a stop of the Tab key.
    Solapas->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto* fisica = new QWidget;
    fisica->setObjectName(QStringLiteral("SolapaFisica"));
    auto* juridica = new QWidget;
    juridica->setObjectName(QStringLiteral("SolapaJuridica"));
    Solapas->addTab(fisica, kSolapaFisica);
    Solapas->addTab(juridica, kSolapaJuridica);

    txtApyn = texto(fisica, "txtApyn", 30);
    cmbTdoc = combo(fisica, "cmbTdoc");
    txtNroDoc = texto(fisica, "txtNroDoc", 20);
    cmbPaisExpidio = combo(fisica, "cmbPaisExpidio");
    cmbNacionalidad = combo(fisica, "cmbNacionalidad");
    cmbPaisNacimiento = combo(fisica, "cmbPaisNacimiento");
    FechaNacimiento = fecha(fisica, "FechaNacimiento");
    auto* gFisica = new QGridLayout(fisica);
    columnas(gFisica);
    celda(gFisica, 0, 0, etiqueta(QStringLiteral("Apellido y Nombre"), "lblApyn", txtApyn),
          txtApyn);
    celda(gFisica, 0, 1, etiqueta(QStringLiteral("Tipo de Documento"), "lblTdoc", cmbTdoc),
          cmbTdoc);
    celda(gFisica, 0, 2, etiqueta(QStringLiteral("Nº de Documento"), "lblNroDoc", txtNroDoc),
          txtNroDoc);
    celda(gFisica, 1, 0,
          etiqueta(QStringLiteral("País que expidió el Documento"), "lblPaisExpidio",
                   cmbPaisExpidio),
          cmbPaisExpidio);
    celda(gFisica, 1, 1,
          etiqueta(QStringLiteral("Nacionalidad Actual"), "lblNacionalidad", cmbNacionalidad),
          cmbNacionalidad);
    celda(gFisica, 1, 2,
          etiqueta(QStringLiteral("Lugar de Nacimiento"), "lblPaisNacimiento", cmbPaisNacimiento),
          cmbPaisNacimiento);
    celda(gFisica, 2, 0,
          etiqueta(QStringLiteral(" Fecha de Nacimiento"), "lblFechaNacimiento", FechaNacimiento),
          FechaNacimiento);
    gFisica->setRowStretch(3, 1);

    txtDeno = texto(juridica, "txtDeno", 30);
    cmbEntidad = combo(juridica, "cmbEntidad");
    txtDescripcion = texto(juridica, "txtDescripcion", 30);
    cmbPaisConstitucion = combo(juridica, "cmbPaisConstitucion");
    FechaConstitucion = fecha(juridica, "FechaConstitucion");
    auto* gJuridica = new QGridLayout(juridica);
    columnas(gJuridica);
    celda(gJuridica, 0, 0,
          etiqueta(QStringLiteral("Denominación o Razón Social"), "lblDeno", txtDeno), txtDeno);
    celda(gJuridica, 0, 1, etiqueta(QStringLiteral("Tipo de Entidad"), "lblEntidad", cmbEntidad),
          cmbEntidad);
    Label18 = etiqueta(QStringLiteral("Descripción Otras Entidad"), "Label18", txtDescripcion);
    celda(gJuridica, 0, 2, Label18, txtDescripcion);
    celda(gJuridica, 1, 0,
          etiqueta(QStringLiteral("Lugar de Constitución"), "lblPaisConstitucion",
                   cmbPaisConstitucion),
          cmbPaisConstitucion);
    celda(gJuridica, 1, 1,
          etiqueta(QStringLiteral(" Fecha de Constitución"), "lblFechaConstitucion",
                   FechaConstitucion),
          FechaConstitucion);
    gJuridica->setRowStretch(2, 1);
    // The description appears for entity type 99 only; its place is kept meanwhile.
    for (QWidget* w : std::initializer_list<QWidget*>{Label18, txtDescripcion}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->hide();
    }

    // Address, residence, CDI and legal representative.
    txtDireccion = texto(this, "txtDireccion", 50);
    txtEstado = texto(this, "txtEstado", 30);
    txtCiudad = texto(this, "txtCiudad", 30);
    cmbPaisResidencia = combo(this, "cmbPaisResidencia");
    cmbResidenciaTributaria = combo(this, "cmbResidenciaTributaria");
    txtCDI = cuit("txtCDI", QStringLiteral("CDI Inválido"));
    CUIT1 = cuit("CUIT1", QStringLiteral("CUIT Inválida"));
    txtApynRL = texto(this, "txtApynRL", 30);
    auto* pie = new QGridLayout;
    columnas(pie);
    celda(pie, 0, 0,
          etiqueta(QStringLiteral("Dirección (Calle/Número de puerta/Piso/Dpto)"), "lblDireccion",
                   txtDireccion),
          txtDireccion, 2);
    celda(pie, 0, 2,
          etiqueta(QStringLiteral("Estado/Provincia/Departamento"), "lblEstado", txtEstado),
          txtEstado);
    celda(pie, 1, 0, etiqueta(QStringLiteral("Ciudad/Localidad"), "lblCiudad", txtCiudad),
          txtCiudad);
    celda(pie, 1, 1,
          etiqueta(QStringLiteral("País de Residencia"), "lblPaisResidencia", cmbPaisResidencia),
          cmbPaisResidencia);
    celda(pie, 1, 2,
          etiqueta(QStringLiteral("Residencia Tributaria"), "lblResidenciaTributaria",
                   cmbResidenciaTributaria),
          cmbResidenciaTributaria);
    celda(pie, 2, 0,
          etiqueta(QStringLiteral("Clave de Identificación (CDI)"), "lblCDI", txtCDI), txtCDI);
    celda(pie, 2, 1, etiqueta(QStringLiteral("CUIT Representante Legal"), "lblCUIT1", CUIT1),
          CUIT1);
    celda(pie, 2, 2,
          etiqueta(QStringLiteral("Apellido y Nombre Representante Legal"), "lblApynRL",
                   txtApynRL),
          txtApynRL);

    // The side panel of picture buttons, each known by its tool tip.
    auto boton = [this](const char* nombre, const QString& tip) {
        auto* b = new QPushButton(tip, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        // Reached with Tab and run with Enter; a click does not take the focus away from a
        // field, so the field's own check on leaving does not race the button.
        b->setAutoDefault(true);
        b->setFocusPolicy(Qt::TabFocus);
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(44, 36);
        return b;
    };
    BtnAgregar = boton("BtnAgregar", QStringLiteral("Agregar"));
    BtnModificar = boton("BtnModificar", QStringLiteral("Modificar"));
    BtnEliminar = boton("BtnEliminar", QStringLiteral("Eliminar"));
    BtnTodos = boton("BtnTodos", QStringLiteral("Todos"));
    btnDetallar = boton("btnDetallar", QStringLiteral("Detallar"));
    btnDetallar2 = boton("btnDetallar2", QStringLiteral("Detallar"));
    btnDetallar->setProperty("tag", QStringLiteral("detallar"));
    btnDetallar2->setProperty("tag", QStringLiteral("detallar colocaciones"));
    BtnCopiar = boton("BtnCopiar", kCopiar);
    BtnCopiar->setProperty("tag", QStringLiteral("Copiar"));
    BtnSi = boton("BtnSi", QStringLiteral("Aceptar"));
    BtnSi->setProperty(kPropiedadAtajo, kAtajoAceptar);
    BtnNo = boton("BtnNo", QStringLiteral("Cancelar"));
    BtnSalir = boton("BtnSalir", QStringLiteral("Salir"));
    for (QPushButton* b : {BtnModificar, BtnEliminar, BtnTodos, btnDetallar, btnDetallar2, BtnSi,
                           BtnNo})
        b->hide();

    connect(BtnAgregar, &QPushButton::clicked, this, [this] { BtnAgregar_Click(); });
    connect(BtnModificar, &QPushButton::clicked, this, [this] { BtnModificar_Click(); });
    connect(BtnEliminar, &QPushButton::clicked, this, [this] { BtnEliminar_Click(false); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnEliminar_Click(true); });
    connect(btnDetallar, &QPushButton::clicked, this, [this] { BtnDetallar_Click(false); });
    connect(btnDetallar2, &QPushButton::clicked, this, [this] { BtnDetallar_Click(true); });
    connect(BtnCopiar, &QPushButton::clicked, this, [this] { BtnCopiar_Click(); });
    connect(BtnSi, &QPushButton::clicked, this, [this] { BtnSi_Click(); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { DejoEntrada(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmbTipoPersona, &QComboBox::activated, this, [this] { cmbTipoPersona_Click(); });
    connect(cmbEntidad, &QComboBox::activated, this, [this] { cmbEntidad_Click(); });

    auto* panel = new QVBoxLayout;
    for (QPushButton* b : {BtnAgregar, BtnModificar, BtnEliminar, BtnTodos, btnDetallar,
                           btnDetallar2, BtnCopiar})
        panel->addWidget(b);
    panel->addStretch(1);
    for (QPushButton* b : {BtnSi, BtnNo, BtnSalir})
        panel->addWidget(b);

    auto* campos = new QVBoxLayout;
    zonaGrilla_ = campos;  // the search box goes above the grid once the grid has its model
    campos->addWidget(Planilla, 1);
    campos->addSpacing(4);
    campos->addLayout(cabeza);
    campos->addWidget(Solapas);
    campos->addLayout(pie);

    auto* principal = new QHBoxLayout(this);
    principal->addLayout(campos, 1);
    principal->addLayout(panel);

    // Tab follows the screen from top to bottom and left to right. The page of the other
    // person type is hidden, so its fields are no stop: Tab from the NIF reaches the first
    // field of the person type's tab, and Tab from a complete birth date the address.
    const QList<QWidget*> orden = {
        Planilla,     cmbTipoPersona, txtNIF,         txtApyn,        cmbTdoc,
        txtNroDoc,    cmbPaisExpidio, cmbNacionalidad, cmbPaisNacimiento, FechaNacimiento,
        txtDeno,      cmbEntidad,     txtDescripcion, cmbPaisConstitucion, FechaConstitucion,
        txtDireccion, txtEstado,      txtCiudad,      cmbPaisResidencia, cmbResidenciaTributaria,
        txtCDI,       CUIT1,          txtApynRL,      BtnAgregar,     BtnModificar,
        BtnEliminar,  BtnTodos,       btnDetallar,    btnDetallar2,   BtnCopiar,      BtnSi,
        BtnNo,        BtnSalir};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    campos_ = orden.mid(orden.indexOf(cmbTipoPersona),
                        orden.indexOf(txtApynRL) - orden.indexOf(cmbTipoPersona) + 1);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaSujetos::Inicializo()
{
    Cargo();
    // Not exec(): the screen is hidden while a detail screen is open, which would end it.
    MuestroModal(this);
}

void FrmCgaSujetos::Cargo()
{
    if (cargada_)
        return;
    cargada_ = true;
    ConfiguroBotones(this);

    EstadoBarra(sesion_, 1);
    // Each code combo on its own: a table that cannot be read leaves only its combo empty.
    auto lleno = [this](QComboBox* combo, const QString& consulta, bool ancho) {
        try {
            CargoCombo(combo, *sesion_.BaseTablas, consulta);
            if (ancho)
                AnchoCombo(combo, this);
        } catch (...) {
            InformoErrorInicio(ErrorActual(), this);
        }
    };
    lleno(cmbTipoPersona, kConsultaTipoPersona, true);
    lleno(cmbTdoc, kConsultaDocumentos, true);
    lleno(cmbEntidad, kConsultaEntidades, true);
    for (QComboBox* c : {cmbPaisExpidio, cmbNacionalidad, cmbPaisNacimiento, cmbPaisConstitucion,
                         cmbPaisResidencia, cmbResidenciaTributaria})
        lleno(c, kConsultaPaises, true);

    try {
        // Prepared once here so that a failing query is reported like the other steps.
        sesion_.BaseLocal->prepare(sujetos::ConsultaGrilla());
    } catch (...) {
        InformoErrorInicio(ErrorActual(), this);
    }
    modelo_ = new ModeloConsulta(*sesion_.BaseLocal,
                                 registros::Consulta(sujetos::PartesGrilla(), {}),
                                 sesion_.contexto.ParametrosDeclaracion(), this);
    modelo_->setFormato(sujetos::kFormatoGrilla);
    Planilla->setModel(modelo_);
    connect(Planilla->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!silencio_ && Planilla->isEnabled())
            MuevoDatos();
    });
    SigoSeleccion(Planilla, this, [this](int fila) { EligoFila(fila); });
    buscador_ = new BuscadorGrilla(
        *sesion_.BaseLocal, Planilla, modelo_, sujetos::PartesGrilla(),
        [this] { return sesion_.contexto.ParametrosDeclaracion(); },
        sesion_.contexto.SeparadorMiles, this);
    zonaGrilla_->insertWidget(0, buscador_);
    setTabOrder(buscador_->txtBuscar, Planilla);
    connect(buscador_, &BuscadorGrilla::VistaCambiada, this, [this] {
        muestroBotonesDeFila();
        MuevoDatos();
    });

    LimpioFormulario(this);
    ModoConsulta(-1, false);  // a failing query was reported above
    EstadoBarra(sesion_, 2);

    // A fixed size, the one the layout asks for (the fields are taller than the button panel
    // whatever buttons it shows, and the entity's description keeps its place when hidden).
    adjustSize();
    setFixedSize(sizeHint().expandedTo(size()));
}

void FrmCgaSujetos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Activation: the grid's current row into the fields, and the search box ready for what
    // the user types first. (Back from a detail screen the grid takes the focus again.)
    vuelvoALaGrilla(filaActual());
    if (buscador_)
        buscador_->txtBuscar->setFocus(Qt::OtherFocusReason);
}

void FrmCgaSujetos::reject()
{
    // Escape in browse mode and a close asked by the window system come here. The screen
    // is left where Salir could leave it, and in the middle of an entry once the user
    // agrees to lose what was typed; while a delete is being confirmed it stays.
    if (modo_ != Modo::Consulta) {
        if (!BtnNo->isVisible() || !BtnNo->isEnabled() || !cambios_->PuedoDejar())
            return;
        BtnNo_Click();
    }
    if (modo_ == Modo::Consulta && BtnSalir->isVisible() && BtnSalir->isEnabled())
        QDialog::reject();
}

void FrmCgaSujetos::keyPressEvent(QKeyEvent* e)
{
    // The keys that reach the screen are those its controls leave: Enter on a button runs
    // the button itself, a CUIT or date entry keeps an Enter it refuses.
    if (EsIntro(e) || EsAtajoAceptar(e)) {
        e->accept();
        // On the grid or the search box Enter starts nothing.
        if (modo_ == Modo::Consulta || !BtnSi->isVisible() || !BtnSi->isEnabled())
            return;
        if (EsAtajoAceptar(e) || AvanzoConIntro(campos_) == Intro::Ultimo)
            BtnSi_Click();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();  // with Alt or Shift+Ctrl: nothing
        return;
    case Qt::Key_Escape:
        // Escape cancels an entry as Cancelar does; in browse mode it leaves (reject).
        e->accept();
        if (modo_ != Modo::Consulta) {
            DejoEntrada();
            return;
        }
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool FrmCgaSujetos::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == Planilla && e->type() == QEvent::FocusIn) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (!CambioDeVentana(razon) && Planilla->isEnabled() && !silencio_)
            MuevoDatos();
    }
    return QDialog::eventFilter(obj, e);
}

int FrmCgaSujetos::filaActual() const
{
    const QModelIndex i = Planilla->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// ---------------------------------------------------------------------------------------------

void FrmCgaSujetos::ModoConsulta(int filaPreferida, bool informo)
{
    const Silencio silencio(silencio_);
    modo_ = Modo::Consulta;
    Planilla->setEnabled(true);
    MuestroControl(BtnAgregar, true);
    MuestroControl(BtnSalir, true);

    // The grid's rows again (with the search and the order kept); the current row is the one
    // asked for when it is still there, else the first.
    buscador_->Refresco();
    if (informo && !modelo_->ultimoError().isEmpty())
        MensajeError(modelo_->ultimoError(), this);
    while (filaPreferida >= modelo_->rowCount() && modelo_->canFetchMore({}))
        modelo_->fetchMore({});
    const bool haySujetos = modelo_->rowCount() > 0;
    if (haySujetos) {
        const int fila =
            filaPreferida >= 0 && filaPreferida < modelo_->rowCount() ? filaPreferida : 0;
        Planilla->selectionModel()->setCurrentIndex(
            modelo_->index(fila, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    modelo_->setFormato(sujetos::kFormatoGrilla);
    AplicoFormatoGrilla(Planilla, sujetos::kFormatoGrilla);

    muestroBotonesDeFila();
    MuestroControl(BtnCopiar, true);
    BtnCopiar->setEnabled(AdmiteCopia());
    MuestroControl(BtnSi, false);
    MuestroControl(BtnNo, false);
    HabilitoFormulario(this, false);
}

void FrmCgaSujetos::muestroBotonesDeFila()
{
    const bool haySujetos = modelo_->rowCount() > 0;
    for (QPushButton* b : {BtnModificar, BtnEliminar, BtnTodos, btnDetallar})
        MuestroControl(b, haySujetos);
    btnDetallar->setToolTip(kDetallarRetribuciones);
    btnDetallar->setAccessibleName(kDetallarRetribuciones);
    const bool colocaciones = haySujetos && sesion_.contexto.FebreroPosterior2013();
    MuestroControl(btnDetallar2, colocaciones);
    if (colocaciones) {
        btnDetallar2->setToolTip(kDetallarColocaciones);
        btnDetallar2->setAccessibleName(kDetallarColocaciones);
    }
}

bool FrmCgaSujetos::AdmiteCopia()
{
    try {
        const auto cabecera = periodos::LeoCabecera(
            *sesion_.BaseLocal, sesion_.contexto.CuitContribuyente, sesion_.contexto.PeriodoActivo);
        return cabecera && !cabecera->generada() &&
               cabecera->sinMovimientos.trimmed().compare(QStringLiteral("S"),
                                                          Qt::CaseInsensitive) != 0;
    } catch (const db::DbError&) {
        return false;
    }
}

void FrmCgaSujetos::BtnCopiar_Click()
{
    if (modo_ != Modo::Consulta || !AdmiteCopia())
        return;
    const int fila = filaActual();
    std::vector<periodos::DeclaracionOrigen> lista;
    try {
        lista = periodos::OtrasDeclaraciones(*sesion_.BaseLocal,
                                             sesion_.contexto.CuitContribuyente,
                                             sesion_.contexto.PeriodoActivo);
    } catch (...) {
        InformoError(ErrorActual(), sesion_.contexto.SeparadorMiles, this);
        return;
    }
    if (lista.empty()) {
        MensajeInformacion(QStringLiteral("El informante no tiene otras declaraciones de las que "
                                          "copiar sujetos."),
                           QStringLiteral("A"), this);
        return;
    }
    FrmCopiaSujetos dialogo(std::move(lista), this);
    dialogo.exec();
    const auto elegida = dialogo.Elegida();
    if (!elegida)
        return;

    // A long copy shows its progress; it cannot be cut short halfway (one transaction).
    QProgressDialog progreso(QStringLiteral("Copiando sujetos ..."), QString(), 0, 100, this);
    progreso.setObjectName(QStringLiteral("prgCopia"));
    progreso.setWindowTitle(kCopiar);
    progreso.setWindowModality(Qt::WindowModal);
    progreso.setMinimumDuration(500);
    progreso.setAutoClose(false);
    progreso.setValue(0);
    periodos::PedidoCopia pedido;
    pedido.periodoOrigen = elegida->periodo;
    pedido.secuenciaOrigen = elegida->secuencia;
    pedido.progreso = [&progreso](qint64 leidos, qint64 total) {
        progreso.setValue(total > 0 ? int(leidos * 100 / total) : 100);
    };
    EstadoBarra(sesion_, 1);
    const periodos::ResultadoCopia r =
        periodos::CopioSujetos(*sesion_.BaseLocal, sesion_.contexto, *motor_, pedido);
    EstadoBarra(sesion_, 2);
    progreso.close();

    using Estado = periodos::ResultadoCopia::Estado;
    if (r.estado != Estado::Hecha) {
        MensajeError(r.mensaje, this);
        return;
    }
    // The copied subjects are shown as the search finds them, not kept in sight as a typed one.
    buscador_->Suelto();
    LimpioFormulario(this);
    ModoConsulta(fila);
    vuelvoALaGrilla(filaActual());
    const QString resumen =
        QStringLiteral("Sujetos copiados de la declaración %1: %2.")
            .arg(FormatoPeriodo(elegida->periodo), r.Resumen());
    if (r.rechazados == 0) {
        MensajeInformacion(resumen, QStringLiteral("I"), this);
        return;
    }
    const QString rechazos =
        resumen + QStringLiteral("\nLos sujetos rechazados no pasaron los controles del "
                                 "período y figuran en la lista de errores.");
    if (!pListoErrores) {
        MensajeAdvertencia(rechazos, this);
        return;
    }
    if (Pregunto(QStringLiteral("ADVERTENCIA"), rechazos + QStringLiteral(" ¿Desea verla?"),
                 Icono::Advertencia, this))
        pListoErrores();
}

void FrmCgaSujetos::vuelvoALaGrilla(int fila)
{
    {
        const Silencio silencio(silencio_);
        Planilla->setEnabled(true);
        Planilla->setFocus(Qt::OtherFocusReason);
        if (fila >= 0 && fila < modelo_->rowCount())
            Planilla->selectionModel()->setCurrentIndex(
                modelo_->index(fila, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    MuevoDatos();
}

void FrmCgaSujetos::MuevoDatos()
{
    LimpioFormulario(this);
    nifSeleccionado_.clear();
    const QModelIndex actual = Planilla->currentIndex();
    if (!modelo_ || !actual.isValid())
        return;
    const int fila = actual.row();
    // c(n): the text of grid column n of the current row (1 the person type ... 17).
    auto c = [this, fila](int n) { return modelo_->index(fila, n - 1).data().toString(); };

    PosicionoCombo(cmbTipoPersona, c(1), 1);
    txtNIF->setText(c(2));
    nifSeleccionado_ = c(2);
    if (c(1).trimmed().toDouble() != 1) {
        muestroSolapa(false);
        txtDeno->setText(c(3));
        PosicionoCombo(cmbEntidad, c(4), 2);
        if (c(4) == kEntidadOtras) {
            muestroDescripcion(true);
            txtDescripcion->setText(c(5));
        } else {
            muestroDescripcion(false);
        }
        PosicionoCombo(cmbPaisConstitucion, c(8), 3);
        FechaConstitucion->setText(c(9));
    } else {
        muestroSolapa(true);
        txtApyn->setText(c(3));
        PosicionoCombo(cmbTdoc, c(4), 2);
        txtNroDoc->setText(c(5));
        PosicionoCombo(cmbPaisExpidio, c(6), 3);
        PosicionoCombo(cmbNacionalidad, c(7), 3);
        PosicionoCombo(cmbPaisNacimiento, c(8), 3);
        FechaNacimiento->setText(c(9));
    }
    PosicionoCombo(cmbPaisResidencia, c(10), 3);
    txtEstado->setText(c(11));
    txtCiudad->setText(c(12));
    txtDireccion->setText(c(13));
    PosicionoCombo(cmbResidenciaTributaria, c(14), 3);
    // Each of the two is shown whenever it is stored: a representative's CUIT kept without a
    // CDI would otherwise be hidden, and lost (or refused) on the next Modificar.
    if (c(15).trimmed().toDouble() != 0)
        txtCDI->setText(c(15));
    if (c(16).trimmed().toDouble() != 0)
        CUIT1->setText(c(16));
    txtApynRL->setText(c(17));
    filaGuardada_ = fila;
}

void FrmCgaSujetos::muestroSolapa(bool personaFisica)
{
    const int mostrar = personaFisica ? 0 : 1;
    Solapas->setTabEnabled(mostrar, true);
    Solapas->setCurrentIndex(mostrar);
    Solapas->setTabEnabled(1 - mostrar, false);
}

void FrmCgaSujetos::muestroDescripcion(bool mostrar)
{
    // Shown while browsing too, but typed into only while adding or modifying. A hidden
    // description is emptied: it would otherwise be refused for an entity that takes none,
    // with the focus sent to a field the user cannot see.
    Label18->setVisible(mostrar);
    txtDescripcion->setVisible(mostrar);
    Label18->setEnabled(mostrar);
    txtDescripcion->setEnabled(mostrar && modo_ != Modo::Consulta);
    if (!mostrar)
        txtDescripcion->clear();
}

void FrmCgaSujetos::cmbTipoPersona_Click()
{
    const QString texto = cmbTipoPersona->currentText();
    if (texto.isEmpty())
        return;
    muestroSolapa(texto.left(1) == QStringLiteral("1"));
}

void FrmCgaSujetos::cmbEntidad_Click()
{
    const QString texto = cmbEntidad->currentText();
    if (texto.isEmpty())
        return;
    const bool otras = texto.left(2) == kEntidadOtras;
    muestroDescripcion(otras);
    if (otras)
        txtDescripcion->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaSujetos::ocultoBotonesSalvo(QPushButton* boton)
{
    for (QPushButton* b : {BtnSalir, BtnAgregar, BtnModificar, BtnEliminar, BtnTodos, btnDetallar,
                           btnDetallar2, BtnCopiar}) {
        if (b != boton)
            b->hide();
    }
    boton->setEnabled(false);
}

void FrmCgaSujetos::BtnAgregar_Click()
{
    const Silencio silencio(silencio_);
    modo_ = Modo::Alta;
    ocultoBotonesSalvo(BtnAgregar);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);

    LimpioFormulario(this);
    HabilitoFormulario(this, true);
    filaGuardada_ = -1;
    // No entity type chosen yet: no description.
    muestroDescripcion(false);
    cmbTipoPersona->setEnabled(true);
    cmbTipoPersona->setCurrentIndex(-1);
    cmbTipoPersona->setFocus(Qt::OtherFocusReason);
    Planilla->setEnabled(false);
    cambios_->Empiezo();
}

void FrmCgaSujetos::BtnModificar_Click()
{
    const Silencio silencio(silencio_);
    modo_ = Modo::Modificacion;
    ocultoBotonesSalvo(BtnModificar);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);

    LimpioFormulario(this);
    HabilitoFormulario(this, true);
    MuevoDatos();
    cmbTipoPersona->setFocus(Qt::OtherFocusReason);
    Planilla->setEnabled(false);
    cambios_->Empiezo();
}

void FrmCgaSujetos::BtnEliminar_Click(bool todos)
{
    int fila = -1;
    {
        const Silencio silencio(silencio_);
        ocultoBotonesSalvo(todos ? BtnTodos : BtnEliminar);
        MuevoDatos();
        fila = filaActual();
        filaGuardada_ = -1;
        Planilla->setEnabled(false);
    }

    const bool si = todos ? PreguntoEliminacion(QStringLiteral("ADVERTENCIA"),
                                                kPreguntaEliminarTodos, Icono::Advertencia, this)
                          : PreguntoEliminacion(QStringLiteral("CONFIRMACION"), kPreguntaEliminar,
                                                Icono::Advertencia, this);
    bool borrado = false;
    if (si) {
        try {
            if (todos)
                sujetos::EliminoTodos(*sesion_.BaseLocal, sesion_.contexto);
            else
                sujetos::Elimino(*sesion_.BaseLocal, sesion_.contexto, nifSeleccionado_);
            borrado = true;
        } catch (...) {
            InformoError(ErrorActual(), sesion_.contexto.SeparadorMiles, this);
        }
    }

    // Browse mode; after a delete the first row is current, otherwise the same row again.
    LimpioFormulario(this);
    ModoConsulta(borrado ? -1 : fila);
    vuelvoALaGrilla(filaActual());
}

bool FrmCgaSujetos::rechazo(const QString& mensaje, QWidget* foco)
{
    MensajeError(mensaje, this);
    foco->setFocus(Qt::OtherFocusReason);
    return false;
}

bool FrmCgaSujetos::ValidoCampos()
{
    auto valido = [this](int codigo, const QString& valor, const QString& relacionado,
                         QWidget* foco) {
        QString mensaje;
        if (motor_->ValidoCampo(codigo, valor, relacionado, QString(), kOrigenManual, &mensaje))
            return true;
        return rechazo(mensaje, foco);
    };
    auto sinRelacion = [&](int codigo, const QString& valor, QWidget* foco) {
        return valido(codigo, valor, QString(), foco);
    };
    // A date or CUIT control is read once its entry is complete and valid (or empty); if not,
    // it has shown its own message and kept the focus.
    auto fecha = [](FechaEdit* f) { return f->VerificoEntrada() ? FechaAAAAMMDD(f->text(), true)
                                                                 : QString(); };

    const QString tipo = Codigo(cmbTipoPersona, 1);
    if (!sinRelacion(campo::TipoPersona, tipo, cmbTipoPersona) ||
        !sinRelacion(campo::NIF, txtNIF->text(), txtNIF))
        return false;

    if (tipo == QStringLiteral("1")) {
        if (!sinRelacion(campo::ApellidoNombre, txtApyn->text(), txtApyn) ||
            !sinRelacion(campo::TipoDocumento, Codigo(cmbTdoc, 2), cmbTdoc) ||
            !sinRelacion(campo::NumeroDocumento, txtNroDoc->text(), txtNroDoc) ||
            !sinRelacion(campo::PaisExpidio, Codigo(cmbPaisExpidio, 3), cmbPaisExpidio) ||
            !sinRelacion(campo::Nacionalidad, Codigo(cmbNacionalidad, 3), cmbNacionalidad) ||
            !sinRelacion(campo::LugarNacimiento, Codigo(cmbPaisNacimiento, 3), cmbPaisNacimiento))
            return false;
        const QString nacimiento = fecha(FechaNacimiento);
        if (nacimiento.isNull() ||
            !sinRelacion(campo::FechaNacimiento, nacimiento, FechaNacimiento))
            return false;
    } else {
        if (!sinRelacion(campo::Denominacion, txtDeno->text(), txtDeno) ||
            !sinRelacion(campo::TipoEntidad, Codigo(cmbEntidad, 2), cmbEntidad) ||
            !valido(campo::DescripcionEntidad, txtDescripcion->text(), Codigo(cmbEntidad, 2),
                    txtDescripcion) ||
            !sinRelacion(campo::LugarConstitucion, Codigo(cmbPaisConstitucion, 3),
                         cmbPaisConstitucion))
            return false;
        const QString constitucion = fecha(FechaConstitucion);
        if (constitucion.isNull() ||
            !sinRelacion(campo::FechaConstitucion, constitucion, FechaConstitucion))
            return false;
    }

    if (!sinRelacion(campo::Direccion, txtDireccion->text(), txtDireccion) ||
        !sinRelacion(campo::EstadoProvincia, txtEstado->text(), txtEstado) ||
        !sinRelacion(campo::CiudadLocalidad, txtCiudad->text(), txtCiudad) ||
        !sinRelacion(campo::PaisResidencia, Codigo(cmbPaisResidencia, 3), cmbPaisResidencia) ||
        !sinRelacion(campo::ResidenciaTributaria, Codigo(cmbResidenciaTributaria, 3),
                     cmbResidenciaTributaria))
        return false;
    if (!txtCDI->VerificoEntrada() || !sinRelacion(campo::CDI, txtCDI->text(), txtCDI))
        return false;
    if (!CUIT1->VerificoEntrada() ||
        !valido(campo::CuitRepresentante, CUIT1->text(), txtCDI->text(), CUIT1))
        return false;
    return valido(campo::ApellidoNombreRepresentante, txtApynRL->text(), CUIT1->text(), txtApynRL);
}

void FrmCgaSujetos::BtnSi_Click()
{
    if (modo_ == Modo::Consulta)
        return;
    // A click on the button leaves the focus where it was: the field that has it is left
    // first, as Tab would leave it (a text in capitals, a date or CUIT checked).
    QWidget* foco = QApplication::focusWidget();
    if (auto* digitos = qobject_cast<CampoDigitos*>(foco)) {
        if (!digitos->VerificoEntrada())
            return;
    } else if (auto* campoTexto = qobject_cast<QLineEdit*>(foco);
               campoTexto && campoTexto->window() == this) {
        NormalizoCampo(campoTexto, QString(), 2);
    }

    if (!ValidoCampos())
        return;

    auto mayusculas = [&](const QLineEdit* t) {
        return NormalizoTexto(t->text(), QString(), 2);
    };
    const QString tipo = Codigo(cmbTipoPersona, 1);
    const bool fisica = tipo == QStringLiteral("1");

    sujetos::Sujeto s;
    s.tipoPersona = tipo.toDouble();
    s.nif = txtNIF->text();
    if (fisica) {
        s.apynRsoc = mayusculas(txtApyn);
        s.tipoDocEnt = Codigo(cmbTdoc, 2);
        s.nroDocDescripcion = SinBlancos(txtNroDoc->text());
        s.paisExpidio = Codigo(cmbPaisExpidio, 3);
        s.nacionalidad = Codigo(cmbNacionalidad, 3);
        s.lugarNacimientoConstitucion = Codigo(cmbPaisNacimiento, 3);
        s.fechaNacimientoConstitucion = FechaAAAAMMDD(FechaNacimiento->text(), true);
    } else {
        s.apynRsoc = mayusculas(txtDeno);
        s.tipoDocEnt = Codigo(cmbEntidad, 2);
        s.nroDocDescripcion = SinBlancos(txtDescripcion->text());
        s.paisExpidio = QStringLiteral("000");
        s.nacionalidad = QStringLiteral("000");
        s.lugarNacimientoConstitucion = Codigo(cmbPaisConstitucion, 3);
        s.fechaNacimientoConstitucion = FechaAAAAMMDD(FechaConstitucion->text(), true);
    }
    s.paisResidencia = Codigo(cmbPaisResidencia, 3);
    s.estadoProvincia = mayusculas(txtEstado);
    s.ciudadLocalidad = mayusculas(txtCiudad);
    s.direccion = mayusculas(txtDireccion);
    s.residenciaTributaria = Codigo(cmbResidenciaTributaria, 3);
    s.cdi = txtCDI->text().isEmpty() ? QStringLiteral("0") : txtCDI->text();
    s.cuitRepresentante = CUIT1->text().isEmpty() ? 0.0 : CUIT1->text().toDouble();
    s.apynRepresentante = mayusculas(txtApynRL);

    // The record being modified stays in sight while the search lasts, even if it no longer
    // matches it.
    qint64 numero = -1;
    if (modo_ == Modo::Modificacion && filaGuardada_ >= 0) {
        buscador_->Fijo(filaGuardada_);
        numero = buscador_->Numero(filaGuardada_);
    }

    // One transaction: the subject and the NIF carried over land together or not at all.
    int paso = 0;
    ErrorEjecucion error;
    Resultado resultado = Resultado::Grabado;
    try {
        resultado = modo_ == Modo::Alta
                        ? sujetos::Agrego(*sesion_.BaseLocal, sesion_.contexto, s, &paso)
                        : sujetos::Modifico(*sesion_.BaseLocal, sesion_.contexto, s,
                                            nifSeleccionado_, &paso);
    } catch (...) {
        error = ErrorActual(paso);
    }
    if (error.numero == 0 && resultado == Resultado::Duplicado) {
        rechazo(kYaExiste, txtNIF);
        return;
    }
    if (error.numero == 0 && resultado == Resultado::Inexistente) {
        rechazo(kInexistente, txtNIF);
        return;
    }

    InformoError(error, sesion_.contexto.SeparadorMiles, this);
    const int fila = filaGuardada_;
    LimpioFormulario(this);
    ModoConsulta(fila);
    // A modified record is current again wherever the order puts it now.
    const int donde = buscador_->Busco(numero);
    vuelvoALaGrilla(donde >= 0 ? donde : filaActual());
}

void FrmCgaSujetos::BtnNo_Click()
{
    // Nothing written: the same row as before the add or the change.
    const int fila = filaActual();
    LimpioFormulario(this);
    ModoConsulta(fila);
    vuelvoALaGrilla(filaActual());
}

void FrmCgaSujetos::DejoEntrada()
{
    if (modo_ == Modo::Consulta || !BtnNo->isVisible() || !BtnNo->isEnabled())
        return;
    if (cambios_->PuedoDejar())
        BtnNo_Click();
}

void FrmCgaSujetos::EligoFila(int fila)
{
    if (silencio_ || !modelo_)
        return;
    // In the middle of an entry another subject is shown once the user agrees to lose what
    // was typed, as Cancelar leaves it; while the grid is out of use otherwise (a delete being
    // confirmed) the selection goes back: the fields keep naming the subject asked about.
    const bool navegando = modo_ == Modo::Consulta && Planilla->isEnabled() &&
                           !BtnAgregar->isHidden() && BtnAgregar->isEnabled();
    const bool enEntrada = modo_ != Modo::Consulta && !BtnNo->isHidden() && BtnNo->isEnabled();
    if (!navegando && !(enEntrada && cambios_->PuedoDejar())) {
        const Silencio silencio(silencio_);
        SeleccionoActual(Planilla);
        return;
    }
    if (enEntrada) {
        const qint64 numero = buscador_->Numero(fila);
        BtnNo_Click();
        fila = buscador_->Busco(numero);
        if (fila < 0)
            return;
    }
    {
        const Silencio silencio(silencio_);
        Planilla->selectionModel()->setCurrentIndex(
            modelo_->index(fila, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    MuevoDatos();
}

void FrmCgaSujetos::BtnDetallar_Click(bool colocaciones)
{
    const int fila = filaActual();
    filaGuardada_ = fila;
    const QString nif = txtNIF->text();

    // Hidden for real while the detail screen is in use, and back at the same size and
    // place. The detail screen belongs to this screen's owner (the main window): a window
    // that stays shown, so the window manager keeps the detail screen over it and active.
    ErrorEjecucion fallo;
    OcultoFormulario(true, this, geometria_);
    try {
        const auto& abro = colocaciones ? pAbroColocaciones : pAbroRetribuciones;
        if (abro) {
            abro(nif);
        } else if (colocaciones) {
            FrmCgaColocaciones detalle(sesion_, parentWidget());
            detalle.pNIF = nif;
            detalle.Inicializo();
        } else {
            FrmCgaRetribuciones detalle(sesion_, parentWidget());
            detalle.pNIF = nif;
            detalle.Inicializo();
        }
    } catch (...) {
        fallo = ErrorActual();
    }
    OcultoFormulario(false, this, geometria_);
    // Told once the screen is back, over it.
    InformoError(fallo, sesion_.contexto.SeparadorMiles, this);

    // The grid is not read again: the subject that was current is current again.
    vuelvoALaGrilla(fila);
}

}  // namespace quelnor
