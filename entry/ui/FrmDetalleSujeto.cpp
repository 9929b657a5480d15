#include "entry/ui/FrmDetalleSujeto.h"

#include "entry/ui/BuscadorGrilla.h"

#include "base/Reloj.h"
#include "comun/BarraTitulo.h"
#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "comun/Silencio.h"
#include "entry/core/TablaDetalle.h"
#include "entry/ui/CombosCodigo.h"
#include "entry/ui/InformoError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace quelnor {

namespace {

const QString kEtiquetaNIF = QStringLiteral("NIF del Sujeto No Residente: ");
const QString kPreguntaEliminar = QStringLiteral("¿Confirma eliminar el registro seleccionado?");
const QString kPreguntaTodos = QStringLiteral("¿Confirma la eliminación de todos los registros?");
const QString kAdvertencia = QStringLiteral("ADVERTENCIA");

}  // namespace

FrmDetalleSujeto::FrmDetalleSujeto(Sesion& sesion, const QString& nombre, const QString& titulo,
                                   QWidget* parent)
    : QDialog(parent),
      sesion_(sesion),
      motor_(*sesion.BaseTablas, sesion.contexto, &Reloj::hoy),
      titulo_(titulo),
      cambios_(this)
{
    setObjectName(nombre);
    // Modal, of fixed size, without minimise, maximise or close boxes.
    SoloBarraTitulo(this);
    setModal(true);
}

FrmDetalleSujeto::~FrmDetalleSujeto()
{
    // The children go after this object: nothing they report may reach it any more.
    silencio_ = true;
    if (Planilla && Planilla->selectionModel())
        disconnect(Planilla->selectionModel(), nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Building

void FrmDetalleSujeto::creoEtiquetaNIF()
{
    lblNIF = new QLabel(this);
    lblNIF->setObjectName(QStringLiteral("lblNIF"));
    lblNIF->setAlignment(Qt::AlignCenter);
    QFont negrita = lblNIF->font();
    negrita.setBold(true);
    lblNIF->setFont(negrita);
}

void FrmDetalleSujeto::creoPlanilla(const QString& nombreAccesible, int anchoMinimo)
{
    const QFontMetrics fm(font());
    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(nombreAccesible);
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Eight rows high, as wide as the fields below it.
    Planilla->setFixedHeight(8 * (fm.height() + 6) + 4);
    Planilla->setMinimumWidth(anchoMinimo);
}

QComboBox* FrmDetalleSujeto::creoCombo(const char* nombre, int caracteres)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setEditable(false);
    c->setMaxVisibleItems(15);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(caracteres);
    return c;
}

QLineEdit* FrmDetalleSujeto::creoImporte(const char* nombre)
{
    const QFontMetrics fm(font());
    auto* t = new QLineEdit(this);
    t->setObjectName(QString::fromLatin1(nombre));
    ConfiguroCampoImporte(t);
    t->setFixedWidth(fm.horizontalAdvance(QString(kLargoCampoImporte + 1, u'0')) + 12);
    return t;
}

void FrmDetalleSujeto::completoPantalla(QVBoxLayout* izquierda,
                                        std::initializer_list<QWidget*> campos)
{
    // The side panel of picture buttons, known by their tool tips.
    auto boton = [&](const char* nombre, const char* tip) {
        QPushButton* b = BotonFigura(this, QString::fromLatin1(nombre), QString::fromUtf8(tip));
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
    BtnSi->setProperty(kPropiedadAtajo, kAtajoAceptar);
    connect(BtnAgregar, &QPushButton::clicked, this, [this] { BtnAgregar_Click(); });
    connect(BtnModificar, &QPushButton::clicked, this, [this] { BtnModificar_Click(); });
    connect(BtnEliminar, &QPushButton::clicked, this, [this] { BtnEliminar_Click(); });
    connect(btnTodos, &QPushButton::clicked, this, [this] { btnTodos_Click(); });
    connect(BtnSi, &QPushButton::clicked, this, [this] { BtnSi_Click(); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { DejoEntrada(); });
    connect(BtnSale, &QPushButton::clicked, this, [this] { accept(); });

    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {BtnAgregar, BtnModificar, BtnEliminar, btnTodos})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(BtnSi);
    botones->addWidget(BtnNo);
    botones->addStretch(1);
    botones->addWidget(BtnSale);

    auto* principal = new QHBoxLayout(this);
    principal->addLayout(izquierda, 1);
    principal->addLayout(botones);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    campos_ = QList<QWidget*>(campos.begin(), campos.end());
    std::vector<QWidget*> orden{Planilla};
    orden.insert(orden.end(), campos);
    orden.insert(orden.end(),
                 {BtnSi, BtnNo, BtnAgregar, BtnModificar, BtnEliminar, btnTodos, BtnSale});
    for (size_t i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    BtnSi->hide();
    BtnNo->hide();
}

namespace {

// The box layout, among `layout` and those it holds, that holds `w`; null when none does.
QBoxLayout* CajaDe(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    if (auto* caja = qobject_cast<QBoxLayout*>(layout); caja && caja->indexOf(w) >= 0)
        return caja;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* c = CajaDe(layout->itemAt(i)->layout(), w))
            return c;
    }
    return nullptr;
}

}  // namespace

void FrmDetalleSujeto::creoModelo(const registros::PartesGrilla& partes, const QString& formato,
                                  std::function<QString(int, const QVariant&)> formateador)
{
    consulta_ = registros::ConsultaSimple(partes);
    modelo_ = new ModeloConsulta(*sesion_.BaseLocal, registros::Consulta(partes, {}),
                                 parametrosSujeto(), this);
    modelo_->setFormato(formato);
    modelo_->setFormateador(std::move(formateador));
    Planilla->setModel(modelo_);
    AplicoFormatoGrilla(Planilla, formato);
    connect(Planilla->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!silencio_ && Planilla->isEnabled())
            MuevoDatos();
    });
    SigoSeleccion(Planilla, this, [this](int fila) { EligoFila(fila); });

    // The search box above the grid.
    buscador_ = new BuscadorGrilla(
        *sesion_.BaseLocal, Planilla, modelo_, partes, [this] { return parametrosSujeto(); },
        sesion_.contexto.SeparadorMiles, this);
    if (QBoxLayout* caja = CajaDe(layout(), Planilla))
        caja->insertWidget(caja->indexOf(Planilla), buscador_);
    setTabOrder(buscador_->txtBuscar, Planilla);
    connect(buscador_, &BuscadorGrilla::VistaCambiada, this, [this] {
        muestroBotonesDeConsulta(modelo_->rowCount() > 0);
        MuevoDatos();
    });
}

