// The file viewer driven offscreen: an import file of each record type with the field its
// import refused marked and its message as tool tip, the side list selecting line and field
// (click, F3); what a text editor hides (line ends, a missing last end, a byte that is not
// text, a line of the wrong length); a presentation file checked from the viewer; the list of
// another file not shown; and the import screen's "Ver archivo".

#include "comun/FrmVisor.h"
#include "import/core/Importacion.h"
#include "import/ui/FrmImportacion.h"
#include "tests/import/EntornoImportacion.h"
#include "tests/support/InteraccionGuionada.h"
#include "verification/core/ModeloArchivo.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quelnor;
using importacion::Tipo;
using quelnor::test::InteraccionGuionada;
using verificacion::ClaseArchivo;
using verificacion::ModeloArchivo;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class PantallaVisor : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion.contexto = e.contexto;
        sesion.BaseLocal = &e.local();
        sesion.BaseTablas = &e.tablas();
        panel = std::make_unique<QLabel>();
        sesion.panelEstado = panel.get();
        e.GuardoSujeto(s("N1"));
    }

    void TearDown() override { frm.reset(); }

    // Imports the file as the import screen does, which leaves the list as the file's.
    void Importo(Tipo tipo, const QString& ruta)
    {
        ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), tipo), QString());
        importacion::Pedido pedido;
        pedido.tipo = tipo;
        pedido.ruta = ruta;
        pedido.confirmo = [](const QString&) { return true; };
        importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
        sesion.archivoErrores = ruta;
        sesion.claseArchivoErrores = int(tipo);
    }

    void Abro(const QString& ruta)
    {
        frm = std::make_unique<FrmVisor>(sesion);
        frm->pArchivo = ruta;
        frm->Preparo();
        frm->show();
        QApplication::setActiveWindow(frm.get());
        frm->IndexoTodo();
    }

    template <class T>
    T* control(const char* nombre)
    {
        T* c = frm->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }

    QModelIndex actual() { return control<QTableView>("grdArchivo")->currentIndex(); }

    void ClicEnError(int fila)
    {
        auto* lista = control<QListView>("lstErrores");
        const QRect r = lista->visualRect(lista->model()->index(fila, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    }

    test::EntornoImportacion e;
    Sesion sesion;
    std::unique_ptr<QLabel> panel;
    InteraccionGuionada ui;
    std::unique_ptr<FrmVisor> frm;
};

// A field in the middle of each record type, refused by the import: the viewer tells the
// type by the line's length, marks that field only, gives the message as its tool tip, and a
// click on the side list selects its line and field.
TEST_F(PantallaVisor, ElCampoQueFallaEnLaImportacionSeMarcaConSuMensaje)
{
    struct Caso {
        Tipo tipo;
        int indice;
        const char* valor;
        const char* campo;
        int desde;
        const char* mensaje;
    };
    const Caso casos[] = {
        {Tipo::Sujetos, 7, "AR", "País de Residencia", 90, "EL CAMPO PAÍS DE RESIDENCIA"},
        {Tipo::Retribuciones, 2, "20140231", "Fecha de Pago", 24, "EL CAMPO FECHA DE PAGO"},
        {Tipo::Colocaciones, 1, "ZZ", "Tipo Inversión o Cuenta", 21, "EL CAMPO TIPO INVERSI"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        test::Valores v = c.tipo == Tipo::Sujetos         ? test::SujetoValido(s("N2"))
                          : c.tipo == Tipo::Retribuciones ? test::RetribucionValida(s("N1"))
                                                          : test::ColocacionValida(s("N1"));
        const QString buena = e.Linea(c.tipo, v);
        v[std::size_t(c.indice)] = s(c.valor);
        const QString ruta = e.Archivo(s("campo.txt"), {buena, e.Linea(c.tipo, v), buena});
        Importo(c.tipo, ruta);
        Abro(ruta);

        EXPECT_EQ(control<QComboBox>("cmbDisenio")->currentData().toInt(), int(c.tipo));
        EXPECT_FALSE(control<QPushButton>("BtnVerificar")->isEnabled());
        ModeloArchivo* m = frm->modelo();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);
        ASSERT_EQ(m->rowCount(), 3);
        const int columna = m->ColumnaDeCaracter(1, c.desde);
        ASSERT_GE(columna, 0);
        EXPECT_EQ(m->headerData(columna, Qt::Horizontal).toString(), s(c.campo));
        for (int f = 0; f < 3; ++f) {
            for (int k = 0; k < m->columnCount(); ++k) {
                const bool marcada = f == 1 && k == columna;
                EXPECT_EQ(m->data(m->index(f, k), ModeloArchivo::RolMarca).toInt(),
                          marcada ? ModeloArchivo::Error : ModeloArchivo::Normal)
                    << f << "," << k;
            }
        }
        const QString tip = m->data(m->index(1, columna), Qt::ToolTipRole).toString();
        EXPECT_TRUE(tip.startsWith(s(c.mensaje))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(s("Valor leído: «") + s(c.valor))) << tip.toStdString();

        auto* lista = control<QListView>("lstErrores");
        ASSERT_EQ(lista->model()->rowCount(), 1);
        EXPECT_TRUE(lista->model()->index(0, 0).data().toString().startsWith(
            s("Línea 2 · ") + s(c.campo) + s(": ") + s(c.mensaje)));
        control<QTableView>("grdArchivo")->setCurrentIndex(m->index(0, 0));
        ClicEnError(0);
        EXPECT_EQ(actual().row(), 1);
        EXPECT_EQ(actual().column(), columna);
        frm.reset();
    }
}

// F3 and Shift+F3 walk the errors in line order, each selecting its line and field; a row
// about the whole line selects its length.
TEST_F(PantallaVisor, F3RecorreLosErroresEnOrden)
{
    test::Valores v = test::RetribucionValida(s("N1"));
    const QString buena = e.Linea(Tipo::Retribuciones, v);
    v[2] = s("20140231");
    const QString ruta = e.Archivo(s("r.txt"), {e.Linea(Tipo::Retribuciones, v), buena, s("03ABC"),
                                                e.Linea(Tipo::Retribuciones, v)});
    Importo(Tipo::Retribuciones, ruta);
    Abro(ruta);
    ModeloArchivo* m = frm->modelo();
    const int fecha = m->ColumnaDeCaracter(0, 24);
    ASSERT_EQ(frm->errores().Cantidad(), 3);
    auto* grilla = control<QTableView>("grdArchivo");
    grilla->setFocus();
    const std::pair<int, int> esperados[] = {{0, fecha}, {2, m->columnaLargo()}, {3, fecha}};
    auto* lista = control<QListView>("lstErrores");
    int i = 0;
    for (const auto& [fila, columna] : esperados) {
        QTest::keyClick(frm.get(), Qt::Key_F3);
        EXPECT_EQ(actual().row(), fila);
        EXPECT_EQ(actual().column(), columna);
        // The side list shows where it is.
        EXPECT_EQ(lista->currentIndex().row(), i);
        EXPECT_TRUE(lista->selectionModel()->isSelected(lista->model()->index(i++, 0)));
    }
    QTest::keyClick(frm.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(actual().row(), 2);
    EXPECT_EQ(actual().column(), m->columnaLargo());
}

// What a text editor hides, shown and marked: LF and CR line ends among CR LF, a last line
// without its end, a byte that is not text, a short and a long line.
TEST_F(PantallaVisor, MuestraLoQueUnEditorDeTextoEsconde)
{
    const QByteArray buena =
        e.Linea(Tipo::Colocaciones, test::ColocacionValida(s("N1"))).toLatin1();
    QByteArray mala = buena;
    mala[30] = char(0x81);
    const QString ruta = e.carpeta.EscriboArchivo(
        s("ocultos.txt"), buena + "\r\n" + buena + "\n" + mala + "\r" + buena.left(100) + "\r\n" +
                              buena + "XY\r\n" + buena);
    Abro(ruta);
    ModeloArchivo* m = frm->modelo();
    ASSERT_EQ(m->rowCount(), 6);
    EXPECT_EQ(control<QComboBox>("cmbDisenio")->currentData().toInt(),
              int(ClaseArchivo::Colocaciones));
    auto celda = [&](int f, int c) { return m->data(m->index(f, c)).toString(); };
    auto marca = [&](int f, int c) {
        return m->data(m->index(f, c), ModeloArchivo::RolMarca).toInt();
    };
    const QStringList fines = {s("CR LF"), s("LF"), s("CR"), s("CR LF"), s("CR LF"), s("ninguno")};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(celda(f, m->columnaFin()), fines[f]) << f;
    const int campo = m->ColumnaDeCaracter(2, 31);
    EXPECT_EQ(marca(2, campo), ModeloArchivo::Anomalia);
    EXPECT_TRUE(celda(2, campo).contains(QChar(u'\uFFFD')));
    EXPECT_TRUE(m->data(m->index(2, campo), Qt::ToolTipRole)
                    .toString()
                    .contains(s("Columna 31: el byte 0x81 no es texto Windows-1252.")));
    EXPECT_EQ(celda(3, m->columnaLargo()), s("100 (debe ser 139)"));
    EXPECT_EQ(marca(3, m->columnaLargo()), ModeloArchivo::Anomalia);
    EXPECT_EQ(celda(4, m->columnaResto()), s("XY"));
    EXPECT_EQ(marca(4, m->columnaResto()), ModeloArchivo::Anomalia);
    EXPECT_EQ(marca(0, m->columnaLargo()), ModeloArchivo::Normal);

    const QString resumen = control<QLabel>("lblResumen")->text();
    for (const char* parte : {"6 líneas", "fin de línea: CR LF en 3, LF en 1, CR en 1",
                              "la última línea no tiene fin de línea",
                              "2 con un largo distinto del diseño (la primera, 4)",
                              "1 con bytes que no son texto (la primera, 3)"})
        EXPECT_TRUE(resumen.contains(s(parte))) << resumen.toStdString() << "\n" << parte;
    // No import read this file: no error list is shown for it.
    EXPECT_EQ(control<QListView>("lstErrores")->model()->rowCount(), 0);
}

// The error list of another file is not this one's: nothing is marked.
TEST_F(PantallaVisor, LaListaDeOtroArchivoNoSeMarca)
{
    test::Valores v = test::RetribucionValida(s("N1"));
    v[2] = s("20140231");
    const QString ruta = e.Archivo(s("a.txt"), {e.Linea(Tipo::Retribuciones, v)});
    const QString otro = e.Archivo(s("b.txt"), {e.Linea(Tipo::Retribuciones, v)});
    Importo(Tipo::Retribuciones, ruta);
    Abro(otro);
    EXPECT_EQ(frm->errores().Cantidad(), 0);
    EXPECT_TRUE(control<QLabel>("lblErrores")->text().contains(s("ninguna importación")));
    frm->AbroArchivo(ruta);
    EXPECT_EQ(frm->errores().Cantidad(), 1);
}

// A presentation file: told by its header, each record with its fields; its check runs from
// the viewer, its findings fill the side list and a click selects the field.
TEST_F(PantallaVisor, UnArchivoDePresentacionSeVerificaDesdeElVisor)
{
    const QByteArray r01 = "0130712345671201402" + QByteArray("00") + QByteArray(200, 'N') +
                           "1000000103010" + "12345" + "4500" + "00100" + "00" + "000001";
    const QByteArray sujeto = "02" + e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))).toLatin1();
    const QByteArray r90 =
        "90" + QByteArray(150, 'D') + "000001000000000000" + "01/01/2014 10:00:00 " + "20140310";
    // The header counts 4 records where there are 3.
    const QString ruta =
        e.carpeta.EscriboArchivo(s("presentacion.txt"), "HEAD10 01 01 000004\r\n" + r01 + "\r\n" +
                                                            sujeto + "\r\n" + r90 + "\r\n");
    Abro(ruta);
    EXPECT_EQ(control<QComboBox>("cmbDisenio")->currentData().toInt(),
              int(ClaseArchivo::Presentacion));
    ASSERT_EQ(frm->modelo()->rowCount(), 4);
    EXPECT_EQ(frm->modelo()->resumen().largoDistinto, 0);
    auto* verificar = control<QPushButton>("BtnVerificar");
    ASSERT_TRUE(verificar->isEnabled());
    QTest::mouseClick(verificar, Qt::LeftButton);

    EXPECT_EQ(sesion.archivoErrores, ruta);
    auto* lista = control<QListView>("lstErrores");
    int fila = -1;
    for (int i = 0; i < lista->model()->rowCount(); ++i) {
        if (lista->model()->index(i, 0).data().toString().contains(
                s("CABECERA NO ES LA DEL ARCHIVO")))
            fila = i;
    }
    ASSERT_GE(fila, 0) << ui.textosMostrados().join(u'\n').toStdString();
    EXPECT_TRUE(lista->model()->index(fila, 0).data().toString().startsWith(
        s("Línea 1 · Cantidad de registros: LA CANTIDAD DE REGISTROS DE LA CABECERA")));
    control<QTableView>("grdArchivo")->setCurrentIndex(frm->modelo()->index(3, 0));
    ClicEnError(fila);
    EXPECT_EQ(actual().row(), 0);
    EXPECT_EQ(actual().column(), 1);
    EXPECT_EQ(frm->modelo()->headerData(1, Qt::Horizontal).toString(), s("Cantidad de registros"));
    EXPECT_EQ(frm->modelo()->data(actual(), ModeloArchivo::RolMarca).toInt(), ModeloArchivo::Error);

    // A check cancelled in its progress box leaves the list as it was (the file is long enough
    // for the check to ask its progress box several times).
    QByteArray muchos;
    for (int i = 0; i < 20000; ++i)
        muchos += sujeto + "\r\n";
    const QString grande = e.carpeta.EscriboArchivo(
        s("grande.txt"), "HEAD10 01 01 020002\r\n" + r01 + "\r\n" + muchos + r90 + "\r\n");
    frm->AbroArchivo(grande);
    const qint64 antes = frm->errores().Cantidad();
    EXPECT_EQ(antes, 0);  // the list is the other file's
    QTimer cancelo;
    QObject::connect(&cancelo, &QTimer::timeout, [&] {
        if (auto* caja = frm->findChild<QProgressDialog*>(s("dlgVerificando")))
            caja->cancel();
    });
    cancelo.start(50);
    QTest::mouseClick(verificar, Qt::LeftButton);
    cancelo.stop();
    EXPECT_EQ(sesion.archivoErrores, ruta);  // still the first file's list
    EXPECT_TRUE(ui.mensajes.empty()) << ui.textosMostrados().join(u'\n').toStdString();
    frm->AbroArchivo(ruta);
    EXPECT_GE(frm->errores().Cantidad(), 1);

    // A clean copy: the check says so.
    ui.limpiar();
    const QString limpio = e.carpeta.EscriboArchivo(
        s("limpio.txt"), "HEAD10 01 01 000003\r\n" + r01 + "\r\n" + sujeto + "\r\n" + r90 + "\r\n");
    frm->AbroArchivo(limpio);
    QTest::mouseClick(verificar, Qt::LeftButton);
    EXPECT_EQ(lista->model()->rowCount(), 0);
}

