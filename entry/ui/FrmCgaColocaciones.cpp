/*
 * Manual entry of a non-resident subject's placements, investments and holdings, supplying the
 * hooks FrmDetalleSujeto calls: the layout, loading a grid row into the fields, validation, saving
 * and deletion. The kind combo drives the dependent fields: only kind "04" shows a description,
 * description "99" shows a detail, and "06" locks the four values at zero. An event filter on the
 * description combo and the key field reacts to how each is left, which steers where Tab goes
 * next. Valido checks the shown fields in order through motor_, and Grabo turns them into a
 * Colocacion that is added or replaces the selected row.
 */
#include "entry/ui/FrmCgaColocaciones.h"

#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "entry/ui/CambioDeFoco.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelnor {

using namespace colocaciones;

namespace {

const QString kTitulo = QStringLiteral(
    "Carga manual de Colocaciones, Inversiones o Tenencias de los sujetos no residentes");
const QString kEtiquetaAnio = QStringLiteral("Año Calendario ");
const QString kDuplicada =
    QStringLiteral("Colocación, Inversión o Tenencia ya ha sido informada.");
const QString kInexistente = QStringLiteral("Colocación, Inversión o Tenencia Inexistente.");

// Kind "04" (custody of securities) describes its holding; description "99" (other assets)
// is detailed in words; description "06" (no holding at the close) carries no values.
const QString kTipoCustodia = QStringLiteral("04");
const QString kDescripcionOtros = QStringLiteral("99");
const QString kDescripcionSinTenencia = QStringLiteral("06");

// An identification key as it is stored and compared: trimmed, in capitals.
QString ClaveNormal(const QString& texto)
{
    // Kind 2 writes capitals and the text is trimmed first, so " ab " and "AB" give the same key.
    return NormalizoTexto(texto.trimmed(), QString(), 2);
}

// The code is the entry's first two characters, as CargoCombo writes "code-text"; with nothing
// selected it is the empty text.
QString Codigo(const QComboBox* combo) { return combo->currentText().left(2); }

}  // namespace

// ---------------------------------------------------------------------------------------------

FrmCgaColocaciones::FrmCgaColocaciones(Sesion& sesion, QWidget* parent)
    : FrmDetalleSujeto(sesion, QStringLiteral("FrmCgaColocaciones"), kTitulo, parent)
{
    armoPantalla();
    creoModelo(PartesGrilla(), kFormatoGrilla, [this](int columna, const QVariant& valor) {
        // Columns from kColFinal on hold amounts and are shown grouped; a NULL amount skips
        // FormatoImporte.
        if (columna >= kColFinal && !valor.isNull())
            return FormatoImporte(valor.toDouble());
        return valor.toString();
    });
    // Each amount column, kColFinal through kColOtras, is made wide enough for the widest amount a
    // field takes, once formatted.
    for (int columna = kColFinal; columna <= kColOtras; ++columna)
        AnchoMinimoColumna(Planilla, columna, FormatoImporte(kImporteMayor));
}

FrmCgaColocaciones::~FrmCgaColocaciones()
{
    // The children go after this object: nothing they report may reach it any more.
    cmbDescripcion->removeEventFilter(this);
    txtClave->removeEventFilter(this);
}

void FrmCgaColocaciones::armoPantalla()
{
    const QFontMetrics fm(font());

    creoEtiquetaNIF();
    lblYearCalendario = new QLabel(this);
    lblYearCalendario->setObjectName(QStringLiteral("lblYearCalendario"));
    lblYearCalendario->setAlignment(Qt::AlignCenter);
    creoPlanilla(QStringLiteral("Colocaciones"), 820);

    // The labels of the fields (the members of the label array Label4, by their index); a
    // field's accessible name is its label's text.
    auto etiqueta = [&](int indice, const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QStringLiteral("Label4_%1").arg(indice));
        l->setBuddy(campo);
        campo->setAccessibleName(texto);
        return l;
    };
    auto texto = [&](const char* nombre, int largo) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMaxLength(largo);
        // Sized to `largo` capital N's in the form's font, so a field of full length fits.
        t->setMinimumWidth(fm.horizontalAdvance(QString(largo, u'N')));
        return t;
    };

    cmbTipo = creoCombo("cmbTipo", 44);
    cmbDescripcion = creoCombo("cmbDescripcion", 44);
    txtDeno = texto("txtDeno", 25);
    ConfiguroCampoTexto(txtDeno);
    txtClave = texto("txtClave", 30);
    // After the key field has been put into capitals on leaving, txtClave_LostFocus decides where
    // a Tab goes next.
    ConfiguroCampoTexto(txtClave, [this] { txtClave_LostFocus(); });
    txtFinal = creoImporte("txtFinal");
    txtRenta = creoImporte("txtRenta");
    txtDividendos = creoImporte("txtDividendos");
    txtOtras = creoImporte("txtOtras");

    // activated fires only on the user's choice, so setting an index from code, as in MuevoDatos,
    // does not run these handlers.
    connect(cmbTipo, &QComboBox::activated, this, [this] { cmbTipo_Click(); });
    // A description picked in the list is applied at once, without moving the focus.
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

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(lblNIF);
    izquierda->addWidget(lblYearCalendario);
    izquierda->addWidget(Planilla);
    izquierda->addSpacing(6);
    izquierda->addLayout(campos);

    completoPantalla(izquierda, {cmbTipo, cmbDescripcion, txtDeno, txtClave, txtFinal, txtRenta,
                                 txtDividendos, txtOtras});
    // Both start hidden: only kind "04" brings the description back, and only description "99" the
    // detail.
    muestroDescripcion(false);
    muestroDetalle(false);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaColocaciones::RotulosExtra()
{
    // The calendar year is the one before the active period: a PeriodoActivo starting "2024" shows
    // 2023.
    lblYearCalendario->setText(kEtiquetaAnio +
                               QString::number(sesion_.contexto.PeriodoActivo.left(4).toInt() - 1));
}