std::vector<QVariant> FrmDetalleSujeto::parametrosSujeto() const
{
    return registros::ParametrosSujeto(sesion_.contexto, pNIF);
}

// ---------------------------------------------------------------------------------------------
// Start-up and browsing

void FrmDetalleSujeto::Inicializo()
{
    Preparo();
    exec();
}

void FrmDetalleSujeto::Preparo()
{
    ConfiguroBotones(this);
    Arranque();
    setWindowTitle(titulo_);
    lblNIF->setText(kEtiquetaNIF + pNIF);
    RotulosExtra();
    // Each subject's records are shown from scratch: no search, the stored order.
    buscador_->Reinicio();
    // Activation: browse mode and the grid's first row in the fields; the search box takes
    // what the user types first.
    ModoConsulta();
    vuelvoALaGrilla();
    buscador_->txtBuscar->setFocus(Qt::OtherFocusReason);
}

void FrmDetalleSujeto::Arranque()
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
    int linea = 0;
    for (const ComboDeArranque& c : CombosDeArranque()) {
        paso(++linea, [&] {
            CargoCombo(c.combo, tablas, c.consulta);
            if (c.ancho)
                AnchoCombo(c.combo, this);
        });
    }
    // The grid's query is tried here, so that a failure is reported as the start-up's.
    paso(++linea,
         [&] { registros::PruebaConsulta(*sesion_.BaseLocal, consulta_, sesion_.contexto, pNIF); });
    LimpioFormulario(this);
    EstadoBarra(sesion_, 2);
}

