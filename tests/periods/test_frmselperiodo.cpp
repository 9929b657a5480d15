// The period screen frmSelPeriodo driven offscreen through its real widgets: the accept
// checks, every row of the outcome table, the delete, the field behaviours, the menu states
// and a header made with the keyboard alone. Boxes are answered by a scripted interaction;
// the databases are real SQLCipher files in a temporary program folder.

#include "comun/MenuPrincipal.h"
#include "db/EsquemaPresentaciones.h"
#include "periods/core/Cabeceras.h"
#include "periods/ui/FrmSelPeriodo.h"
#include "tests/support/EntornoPantalla.h"
#include "tools/SuiteDemo.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTest>

#include <memory>

using namespace quelnor;

namespace {

// Every literal in this file goes through here, so accented UTF-8 texts such as Período, Año or
// ¿Está seguro reach Qt as the same characters the screen shows.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The informant the screen is opened for. The window title and the status panel show it hyphenated
// as 30-71234567-1. It is held as a double because it is bound as a query value next to the
// periods.
const double kCuit = 30712345671.0;
// A second informant whose rows sit beside the first's. They show that the screen neither lists
// nor deletes anything that is not kCuit's.
const double kOtroCuit = 27176543219.0;
// The header table and the three record tables, each keyed by CUIT and Periodo. The delete tests
// walk all four of them.
const char* const kTablas[] = {"Cabecera", "R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"};

// Fixture shared by every test here. It builds the main menu for the session and opens the screen
// on demand. It also wraps the widget lookups the tests use, so each test seeds the database first
// and calls abro() after.
class PantallaPeriodo : public test::PantallaEnPrueba<FrmSelPeriodo> {
protected:
    PantallaPeriodo() : PantallaEnPrueba(test::Declaracion::Ninguna) {}

    // Runs before every test. The menu must exist before the screen opens, because the screen
    // enables, disables, shows and hides its actions as the active declaration changes.
    void SetUp() override
    {
        barra = std::make_unique<QMenuBar>();
        ArmoMenuPrincipal(barra.get());
        // accion() finds actions through the session, so the bar is handed to it here; barra keeps
        // owning it.
        sesion.menu = barra.get();
    }

