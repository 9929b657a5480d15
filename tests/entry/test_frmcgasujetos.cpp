// The subjects screen frmCgaSujetos driven offscreen through its real widgets: adding a
// natural and a legal person, the accept's checks and where they put the focus, duplicates,
// changing a subject (with its NIF carried over to retributions and placements), the
// deletes and their cascade, the tabs, the detail buttons, texts stored as typed and a
// database failure in the middle of a save. Boxes are answered by a scripted interaction;
// the databases are real SQLCipher files in a temporary program folder.

#include "comun/Iconos.h"
#include "db/Apertura.h"
#include "entry/ui/CuitEdit.h"
#include "entry/ui/FechaEdit.h"
#include "entry/ui/FrmCgaColocaciones.h"
#include "entry/ui/FrmCgaRetribuciones.h"
#include "entry/ui/FrmCgaSujetos.h"
#include "tests/support/EntornoPantalla.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <tuple>
#include <memory>
#include <vector>

using namespace quelnor;

namespace {

// Every literal in the tests goes through here, so accented and non-Latin literals such as "PÉREZ"
// or "Москва" reach Qt with their characters intact.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

const double kCuit = 30712345671.0;
// Periods are yyyymm numbers: 201402 is the declaration on screen (a February, so the placements
// button shows), and kOtroPeriodo is a second declaration whose rows must never be listed, changed
// or deleted.
const double kPeriodo = 201402;
const double kOtroPeriodo = 201401;
// The one text expected for any duplicate NIF, whether adding or modifying.
const char* const kYaExiste = "El Sujeto informado ya existe.";

// Fixture over PantallaEnPrueba: helpers that seed and read back R2/R3/R4 rows under kCuit, open
// the screen with recording detail hooks, type keys and click grid rows; frm, sesion, ui, base()
// and the w/txt/elijo/click helpers are the ones it inherits.
class PantallaSujetos : public test::PantallaEnPrueba<FrmCgaSujetos> {
protected:
    // --- Rows stored behind the screen ---------------------------------------------------

    void sujeto(const QString& nif, int tipo = 1, double periodo = kPeriodo,
                const char* entidad = "01", const char* descripcion = "")
    {
        // Type 1 is the natural person; any other type gets the entity code and description
        // instead, and "000" in the expedition and nationality columns. The name and document
        // number use the trimmed NIF, so sujeto("AB-123 ") stores NIF "AB-123 " but name "NOMBRE
        // AB-123". CDI goes in as the text "0", the representative's CUIT as 0.0 and his name as a
        // null QString; the 19 placeholders match the 19 values in order.
        const bool fisica = tipo == 1;
        base().exec(
            s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
              "NroDoc_Descripcion, PaisExpidio, Nacionalidad, LugarNacimiento_Constitucion, "
              "FechaNacimiento_Constitucion, PaisResidencia, EstadoProvincia, CiudadLocalidad, "
              "Direccion, ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kCuit, periodo, double(tipo), nif, s("NOMBRE ") + nif.trimmed(),
             fisica ? s("01") : s(entidad), fisica ? s("D-") + nif.trimmed() : s(descripcion),
             fisica ? s("724") : s("000"), fisica ? s("724") : s("000"),
             fisica ? s("724") : s("840"), fisica ? s("19700515") : s("20010201"), s("724"),
             s("MADRID"), s("MADRID"), s("CALLE 1"), s("724"), s("0"), 0.0, QString()});
    }
    // Only the key columns are filled; the table name is spliced in with arg() while the values
    // are bound.
    void detalle(const char* tabla, const QString& nif, double periodo = kPeriodo)
    {
        base().exec(s("INSERT INTO %1 (CUIT, Periodo, NIF) VALUES (?, ?, ?)").arg(s(tabla)),
                    {kCuit, periodo, nif});
    }
    // A subject with one retribution and one placement.
    void conDetalle(const QString& nif, double periodo = kPeriodo)
    {
        sujeto(nif, 1, periodo);
        detalle("R3_Retribuciones", nif, periodo);
        detalle("R4_Colocaciones", nif, periodo);
    }
    QStringList nifs(const char* tabla, double periodo = kPeriodo)
    {
        db::Statement st = base().prepare(
            s("SELECT NIF FROM %1 WHERE CUIT = ? AND Periodo = ? ORDER BY rowid").arg(s(tabla)));
        st.bindAll({kCuit, periodo});
        QStringList out;
        while (st.next())
            out << st.text(0);
        return out;
    }
    QVariantMap registro(const QString& nif, double periodo = kPeriodo)
    {
        db::Statement st = base().prepare(
            s("SELECT * FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ? AND NIF = ?"));
        st.bindAll({kCuit, periodo, nif});
        QVariantMap m;
        if (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                m[st.columnName(i)] = st.value(i);
        return m;
    }

    // --- The screen ---------------------------------------------------------------------

    void abro()
    {
        // The two hooks are set before Cargo, so the detail buttons call detalleAbierto instead of
        // opening the detail screens; tests that want the real screens set them back to null.
        frm = std::make_unique<FrmCgaSujetos>(sesion);
        frm->pAbroRetribuciones = [this](const QString& nif) { detalleAbierto(s("R3"), nif); };
        frm->pAbroColocaciones = [this](const QString& nif) { detalleAbierto(s("R4"), nif); };
        frm->Cargo();
        muestro();
    }
    void detalleAbierto(const QString& cual, const QString& nif)
    {
        detalles << cual + u' ' + nif;
        visibleDuranteDetalle = frm->isVisible();
    }

    QComboBox* cmb(const char* nombre) { return w<QComboBox>(nombre); }
    QPushButton* boton(const char* nombre) { return w<QPushButton>(nombre); }
    QTableView* grilla() { return w<QTableView>("Planilla"); }
    QTabWidget* solapas() { return w<QTabWidget>("Solapas"); }

    // The focus widget's objectName, or "(nada)" when nothing has the focus, so a failed focus
    // check prints a readable name.
    QString enFoco() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : s("(nada)");
    }
    // The buttons of the side panel that are shown, in the panel's order.
    QStringList botonesVisibles()
    {
        QStringList out;
        for (const char* n : {"BtnAgregar", "BtnModificar", "BtnEliminar", "BtnTodos",
                              "btnDetallar", "btnDetallar2", "BtnSi", "BtnNo", "BtnSalir"})
            if (boton(n)->isVisible())
                out << s(n);
        return out;
    }

