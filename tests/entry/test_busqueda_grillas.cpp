// The search box and the sorting of the three entry screens' grids, driven offscreen through
// the real widgets: typing filters the rows (ignoring letter case and accents) and the label
// counts them, Escape clears the box, a click on a column title sorts (again: the other way),
// the current record stays current while it is shown, and adding, modifying and deleting
// keep working with a search on (a record just added or changed stays in sight until the
// search changes). Then the subjects screen's "Copiar sujetos de otro período" with its
// dialog. Boxes are answered by a scripted interaction; the databases are real SQLCipher
// files in a temporary program folder.

#include "entry/ui/BuscadorGrilla.h"
#include "entry/ui/FechaEdit.h"
#include "entry/ui/FrmCgaColocaciones.h"
#include "entry/ui/FrmCgaRetribuciones.h"
#include "entry/ui/FrmCgaSujetos.h"
#include "entry/ui/FrmCopiaSujetos.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QTimer>

// Texts read as texts in failure reports.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const double kCuit = 30712345671.0;
const double kPeriodo = 201402;

// What every screen's test does with the grid and its search box.
template <class Pantalla>
class ConBuscador : public test::PantallaEnPrueba<Pantalla> {
protected:
    QTableView* grilla() { return this->template w<QTableView>("Planilla"); }
    QLineEdit* buscar() { return this->txt("txtBuscar"); }
    QString cuenta() { return this->template w<QLabel>("lblRegistros")->text(); }