    // Inserts one header row. sec is the two-digit sequence: "00" is the original and "01" the
    // first rectification, matching the combo's item order. fecha "00000000" is how a header not
    // yet generated is stored in these tests. sm is "S" or "N" for without movements.
    void cabecera(double cuit, double periodo, const char* sec, const char* fecha, const char* sm)
    {
        base().exec(s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                      "SinMovimientos) VALUES (?, ?, ?, ?, ?)"),
                    {cuit, periodo, s(sec), s(fecha), s(sm)});
    }
    // Only a subject row, the record the menu states depend on. It is used where rows in the other
    // record tables would not change the outcome.
    void sujeto(double cuit, double periodo)
    {
        base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (?, ?, ?)"),
                    {cuit, periodo, s("X1")});
    }
    // One row in each record table.
    void registros(double cuit, double periodo)
    {
        // %1 takes the table name because a table name cannot be bound as a parameter. The CUIT,
        // the period and the same NIF are bound for each table.
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
            base().exec(s("INSERT INTO %1 (CUIT, Periodo, NIF) VALUES (?, ?, ?)").arg(s(t)),
                        {cuit, periodo, s("X1")});
    }
    int cuenta(const char* tabla, double cuit, double periodo)
    {
        // Counts the rows of one informant and period in any of the four tables. A test uses it to
        // show what a delete or rectification removed and what it left.
        return base()
            .scalar(s("SELECT count(*) FROM %1 WHERE CUIT = ? AND Periodo = ?").arg(s(tabla)),
                    {cuit, periodo})
            .toInt();
    }
    QString columna(const char* col, double periodo)
    {
        // Always reads kCuit's header, the informant every screen here is opened for.
        return base()
            .scalar(s("SELECT %1 FROM Cabecera WHERE CUIT = ? AND Periodo = ?").arg(s(col)),
                    {kCuit, periodo})
            .toString();
    }

    // The screen shown and active, as the main window shows it.
    void abro()
    {
        // Builds a fresh screen on each call, on the shared session, so it sees the menu and
        // context set in SetUp. The size keeps the grid and the fields in view for the clicks
        // below.
        frm = std::make_unique<FrmSelPeriodo>(sesion);
        frm->resize(520, 440);
        muestro();
    }

    QLineEdit* mes() { return w<QLineEdit>("txtMes"); }
    QLineEdit* anio() { return w<QLineEdit>("txtAnio"); }
    QComboBox* secuencia() { return w<QComboBox>("cmbSecuencia"); }
    QCheckBox* chk() { return w<QCheckBox>("chkSinMovimientos"); }
    QTableView* grilla() { return w<QTableView>("Planilla"); }
    QPushButton* boton(const char* n) { return w<QPushButton>(n); }
    QAction* accion(const char* n)
    {
        // The action is looked up by its object name in the menu built in SetUp.
        QAction* a = sesion.accion(s(n));
        // A missing action fails the test with its name instead of leaving an unexplained null.
        EXPECT_NE(a, nullptr) << n;
        return a;
    }

    // Add mode, then the fields as a user types them.
    void agrego(const char* m, const char* a, int sec, bool conMovimientos = true)
    {
        // Adding goes through the real button, so the annex notice is shown and the fields are
        // cleared before anything is typed.
        click("BtnAgregar");
        // The text is typed key by key, so each character passes the fields' digit filter as a
        // user's keystroke would.
        QTest::keyClicks(mes(), s(m));
        QTest::keyClicks(anio(), s(a));
        // The sequence index is set directly: 0 is Original, n is Rectificativa n, and -1 leaves
        // no sequence chosen.
        secuencia()->setCurrentIndex(sec);
        // true leaves the box reading CON movimientos, which the accept stores as SinMovimientos
        // "N"; false stores "S".
        chk()->setChecked(conMovimientos);
    }

    // Makes a grid row current as a click on it does.
    void elijo(int fila)
    {
        QTableView* g = grilla();
        // Clicking the centre of the row's second cell makes that row current through the view
        // itself. The screen therefore reacts as it does to a user's click, not to a programmatic
        // setCurrentIndex.
        const QRect r = g->visualRect(g->model()->index(fila, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Owned here for the whole test and handed to the session in SetUp.
    std::unique_ptr<QMenuBar> barra;
};

// ---------------------------------------------------------------------------------------------
// Load, grid and browse state

TEST_F(PantallaPeriodo, LoadsTheInformantsHeadersInPeriodOrder)
{
    // The headers are inserted out of order, with another informant's header among them. The grid
    // must sort by period and keep only kCuit's rows: 201312 first, 201403 second, and kOtroCuit's
    // 201401 not at all.
    cabecera(kCuit, 201403, "00", "00000000", "S");
    cabecera(kCuit, 201312, "02", "20140110", "N");
    cabecera(kOtroCuit, 201401, "00", "00000000", "N");
    abro();

    EXPECT_EQ(frm->objectName(), s("frmSelPeriodo"));
    EXPECT_EQ(frm->windowTitle(), s("DDJJ - C.U.I.T. 30-71234567-1"));
    // Checks the model's consistency for the rest of the test; a failure is reported as a warning
    // and does not stop the test.
    QAbstractItemModelTester tester(frm->modelo(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    QAbstractItemModel* m = grilla()->model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), s("Período"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), s("Secuencia"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), s("Sin Movimientos"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), s("Estado"));
    // Periods stored as yyyymm are shown as mm/yyyy, so 201312 becomes 12/2013.
    EXPECT_EQ(m->index(0, 0).data().toString(), s("12/2013"));
    EXPECT_EQ(m->index(0, 1).data().toString(), s("02"));
    EXPECT_EQ(m->index(0, 2).data().toString(), s("N"));
    EXPECT_EQ(m->index(1, 0).data().toString(), s("03/2014"));
    EXPECT_EQ(m->index(1, 2).data().toString(), s("S"));
    // Only the horizontal bits are compared, since the role may also carry a vertical alignment.
    EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    // Browse state; the grid's first row is the active declaration.
    EXPECT_TRUE(grilla()->isEnabled());
    EXPECT_TRUE(grilla()->hasFocus());
    EXPECT_FALSE(w<QGroupBox>("Frame1")->isEnabled());
    EXPECT_TRUE(boton("BtnAgregar")->isVisible());
    EXPECT_TRUE(boton("BtnBorrar")->isVisible());
    EXPECT_FALSE(boton("BtnSi")->isVisible());
    EXPECT_FALSE(boton("BtnNo")->isVisible());
    // The first row is current, so its period, sequence and movements flag become the session's
    // active declaration and fill the fields. 201312 shows as month 12 and year 2013, sequence 02
    // as Rectificativa 2, and SinMovimientos N as a checked box.
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201312"));
    EXPECT_EQ(sesion.contexto.SecuenciaActiva, s("02"));
    EXPECT_EQ(sesion.contexto.SinMovimientosActivo, s("N"));
    EXPECT_EQ(mes()->text(), s("12"));
    EXPECT_EQ(anio()->text(), s("2013"));
    EXPECT_EQ(secuencia()->currentText(), s("Rectificativa 2"));
    EXPECT_TRUE(chk()->isChecked());
    EXPECT_TRUE(accion("m1")->isEnabled());
    // The panel joins the hyphenated CUIT, the first 25 characters of the demo informant's name
    // and the active period.
    EXPECT_EQ(panel->text(), s("INFORMANTE ACTIVO: 30-71234567-1 ") + tools::kNombreDemo.left(25) +
                                 s(" / PERIODO : 12/2013"));
    // Loading the screen shows no box.
    EXPECT_TRUE(ui.mensajes.empty());
}

TEST_F(PantallaPeriodo, ControlsCarryTheirNamesTipsAndAccessibleNames)
{
    abro();
    QComboBox* c = secuencia();
    // One Original plus Rectificativa 1 to 99, so item n is sequence n. The combo is not editable,
    // so no other sequence can be typed.
    ASSERT_EQ(c->count(), 100);
    EXPECT_EQ(c->itemText(0), s("Original"));
    EXPECT_EQ(c->itemText(1), s("Rectificativa 1"));
    EXPECT_EQ(c->itemText(9), s("Rectificativa 9"));
    EXPECT_EQ(c->itemText(10), s("Rectificativa 10"));
    EXPECT_EQ(c->itemText(99), s("Rectificativa 99"));
    EXPECT_FALSE(c->isEditable());

    EXPECT_EQ(mes()->maxLength(), 2);
    EXPECT_EQ(anio()->maxLength(), 4);
    EXPECT_EQ(mes()->toolTip(), s("Completar con el mes del período a informar"));
    EXPECT_EQ(anio()->toolTip(), s("Completar con el año del período a informar"));
    EXPECT_EQ(chk()->toolTip(),
              s("Marque la casilla si desea realizar una presentación sin movimientos."));
    EXPECT_EQ(mes()->accessibleName(), s("Mes"));
    EXPECT_EQ(anio()->accessibleName(), s("Año"));
    EXPECT_EQ(c->accessibleName(), s("Secuencia"));
    EXPECT_EQ(grilla()->accessibleName(), s("Períodos"));
    const std::pair<const char*, const char*> botones[] = {{"BtnAgregar", "Agregar"},
                                                           {"BtnBorrar", "Eliminar"},
                                                           {"BtnSi", "Aceptar"},
                                                           {"BtnNo", "Cancelar"}};
    // Each button shows only a picture, so its tooltip and accessible name carry its whole
    // meaning.
    for (const auto& [nombre, tip] : botones) {
        QPushButton* b = boton(nombre);
        EXPECT_EQ(b->toolTip(), s(tip));
        EXPECT_EQ(b->accessibleName(), s(tip));
        EXPECT_TRUE(b->text().isEmpty()) << "picture button: " << nombre;
        EXPECT_FALSE(b->icon().isNull()) << nombre;
    }
    QStringList textos;
    // The field group's captions are looked up among its labels.
    for (QLabel* l : w<QGroupBox>("Frame1")->findChildren<QLabel*>())
        textos << l->text();
    EXPECT_TRUE(textos.contains(s("Período")));
    EXPECT_TRUE(textos.contains(s("Secuencia")));

    // At its smallest the screen still shows the grid's three columns whole.
    frm->resize(frm->minimumSizeHint());
    // The resize is laid out before the header is measured. A header no longer than the viewport
    // means no column is cut off.
    QCoreApplication::processEvents();
    EXPECT_LE(grilla()->horizontalHeader()->length(), grilla()->viewport()->width());

    // The check box's caption (and accessible name) follow its state.
    chk()->setChecked(true);
    EXPECT_EQ(chk()->text(), s("Presentación CON movimientos"));
    EXPECT_EQ(chk()->accessibleName(), s("Presentación CON movimientos"));
    chk()->setChecked(false);
    EXPECT_EQ(chk()->text(), s("Presentación SIN movimientos"));
    EXPECT_EQ(chk()->accessibleName(), s("Presentación SIN movimientos"));
}

TEST_F(PantallaPeriodo, AGridWithoutRowsGainingTheFocusDisablesTheDeclarationMenu)
{
    abro();
    // With no headers there is no active declaration: m1 is off and there is nothing to delete.
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    EXPECT_FALSE(accion("m1")->isEnabled());
    EXPECT_FALSE(boton("BtnBorrar")->isVisible());

    // Focus moves away and m1 is switched on by hand. This way the grid's next focus-in, not the
    // load, is what must turn m1 off again.
    boton("BtnAgregar")->setFocus(Qt::TabFocusReason);
    accion("m1")->setEnabled(true);
    grilla()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(grilla()->hasFocus());
    EXPECT_FALSE(accion("m1")->isEnabled());
    // Gaining the focus with no rows also sets no active period.
    EXPECT_TRUE(sesion.contexto.PeriodoActivo.isEmpty());
}

TEST_F(PantallaPeriodo, ChoosingARowMakesItTheActiveDeclaration)
{
    cabecera(kCuit, 201402, "00", "00000000", "N");
    cabecera(kCuit, 201403, "01", "20140310", "S");
    abro();
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201402"));

    // Row 1 holds 201403, sequence 01, without movements, so every field and the context switch to
    // it.
    elijo(1);
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201403"));
    EXPECT_EQ(sesion.contexto.SecuenciaActiva, s("01"));
    EXPECT_EQ(sesion.contexto.SinMovimientosActivo, s("S"));
    EXPECT_EQ(mes()->text(), s("03"));
    EXPECT_EQ(anio()->text(), s("2014"));
    EXPECT_EQ(secuencia()->currentIndex(), 1);
    EXPECT_FALSE(chk()->isChecked());
    EXPECT_TRUE(panel->text().endsWith(s(" / PERIODO : 03/2014")));

    // Moving the current row with the keyboard makes the previous row active, just as a click
    // does.
    QTest::keyClick(grilla(), Qt::Key_Up);
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201402"));
    EXPECT_EQ(sesion.contexto.SinMovimientosActivo, s("N"));
}

TEST_F(PantallaPeriodo, ShownAgainItKeepsTheActiveDeclaration)
{
    cabecera(kCuit, 201402, "00", "00000000", "N");
    cabecera(kCuit, 201403, "00", "00000000", "N");
    abro();
    elijo(1);
    // The screen is hidden, the header changes behind it, and the screen is shown again. The row
    // chosen before must still be current and active, with the screen back in browse state.
    frm->hide();
    // A command changed the header meanwhile.
    base().exec(s("UPDATE Cabecera SET FechaGeneracion = '20140320' WHERE Periodo = 201403"));
    frm->show();
    EXPECT_EQ(grilla()->currentIndex().row(), 1);
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201403"));
    EXPECT_TRUE(grilla()->isEnabled());
    EXPECT_FALSE(w<QGroupBox>("Frame1")->isEnabled());
}

// The list says of each declaration whether it was generated and whether a generation of its
// own sequence was delivered; a delivery made while the screen was hidden (the first one
// makes the table of filed versions) shows when it comes back.
TEST_F(PantallaPeriodo, TheListTellsWhetherEachDeclarationWasGeneratedOrDelivered)
{
    // Only 201401 keeps the all-zeros date, so it alone reads Sin generar; the other three have a
    // generation date and read Generada.
    cabecera(kCuit, 201401, "00", "00000000", "N");
    cabecera(kCuit, 201402, "00", "20140310", "N");
    cabecera(kCuit, 201403, "01", "20140410", "N");
    cabecera(kCuit, 201404, "01", "20140510", "S");
    abro();
    const auto estados = [this] {
        QStringList e;
        QAbstractItemModel* m = grilla()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            e << m->index(i, 3).data().toString();
        return e;
    };
    EXPECT_EQ(estados(), (QStringList{s("Sin generar"), s("Generada"), s("Generada"),
                                      s("Generada")}));

    frm->hide();
    // The table of filed versions is made only while the screen is hidden, so it appears between
    // two showings of the screen.
    db::ArmoPresentaciones(base());
    struct Version {
        double periodo;
        const char* secuencia;
        int entregada;
    };
    // 201403: its own sequence delivered. 201404: only the original was delivered.
    for (const Version& v : {Version{201403, "00", 1}, Version{201403, "01", 1},
                             Version{201404, "00", 1}, Version{201404, "01", 0}})
        base().exec(s("INSERT INTO Presentaciones (CUIT, Periodo, Secuencia, FechaHora, "
                      "NroVerificador, Archivo, Tamanio, Sha256, Sujetos, Retribuciones, "
                      "Colocaciones, ConMovimientos, MontoPesos, ImpuestoRetenido, ValorFinal, "
                      "ValorRenta, ValorDividendos, ValorOtrasRentas, Contenido, Entregada) "
                      "VALUES (?, ?, ?, '2014-05-10 10:00:00', '1', '1F4500.TXT', 0, '', 0, 0, "
                      "0, 1, 0, 0, 0, 0, 0, 0, x'', ?)"),
                    {kCuit, v.periodo, s(v.secuencia), v.entregada});
    // On showing again, 201403 turns to Entregada because its own sequence, 01, has a delivered
    // row. 201404 stays Generada because only its sequence 00 was delivered, and its row for 01
    // has Entregada 0.
    frm->show();
    EXPECT_EQ(estados(), (QStringList{s("Sin generar"), s("Generada"), s("Entregada"),
                                      s("Generada")}));
}

// ---------------------------------------------------------------------------------------------
// Adding, accepting, cancelling

TEST_F(PantallaPeriodo, AddingEntersAddModeWithTheAnnexNotice)
{
    cabecera(kCuit, 201402, "00", "00000000", "N");
    abro();
    click("BtnAgregar");

    // Entering add mode shows the annex notice as a warning before anything is typed.
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
    EXPECT_EQ(ui.mensajes[0].texto, periodos::kAvisoAnexo);
    // In add mode the grid and the add button are disabled and delete is hidden, so no other
    // header can be picked or removed mid-entry. The fields start empty, with no sequence and with
    // CON movimientos checked.
    EXPECT_TRUE(frm->enAlta());
    EXPECT_FALSE(accion("m1")->isEnabled());
    EXPECT_TRUE(mes()->isEnabled());
    EXPECT_TRUE(mes()->hasFocus());
    EXPECT_TRUE(mes()->text().isEmpty());
    EXPECT_TRUE(anio()->text().isEmpty());
    EXPECT_EQ(secuencia()->currentIndex(), -1);
    EXPECT_TRUE(chk()->isChecked());
    EXPECT_EQ(chk()->text(), s("Presentación CON movimientos"));
    EXPECT_TRUE(boton("BtnSi")->isVisible());
    EXPECT_TRUE(boton("BtnNo")->isVisible());
    EXPECT_FALSE(boton("BtnBorrar")->isVisible());
    EXPECT_TRUE(boton("BtnAgregar")->isVisible());
    EXPECT_FALSE(boton("BtnAgregar")->isEnabled());
    EXPECT_FALSE(grilla()->isEnabled());
}

// One refused accept: the month and year typed, the combo index (-1 for none), the error expected,
// and the objectName of the widget that must hold the focus afterwards.
struct CasoCheck {
    const char* mes;
    const char* anio;
    int secuencia;
    const char* mensaje;
    const char* foco;
};

// Runs the fixture once for each CasoCheck below.
class ChecksEnPantalla : public PantallaPeriodo, public ::testing::WithParamInterface<CasoCheck> {};

TEST_P(ChecksEnPantalla, RefusedWithTheMessageAndTheFocusOnTheField)
{
    const CasoCheck& c = GetParam();
    abro();
    agrego(c.mes, c.anio, c.secuencia);
    // So that the single message asserted below is the refusal and not the annex notice.
    ui.limpiar();
    click("BtnSi");

    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s(c.mensaje));
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Error);
    // The widget named in the case must hold the focus, so the user lands on the field in error.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), s(c.foco));
    EXPECT_TRUE(frm->enAlta());
    // A refusal writes no header.
    EXPECT_EQ(base().scalar(s("SELECT count(*) FROM Cabecera")).toInt(), 0);
}

