/*
 * Builds the retributions screen on FrmDetalleSujeto, which drives it through the overrides below.
 * The constructor lays out the widgets, then creates the grid model with a formatter for the
 * amount columns. MuevoDatos copies the grid's current row into the fields and keeps that row's
 * key in seleccionada_. Valido runs each field through the rule engine, and Grabo builds a
 * Retribucion from the fields to add it, or to modify the row named by seleccionada_.
 * EliminoSeleccionado also works from seleccionada_, so it acts on whichever row MuevoDatos last
 * copied.
 */
#include "entry/ui/FrmCgaRetribuciones.h"

#include "base/Rutinas.h"
#include "comun/FormatoGrilla.h"
#include "comun/RutinasComunes.h"
#include "entry/ui/FechaEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace quelnor {

using namespace retribuciones;

namespace {

const QString kTitulo = QStringLiteral(
    "Carga manual de Retribuciones, Ganancias y Enriquecimientos pagados a sujetos no "
    "residentes");
// The duplicate message for an add. TextoDuplicado picks between this text and the next one by
// mode.
const QString kDuplicadaAlta = QStringLiteral("La operacíon ya ha sido informada.");
const QString kDuplicadaModificacion = QStringLiteral("La operación ya ha sido informada.");
const QString kInexistente = QStringLiteral("Operación Inexistente.");

// Returns the code a combo item starts with, the first largo characters of its current text. For
// example, an item beginning "012" read with largo 3 gives "012". A shorter text comes back whole,
// and a combo with nothing chosen gives an empty text.
QString Codigo(const QComboBox* combo, int largo) { return combo->currentText().left(largo); }

}  // namespace

// ---------------------------------------------------------------------------------------------

FrmCgaRetribuciones::FrmCgaRetribuciones(Sesion& sesion, QWidget* parent)
    : FrmDetalleSujeto(sesion, QStringLiteral("FrmCgaRetribuciones"), kTitulo, parent)
{
    armoPantalla();
    // Amount columns are shown with FormatoImporte. A null amount stays blank instead of showing
    // as zero. Every other column is shown as its plain text.
    creoModelo(PartesGrilla(), kFormatoGrilla, [this](int columna, const QVariant& valor) {
        switch (columna) {
        case kColMonto:
        case kColMonedaOriginal:
        case kColImpuesto:
            return valor.isNull() ? QString() : FormatoImporte(valor.toDouble());
        default:
            return valor.toString();
        }
    });
    // Each amount column is made wide enough for the formatted kImporteMayor, so any amount fits
    // without being cut.
    for (int columna : {kColMonto, kColMonedaOriginal, kColImpuesto})
        AnchoMinimoColumna(Planilla, columna, FormatoImporte(kImporteMayor));
}

void FrmCgaRetribuciones::armoPantalla()
{
    const QFontMetrics fm(font());

    creoEtiquetaNIF();
    creoPlanilla(QStringLiteral("Retribuciones"), 700);

    // Fields, each named by its label (a field's accessible name is its label's text).
    auto etiqueta = [&](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        campo->setAccessibleName(texto.trimmed());
        return l;
    };
    // A text field's minimum width is three quarters of the width of largo 'N' characters. For
    // largo 30, that is 30 'N' widths times 3, divided by 4 in integer arithmetic.
    auto texto = [&](const char* nombre, int largo) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMaxLength(largo);
        t->setMinimumWidth(fm.horizontalAdvance(QString(largo, u'N')) * 3 / 4);
        ConfiguroCampoTexto(t);
        return t;
    };

    cmbTipo = creoCombo("cmbTipo", 50);
    FechaPago = new FechaEdit(this);
    FechaPago->setObjectName(QStringLiteral("FechaPago"));
    FechaPago->setSeparador(QStringLiteral("/"));
    // The date field is fixed at the width of a sample date plus a 12-pixel margin.
    FechaPago->setFixedWidth(fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    txtMonto = creoImporte("txtMonto");
    cmbMonedas = creoCombo("cmbMonedas", 24);
    txtMonedaOriginal = creoImporte("txtMonedaOriginal");
    txtGanancias = creoImporte("txtGanancias");
    cmbPaisDestino = creoCombo("cmbPaisDestino", 40);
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
    // Only column 3 stretches, so extra width goes to the right and the left-aligned fields keep
    // their size.
    campos->setColumnStretch(3, 1);

    // The destination account, under its heading.
    auto* cuenta = new QFrame(this);
    cuenta->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Identificación de Número de Cuenta de Destino"), cuenta);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrita = font();
    negrita.setBold(true);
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


    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(lblNIF);
    izquierda->addWidget(Planilla);
    izquierda->addSpacing(6);
    izquierda->addLayout(campos);
    izquierda->addSpacing(6);
    izquierda->addWidget(cuenta);

    // The fields are passed in the same order in which Valido checks them.
    completoPantalla(izquierda, {cmbTipo, FechaPago, txtMonto, cmbMonedas, txtMonedaOriginal,
                                 txtGanancias, cmbPaisDestino, txtDeno, txtTipoCta, txtNroCta});
}

