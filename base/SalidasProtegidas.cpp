/*
 * Keeps a process-wide list of protected files, each with a folder, a file name and a Spanish
 * description; ProtejoCarpetas replaces the whole list under a mutex. ControloSalida copies the
 * list under the same mutex and compares the requested path with each entry. It compares first by
 * resolved path text, then by disk identity when both files exist. It returns a Spanish refusal
 * naming the first entry that matches.
 */
#include "base/SalidasProtegidas.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <filesystem>
#include <system_error>
#include <vector>

namespace quelnor {

namespace {

struct Protegido {
    QString carpeta;
    QString nombre;
    QString descripcion;
};

QMutex candado;
std::vector<Protegido> protegidos;

// Where a path leads: the file itself when it exists (links followed), otherwise its folder
// resolved and the name; empty when not even the folder exists.
QString Resuelta(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (info.exists())
        return info.canonicalFilePath();
    // For a file not yet created, resolving the folder still folds away ".." segments and links in
    // the directory part.
    const QString carpeta = info.absoluteDir().canonicalPath();
    if (carpeta.isEmpty())
        return {};
    return QDir(carpeta).filePath(info.fileName());
}

std::filesystem::path Sistema(const QString& ruta)
{
    return std::filesystem::path(ruta.toStdU16String());
}

}  // namespace

void ProtejoCarpetas(const QString& carpetaPrograma, const QString& carpetaSuite)
{
    std::vector<Protegido> lista;
    auto agrego = [&lista](const QString& carpeta, const char* nombre, const QString& que) {
        lista.push_back({carpeta, QString::fromLatin1(nombre), que});
    };
    const QString base = QStringLiteral("la base de datos del programa");
    const QString tablas = QStringLiteral("la base de tablas del programa");
    for (const char* n : {"Quelnor.MDB", "Quelnor.MDB-journal", "Quelnor.MDB-wal",
                          "Quelnor.MDB-shm", "Quelnor.MDB-cierre", "pp.cmp", "pp.cmp-journal"})
        agrego(carpetaPrograma, n, base);
    for (const char* n : {"SI010000.MDB", "SI010000.MDB-journal"})
        agrego(carpetaPrograma, n, tablas);
    agrego(carpetaPrograma, "Quelnor.ini",
           QStringLiteral("la configuración del programa, con la "
                          "clave de las bases de datos"));
    for (const char* n : {"kavrel.mdb", "kavrel.mdb-journal", "sistema.mdb", "sistema.mdb-journal"})
        agrego(carpetaSuite, n, QStringLiteral("una base de datos de la suite"));
    // The list is built outside the lock and swapped in at once, so a concurrent ControloSalida
    // sees either the old list or the new one.
    QMutexLocker l(&candado);
    protegidos = std::move(lista);
}

std::optional<QString> ControloSalida(const QString& ruta)
{
    std::vector<Protegido> lista;
    {
        QMutexLocker l(&candado);
        // Copying under the lock lets the comparisons, which touch the disk, run without holding
        // it.
        lista = protegidos;
    }
    if (lista.empty() || ruta.isEmpty())
        return std::nullopt;
    const QString destino = Resuelta(ruta);
    const bool existe = QFileInfo::exists(ruta);
    for (const Protegido& p : lista) {
        const QString propio = QDir(p.carpeta).filePath(p.nombre);
        const QString resuelto = Resuelta(propio);
        // An empty resolution means the target's folder does not exist, so the target cannot match
        // by path.
        bool mismo = !destino.isEmpty() && destino == resuelto;
        if (!mismo && existe && QFileInfo::exists(propio)) {
            std::error_code ec;
            // equivalent tells whether both paths name the same file on disk, which catches hard
            // links; an error from it counts as no match.
            mismo = std::filesystem::equivalent(Sistema(ruta), Sistema(propio), ec) && !ec;
        }
        if (mismo) {
            return QStringLiteral(
                       "No se escribió %1: es %2 (%3), que no puede reemplazarse. "
                       "Elija otro nombre u otra carpeta.")
                .arg(QDir::toNativeSeparators(ruta), p.descripcion, p.nombre);
        }
    }
    return std::nullopt;
}

}  // namespace quelnor