// Each case passes the checks before its own, so the rows show the order of checking. Month 12,
// year 2012 fills both fields, but 201212 is before 201301. Month 4, year 2014 is after the month
// the tests treat as current, since 3/2014 is accepted below. The last row, 13/2013 with Original,
// gets past every period check and is refused only by the month range.
INSTANTIATE_TEST_SUITE_P(
    SieteEnOrden, ChecksEnPantalla,
    ::testing::Values(
        CasoCheck{"", "", -1, "El Mes del período debe ser ingresado.", "txtMes"},
        CasoCheck{"0", "", -1, "El Mes del período no puede ser cero.", "txtMes"},
        CasoCheck{"3", "", -1, "El Año del período debe ser ingresado.", "txtAnio"},
        CasoCheck{"12", "2010", -1, "El Año del período no puede ser menor a 2011.", "txtAnio"},
        CasoCheck{"12", "2012", -1, "El Período no puede ser anterior al 01/2013.", "txtMes"},
        CasoCheck{"4", "2014", -1, "El Período no puede ser mayor a la fecha actual.", "txtMes"},
        CasoCheck{"3", "2014", -1, "Debe indicar la secuencia de la presentación.", "cmbSecuencia"},
        CasoCheck{"13", "2013", 0, "Mes Inválido, debe estar comprendido entre 1 y 12", "txtMes"}));