    // Keys as the user types them, one character at a time.
    void tecleo(QWidget* campo, const QString& texto)
    {
        // QTest::keyClick takes a single char, so only ASCII goes that way; any other character
        // such as "É" or "º" is sent as Key_unknown carrying the character as its text.
        for (QChar c : texto) {
            if (c.unicode() < 0x80)
                QTest::keyClick(campo, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    // Into the field with the focus.
    void tecleo(const QString& texto) { tecleo(QApplication::focusWidget(), texto); }
    // Goes to whatever has the focus, so each step depends on the previous Tab having landed where
    // the test asserted.
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void entroYTecleo(const char* nombre, const QString& texto)
    {
        QWidget* campo = w(nombre);
        campo->setFocus(Qt::MouseFocusReason);
        tecleo(campo, texto);
    }

    // Makes a grid row current as a click on it does.
    void elijoFila(int fila)
    {
        QTableView* g = grilla();
        const QRect r = g->visualRect(g->model()->index(fila, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    // A complete, valid entry of each kind, set as the fields hold it.
    void llenoFisica(const char* nif = "AB-123")
    {
        elijo("cmbTipoPersona", "1");
        txt("txtNIF")->setText(s(nif));
        txt("txtApyn")->setText(s("PÉREZ, JUAN"));
        elijo("cmbTdoc", "01");
        txt("txtNroDoc")->setText(s("X1234567"));
        elijo("cmbPaisExpidio", "724");
        elijo("cmbNacionalidad", "724");
        elijo("cmbPaisNacimiento", "724");
        w<FechaEdit>("FechaNacimiento")->setText(s("15/05/1970"));
        llenoDomicilio();
    }
    void llenoJuridica(const char* nif = "US-77")
    {
        elijo("cmbTipoPersona", "2");
        txt("txtNIF")->setText(s(nif));
        txt("txtDeno")->setText(s("ACME HOLDINGS LLC"));
        elijo("cmbEntidad", "99");
        txt("txtDescripcion")->setText(s("FONDO FIDUCIARIO"));
        elijo("cmbPaisConstitucion", "840");
        w<FechaEdit>("FechaConstitucion")->setText(s("01/02/2001"));
        llenoDomicilio();
    }
    // The fields every subject has; the CDI and representative fields are left as the screen holds
    // them.
    void llenoDomicilio()
    {
        txt("txtDireccion")->setText(s("GRAN VÍA 1"));
        txt("txtEstado")->setText(s("MADRID"));
        txt("txtCiudad")->setText(s("MADRID"));
        elijo("cmbPaisResidencia", "724");
        elijo("cmbResidenciaTributaria", "724");
    }

    // One entry per detail hook call, in order, as "R3 <nif>" or "R4 <nif>".
    QStringList detalles;
    bool visibleDuranteDetalle = true;
};

// ---------------------------------------------------------------------------------------------
// Load, grid and browse state

TEST_F(PantallaSujetos, AnEmptyDeclarationShowsOnlyAddAndExit)
{
    // Stored under kOtroPeriodo, so the grid must still come up with zero rows.
    sujeto(s("OTRO-1"), 1, kOtroPeriodo);  // another declaration's subject is not listed
    abro();

    EXPECT_EQ(frm->objectName(), s("frmCgaSujetos"));
    EXPECT_EQ(frm->windowTitle(), s("Carga manual de los Datos de sujeto No Residente"));
    EXPECT_TRUE(frm->isModal());
    // No close button in the title bar.
    EXPECT_FALSE(frm->windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes: the window cannot be resized.
    EXPECT_EQ(frm->minimumSize(), frm->maximumSize()) << "fixed size";
    EXPECT_EQ(frm->modelo()->rowCount(), 0);
    EXPECT_EQ(botonesVisibles(), QStringList({s("BtnAgregar"), s("BtnSalir")}));
    EXPECT_TRUE(grilla()->isEnabled());
    // In browse mode with nothing to show, the entry fields stay disabled; the list mixes plain
    // edits, the CUIT edits and the date edit.
    for (const char* campo : {"cmbTipoPersona", "txtNIF", "txtApyn", "txtDireccion", "txtCDI",
                              "CUIT1", "FechaNacimiento"})
        EXPECT_FALSE(w(campo)->isEnabled()) << campo;
    // Only the fixed prefix is compared (19 characters); the rest of the panel text depends on the
    // session.
    EXPECT_EQ(panel->text().left(19), s("INFORMANTE ACTIVO: "));
    // An empty ui.mensajes means no box was shown while loading; on failure every text shown is
    // printed.
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
}

TEST_F(PantallaSujetos, GridCarriesTheDeclarationsSubjectsUnderTheirHeaders)
{
    sujeto(s("AB-1"));
    // Type 3 is a legal-type subject with entity "99" and description "FONDO"; it lands on the
    // second tab like type 2.
    sujeto(s("CD-2"), 3, kPeriodo, "99", "FONDO");
    sujeto(s("OTRO-1"), 1, kOtroPeriodo);
    abro();

    // Checks the model's structural consistency for the rest of the test; Warning mode reports
    // problems through qWarning instead of aborting.
    QAbstractItemModelTester tester(frm->modelo(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModel* m = grilla()->model();
    ASSERT_EQ(m->rowCount(), 2);
    // 17 model columns, one per title below, starting at grid column 1.
    ASSERT_EQ(m->columnCount(), 17);
    const char* const titulos[] = {
        "TipoPersona",
        "Número de Identificación Tributaria en el país de Residencia (NIF)",
        "Apellido y Nombre o Denominación o Razón Social",
        "Tipo Documento/Tipo Entidad",
        "Número Documento/Descripción",
        "País que lo Expidió",
        "Nacionalidad Actual",
        "Lugar de Nacimiento/Lugar de Constitución",
        "Fecha de Nacimiento/Fecha de Constitución",
        "País Residencia",
        "Estado/Provincia/Departamento",
        "Ciudad/Localidad",
        "Dirección(Calle/Número de Puerta/Piso/Dpto)",
        "Residencia Tributaria",
        "Clave de Identificación (CDI)",
        "CUIT del Representante Legal",
        "Apellido y Nombre del Representante Legal"};
    for (int c = 0; c < 17; ++c) {
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), s(titulos[c])) << c;
        // Grid columns 3, 11, 12, 13 and 17 keep the default (left) alignment; the rest are
        // centred. The model's columns start at grid column 1.
        const bool izquierda = c == 2 || c == 10 || c == 11 || c == 12 || c == 16;
        const auto alineacion =
            m->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
            Qt::AlignHorizontal_Mask;
        EXPECT_EQ(alineacion, izquierda ? Qt::AlignLeft : Qt::AlignHCenter) << c;
        // Each column at least as wide as its title.
        EXPECT_GE(grilla()->columnWidth(c),
                  grilla()->fontMetrics().horizontalAdvance(s(titulos[c])))
            << c;
    }
    EXPECT_EQ(m->index(0, 1).data().toString(), s("AB-1"));
    // Dates stored as yyyymmdd are shown dd/mm/yyyy: "19700515" becomes "15/05/1970".
    EXPECT_EQ(m->index(0, 8).data().toString(), s("15/05/1970"));
    // Column 0 shows the person type as its number.
    EXPECT_EQ(m->index(1, 0).data().toString(), s("3"));
    EXPECT_EQ(m->index(1, 8).data().toString(), s("01/02/2001"));

    EXPECT_EQ(botonesVisibles(),
              QStringList({s("BtnAgregar"), s("BtnModificar"), s("BtnEliminar"), s("BtnTodos"),
                           s("btnDetallar"), s("btnDetallar2"), s("BtnSalir")}));
    // The first row is in the fields, which stay disabled.
    EXPECT_EQ(grilla()->currentIndex().row(), 0);
    EXPECT_EQ(txt("txtNIF")->text(), s("AB-1"));
    EXPECT_EQ(txt("txtApyn")->text(), s("NOMBRE AB-1"));
    EXPECT_EQ(w<FechaEdit>("FechaNacimiento")->text(), s("15/05/1970"));
    EXPECT_TRUE(w<CuitEdit>("txtCDI")->text().isEmpty()) << "a CDI stored as 0 shows empty";
    EXPECT_FALSE(txt("txtNIF")->isEnabled());
}

// A zero CDI or representative's CUIT is "none": an empty cell and an empty field, however
// it was stored; a representative's CUIT stored without a CDI is shown, and a Modificar that
// changes nothing writes the subject back as it was.
TEST_F(PantallaSujetos, CdiAndRepresentativeShowWhenStoredAndEmptyWhenZero)
{
    // Per case: the stored CDI (text, empty text or null), the stored representative CUIT and
    // name, and the text expected in the CDI and CUIT cells.
    struct Caso {
        const char* nif;
        QVariant cdi;
        double cuit;
        const char* representante;
        const char* celdaCdi;
        const char* celdaCuit;
    };
    // Each NIF names its case; "IMPORTADO" stores eleven zeros and "TECLEADO" a single zero, and
    // both must show empty.
    const Caso casos[] = {
        {"IMPORTADO", s("00000000000"), 0.0, "", "", ""},
        {"TECLEADO", s("0"), 0.0, "", "", ""},
        {"SIN-CDI", s("0"), 20123456786.0, "GÓMEZ, ANA", "", "20123456786"},
        {"CDI-VACIO", s(""), 20123456786.0, "GÓMEZ, ANA", "", "20123456786"},
        {"CDI-NULO", QVariant(), 20123456786.0, "GÓMEZ, ANA", "", "20123456786"},
        {"CON-CDI", s("20987654326"), 20123456786.0, "GÓMEZ, ANA", "20987654326", "20123456786"},
    };
    for (const Caso& c : casos) {
        sujeto(s(c.nif));
        // Overrides, for this NIF only, the CDI and representative values sujeto wrote.
        base().exec(s("UPDATE R2_Sujetos SET CDI = ?, CUITRepresentante = ?, "
                      "ApynRepresentante = ? WHERE NIF = ?"),
                    {c.cdi, c.cuit, s(c.representante), s(c.nif)});
    }
    abro();
    QAbstractItemModel* m = grilla()->model();
    ASSERT_EQ(m->rowCount(), int(std::size(casos)));
    for (int fila = 0; fila < int(std::size(casos)); ++fila) {
        const Caso& c = casos[fila];
        SCOPED_TRACE(c.nif);
        // Model columns 14 and 15 are the CDI and the representative's CUIT.
        EXPECT_EQ(m->index(fila, 14).data().toString(), s(c.celdaCdi));
        EXPECT_EQ(m->index(fila, 15).data().toString(), s(c.celdaCuit));

        // With six rows the later ones may be outside the viewport, and elijoFila clicks on the
        // row's visual rectangle.
        grilla()->scrollTo(m->index(fila, 1));
        elijoFila(fila);
        ASSERT_EQ(grilla()->currentIndex().row(), fila);
        EXPECT_EQ(w<CuitEdit>("txtCDI")->text(), s(c.celdaCdi));
        EXPECT_EQ(w<CuitEdit>("CUIT1")->text(), s(c.celdaCuit));
        EXPECT_EQ(txt("txtApynRL")->text(), s(c.representante));

        // Read before the accept so the CDI written back can be compared with what was there.
        const QVariantMap antes = registro(s(c.nif));
        click("BtnModificar");
        click("BtnSi");
        EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
        ui.limpiar();
        EXPECT_EQ(frm->modo(), Modo::Consulta);
        const QVariantMap despues = registro(s(c.nif));
        EXPECT_EQ(despues.value(s("CUITRepresentante")).toDouble(), c.cuit);
        EXPECT_EQ(despues.value(s("ApynRepresentante")).toString(), s(c.representante));
        // Compared as numbers: "00000000000", "0", an empty text and a null all convert to 0, so
        // any of them written back as another zero form still passes.
        EXPECT_EQ(despues.value(s("CDI")).toString().toDouble(),
                  antes.value(s("CDI")).toString().toDouble());
    }
}

TEST_F(PantallaSujetos, AStartUpStepThatFailsIsShownAndTheStartUpGoesOn)
{
    // A code-table database without the entity types.
    const QString programa = carpeta.carpetaPrograma();
    // The databases are closed so the code-table file can be opened on its own and altered; the
    // inner scope closes it again before AbroBases reopens both.
    bases.reset();
    {
        db::Database tablas = db::Database::open(db::RutaTablas(programa), test::kClavePrueba);
        tablas.exec(s("DROP TABLE tblTipoEntidad"));
    }
    bases = std::make_unique<db::Bases>(db::AbroBases(programa, test::kClavePrueba));
    // The session pointed into the Bases just destroyed, so both pointers are taken from the new
    // one.
    sesion.BaseLocal = &bases->local;
    sesion.BaseTablas = &bases->tablas;
    sujeto(s("AB-1"));
    abro();

    ASSERT_EQ(ui.mensajes.size(), 1u) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(ui.mensajes[0].texto.startsWith(s("Ocurrió el siguiente error ")))
        << ui.mensajes[0].texto.toStdString();
    // The entity combo's step failed, so it holds nothing.
    EXPECT_EQ(cmb("cmbEntidad")->count(), 0);
    // The combos after it, the grid and the browse state are there all the same.
    EXPECT_GT(cmb("cmbPaisConstitucion")->count(), 200);
    EXPECT_GT(cmb("cmbResidenciaTributaria")->count(), 200);
    EXPECT_EQ(frm->modelo()->rowCount(), 1);
    EXPECT_EQ(txt("txtNIF")->text(), s("AB-1"));
    EXPECT_TRUE(boton("BtnModificar")->isVisible());
}

TEST_F(PantallaSujetos, CodeCombosShowTheirEntriesWhole)
{
    // "3-OTRAS ENTIDADES SIN PERSONERÍA JURÍDICA" and the long country names: the open list
    // is wide enough for its widest entry, and the closed combo tells its whole entry.
    abro();
    for (const char* nombre : {"cmbTipoPersona", "cmbTdoc", "cmbEntidad", "cmbPaisExpidio",
                               "cmbNacionalidad", "cmbPaisNacimiento", "cmbPaisConstitucion",
                               "cmbPaisResidencia", "cmbResidenciaTributaria"}) {
        SCOPED_TRACE(nombre);
        QComboBox* c = cmb(nombre);
        ASSERT_GT(c->count(), 0);
        QAbstractItemView* lista = c->view();
        // Needed width: the widest entry's hint plus both frame edges, plus a scroll bar when the
        // list holds more entries than it shows at once.
        int necesario = lista->sizeHintForColumn(0) + 2 * lista->frameWidth();
        if (c->count() > c->maxVisibleItems())
            necesario += lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Either the list's own minimum width or the combo's width may be what supplies the room.
        EXPECT_GE(std::max(lista->minimumWidth(), c->width()), necesario);
        int mayor = 0;
        // Longest entry by character count, starting from entry 0; on a tie the first one found
        // stays.
        for (int i = 1; i < c->count(); ++i)
            if (c->itemText(i).size() > c->itemText(mayor).size())
                mayor = i;
        c->setCurrentIndex(mayor);
        // The closed combo's tool tip must repeat its current entry in full.
        EXPECT_EQ(c->toolTip(), c->itemText(mayor));
    }
}

TEST_F(PantallaSujetos, ControlsCarryNamesTipsPicturesAndAccessibleNames)
{
    sujeto(s("AB-1"));
    abro();
    // Name, accessible name, and the tool tip when it also names the button's shortcut.
    const std::tuple<const char*, const char*, const char*> botones[] = {
        {"BtnAgregar", "Agregar", nullptr},
        {"BtnModificar", "Modificar", nullptr},
        {"BtnEliminar", "Eliminar", nullptr},
        {"BtnTodos", "Eliminar Todos", nullptr},
        {"btnDetallar", "Detallar Retribuciones, Ganancias y Enriquecimientos Pagados", nullptr},
        {"btnDetallar2", "Detallar Colocaciones, Inversiones o Tenencias", nullptr},
        {"BtnSi", "Aceptar", "Aceptar (Ctrl+Intro)"},
        {"BtnNo", "Cancelar", nullptr},
        {"BtnSalir", "Salir", nullptr}};
    for (const auto& [nombre, nombreAccesible, tip] : botones) {
        QPushButton* b = boton(nombre);
        // With no tip of its own, the button's tool tip must equal its accessible name.
        EXPECT_EQ(b->toolTip(), s(tip ? tip : nombreAccesible)) << nombre;
        EXPECT_EQ(b->accessibleName(), s(nombreAccesible)) << nombre;
        EXPECT_FALSE(b->icon().isNull()) << nombre;
    }
    // The two details show different pictures, and Modificar is not the look-up magnifier.
    auto imagen = [](const QIcon& icono) { return icono.pixmap(24, 24).toImage(); };
    EXPECT_NE(imagen(boton("btnDetallar")->icon()), imagen(boton("btnDetallar2")->icon()));
    EXPECT_NE(imagen(boton("BtnModificar")->icon()), imagen(Iconos::icono(s("consultar"))));
    // The most characters each text field accepts.
    const std::pair<const char*, int> largos[] = {
        {"txtNIF", 20},     {"txtApyn", 30},   {"txtNroDoc", 20}, {"txtDeno", 30},
        {"txtDescripcion", 30}, {"txtDireccion", 50}, {"txtEstado", 30}, {"txtCiudad", 30},
        {"txtApynRL", 30}};
    for (const auto& [nombre, largo] : largos)
        EXPECT_EQ(txt(nombre)->maxLength(), largo) << nombre;
    EXPECT_EQ(txt("txtNIF")->accessibleName(),
              s("Número de Indetificación Tributaria en el País de Residencia (NIF)"));
    EXPECT_EQ(w("FechaNacimiento")->accessibleName(), s("Fecha de Nacimiento"));
    EXPECT_EQ(w("CUIT1")->accessibleName(), s("CUIT Representante Legal"));
    EXPECT_EQ(w<CuitEdit>("txtCDI")->mensajeerr(), s("CDI Inválido"));
    EXPECT_EQ(w<CuitEdit>("CUIT1")->mensajeerr(), s("CUIT Inválida"));
    EXPECT_FALSE(w<CuitEdit>("txtCDI")->conseparador());
    EXPECT_EQ(solapas()->tabText(0), s("Persona Fisica"));
    EXPECT_EQ(solapas()->tabText(1), s("Persona Jurídica u Otras"));
    // Every field and combo is announced by a name of its own.
    for (QWidget* x : frm->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(x) || qobject_cast<QComboBox*>(x)) {
            EXPECT_FALSE(x->accessibleName().isEmpty()) << x->objectName().toStdString();
        }
    }
    // The combos hold code, hyphen, description in capitals.
    EXPECT_EQ(cmb("cmbTipoPersona")->itemText(0), s("1-PERSONA FÍSICA"));
    EXPECT_EQ(cmb("cmbTdoc")->itemText(0), s("01-PASAPORTE"));
    EXPECT_EQ(cmb("cmbPaisResidencia")->itemText(0), s("004-AFGANISTÁN"));
    // The last entity entry is code 99.
    EXPECT_EQ(cmb("cmbEntidad")->itemText(cmb("cmbEntidad")->count() - 1),
              s("99-OTRAS ENTIDADES"));
}

// ---------------------------------------------------------------------------------------------
// Adding

TEST_F(PantallaSujetos, AddsANaturalPersonWithTheKeyboardAlone)
{
    abro();
    click("BtnAgregar");
    EXPECT_EQ(frm->modo(), Modo::Alta);
    EXPECT_EQ(botonesVisibles(), QStringList({s("BtnAgregar"), s("BtnSi"), s("BtnNo")}));
    EXPECT_FALSE(boton("BtnAgregar")->isEnabled());
    EXPECT_FALSE(grilla()->isEnabled());
    ASSERT_EQ(enFoco(), s("cmbTipoPersona"));
    // Index -1: no person type is chosen at the start of an entry.
    EXPECT_EQ(cmb("cmbTipoPersona")->currentIndex(), -1);

    // Each step: what is typed into the field with the focus, then Tab and the field that
    // must have the focus next. The other person type's tab is no stop.
    const std::pair<const char*, const char*> pasos[] = {
        {"1", "txtNIF"},
        {"ab-123", "txtApyn"},
        {"Pérez, Juan", "cmbTdoc"},
        {"01", "txtNroDoc"},
        {"x1234567", "cmbPaisExpidio"},
        {"724", "cmbNacionalidad"},
        {"724", "cmbPaisNacimiento"},
        {"724", "FechaNacimiento"},
        {"15051970", "txtDireccion"},
        {"Gran Vía 1, 3º B", "txtEstado"},
        {"Madrid", "txtCiudad"},
        {"Madrid", "cmbPaisResidencia"},
        {"724", "cmbResidenciaTributaria"},
        {"724", "txtCDI"},
        {"", "CUIT1"},
        {"", "txtApynRL"},
        {"", "BtnSi"},
        {"", "BtnNo"}};
    for (const auto& [teclas, siguiente] : pasos) {
        const QString campo = enFoco();
        tecleo(s(teclas));
        tab();
        // ASSERT stops at the first wrong stop, naming the field Tab was pressed in.
        ASSERT_EQ(enFoco(), s(siguiente)) << "Tab from " << campo.toStdString();
        // Checked right after leaving the type combo: type 1 enables only the natural person's tab
        // and makes it current.
        if (campo == s("cmbTipoPersona")) {
            EXPECT_TRUE(solapas()->isTabEnabled(0));
            EXPECT_FALSE(solapas()->isTabEnabled(1));
            EXPECT_EQ(solapas()->currentIndex(), 0);
        }
    }
    // Typed as "ab-123", stored in capitals once the field was left.
    EXPECT_EQ(txt("txtNIF")->text(), s("AB-123")) << "capitals on leaving";
    // The last Tab put the focus on BtnNo; Backtab brings it back to BtnSi, and Return on that
    // button accepts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(enFoco(), s("BtnSi"));
    QTest::keyClick(boton("BtnSi"), Qt::Key_Return);

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    const QVariantMap r = registro(s("AB-123"));
    ASSERT_FALSE(r.isEmpty());
    // Texts come back in capitals, accents included ("GRAN VÍA 1, 3º B"); an empty CDI is stored
    // as the text "0", an empty representative CUIT as 0.0 and his name as an empty text.
    const std::pair<const char*, QVariant> esperado[] = {
        {"TipoPersona", 1.0},
        {"ApynRsoc", s("PÉREZ, JUAN")},
        {"TipoDoc_Ent", s("01")},
        {"NroDoc_Descripcion", s("X1234567")},
        {"PaisExpidio", s("724")},
        {"Nacionalidad", s("724")},
        {"LugarNacimiento_Constitucion", s("724")},
        {"FechaNacimiento_Constitucion", s("19700515")},
        {"PaisResidencia", s("724")},
        {"EstadoProvincia", s("MADRID")},
        {"CiudadLocalidad", s("MADRID")},
        {"Direccion", s("GRAN VÍA 1, 3º B")},
        {"ResidenciaTributaria", s("724")},
        {"CDI", s("0")},
        {"CUITRepresentante", 0.0},
        {"ApynRepresentante", s("")}};
    // QVariant comparison, so the stored type matters: 1.0 against a double column, "01" against
    // text.
    for (const auto& [columna, valor] : esperado)
        EXPECT_EQ(r.value(s(columna)), valor) << columna;

    // Browse mode with the new subject; in February 2014 the placements button too.
    EXPECT_EQ(frm->modo(), Modo::Consulta);
    EXPECT_EQ(botonesVisibles(),
              QStringList({s("BtnAgregar"), s("BtnModificar"), s("BtnEliminar"), s("BtnTodos"),
                           s("btnDetallar"), s("btnDetallar2"), s("BtnSalir")}));
    // After a successful accept the grid has the focus again.
    EXPECT_TRUE(grilla()->hasFocus());
    EXPECT_EQ(txt("txtNIF")->text(), s("AB-123"));
    EXPECT_FALSE(txt("txtNIF")->isEnabled());
}

TEST_F(PantallaSujetos, AddsALegalPersonOfAnOtherEntityType)
{
    sujeto(s("AB-1"));
    abro();
    click("BtnAgregar");
    // Type 2 enables only the second tab and makes it current.
    elijo("cmbTipoPersona", "2");
    EXPECT_FALSE(solapas()->isTabEnabled(0));
    EXPECT_TRUE(solapas()->isTabEnabled(1));
    EXPECT_EQ(solapas()->currentIndex(), 1);
    // Typed in lower case; the Tab that leaves the field turns it to capitals, stored as "US-77".
    entroYTecleo("txtNIF", s("us-77"));
    tab();
    EXPECT_EQ(enFoco(), s("txtDeno"));
    tecleo(s("Acme Holdings LLC"));

    // Entity 99 brings the description, with the focus; another type takes it away.
    EXPECT_FALSE(w("txtDescripcion")->isVisible());
    elijo("cmbEntidad", "99");
    EXPECT_TRUE(w("Label18")->isVisible());
    EXPECT_TRUE(w("txtDescripcion")->isVisible());
    EXPECT_EQ(enFoco(), s("txtDescripcion"));
    // Typed and then thrown away: choosing entity 01 must hide and empty the description.
    tecleo(s("borrador"));
    elijo("cmbEntidad", "01");
    EXPECT_FALSE(w("Label18")->isVisible());
    EXPECT_FALSE(w("txtDescripcion")->isVisible());
    EXPECT_TRUE(txt("txtDescripcion")->text().isEmpty()) << "a hidden description is emptied";
    elijo("cmbEntidad", "99");
    tecleo(s("Fondo fiduciario"));
    elijo("cmbPaisConstitucion", "840");
    entroYTecleo("FechaConstitucion", s("01022001"));
    entroYTecleo("txtDireccion", s("5th Avenue 100"));
    entroYTecleo("txtEstado", s("New York"));
    entroYTecleo("txtCiudad", s("New York"));
    elijo("cmbPaisResidencia", "840");
    elijo("cmbResidenciaTributaria", "840");
    entroYTecleo("txtCDI", s("20123456786"));
    entroYTecleo("CUIT1", s("23987654325"));
    entroYTecleo("txtApynRL", s("gómez, ana"));
    // A click on Aceptar leaves the focus in the field: it is left as Tab would leave it.
    click("BtnSi");

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    const QVariantMap r = registro(s("US-77"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(s("TipoPersona")), QVariant(2.0));
    EXPECT_EQ(r.value(s("ApynRsoc")), QVariant(s("ACME HOLDINGS LLC")));
    EXPECT_EQ(r.value(s("TipoDoc_Ent")), QVariant(s("99")));
    EXPECT_EQ(r.value(s("NroDoc_Descripcion")), QVariant(s("FONDO FIDUCIARIO")));
    // A legal person has no expedition country or nationality: "000" is stored in both.
    EXPECT_EQ(r.value(s("PaisExpidio")), QVariant(s("000")));
    EXPECT_EQ(r.value(s("Nacionalidad")), QVariant(s("000")));
    EXPECT_EQ(r.value(s("LugarNacimiento_Constitucion")), QVariant(s("840")));
    EXPECT_EQ(r.value(s("FechaNacimiento_Constitucion")), QVariant(s("20010201")));
    // The CDI is stored as text and the representative's CUIT as a number.
    EXPECT_EQ(r.value(s("CDI")), QVariant(s("20123456786")));
    EXPECT_EQ(r.value(s("CUITRepresentante")), QVariant(23987654325.0));
    EXPECT_EQ(r.value(s("ApynRepresentante")), QVariant(s("GÓMEZ, ANA")));

    // After adding, the current row is not moved to the new subject.
    EXPECT_EQ(grilla()->currentIndex().row(), 0);
    // The current row stays on AB-1, the existing subject in row 0.
    EXPECT_EQ(txt("txtNIF")->text(), s("AB-1"));
    // As the current row, the entity shows its tab and its description (not to be typed in).
    elijoFila(1);
    EXPECT_EQ(solapas()->currentIndex(), 1);
    EXPECT_FALSE(solapas()->isTabEnabled(0));
    EXPECT_TRUE(w("txtDescripcion")->isVisible());
    EXPECT_FALSE(w("txtDescripcion")->isEnabled());
    EXPECT_EQ(txt("txtDescripcion")->text(), s("FONDO FIDUCIARIO"));
    // The combo shows code, hyphen and description, so its first three characters give the entity
    // code.
    EXPECT_EQ(cmb("cmbEntidad")->currentText().left(3), s("99-"));
    EXPECT_EQ(w<CuitEdit>("txtCDI")->text(), s("20123456786"));
    EXPECT_EQ(w<CuitEdit>("CUIT1")->text(), s("23987654325"));
    elijoFila(0);
    EXPECT_EQ(solapas()->currentIndex(), 0);
    EXPECT_FALSE(solapas()->isTabEnabled(1));
    EXPECT_FALSE(w("txtDescripcion")->isVisible());
}

TEST_F(PantallaSujetos, TabsFollowThePersonType)
{
    sujeto(s("AB-1"), 1);
    sujeto(s("CD-2"), 2);
    sujeto(s("EF-3"), 3);
    abro();
    // Moving through the grid.
    const std::pair<int, int> filas[] = {{0, 0}, {1, 1}, {2, 1}, {0, 0}};
    for (const auto& [fila, solapa] : filas) {
        elijoFila(fila);
        EXPECT_EQ(solapas()->currentIndex(), solapa) << fila;
        EXPECT_EQ(solapas()->isTabEnabled(0), solapa == 0) << fila;
        EXPECT_EQ(solapas()->isTabEnabled(1), solapa == 1) << fila;
    }
    // Choosing the type while adding.
    click("BtnAgregar");
    // While adding, each type chosen switches the tab the same way.
    const std::pair<const char*, int> tipos[] = {{"2", 1}, {"1", 0}, {"3", 1}};
    for (const auto& [tipo, solapa] : tipos) {
        elijo("cmbTipoPersona", tipo);
        EXPECT_EQ(solapas()->currentIndex(), solapa) << tipo;
        EXPECT_EQ(solapas()->isTabEnabled(0), solapa == 0) << tipo;
        EXPECT_EQ(solapas()->isTabEnabled(1), solapa == 1) << tipo;
        // Only the name field of the current tab can be typed in.
        EXPECT_EQ(w(solapa == 0 ? "txtApyn" : "txtDeno")->isEnabled(), true) << tipo;
        EXPECT_EQ(w(solapa == 0 ? "txtDeno" : "txtApyn")->isEnabled(), false) << tipo;
    }
}

// ---------------------------------------------------------------------------------------------
// The accept's checks

TEST_F(PantallaSujetos, EachFailingCheckShowsItsMessageAndFocusesItsField)
{
    abro();
    // Which complete entry to start from, how to break it, the one message expected and the field
    // that must get the focus.
    struct Caso {
        bool fisica;
        std::function<void()> rompo;
        const char* mensaje;
        const char* foco;
    };
    // Each helper returns a closure to be run later; the captured const char* point at literals,
    // so they outlive the cases.
    auto vacio = [this](const char* combo) {
        return [this, combo] { cmb(combo)->setCurrentIndex(-1); };
    };
    auto texto = [this](const char* campo, const char* t) {
        return [this, campo, t] { txt(campo)->setText(s(t)); };
    };
    // One case per check: "   " and "--" count as not informed, "000" as zero, "1505" as an
    // invalid date, and 01/03/2014 falls after period 201402.
    const Caso casos[] = {
        {true, vacio("cmbTipoPersona"),
         "El campo Tipo Persona debe ser completado únicamente con números", "cmbTipoPersona"},
        {true, texto("txtNIF", "   "),
         "El campo Número de Identificación Tributaria en el país de Residencia (NIF) debe ser "
         "informado",
         "txtNIF"},
        {false, texto("txtNIF", "000"),
         "El campo Número de Identificación Tributaria en el país de Residencia (NIF) no puede "
         "ser igual a cero",
         "txtNIF"},
        {true, texto("txtApyn", ""), "El campo Apellido y Nombre debe ser informado", "txtApyn"},
        {true, vacio("cmbTdoc"),
         "El campo Tipo de Documento debe ser completado únicamente con números", "cmbTdoc"},
        {true, texto("txtNroDoc", "--"), "El campo Número de Documento debe ser informado",
         "txtNroDoc"},
        {true, vacio("cmbPaisExpidio"),
         "El campo País que lo Expidió debe ser completado únicamente con números",
         "cmbPaisExpidio"},
        {true, vacio("cmbNacionalidad"),
         "El campo Nacionalidad Actual debe ser completado únicamente con números",
         "cmbNacionalidad"},
        {true, vacio("cmbPaisNacimiento"),
         "El campo Lugar de Nacimiento debe ser completado únicamente con números",
         "cmbPaisNacimiento"},
        {true, [this] { w<FechaEdit>("FechaNacimiento")->setText(QString()); },
         "El campo Fecha de Nacimiento debe ser informado", "FechaNacimiento"},
        {true, [this] { w<FechaEdit>("FechaNacimiento")->setText(s("01/03/2014")); },
         "El campo Fecha de Nacimiento no puede ser mayor al período informado",
         "FechaNacimiento"},
        {true, [this] { w<FechaEdit>("FechaNacimiento")->setText(s("1505")); }, "Fecha Inválida",
         "FechaNacimiento"},
        {false, texto("txtDeno", " "), "El campo Denominación o Razón Social debe ser informado",
         "txtDeno"},
        {false, vacio("cmbEntidad"),
         "El campo Tipo de Entidad debe ser completado únicamente con números", "cmbEntidad"},
        {false, texto("txtDescripcion", ""),
         "El campo Descripción Entidad Otros debe ser informado", "txtDescripcion"},
        {false, vacio("cmbPaisConstitucion"),
         "El campo Lugar de Constitución debe ser completado únicamente con números",
         "cmbPaisConstitucion"},
        {false, [this] { w<FechaEdit>("FechaConstitucion")->setText(QString()); },
         "El campo Fecha de Constitución debe ser informado", "FechaConstitucion"},
        {true, texto("txtDireccion", ""), "El campo Dirección debe ser informado", "txtDireccion"},
        {false, texto("txtEstado", ""), "El campo Estado/Provincia/Departamento debe ser informado",
         "txtEstado"},
        {true, texto("txtCiudad", "  "), "El campo Ciudad/Localidad debe ser informado",
         "txtCiudad"},
        {true, vacio("cmbPaisResidencia"),
         "El campo País de Residencia debe ser completado únicamente con números",
         "cmbPaisResidencia"},
        {false, vacio("cmbResidenciaTributaria"),
         "El campo Residencia Tributaria debe ser completado únicamente con números",
         "cmbResidenciaTributaria"},
        {true, [this] { w<CuitEdit>("txtCDI")->setText(s("50000000016")); },
         "El campo Clave de Identificación (CDI) pertenece a un País", "txtCDI"},
        {true, [this] { w<CuitEdit>("txtCDI")->setText(s("30712345671")); },
         "El campo Clave de Identificación (CDI) no puede ser igual a la CUIT del Informante",
         "txtCDI"},
        {true, [this] { w<CuitEdit>("txtCDI")->setText(s("20123456780")); }, "CDI Inválido",
         "txtCDI"},
        {true, [this] { w<CuitEdit>("CUIT1")->setText(s("30000000007")); },
         "El campo CUIT del Representante Legal debe corresponder a una persona física", "CUIT1"},
        {true,
         [this] {
             // CDI and representative CUIT set to the same valid number, with a name so the
             // representative fields are otherwise whole.
             w<CuitEdit>("txtCDI")->setText(s("20123456786"));
             w<CuitEdit>("CUIT1")->setText(s("20123456786"));
             txt("txtApynRL")->setText(s("GÓMEZ"));
         },
         "El campo CUIT del Representante Legal no puede ser igual al campo Clave de "
         "Identificación (CDI)",
         "CUIT1"},
        {false, [this] { w<CuitEdit>("CUIT1")->setText(s("2012345")); }, "CUIT Inválida", "CUIT1"},
        {true, texto("txtApynRL", "GÓMEZ"),
         "El campo Apellido y Nombre del Representante Legal debe ser completado en su totalidad "
         "con blancos cuando el campo CUIT no es informado",
         "txtApynRL"},
        {false, [this] { w<CuitEdit>("CUIT1")->setText(s("23987654325")); },
         "El campo Apellido y Nombre del Representante Legal debe ser informado", "txtApynRL"},
    };
    // Each case starts a fresh entry, fills it in full, breaks one thing and accepts from the
    // keyboard.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        click("BtnAgregar");
        if (caso.fisica)
            llenoFisica();
        else
            llenoJuridica();
        caso.rompo();
        // Tab focus on BtnSi, so Return is taken by that button as a keyboard user would press it.
        boton("BtnSi")->setFocus(Qt::TabFocusReason);
        // Clears what earlier steps recorded, so only the accept's box is counted.
        ui.limpiar();
        QTest::keyClick(boton("BtnSi"), Qt::Key_Return);

        ASSERT_EQ(ui.mensajes.size(), 1u) << ui.textosMostrados().join(u'\n').toStdString();
        EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
        EXPECT_EQ(ui.mensajes[0].icono, Icono::Error);
        EXPECT_EQ(ui.mensajes[0].texto, s(caso.mensaje));
        EXPECT_EQ(enFoco(), s(caso.foco));
        // Still adding, with everything as typed.
        EXPECT_EQ(frm->modo(), Modo::Alta);
        EXPECT_TRUE(boton("BtnSi")->isVisible());
        // The NIF is left as filled unless it is the field the case broke.
        if (s(caso.foco) != s("txtNIF")) {
            EXPECT_EQ(txt("txtNIF")->text(), caso.fisica ? s("AB-123") : s("US-77"));
        }
        descarto();
    }
    // No failing accept wrote a row.
    EXPECT_TRUE(nifs("R2_Sujetos").isEmpty());
    // The same complete entries pass.
    click("BtnAgregar");
    llenoJuridica();
    ui.limpiar();
    click("BtnSi");
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("US-77")}));
}

TEST_F(PantallaSujetos, ChecksRunInTheirOrderUntilTheEntryIsWhole)
{
    abro();
    using Arreglo = std::pair<const char*, std::function<void()>>;
    auto texto = [this](const char* campo, const char* t) {
        return [this, campo, t] { txt(campo)->setText(s(t)); };
    };
    auto combo = [this](const char* nombre, const char* codigo) {
        return [this, nombre, codigo] { elijo(nombre, codigo); };
    };
    auto fecha = [this](const char* nombre) {
        return [this, nombre] { w<FechaEdit>(nombre)->setText(s("01/02/2001")); };
    };
    // After the fields of the person type, the fields every subject has; the CDI, the
    // representative's CUIT and name start out wrong so that their checks fail in turn.
    const std::vector<Arreglo> comunes = {
        {"txtDireccion", texto("txtDireccion", "CALLE 1")},
        {"txtEstado", texto("txtEstado", "MADRID")},
        {"txtCiudad", texto("txtCiudad", "MADRID")},
        {"cmbPaisResidencia", combo("cmbPaisResidencia", "724")},
        {"cmbResidenciaTributaria", combo("cmbResidenciaTributaria", "724")},
        {"txtCDI", [this] { w<CuitEdit>("txtCDI")->setText(QString()); }},
        {"CUIT1", [this] { w<CuitEdit>("CUIT1")->setText(s("23987654325")); }},
        {"txtApynRL", texto("txtApynRL", "GÓMEZ")}};
    // Per person type, its own fields in the order their checks run.
    const std::pair<const char*, std::vector<Arreglo>> tipos[] = {
        {"1",
         {{"cmbTipoPersona", combo("cmbTipoPersona", "1")},
          {"txtNIF", texto("txtNIF", "N-1")},
          {"txtApyn", texto("txtApyn", "PÉREZ")},
          {"cmbTdoc", combo("cmbTdoc", "01")},
          {"txtNroDoc", texto("txtNroDoc", "123")},
          {"cmbPaisExpidio", combo("cmbPaisExpidio", "724")},
          {"cmbNacionalidad", combo("cmbNacionalidad", "724")},
          {"cmbPaisNacimiento", combo("cmbPaisNacimiento", "724")},
          {"FechaNacimiento", fecha("FechaNacimiento")}}},
        {"2",
         {{"cmbTipoPersona", combo("cmbTipoPersona", "2")},
          {"txtNIF", texto("txtNIF", "N-2")},
          {"txtDeno", texto("txtDeno", "ACME")},
          {"cmbEntidad", combo("cmbEntidad", "99")},
          {"txtDescripcion", texto("txtDescripcion", "FONDO")},
          {"cmbPaisConstitucion", combo("cmbPaisConstitucion", "840")},
          {"FechaConstitucion", fecha("FechaConstitucion")}}}};
    for (const auto& [tipo, propios] : tipos) {
        SCOPED_TRACE(tipo);
        click("BtnAgregar");
        // Both start with values that fail their checks, so those checks stop the accept when
        // their turn comes.
        w<CuitEdit>("txtCDI")->setText(s("50000000016"));
        w<CuitEdit>("CUIT1")->setText(s("30000000007"));
        std::vector<Arreglo> pasos = propios;
        pasos.insert(pasos.end(), comunes.begin(), comunes.end());
        // Each accept must show exactly one box and focus exactly the next field in the list,
        // which proves the order; the correction then lets the following accept reach the next
        // check.
        for (const auto& [campo, arreglo] : pasos) {
            ui.limpiar();
            click("BtnSi");
            ASSERT_EQ(ui.mensajes.size(), 1u) << "expected to stop at " << campo;
            ASSERT_EQ(enFoco(), s(campo)) << ui.mensajes[0].texto.toStdString();
            arreglo();
        }
        ui.limpiar();
        click("BtnSi");
        EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
        EXPECT_EQ(frm->modo(), Modo::Consulta);
    }
    // Both entries written, in the order added.
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("N-1"), s("N-2")}));
}

