#include "periods/ui/FrmSelPeriodo.h"

#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "comun/Silencio.h"
#include "base/Reloj.h"
#include "periods/core/Cabeceras.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quelnor {

using namespace periodos;

namespace {

const QString kConMovimientos = QStringLiteral("Presentación CON movimientos");
const QString kSinMovimientos = QStringLiteral("Presentación SIN movimientos");

// Focus changes that the old toolkit did not report to the field: another application or a
// message box taking the activation, a menu opening.
bool cambioDeVentana(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason ||
           r == Qt::MenuBarFocusReason;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CampoPeriodo::CampoPeriodo(QWidget* parent) : QLineEdit(parent)
{
    // The key filter lets no such character in, but a paste or an input method may bring a
    // character outside the basic plane that the field's length cuts in two; the field is
    // never shown (or checked) with half of it.
    DescartoMediosCaracteres(this);
}

void CampoPeriodo::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (cambioDeVentana(e->reason()))
        return;
    // FormateaCampo. A mouse click would place the caret after this event, so the
    // selection is made again once the click has been handled.
    selectAll();
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void CampoPeriodo::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!cambioDeVentana(e->reason()) && alSalir)
        alSalir();
}

void CampoPeriodo::keyPressEvent(QKeyEvent* e)
{
    // Only what would be typed into the field is judged: a printable character, or the text a
    // paste would bring. Digits go in; anything else is refused with the warning and never
    // inserted, so a selected text is kept. Keys that type nothing (Backspace, Tab, Enter,
    // Delete, the arrows, Escape, function keys) go on untouched, and so does every key held
    // with Ctrl, Alt or Meta (select all, copy, cut, undo, a menu's letter): a shortcut is not
    // typing.
    auto soloDigitos = [](const QString& texto) {
        return std::all_of(texto.begin(), texto.end(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (e->matches(QKeySequence::Paste)) {
        if (!soloDigitos(QGuiApplication::clipboard()->text())) {
            e->accept();
            MensajeAdvertencia(kSoloNumeros, this);
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Typed text is any but a control character (Escape, Backspace ... carry one): a
    // character outside the basic plane, an emoji, starts with half of a pair.
    const QString texto = e->text();
    const bool imprimible =
        !texto.isEmpty() && texto.front().category() != QChar::Other_Control;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // Such a key that would still bring a character (Alt and a letter, on some
        // keyboards) brings none but a digit.
        if (imprimible && !soloDigitos(texto)) {
            e->ignore();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (imprimible && !soloDigitos(texto)) {
        e->accept();
        MensajeAdvertencia(kSoloNumeros, this);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------

FrmSelPeriodo::FrmSelPeriodo(Sesion& sesion, QWidget* parent) : QWidget(parent), sesion_(sesion)
{
    setObjectName(QStringLiteral("frmSelPeriodo"));
    armoPantalla();

    // Load: ConfiguroBotones, the caption, the 100 sequence entries, the grid's query.
    ConfiguroBotones(this);
    setWindowTitle(QStringLiteral("DDJJ - C.U.I.T. ") +
                   FormatoCuit(sesion_.contexto.CuitContribuyente));
    cmbSecuencia->addItem(QStringLiteral("Original"));
    for (int n = 1; n <= 99; ++n)
        cmbSecuencia->addItem(QStringLiteral("Rectificativa %1").arg(n));
    cmbSecuencia->setCurrentIndex(-1);

    modelo_ = new ModeloConsulta(*sesion_.BaseLocal, ConsultaGrilla(sesion_.BaseLocal),
                                 {sesion_.contexto.CuitContribuyente}, this);
    modelo_->setFormato(kFormatoGrilla);
    Planilla->setModel(modelo_);
    AplicoFormatoGrilla(Planilla, kFormatoGrilla);
    // Wide enough for the four columns and a vertical scroll bar: no horizontal one.
    int ancho = Planilla->verticalHeader()->width() + 2 * Planilla->frameWidth() +
                Planilla->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < modelo_->columnCount(); ++c)
        ancho += Planilla->columnWidth(c);
    Planilla->setMinimumWidth(ancho);
    Planilla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(Planilla->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!silencio_ && Planilla->isEnabled())
            MuevoDatos();
    });
}

FrmSelPeriodo::~FrmSelPeriodo()
{
    // The children go after this object: nothing they report may reach it any more.
    silencio_ = true;
    txtMes->alSalir = nullptr;
    txtAnio->alSalir = nullptr;
    Planilla->removeEventFilter(this);
    disconnect(Planilla->selectionModel(), nullptr, this, nullptr);
    disconnect(chkSinMovimientos, nullptr, this, nullptr);
}

void FrmSelPeriodo::armoPantalla()
{
    Planilla = new QTableView(this);
    Planilla->setObjectName(QStringLiteral("Planilla"));
    Planilla->setAccessibleName(QStringLiteral("Períodos"));
    Planilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Planilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Planilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Planilla->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    Planilla->setWordWrap(false);
    Planilla->horizontalHeader()->setHighlightSections(false);
    Planilla->horizontalHeader()->setStretchLastSection(true);
    Planilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Planilla->installEventFilter(this);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAccessibleName(QStringLiteral("Nueva declaración"));

    lblPeriodo = new QLabel(QStringLiteral("Período"), Frame1);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblSecuencia = new QLabel(QStringLiteral("Secuencia"), Frame1);
    lblSecuencia->setObjectName(QStringLiteral("lblSecuencia"));

    const QFontMetrics fm(font());
    auto campo = [&](const char* nombre, const QString& accesible, int largo, const char* tip) {
        auto* c = new CampoPeriodo(Frame1);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setAccessibleName(accesible);
        c->setMaxLength(largo);
        c->setToolTip(QString::fromUtf8(tip));
        c->setAlignment(Qt::AlignCenter);
        c->setFixedWidth(fm.horizontalAdvance(QString(largo + 2, u'0')) + 16);
        c->setEnabled(false);
        return c;
    };
    txtMes =
        campo("txtMes", QStringLiteral("Mes"), 2, "Completar con el mes del período a informar");
    txtAnio =
        campo("txtAnio", QStringLiteral("Año"), 4, "Completar con el año del período a informar");
    txtMes->alSalir = [this] { txtMes_LostFocus(); };
    txtAnio->alSalir = [this] { txtAnio_LostFocus(); };
    lblPeriodo->setBuddy(txtMes);
    auto* barra = new QLabel(QStringLiteral("/"), Frame1);
    barra->setAccessibleName(QString());

    cmbSecuencia = new QComboBox(Frame1);
    cmbSecuencia->setObjectName(QStringLiteral("cmbSecuencia"));
    cmbSecuencia->setAccessibleName(QStringLiteral("Secuencia"));
    cmbSecuencia->setEditable(false);
    cmbSecuencia->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblSecuencia->setBuddy(cmbSecuencia);

    chkSinMovimientos = new QCheckBox(kConMovimientos, Frame1);
    chkSinMovimientos->setObjectName(QStringLiteral("chkSinMovimientos"));
    chkSinMovimientos->setAccessibleName(kConMovimientos);
    chkSinMovimientos->setToolTip(
        QStringLiteral("Marque la casilla si desea realizar una presentación sin movimientos."));
    chkSinMovimientos->setChecked(true);
    connect(chkSinMovimientos, &QCheckBox::toggled, this, [this] { chkSinMovimientos_Click(); });

    auto* grilla = new QGridLayout(Frame1);
    grilla->addWidget(lblPeriodo, 0, 0);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(4);
    fila->addWidget(txtMes);
    fila->addWidget(barra);
    fila->addWidget(txtAnio);
    fila->addStretch(1);
    grilla->addLayout(fila, 0, 1);
    grilla->addWidget(lblSecuencia, 1, 0);
    grilla->addWidget(cmbSecuencia, 1, 1, Qt::AlignLeft);
    grilla->addWidget(chkSinMovimientos, 2, 0, 1, 2);
    grilla->setColumnStretch(1, 1);
    Frame1->setEnabled(false);

    auto boton = [&](const char* nombre, const char* tip) {
        QPushButton* b =
            BotonFigura(this, QString::fromLatin1(nombre), QString::fromUtf8(tip));
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(44, 36);
        return b;
    };
    BtnAgregar = boton("BtnAgregar", "Agregar");
    BtnBorrar = boton("BtnBorrar", "Eliminar");
    BtnSi = boton("BtnSi", "Aceptar");
    BtnNo = boton("BtnNo", "Cancelar");
    connect(BtnAgregar, &QPushButton::clicked, this, [this] { BtnAgregar_Click(); });
    connect(BtnBorrar, &QPushButton::clicked, this, [this] { BtnBorrar_Click(); });
    connect(BtnSi, &QPushButton::clicked, this, [this] { BtnSi_Click(); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { BtnNo_Click(); });
    BtnBorrar->hide();
    BtnSi->hide();
    BtnNo->hide();

    auto* botones = new QHBoxLayout;
    botones->addWidget(BtnAgregar);
    botones->addWidget(BtnBorrar);
    botones->addStretch(1);
    botones->addWidget(BtnSi);
    botones->addWidget(BtnNo);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Planilla, 1);
    principal->addWidget(Frame1);
    principal->addLayout(botones);

    setTabOrder(Planilla, txtMes);
    setTabOrder(txtMes, txtAnio);
    setTabOrder(txtAnio, cmbSecuencia);
    setTabOrder(cmbSecuencia, chkSinMovimientos);
    setTabOrder(chkSinMovimientos, BtnSi);
    setTabOrder(BtnSi, BtnNo);
    setTabOrder(BtnNo, BtnAgregar);
    setTabOrder(BtnAgregar, BtnBorrar);

    setMinimumSize(420, 380);
}

bool FrmSelPeriodo::enAlta() const
{
    return Frame1->isEnabled() && !Planilla->isEnabled();
}

void FrmSelPeriodo::habilito(const char* accion, bool habilitar)
{
    if (QAction* a = sesion_.accion(QString::fromLatin1(accion)))
        a->setEnabled(habilitar);
}

void FrmSelPeriodo::muestro(const char* accion, bool mostrar)
{
    if (QAction* a = sesion_.accion(QString::fromLatin1(accion)))
        a->setVisible(mostrar);
}

// ---------------------------------------------------------------------------------------------

void FrmSelPeriodo::ControloPeriodo()
{
    const Silencio silencio(silencio_);
    Planilla->setEnabled(true);
    LimpioFormulario(this);
    MuestroControl(BtnAgregar, true);

    // The grid's rows again (a generation may have made the table of filed versions since);
    // the current row stays on the active declaration when it is listed, else it is the first.
    modelo_->cambioConsulta(ConsultaGrilla(sesion_.BaseLocal),
                            {sesion_.contexto.CuitContribuyente});
    modelo_->leoTodo();
    const bool hayFilas = modelo_->rowCount() > 0;
    if (hayFilas) {
        int fila = 0;
        const QString activo = sesion_.contexto.PeriodoActivo.isEmpty()
                                   ? QString()
                                   : FormatoPeriodo(sesion_.contexto.PeriodoActivo);
        for (int i = 0; i < modelo_->rowCount(); ++i) {
            if (!activo.isEmpty() && modelo_->valor(i, 0).toString() == activo) {
                fila = i;
                break;
            }
        }
        Planilla->selectionModel()->setCurrentIndex(
            modelo_->index(fila, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    modelo_->setFormato(kFormatoGrilla);
    AplicoFormatoGrilla(Planilla, kFormatoGrilla);

    MuestroControl(BtnBorrar, hayFilas);
    MuestroControl(BtnSi, false);
    MuestroControl(BtnNo, false);
    cmbSecuencia->setCurrentIndex(-1);
    Frame1->setEnabled(false);
}

void FrmSelPeriodo::MuevoDatos()
{
    const QModelIndex actual = Planilla->currentIndex();
    if (!actual.isValid()) {
        habilito("m1", false);
        return;
    }
    habilito("m1", true);

    const int fila = actual.row();
    const QString pdo = modelo_->valor(fila, 0).toString();
    txtMes->setText(pdo.left(2));
    txtAnio->setText(pdo.right(4));
    cmbSecuencia->setCurrentIndex(int(Valor(modelo_->valor(fila, 1).toString())));
    chkSinMovimientos->setChecked(modelo_->valor(fila, 2).toString() == QStringLiteral("N"));

    ContextoEjecucion& ctx = sesion_.contexto;
    ctx.PeriodoActivo = ArmoPeriodo(txtAnio->text(), txtMes->text());
    ctx.SecuenciaActiva = TextoSecuencia(cmbSecuencia->currentIndex());
    ctx.SinMovimientosActivo =
        chkSinMovimientos->isChecked() ? QStringLiteral("N") : QStringLiteral("S");

    MuestroControl(BtnBorrar, true);
    if (isVisible())
        repaint();
    EstadoBarra(sesion_, 1);
    EstadoBarra(sesion_, 2);
    // FiltroDeclaracion is the fixed condition "CUIT = ? AND Periodo = ?"; its values are
    // CuitContribuyente and the PeriodoActivo just set.
    ManejoMenu();
}

void FrmSelPeriodo::ManejoMenu()
{
    const ContextoEjecucion& ctx = sesion_.contexto;
    if (chkSinMovimientos->isChecked()) {
        habilito("mPP", true);
        habilito("m13", true);
        habilito("mImpMnu", true);
        const bool febrero = ctx.FebreroPosterior2013();
        muestro("mLstRel", febrero);
        bool sujetos = false;
        try {
            sujetos = TieneSujetos(*sesion_.BaseLocal, ctx.CuitContribuyente, ctx.PeriodoActivo);
        } catch (const db::DbError& e) {
            MensajeError(e.message(), this);
        }
        muestro("mImpRet", sujetos);
        muestro("mImpCol", sujetos && febrero);
    } else {
        habilito("mPP", false);
        habilito("m13", false);
        habilito("mImpMnu", false);
    }
    habilito("m1", true);
}

// ---------------------------------------------------------------------------------------------

void FrmSelPeriodo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    // Activation: the screen shown at load and again when a command's screen closes.
    ControloPeriodo();
    vuelvoALaGrilla();
}

bool FrmSelPeriodo::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == Planilla && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A grid being disabled (the add step) gives its focus away: not news either.
        if (!cambioDeVentana(reason) && Planilla->isEnabled() && !silencio_)
            MuevoDatos();
    }
    return QWidget::eventFilter(obj, e);
}

void FrmSelPeriodo::chkSinMovimientos_Click()
{
    const QString texto = chkSinMovimientos->isChecked() ? kConMovimientos : kSinMovimientos;
    chkSinMovimientos->setText(texto);
    chkSinMovimientos->setAccessibleName(texto);
}

void FrmSelPeriodo::txtMes_LostFocus()
{
    const QString mes = txtMes->text();
    if (mes.isEmpty())
        return;
    if (auto r = ControloMes(mes)) {
        MensajeError(r->mensaje, this);
        txtMes->setFocus(Qt::OtherFocusReason);
        return;
    }
    txtMes->setText(MesDosDigitos(mes));
}

void FrmSelPeriodo::txtAnio_LostFocus()
{
    if (auto r = ControloAnio(txtAnio->text())) {
        txtAnio->setFocus(Qt::OtherFocusReason);
        Interaccion::actual().mensaje(this, r->titulo, r->mensaje, Icono::Error, Botones::Aceptar);
    }
}

void FrmSelPeriodo::BtnAgregar_Click()
{
    const Silencio silencio(silencio_);
    habilito("m1", false);
    Frame1->setEnabled(true);
    txtAnio->setEnabled(true);
    txtAnio->clear();
    cmbSecuencia->setCurrentIndex(-1);
    chkSinMovimientos->setChecked(true);
    MuestroControl(BtnSi, true);
    MuestroControl(BtnNo, true);
    MuestroControl(BtnBorrar, false);
    BtnAgregar->setEnabled(false);
    Planilla->setEnabled(false);
    MensajeAdvertencia(kAvisoAnexo, this);
    txtMes->setEnabled(true);
    txtMes->clear();
    txtMes->setFocus(Qt::OtherFocusReason);
}

void FrmSelPeriodo::rechazo(const QString& mensaje, const QString& titulo, QWidget* foco)
{
    if (titulo.isEmpty()) {
        MensajeError(mensaje, this);
        foco->setFocus(Qt::OtherFocusReason);
    } else {
        foco->setFocus(Qt::OtherFocusReason);
        Interaccion::actual().mensaje(this, titulo, mensaje, Icono::Error, Botones::Aceptar);
    }
}

void FrmSelPeriodo::vacioDeclaracion()
{
    ContextoEjecucion& ctx = sesion_.contexto;
    ctx.PeriodoActivo.clear();
    ctx.SecuenciaActiva.clear();
    ctx.SinMovimientosActivo.clear();
}

void FrmSelPeriodo::BtnSi_Click()
{
    if (auto r = ControloAlta(txtMes->text(), txtAnio->text(), cmbSecuencia->currentIndex(),
                              Reloj::hoy())) {
        QWidget* foco = r->foco == Foco::Mes    ? static_cast<QWidget*>(txtMes)
                        : r->foco == Foco::Anio ? static_cast<QWidget*>(txtAnio)
                                                : static_cast<QWidget*>(cmbSecuencia);
        rechazo(r->mensaje, r->titulo, foco);
        return;
    }

    ContextoEjecucion& ctx = sesion_.contexto;
    ctx.PeriodoActivo = ArmoPeriodo(txtAnio->text(), txtMes->text());
    ctx.SecuenciaActiva = TextoSecuencia(cmbSecuencia->currentIndex());
    ctx.SinMovimientosActivo =
        chkSinMovimientos->isChecked() ? QStringLiteral("N") : QStringLiteral("S");

    try {
        const auto existente =
            LeoCabecera(*sesion_.BaseLocal, ctx.CuitContribuyente, ctx.PeriodoActivo);
        const Decision d = DecidoAlta(existente, ctx.SecuenciaActiva);
        if (d.rechazo()) {
            vacioDeclaracion();
            rechazo(d.mensaje, {}, txtMes);
            return;
        }
        const bool borrar = d.preguntaBorrar && PreguntoEliminacion(kTituloPreguntaBorrar,
                                                                    kPreguntaBorrar,
                                                                    Icono::Pregunta, this);
        GraboCabecera(*sesion_.BaseLocal, ctx.CuitContribuyente, ctx.PeriodoActivo,
                      ctx.SecuenciaActiva, ctx.SinMovimientosActivo, borrar);
    } catch (const db::DbError& e) {
        // A database error: the message, nothing written (one transaction) and the screen
        // still adding.
        vacioDeclaracion();
        rechazo(e.message(), {}, txtMes);
        return;
    }

    EstadoBarra(sesion_, 1);
    EstadoBarra(sesion_, 2);
    ManejoMenu();
    ControloPeriodo();
    vuelvoALaGrilla();
}

void FrmSelPeriodo::BtnNo_Click()
{
    ControloPeriodo();
    vuelvoALaGrilla();
}

void FrmSelPeriodo::BtnBorrar_Click()
{
    const Silencio silencio(silencio_);
    habilito("m1", false);
    MuestroControl(BtnAgregar, false);
    BtnBorrar->setEnabled(false);
    MuestroControl(BtnSi, false);
    MuestroControl(BtnNo, false);

    if (PreguntoEliminacion(QStringLiteral("ADVERTENCIA"), kPreguntaEliminarPeriodo,
                            Icono::Advertencia, this)) {
        const ContextoEjecucion& ctx = sesion_.contexto;
        try {
            BorroPeriodo(*sesion_.BaseLocal, ctx.CuitContribuyente, ctx.PeriodoActivo);
            // The deleted declaration is no longer active; the grid's row chosen next is.
            vacioDeclaracion();
            EstadoBarra(sesion_, 2);
        } catch (const db::DbError& e) {
            MensajeError(e.message(), this);
        }
    }

    LimpioFormulario(this);
    ControloPeriodo();
    vuelvoALaGrilla();
}

void FrmSelPeriodo::vuelvoALaGrilla()
{
    // The current column moved to the last and back to the first: MuevoDatos (once) for the
    // grid's current row.
    {
        const Silencio silencio(silencio_);
        Planilla->setEnabled(true);
        Planilla->setFocus(Qt::OtherFocusReason);
        const QModelIndex actual = Planilla->currentIndex();
        if (actual.isValid()) {
            Planilla->selectionModel()->setCurrentIndex(
                modelo_->index(actual.row(), 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    MuevoDatos();
}

}  // namespace quelnor
