// The placements screen FrmCgaColocaciones driven offscreen through its real widgets: the
// year label, the kind / description / detail dependencies ("04", "06", "99"), adding,
// the duplicate kind and key (case and blanks ignored), modifying, deleting one and all, the
// field of every invalid value, a failing write and the keyboard. Boxes are answered by a
// scripted interaction; the databases are real SQLCipher files in a temporary program folder.

#include "entry/ui/FrmCgaColocaciones.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// Builds a QString from UTF-8 so that texts with accents compare exactly.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Every stored row carries this CUIT and period unless a test changes the period to build a row of
// another declaration.
const double kCuit = 30712345671.0;
// With period 201402, the start-up test expects the year label to read 2013.
const double kPeriodo = 201402;

// Object names of the four amount fields, in the order final, renta, dividendos, otras; completo
// and esperoValores index both lists by that order.
const char* const kValores[] = {"txtFinal", "txtRenta", "txtDividendos", "txtOtras"};

// A stored placement.
struct Fila {
    // The default row belongs to subject AB1 with kind 01, which takes no description, so the
    // description is "0" and the detail is empty.
    QString nif = s("AB1");
    QString tipo = s("01");
    QString descripcion = s("0");
    QString detalle = s("");
    QString clave = s("C1");
    double final = 100;
    double renta = 10;
    double dividendos = 0;
    double otras = 0;
    // Give this another value to make a row that belongs to a different declaration.
    double periodo = kPeriodo;
};

// What the user types (amounts with "," as the decimal separator). An empty code chooses
// nothing; a null text leaves the field alone (never entered).
struct Formulario {
    // Codes are matched against the combo entries by prefix; "" leaves the combo as it is.
    const char* tipo = "01";
    const char* descripcion = "";
    // nullptr leaves txtDeno untouched, which is different from "" (typing over it with nothing).
    const char* detalle = nullptr;
    // The key is typed in lower case; the tests expect it stored in capitals, for example "c1" as
    // C1.
    const char* clave = "c1";
    const char* final = "100";
    const char* renta = "10";
    const char* dividendos = "0";
    const char* otras = "0";
};

class PantallaColocaciones : public test::PantallaEnPrueba<FrmCgaColocaciones> {
protected:
    // Inserts directly into the table without going through the screen, with values bound in
    // column order, so the tests can set up rows the screen would not write, such as lower-case
    // keys or other periods.
    void guardo(const Fila& f)
    {
        base().exec(s("INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                      "DescripcionTenencia, DetalleOtrosActivos, ClaveIdentificacionInversion, "
                      "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {kCuit, f.periodo, f.nif, f.tipo, f.descripcion, f.detalle, f.clave,
                     f.final, f.renta, f.dividendos, f.otras});
    }

    // Every stored placement, in storing order, as "NIF|kind|description|detail|key|final".
    QStringList filas()
    {
        // Columns 0 to 4 are read as text and the final value is printed with two decimals and a
        // '.', so 1234.5 becomes "1234.50".
        QStringList r;
        db::Statement st = base().prepare(
            s("SELECT NIF, TipoInversion, DescripcionTenencia, DetalleOtrosActivos, "
              "ClaveIdentificacionInversion, ValorFinal, Periodo FROM R4_Colocaciones "
              "ORDER BY rowid"));
        while (st.next()) {
            QStringList campos;
            for (int i = 0; i < 5; ++i)
                campos << st.text(i);
            campos << QString::number(st.number(5), 'f', 2);
            // Rows of another period get a marker, so a check can tell they were left alone.
            if (st.number(6) != kPeriodo)
                campos << s("otra declaración");
            r << campos.join(u'|');
        }
        return r;
    }
    // Counts every row, whatever its subject or period.
    int cuenta() { return base().scalar(s("SELECT count(*) FROM R4_Colocaciones")).toInt(); }