// "Ver archivo" on the import screen opens the file just imported, its error marked.
TEST_F(PantallaVisor, VerArchivoDeLaPantallaDeImportacion)
{
    test::Valores v = test::RetribucionValida(s("N1"));
    v[2] = s("20140231");
    const QString ruta = e.Archivo(s("r.txt"), {e.Linea(Tipo::Retribuciones, v)});
    FrmImportacion imp(sesion);
    imp.pTipo = s("2");
    imp.listadoErrores = [](Sesion&, const QString&, QWidget*) {};
    imp.Preparo();
    imp.show();
    ui.archivos.push_back(ruta);
    QTest::mouseClick(imp.findChild<QPushButton*>(s("BtnBuscar")), Qt::LeftButton);
    EXPECT_EQ(sesion.archivoErrores, ruta);

    qint64 errores = -1;
    QString archivo;
    int filas = -1;
    QTimer::singleShot(0, [&] {
        auto* visor = qobject_cast<FrmVisor*>(QApplication::activeModalWidget());
        if (!visor)
            return;
        visor->IndexoTodo();
        errores = visor->errores().Cantidad();
        archivo = visor->pArchivo;
        filas = visor->modelo()->rowCount();
        visor->close();
    });
    QTest::mouseClick(imp.findChild<QPushButton*>(s("btnVerArchivo")), Qt::LeftButton);
    EXPECT_EQ(archivo, ruta);
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(errores, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