void FrmDetalleSujeto::muestroBotonesDeConsulta(bool mostrar)
{
    MuestroControl(BtnModificar, mostrar);
    MuestroControl(BtnEliminar, mostrar);
    MuestroControl(btnTodos, mostrar);
}

void FrmDetalleSujeto::ModoConsulta()
{
    const Silencio silencio(silencio_);
    modo_ = Modo::Consulta;
    MuestroControl(BtnAgregar, true);
    MuestroControl(BtnSale, true);
    MuestroControl(BtnSi, false);
    MuestroControl(BtnNo, false);

    buscador_->Refresco();
    muestroBotonesDeConsulta(modelo_->rowCount() > 0);

    Planilla->setEnabled(true);
    HabilitoFormulario(this, false);
}

void FrmDetalleSujeto::vuelvoALaGrilla()
{
    {
        const Silencio silencio(silencio_);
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

void FrmDetalleSujeto::termino()
{
    {
        const Silencio silencio(silencio_);
        // The grid takes the focus first, so that no field is left after it was cleared.
        Planilla->setEnabled(true);
        Planilla->setFocus(Qt::OtherFocusReason);
        LimpioFormulario(this);
        ModoConsulta();
    }
    vuelvoALaGrilla();
}

// ---------------------------------------------------------------------------------------------
// The picture buttons

void FrmDetalleSujeto::BtnAgregar_Click()
{
    const Silencio silencio(silencio_);
    modo_ = Modo::Alta;
    MuestroControl(BtnSale, false);
    muestroBotonesDeConsulta(false);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);
    Planilla->setEnabled(false);
    LimpioFormulario(this);
    LimpioDependientes();
    BtnAgregar->setEnabled(false);
    HabilitoFormulario(this, true);
    cmbTipo->setCurrentIndex(-1);
    cmbTipo->setFocus(Qt::OtherFocusReason);
    cambios_.Empiezo();
}

void FrmDetalleSujeto::BtnModificar_Click()
{
    const Silencio silencio(silencio_);
    modo_ = Modo::Modificacion;
    BtnModificar->setEnabled(false);
    MuestroControl(BtnSale, false);
    MuestroControl(BtnAgregar, false);
    MuestroControl(BtnEliminar, false);
    MuestroControl(btnTodos, false);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);
    Planilla->setEnabled(false);
    HabilitoFormulario(this, true);  // the fields already show the row
    AjustoAlModificar();
    cmbTipo->setFocus(Qt::OtherFocusReason);
    cambios_.Empiezo();
}

void FrmDetalleSujeto::DejoEntrada()
{
    if (modo_ == Modo::Consulta || !BtnNo->isVisible() || !BtnNo->isEnabled())
        return;
    if (cambios_.PuedoDejar())
        termino();
}