// Another informant's header is absent here; the only existing row is kCuit's 201401, so the new
// header must sort after it.
TEST_F(PantallaPeriodo, ANewOriginalForTheCurrentMonthIsAddedAndBecomesActive)
{
    cabecera(kCuit, 201401, "00", "00000000", "S");
    abro();
    agrego("3", "2014", 0);
    ui.limpiar();
    click("BtnSi");

    // A successful accept shows no box; on failure the texts that were shown are printed.
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'|').toStdString();
    // The new original is stored with sequence 00, the all-zeros date of a header not yet
    // generated, and N because the box was left checked.
    EXPECT_EQ(columna("Secuencia", 201403), s("00"));
    EXPECT_EQ(columna("FechaGeneracion", 201403), s("00000000"));
    EXPECT_EQ(columna("SinMovimientos", 201403), s("N"));

    // Browse state, the new header current and active.
    EXPECT_FALSE(frm->enAlta());
    EXPECT_TRUE(grilla()->hasFocus());
    EXPECT_EQ(grilla()->model()->rowCount(), 2);
    // 201403 sorts after 201401, so the new header is row 1, made current in column 0.
    EXPECT_EQ(grilla()->currentIndex().row(), 1);
    EXPECT_EQ(grilla()->currentIndex().column(), 0);
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201403"));
    EXPECT_EQ(sesion.contexto.SecuenciaActiva, s("00"));
    EXPECT_EQ(sesion.contexto.SinMovimientosActivo, s("N"));
    EXPECT_TRUE(accion("m1")->isEnabled());
    // mPP is on because the new declaration has movements; the next test shows the opposite.
    EXPECT_TRUE(accion("mPP")->isEnabled());
    EXPECT_TRUE(panel->text().endsWith(s(" / PERIODO : 03/2014")));
    EXPECT_FALSE(boton("BtnSi")->isVisible());
    EXPECT_TRUE(boton("BtnBorrar")->isVisible());
    EXPECT_TRUE(boton("BtnAgregar")->isEnabled());
}

TEST_F(PantallaPeriodo, ANewOriginalWithoutMovementsIsStoredAsS)
{
    abro();
    // The box is unchecked, so the header is stored as without movements and the entries that need
    // movements turn off.
    agrego("2", "2014", 0, false);
    click("BtnSi");
    EXPECT_EQ(columna("SinMovimientos", 201402), s("S"));
    EXPECT_EQ(sesion.contexto.SinMovimientosActivo, s("S"));
    EXPECT_FALSE(accion("mPP")->isEnabled());
}

// One refusal from the outcome table. nombre names the test instance. secuencia and fecha describe
// the existing header, and there is none when secuencia is empty. elegida is the combo index
// chosen, and mensaje the error expected.
struct CasoRechazo {
    const char* nombre;
    const char* secuencia;  // existing header's, "" for none
    const char* fecha;
    int elegida;
    const char* mensaje;
};

class Rechazos : public PantallaPeriodo, public ::testing::WithParamInterface<CasoRechazo> {};