TEST_F(PantallaSujetos, ADuplicateNifIsRefusedWhateverItsCaseAndBlanks)
{
    // The stored NIF keeps its trailing blank.
    sujeto(s("AB-123 "));  // stored with a trailing blank
    sujeto(s("cd-9"));
    abro();
    // Lower case, the exact text, and blanks at both ends with mixed case all count as the stored
    // "AB-123 ".
    for (const char* nif : {"ab-123", "AB-123", " aB-123  "}) {
        SCOPED_TRACE(nif);
        click("BtnAgregar");
        llenoFisica(nif);
        ui.limpiar();
        click("BtnSi");
        ASSERT_EQ(ui.textosMostrados(), QStringList({s(kYaExiste)}));
        EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
        EXPECT_EQ(enFoco(), s("txtNIF"));
        EXPECT_EQ(frm->modo(), Modo::Alta);
        descarto();
    }
    // Changing another subject's NIF into that one is refused too.
    elijoFila(1);
    click("BtnModificar");
    txt("txtNIF")->setText(s("Ab-123"));
    ui.limpiar();
    click("BtnSi");
    EXPECT_EQ(ui.textosMostrados(), QStringList({s(kYaExiste)}));
    EXPECT_EQ(enFoco(), s("txtNIF"));
    EXPECT_EQ(frm->modo(), Modo::Modificacion);
    descarto();
    // Neither table row changed; the NIF is still stored with its blank.
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("AB-123 "), s("cd-9")}));
    // Cancel leaves the same row current.
    EXPECT_EQ(grilla()->currentIndex().row(), 1);
}

