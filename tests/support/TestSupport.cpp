/*
 * Lays out test folders from model databases built once per process. modelos() builds the code
 * tables from the real data folder and then the demo suite, both in one temporary folder, on its
 * first call; ArmoCarpetaPrograma copies those files into a CarpetaPrueba and writes the settings
 * file with the test password. Each failure throws std::runtime_error through fallo, and a failed
 * model build is rethrown on every later call.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

#include "db/Configuracion.h"
#include "tools/ConstruyoTablas.h"
#include "tools/SuiteDemo.h"

namespace quelnor::test {

namespace {

[[noreturn]] void fallo(const QString& motivo) {
    throw std::runtime_error(motivo.toStdString());
}

const QString kTablas = QStringLiteral("SI010000.MDB");

// The databases every laid-out folder receives, built on first use. Building the code
// tables takes a noticeable time (key derivation and a few hundred rows), so one build
// serves the whole test process; the folder goes away when the process ends.
struct Modelos {
    // A failure is stored in error rather than thrown; a throwing static initializer would be run
    // again on the next call, while this way the build is tried only once.
    Modelos() {
        if (!dir.isValid()) {
            error = QStringLiteral("No se pudo crear una carpeta temporal.");
            return;
        }
        // The demo suite is built only after the code tables succeed; either one's failure leaves
        // its reason in error.
        if (!tools::ConstruyoTablas(CarpetaDatos(), dir.filePath(kTablas), kClavePrueba, &error))
            return;
        tools::CreoSuiteDemo(dir.path(), kClavePrueba, &error);
    }
    QTemporaryDir dir;
    QString error;
};

const Modelos& modelos() {
    // A function-local static: built on the first call, and destroyed at process exit together
    // with its temporary folder.
    static const Modelos instancia;
    if (!instancia.error.isEmpty())
        fallo(instancia.error);
    return instancia;
}

void copio(const QString& origen, const QString& destino) {
    // QFile::copy refuses to overwrite, so the old copy is removed first; this is what lets a
    // folder be laid out again.
    QFile::remove(destino);
    if (!QFile::copy(origen, destino))
        fallo(QStringLiteral("No se pudo copiar %1 a %2.").arg(origen, destino));
    // The copy keeps the model's permissions; tests write to their copies.
    QFile(destino).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

QString CarpetaDatos() {
    const QByteArray env = qgetenv("QUELNOR_DATA_DIR");
    // An unset variable and one set to an empty value both throw.
    if (env.isEmpty())
        fallo(QStringLiteral("Falta la variable de entorno QUELNOR_DATA_DIR."));
    return QString::fromLocal8Bit(env);
}

CarpetaPrueba::CarpetaPrueba() {
    if (!dir_.isValid())
        fallo(QStringLiteral("No se pudo crear una carpeta temporal: %1").arg(dir_.errorString()));
}

QString CarpetaPrueba::path(const QString& name) const {
    return dir_.filePath(name);
}

QString CarpetaPrueba::EscriboArchivo(const QString& name, const QByteArray& bytes) const {
    const QString ruta = path(name);
    // Subfolders in name are made here, e.g. "Quelnor/Quelnor.ini" makes Quelnor.
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        fallo(QStringLiteral("No se pudo crear la carpeta de %1.").arg(ruta));
    // QSaveFile replaces the file only on commit, so a failed write leaves no half-written file.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() ||
        !archivo.commit()) {
        fallo(QStringLiteral("No se pudo escribir %1: %2").arg(ruta, archivo.errorString()));
    }
    return ruta;
}

QString CarpetaPrueba::ArmoCarpetaPrograma() const {
    const Modelos& m = modelos();
    const QString programa = carpetaPrograma();
    if (!QDir().mkpath(programa))
        fallo(QStringLiteral("No se pudo crear la carpeta %1.").arg(programa));
    // The tables go into the program folder, the two suite files into the root one level up.
    copio(m.dir.filePath(kTablas), QDir(programa).filePath(kTablas));
    for (const char* archivo : {tools::kArchivoKavrel, tools::kArchivoSistema}) {
        const QString nombre = QString::fromLatin1(archivo);
        copio(m.dir.filePath(nombre), path(nombre));
    }
    EscriboArchivo(QStringLiteral("Quelnor/%1").arg(QString::fromLatin1(db::kArchivoConfiguracion)),
                   QByteArrayLiteral("[BaseDatos]\nClave=") + kClavePrueba.toUtf8() + '\n');
    return programa;
}

bool MensajeDelPrograma(const QString& mensaje)
{
    // Any single marker, in any letter case, marks the message as not the program's own.
    for (const char* marca :
         {"SQL", "sqlite", "syntax", "no such", "constraint", "near \"", "Unknown error"})
        if (mensaje.contains(QString::fromLatin1(marca), Qt::CaseInsensitive))
            return false;
    return true;
}

}  // namespace quelnor::test