std::vector<FrmDetalleSujeto::ComboDeArranque> FrmCgaColocaciones::CombosDeArranque()
{
    // Both lists are loaded when the screen starts, the description list too, although it is shown
    // only for custody.
    return {{cmbTipo, ConsultaTipos(), true}, {cmbDescripcion, ConsultaDescripciones(), true}};
}

// ---------------------------------------------------------------------------------------------
// The dependent fields

bool FrmCgaColocaciones::descripcionVisible() const { return !cmbDescripcion->isHidden(); }
// isHidden, not isVisible: the answer depends only on muestroDescripcion and muestroDetalle, even
// while the form is not on screen.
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
    // Zero in the field notation, then locked so that a holding without values cannot be given
    // any.
    const QString cero = FormatoImporte(0);
    for (QLineEdit* v : {txtFinal, txtRenta, txtDividendos, txtOtras})
        v->setText(cero);
    habilitoValores(false);
}

void FrmCgaColocaciones::cmbTipo_Click()
{
    // Nothing chosen (index -1 after loading or clearing): the fields stay as they are.
    if (cmbTipo->currentText().isEmpty())
        return;
    // Hidden first; only AplicoDescripcion with "99" shows it again.
    muestroDetalle(false);
    if (Codigo(cmbTipo) == kTipoCustodia) {
        muestroDescripcion(true);
        cmbDescripcion->setEnabled(true);
        // A description already chosen keeps what it asks: the detail of "99" (which must
        // not go unasked and be stored empty), the zero values of "06".
        AplicoDescripcion(false);
    } else {
        // Any other kind drops the description and its detail; Valido and Grabo go by visibility,
        // so neither is checked nor stored.
        cmbDescripcion->setCurrentIndex(-1);
        txtDeno->clear();
        muestroDescripcion(false);
        // Without a description the values can be typed again (they stay as they are).
        habilitoValores(true);
    }
}

void FrmCgaColocaciones::AplicoDescripcion(bool muevoFoco)
{
    // No description chosen yet: nothing to apply.
    if (cmbDescripcion->currentText().isEmpty())
        return;
    const QString codigo = Codigo(cmbDescripcion);
    if (codigo == kDescripcionOtros) {
        muestroDetalle(true);
        txtDeno->setEnabled(true);
        // Also undoes the lock left by an earlier "06".
        habilitoValores(true);
        // Only when the combo was left with Tab does the detail, just shown, take the focus so it
        // is typed next.
        if (muevoFoco)
            txtDeno->setFocus(Qt::TabFocusReason);
    } else if (codigo == kDescripcionSinTenencia) {
        muestroDetalle(false);
        // "06" has no holding at the close: the values are zero and locked.
        valoresEnCero();
    } else {
        muestroDetalle(false);
        // Any other description: no detail, and the values are open.
        habilitoValores(true);
    }
}

void FrmCgaColocaciones::txtClave_LostFocus()
{
    // Going on with Tab after the key: to "Aceptar" when the holding carries no values,
    // else to the first value. Any other way of leaving goes where the user went.
    if (silencio_ || modo_ == Modo::Consulta || salidaClave_ != Qt::TabFocusReason || !descripcionVisible())
        return;
    // The values of "06" are disabled, so txtFinal could not take the focus then.
    if (Codigo(cmbDescripcion) == kDescripcionSinTenencia)
        BtnSi->setFocus(Qt::TabFocusReason);
    else
        txtFinal->setFocus(Qt::TabFocusReason);
}

