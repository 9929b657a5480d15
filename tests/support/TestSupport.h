#pragma once

// Support shared by the tests: the password test databases are keyed with, and a
// temporary folder that can be laid out like an installed suite:
//
//   <raiz>/kavrel.mdb, sistema.mdb     the demo host suite (tools/SuiteDemo.h)
//   <raiz>/Quelnor/SI010000.MDB        code tables built from the real data folder
//   <raiz>/Quelnor/Quelnor.ini         [BaseDatos] Clave = kClavePrueba
//
// The real data folder is the one named by QUELNOR_DATA_DIR (set by add_unit_test). Its
// databases are built once per test process and copied into every folder that asks.
//
// Error contract: failures to lay out a folder throw std::runtime_error with the reason;
// GoogleTest reports it as a failure of the test that asked.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quelnor::test {

// Not the production password, so a test can never open a real user's database.
inline const QString kClavePrueba = QStringLiteral("Prueba-Quelnor-4417");

// Whether a message shown to the user is the program's own: it carries none of the
// database engine's or the libraries' English texts ("SQL", "syntax", "no such",
// "constraint", "Unknown error" …), which would mean a failure reached the user raw.
bool MensajeDelPrograma(const QString& mensaje);

// The data folder with tablas/ and DisenioImportacion.tsv (QUELNOR_DATA_DIR).
QString CarpetaDatos();

// A temporary folder, removed with everything in it when the object goes.
class CarpetaPrueba {
public:
    CarpetaPrueba();

    QString raiz() const { return dir_.path(); }
    // Absolute path of name (which may contain subfolders) inside the folder.
    QString path(const QString& name) const;
    // Writes bytes to name, making its folders; returns the file's path.
    QString EscriboArchivo(const QString& name, const QByteArray& bytes) const;

    // Lays out the program folder "Quelnor" and the demo suite around it (see above) and
    // returns the program folder's path. May be called again to restore pristine files.
    QString ArmoCarpetaPrograma() const;
    QString carpetaPrograma() const { return path(QStringLiteral("Quelnor")); }

private:
    QTemporaryDir dir_;
};

}  // namespace quelnor::test