TEST_P(Rechazos, RefusedInAddModeWithTheActiveDeclarationEmptied)
{
    const CasoRechazo& c = GetParam();
    // An empty sequence means no header exists yet for 201402.
    if (*c.secuencia)
        cabecera(kCuit, 201402, c.secuencia, c.fecha, "N");
    // Records are seeded even without a header, so the test can show that a refusal deletes none.
    registros(kCuit, 201402);
    abro();
    // "02" is typed with its leading zero, as the month field holds it after padding.
    agrego("02", "2014", c.elegida);
    ui.limpiar();
    click("BtnSi");

    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s(c.mensaje));
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(frm->enAlta());
    EXPECT_TRUE(mes()->hasFocus());
    // A refused accept empties all three values of the context, leaving no active declaration.
    EXPECT_TRUE(sesion.contexto.PeriodoActivo.isEmpty());
    EXPECT_TRUE(sesion.contexto.SecuenciaActiva.isEmpty());
    EXPECT_TRUE(sesion.contexto.SinMovimientosActivo.isEmpty());
    // Nothing written.
    EXPECT_EQ(cuenta("Cabecera", kCuit, 201402), *c.secuencia ? 1 : 0);
    if (*c.secuencia) {
        EXPECT_EQ(columna("Secuencia", 201402), s(c.secuencia));
        EXPECT_EQ(columna("FechaGeneracion", 201402), s(c.fecha));
    }
    EXPECT_EQ(cuenta("R2_Sujetos", kCuit, 201402), 1);
}

// The existing header and the chosen sequence pick the outcome. No header with a rectification
// gives "no original". Original 00, not generated, with a rectification gives "previous not
// generated". Rectification 01 with Original is refused. Original 00 chosen again is "already
// generated" whether generated or not.
INSTANTIATE_TEST_SUITE_P(
    TablaDeResultados, Rechazos,
    ::testing::Values(
        CasoRechazo{"RectificativaSinOriginal", "", "", 1,
                    "No puede generar una presentación RECTIFICATIVA porque no existe una "
                    "ORIGINAL."},
        CasoRechazo{"RectificativaDeOriginalNoGenerada", "00", "00000000", 1,
                    "No puede generar una presentación RECTIFICATIVA, ya que aún no generó la "
                    "presentación anterior."},
        CasoRechazo{"OriginalSobreRectificativa", "01", "20140305", 0,
                    "No puede generar una presentación ORIGINAL, ya que existe RECTIFICATIVA."},
        CasoRechazo{"OriginalOtraVezGenerada", "00", "20140305", 0,
                    "El período ya ha sido generado."},
        CasoRechazo{"OriginalOtraVezNoGenerada", "00", "00000000", 0,
                    "El período ya ha sido generado."}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(PantallaPeriodo, RectifyingAGeneratedOriginalAnsweredYesDeletesThePeriodsRecords)
{
    // There are records for kCuit's 201402, for another period and for kOtroCuit's 201402, so the
    // deletion can be seen to reach only kCuit's 201402.
    cabecera(kCuit, 201402, "00", "20140305", "N");
    registros(kCuit, 201402);
    registros(kCuit, 201401);
    registros(kOtroCuit, 201402);
    abro();
    agrego("02", "2014", 1);
    ui.limpiar();
    // The answer is queued before the click because the confirmation is asked during the accept.
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnSi");

    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("CONFIRMAR"));
    EXPECT_EQ(ui.mensajes[0].texto, s("ATENCION !!! Existen datos cargados para la presentación "
                                      "anterior. ¿Desea Eliminarlos?"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Pregunta);
    // No is the default button, so pressing Enter keeps the records.
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"}) {
        EXPECT_EQ(cuenta(t, kCuit, 201402), 0) << t;
        EXPECT_EQ(cuenta(t, kCuit, 201401), 1) << t;
        EXPECT_EQ(cuenta(t, kOtroCuit, 201402), 1) << t;
    }
    // The header becomes sequence 01, with its generation date reset to zeros, and the grid and
    // the context follow it.
    EXPECT_EQ(columna("Secuencia", 201402), s("01"));
    EXPECT_EQ(columna("FechaGeneracion", 201402), s("00000000"));
    EXPECT_EQ(grilla()->model()->index(0, 1).data().toString(), s("01"));
    EXPECT_EQ(sesion.contexto.SecuenciaActiva, s("01"));
    EXPECT_FALSE(frm->enAlta());
    // No subjects any more: the retributions import is hidden.
    EXPECT_FALSE(accion("mImpRet")->isVisible());
}

TEST_F(PantallaPeriodo, RectifyingAGeneratedOriginalAnsweredNoKeepsTheRecords)
{
    cabecera(kCuit, 201402, "00", "20140305", "N");
    registros(kCuit, 201402);
    abro();
    agrego("2", "2014", 1);
    ui.limpiar();
    // Only the records question is refused; the rectification itself still goes ahead.
    ui.respuestas.push_back(Respuesta::No);
    click("BtnSi");

    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("CONFIRMAR"));
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
        EXPECT_EQ(cuenta(t, kCuit, 201402), 1) << t;
    // The header still turns into 01, not generated.
    EXPECT_EQ(columna("Secuencia", 201402), s("01"));
    EXPECT_EQ(columna("FechaGeneracion", 201402), s("00000000"));
    EXPECT_EQ(grilla()->model()->index(0, 1).data().toString(), s("01"));
    // Subjects remain for 02/2014, so both import entries stay visible, matching the menu test's
    // row for that month.
    EXPECT_TRUE(accion("mImpRet")->isVisible());
    EXPECT_TRUE(accion("mImpCol")->isVisible());
}

TEST_F(PantallaPeriodo, RectifyingAGeneratedDeclarationWithoutMovementsAsksNothing)
{
    // The existing header is a generated rectification without movements, so there are no records
    // to ask about.
    cabecera(kCuit, 201402, "01", "20140305", "S");
    abro();
    agrego("02", "2014", 2);
    ui.limpiar();
    click("BtnSi");
    EXPECT_TRUE(ui.mensajes.empty());
    EXPECT_EQ(columna("Secuencia", 201402), s("02"));
    // N is stored because the box was left on CON movimientos. The new rectification takes its
    // flag from the fields, not from the old header.
    EXPECT_EQ(columna("SinMovimientos", 201402), s("N"));
}

TEST_F(PantallaPeriodo, ADatabaseErrorWhileAcceptingWritesNothing)
{
    cabecera(kCuit, 201402, "00", "20140305", "N");
    registros(kCuit, 201402);
    // The trigger aborts any update of Cabecera, so the accept fails at the header after the
    // records question was answered Yes.
    base().exec(
        s("CREATE TRIGGER falla BEFORE UPDATE ON Cabecera BEGIN "
          "SELECT RAISE(ABORT, 'falla de prueba'); END"));
    abro();
    agrego("02", "2014", 1);
    ui.limpiar();
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnSi");

    // Two boxes are shown: the confirmation, then the error.
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_EQ(ui.mensajes[1].titulo, s("ERROR"));
    EXPECT_EQ(ui.mensajes[1].icono, Icono::Error);
    // The records are all still there, so their deletion is undone together with the failed header
    // update.
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
        EXPECT_EQ(cuenta(t, kCuit, 201402), 1) << t;
    EXPECT_EQ(columna("Secuencia", 201402), s("00"));
    EXPECT_EQ(columna("FechaGeneracion", 201402), s("20140305"));
    // The screen stays in add mode with the focus on the month, so the user can retry or cancel.
    EXPECT_TRUE(frm->enAlta());
    EXPECT_TRUE(mes()->hasFocus());
}

