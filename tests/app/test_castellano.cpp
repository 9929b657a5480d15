// Qt's own dialogs in the program's Spanish whatever the session's language (CTest runs this
// under LANG=C.UTF-8): the file pickers of the interaction interface, opened for real,
// inspected through their widgets and closed from a timer, after the application has been
// prepared as the program prepares it.

#include "app/Aplicacion.h"
#include "comun/Interaccion.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace quelnor::test {
namespace {

// Spanish literals with accents are written as UTF-8 and turned into QString here.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Runs `revisar` on the modal dialog that `abrir` shows, once it is up.
void AlAbrirse(const std::function<void(QDialog&)>& revisar)
{
    // The zero timer fires only once an event loop runs, which is the modal loop of the blocking
    // picker call that follows AlAbrirse. This lets the check run while that call waits. A failing
    // ASSERT leaves only this lambda.
    QTimer::singleShot(0, [revisar] {
        QWidget* modal = nullptr;
        // qWaitFor processes events while it polls, until a modal widget is active or its timeout
        // ends.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (modal = QApplication::activeModalWidget()) != nullptr; }));
        auto* dialogo = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialogo, nullptr) << "no dialog was shown";
        revisar(*dialogo);
        // The blocking call returns only once the dialog closes. A check that has already accepted
        // the dialog is left as it is.
        if (dialogo->isVisible())
            dialogo->reject();
    });
}

// Every text a user reads in the dialog: labels, buttons, tool tips, list entries, the
// column titles and the cells of the detail view.
QStringList Textos(QDialog& dialogo)
{
    QStringList textos{dialogo.windowTitle()};
    for (auto* l : dialogo.findChildren<QLabel*>())
        textos << l->text();
    for (auto* b : dialogo.findChildren<QAbstractButton*>())
        textos << b->text() << b->toolTip();
    for (auto* c : dialogo.findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            textos << c->itemText(i);
    for (auto* v : dialogo.findChildren<QTreeView*>()) {
        QAbstractItemModel* m = v->model();
        for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
            textos << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
            for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
                textos << m->index(r, c, v->rootIndex()).data().toString();
    }
    // Empty strings are removed, since many labels and tool tips are empty and the checks below
    // look for words.
    textos.removeAll(QString());
    return textos;
}

// Waits for the file system model, which reads the folder in another thread, to show the
// test folder's two entries with their types.
bool Cargado(QTreeView& arbol)
{
    QAbstractItemModel* m = arbol.model();
    return QTest::qWaitFor([&] {
        // Both rows must show a type in column 2 before they count as loaded.
        if (m->rowCount(arbol.rootIndex()) != 2)
            return false;
        for (int r = 0; r < 2; ++r)
            if (m->index(r, 2, arbol.rootIndex()).data().toString().isEmpty())
                return false;
        // The model sorts a moment after it fills (folders first): until then the rows may
        // stand in the order the file system gave them.
        const QString primera =
            m->index(0, 0, arbol.rootIndex()).data(QFileSystemModel::FilePathRole).toString();
        // Once sorted, the folder "anteriores" comes first, so a directory in row 0 means sorting
        // is done.
        return QFileInfo(primera).isDir();
    });
}

class Castellano : public ::testing::Test {
protected:
    // The translations are loaded once for every test in the suite. If they cannot be loaded, the
    // whole suite stops.
    static void SetUpTestSuite() { ASSERT_TRUE(CargoTraduccionesQt(*qApp)); }

    // A folder with a subfolder and one text file modified on 13/12/2026 at 10:30.
    void SetUp() override
    {
        // mkpath also creates "datos", the folder the pickers open in.
        ASSERT_TRUE(QDir().mkpath(carpeta.path(s("datos/anteriores"))));
        // 1536 bytes is 1.5 × 1024, the size the detail view must show as "1,5 kB".
        archivo =
            carpeta.EscriboArchivo(QStringLiteral("datos/sujetos.txt"), QByteArray(1536, 'x'));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A fixed modification time makes the Date column's text predictable for the comparison
        // below.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(10, 30)),
                                  QFileDevice::FileModificationTime));
    }

    CarpetaPrueba carpeta;
    QString archivo;
};