// ---------------------------------------------------------------------------------------------
// Modifying

TEST_F(PantallaSujetos, ModifyingWithoutChangingTheNifLeavesTheDetailAlone)
{
    conDetalle(s("A-1"));
    conDetalle(s("b-2"));
    conDetalle(s("C-3"));
    abro();
    elijoFila(2);
    click("BtnModificar");
    EXPECT_EQ(frm->modo(), Modo::Modificacion);
    // While modifying, only Modificar, Aceptar and Cancelar are shown.
    EXPECT_EQ(botonesVisibles(), QStringList({s("BtnModificar"), s("BtnSi"), s("BtnNo")}));
    EXPECT_FALSE(boton("BtnModificar")->isEnabled());
    EXPECT_EQ(enFoco(), s("cmbTipoPersona"));
    EXPECT_EQ(txt("txtNIF")->text(), s("C-3"));
    EXPECT_TRUE(txt("txtApyn")->isEnabled());
    txt("txtApyn")->setText(s("OTRO NOMBRE"));
    // Differs only in case and trailing blanks: the subject is written with this text, but its
    // detail rows keep "C-3".
    txt("txtNIF")->setText(s("c-3  "));  // the same NIF apart from case and trailing blanks
    click("BtnSi");

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("A-1"), s("b-2"), s("c-3  ")}));
    EXPECT_EQ(registro(s("c-3  ")).value(s("ApynRsoc")), QVariant(s("OTRO NOMBRE")));
    // The detail rows were not touched, so they keep the text they had.
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("A-1"), s("b-2"), s("C-3")}));
    EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("A-1"), s("b-2"), s("C-3")}));
    // The row changed is current again.
    EXPECT_EQ(frm->modo(), Modo::Consulta);
    EXPECT_EQ(grilla()->currentIndex().row(), 2);
    EXPECT_EQ(txt("txtApyn")->text(), s("OTRO NOMBRE"));
}