bool FrmCgaColocaciones::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        // A FocusOut is always a QFocusEvent, which carries why the focus left.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (objeto == txtClave) {
            // Recorded here, before the field's own leaving step calls txtClave_LostFocus, which
            // reads it.
            salidaClave_ = razon;
        } else if (objeto == cmbDescripcion && !silencio_ && modo_ != Modo::Consulta &&
                   !CambioDeVentana(razon)) {
            // A focus lost to a message box or a menu does not apply the description again; a Tab
            // exit also moves the focus to the detail.
            AplicoDescripcion(razon == Qt::TabFocusReason);
        }
    }
    // Passed on to the base filter, so the field still gets its own focus event.
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaColocaciones::MuevoDatos()
{
    // Enabled while filling: inside a disabled form isEnabled would be false for every field, and
    // the loop below would show no value.
    HabilitoFormulario(this, true);
    const QModelIndex actual = Planilla->currentIndex();
    // With no current row the fields keep what they had.
    if (actual.isValid()) {
        const int fila = actual.row();
        auto c = [&](int columna) { return modelo_->valor(fila, columna).toString(); };

        PosicionoCombo(cmbTipo, c(kColTipo), 2);
        // The row's type and key are kept as they are shown, to find that row again when it is
        // deleted or changed.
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
            // For "06" the values get zero and are locked, whatever the row holds.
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
            // Only fields left enabled take the row's values; those of "06" keep the zeros
            // valoresEnCero wrote.
            if (campo->isEnabled())
                campo->setText(
                    FormatoImporte(modelo_->valor(fila, columna).toDouble()));
        }
    }
    HabilitoFormulario(this, false);
}

void FrmCgaColocaciones::LimpioDependientes()
{
    // Only the description and the detail are cleared and hidden; the type, the key and the values
    // are left alone.
    cmbDescripcion->setCurrentIndex(-1);
    txtDeno->clear();
    muestroDescripcion(false);
    muestroDetalle(false);
}

void FrmCgaColocaciones::AjustoAlModificar()
{
    // A holding without values keeps them at zero while it is being changed.
    if (descripcionVisible() && Codigo(cmbDescripcion) == kDescripcionSinTenencia)
        habilitoValores(false);
}

void FrmCgaColocaciones::EliminoSeleccionado()
{
    // Deletes the row by the type and key MuevoDatos recorded for it.
    Elimino(*sesion_.BaseLocal, sesion_.contexto, pNIF, {tipoSeleccionado_, claveSeleccionada_});
}

void FrmCgaColocaciones::EliminoTodos()
{
    // Deletes every holding of the subject pNIF in the session's context.
    EliminoTodas(*sesion_.BaseLocal, sesion_.contexto, pNIF);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaColocaciones::salgoDelCampoActual()
{
    // A click on a picture button leaves the focus where it was; the field the user was in
    // is normalised as leaving it would (an amount to two decimals, a text to capitals).
    QWidget* foco = focusWidget();
    // Amount fields take kDecimalesImporte as text ("2"), the form NormalizoTexto reads decimals
    // in.
    if (foco == txtFinal || foco == txtRenta || foco == txtDividendos || foco == txtOtras)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString::number(kDecimalesImporte), 1);
    else if (foco == txtDeno || foco == txtClave)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString(), 2);
    else if (foco == cmbDescripcion)
        AplicoDescripcion(false);
}

bool FrmCgaColocaciones::Valido()
{
    // One check: the field code, its value, the value it depends on, whether it applies now, and
    // the widget that gets the focus when it fails.
    struct Paso {
        int codigo;
        QString valor;
        QString relacionado;
        bool cuando;
        QWidget* foco;
    };
    // Checked in this order; the first failure stops. With a kind other than "04" the description
    // and detail steps are skipped, as their fields are hidden.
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
            // The engine's message is shown, and the focus goes to the field that failed.
            rechazo(mensaje, p.foco);
            return false;
        }
    }
    return true;
}

registros::Resultado FrmCgaColocaciones::Grabo()
{
    Colocacion nueva;
    nueva.tipo = Codigo(cmbTipo);
    // A holding that is not custody stores the description "0".
    nueva.descripcion = descripcionVisible() ? Codigo(cmbDescripcion) : QStringLiteral("0");
    // The detail is put into capitals but not trimmed, unlike the key.
    nueva.detalle = detalleVisible() ? NormalizoTexto(txtDeno->text(), QString(), 2)
                                     : QStringLiteral("");  // the empty text, not NULL
    // Stored in the same form in which keys are compared.
    nueva.clave = ClaveNormal(txtClave->text());
    // Each value is rounded to two decimals; a text that is not an amount stores 0.
    nueva.valorFinal = ValorCampoImporte(txtFinal->text());
    nueva.valorRenta = ValorCampoImporte(txtRenta->text());
    nueva.valorDividendos = ValorCampoImporte(txtDividendos->text());
    nueva.valorOtrasRentas = ValorCampoImporte(txtOtras->text());

    db::Database& base = *sesion_.BaseLocal;
    // A change finds the old row by the type and normalised key recorded when it was shown, so a
    // new type or key replaces that row.
    if (modo_ == Modo::Modificacion)
        return Modifico(base, sesion_.contexto, pNIF, nueva,
                        {tipoSeleccionado_, ClaveNormal(claveSeleccionada_)});
    return Agrego(base, sesion_.contexto, pNIF, nueva);
}

// The texts the base form shows for a duplicate or a missing holding.
QString FrmCgaColocaciones::TextoDuplicado() const { return kDuplicada; }

QString FrmCgaColocaciones::TextoInexistente() const { return kInexistente; }

}  // namespace quelnor