TEST_F(PantallaPeriodo, CancellingReturnsToTheGridAndItsRow)
{
    cabecera(kCuit, 201401, "00", "00000000", "N");
    cabecera(kCuit, 201402, "00", "00000000", "S");
    abro();
    // Row 1, 201402, is current before adding. Cancelling must return to it, not to the first row.
    elijo(1);
    agrego("3", "2014", 0);
    click("BtnNo");

    // Cancelling writes nothing.
    EXPECT_EQ(base().scalar(s("SELECT count(*) FROM Cabecera")).toInt(), 2);
    EXPECT_FALSE(frm->enAlta());
    EXPECT_TRUE(grilla()->hasFocus());
    EXPECT_FALSE(boton("BtnSi")->isVisible());
    EXPECT_FALSE(boton("BtnNo")->isVisible());
    EXPECT_TRUE(boton("BtnAgregar")->isEnabled());
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201402"));
    EXPECT_EQ(mes()->text(), s("02"));
    EXPECT_TRUE(accion("m1")->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(PantallaPeriodo, DeletingAPeriodRemovesItsRowsInTheFourTablesAndNoOther)
{
    cabecera(kCuit, 201402, "01", "20140305", "N");
    cabecera(kCuit, 201403, "00", "00000000", "N");
    cabecera(kOtroCuit, 201402, "00", "00000000", "N");
    registros(kCuit, 201402);
    registros(kCuit, 201403);
    registros(kOtroCuit, 201402);
    abro();
    // The first row, 201402, is active, and the delete acts on it.
    ASSERT_EQ(sesion.contexto.PeriodoActivo, s("201402"));

    // Answered No first: nothing goes.
    ui.respuestas.push_back(Respuesta::No);
    // No was queued, so one warning box is shown and nothing is deleted.
    click("BtnBorrar");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].texto, s("¿Está seguro que desea eliminar el período seleccionado?"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
    // After No, all four tables are unchanged.
    for (const char* t : kTablas)
        EXPECT_EQ(cuenta(t, kCuit, 201402), 1) << t;
    EXPECT_TRUE(boton("BtnAgregar")->isVisible());
    EXPECT_TRUE(boton("BtnBorrar")->isEnabled());

    ui.respuestas.push_back(Respuesta::Si);
    click("BtnBorrar");
    // Yes removes kCuit's 201402 from all four tables, while kCuit's 201403 and kOtroCuit's 201402
    // stay.
    for (const char* t : kTablas) {
        EXPECT_EQ(cuenta(t, kCuit, 201402), 0) << t;
        EXPECT_EQ(cuenta(t, kCuit, 201403), 1) << t;
        EXPECT_EQ(cuenta(t, kOtroCuit, 201402), 1) << t;
    }
    EXPECT_EQ(grilla()->model()->rowCount(), 1);
    // The remaining row, 201403, becomes the active declaration.
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201403"));
    EXPECT_TRUE(boton("BtnBorrar")->isVisible());
    EXPECT_TRUE(boton("BtnBorrar")->isEnabled());
    EXPECT_TRUE(boton("BtnAgregar")->isVisible());
    EXPECT_TRUE(accion("m1")->isEnabled());
}

TEST_F(PantallaPeriodo, DeletingTheLastPeriodLeavesNoActiveDeclaration)
{
    cabecera(kCuit, 201402, "00", "00000000", "N");
    abro();
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnBorrar");
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    EXPECT_TRUE(sesion.contexto.PeriodoActivo.isEmpty());
    EXPECT_FALSE(accion("m1")->isEnabled());
    EXPECT_FALSE(boton("BtnBorrar")->isVisible());
    // With the grid empty, the period part of the panel is empty on both sides of the slash.
    EXPECT_TRUE(panel->text().endsWith(s(" / PERIODO : /")));
}

TEST_F(PantallaPeriodo, ADatabaseErrorWhileDeletingDeletesNothing)
{
    cabecera(kCuit, 201402, "00", "00000000", "N");
    registros(kCuit, 201402);
    // The trigger aborts any delete from Cabecera, so the delete fails after its confirmation.
    base().exec(
        s("CREATE TRIGGER falla BEFORE DELETE ON Cabecera BEGIN "
          "SELECT RAISE(ABORT, 'falla de prueba'); END"));
    abro();
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnBorrar");
    // Two boxes are shown: the confirmation, then the error.
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_EQ(ui.mensajes[1].titulo, s("ERROR"));
    // The record rows survive as well, so the four deletions are undone as one.
    for (const char* t : kTablas)
        EXPECT_EQ(cuenta(t, kCuit, 201402), 1) << t;
    // The failed delete leaves the same declaration active and the screen in browse state.
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201402"));
    EXPECT_FALSE(frm->enAlta());
    EXPECT_TRUE(boton("BtnAgregar")->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Month and year fields

TEST_F(PantallaPeriodo, MonthThreeBecomesZeroThreeOnLeaving)
{
    abro();
    click("BtnAgregar");
    QTest::keyClicks(mes(), s("3"));
    // Leaving the month pads "3" to "03". The focus moves on to the year, and the only box is
    // still the annex notice.
    QTest::keyClick(mes(), Qt::Key_Tab);
    EXPECT_EQ(mes()->text(), s("03"));
    EXPECT_TRUE(anio()->hasFocus());
    EXPECT_EQ(ui.mensajes.size(), 1u) << "only the annex notice";
}

TEST_F(PantallaPeriodo, LeavingAnInvalidMonthOrYearReturnsTheFocus)
{
    abro();
    click("BtnAgregar");
    ui.limpiar();
    QTest::keyClicks(mes(), s("13"));
    // "13" is refused on leaving. The text is kept and the focus returns to the month for
    // correction.
    QTest::keyClick(mes(), Qt::Key_Tab);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s("Mes Inválido, debe estar comprendido entre 1 y 12"));
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(mes()->hasFocus());
    EXPECT_EQ(mes()->text(), s("13"));

    // "00" has two digits but is outside 1 to 12, so it gets the same refusal.
    mes()->setText(s("00"));
    ui.limpiar();
    QTest::keyClick(mes(), Qt::Key_Tab);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s("Mes Inválido, debe estar comprendido entre 1 y 12"));
    EXPECT_TRUE(mes()->hasFocus());

    mes()->setText(s("11"));
    QTest::keyClick(mes(), Qt::Key_Tab);
    ASSERT_TRUE(anio()->hasFocus());
    ui.limpiar();
    QTest::keyClicks(anio(), s("201"));
    // Three digits are refused with their own message, titled "ERROR !!!" rather than the accept's
    // "ERROR".
    QTest::keyClick(anio(), Qt::Key_Tab);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s("Debe ingresar los cuatro dígitos del año."));
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR !!!"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Error);
    EXPECT_TRUE(anio()->hasFocus());

    // An empty field is not checked.
    anio()->clear();
    ui.limpiar();
    QTest::keyClick(anio(), Qt::Key_Tab);
    EXPECT_TRUE(ui.mensajes.empty());
    EXPECT_TRUE(secuencia()->hasFocus());
}

TEST_F(PantallaPeriodo, TheKeyFilterRefusesAnythingButDigits)
{
    abro();
    click("BtnAgregar");
    ui.limpiar();
    QTest::keyClicks(mes(), s("1"));
    // A letter brings the warning and is dropped, so the "1" typed before stays alone.
    QTest::keyClick(mes(), Qt::Key_A);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].texto, s("Este campo permite únicamente el ingreso de números."));
    EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
    EXPECT_EQ(mes()->text(), s("1"));

    // Each of the three non-digits brings its own warning, giving 1 + 3 = 4, and none reaches the
    // year.
    for (const char* tecla : {"-", " ", "."})
        QTest::keyClicks(anio(), s(tecla));
    EXPECT_EQ(ui.mensajes.size(), 4u);
    EXPECT_TRUE(anio()->text().isEmpty());

    QTest::keyClicks(anio(), s("2014"));
    // Backspace and Left edit without warning: "2014" less its last digit is "201", and the count
    // stays 4.
    QTest::keyClick(anio(), Qt::Key_Backspace);
    QTest::keyClick(anio(), Qt::Key_Left);
    EXPECT_EQ(anio()->text(), s("201"));
    EXPECT_EQ(ui.mensajes.size(), 4u);
}