TEST_F(PantallaSujetos, ChangingTheNifCarriesItOverToRetributionsAndPlacements)
{
    conDetalle(s("A-1"));
    // Differs from "A-1" in case and a trailing blank, yet counts as the subject's and is carried
    // over too.
    detalle("R3_Retribuciones", s("a-1 "));  // as another screen or the import stored it
    conDetalle(s("B-2"));
    // Same NIF in another declaration: none of its rows may change.
    conDetalle(s("A-1"), kOtroPeriodo);       // another declaration
    abro();
    elijoFila(0);
    click("BtnModificar");
    entroYTecleo("txtNIF", s("z-9"));  // the whole text is selected on entry: replaced
    tab();
    EXPECT_EQ(txt("txtNIF")->text(), s("Z-9"));
    click("BtnSi");

    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("Z-9"), s("B-2")}));
    // Both retribution rows now hold "Z-9", in their rowid order.
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("Z-9"), s("Z-9"), s("B-2")}));
    EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("Z-9"), s("B-2")}));
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
        EXPECT_EQ(nifs(t, kOtroPeriodo), QStringList({s("A-1")})) << t;
    EXPECT_EQ(grilla()->currentIndex().row(), 0);
    EXPECT_EQ(txt("txtNIF")->text(), s("Z-9"));

    // A leading blank makes no other NIF: the subject is no duplicate of itself, and its
    // rows stay its own as they are.
    click("BtnModificar");
    txt("txtNIF")->setText(s(" Z-9"));
    click("BtnSi");
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s(" Z-9"), s("B-2")}));
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("Z-9"), s("Z-9"), s("B-2")}));
    EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("Z-9"), s("B-2")}));
    // A blank inside does: the rows follow the subject.
    click("BtnModificar");
    txt("txtNIF")->setText(s("Z -9"));
    click("BtnSi");
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("Z -9"), s("B-2")}));
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("Z -9"), s("Z -9"), s("B-2")}));
    EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("Z -9"), s("B-2")}));
}