    // Types into the search box and waits for the grid to follow.
    void busco(const QString& texto)
    {
        buscar()->setFocus(Qt::OtherFocusReason);
        buscar()->selectAll();
        QTest::keyClick(buscar(), Qt::Key_Backspace);
        for (QChar c : texto) {
            if (c.unicode() < 0x80)
                QTest::keyClick(buscar(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, buscar(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        this->frm->buscador()->AplicoYa();
    }
    // The texts of a column of the grid, in its order.
    QStringList columna(int c)
    {
        QStringList r;
        for (int f = 0; f < grilla()->model()->rowCount(); ++f)
            r << grilla()->model()->index(f, c).data().toString();
        return r;
    }
    QString actual(int c)
    {
        const QModelIndex i = grilla()->currentIndex();
        return i.isValid() ? grilla()->model()->index(i.row(), c).data().toString() : QString();
    }
    void elijoFila(int fila)
    {
        const QRect r = grilla()->visualRect(grilla()->model()->index(fila, 1));
        QTest::mouseClick(grilla()->viewport(), Qt::LeftButton, {}, r.center());
    }
    void ordeno(int c)
    {
        QHeaderView* h = grilla()->horizontalHeader();
        const int x = h->sectionViewportPosition(c) + h->sectionSize(c) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    }
};

// ---------------------------------------------------------------------------------------------
// Subjects

class BusquedaSujetos : public ConBuscador<FrmCgaSujetos> {
protected:
    void sujeto(const char* nif, const char* nombre, double periodo = kPeriodo)
    {
        base().exec(
            s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
              "NroDoc_Descripcion, PaisExpidio, Nacionalidad, LugarNacimiento_Constitucion, "
              "FechaNacimiento_Constitucion, PaisResidencia, EstadoProvincia, CiudadLocalidad, "
              "Direccion, ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) "
              "VALUES (?, ?, 1, ?, ?, '01', 'D1', '724', '724', '724', '19700515', '724', "
              "'MADRID', 'MADRID', 'CALLE 1', '724', '0', 0, '')"),
            {kCuit, periodo, s(nif), s(nombre)});
    }
    void abro()
    {
        frm = std::make_unique<FrmCgaSujetos>(sesion);
        frm->Cargo();
        muestro();
    }
    void SetUp() override
    {
        sujeto("AB-1", "PÉREZ JOSÉ");
        sujeto("cd-2", "GÓMEZ ANA");
        sujeto("EF-3", "PEREZ LUIS");
        sujeto("PE-9", "OTRO PÉREZ", 201401);  // another declaration's
    }
};

TEST_F(BusquedaSujetos, TypingFiltersByNifOrNameIgnoringCaseAndAccentsAndKeepsTheCurrentOne)
{
    abro();
    EXPECT_EQ(buscar()->accessibleName(), s("Buscar"));
    EXPECT_EQ(cuenta(), s("3 de 3 registros"));
    elijoFila(2);
    ASSERT_EQ(txt("txtNIF")->text(), s("EF-3"));

    busco(s("perez"));
    EXPECT_EQ(buscar()->text(), s("perez"));
    EXPECT_EQ(columna(1), (QStringList{s("AB-1"), s("EF-3")}));
    EXPECT_EQ(cuenta(), s("2 de 3 registros"));
    EXPECT_EQ(actual(1), s("EF-3")) << "the current subject is still shown: still current";
    EXPECT_EQ(txt("txtNIF")->text(), s("EF-3"));

    busco(s("jOsÉ"));
    EXPECT_EQ(columna(1), QStringList{s("AB-1")});
    EXPECT_EQ(actual(1), s("AB-1"));
    EXPECT_EQ(txt("txtApyn")->text(), s("PÉREZ JOSÉ"));

    busco(s("CD-"));  // by NIF
    EXPECT_EQ(columna(1), QStringList{s("cd-2")});

    busco(s("'; DROP TABLE R2_Sujetos; --"));
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    EXPECT_EQ(cuenta(), s("0 de 3 registros"));
    EXPECT_TRUE(txt("txtNIF")->text().isEmpty()) << "no row: no fields";
    EXPECT_FALSE(w<QPushButton>("BtnModificar")->isVisible());

    // Escape empties the box and every subject is back; the screen stays open.
    buscar()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(buscar(), Qt::Key_Escape);
    EXPECT_TRUE(buscar()->text().isEmpty());
    EXPECT_EQ(grilla()->model()->rowCount(), 3);
    EXPECT_EQ(cuenta(), s("3 de 3 registros"));
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(w<QPushButton>("BtnModificar")->isVisible());
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
}

TEST_F(BusquedaSujetos, AClickOnATitleSortsAndAnotherReversesKeepingTheCurrentOne)
{
    abro();
    elijoFila(0);  // AB-1
    ordeno(2);     // the name, accents aside
    EXPECT_EQ(columna(2), (QStringList{s("GÓMEZ ANA"), s("PÉREZ JOSÉ"), s("PEREZ LUIS")}));
    EXPECT_EQ(actual(1), s("AB-1"));
    EXPECT_EQ(grilla()->horizontalHeader()->sortIndicatorSection(), 2);

    ordeno(2);
    EXPECT_EQ(columna(2), (QStringList{s("PEREZ LUIS"), s("PÉREZ JOSÉ"), s("GÓMEZ ANA")}));
    EXPECT_EQ(actual(1), s("AB-1"));
    EXPECT_EQ(grilla()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // Sorted and searched at once.
    busco(s("pérez"));
    EXPECT_EQ(columna(1), (QStringList{s("EF-3"), s("AB-1")}));
    ordeno(1);
    EXPECT_EQ(columna(1), (QStringList{s("AB-1"), s("EF-3")}));
}

TEST_F(BusquedaSujetos, AddModifyAndDeleteWorkWithASearchOnAndKeepTheirRecordInSight)
{
    abro();
    busco(s("perez"));
    ASSERT_EQ(cuenta(), s("2 de 3 registros"));

    // A subject that does not match stays in sight once added.
    click("BtnAgregar");
    elijo("cmbTipoPersona", "1");
    txt("txtNIF")->setText(s("ZZ-9"));
    txt("txtApyn")->setText(s("SMITH JOHN"));
    elijo("cmbTdoc", "01");
    txt("txtNroDoc")->setText(s("X1"));
    elijo("cmbPaisExpidio", "724");
    elijo("cmbNacionalidad", "724");
    elijo("cmbPaisNacimiento", "724");
    w<FechaEdit>("FechaNacimiento")->setText(s("15/05/1970"));
    txt("txtDireccion")->setText(s("CALLE 2"));
    txt("txtEstado")->setText(s("MADRID"));
    txt("txtCiudad")->setText(s("MADRID"));
    elijo("cmbPaisResidencia", "724");
    elijo("cmbResidenciaTributaria", "724");
    EXPECT_FALSE(buscar()->isEnabled()) << "no search while a subject is entered";
    click("BtnSi");
    ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(columna(1), (QStringList{s("AB-1"), s("EF-3"), s("ZZ-9")}));
    EXPECT_EQ(cuenta(), s("3 de 4 registros"));
    EXPECT_TRUE(buscar()->isEnabled());

    // A subject changed so that it no longer matches stays in sight, and current.
    elijoFila(0);
    click("BtnModificar");
    txt("txtApyn")->setText(s("LÓPEZ JOSÉ"));
    click("BtnSi");
    ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(columna(1), (QStringList{s("AB-1"), s("EF-3"), s("ZZ-9")}));
    EXPECT_EQ(actual(2), s("LÓPEZ JOSÉ"));

    // A delete takes the row away and the counts follow.
    elijoFila(1);
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    EXPECT_EQ(columna(1), (QStringList{s("AB-1"), s("ZZ-9")}));
    EXPECT_EQ(cuenta(), s("2 de 3 registros"));

    // A new search lets go of them.
    busco(s("pérez"));
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    busco(s("lopez"));
    EXPECT_EQ(columna(1), QStringList{s("AB-1")});
}

// A sorted grid reads its order from a table made when the user sorted: a change that moves a
// record, and a delete, are in the order at once, with the changed record current.
TEST_F(BusquedaSujetos, ASortedGridFollowsEveryWrite)
{
    abro();
    ordeno(2);
    ASSERT_EQ(columna(2), (QStringList{s("GÓMEZ ANA"), s("PÉREZ JOSÉ"), s("PEREZ LUIS")}));

    elijoFila(0);
    click("BtnModificar");
    txt("txtApyn")->setText(s("ZAPATA ANA"));
    click("BtnSi");
    ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(columna(2), (QStringList{s("PÉREZ JOSÉ"), s("PEREZ LUIS"), s("ZAPATA ANA")}));
    EXPECT_EQ(actual(2), s("ZAPATA ANA"));

    elijoFila(0);
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    EXPECT_EQ(columna(2), (QStringList{s("PEREZ LUIS"), s("ZAPATA ANA")}));
    EXPECT_EQ(cuenta(), s("2 de 2 registros"));
}

// The search index is made while the screen waits, and made again after every write, whether
// the next keystroke comes before it is done (it is finished then) or after.
TEST_F(BusquedaSujetos, TheSearchIndexMadeAheadFollowsEveryWrite)
{
    abro();
    QTRY_VERIFY(frm->buscador()->IndiceListo());
    busco(s("perez"));
    EXPECT_EQ(columna(1), (QStringList{s("AB-1"), s("EF-3")}));
    busco(QString());

    // A change with no search on, then a search at once: nothing ran between them.
    elijoFila(0);
    click("BtnModificar");
    txt("txtApyn")->setText(s("LÓPEZ JOSÉ"));
    click("BtnSi");
    ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    busco(s("lopez"));
    EXPECT_EQ(columna(1), QStringList{s("AB-1")});
    busco(s("perez"));
    EXPECT_EQ(columna(1), QStringList{s("EF-3")});
    EXPECT_EQ(cuenta(), s("1 de 3 registros"));

    // A delete with no search on, and the index left to be made while the screen waits.
    busco(QString());
    elijoFila(2);
    ASSERT_EQ(txt("txtNIF")->text(), s("EF-3"));
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    QTRY_VERIFY(frm->buscador()->IndiceListo());
    busco(s("perez"));
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    EXPECT_EQ(cuenta(), s("0 de 2 registros"));
}

// A record far down stays current when the order or the search moves it further than the rows
// the grid had read: its place is counted and the grid reads down to it.
TEST_F(BusquedaSujetos, ARecordFarDownStaysCurrentWhenTheOrderOrTheSearchMovesIt)
{
    {
        db::Transaction tx(base());
        for (int i = 0; i < 3000; ++i)
            sujeto(qPrintable(QStringLiteral("X-%1").arg(i, 4, 10, QLatin1Char('0'))),
                   qPrintable(QStringLiteral("NOMBRE %1").arg(i, 4, 10, QLatin1Char('0'))));
        tx.commit();
    }
    abro();
    QAbstractItemModel* m = grilla()->model();
    while (m->rowCount() <= 603 && m->canFetchMore({}))
        m->fetchMore({});
    grilla()->selectionModel()->setCurrentIndex(
        m->index(603, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(txt("txtNIF")->text(), s("X-0600"));

    ordeno(2);  // by name: GÓMEZ ANA, then NOMBRE 0000 to 2999, then the two PÉREZ
    EXPECT_EQ(actual(1), s("X-0600"));
    EXPECT_EQ(grilla()->currentIndex().row(), 601);
    ordeno(2);  // going down: 2 401 rows before it, far past the 1 024 the grid had read
    EXPECT_EQ(actual(1), s("X-0600"));
    EXPECT_EQ(grilla()->currentIndex().row(), 2401);
    EXPECT_EQ(txt("txtNIF")->text(), s("X-0600"));

    busco(s("nombre 0"));  // NOMBRE 0000 to 0999, going down
    EXPECT_EQ(actual(1), s("X-0600"));
    EXPECT_EQ(grilla()->currentIndex().row(), 399);

    busco(s("nombre 1"));  // not shown: the first row is current
    EXPECT_EQ(grilla()->currentIndex().row(), 0);
    EXPECT_EQ(actual(1), s("X-1999"));
}

// ---------------------------------------------------------------------------------------------
// Retributions and placements: the same box over the subject's records

class BusquedaRetribuciones : public ConBuscador<FrmCgaRetribuciones> {
protected:
    void retribucion(const char* fecha, const char* moneda, const char* banco, double monto)
    {
        base().exec(s("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, "
                      "FechaPago, MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, "
                      "PaisDestino, DenominacionEntidad, TipoCuenta, NumeroCuenta) VALUES (?, ?, "
                      "'AB1', '001', ?, ?, ?, 1, 0, '840', ?, 'CA', '123')"),
                    {kCuit, kPeriodo, s(fecha), monto, s(moneda), s(banco)});
    }
    void abro()
    {
        frm = std::make_unique<FrmCgaRetribuciones>(sesion);
        frm->pNIF = s("AB1");
        frm->Preparo();
        muestro();
    }
};

TEST_F(BusquedaRetribuciones, SearchesTypeDateCurrencyBankAndAccountAndSortsByDateAndAmount)
{
    retribucion("20140220", "USD", "BANCO ÚNICO", 300);
    retribucion("20140205", "EUR", "CAJA NORTE", 1000);
    retribucion("20140212", "USD", "BANCO SUR", 20);
    abro();
    EXPECT_EQ(cuenta(), s("3 de 3 registros"));

    busco(s("unico"));
    EXPECT_EQ(columna(7), QStringList{s("BANCO ÚNICO")});
    busco(s("05/02"));  // the date as the grid shows it
    EXPECT_EQ(columna(7), QStringList{s("CAJA NORTE")});
    busco(s("usd"));
    EXPECT_EQ(cuenta(), s("2 de 3 registros"));
    busco(QString());
    EXPECT_EQ(cuenta(), s("3 de 3 registros"));

    ordeno(1);  // the date sorts as a date, not as its dd/mm text
    EXPECT_EQ(columna(1), (QStringList{s("05/02/2014"), s("12/02/2014"), s("20/02/2014")}));
    ordeno(2);  // the amount as a number
    EXPECT_EQ(columna(7), (QStringList{s("BANCO SUR"), s("BANCO ÚNICO"), s("CAJA NORTE")}));
    ordeno(2);
    EXPECT_EQ(columna(7), (QStringList{s("CAJA NORTE"), s("BANCO ÚNICO"), s("BANCO SUR")}));
}

TEST_F(BusquedaRetribuciones, ModifyAndDeleteWithASearchOn)
{
    retribucion("20140220", "USD", "BANCO UNO", 300);
    retribucion("20140205", "EUR", "CAJA NORTE", 1000);
    abro();
    busco(s("banco"));
    ASSERT_EQ(grilla()->model()->rowCount(), 1);

    click("BtnModificar");
    txt("txtDeno")->setText(s("FINANCIERA OESTE"));
    click("BtnSi");
    ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(columna(7), QStringList{s("FINANCIERA OESTE")}) << "changed, still in sight";
    EXPECT_EQ(txt("txtDeno")->text(), s("FINANCIERA OESTE"));

    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    EXPECT_EQ(cuenta(), s("0 de 1 registros"));
    EXPECT_EQ(Filas("R3_Retribuciones"), 1);
}

class BusquedaColocaciones : public ConBuscador<FrmCgaColocaciones> {
protected:
    void colocacion(const char* tipo, const char* detalle, const char* clave)
    {
        base().exec(s("INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                      "DescripcionTenencia, DetalleOtrosActivos, ClaveIdentificacionInversion, "
                      "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas) VALUES (?, ?, "
                      "'AB1', ?, '00', ?, ?, 1, 0, 0, 0)"),
                    {kCuit, kPeriodo, s(tipo), s(detalle), s(clave)});
    }
    void abro()
    {
        frm = std::make_unique<FrmCgaColocaciones>(sesion);
        frm->pNIF = s("AB1");
        frm->Preparo();
        muestro();
    }
};

TEST_F(BusquedaColocaciones, SearchesKindDetailAndKeyAndSortsByKey)
{
    colocacion("01", "", "ZETA-1");
    colocacion("02", "", "ALFA-2");
    colocacion("01", "", "acción-3");
    abro();

    busco(s("ACCION"));
    EXPECT_EQ(columna(3), QStringList{s("acción-3")});
    busco(s("02"));
    EXPECT_EQ(columna(3), QStringList{s("ALFA-2")});
    EXPECT_EQ(cuenta(), s("1 de 3 registros"));
    busco(QString());

    ordeno(3);
    EXPECT_EQ(columna(3), (QStringList{s("acción-3"), s("ALFA-2"), s("ZETA-1")}));

    // Deleting with a search on.
    busco(s("zeta"));
    ui.respuestas.push_back(Respuesta::Si);
    click("BtnEliminar");
    EXPECT_EQ(grilla()->model()->rowCount(), 0);
    busco(QString());
    EXPECT_EQ(columna(3), (QStringList{s("acción-3"), s("ALFA-2")})) << "the order is kept";
}

// ---------------------------------------------------------------------------------------------
// Copying the subjects of another declaration

class CopiaEnPantalla : public BusquedaSujetos {
protected:
    void SetUp() override
    {
        BusquedaSujetos::SetUp();
        cabecera(201402, "00", "N");
        cabecera(201401, "00", "N");
        cabecera(201312, "01", "N");
        sujeto("NUEVO-1", "SMITH JOHN", 201401);
        sujeto("ab-1 ", "PÉREZ JOSÉ", 201401);  // already in 02/2014
    }
    void cabecera(double periodo, const char* secuencia, const char* sinMov,
                  const char* generada = "00000000")
    {
        base().exec(s("INSERT OR REPLACE INTO Cabecera (CUIT, Periodo, Secuencia, "
                      "FechaGeneracion, SinMovimientos) VALUES (?, ?, ?, ?, ?)"),
                    {kCuit, periodo, s(secuencia), s(generada), s(sinMov)});
    }
    // Answers the dialog when it shows: the row `fila` chosen and Copiar, or Cancelar.
    void respondoDialogo(int fila, bool copio = true)
    {
        QTimer::singleShot(0, [this, fila, copio] {
            auto* d = qobject_cast<FrmCopiaSujetos*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < d->lstDeclaraciones->count(); ++i)
                renglones << d->lstDeclaraciones->item(i)->text();
            d->lstDeclaraciones->setCurrentRow(fila);
            QTest::mouseClick(copio ? d->BtnCopiar : d->BtnCancelar, Qt::LeftButton);
        });
    }
    QStringList renglones;
};

TEST_F(CopiaEnPantalla, TheDialogListsTheOtherDeclarationsAndTheChosenOnesSubjectsArrive)
{
    abro();
    QPushButton* copiar = w<QPushButton>("BtnCopiar");
    ASSERT_TRUE(copiar->isVisible());
    EXPECT_TRUE(copiar->isEnabled());
    EXPECT_EQ(copiar->accessibleName(), s("Copiar sujetos de otro período"));

    respondoDialogo(0, false);
    click("BtnCopiar");
    EXPECT_EQ(renglones, (QStringList{s("01/2014 - Secuencia 00 (original) - 3 sujetos"),
                                      s("12/2013 - Secuencia 01 (rectificativa) - 0 sujetos")}));
    EXPECT_EQ(Filas("R2_Sujetos"), 3) << "cancelled: nothing copied";
    EXPECT_TRUE(ui.mensajes.empty());

    busco(s("smith"));  // the grid is searched when the copy comes
    respondoDialogo(0);
    click("BtnCopiar");
    EXPECT_EQ(Filas("R2_Sujetos"), 5);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.ultimo()->texto,
              s("Sujetos copiados de la declaración 01/2014: copiados 2, existentes 1, "
                "rechazados 0."));
    EXPECT_EQ(columna(1), QStringList{s("NUEVO-1")}) << "the grid shows what arrived";
    EXPECT_EQ(cuenta(), s("1 de 5 registros"));
}

TEST_F(CopiaEnPantalla, RefusedSubjectsAreToldAndAGeneratedDeclarationTakesNone)
{
    sujeto("FUTURO", "NACIDO DESPUES", 201312);
    base().exec(
        s("UPDATE R2_Sujetos SET FechaNacimiento_Constitucion = '20140310' WHERE NIF = "
          "'FUTURO'"));
    abro();
    respondoDialogo(1);
    click("BtnCopiar");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_TRUE(ui.ultimo()->texto.contains(s("copiados 0, existentes 0, rechazados 1")))
        << ui.ultimo()->texto.toStdString();
    EXPECT_TRUE(ui.ultimo()->texto.contains(s("lista de errores")));
    EXPECT_EQ(Filas("R2_Sujetos"), 3);

    frm.reset();
    cabecera(201402, "00", "N", "20140301");
    abro();
    EXPECT_FALSE(w<QPushButton>("BtnCopiar")->isEnabled());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
