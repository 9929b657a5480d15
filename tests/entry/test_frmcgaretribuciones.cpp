// The retributions screen FrmCgaRetribuciones driven offscreen through its real widgets:
// adding, the duplicate key (for adding and for modifying), modifying, deleting one and all,
// the amount rules, the field of every invalid value, a failing write and the keyboard.
// Boxes are answered by a scripted interaction; the databases are real SQLCipher files in a
// temporary program folder.

#include "entry/ui/FechaEdit.h"
#include "entry/ui/FrmCgaRetribuciones.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>

// Texts read as texts in failure reports.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

using namespace quelnor;

namespace {

// Builds a QString from UTF-8 so that accented texts compare exactly.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The CUIT and period given to every stored row unless a test changes them; claves() marks rows
// that differ.
const double kCuit = 30712345671.0;
const double kPeriodo = 201402;


// A stored retribution.
struct Fila {
    QString nif = s("AB1");
    QString tipo = s("001");
    // Dates are stored as yyyymmdd text.
    QString fecha = s("20140210");
    double monto = 1000;
    QString moneda = s("USD");
    double original = 250;
    double impuesto = 100;
    QString pais = s("840");
    QString deno = s("BANCO UNO");
    QString tipoCuenta = s("CA");
    QString numeroCuenta = s("123");
    // Change cuit or periodo to build a row of another declaration.
    double cuit = kCuit;
    double periodo = kPeriodo;
};

// What the user types (amounts with "," as the decimal separator; the date as its digits).
struct Formulario {
    // Combo codes are matched by prefix, and "" skips the combo.
    const char* tipo = "001";
    // The date is typed as its digits ddmmyyyy: 10022014 shows as 10/02/2014 and is stored as
    // 20140210.
    const char* fecha = "10022014";
    const char* monto = "1000";
    const char* moneda = "USD";
    const char* original = "250";
    const char* impuesto = "100";
    const char* pais = "840";
    // Lower case is typed on purpose; the tests expect the entity and account type stored in
    // capitals.
    const char* deno = "banco uno";
    const char* tipoCuenta = "ca";
    const char* numeroCuenta = "123";
};

class PantallaRetribuciones : public test::PantallaEnPrueba<FrmCgaRetribuciones> {
protected:
    // Inserts directly, bypassing the screen, with values bound in column order, so rows the
    // screen would refuse or normalise can be set up.
    void guardo(const Fila& f)
    {
        base().exec(s("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, "
                      "FechaPago, MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, "
                      "PaisDestino, DenominacionEntidad, TipoCuenta, NumeroCuenta) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {f.cuit, f.periodo, f.nif, f.tipo, f.fecha, f.monto, f.moneda, f.original,
                     f.impuesto, f.pais, f.deno, f.tipoCuenta, f.numeroCuenta});
    }

    // Every stored retribution, in storing order, as "NIF|type|date|account number".
    QStringList claves()
    {
        // Rows of another CUIT or period get a suffix, so a check can prove they were left alone.
        QStringList r;
        db::Statement st = base().prepare(
            s("SELECT NIF, TipoRetribucion, FechaPago, NumeroCuenta, CUIT, Periodo "
              "FROM R3_Retribuciones ORDER BY rowid"));
        while (st.next()) {
            QString k = st.text(0) + u'|' + st.text(1) + u'|' + st.text(2) + u'|' + st.text(3);
            if (st.number(4) != kCuit || st.number(5) != kPeriodo)
                k += s("|otra declaración");
            r << k;
        }
        return r;
    }
    // Counts every row, whatever its subject or declaration.
    int cuenta()
    {
        return base().scalar(s("SELECT count(*) FROM R3_Retribuciones")).toInt();
    }

    // Creates a fresh screen for the subject and waits until it is active, so focus and key checks
    // are valid.
    void abro(const QString& nif = s("AB1"))
    {
        frm = std::make_unique<FrmCgaRetribuciones>(sesion);
        frm->pNIF = nif;
        frm->Preparo();
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }

    QLineEdit* campo(const char* n) { return w<QLineEdit>(n); }
    QComboBox* combo(const char* n) { return w<QComboBox>(n); }
    QPushButton* boton(const char* n) { return w<QPushButton>(n); }
    QTableView* grilla() { return w<QTableView>("Planilla"); }
    QString foco() const
    {
        // Empty when nothing has focus.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // The user picks the entry of that code.
    void elijo(const char* nombre, const char* codigo)
    {
        // Picks the first entry whose text begins with the code followed by a dash; for example,
        // "001" matches "001-…".
        QComboBox* c = combo(nombre);
        const QString prefijo = s(codigo) + u'-';
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemText(i).startsWith(prefijo)) {
                c->setFocus(Qt::TabFocusReason);
                c->setCurrentIndex(i);
                // Emitted by hand because setCurrentIndex does not emit activated, and the screen
                // reacts to that signal.
                Q_EMIT c->activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << codigo << " in " << nombre;
    }
    // The user goes into the field and types over what it holds.
    void escribo(const char* nombre, const QString& texto)
    {
        // Selecting everything first makes the typing replace the old content.
        QLineEdit* c = campo(nombre);
        c->setFocus(Qt::TabFocusReason);
        c->selectAll();
        // An empty text would type nothing, so Backspace erases the selection instead.
        if (texto.isEmpty())
            QTest::keyClick(c, Qt::Key_Backspace);
        else
            QTest::keyClicks(c, texto);
    }
    // Fills every field in screen order. Combos with an empty code are left alone, while text
    // fields are always typed over, so an empty text clears them.
    void completo(const Formulario& f)
    {
        if (*f.tipo)
            elijo("cmbTipo", f.tipo);
        escribo("FechaPago", s(f.fecha));
        escribo("txtMonto", s(f.monto));
        if (*f.moneda)
            elijo("cmbMonedas", f.moneda);
        escribo("txtMonedaOriginal", s(f.original));
        escribo("txtGanancias", s(f.impuesto));
        if (*f.pais)
            elijo("cmbPaisDestino", f.pais);
        escribo("txtDeno", s(f.deno));
        escribo("txtTipoCta", s(f.tipoCuenta));
        escribo("txtNroCta", s(f.numeroCuenta));
    }
    // Makes a grid row current as a click on it does.
    void elijoFila(int fila)
    {
        // Scrolls first so that the row has an on-screen rectangle to click.
        QTableView* g = grilla();
        g->scrollTo(g->model()->index(fila, 0));
        const QRect r = g->visualRect(g->model()->index(fila, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    void esperoNavegando(bool conFilas)
    {
        EXPECT_TRUE(grilla()->isEnabled());
        EXPECT_TRUE(boton("BtnAgregar")->isVisible() && boton("BtnAgregar")->isEnabled());
        EXPECT_TRUE(boton("BtnSale")->isVisible());
        EXPECT_FALSE(boton("BtnSi")->isVisible());
        EXPECT_FALSE(boton("BtnNo")->isVisible());
        for (const char* b : {"BtnModificar", "BtnEliminar", "btnTodos"})
            EXPECT_EQ(boton(b)->isVisible() && boton(b)->isEnabled(), conFilas) << b;
        // Looked up as QWidget because FechaPago is a FechaEdit.
        for (const char* c : {"cmbTipo", "FechaPago", "txtMonto", "txtNroCta"})
            EXPECT_FALSE(frm->findChild<QWidget*>(s(c))->isEnabled()) << c;
    }
    // Entry mode: the grid is locked, Si and No are offered, Sale is hidden, the starting button
    // shows disabled, and the type combo is editable.
    void esperoEditando(const char* botonDelModo)
    {
        EXPECT_FALSE(grilla()->isEnabled());
        EXPECT_TRUE(boton("BtnSi")->isVisible() && boton("BtnSi")->isEnabled());
        EXPECT_TRUE(boton("BtnNo")->isVisible() && boton("BtnNo")->isEnabled());
        EXPECT_TRUE(boton(botonDelModo)->isVisible());
        EXPECT_FALSE(boton(botonDelModo)->isEnabled());
        EXPECT_FALSE(boton("BtnSale")->isVisible());
        EXPECT_TRUE(combo("cmbTipo")->isEnabled());
    }
    // The last box was the error `texto`, and the focus went to `campo`.
    void esperoError(const QString& texto, const char* campoConFoco)
    {
        // ASSERT stops the helper when no box was shown, before reading its fields.
        ASSERT_NE(ui.ultimo(), nullptr);
        EXPECT_EQ(ui.ultimo()->titulo, s("ERROR"));
        EXPECT_EQ(ui.ultimo()->icono, Icono::Error);
        EXPECT_EQ(ui.ultimo()->texto, texto);
        EXPECT_EQ(foco(), s(campoConFoco));
    }

};

// ---------------------------------------------------------------------------------------------
// Start-up and grid

TEST_F(PantallaRetribuciones, OpensModallyForTheSubjectAndReturnsOnExit)
{
    guardo({});
    frm = std::make_unique<FrmCgaRetribuciones>(sesion);
    frm->pNIF = s("AB1");
    bool modal = false;
    // Inicializo runs a modal loop and blocks, so the zero timer checks the state from inside it
    // and clicks Sale to let it return.
    QTimer::singleShot(0, frm.get(), [&] {
        modal = frm->isVisible() && frm->isModal();
        click("BtnSale");
    });
    frm->Inicializo();

    EXPECT_TRUE(modal);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(frm->windowTitle(), s("Carga manual de Retribuciones, Ganancias y Enriquecimientos "
                                    "pagados a sujetos no residentes"));
    EXPECT_EQ(w<QLabel>("lblNIF")->text(), s("NIF del Sujeto No Residente: AB1"));
    // Neither minimise, maximise nor close is offered in the title bar.
    EXPECT_FALSE(frm->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(frm->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(PantallaRetribuciones, GridListsOnlyThisSubjectsRowsOfTheDeclaration)
{
    Fila propia;
    // "ab1  " is listed under AB1, while otroSujeto and otroPeriodo are not, so the grid shows 2
    // rows.
    propia.nif = s("ab1  ");  // stored as cut, trailing blanks and another case
    guardo(propia);
    Fila otroSujeto;
    otroSujeto.nif = s("AB2");
    guardo(otroSujeto);
    Fila otroPeriodo;
    otroPeriodo.periodo = 201401;
    guardo(otroPeriodo);
    Fila segunda;
    segunda.tipo = s("002");
    segunda.fecha = s("20140228");
    segunda.monto = 1234.5;
    segunda.pais = s("032");
    guardo(segunda);
    abro(s("AB1"));

    // Reports any inconsistency in the screen's model as warnings.
    QAbstractItemModelTester tester(frm->modelo(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModel* m = grilla()->model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 10);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(),
              s("Tipo Retrib., Ganancia o enriquecimiento pagado"));
    EXPECT_EQ(m->headerData(9, Qt::Horizontal).toString(), s("Número de Cuenta"));
    EXPECT_EQ(m->index(1, 0).data().toString(), s("002"));
    // The stored 20140228 is shown as 28/02/2014.
    EXPECT_EQ(m->index(1, 1).data().toString(), s("28/02/2014"));
    EXPECT_EQ(m->index(1, 2).data().toString(), s("1.234,50"));
    EXPECT_EQ(m->index(1, 6).data().toString(), s("032"));
    const auto alineacion = [&](int col) {
        return m->index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    // The type column is centred, amounts are right-aligned and the account number is
    // left-aligned.
    EXPECT_EQ(alineacion(0), Qt::AlignHCenter);
    EXPECT_EQ(alineacion(2), Qt::AlignRight);
    EXPECT_EQ(alineacion(9), Qt::AlignLeft);

    // Browse mode with the first row in the fields, the search box ready for typing.
    esperoNavegando(true);
    // After opening, the first row fills the fields and focus is in the search box.
    EXPECT_EQ(foco(), s("txtBuscar"));
    EXPECT_EQ(combo("cmbTipo")->currentText().left(4), s("001-"));
    EXPECT_EQ(campo("FechaPago")->text(), s("10/02/2014"));
    EXPECT_EQ(combo("cmbPaisDestino")->currentText().left(4), s("840-"));
    EXPECT_EQ(campo("txtTipoCta")->text(), s("CA"));
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(PantallaRetribuciones, WithoutRetributionsOnlyAddAndExitAreOffered)
{
    abro();
    esperoNavegando(false);
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
}

// A stored whole amount shows with two zero decimals, in the notation in force.
TEST_F(PantallaRetribuciones, WholeAmountShowsTwoDecimalsWhenItsRowBecomesCurrent)
{
    guardo({});
    Fila entera;
    entera.tipo = s("002");
    entera.monto = 1500;
    entera.original = 1500;
    entera.impuesto = 0;
    entera.moneda = s("PES");
    guardo(entera);
    abro();

    // Row 1 is the whole-amount row in pesos.
    elijoFila(1);
    EXPECT_EQ(campo("txtMonto")->text(), s("1.500,00"));
    EXPECT_EQ(campo("txtMonedaOriginal")->text(), s("1.500,00"));
    EXPECT_EQ(campo("txtGanancias")->text(), s("0,00"));
    EXPECT_EQ(combo("cmbMonedas")->currentText().left(4), s("PES-"));
    EXPECT_EQ(grilla()->model()->index(1, 2).data().toString(),
              s("1.500,00"));
    // In browse mode the amount is shown but cannot be edited.
    EXPECT_FALSE(campo("txtMonto")->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Adding

TEST_F(PantallaRetribuciones, AddStoresTheTypedRetributionWithTwoDecimals)
{
    // A NIF with a quote must be stored exactly as given.
    abro(s("o'b 1"));
    click("BtnAgregar");
    esperoEditando("BtnAgregar");
    EXPECT_EQ(combo("cmbTipo")->currentIndex(), -1);
    EXPECT_EQ(foco(), s("cmbTipo"));
    EXPECT_TRUE(campo("txtMonto")->text().isEmpty());

    Formulario f;
    f.monto = "1234,5";
    f.original = "300,25";
    f.impuesto = "100";
    f.deno = "banco o'higgins";
    f.tipoCuenta = "caja ahorro";
    f.numeroCuenta = "12-3'4";
    completo(f);
    // completo has already moved on to later fields, so the amount has lost focus and shows
    // grouped with two decimals.
    EXPECT_EQ(campo("txtMonto")->text(), s("1.234,50"));
    click("BtnSi");

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    // typeof(MontoPesos) is read as column 13, after the twelve other columns.
    db::Statement st = base().prepare(
        s("SELECT CUIT, Periodo, NIF, TipoRetribucion, FechaPago, MontoPesos, TipoMoneda, "
          "MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, DenominacionEntidad, TipoCuenta, "
          "NumeroCuenta, typeof(MontoPesos) FROM R3_Retribuciones"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.number(0), kCuit);
    EXPECT_EQ(st.number(1), kPeriodo);
    EXPECT_EQ(st.text(2), s("o'b 1"));
    EXPECT_EQ(st.text(3), s("001"));
    EXPECT_EQ(st.text(4), s("20140210"));
    EXPECT_EQ(st.number(5), 1234.5);
    // The amount is stored as a real number, not as text.
    EXPECT_EQ(st.text(13), s("real"));
    EXPECT_EQ(st.text(6), s("USD"));
    EXPECT_EQ(st.number(7), 300.25);
    EXPECT_EQ(st.number(8), 100.0);
    EXPECT_EQ(st.text(9), s("840"));
    // The entity and the account type are stored in capitals, while the account number keeps what
    // was typed, quote included.
    EXPECT_EQ(st.text(10), s("BANCO O'HIGGINS"));
    EXPECT_EQ(st.text(11), s("CAJA AHORRO"));
    EXPECT_EQ(st.text(12), s("12-3'4"));
    EXPECT_FALSE(st.next());

    // Back to browsing, the new row listed and current.
    esperoNavegando(true);
    ASSERT_EQ(grilla()->model()->rowCount(), 1);
    EXPECT_EQ(campo("txtMonto")->text(), s("1.234,50"));
    EXPECT_EQ(campo("txtMonedaOriginal")->text(), s("300,25"));
    // Column 4 of the grid holds the amount in the original currency.
    EXPECT_EQ(grilla()->model()->index(0, 4).data().toString(), s("300,25"));
}

// The amount fields take only what can form an amount: no sign, 13 integer digits, 2 decimals.
TEST_F(PantallaRetribuciones, AmountFieldsRefuseSignExtraDigitsAndDecimals)
{
    abro();
    click("BtnAgregar");
    // The sign is refused, a fourteenth integer digit is refused, and a third decimal is refused.
    // So "-12345678901234,567" keeps "1234567890123" and ",56".
    escribo("txtMonto", s("-12345678901234,567"));
    EXPECT_EQ(campo("txtMonto")->text(), s("1234567890123,56"));
    // Left, it is shown grouped.
    escribo("txtGanancias", s("7"));
    // Moving focus to another field makes txtMonto show the value grouped.
    EXPECT_EQ(campo("txtMonto")->text(), s("1.234.567.890.123,56"));
}

// A new retribution is a duplicate when its five key texts equal a stored one's of the same
// subject, account type and number compared in capitals and without trailing blanks.
struct CasoDuplicado {
    // nombre becomes the suffix of each instantiated test name.
    const char* nombre;
    const char* tipo;
    const char* tipoCuenta;
    const char* numeroCuenta;
    bool duplicado;
};

class DuplicadoAlAgregar : public PantallaRetribuciones,
                           public ::testing::WithParamInterface<CasoDuplicado> {};

TEST_P(DuplicadoAlAgregar, IsRefusedWithTheAddingText)
{
    const CasoDuplicado& c = GetParam();
    // Row AB1 has type 001, date 10/02/2014, CA and 123. The AB2 row has type 005, so that key
    // exists only under another subject.
    guardo({});  // AB1: 001, 10/02/2014, 840, CA, 123
    Fila otro;
    otro.nif = s("AB2");
    otro.tipo = s("005");
    guardo(otro);
    abro();
    click("BtnAgregar");
    Formulario f;
    f.tipo = c.tipo;
    f.tipoCuenta = c.tipoCuenta;
    f.numeroCuenta = c.numeroCuenta;
    completo(f);
    click("BtnSi");

    if (c.duplicado) {
        // The adding message, compared character for character.
        esperoError(s("La operacíon ya ha sido informada."), "cmbTipo");
        esperoEditando("BtnAgregar");
        // The refused add leaves the two stored rows.
        EXPECT_EQ(cuenta(), 2);
    } else {
        EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
        EXPECT_EQ(cuenta(), 3);
        esperoNavegando(true);
    }
}

// Each case is named by its nombre field.
INSTANTIATE_TEST_SUITE_P(
    Casos, DuplicadoAlAgregar,
    ::testing::Values(CasoDuplicado{"MismaClave", "001", "ca", "123", true},
                      CasoDuplicado{"CuentaConBlancosAlFinal", "001", "Ca  ", "123  ", true},
                      CasoDuplicado{"OtroNumeroDeCuenta", "001", "CA", "1234", false},
                      CasoDuplicado{"ClaveDeOtroSujeto", "005", "CA", "123", false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// Modifying

TEST_F(PantallaRetribuciones, ModifyingOnlyTheAmountsKeepsTheKey)
{
    // Stored as imported, the account in lower case: the row is not its own duplicate.
    Fila f;
    // Lower case as imported; modifying must not treat the row as its own duplicate, and saving
    // stores CA.
    f.tipoCuenta = s("ca");
    guardo(f);
    Fila otra;
    otra.fecha = s("20140211");
    guardo(otra);
    abro();

    click("BtnModificar");
    esperoEditando("BtnModificar");
    EXPECT_FALSE(boton("BtnAgregar")->isVisible());
    EXPECT_EQ(foco(), s("cmbTipo"));
    EXPECT_EQ(campo("txtMonto")->text(), s("1.000,00"));
    escribo("txtMonto", s("2000,1"));
    escribo("txtGanancias", s("0"));
    click("BtnSi");

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(cuenta(), 2);
    db::Statement st = base().prepare(
        s("SELECT FechaPago, MontoPesos, ImpuestoRetenido, TipoCuenta FROM R3_Retribuciones "
          "ORDER BY rowid"));
    ASSERT_TRUE(st.next());
    // The date and the other key parts are unchanged.
    EXPECT_EQ(st.text(0), s("20140210"));
    EXPECT_EQ(st.number(1), 2000.1);
    EXPECT_EQ(st.number(2), 0.0);
    EXPECT_EQ(st.text(3), s("CA"));
    ASSERT_TRUE(st.next());
    // The second row keeps its amount.
    EXPECT_EQ(st.number(1), 1000.0);  // the other row untouched
    esperoNavegando(true);
}

TEST_F(PantallaRetribuciones, ModifyingTheDateOntoAnotherRowsKeyIsRefused)
{
    guardo({});
    Fila otra;
    otra.fecha = s("20140211");
    guardo(otra);
    abro();

    // Selects the row dated 11/02; its date is then changed to the first row's date.
    elijoFila(1);
    click("BtnModificar");
    escribo("FechaPago", s("10022014"));
    click("BtnSi");

    esperoError(s("La operación ya ha sido informada."), "cmbTipo");
    esperoEditando("BtnModificar");
    // Both rows are unchanged after the refusal.
    EXPECT_EQ(claves(), QStringList({s("AB1|001|20140210|123"), s("AB1|001|20140211|123")}));

    // Another free date is taken, under the row being changed.
    escribo("FechaPago", s("12022014"));
    // 12/02 is free, so the change is saved on the row being modified.
    click("BtnSi");
    // Still only the earlier error box.
    EXPECT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(claves(), QStringList({s("AB1|001|20140210|123"), s("AB1|001|20140212|123")}));
    esperoNavegando(true);
}

TEST_F(PantallaRetribuciones, ModifyingARowDeletedMeanwhileTellsItNoLongerExists)
{
    guardo({});
    abro();
    click("BtnModificar");
    // Empties the table while the screen is editing, so the save has no row to update.
    base().exec(s("DELETE FROM R3_Retribuciones"));
    escribo("txtMonto", s("5000"));
    click("BtnSi");

    esperoError(s("Operación Inexistente."), "cmbTipo");
    esperoEditando("BtnModificar");
    EXPECT_EQ(cuenta(), 0);
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(PantallaRetribuciones, DeleteAndDeleteAllTouchOnlyThisSubject)
{
    guardo({});
    Fila segunda;
    segunda.fecha = s("20140211");
    guardo(segunda);
    // Same key as the first row; only the subject differs.
    Fila otroSujeto;  // same key, another subject
    otroSujeto.nif = s("AB2");
    guardo(otroSujeto);
    Fila otroPeriodo;  // same key and subject, another declaration
    otroPeriodo.periodo = 201401;
    guardo(otroPeriodo);
    abro();

    // No: nothing changes.
    ui.respuestas.push_back(Respuesta::No);
    // The answer No leaves all four rows.
    click("BtnEliminar");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].texto, s("¿Confirma eliminar el registro seleccionado?"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(cuenta(), 4);
    esperoNavegando(true);

    // Yes on the first row: only that retribution goes.
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    // Only AB1's first row of this declaration goes.
    EXPECT_EQ(claves(), QStringList({s("AB1|001|20140211|123"), s("AB2|001|20140210|123"),
                                     s("AB1|001|20140210|123|otra declaración")}));
    // The grid keeps AB1's remaining row and makes it current, dated 11/02/2014.
    EXPECT_EQ(grilla()->model()->rowCount(), 1);
    EXPECT_EQ(campo("FechaPago")->text(), s("11/02/2014"));

    ui.respuestas.push_back(Respuesta::Si);
    // Delete-all removes only AB1's rows of this declaration.
    click("btnTodos");
    ASSERT_EQ(ui.mensajes.size(), 3u);
    EXPECT_EQ(ui.mensajes[2].texto, s("¿Confirma la eliminación de todos los registros?"));
    EXPECT_EQ(ui.mensajes[2].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[2].botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(claves(), QStringList({s("AB2|001|20140210|123"),
                                     s("AB1|001|20140210|123|otra declaración")}));
    esperoNavegando(false);
    EXPECT_EQ(boton("btnTodos")->toolTip(), s("Eliminar Todos"));
}

// ---------------------------------------------------------------------------------------------
// Validation

// The amount rules with the values as typed: pesos equal the original
// amount when the currency is "PES"; the tax withheld is at most the amount in pesos.
struct CasoImporte {
    // A case gives the currency code and the three amounts as typed with a ','.
    const char* moneda;
    const char* monto;
    const char* original;
    const char* impuesto;
    // An empty message means the case must be accepted.
    const char* mensaje;  // empty: accepted
    const char* foco;
};

TEST_F(PantallaRetribuciones, AmountRulesInTheNotationInForce)
{
    // In order: pesos equal to the original amount; pesos different from it; another currency with
    // different amounts; tax above the amount; tax equal to the amount; and a zero amount.
    const CasoImporte casos[] = {
        {"PES", "1000,5", "1000,5", "0", "", ""},
        {"PES", "1000,5", "1000,51", "0",
         "El Monto en Moneda Original debe ser igual al Monto en Pesos cuando el Tipo de Moneda "
         "es Pesos Argentinos",
         "txtMonedaOriginal"},
        {"USD", "1000,5", "7", "0", "", ""},
        {"USD", "1000", "7", "1000,01",
         "El campo Impuesto a las Ganancias Retenido no puede ser mayor al Monto en Pesos",
         "txtGanancias"},
        {"USD", "1000", "7", "1000", "", ""},
        {"USD", "0", "7", "0", "El campo Monto en Pesos debe ser mayor a cero", "txtMonto"},
    };
    abro();
    // Each accepted case adds one row, so the count must equal the accepted cases so far.
    int aceptados = 0;
    for (const CasoImporte& c : casos) {
        SCOPED_TRACE(std::string(c.moneda) + " " + c.monto + " " + c.original + " " + c.impuesto);
        ui.limpiar();
        click("BtnAgregar");
        Formulario f;
        f.moneda = c.moneda;
        f.monto = c.monto;
        f.original = c.original;
        f.impuesto = c.impuesto;
        // Each case its own account number, so that accepted cases are no duplicates.
        const QByteArray cuentaTexto = (s("N") + QString::number(&c - casos)).toUtf8();
        f.numeroCuenta = cuentaTexto.constData();
        completo(f);
        click("BtnSi");
        if (*c.mensaje) {
            esperoError(s(c.mensaje), c.foco);
            descarto();
        } else {
            EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
            ++aceptados;
        }
        EXPECT_EQ(cuenta(), aceptados);
    }
}

// Every field whose value fails its rule is reported with its own message and receives the
// focus; the earlier field in the order is reported first.
TEST_F(PantallaRetribuciones, EachInvalidFieldIsReportedWithTheFocusOnIt)
{
    struct Caso {
        const char* foco;
        const char* mensaje;
        // Captureless lambdas convert to this function pointer.
        void (*cambio)(Formulario&);
    };
    const Caso casos[] = {
        {"cmbTipo",
         "El campo Tipo de Retribución, Ganancia o Enriquecimiento pagado debe ser completado "
         "únicamente con números",
         [](Formulario& f) {
             // Both the type and the date are left empty, so only the type, which comes first in
             // field order, must be reported.
             f.tipo = "";
             f.fecha = "";
         }},
        {"FechaPago", "El campo Fecha de Pago debe ser informado",
         [](Formulario& f) { f.fecha = ""; }},
        {"FechaPago", "El campo Fecha de Pago debe corresponder al Período Informado",
         [](Formulario& f) { f.fecha = "31012014"; }},
        {"txtMonto", "El campo Monto en Pesos debe ser mayor a cero",
         [](Formulario& f) { f.monto = ""; }},
        {"cmbMonedas", "El campo Tipo de Moneda debe ser informado",
         [](Formulario& f) { f.moneda = ""; }},
        {"txtMonedaOriginal", "El campo Monto en Moneda Original debe ser mayor a cero",
         [](Formulario& f) { f.original = "0"; }},
        {"cmbPaisDestino", "El campo País cuenta de destino debe ser informado",
         [](Formulario& f) { f.pais = ""; }},
        {"txtDeno", "El campo Denominación Entidad Bancaria debe ser informado",
         [](Formulario& f) { f.deno = "  "; }},
        {"txtTipoCta", "El campo Tipo de Cuenta debe ser informado",
         [](Formulario& f) { f.tipoCuenta = ""; }},
        {"txtNroCta", "El campo Número de Cuenta debe ser informado",
         [](Formulario& f) { f.numeroCuenta = ""; }},
    };
    abro();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        ui.limpiar();
        click("BtnAgregar");
        Formulario f;
        // Each case changes the default form, which is otherwise valid.
        c.cambio(f);
        completo(f);
        click("BtnSi");
        esperoError(s(c.mensaje), c.foco);
        EXPECT_EQ(ui.mensajes.size(), 1u);
        esperoEditando("BtnAgregar");
        descarto();
    }
    EXPECT_EQ(cuenta(), 0);
}

// ---------------------------------------------------------------------------------------------
// A failing write

TEST_F(PantallaRetribuciones, FailingWriteIsReportedAndLeavesTheStoredRowsAsTheyWere)
{
    guardo({});
    // Both triggers abort with 'disco lleno', so every insert and every update fails inside the
    // database.
    base().exec(s("CREATE TRIGGER falla_alta BEFORE INSERT ON R3_Retribuciones "
                  "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    base().exec(s("CREATE TRIGGER falla_cambio BEFORE UPDATE ON R3_Retribuciones "
                  "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    abro();

    click("BtnAgregar");
    Formulario f;
    f.numeroCuenta = "999";
    completo(f);
    click("BtnSi");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(ui.mensajes[0].texto.startsWith(s("Se produjo el error ")))
        << ui.mensajes[0].texto.toStdString();
    EXPECT_TRUE(ui.mensajes[0].texto.contains(s("disco lleno")));
    // The failed add stored nothing, and the original row remains.
    EXPECT_EQ(claves(), QStringList({s("AB1|001|20140210|123")}));
    // After the failure the screen returns to browsing with its row.
    esperoNavegando(true);

    click("BtnModificar");
    escribo("txtMonto", s("5000"));
    click("BtnSi");
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_TRUE(ui.mensajes[1].texto.startsWith(s("Se produjo el error ")));
    // The failed update leaves the stored amount at 1000.
    EXPECT_EQ(base().scalar(s("SELECT MontoPesos FROM R3_Retribuciones")).toDouble(), 1000.0);
    esperoNavegando(true);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and names

TEST_F(PantallaRetribuciones, KeyboardAloneAddsARetribution)
{
    abro();
    // Every entry field must exist and carry an accessible name.
    const char* campos[] = {"cmbTipo",      "FechaPago",         "txtMonto",
                            "cmbMonedas",   "txtMonedaOriginal", "txtGanancias",
                            "cmbPaisDestino", "txtDeno",         "txtTipoCta",
                            "txtNroCta"};
    for (const char* n : campos) {
        QWidget* c = frm->findChild<QWidget*>(s(n));
        ASSERT_NE(c, nullptr) << n;
        EXPECT_FALSE(c->accessibleName().isEmpty()) << n;
    }
    EXPECT_EQ(combo("cmbTipo")->accessibleName(),
              s("Tipo de retribución, ganancia o enriquecimiento pagado"));
    EXPECT_EQ(campo("FechaPago")->accessibleName(), s("Fecha de Pago"));
    EXPECT_EQ(campo("txtGanancias")->accessibleName(), s("Impuesto a las Ganancias Retenido"));
    // For these buttons, the accessible name equals the tooltip.
    for (const char* b : {"BtnAgregar", "BtnModificar", "BtnEliminar", "BtnNo", "BtnSale"})
        EXPECT_EQ(boton(b)->accessibleName(), boton(b)->toolTip()) << b;
    EXPECT_EQ(boton("BtnSi")->accessibleName(), s("Aceptar"));
    EXPECT_EQ(boton("BtnSi")->toolTip(), s("Aceptar (Ctrl+Intro)"));
    EXPECT_FALSE(grilla()->accessibleName().isEmpty());

    // From the search box, Tab reaches the grid and then "Agregar"; Enter runs it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The first Tab leaves the search box for the grid.
    EXPECT_EQ(foco(), s("Planilla"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(foco(), s("BtnAgregar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    ASSERT_EQ(foco(), s("cmbTipo"));

    // The fields in reading order, each filled from the keyboard; Enter in a field that is
    // not the last goes on to the next one and saves nothing.
    auto tecleo = [](const QString& texto) {
        // Types into whatever widget currently has focus.
        QTest::keyClicks(QApplication::focusWidget(), texto);
    };
    // Presses Tab and expects focus on the named widget.
    auto tab = [this](const char* siguiente) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(foco(), s(siguiente));
    };
    // Down on the empty type combo picks its first entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // first type
    tab("FechaPago");
    tecleo(s("10022014"));
    tab("txtMonto");
    tecleo(s("10"));
    // Return in a field that is not the last one moves on: the screen stays in entry mode and
    // nothing is saved.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(boton("BtnSi")->isVisible());
    EXPECT_EQ(cuenta(), 0);
    EXPECT_EQ(foco(), s("cmbMonedas"));
    // Typing a letter on a combo jumps to the first entry that starts with it.
    QTest::keyClicks(QApplication::focusWidget(), s("U"));  // keyboard search: USD-...
    EXPECT_TRUE(combo("cmbMonedas")->currentText().startsWith(s("U")));
    tab("txtMonedaOriginal");
    tecleo(s("3"));
    tab("txtGanancias");
    tecleo(s("1"));
    tab("cmbPaisDestino");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    tab("txtDeno");
    tecleo(s("banco"));
    tab("txtTipoCta");
    tecleo(s("ca"));
    tab("txtNroCta");
    tecleo(s("1"));
    // After the last field, Tab reaches Aceptar.
    tab("BtnSi");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(cuenta(), 1);
    // "10" typed in the pesos field is stored as 10.
    EXPECT_EQ(base().scalar(s("SELECT MontoPesos FROM R3_Retribuciones")).toDouble(), 10.0);
    esperoNavegando(true);
}

TEST_F(PantallaRetribuciones, AmountColumnsShowThirteenDigitsAndTwoDecimalsWhole)
{
    // The widest amounts a field takes: no cell may end in "…".
    {
        // The block starts from an empty table, so the widest row is the only one listed.
        base().exec(s("DELETE FROM R3_Retribuciones"));
        Fila f;
        // Thirteen integer digits and two decimals, the most the amount fields take.
        f.monto = 9999999999999.99;
        f.original = 8888888888888.88;
        f.impuesto = 4444444444444.44;
        guardo(f);
        abro();
        for (int col : {retribuciones::kColMonto, retribuciones::kColMonedaOriginal,
                        retribuciones::kColImpuesto}) {
            const QString texto = grilla()->model()->index(0, col).data().toString();
            // Stripping everything except digits leaves 15, so "9.999.999.999.999,99" counts 15
            // and the grouping marks do not matter.
            const QString digitos = QString(texto).remove(QRegularExpression(s("\\D")));
            EXPECT_EQ(digitos.size(), 15) << qPrintable(texto);
            // A column at least as wide as the view's size hint shows the cell without cutting it.
            EXPECT_GE(grilla()->columnWidth(col),
                      static_cast<QAbstractItemView*>(grilla())->sizeHintForColumn(col))
                << qPrintable(texto);
        }
        // Destroys the screen inside the block.
        frm.reset();
    }
}

TEST_F(PantallaRetribuciones, CodeCombosShowTheirEntriesWhole)
{
    abro();
    for (const char* nombre : {"cmbTipo", "cmbMonedas", "cmbPaisDestino"}) {
        SCOPED_TRACE(nombre);
        QComboBox* c = combo(nombre);
        ASSERT_GT(c->count(), 0);
        QAbstractItemView* lista = c->view();
        // The list needs its widest entry plus a frame on each side, plus a scroll bar when there
        // are more entries than it shows at once.
        int necesario = lista->sizeHintForColumn(0) + 2 * lista->frameWidth();
        if (c->count() > c->maxVisibleItems())
            necesario += lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Either the list's minimum width or the combo's own width may provide the room.
        EXPECT_GE(std::max(lista->minimumWidth(), c->width()), necesario);
        // Finds the longest entry; the combo's tooltip must then repeat it in full.
        int mayor = 0;
        for (int i = 1; i < c->count(); ++i)
            if (c->itemText(i).size() > c->itemText(mayor).size())
                mayor = i;
        c->setCurrentIndex(mayor);
        EXPECT_EQ(c->toolTip(), c->itemText(mayor));
    }
}

// Escape and Enter as on the subjects screen: Enter on the grid or in a field runs no
// button, Escape cancels an add or a change as Cancelar does (nothing written, the row as it
// was), a close asked by the window system in the middle of an entry keeps it, and Escape in
// browse mode leaves the screen.
TEST_F(PantallaRetribuciones, EscapeCancelsAnEntryOrLeavesAndEnterOnTheGridRunsNoButton)
{
    Fila fila;
    fila.monto = 250;
    guardo(fila);
    frm = std::make_unique<FrmCgaRetribuciones>(sesion);
    frm->pNIF = s("AB1");
    struct Paso {
        const char* boton;  // the mode started
        bool cierre;        // a close from the window system instead of Escape
    };
    // Each mode, Agregar and Modificar, is ended once with Escape and once with a close from the
    // window system.
    const Paso pasos[] = {{"BtnAgregar", false}, {"BtnModificar", false}, {"BtnAgregar", true},
                          {"BtnModificar", true}};
    bool salioConEscape = false;
    // Runs inside Inicializo's modal loop; every step below happens while that call is still
    // waiting.
    QTimer::singleShot(0, frm.get(), [&] {
        // A snapshot of all stored amounts, compared afterwards to prove nothing was written.
        auto montos = [this] {
            return base().scalar(s("SELECT group_concat(MontoPesos) FROM R3_Retribuciones"));
        };
        const QVariant antes = montos();
        grilla()->setFocus(Qt::OtherFocusReason);
        // Return and Enter on the grid must leave the screen browsing.
        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(grilla(), enter);
            esperoNavegando(true);
        }
        for (const Paso& p : pasos) {
            SCOPED_TRACE(std::string(p.boton) + (p.cierre ? " cierre" : " Escape"));
            click(p.boton);
            escribo("txtMonto", s("999"));
            // Return in the amount field does not save; the screen stays in entry mode.
            QTest::keyClick(campo("txtMonto"), Qt::Key_Return);
            esperoEditando(p.boton);
            // The data typed are given up only after the question: a close answered No keeps
            // the entry; Cancelar and Escape answered Yes leave it.
            if (p.cierre) {
                // A close answered No keeps the screen and the typed 999; descarto then ends the
                // entry.
                ui.respuestas = {Respuesta::No};
                frm->close();
                EXPECT_TRUE(frm->isVisible());
                EXPECT_EQ(campo("txtMonto")->text(), s("999"));
                descarto();
            } else {
                // Escape answered Yes gives up the entry and keeps the screen open.
                ui.respuestas = {Respuesta::Si};
                QTest::keyClick(campo("txtMonto"), Qt::Key_Escape);
                EXPECT_TRUE(frm->isVisible());
            }
            esperoNavegando(true);
            // Nothing typed was written, and the fields are back to the stored row.
            EXPECT_EQ(montos(), antes);
            EXPECT_NE(campo("txtMonto")->text(), s("999"));
        }
        // Six questions over the four steps, every one with the same text.
        EXPECT_EQ(ui.textosMostrados(), QStringList(6, s("¿Descarta los datos ingresados?")));
        // Escape while browsing must close the screen.
        QTest::keyClick(grilla(), Qt::Key_Escape);
        salioConEscape = !frm->isVisible();
        // Clicks Sale if Escape did not close the screen, so that Inicializo still returns.
        if (frm->isVisible())
            click("BtnSale");
    });
    frm->Inicializo();
    EXPECT_TRUE(salioConEscape);
}

}  // namespace

// The QApplication has to be created before any widget.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