TEST_F(PantallaSujetos, ASubjectGoneMeanwhileIsReportedAndTheEntryKept)
{
    sujeto(s("A-1"));
    abro();
    click("BtnModificar");
    // The subject vanishes between starting the change and accepting it.
    base().exec(s("DELETE FROM R2_Sujetos"));
    click("BtnSi");
    EXPECT_EQ(ui.textosMostrados(), QStringList({s("Sujeto Inexistente.")}));
    EXPECT_EQ(enFoco(), s("txtNIF"));
    EXPECT_EQ(frm->modo(), Modo::Modificacion);
    // Nothing was written back.
    EXPECT_TRUE(nifs("R2_Sujetos").isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(PantallaSujetos, DeletingOneAsksAndTakesItsRetributionsAndPlacements)
{
    // Run once per answer; the tables are emptied and seeded again, and frm is dropped at the end
    // so abro builds a new screen.
    for (const Respuesta respuesta : {Respuesta::No, Respuesta::Si}) {
        SCOPED_TRACE(respuesta == Respuesta::Si ? "Si" : "No");
        base().exec(s("DELETE FROM R2_Sujetos"));
        base().exec(s("DELETE FROM R3_Retribuciones"));
        base().exec(s("DELETE FROM R4_Colocaciones"));
        conDetalle(s("B-2"));
        conDetalle(s("A-1"));
        // A placement whose NIF differs only in case and trailing blanks; it must go with A-1.
        detalle("R4_Colocaciones", s("a-1  "));
        conDetalle(s("A-1"), kOtroPeriodo);
        abro();
        elijoFila(1);
        // The scripted answer to the confirmation box.
        ui.respuestas = {respuesta};
        click("BtnEliminar");

        ASSERT_EQ(ui.mensajes.size(), 1u);
        EXPECT_EQ(ui.mensajes[0].titulo, s("CONFIRMACION"));
        EXPECT_EQ(ui.mensajes[0].texto, s("¿Confirma la eliminación del registro seleccionado?"));
        EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
        // Yes and No buttons, with No the default.
        EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
        ui.limpiar();

        EXPECT_EQ(frm->modo(), Modo::Consulta);
        EXPECT_TRUE(grilla()->isEnabled());
        EXPECT_TRUE(grilla()->hasFocus());
        EXPECT_TRUE(boton("BtnEliminar")->isEnabled());
        if (respuesta == Respuesta::No) {
            EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("B-2"), s("A-1")}));
            EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("B-2"), s("A-1"), s("a-1  ")}));
            // Row 1, A-1, stays current when the deletion is refused.
            EXPECT_EQ(grilla()->currentIndex().row(), 1);
        } else {
            EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("B-2")}));
            EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("B-2")}));
            EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("B-2")}));
            // With A-1 gone, B-2 in row 0 is current.
            EXPECT_EQ(grilla()->currentIndex().row(), 0);
            EXPECT_EQ(txt("txtNIF")->text(), s("B-2"));
        }
        // Whatever the answer, the other declaration keeps its rows.
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
            EXPECT_EQ(nifs(t, kOtroPeriodo), QStringList({s("A-1")})) << t;
        frm.reset();
    }
}