// Keys held with Ctrl or Alt are shortcuts, not typing: none brings the digits-only warning
// or a character. A paste is judged by what it would bring.
TEST_F(PantallaPeriodo, ShortcutsAreNotJudgedAndAPasteIsJudgedByItsText)
{
    abro();
    click("BtnAgregar");
    // One case: the key and modifiers pressed with the year's whole text selected, the clipboard
    // text when the key is a paste, the text expected afterwards, and whether the digits-only
    // warning comes.
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        const char* portapapeles;  // null: not a paste
        const char* queda;         // the year's text after the key, from "2014" all selected
        bool aviso;
    };
    // Ctrl and Alt combinations leave "2014" as it was and bring no warning. A paste holding any
    // non-digit, such as "abc" or "20-1", is refused whole with one warning. A paste of "2013"
    // replaces the selection.
    const Caso casos[] = {
        {Qt::Key_A, Qt::ControlModifier, nullptr, "2014", false},   // select all
        {Qt::Key_C, Qt::ControlModifier, nullptr, "2014", false},   // copy
        {Qt::Key_Z, Qt::ControlModifier, nullptr, "2014", false},   // undo
        {Qt::Key_B, Qt::ControlModifier, nullptr, "2014", false},
        {Qt::Key_A, Qt::AltModifier, nullptr, "2014", false},
        {Qt::Key_M, Qt::AltModifier | Qt::ShiftModifier, nullptr, "2014", false},
        {Qt::Key_V, Qt::ControlModifier, "abc", "2014", true},
        {Qt::Key_Insert, Qt::ShiftModifier, "20-1", "2014", true},
        {Qt::Key_V, Qt::ControlModifier, "2013", "2013", false},
    };
    for (const Caso& caso : casos) {
        // Names the key combination in any failure message.
        SCOPED_TRACE(QKeySequence(caso.tecla | caso.modificadores).toString().toStdString());
        // Each case starts from "2014" fully selected, with the focus in the year.
        anio()->setText(s("2014"));
        anio()->setFocus();
        anio()->selectAll();
        if (caso.portapapeles)
            QGuiApplication::clipboard()->setText(s(caso.portapapeles));
        ui.limpiar();
        QTest::keyClick(anio(), caso.tecla, caso.modificadores);
        EXPECT_EQ(anio()->text(), s(caso.queda));
        ASSERT_EQ(ui.mensajes.size(), caso.aviso ? 1u : 0u);
        if (caso.aviso) {
            EXPECT_EQ(ui.mensajes[0].texto,
                      s("Este campo permite únicamente el ingreso de números."));
        }
    }
}

TEST_F(PantallaPeriodo, ControlKeysAreNotTypedCharacters)
{
    // Escape and the like carry a control character as their text: they are not typing and
    // must not bring the digits-only warning.
    abro();
    click("BtnAgregar");
    // Both fields are checked in turn, each starting from "12".
    for (QLineEdit* campo : {mes(), anio()}) {
        campo->setFocus();
        QTest::keyClicks(campo, s("12"));
        ui.limpiar();
        // Navigation and special keys, none of which may change the text or bring the warning.
        for (const Qt::Key tecla : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Home, Qt::Key_F1,
                                    Qt::Key_Insert, Qt::Key_End})
            QTest::keyClick(campo, tecla);
        EXPECT_TRUE(ui.mensajes.empty()) << qPrintable(campo->objectName()) << ": "
                                         << qPrintable(ui.mensajes.front().texto);
        EXPECT_EQ(campo->text(), s("12"));
        // Backspace still deletes, so the filter lets editing keys through.
        QTest::keyClick(campo, Qt::Key_Backspace);
        EXPECT_EQ(campo->text(), s("1"));
        EXPECT_TRUE(ui.mensajes.empty());
    }
}

TEST_F(PantallaPeriodo, GainingTheFocusSelectsTheWholeText)
{
    abro();
    click("BtnAgregar");
    QTest::keyClicks(mes(), s("11"));
    QTest::keyClick(mes(), Qt::Key_Tab);
    QTest::keyClicks(anio(), s("2013"));
    // Backtab into the month selects its whole text, so the next digits typed replace it.
    QTest::keyClick(anio(), Qt::Key_Backtab);
    ASSERT_TRUE(mes()->hasFocus());
    EXPECT_EQ(mes()->selectedText(), s("11"));

    // A click near the left edge would place the cursor; instead, the whole year must end up
    // selected.
    QTest::mouseClick(anio(), Qt::LeftButton, {}, QPoint(4, anio()->height() / 2));
    // Events still pending after the click are handled before the selection is read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(anio()->hasFocus());
    EXPECT_EQ(anio()->selectedText(), s("2013"));
}

