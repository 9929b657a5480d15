// The keyboard and the typed data on the three entry screens (subjects, retributions,
// placements), each case run on each screen through its real widgets offscreen: Enter from
// field to field that accepts on the last one, Ctrl+Intro accepting from any field, the
// question before typed data are left (Cancelar, Escape, a close from the window system,
// another record selected by an assistive tool), the search box focused on opening with a
// hint that says what it searches, and the fields following a row selected through the
// accessibility interface. Boxes are answered by a scripted interaction; the databases are
// real SQLCipher files in a temporary program folder.

#include "entry/ui/FrmCgaColocaciones.h"
#include "entry/ui/FrmCgaRetribuciones.h"
#include "entry/ui/FrmCgaSujetos.h"
#include "tests/support/EntornoPantalla.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

using namespace quelnor;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

const double kCuit = 30712345671.0;
const double kPeriodo = 201402;
const char* const kNif = "AB1";

// One step typed with the keyboard: the keys into the field that has the focus, then the
// field that must have it after Enter (null: Enter accepts the entry).
struct Paso {
    const char* teclas;
    const char* siguiente;
};

struct Pantalla {
    const char* nombre;
    const char* tabla;
    const char* busca;         // the search box's hint
    std::vector<Paso> pasos;   // a whole valid entry, from the first field
    const char* campo;         // a text field that shows the current record
    const char* valores[2];    // that field's value for the two stored records
};

void PrintTo(const Pantalla& p, std::ostream* os) { *os << p.nombre; }

const Pantalla kPantallas[] = {
    {"frmCgaSujetos",
     "R2_Sujetos",
     "NIF, apellido y nombre o razón social",
     {{"1", "txtNIF"},
      {"ab-123", "txtApyn"},
      {"perez juan", "cmbTdoc"},
      {"01", "txtNroDoc"},
      {"x1234567", "cmbPaisExpidio"},
      {"724", "cmbNacionalidad"},
      {"724", "cmbPaisNacimiento"},
      {"724", "FechaNacimiento"},
      {"15051970", "txtDireccion"},
      {"gran via 1", "txtEstado"},
      {"madrid", "txtCiudad"},
      {"madrid", "cmbPaisResidencia"},
      {"724", "cmbResidenciaTributaria"},
      {"724", "txtCDI"},
      {"", "CUIT1"},
      {"", "txtApynRL"},
      {"", nullptr}},
     "txtNIF",
     {"A-1", "B-2"}},
    {"FrmCgaRetribuciones",
     "R3_Retribuciones",
     "Tipo, fecha de pago, moneda, entidad bancaria o cuenta",
     {{"001", "FechaPago"},
      {"10022014", "txtMonto"},
      {"1000", "cmbMonedas"},
      {"USD", "txtMonedaOriginal"},
      {"250", "txtGanancias"},
      {"100", "cmbPaisDestino"},
      {"840", "txtDeno"},
      {"banco uno", "txtTipoCta"},
      {"ca", "txtNroCta"},
      {"999", nullptr}},
     "txtNroCta",
     {"111", "222"}},
    {"FrmCgaColocaciones",
     "R4_Colocaciones",
     "Tipo, descripción, detalle o clave de identificación",
     {{"01", "txtClave"},
      {"c9", "txtFinal"},
      {"100", "txtRenta"},
      {"10", "txtDividendos"},
      {"0", "txtOtras"},
      {"0", nullptr}},
     "txtClave",
     {"K1", "K2"}},
};

class TecladoEntrada : public test::PantallaEnPrueba<QDialog, ::testing::TestWithParam<Pantalla>> {
protected:
    const Pantalla& p() const { return GetParam(); }
    bool sujetos() const { return s(p().nombre) == s("frmCgaSujetos"); }

