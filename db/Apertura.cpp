#include "db/Apertura.h"

#include "db/Esquema.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace quelnor::db {

namespace {

const QString kConsejoLocal = QStringLiteral(
    "El sistema no la modificó: restáurela desde su copia de respaldo.");
const QString kConsejoTablas =
    QStringLiteral("Instale nuevamente el sistema para recuperarla.");

// The tables a run reads from each file; the listing work tables and the error list are
// made by the program itself when it needs them.
const QStringList& TablasNecesariasLocal()
{
    static const QStringList tablas = {
        QStringLiteral("Cabecera"),         QStringLiteral("R2_Sujetos"),
        QStringLiteral("R3_Retribuciones"), QStringLiteral("R4_Colocaciones"),
        QStringLiteral("verDB_EXE"),
    };
    return tablas;
}

const QStringList& TablasNecesariasCodigos()
{
    static const QStringList tablas = {
        QStringLiteral("tblTipoPersona"),          QStringLiteral("tblDocumentos"),
        QStringLiteral("tblPais"),                 QStringLiteral("tblTipoEntidad"),
        QStringLiteral("tblTipoRetribucion"),      QStringLiteral("tblTipoMoneda"),
        QStringLiteral("tblTipoInversion_Cuenta"), QStringLiteral("tblDescripcion_Tenencia"),
        QStringLiteral("DisenioImportacion"),
    };
    return tablas;
}

// A file that opens with the password may still be empty (the engine takes a file of no
// bytes for a new database), another database, or have damaged pages the first read does
// not touch. Such a file is refused before anything writes to it, so what it still holds
// can be recovered.
//
// Quelnor.MDB must hold every table a run reads. The code-table file is refused only when it
// holds none of them (an emptied or foreign file): a single missing code table is reported
// by the rules and screens that use it, and the rest of the program works.
enum class Exigencia { Todas, Alguna };

void ControloTablas(Database& db, const QStringList& tablas, Exigencia exigencia,
                    const QString& descripcion, const QString& consejo)
{
    const QStringList existentes = db.tableNames();
    QString falta;
    for (const QString& tabla : tablas) {
        if (existentes.contains(tabla, Qt::CaseInsensitive)) {
            if (exigencia == Exigencia::Alguna)
                return;
        } else if (falta.isEmpty()) {
            falta = tabla;
        }
    }
    if (falta.isEmpty())
        return;
    throw DbError(DbError::kDamaged,
                  QStringLiteral("%1 no es una base de datos de este sistema o está incompleta: "
                                 "le falta la tabla %2. %3")
                      .arg(descripcion, falta, consejo));
}

void ControloPaginas(Database& db, const QString& descripcion, const QString& consejo)
{
    QString resultado;
    try {
        resultado = db.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
    } catch (const DbError& e) {
        resultado = e.message();
    }
    if (resultado != u"ok") {
        throw DbError(DbError::kDamaged,
                      QStringLiteral("%1 está dañada. %2").arg(descripcion, consejo));
    }
}

QString DescripcionLocal(const QString& path)
{
    return QStringLiteral("La base de datos %1").arg(QDir::toNativeSeparators(path));
}

QString DescripcionTablas(const QString& path)
{
    return QStringLiteral("La base de datos de tablas %1").arg(QDir::toNativeSeparators(path));
}

}  // namespace

QString MensajeSinEscritura(const QString& path, int error)
{
    QString causa;
    switch (error) {
    case EROFS:
        causa = QStringLiteral("el disco o la carpeta del programa son de sólo lectura");
        break;
    case EACCES:
    case EPERM:
        causa = QStringLiteral("no tiene permiso para escribir en ella");
        break;
    case ENOENT:
        causa = QStringLiteral("el archivo no existe");
        break;
    default:
        causa = QStringLiteral("error del sistema %1").arg(error);
        break;
    }
    return QStringLiteral("El sistema no puede escribir en su base de datos %1 (%2). Verifique "
                          "que la carpeta del programa admita escritura y que usted tenga "
                          "permiso para modificarla.")
        .arg(QDir::toNativeSeparators(path), causa);
}

QString RutaLocal(const QString& carpetaPrograma)
{
    return QDir(carpetaPrograma).filePath(QString::fromLatin1(kArchivoLocal));
}

QString RutaTablas(const QString& carpetaPrograma)
{
    return QDir(carpetaPrograma).filePath(QString::fromLatin1(kArchivoTablas));
}

bool PreparoBaseLocal(const QString& carpetaPrograma, const QString& clave, QString* aviso)
{
    const QString path = RutaLocal(carpetaPrograma);
    bool created = false;
    if (!QFileInfo::exists(path)) {
        GeneraMDB(path, clave);
        created = true;
    }
    Database db;
    try {
        db = Database::open(path, clave);
    } catch (const DbError& e) {
        // Opening is tried again, and refused with its reason, by AbroBases.
        if (aviso)
            *aviso = e.message();
        return created;
    }
    // The whole file is read once per start (a fraction of a second for a large
    // declaration): a damaged page must be found before a run writes beside it.
    const QString descripcion = DescripcionLocal(path);
    ControloTablas(db, TablasNecesariasLocal(), Exigencia::Todas, descripcion, kConsejoLocal);
    ControloPaginas(db, descripcion, kConsejoLocal);
    try {
        ArmoConsultas(db);
    } catch (const DbError& e) {
        if (aviso)
            *aviso = e.message();
    }
    return created;
}

Bases AbroBases(const QString& carpetaPrograma, const QString& clave)
{
    Bases bases;
    const QString local = RutaLocal(carpetaPrograma);
    int error = 0;
    switch (bases.bloqueo.tomar(local, &error)) {
    case BloqueoExclusivo::Resultado::Tomado:
        break;
    case BloqueoExclusivo::Resultado::EnUso:
        throw DbError(kEnUso, kMensajeEnUso);
    case BloqueoExclusivo::Resultado::SinAcceso:
        throw DbError(kSinEscritura, MensajeSinEscritura(local, error));
    }
    const QString tablas = RutaTablas(carpetaPrograma);
    bases.tablas = Database::open(tablas, clave, Database::Mode::ReadOnly);
    ControloTablas(bases.tablas, TablasNecesariasCodigos(), Exigencia::Alguna,
                   DescripcionTablas(tablas), kConsejoTablas);
    ControloPaginas(bases.tablas, DescripcionTablas(tablas), kConsejoTablas);
    bases.local = Database::open(local, clave);
    ControloTablas(bases.local, TablasNecesariasLocal(), Exigencia::Todas, DescripcionLocal(local),
                   kConsejoLocal);
    RenuevoErrores(bases.local);
    setVersion(bases.local, VersionRegistro(kVersionMayor, kVersionMenor, kVersionRevision));
    return bases;
}

}  // namespace quelnor::db