TEST_F(PantallaSujetos, DeletingAllAsksAndEmptiesTheDeclaration)
{
    for (const Respuesta respuesta : {Respuesta::No, Respuesta::Si}) {
        SCOPED_TRACE(respuesta == Respuesta::Si ? "Si" : "No");
        base().exec(s("DELETE FROM R2_Sujetos"));
        base().exec(s("DELETE FROM R3_Retribuciones"));
        base().exec(s("DELETE FROM R4_Colocaciones"));
        conDetalle(s("A-1"));
        conDetalle(s("B-2"));
        conDetalle(s("A-1"), kOtroPeriodo);
        abro();
        ui.respuestas = {respuesta};
        click("BtnTodos");

        ASSERT_EQ(ui.mensajes.size(), 1u);
        // Deleting all asks under another title than deleting one.
        EXPECT_EQ(ui.mensajes[0].titulo, s("ADVERTENCIA"));
        EXPECT_EQ(ui.mensajes[0].texto, s("¿Confirma la eliminación de todos los registros?"));
        EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
        EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
        ui.limpiar();

        const bool borrado = respuesta == Respuesta::Si;
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"}) {
            // When refused, the two subjects of this declaration keep their rows in all three
            // tables.
            EXPECT_EQ(nifs(t).size(), borrado ? 0 : 2) << t;
            EXPECT_EQ(nifs(t, kOtroPeriodo), QStringList({s("A-1")})) << t;
        }
        // Once emptied, the screen is back to Agregar and Salir only.
        EXPECT_EQ(botonesVisibles(),
                  borrado ? QStringList({s("BtnAgregar"), s("BtnSalir")})
                          : QStringList({s("BtnAgregar"), s("BtnModificar"), s("BtnEliminar"),
                                         s("BtnTodos"), s("btnDetallar"), s("btnDetallar2"),
                                         s("BtnSalir")}));
        EXPECT_EQ(txt("txtNIF")->text(), borrado ? QString() : s("A-1"));
        frm.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Detail screens

TEST_F(PantallaSujetos, PlacementsButtonOnlyInAFebruaryAfter2013)
{
    // Period and whether the placements button shows: only a February from 2014 on.
    const std::pair<const char*, bool> periodos[] = {
        {"201402", true}, {"201502", true}, {"201401", false},
        {"201302", false}, {"201403", false}};
    for (const auto& [periodo, colocaciones] : periodos) {
        SCOPED_TRACE(periodo);
        // The period is set before the screen is built; each iteration stores A-1 under its own
        // period, so one row is listed every time.
        sesion.contexto.PeriodoActivo = s(periodo);
        sujeto(s("A-1"), 1, s(periodo).toDouble());
        abro();
        EXPECT_TRUE(boton("btnDetallar")->isVisible());
        EXPECT_EQ(boton("btnDetallar2")->isVisible(), colocaciones);
        frm.reset();
    }
}

TEST_F(PantallaSujetos, DetailButtonsOpenTheCurrentSubjectAndBringItBack)
{
    sujeto(s("A-1"));
    // An apostrophe in the NIF, handed to the hook unchanged.
    sujeto(s("b'2"));
    sujeto(s("C-3"));
    abro();
    elijoFila(1);
    const QRect antes = frm->geometry();
    click("btnDetallar");
    elijoFila(2);
    click("btnDetallar2");

    // Each hook got the NIF of the row current when its button was clicked.
    EXPECT_EQ(detalles, QStringList({s("R3 b'2"), s("R4 C-3")}));
    // Hidden for real meanwhile, and back at the same size and place.
    EXPECT_FALSE(visibleDuranteDetalle);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->geometry(), antes);
    EXPECT_EQ(grilla()->currentIndex().row(), 2);
    // The grid has the focus as soon as the screen is active again.
    EXPECT_EQ(frm->focusWidget(), grilla());
    EXPECT_EQ(txt("txtNIF")->text(), s("C-3"));
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
}

TEST_F(PantallaSujetos, DetailButtonsOpenTheRetributionsAndPlacementsScreens)
{
    sujeto(s("A-1"));
    sujeto(s("b'2"));
    abro();
    // With the hooks null, the buttons open the real FrmCgaRetribuciones and FrmCgaColocaciones.
    frm->pAbroRetribuciones = nullptr;
    frm->pAbroColocaciones = nullptr;
    const QRect antes = frm->geometry();
    // Each detail screen, once shown over this one, tells its NIF and is left with Salir.
    auto salgoDe = [this](const char* nombre, QString* nif) {
        QTimer::singleShot(0, frm.get(), [this, nombre, nif] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            EXPECT_TRUE(d && d->objectName() == s(nombre)) << nombre;
            // Nothing to read or close when no dialog is up or the subjects screen is still the
            // active modal one.
            if (!d || d == frm.get())
                return;
            if (auto* r = qobject_cast<FrmCgaRetribuciones*>(d))
                *nif = r->pNIF;
            if (auto* c = qobject_cast<FrmCgaColocaciones*>(d))
                *nif = c->pNIF;
            EXPECT_TRUE(d->isVisible());
            // Salir when the screen shows it, reject() otherwise, so the detail screen always ends
            // and the click returns.
            QPushButton* salir = d->findChild<QPushButton*>(s("BtnSale"));
            if (salir && salir->isVisible())
                salir->click();
            else
                d->reject();
        });
    };
    QString nifRetribuciones;
    QString nifColocaciones;
    elijoFila(1);
    salgoDe("FrmCgaRetribuciones", &nifRetribuciones);
    click("btnDetallar");
    salgoDe("FrmCgaColocaciones", &nifColocaciones);
    click("btnDetallar2");

    // Both detail screens received the NIF of row 1, apostrophe included.
    EXPECT_EQ(nifRetribuciones, s("b'2"));
    EXPECT_EQ(nifColocaciones, s("b'2"));
    EXPECT_EQ(frm->geometry(), antes);
    EXPECT_EQ(grilla()->currentIndex().row(), 1);
    EXPECT_EQ(txt("txtNIF")->text(), s("b'2"));
}

// ---------------------------------------------------------------------------------------------
// Texts as typed, failures, the modal run

TEST_F(PantallaSujetos, TextsAreStoredAsTypedApostrophesQuotesAndPercentIncluded)
{
    // A similar NIF with a retribution, which the change and delete of "O'K%" must not touch.
    sujeto(s("O'KX"));
    detalle("R3_Retribuciones", s("O'KX"));
    abro();
    click("BtnAgregar");
    llenoFisica();
    // Apostrophes, double quotes and percent signs reach the database unchanged apart from
    // capitals.
    entroYTecleo("txtApyn", s("O'Brien \"Bob\" 100% ñandú"));
    entroYTecleo("txtCiudad", s("Москва"));
    entroYTecleo("txtDireccion", s("Calle 'A' %_ 1; --"));
    // The NIF last: a click on Aceptar leaves it as Tab would (in capitals).
    entroYTecleo("txtNIF", s("o'k%"));
    click("BtnSi");
    ASSERT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();

    const QVariantMap r = registro(s("O'K%"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(s("ApynRsoc")), QVariant(s("O'BRIEN \"BOB\" 100% ÑANDÚ")));
    // The Cyrillic city comes back exactly as typed, while the Latin texts come back in capitals.
    EXPECT_EQ(r.value(s("CiudadLocalidad")), QVariant(s("Москва")));
    EXPECT_EQ(r.value(s("Direccion")), QVariant(s("CALLE 'A' %_ 1; --")));

    // Found again by that NIF to change it and to delete it; the similar one stays.
    elijoFila(1);
    click("BtnModificar");
    txt("txtEstado")->setText(s("OTRO"));
    click("BtnSi");
    EXPECT_EQ(registro(s("O'K%")).value(s("EstadoProvincia")), QVariant(s("OTRO")));
    elijoFila(1);
    ui.respuestas = {Respuesta::Si};
    click("BtnEliminar");
    // Only the exact NIF was deleted: the "%" and the apostrophe matched nothing else.
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("O'KX")}));
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("O'KX")}));
}