    // The two records of the screen, stored behind it.
    void guardoDos()
    {
        for (const char* v : p().valores) {
            const QString valor = s(v);
            if (sujetos()) {
                base().exec(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, "
                              "TipoDoc_Ent, NroDoc_Descripcion, PaisExpidio, Nacionalidad, "
                              "LugarNacimiento_Constitucion, FechaNacimiento_Constitucion, "
                              "PaisResidencia, EstadoProvincia, CiudadLocalidad, Direccion, "
                              "ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) "
                              "VALUES (?, ?, 1, ?, 'NOMBRE', '01', 'D1', '724', '724', '724', "
                              "'19700515', '724', 'MADRID', 'MADRID', 'CALLE 1', '724', '0', 0, "
                              "'')"),
                            {kCuit, kPeriodo, valor});
            } else if (s(p().tabla) == s("R3_Retribuciones")) {
                base().exec(s("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, "
                              "TipoRetribucion, FechaPago, MontoPesos, TipoMoneda, "
                              "MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, "
                              "DenominacionEntidad, TipoCuenta, NumeroCuenta) VALUES (?, ?, ?, "
                              "'001', '20140210', 1000, 'USD', 250, 100, '840', 'BANCO UNO', "
                              "'CA', ?)"),
                            {kCuit, kPeriodo, s(kNif), valor});
            } else {
                base().exec(s("INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                              "DescripcionTenencia, DetalleOtrosActivos, "
                              "ClaveIdentificacionInversion, ValorFinal, ValorRenta, "
                              "ValorDividendos, ValorOtrasRentas) VALUES (?, ?, ?, '01', 0, '', "
                              "?, 100, 10, 0, 0)"),
                            {kCuit, kPeriodo, s(kNif), valor});
            }
        }
    }

    void abro()
    {
        if (sujetos()) {
            auto pantalla = std::make_unique<FrmCgaSujetos>(sesion);
            pantalla->Cargo();
            frm = std::move(pantalla);
        } else if (s(p().tabla) == s("R3_Retribuciones")) {
            auto pantalla = std::make_unique<FrmCgaRetribuciones>(sesion);
            pantalla->pNIF = s(kNif);
            pantalla->Preparo();
            frm = std::move(pantalla);
        } else {
            auto pantalla = std::make_unique<FrmCgaColocaciones>(sesion);
            pantalla->pNIF = s(kNif);
            pantalla->Preparo();
            frm = std::move(pantalla);
        }
        muestro();
    }

    QTableView* grilla() { return w<QTableView>("Planilla"); }
    QPushButton* boton(const char* nombre) { return w<QPushButton>(nombre); }
    bool enEntrada() { return boton("BtnSi")->isVisible(); }
    QString enFoco() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : s("(nada)");
    }
    qint64 filas() { return Filas(p().tabla); }
    QStringList guardados()
    {
        const QString columna = sujetos()                                      ? s("NIF")
                                : s(p().tabla) == s("R3_Retribuciones") ? s("NumeroCuenta")
                                                                               : s("ClaveIdentificacionInversion");
        db::Statement st = base().prepare(
            s("SELECT %1 FROM %2 ORDER BY rowid").arg(columna, s(p().tabla)));
        QStringList out;
        while (st.next())
            out << st.text(0);
        return out;
    }

    void tecleo(const QString& texto)
    {
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    }
    // A row selected as a screen reader selects it: through the grid's accessible table,
    // which selects without making the row current.
    void seleccionoAccesible(int fila)
    {
        QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(grilla());
        ASSERT_NE(tabla, nullptr);
        ASSERT_NE(tabla->tableInterface(), nullptr);
        ASSERT_TRUE(tabla->tableInterface()->selectRow(fila));
    }
};

// Enter goes from field to field in the order Tab follows (the other person type's page
// and the hidden dependent fields are no stop) and on the last field accepts: the whole
// record typed with the keyboard alone, without reaching the buttons.
TEST_P(TecladoEntrada, EnterGoesToTheNextFieldAndAcceptsOnTheLast)
{
    abro();
    click("BtnAgregar");
    ASSERT_TRUE(enEntrada());
    for (const Paso& paso : p().pasos) {
        const QString campo = enFoco();
        tecleo(s(paso.teclas));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (paso.siguiente) {
            ASSERT_EQ(enFoco(), s(paso.siguiente)) << "Enter from " << campo.toStdString();
            ASSERT_TRUE(enEntrada());
        }
    }
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_FALSE(enEntrada());
    EXPECT_EQ(filas(), 1);
}