    // Creates a fresh screen for the subject, prepares it, and waits until it is the active window
    // so that focus and key checks are valid.
    void abro(const QString& nif = s("AB1"))
    {
        frm = std::make_unique<FrmCgaColocaciones>(sesion);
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
    // Empty when no widget has focus.
    QString foco() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // isHidden reports the widget's own shown or hidden state, so the result does not depend on
    // whether its ancestors are visible.
    bool visible(const char* n) { return !frm->findChild<QWidget*>(s(n))->isHidden(); }
    bool habilitado(const char* n) { return frm->findChild<QWidget*>(s(n))->isEnabled(); }

    // The user picks the entry of that code.
    void elijo(const char* nombre, const char* codigo)
    {
        // Looks for the first entry whose text begins with the code and a dash. For example, "04"
        // matches "04-…" but not "040-…".
        QComboBox* c = combo(nombre);
        const QString prefijo = s(codigo) + u'-';
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemText(i).startsWith(prefijo)) {
                c->setFocus(Qt::TabFocusReason);
                c->setCurrentIndex(i);
                // setCurrentIndex alone does not emit activated, which Qt emits only for user
                // choices, so it is emitted here to run what the screen does when the user picks
                // an entry.
                Q_EMIT c->activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << codigo << " in " << nombre;
    }
    // The user goes into the field and types over what it holds.
    void escribo(const char* nombre, const QString& texto)
    {
        // Focuses the field and selects everything, so the typing replaces the old content.
        QLineEdit* c = campo(nombre);
        c->setFocus(Qt::TabFocusReason);
        c->selectAll();
        // keyClicks with an empty text types nothing, so Backspace is used to erase the selection
        // instead.
        if (texto.isEmpty())
            QTest::keyClick(c, Qt::Key_Backspace);
        else
            QTest::keyClicks(c, texto);
    }
    // Fills the fields in screen order: kind, description, detail, key, then the values.
    void completo(const Formulario& f)
    {
        if (*f.tipo)
            elijo("cmbTipo", f.tipo);
        if (*f.descripcion)
            elijo("cmbDescripcion", f.descripcion);
        if (f.detalle)
            escribo("txtDeno", s(f.detalle));
        escribo("txtClave", s(f.clave));
        const char* valores[] = {f.final, f.renta, f.dividendos, f.otras};
        for (int i = 0; i < 4; ++i) {
            // A null value is skipped, and so is any field that is disabled (as with description
            // 06), because typing there would not change it.
            if (valores[i] && habilitado(kValores[i]))
                escribo(kValores[i], s(valores[i]));
        }
    }
    // Makes a grid row current as a click on it does.
    void elijoFila(int fila)
    {
        // Clicks the centre of the row's first cell; the row must already be on screen, because
        // visualRect is used without scrolling first.
        QTableView* g = grilla();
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
        for (const char* c : {"cmbTipo", "txtClave", "txtFinal"})
            EXPECT_FALSE(habilitado(c)) << c;
    }
    // Entry mode: the grid is locked, Si and No are offered, Sale is hidden, and the button that
    // started the mode stays visible but disabled.
    void esperoEditando(const char* botonDelModo)
    {
        EXPECT_FALSE(grilla()->isEnabled());
        EXPECT_TRUE(boton("BtnSi")->isVisible() && boton("BtnSi")->isEnabled());
        EXPECT_TRUE(boton("BtnNo")->isVisible() && boton("BtnNo")->isEnabled());
        EXPECT_TRUE(boton(botonDelModo)->isVisible());
        EXPECT_FALSE(boton(botonDelModo)->isEnabled());
        EXPECT_FALSE(boton("BtnSale")->isVisible());
    }
    // Checks that the last box was an ERROR with this text and that focus went to the named field.
    void esperoError(const QString& texto, const char* campoConFoco)
    {
        ASSERT_NE(ui.ultimo(), nullptr);
        EXPECT_EQ(ui.ultimo()->titulo, s("ERROR"));
        EXPECT_EQ(ui.ultimo()->texto, texto);
        EXPECT_EQ(foco(), s(campoConFoco));
    }
    // The four values show `texto` (in the notation) and are enabled or not.
    void esperoValores(const char* texto, bool habilitados)
    {
        for (const char* v : kValores) {
            EXPECT_EQ(campo(v)->text(), s(texto)) << v;
            EXPECT_EQ(habilitado(v), habilitados) << v;
        }
    }

};

// The same text is expected for a duplicate when adding and when modifying.
const QString kDuplicada = s("Colocación, Inversión o Tenencia ya ha sido informada.");

// ---------------------------------------------------------------------------------------------
// Start-up and grid

TEST_F(PantallaColocaciones, OpensModallyForTheSubjectWithThePreviousCalendarYear)
{
    // Inicializo shows the screen modally and blocks, so a zero timer queued first checks the
    // state from inside that loop and clicks Sale to end it.
    frm = std::make_unique<FrmCgaColocaciones>(sesion);
    frm->pNIF = s("AB1");
    bool modal = false;
    QTimer::singleShot(0, frm.get(), [&] {
        modal = frm->isVisible() && frm->isModal();
        click("BtnSale");
    });
    frm->Inicializo();

    EXPECT_TRUE(modal);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(frm->windowTitle(), s("Carga manual de Colocaciones, Inversiones o Tenencias de "
                                    "los sujetos no residentes"));
    EXPECT_EQ(w<QLabel>("lblNIF")->text(), s("NIF del Sujeto No Residente: AB1"));
    // The period 201402 gives calendar year 2013.
    EXPECT_EQ(w<QLabel>("lblYearCalendario")->text(), s("Año Calendario 2013"));
    // No close button in the title bar, so the screen is left only through Sale.
    EXPECT_FALSE(frm->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(ui.mensajes.empty());
}

// The grid lists this subject's placements of the declaration; a row becoming current shows
// what its kind and description ask for, and whole values with two decimals.
TEST_F(PantallaColocaciones, RowsShowTheirDescriptionDetailAndValues)
{
    // The NIF "ab1 " is still listed for AB1, so the subject matches regardless of case and
    // trailing blanks. ajeno and otroPeriodo are not listed, which leaves 3 rows.
    Fila comun;  // kind 01: no description
    comun.nif = s("ab1 ");
    comun.final = 1500;
    guardo(comun);
    Fila otros;
    otros.tipo = s("04");
    otros.descripcion = s("99");
    otros.detalle = s("OBRAS DE ARTE");
    otros.clave = s("C2");
    otros.final = 1234.5;
    guardo(otros);
    Fila sinTenencia;
    sinTenencia.tipo = s("04");
    sinTenencia.descripcion = s("06");
    sinTenencia.clave = s("C3");
    sinTenencia.final = 0;
    sinTenencia.renta = 0;
    guardo(sinTenencia);
    Fila ajeno;
    ajeno.nif = s("AB2");
    guardo(ajeno);
    Fila otroPeriodo;
    otroPeriodo.periodo = 201302;
    guardo(otroPeriodo);
    abro();

    // Reports any inconsistency in the screen's model as warnings while the test runs.
    QAbstractItemModelTester tester(frm->modelo(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModel* m = grilla()->model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 8);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), s("Tipo Inversión o Cuenta"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(),
              s("Clave de Identificación de la Inversión"));
    EXPECT_EQ(m->index(0, 0).data().toString(), s("01"));
    // The stored description "0" is displayed as "00".
    EXPECT_EQ(m->index(0, 1).data().toString(), s("00"));
    EXPECT_EQ(m->index(1, 2).data().toString(), s("OBRAS DE ARTE"));
    // 1234.5 is shown with '.' between groups and ',' before the decimals.
    EXPECT_EQ(m->index(1, 4).data().toString(), s("1.234,50"));
    EXPECT_EQ(m->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // Kind 01: neither description nor detail.
    esperoNavegando(true);
    EXPECT_FALSE(visible("cmbDescripcion"));
    EXPECT_FALSE(visible("Label4_5"));
    EXPECT_FALSE(visible("txtDeno"));
    EXPECT_EQ(campo("txtClave")->text(), s("C1"));
    EXPECT_EQ(campo("txtFinal")->text(), s("1.500,00"));
    EXPECT_EQ(campo("txtRenta")->text(), s("10,00"));

    // The row with kind 04 and description 99 reveals the description combo and the detail.
    elijoFila(1);  // 04 / 99: the detail shown
    EXPECT_TRUE(visible("cmbDescripcion") && visible("Label4_5"));
    EXPECT_EQ(combo("cmbDescripcion")->currentText().left(3), s("99-"));
    EXPECT_TRUE(visible("txtDeno") && visible("Label4_1"));
    EXPECT_EQ(campo("txtDeno")->text(), s("OBRAS DE ARTE"));
    EXPECT_EQ(campo("txtFinal")->text(), s("1.234,50"));

    // The row with description 06 hides the detail and shows its values as zero and disabled.
    elijoFila(2);  // 04 / 06: no detail, the values zero
    EXPECT_TRUE(visible("cmbDescripcion"));
    EXPECT_FALSE(visible("txtDeno"));
    esperoValores("0,00", false);

    elijoFila(0);
    EXPECT_FALSE(visible("cmbDescripcion"));
    EXPECT_FALSE(visible("txtDeno"));
    EXPECT_TRUE(ui.mensajes.empty());
}

// ---------------------------------------------------------------------------------------------
// Adding and the dependent fields

TEST_F(PantallaColocaciones, KindWithoutDescriptionIsStoredWithZeroDescriptionAndNoDetail)
{
    // A NIF with a quote and a blank must be stored exactly as given.
    abro(s("o'b 1"));
    click("BtnAgregar");
    esperoEditando("BtnAgregar");
    EXPECT_EQ(foco(), s("cmbTipo"));
    // No kind is chosen when adding starts.
    EXPECT_EQ(combo("cmbTipo")->currentIndex(), -1);
    EXPECT_FALSE(visible("cmbDescripcion"));
    EXPECT_FALSE(visible("txtDeno"));

    Formulario f;
    f.tipo = "03";
    // Surrounding blanks are trimmed and the key is stored in capitals: "  plazo-fijo 1 " becomes
    // "PLAZO-FIJO 1".
    f.clave = "  plazo-fijo 1 ";
    f.final = "1234,5";
    f.renta = "0,05";
    completo(f);
    EXPECT_FALSE(visible("cmbDescripcion"));
    click("BtnSi");

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(filas(), QStringList({s("o'b 1|03|0||PLAZO-FIJO 1|1234.50")}));
    EXPECT_EQ(base().scalar(s("SELECT ValorRenta FROM R4_Colocaciones")).toDouble(), 0.05);
    // The amount is stored as a real number, not as text.
    EXPECT_EQ(base().scalar(s("SELECT typeof(ValorFinal) FROM R4_Colocaciones")).toString(),
              s("real"));
    esperoNavegando(true);
    EXPECT_EQ(grilla()->model()->index(0, 1).data().toString(), s("00"));
    EXPECT_EQ(campo("txtFinal")->text(), s("1.234,50"));
}

TEST_F(PantallaColocaciones, CustodyWithDescription99RequiresTheDetail)
{
    abro();
    click("BtnAgregar");
    elijo("cmbTipo", "04");
    EXPECT_TRUE(visible("cmbDescripcion") && visible("Label4_5"));
    EXPECT_TRUE(habilitado("cmbDescripcion"));
    EXPECT_FALSE(visible("txtDeno"));

    elijo("cmbDescripcion", "99");
    EXPECT_TRUE(visible("txtDeno") && visible("Label4_1"));
    EXPECT_TRUE(habilitado("txtDeno"));
    Formulario f;
    // An empty kind keeps the 04 already chosen; the detail is never typed, so Aceptar is refused
    // on txtDeno.
    f.tipo = "";
    f.clave = "k1";
    completo(f);
    click("BtnSi");
    esperoError(s("El campo Detalle Otros Activos debe ser informado"), "txtDeno");
    EXPECT_EQ(cuenta(), 0);

    // Choosing the kind again keeps the detail the description asks for.
    elijo("cmbTipo", "04");
    EXPECT_TRUE(visible("txtDeno"));
    escribo("txtDeno", s("obras de arte"));
    click("BtnSi");
    // Still only the earlier error box; the save produced no new one.
    EXPECT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(filas(), QStringList({s("AB1|04|99|OBRAS DE ARTE|K1|100.00")}));

    // Another description: the detail is neither asked nor stored.
    click("BtnAgregar");
    elijo("cmbTipo", "04");
    elijo("cmbDescripcion", "99");
    escribo("txtDeno", s("algo"));
    // Moving to description 01 hides the detail, so the "algo" typed before is not stored.
    elijo("cmbDescripcion", "01");
    EXPECT_FALSE(visible("txtDeno"));
    f.clave = "k2";
    completo(f);
    click("BtnSi");
    EXPECT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(filas().value(1), s("AB1|04|01||K2|100.00"));
}

// Description 06 carries no values: they are zero and cannot be typed while it is chosen,
// also while the placement is being changed; another description or another kind gives
// them back.
TEST_F(PantallaColocaciones, Description06KeepsTheValuesAtZero)
{
    abro();
    click("BtnAgregar");
    elijo("cmbTipo", "04");
    // Description 06 replaces the 50 typed before with zero.
    escribo("txtFinal", s("50"));
    elijo("cmbDescripcion", "06");
    EXPECT_FALSE(visible("txtDeno"));
    esperoValores("0,00", false);
    elijo("cmbDescripcion", "01");
    esperoValores("0,00", true);
    elijo("cmbDescripcion", "06");

    // Tab after the key goes on to "Aceptar".
    escribo("txtClave", s("s1"));
    // The value fields are disabled under 06, so Tab goes from the key straight to Aceptar.
    QTest::keyClick(campo("txtClave"), Qt::Key_Tab);
    EXPECT_EQ(foco(), s("BtnSi"));
    QTest::keyClick(boton("BtnSi"), Qt::Key_Enter);
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(filas(), QStringList({s("AB1|04|06||S1|0.00")}));

    // Modifying it: the values stay zero and disabled.
    click("BtnModificar");
    EXPECT_TRUE(habilitado("cmbDescripcion"));
    esperoValores("0,00", false);
    // Another kind hides the description and gives the values back.
    elijo("cmbTipo", "02");
    EXPECT_FALSE(visible("cmbDescripcion"));
    EXPECT_EQ(combo("cmbDescripcion")->currentIndex(), -1);
    esperoValores("0,00", true);
    escribo("txtFinal", s("7"));
    click("BtnSi");
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    // With the description cleared, "0" is stored as for any kind without one.
    EXPECT_EQ(filas(), QStringList({s("AB1|02|0||S1|7.00")}));
}

// ---------------------------------------------------------------------------------------------
// Duplicates and modifying

TEST_F(PantallaColocaciones, KeyDifferingOnlyInCaseOrBlanksIsADuplicate)
{
    // The default row is AB1, kind 01, key C1. The ajeno row with key C9 belongs to another
    // subject.
    guardo({});  // AB1, 01, "C1"
    Fila ajeno;
    ajeno.nif = s("AB2");
    ajeno.clave = s("C9");
    guardo(ajeno);
    abro();

    struct Caso {
        const char* tipo;
        const char* clave;
        bool duplicado;
    };
    // Same kind with the same key, even in another case or with blanks, is a duplicate. Another
    // kind with the same key is not, and neither is another subject's key.
    const Caso casos[] = {
        {"01", "C1", true}, {"01", "  c1 ", true}, {"02", "c1", false}, {"01", "c9", false}};
    // Starts from the two stored rows; each accepted case adds one.
    int esperadas = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " [" + c.clave + "]");
        ui.limpiar();
        click("BtnAgregar");
        Formulario f;
        f.tipo = c.tipo;
        f.clave = c.clave;
        completo(f);
        click("BtnSi");
        if (c.duplicado) {
            esperoError(kDuplicada, "cmbTipo");
            esperoEditando("BtnAgregar");
            descarto();
        } else {
            EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
            ++esperadas;
        }
        EXPECT_EQ(cuenta(), esperadas);
    }
}

TEST_F(PantallaColocaciones, ModifyingValuesKeepsTheKeyAndAnotherRowsKeyIsRefused)
{
    // Stored in lower case with trailing blanks, as imported data might be; modifying must not
    // count this row as its own duplicate.
    Fila importada;  // stored with trailing blanks and in lower case
    importada.clave = s("c1  ");
    guardo(importada);
    Fila otra;
    otra.clave = s("C2");
    guardo(otra);
    abro();

    // Only the values: saved under the same key, not its own duplicate.
    click("BtnModificar");
    esperoEditando("BtnModificar");
    EXPECT_EQ(foco(), s("cmbTipo"));
    escribo("txtRenta", s("33,3"));
    click("BtnSi");
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    // Saving rewrites the key in its normalised form, C1.
    EXPECT_EQ(filas(), QStringList({s("AB1|01|0||C1|100.00"), s("AB1|01|0||C2|100.00")}));
    // scalar returns the first row in rowid order, which is the one that was modified.
    EXPECT_EQ(base().scalar(s("SELECT ValorRenta FROM R4_Colocaciones ORDER BY rowid")).toDouble(),
              33.3);

    // The key of the other row: refused with the same text.
    click("BtnModificar");
    // " c2" normalises to C2, which is the other row's key.
    escribo("txtClave", s(" c2"));
    click("BtnSi");
    esperoError(kDuplicada, "cmbTipo");
    esperoEditando("BtnModificar");

    // The row deleted meanwhile.
    base().exec(s("DELETE FROM R4_Colocaciones WHERE ClaveIdentificacionInversion = 'C1'"));
    escribo("txtClave", s("c3"));
    click("BtnSi");
    esperoError(s("Colocación, Inversión o Tenencia Inexistente."), "cmbTipo");
    EXPECT_EQ(filas(), QStringList({s("AB1|01|0||C2|100.00")}));
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(PantallaColocaciones, DeleteAndDeleteAllTouchOnlyThisSubject)
{
    Fila primera;
    primera.clave = s("c1 ");
    guardo(primera);
    Fila segunda;
    segunda.clave = s("C2");
    guardo(segunda);
    Fila ajeno;
    ajeno.nif = s("AB2");
    guardo(ajeno);
    Fila otroPeriodo;
    otroPeriodo.periodo = 201302;
    guardo(otroPeriodo);
    abro();

    // Answers are consumed in order by the confirmation boxes.
    ui.respuestas.push_back(Respuesta::No);
    click("BtnEliminar");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].texto, s("¿Confirma eliminar el registro seleccionado?"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(cuenta(), 4);
    esperoNavegando(true);

    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    // Only AB1's current row in this declaration goes; AB2's row and the other period's row with
    // the same key remain.
    EXPECT_EQ(filas(), QStringList({s("AB1|01|0||C2|100.00"), s("AB2|01|0||C1|100.00"),
                                    s("AB1|01|0||C1|100.00|otra declaración")}));

    ui.respuestas.push_back(Respuesta::Si);
    // Delete-all removes only AB1's rows of this declaration.
    click("btnTodos");
    ASSERT_EQ(ui.mensajes.size(), 3u);
    EXPECT_EQ(ui.mensajes[2].texto, s("¿Confirma la eliminación de todos los registros?"));
    EXPECT_EQ(ui.mensajes[2].botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(filas(), QStringList({s("AB2|01|0||C1|100.00"),
                                    s("AB1|01|0||C1|100.00|otra declaración")}));
    esperoNavegando(false);
}

// ---------------------------------------------------------------------------------------------
// Validation and failures

TEST_F(PantallaColocaciones, EachInvalidFieldIsReportedWithTheFocusOnIt)
{
    struct Caso {
        const char* foco;
        const char* mensaje;
        Formulario f;
    };
    // Builds the default form with a single change applied.
    auto con = [](auto cambio) {
        Formulario f;
        cambio(f);
        return f;
    };
    // One case per rule: an empty kind, kind 04 without a description, a blank key, a key of only
    // zeros, and a dividends field never typed into.
    const Caso casos[] = {
        {"cmbTipo", "El campo Tipo Inversión o Cuenta debe ser completado únicamente con números",
         con([](Formulario& f) { f.tipo = ""; })},
        {"cmbDescripcion",
         "El campo Descripción Tenencia y/o Custodia de Valores debe ser informado",
         con([](Formulario& f) { f.tipo = "04"; })},
        {"txtClave", "El campo Clave de Identificación de la Inversión debe ser informado",
         con([](Formulario& f) { f.clave = "   "; })},
        {"txtClave",
         "El campo Clave de Identificación de la Inversión debe ser distinto de cero (0)",
         con([](Formulario& f) { f.clave = "000"; })},
        {"txtDividendos", "El campo Valor Dividendos debe ser completado con ceros (0)",
         con([](Formulario& f) { f.dividendos = nullptr; })},  // never entered: empty
    };
    abro();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        ui.limpiar();
        click("BtnAgregar");
        completo(c.f);
        click("BtnSi");
        esperoError(s(c.mensaje), c.foco);
        EXPECT_EQ(ui.mensajes.size(), 1u);
        descarto();
    }
    EXPECT_EQ(cuenta(), 0);
}

TEST_F(PantallaColocaciones, FailingWriteIsReportedAndNothingIsWritten)
{
    // The trigger aborts every insert with the text 'disco lleno', so the write fails inside the
    // database and the test can look for that text in the report.
    base().exec(s("CREATE TRIGGER falla BEFORE INSERT ON R4_Colocaciones "
                  "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    abro();
    click("BtnAgregar");
    completo({});
    click("BtnSi");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(ui.mensajes[0].texto.startsWith(s("Se produjo el error ")));
    EXPECT_TRUE(ui.mensajes[0].texto.contains(s("disco lleno")));
    EXPECT_EQ(cuenta(), 0);
    // Nothing was stored, so the screen returns to browsing without rows.
    esperoNavegando(false);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and names

TEST_F(PantallaColocaciones, FieldsAreNamedByTheirLabelsAndFollowInReadingOrder)
{
    abro();
    // Each field's accessible name matches its label.
    const std::pair<const char*, const char*> nombres[] = {
        {"cmbTipo", "Tipo de inversión o cuenta"},
        {"cmbDescripcion", "Descripción"},
        {"txtDeno", "Detalle"},
        {"txtClave", "Clave de Identificación de la Inversión"},
        {"txtFinal", "Valor Final"},
        {"txtRenta", "Valor Renta"},
        {"txtDividendos", "Valor Dividendos"},
        {"txtOtras", "Valor Otras Rentas"}};
    for (const auto& [control, nombre] : nombres)
        EXPECT_EQ(frm->findChild<QWidget*>(s(control))->accessibleName(), s(nombre)) << control;
    // For these buttons, the accessible name equals the tooltip.
    for (const char* b : {"BtnAgregar", "BtnModificar", "BtnEliminar", "BtnNo", "BtnSale"})
        EXPECT_EQ(boton(b)->accessibleName(), boton(b)->toolTip()) << b;
    EXPECT_EQ(boton("BtnSi")->accessibleName(), s("Aceptar"));
    EXPECT_EQ(boton("BtnSi")->toolTip(), s("Aceptar (Ctrl+Intro)"));
    EXPECT_EQ(boton("btnTodos")->toolTip(), s("Eliminar Todos"));

    // The screen opens in the search box; Tab reaches the grid, then "Agregar".
    EXPECT_EQ(foco(), s("txtBuscar"));
    // The first Tab leaves the search box for the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(foco(), s("Planilla"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(foco(), s("BtnAgregar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    ASSERT_EQ(foco(), s("cmbTipo"));
    // Presses Tab and expects focus on the named widget.
    auto tab = [this](const char* siguiente) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(foco(), s(siguiente));
    };
    elijo("cmbTipo", "04");
    tab("cmbDescripcion");
    elijo("cmbDescripcion", "99");
    tab("txtDeno");
    QTest::keyClicks(QApplication::focusWidget(), s("oro"));
    tab("txtClave");
    QTest::keyClicks(QApplication::focusWidget(), s("k"));
    tab("txtFinal");
    QTest::keyClicks(QApplication::focusWidget(), s("1"));
    tab("txtRenta");
    QTest::keyClicks(QApplication::focusWidget(), s("0"));
    tab("txtDividendos");
    QTest::keyClicks(QApplication::focusWidget(), s("0"));
    tab("txtOtras");
    QTest::keyClicks(QApplication::focusWidget(), s("0"));
    // Enter on the last field accepts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    // The detail and the key are stored in capitals.
    EXPECT_EQ(filas(), QStringList({s("AB1|04|99|ORO|K|1.00")}));
}

}  // namespace

// The QApplication has to be created before any widget.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