void FrmDetalleSujeto::EligoFila(int fila)
{
    if (silencio_)
        return;
    // In the middle of an entry another record is shown once the user agrees to lose what
    // was typed, as Cancelar leaves it; while the grid is out of use otherwise (a delete being
    // confirmed) the selection goes back: the fields keep showing the record asked about.
    const bool navegando = modo_ == Modo::Consulta && Planilla->isEnabled() &&
                           !BtnAgregar->isHidden() && BtnAgregar->isEnabled();
    const bool enEntrada = modo_ != Modo::Consulta && !BtnNo->isHidden() && BtnNo->isEnabled();
    if (!navegando && !(enEntrada && cambios_.PuedoDejar())) {
        const Silencio silencio(silencio_);
        SeleccionoActual(Planilla);
        return;
    }
    if (enEntrada) {
        const qint64 numero = buscador_->Numero(fila);
        termino();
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

void FrmDetalleSujeto::BtnEliminar_Click()
{
    {
        const Silencio silencio(silencio_);
        BtnEliminar->setEnabled(false);
        MuestroControl(BtnSale, false);
        MuestroControl(BtnModificar, false);
        MuestroControl(BtnAgregar, false);
        MuestroControl(btnTodos, false);
    }
    if (PreguntoEliminacion(kAdvertencia, kPreguntaEliminar, Icono::Advertencia, this)) {
        try {
            EliminoSeleccionado();
        } catch (...) {
            InformoError(ErrorActual(3), sesion_.contexto.SeparadorMiles, this);
        }
    }
    termino();
}

void FrmDetalleSujeto::btnTodos_Click()
{
    {
        const Silencio silencio(silencio_);
        btnTodos->setEnabled(false);
        MuestroControl(BtnSale, false);
        MuestroControl(BtnAgregar, false);
        MuestroControl(BtnModificar, false);
        MuestroControl(BtnEliminar, false);
    }
    MuevoDatos();
    if (PreguntoEliminacion(kAdvertencia, kPreguntaTodos, Icono::Advertencia, this)) {
        try {
            EliminoTodos();
        } catch (...) {
            InformoError(ErrorActual(3), sesion_.contexto.SeparadorMiles, this);
        }
    }
    termino();
}

void FrmDetalleSujeto::rechazo(const QString& mensaje, QWidget* foco)
{
    MensajeError(mensaje, this);
    foco->setFocus(Qt::OtherFocusReason);
}

void FrmDetalleSujeto::BtnSi_Click()
{
    salgoDelCampoActual();
    if (!Valido())
        return;

    // The record being modified stays in sight while the search lasts, and current.
    qint64 numero = -1;
    if (modo_ == Modo::Modificacion && Planilla->currentIndex().isValid()) {
        buscador_->Fijo(Planilla->currentIndex().row());
        numero = buscador_->Numero(Planilla->currentIndex().row());
    }
    registros::Resultado r;
    try {
        r = Grabo();
    } catch (...) {
        // Nothing was written (the transaction was rolled back): the failure is told and
        // the screen goes back to browsing, as the subjects screen does.
        InformoError(ErrorActual(5), sesion_.contexto.SeparadorMiles, this);
        termino();
        return;
    }
    switch (r) {
    case registros::Resultado::Duplicado:
        rechazo(TextoDuplicado(), cmbTipo);
        return;
    case registros::Resultado::Inexistente:
        rechazo(TextoInexistente(), cmbTipo);
        return;
    case registros::Resultado::Grabado:
        termino();
        if (const int fila = buscador_->Busco(numero); fila >= 0) {
            {
                const Silencio silencio(silencio_);
                Planilla->selectionModel()->setCurrentIndex(
                    modelo_->index(fila, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            MuevoDatos();
        }
        return;
    }
}

void FrmDetalleSujeto::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Opened while the screen that asked for it goes out of view, which hands the keyboard
    // to its owner: this one takes it once that is done.
    if (!evento->spontaneous()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) {
                raise();
                activateWindow();
            }
        });
    }
}

void FrmDetalleSujeto::keyPressEvent(QKeyEvent* evento)
{
    // The keys that reach the screen are those its controls leave: Enter on a button runs
    // the button itself, a date entry keeps an Enter it refuses.
    if (EsIntro(evento) || EsAtajoAceptar(evento)) {
        evento->accept();
        // On the grid or the search box Enter starts nothing.
        if (modo_ == Modo::Consulta || !BtnSi->isVisible() || !BtnSi->isEnabled())
            return;
        if (EsAtajoAceptar(evento) || AvanzoConIntro(campos_) == Intro::Ultimo)
            BtnSi_Click();
        return;
    }
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        evento->accept();  // with Alt or Shift+Ctrl: nothing
        return;
    case Qt::Key_Escape:
        // Escape cancels an entry as Cancelar does; in browse mode it leaves as Salir does.
        evento->accept();
        if (modo_ != Modo::Consulta) {
            DejoEntrada();
            return;
        }
        reject();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void FrmDetalleSujeto::reject()
{
    // Escape in browse mode and a close asked by the window system come here. The screen
    // is left where Salir could leave it, and in the middle of an entry once the user
    // agrees to lose what was typed; while a delete is being confirmed it stays.
    if (modo_ != Modo::Consulta) {
        if (!BtnNo->isVisible() || !BtnNo->isEnabled() || !cambios_.PuedoDejar())
            return;
        termino();
    }
    if (modo_ == Modo::Consulta && BtnSale->isVisible() && BtnSale->isEnabled())
        accept();
}

}  // namespace quelnor