// Ctrl+Intro (main keyboard or keypad) accepts from any field, and the tool tip of
// "Aceptar" names it.
TEST_P(TecladoEntrada, CtrlIntroAcceptsFromAnyField)
{
    abro();
    EXPECT_EQ(boton("BtnSi")->toolTip(), s("Aceptar (Ctrl+Intro)"));
    EXPECT_EQ(boton("BtnSi")->accessibleName(), s("Aceptar"));
    const Qt::Key teclas[] = {Qt::Key_Return, Qt::Key_Enter};
    for (size_t i = 0; i < p().pasos.size() - 1; i += p().pasos.size() / 2) {
        for (Qt::Key tecla : teclas) {
            SCOPED_TRACE(std::string(p().pasos[i].siguiente) + (tecla == Qt::Key_Enter ? " keypad" : ""));
            // The entry typed with Tab, then the focus back to a field in the middle. (A code
            // typed into a combo is one search only after a pause since the last one.)
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            click("BtnAgregar");
            for (const Paso& paso : p().pasos) {
                tecleo(s(paso.teclas));
                if (paso.siguiente)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QWidget* campo = w(p().pasos[i].siguiente);
            campo->setFocus(Qt::BacktabFocusReason);
            // Each record differs from the ones before it in its last field.
            QTest::keyClick(campo, tecla,
                            Qt::ControlModifier |
                                (tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
            ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
            EXPECT_FALSE(enEntrada());
            // Records of the same key would be refused: the one typed is stored once, then
            // deleted for the next round.
            ASSERT_EQ(filas(), 1);
            base().exec(s("DELETE FROM %1").arg(s(p().tabla)));
        }
    }
}

// Leaving an add or a modify: with nothing changed the entry is left without a question;
// with changes, "¿Descarta los datos ingresados?" with No as the default: No keeps the entry
// and everything typed, Yes leaves it and nothing is written. The same for each way of
// leaving.
TEST_P(TecladoEntrada, LeavingAChangedEntryAsksBeforeTheDataAreLost)
{
    guardoDos();
    enum class Salida { Cancelar, Escape, Cierre, OtraFila };
    enum class Respuesta_ { SinCambios, No, Si };
    struct Caso {
        const char* modo;  // the button that starts the entry
        Salida salida;
        Respuesta_ respuesta;
    };
    std::vector<Caso> casos;
    for (const char* modo : {"BtnAgregar", "BtnModificar"})
        for (Salida salida : {Salida::Cancelar, Salida::Escape, Salida::Cierre, Salida::OtraFila})
            for (Respuesta_ r : {Respuesta_::SinCambios, Respuesta_::No, Respuesta_::Si})
                casos.push_back({modo, salida, r});
    const char* nombres[] = {"Cancelar", "Escape", "cierre", "otra fila"};
    const QStringList antes = guardados();

    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.modo) + " " + nombres[int(caso.salida)] + " " +
                     (caso.respuesta == Respuesta_::SinCambios ? "sin cambios"
                      : caso.respuesta == Respuesta_::No       ? "No"
                                                               : "Si"));
        if (!frm || !frm->isVisible())
            abro();
        // The first record current, as a click on it makes it.
        const QRect primera = grilla()->visualRect(grilla()->model()->index(0, 1));
        QTest::mouseClick(grilla()->viewport(), Qt::LeftButton, {}, primera.center());
        click(caso.modo);
        ASSERT_TRUE(enEntrada());
        ASSERT_EQ(grilla()->currentIndex().row(), 0);
        QLineEdit* campo = txt(p().campo);
        if (caso.respuesta != Respuesta_::SinCambios) {
            campo->setFocus(Qt::TabFocusReason);
            tecleo(s("zz9"));
        }
        ui.limpiar();
        ui.respuestas = {caso.respuesta == Respuesta_::Si ? Respuesta::Si : Respuesta::No};
        switch (caso.salida) {
        case Salida::Cancelar:
            click("BtnNo");
            break;
        case Salida::Escape:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Salida::Cierre:
            frm->close();
            break;
        case Salida::OtraFila:
            seleccionoAccesible(1);
            break;
        }

        if (caso.respuesta == Respuesta_::SinCambios) {
            EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(ui.mensajes.size(), 1u);
            EXPECT_EQ(ui.mensajes[0].texto, s("¿Descarta los datos ingresados?"));
            EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
        }
        if (caso.respuesta == Respuesta_::No) {
            EXPECT_TRUE(frm->isVisible());
            EXPECT_TRUE(enEntrada());
            EXPECT_TRUE(campo->text().contains(s("zz9"), Qt::CaseInsensitive)) << campo->text().toStdString();
            EXPECT_EQ(grilla()->currentIndex().row(), 0);
            EXPECT_EQ(grilla()->selectionModel()->selectedRows().value(0).row(), 0);
            // Leaves for good.
            ui.respuestas = {Respuesta::Si};
            click("BtnNo");
            EXPECT_FALSE(enEntrada());
        } else if (caso.salida == Salida::Cierre) {
            EXPECT_FALSE(frm->isVisible());
        } else {
            EXPECT_TRUE(frm->isVisible());
            EXPECT_FALSE(enEntrada());
            const int fila = caso.salida == Salida::OtraFila ? 1 : 0;
            EXPECT_EQ(grilla()->currentIndex().row(), fila);
            EXPECT_EQ(campo->text(), s(p().valores[fila]));
        }
        EXPECT_EQ(guardados(), antes);
    }
}

// The search box has the focus when the screen opens, so what the user types first goes
// there; its hint says what this screen's search matches.
TEST_P(TecladoEntrada, TheSearchBoxHasTheFocusOnOpeningAndSaysWhatItSearches)
{
    guardoDos();
    abro();
    QLineEdit* buscar = txt("txtBuscar");
    EXPECT_EQ(enFoco(), s("txtBuscar"));
    EXPECT_EQ(buscar->placeholderText(), s(p().busca));
    EXPECT_TRUE(buscar->toolTip().contains(s(p().busca)));
    tecleo(s(p().valores[1]));
    EXPECT_EQ(buscar->text(), s(p().valores[1]));
}

// A row selected through the accessibility interface becomes the current record: the
// fields show it, and it stays selected.
TEST_P(TecladoEntrada, TheFieldsFollowARowSelectedByAnAssistiveTool)
{
    guardoDos();
    abro();
    ASSERT_EQ(txt(p().campo)->text(), s(p().valores[0]));
    for (int fila : {1, 0, 1}) {
        SCOPED_TRACE(fila);
        seleccionoAccesible(fila);
        EXPECT_EQ(grilla()->currentIndex().row(), fila);
        EXPECT_EQ(txt(p().campo)->text(), s(p().valores[fila]));
        EXPECT_EQ(grilla()->selectionModel()->selectedRows().size(), 1);
    }
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pantallas, TecladoEntrada, ::testing::ValuesIn(kPantallas),
                         [](const ::testing::TestParamInfo<Pantalla>& info) {
                             return std::string(info.param.nombre);
                         });

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