TEST_F(PantallaSujetos, ADatabaseFailureDuringAcceptLeavesNothingWritten)
{
    conDetalle(s("A-1"));
    abro();

    // Changing the NIF: the subject and its retributions are written, the placements fail.
    base().exec(s("CREATE TRIGGER falla BEFORE UPDATE ON R4_Colocaciones "
                  "BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END"));
    click("BtnModificar");
    txt("txtNIF")->setText(s("Z-9"));
    txt("txtApyn")->setText(s("CAMBIADO"));
    click("BtnSi");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(ui.mensajes[0].texto.startsWith(s("Se produjo el error ")))
        << ui.mensajes[0].texto.toStdString();
    EXPECT_TRUE(ui.mensajes[0].texto.contains(s("falla de prueba")));
    EXPECT_TRUE(ui.mensajes[0].texto.endsWith(s(") en la línea 5")));
    // The subject, its name and both detail tables are as they were: the writes were undone
    // together.
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("A-1")}));
    EXPECT_EQ(registro(s("A-1")).value(s("ApynRsoc")), QVariant(s("NOMBRE A-1")));
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("A-1")}));
    EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("A-1")}));
    // The screen goes back to browsing the stored subject.
    EXPECT_EQ(frm->modo(), Modo::Consulta);
    EXPECT_EQ(txt("txtNIF")->text(), s("A-1"));

    // Adding: the subject's row fails.
    ui.limpiar();
    // Any new subject row aborts.
    base().exec(s("CREATE TRIGGER falla2 BEFORE INSERT ON R2_Sujetos "
                  "BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END"));
    click("BtnAgregar");
    llenoFisica("N-1");
    click("BtnSi");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_TRUE(ui.mensajes[0].texto.endsWith(s(") en la línea 4")));
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("A-1")}));

    // Deleting: the cascade fails at the subject's row; the detail stays too.
    ui.limpiar();
    // Any subject deletion aborts.
    base().exec(s("CREATE TRIGGER falla3 BEFORE DELETE ON R2_Sujetos "
                  "BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END"));
    ui.respuestas = {Respuesta::Si};
    click("BtnEliminar");
    // The confirmation box, then the error.
    ASSERT_EQ(ui.mensajes.size(), 2u);
    EXPECT_TRUE(ui.mensajes[1].texto.startsWith(s("Se produjo el error ")));
    EXPECT_EQ(nifs("R3_Retribuciones"), QStringList({s("A-1")}));
    EXPECT_EQ(nifs("R4_Colocaciones"), QStringList({s("A-1")}));
}

TEST_F(PantallaSujetos, InicializoRunsModallyEscapeCancelsAnEntryAndLeavesWhenBrowsing)
{
    sujeto(s("A-1"));
    // No abro: Inicializo is the one call that loads and shows the screen, and it returns only
    // when the screen is left.
    frm = std::make_unique<FrmCgaSujetos>(sesion);
    // The checks happen inside Inicializo's run, so their results are kept in these flags and
    // asserted after it returns.
    bool enterNoAgrega = false;
    bool cierreConserva = false;
    bool escapeCancela = false;
    bool salioConEscape = false;
    // A zero timer on frm fires once Inicializo's event loop is running.
    QTimer::singleShot(0, frm.get(), [&] {
        // Enter on the grid starts nothing (the first button of the panel is no default).
        grilla()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(grilla(), Qt::Key_Return);
        QTest::keyClick(grilla(), Qt::Key_Enter);
        // Neither Return nor Enter on the grid may start an entry or close the screen.
        enterNoAgrega = frm->isVisible() && frm->modo() == Modo::Consulta;

        // A close asked by the window system in the middle of an entry asks first; No keeps
        // the entry. Escape then asks too, and Yes leaves it.
        ui.respuestas = {Respuesta::No, Respuesta::Si, Respuesta::Si};
        click("BtnAgregar");
        txt("txtApyn")->setText(s("A MEDIO ESCRIBIR"));
        frm->close();
        cierreConserva = frm->isVisible() && frm->modo() == Modo::Alta &&
                         txt("txtApyn")->text() == s("A MEDIO ESCRIBIR");
        // Escape does what Cancelar does: browsing again, nothing written.
        QTest::keyClick(txt("txtApyn"), Qt::Key_Escape);
        escapeCancela = frm->isVisible() && frm->modo() == Modo::Consulta &&
                        txt("txtNIF")->text() == s("A-1");
        click("BtnModificar");
        txt("txtApyn")->setText(s("CAMBIADO"));
        QTest::keyClick(txt("txtApyn"), Qt::Key_Escape);
        // Escape while modifying drops the change and shows the stored name again.
        escapeCancela = escapeCancela && frm->modo() == Modo::Consulta &&
                        txt("txtApyn")->text() == s("NOMBRE A-1");
        // In browse mode Escape leaves.
        QTest::keyClick(grilla(), Qt::Key_Escape);
        salioConEscape = !frm->isVisible();
        // If Escape did not leave, Salir ends Inicializo so the test cannot hang.
        if (frm->isVisible())
            click("BtnSalir");
    });
    frm->Inicializo();
    EXPECT_TRUE(enterNoAgrega);
    EXPECT_TRUE(cierreConserva);
    EXPECT_TRUE(escapeCancela);
    EXPECT_TRUE(salioConEscape);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(nifs("R2_Sujetos"), QStringList({s("A-1")}));
    EXPECT_EQ(registro(s("A-1")).value(s("ApynRsoc")), QVariant(s("NOMBRE A-1")));
    // QStringList(3, text): the same question shown three times.
    EXPECT_EQ(ui.textosMostrados(), QStringList(3, s("¿Descarta los datos ingresados?")));
}

// Run as the program runs it, over its owner: while a detail screen is open the subjects
// screen is hidden (and its run goes on), the detail screen belongs to the owner, which is
// still shown, and is the one modal screen; closing it brings the subjects screen back,
// modal and active, on the same subject, and Salir ends Inicializo.
TEST_F(PantallaSujetos, DetailScreenIsTheOnlyModalScreenWhileTheSubjectsScreenIsHidden)
{
    sujeto(s("A-1"));
    sujeto(s("B-2"));
    QWidget duenio;
    duenio.resize(900, 700);
    duenio.show();
    frm = std::make_unique<FrmCgaSujetos>(sesion, &duenio);
    struct Visto {
        QString nombre;
        bool sujetosVisible = true;
        bool modal = false;
        bool delDuenio = false;
        bool activo = false;
    };
    std::vector<Visto> vistos;
    bool devuelta = false;
    QRect antes;
    QTimer::singleShot(0, frm.get(), [&] {
        // The rest of the checks rely on the subjects screen being the active window first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        antes = frm->geometry();
        elijoFila(1);
        // Each inspection is queued on the owner before its click, since the click blocks while
        // the detail screen runs.
        for (const char* boton : {"btnDetallar", "btnDetallar2"}) {
            QTimer::singleShot(0, &duenio, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                Visto v;
                if (d) {
                    v.nombre = d->objectName();
                    v.sujetosVisible = frm->isVisible();
                    v.modal = d->isModal() && d->isVisible();
                    v.delDuenio = d->parentWidget() == &duenio;
                    // Waits up to two seconds for the detail screen to become the active window.
                    v.activo = QTest::qWaitFor(
                        [&] { return QApplication::activeWindow() == d; }, 2000);
                    // Escape first, then done(0) if the screen is still up, so the click returns
                    // either way.
                    QTest::keyClick(d, Qt::Key_Escape);
                }
                vistos.push_back(v);
                if (d && d->isVisible())
                    d->done(0);
            });
            click(boton);
        }
        // After both details: shown again, the active modal screen, at the same geometry and on
        // B-2.
        devuelta = frm->isVisible() && QApplication::activeModalWidget() == frm.get() &&
                   frm->geometry() == antes && txt("txtNIF")->text() == s("B-2");
        click("BtnSalir");
    });
    frm->Inicializo();

    ASSERT_EQ(vistos.size(), 2u);
    const char* nombres[] = {"FrmCgaRetribuciones", "FrmCgaColocaciones"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(nombres[i]);
        EXPECT_EQ(vistos[i].nombre, s(nombres[i]));
        EXPECT_FALSE(vistos[i].sujetosVisible);
        EXPECT_TRUE(vistos[i].modal);
        EXPECT_TRUE(vistos[i].delDuenio);
        EXPECT_TRUE(vistos[i].activo);
    }
    EXPECT_TRUE(devuelta);
    EXPECT_FALSE(frm->isVisible());
    frm.reset();  // before its owner goes
}

// The three entry screens have a title bar only, and a minimise asked by the window system
// (some keep that button whatever the screen asks) is undone: a modal screen minimised takes
// its owner with it and leaves nothing to come back to.
TEST_F(PantallaSujetos, EntryScreensHaveATitleBarOnlyAndComeBackWhenMinimised)
{
    // The subjects screen and the two detail screens get the same window checks.
    std::vector<std::unique_ptr<QDialog>> pantallas;
    pantallas.push_back(std::make_unique<FrmCgaSujetos>(sesion));
    pantallas.push_back(std::make_unique<FrmCgaRetribuciones>(sesion));
    pantallas.push_back(std::make_unique<FrmCgaColocaciones>(sesion));
    for (const auto& p : pantallas) {
        SCOPED_TRACE(p->objectName().toStdString());
        const Qt::WindowFlags f = p->windowFlags();
        // The window type bits alone must say Dialog.
        EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        // None of the minimise, maximise, close, system menu or help buttons is asked for.
        EXPECT_FALSE(f & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint));
        p->show();
        // A minimise asked from outside must be undone within two seconds, with the screen still
        // visible.
        p->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !(p->windowState() & Qt::WindowMinimized); },
                                    2000));
        EXPECT_TRUE(p->isVisible());
        p->hide();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Widgets need a QApplication before any test runs; Qt takes its own arguments out of argc and
    // argv first, then Google Test reads what is left.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