// ---------------------------------------------------------------------------------------------
// Menu states

TEST_F(PantallaPeriodo, MenuFollowsMovementsSubjectsAndFebruary)
{
    // The grid sorts these four headers into rows 0 to 3: 201302, 201401, 201402 and 201403.
    cabecera(kCuit, 201302, "00", "00000000", "N");  // February, but not after 2013
    cabecera(kCuit, 201401, "00", "00000000", "S");  // without movements
    cabecera(kCuit, 201402, "00", "00000000", "N");  // February 2014
    cabecera(kCuit, 201403, "00", "00000000", "N");
    sujeto(kCuit, 201302);
    sujeto(kCuit, 201402);
    sujeto(kOtroCuit, 201403);  // another informant's subject does not count
    // Entries the screen never touches keep whatever state they have.
    accion("mTbl")->setEnabled(false);
    accion("m14")->setVisible(false);
    abro();

    struct Esperado {
        int fila;
        bool conMovimientos, lstRel, impRet, impCol;
    };
    // From these rows, mLstRel and mImpCol show only for February 2014 with a subject, while
    // mImpRet shows whenever kCuit has a subject for the period. 03/2014's only subject is
    // kOtroCuit's, so all three are hidden. Row 2 comes again after row 3 to show the entries come
    // back.
    const Esperado casos[] = {
        {0, true, false, true, false},   // 02/2013 with a subject
        {2, true, true, true, true},     // 02/2014 with a subject
        {3, true, false, false, false},  // 03/2014 without subjects
        {2, true, true, true, true},
    };
    for (const Esperado& e : casos) {
        elijo(e.fila);
        SCOPED_TRACE(sesion.contexto.PeriodoActivo.toStdString());
        EXPECT_TRUE(accion("m1")->isEnabled());
        EXPECT_EQ(accion("mPP")->isEnabled(), e.conMovimientos);
        EXPECT_EQ(accion("m13")->isEnabled(), e.conMovimientos);
        EXPECT_EQ(accion("mImpMnu")->isEnabled(), e.conMovimientos);
        EXPECT_EQ(accion("mLstRel")->isVisible(), e.lstRel);
        EXPECT_EQ(accion("mImpRet")->isVisible(), e.impRet);
        EXPECT_EQ(accion("mImpCol")->isVisible(), e.impCol);
    }

    // Without movements: subjects entry, listings and imports disabled; the visibility of the
    // import entries is left as it was.
    elijo(1);
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201401"));
    EXPECT_TRUE(accion("m1")->isEnabled());
    EXPECT_FALSE(accion("mPP")->isEnabled());
    EXPECT_FALSE(accion("m13")->isEnabled());
    EXPECT_FALSE(accion("mImpMnu")->isEnabled());
    // mImpRet is still visible from row 2, the last row chosen before.
    EXPECT_TRUE(accion("mImpRet")->isVisible());

    // With movements again: enabled again.
    elijo(3);
    EXPECT_TRUE(accion("mPP")->isEnabled());
    EXPECT_TRUE(accion("m13")->isEnabled());
    EXPECT_TRUE(accion("mImpMnu")->isEnabled());

    // Entries the screen never touches keep the state they were given before opening.
    EXPECT_FALSE(accion("mTbl")->isEnabled());
    EXPECT_FALSE(accion("m14")->isVisible());
    // mImpSuj and mLstPry are left as the menu was built.
    EXPECT_TRUE(accion("mImpSuj")->isVisible());
    EXPECT_TRUE(accion("mLstPry")->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Keyboard alone

TEST_F(PantallaPeriodo, AHeaderCanBeMadeWithTheKeyboardAlone)
{
    cabecera(kCuit, 201401, "00", "00000000", "N");
    abro();
    ASSERT_TRUE(grilla()->hasFocus());
    // Sends each key to whatever holds the focus, so each step goes where a user's key would.
    auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, m);
    };
    auto foco = [] {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    };

    // From the grid, Tab reaches the add button first.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), s("BtnAgregar"));
    // Return presses the focused button, entering add mode with the focus on the month.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(frm->enAlta());
    EXPECT_EQ(foco(), s("txtMes"));

    QTest::keyClicks(QApplication::focusWidget(), s("2"));
    // Tab pads the "2" to "02" while moving on to the year.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), s("txtAnio"));
    EXPECT_EQ(mes()->text(), s("02"));
    QTest::keyClicks(QApplication::focusWidget(), s("2014"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), s("cmbSecuencia"));
    // With no sequence chosen, Down selects the first item, Original.
    tecla(Qt::Key_Down);
    EXPECT_EQ(secuencia()->currentText(), s("Original"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), s("chkSinMovimientos"));
    // Space toggles the box twice, leaving it on CON movimientos, so "N" is stored.
    tecla(Qt::Key_Space);
    EXPECT_FALSE(chk()->isChecked());
    tecla(Qt::Key_Space);
    EXPECT_TRUE(chk()->isChecked());
    // The tab order runs from the check box to BtnSi, then BtnNo, and Backtab goes back.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), s("BtnSi"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), s("BtnNo"));
    tecla(Qt::Key_Backtab);
    EXPECT_EQ(foco(), s("BtnSi"));
    // Return on BtnSi accepts, storing 201402 as an original.
    tecla(Qt::Key_Return);

    EXPECT_EQ(columna("Secuencia", 201402), s("00"));
    EXPECT_EQ(columna("SinMovimientos", 201402), s("N"));
    EXPECT_FALSE(frm->enAlta());
    // After the accept the focus is back on the grid, with the new header active.
    EXPECT_EQ(foco(), s("Planilla"));
    EXPECT_EQ(sesion.contexto.PeriodoActivo, s("201402"));
    // The only box the whole entry showed is the annex notice.
    EXPECT_EQ(ui.mensajes.size(), 1u) << ui.textosMostrados().join(u'|').toStdString();
}

TEST_F(PantallaPeriodo, CancelWithTheKeyboard)
{
    abro();
    // Tab reaches BtnAgregar, and keypad Enter presses it just as Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    ASSERT_TRUE(frm->enAlta());
    // Five Tabs from the month pass the year, the sequence, the check box and BtnSi, and land on
    // BtnNo.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), s("BtnNo"));
    // Space presses the focused cancel button, returning to browse state.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(frm->enAlta());
}

}  // namespace

int main(int argc, char** argv)
{
    // The QApplication must exist before any widget the tests build. It is made first so Qt
    // removes its own arguments before InitGoogleTest reads gtest's.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