TEST_F(Castellano, TheOpenPickerSpeaksSpanishInEveryWidget)
{
    QStringList textos;
    QStringList filas;
    AlAbrirse([&](QDialog& dialogo) {
        auto* arbol = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(arbol, nullptr);
        ASSERT_TRUE(arbol->isVisible()) << "the detail view is the one shown";
        // The file system model fills its rows from another thread.
        ASSERT_TRUE(Cargado(*arbol));
        QAbstractItemModel* m = arbol->model();
        for (int r = 0; r < 2; ++r) {
            QStringList celdas;
            for (int c = 0; c < 4; ++c)
                celdas << m->index(r, c, arbol->rootIndex()).data().toString();
            // The four cells, name, size, type and date, are joined with '|' so each row is
            // compared as one string.
            filas << celdas.join(u'|');
        }
        textos = Textos(dialogo);
    });
    Interaccion::actual().archivoAbrir(nullptr, s("Abrir Archivo"), carpeta.path(s("datos")),
                                       s("Archivos de texto (*.txt);;Todos los archivos (*.*)"));

    ASSERT_EQ(filas.size(), 2);
    // The folder's size cell is empty, which gives "||". Its date is not checked because it is the
    // time the test ran.
    EXPECT_TRUE(filas[0].startsWith(s("anteriores||Carpeta|"))) << qPrintable(filas[0]);
    EXPECT_EQ(filas[1].toStdString(),
              "sujetos.txt|1,5 kB|documento de texto sencillo|13/12/26 10:30");
    for (const QString& t : textos) {
        SCOPED_TRACE(qPrintable(t));
        for (const char* ingles : {"File", "Files", "Look in", "Cancel", "Open", "Name", "Size",
                                   "Type", "Date", "Modified", "Back", "Forward", "Parent",
                                   "Folder", "View", "plain text", "Dec", "fichero", "ficheros"}) {
            // The word boundaries match whole words only, ignoring case, so a Spanish word that
            // merely contains one of these letters in a longer word is not flagged.
            const QRegularExpression palabra(QStringLiteral("\\b%1\\b").arg(s(ingles)),
                                             QRegularExpression::CaseInsensitiveOption);
            EXPECT_FALSE(palabra.match(t).hasMatch()) << ingles;
        }
    }
    // Besides the absence of English, one Spanish label must actually be present.
    EXPECT_TRUE(textos.contains(s("&Nombre de archivo:"))) << qPrintable(textos.join(u'\n'));
}

TEST_F(Castellano, TheDetailColumnsFitTheirContentsAndTheNameTakesTheWidth)
{
    int nombreAngosto = 0;
    int nombreAncho = 0;
    AlAbrirse([&](QDialog& dialogo) {
        auto* arbol = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(arbol, nullptr);
        QAbstractItemModel* m = arbol->model();
        ASSERT_TRUE(Cargado(*arbol));
        // Each resize is followed by a short wait so the header can lay out its sections again.
        dialogo.resize(700, 450);
        QTest::qWait(50);
        nombreAngosto = arbol->header()->sectionSize(0);
        for (int r = 0; r < 2; ++r) {
            for (int c = 1; c <= 3; ++c) {
                const QString texto = m->index(r, c, arbol->rootIndex()).data().toString();
                // Each of the columns from size to date must be at least as wide as its text in
                // the view's font, so nothing is cut.
                EXPECT_GE(arbol->header()->sectionSize(c),
                          arbol->fontMetrics().horizontalAdvance(texto))
                    << qPrintable(texto) << " is cut";
            }
        }
        dialogo.resize(1100, 450);
        QTest::qWait(50);
        nombreAncho = arbol->header()->sectionSize(0);
    });
    Interaccion::actual().archivoAbrir(nullptr, s("Abrir Archivo"), carpeta.path(s("datos")),
                                       s("Archivos de texto (*.txt)"));
    // The dialog grows by 1100 − 700 = 400 pixels, and at least 350 of them must go to the name
    // column.
    EXPECT_GE(nombreAncho - nombreAngosto, 350);
}

TEST_F(Castellano, TheSavePickerProposesTheFileAndReturnsIt)
{
    const QString propuesto = carpeta.path(s("datos/Listado Sujetos.pdf"));
    QString enCampo;
    AlAbrirse([&](QDialog& dialogo) {
        auto* nombre = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nombre, nullptr);
        enCampo = nombre->text();
        // Accepting with the proposed name makes archivoGuardar return the full path.
        dialogo.accept();
    });
    const QString elegido = Interaccion::actual().archivoGuardar(
        nullptr, s("Guardar como PDF"), propuesto, s("Documento PDF (*.pdf)"));
    // The field shows only the file name, while the call returns the full path.
    EXPECT_EQ(enCampo, s("Listado Sujetos.pdf"));
    EXPECT_EQ(elegido, propuesto);
}

TEST_F(Castellano, TheFolderPickerStartsAtTheGivenFolder)
{
    const QString inicial = carpeta.path(s("datos"));
    QString elegido = s("sin abrir");
    AlAbrirse([&](QDialog& dialogo) {
        auto* selector = qobject_cast<QFileDialog*>(&dialogo);
        ASSERT_NE(selector, nullptr);
        // The initial folder is checked inside the dialog because accepting it returns that same
        // folder anyway.
        EXPECT_EQ(selector->directory().absolutePath(), inicial);
        dialogo.accept();
    });
    elegido = Interaccion::actual().carpeta(nullptr, s("Indique destino..."), inicial);
    EXPECT_EQ(elegido, inicial);
}

TEST_F(Castellano, QtBoxesAnswerInSpanish)
{
    QStringList botones;
    AlAbrirse([&](QDialog& dialogo) {
        for (auto* b : dialogo.findChildren<QPushButton*>())
            botones << b->text();
    });
    Interaccion::actual().mensaje(nullptr, s("Confirmación"), s("¿Desea continuar?"),
                                  Icono::Pregunta, Botones::SiNo);
    // Sorting makes the check independent of the order in which the box lays out its buttons.
    botones.sort();
    EXPECT_EQ(botones, QStringList({s("&No"), s("&Sí")}));
}

}  // namespace
}  // namespace quelnor::test

int main(int argc, char** argv)
{
    // The QApplication must exist before any test runs, since SetUpTestSuite loads translations
    // into qApp and the pickers need a GUI application.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