// ---------------------------------------------------------------------------------------------

std::vector<FrmDetalleSujeto::ComboDeArranque> FrmCgaRetribuciones::CombosDeArranque()
{
    return {{cmbTipo, ConsultaTipos(), true},
            {cmbMonedas, ConsultaMonedas(), true},
            {cmbPaisDestino, ConsultaPaises(), true}};
}

void FrmCgaRetribuciones::MuevoDatos()
{
    // The fields are enabled while they are filled and disabled again at the end, so in browse
    // mode they stay read-only.
    HabilitoFormulario(this, true);
    const QModelIndex actual = Planilla->currentIndex();
    // With no current row, the fields and seleccionada_ keep what they held before.
    if (actual.isValid()) {
        const int fila = actual.row();
        auto c = [&](int columna) { return modelo_->valor(fila, columna); };
        auto importe = [&](int columna) {
            return FormatoImporte(c(columna).toDouble());
        };

        PosicionoCombo(cmbTipo, c(kColTipo).toString(), 3);
        // seleccionada_ keeps the key as the grid holds it, with the date turned to AAAAMMDD. The
        // account texts are kept as they are, while Nueva normalises them.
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

void FrmCgaRetribuciones::EliminoSeleccionado()
{
    // Deletes, for subject pNIF, the row whose key MuevoDatos last stored in seleccionada_.
    Elimino(*sesion_.BaseLocal, sesion_.contexto, pNIF, seleccionada_);
}

void FrmCgaRetribuciones::EliminoTodos()
{
    EliminoTodas(*sesion_.BaseLocal, sesion_.contexto, pNIF);
}

// ---------------------------------------------------------------------------------------------

void FrmCgaRetribuciones::salgoDelCampoActual()
{
    // A click on a picture button leaves the focus where it was; the field the user was in
    // is normalised as leaving it would (an amount to two decimals, a text to capitals).
    QWidget* foco = focusWidget();
    // The cast holds because the focus widget has just been matched against these line edits.
    // Amounts are rounded to kDecimalesImporte decimals, and texts are put in capitals.
    if (foco == txtMonto || foco == txtMonedaOriginal || foco == txtGanancias)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString::number(kDecimalesImporte), 1);
    else if (foco == txtDeno || foco == txtTipoCta || foco == txtNroCta)
        NormalizoCampo(static_cast<QLineEdit*>(foco), QString(), 2);
}

bool FrmCgaRetribuciones::Valido()
{
    // The date is checked first. An incomplete or invalid date stops validation before any rule
    // runs.
    if (!FechaPago->VerificoEntrada())
        return false;
    // Each step names a rule and the field that gets the focus if the rule fails. relacionado and
    // monto carry the values a rule compares against. The original-currency amount gets the
    // currency code and the peso amount, and the retained tax gets the peso amount.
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
    // Checking stops at the first refused field. rechazo shows the engine's message and moves the
    // focus to that field, so only one message appears per attempt.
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

Retribucion FrmCgaRetribuciones::Nueva() const
{
    Retribucion r;
    // The key has the same shape as seleccionada_: codes cut to three characters, the date as
    // AAAAMMDD, and the account type and number normalised like the other texts.
    r.clave = {Codigo(cmbTipo, 3), FechaAAAAMMDD(FechaPago->text(), true),
               Codigo(cmbPaisDestino, 3),
               NormalizoTexto(txtTipoCta->text(), QString(), 2),
               NormalizoTexto(txtNroCta->text(), QString(), 2)};
    r.montoPesos = ValorCampoImporte(txtMonto->text());
    r.tipoMoneda = Codigo(cmbMonedas, 3);
    r.montoMonedaOriginal = ValorCampoImporte(txtMonedaOriginal->text());
    r.impuestoRetenido = ValorCampoImporte(txtGanancias->text());
    r.denominacionEntidad = NormalizoTexto(txtDeno->text(), QString(), 2);
    return r;
}

registros::Resultado FrmCgaRetribuciones::Grabo()
{
    db::Database& base = *sesion_.BaseLocal;
    // A modification passes seleccionada_ as the old key, so the stored row is found even when the
    // user has changed key fields such as the date or the account.
    return modo_ == Modo::Modificacion
               ? Modifico(base, sesion_.contexto, pNIF, Nueva(), seleccionada_)
               : Agrego(base, sesion_.contexto, pNIF, Nueva());
}

QString FrmCgaRetribuciones::TextoDuplicado() const
{
    // The message is chosen by mode: modo_ is either Alta or, for a modification, the other text.
    return modo_ == Modo::Alta ? kDuplicadaAlta : kDuplicadaModificacion;
}

QString FrmCgaRetribuciones::TextoInexistente() const { return kInexistente; }

}  // namespace quelnor
