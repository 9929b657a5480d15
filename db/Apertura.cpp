#include "db/Apertura.h"

#include "db/CierreLimpio.h"
#include "db/Esquema.h"
#include "db/EsquemaPresentaciones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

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

// Another connection or process writing the file is no damage: the engine's lock errors give
// the in-use refusal, whatever step meets them.
[[noreturn]] void RechazoEnUso() { throw DbError(kEnUso, kMensajeEnUso); }

void ControloPaginas(Database& db, const QString& descripcion, const QString& consejo)
{
    QString resultado;
    try {
        resultado = db.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
    } catch (const DbError& e) {
        if (e.busy())
            RechazoEnUso();
        // Damage the engine meets while reading is reported as an error rather than as the
        // check's verdict. Any other failure (a read error of the disk, no memory) is said as
        // it is: the file may well be sound, and restoring a copy over it could lose data.
        if (!e.damaged()) {
            throw DbError(DbError::kDamaged,
                          QStringLiteral("No se pudo comprobar %1. %2 El sistema no la modificó.")
                              .arg(descripcion.at(0).toLower() + descripcion.mid(1), e.message()));
        }
        resultado = e.message();
    }
    if (resultado != u"ok") {
        throw DbError(DbError::kDamaged,
                      QStringLiteral("%1 está dañada. %2").arg(descripcion, consejo));
    }
}

// Quelnor.MDB holds the informant's subjects, tax IDs and amounts: a file that other users
// may read or write (made by an earlier version, or copied in) is made owner-only. Not being
// able to change it (a read-only disk, another owner) does not stop the start.
void HagoPrivada(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat estado {};
    if (::stat(name.constData(), &estado) == 0 && (estado.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(name.constData(), estado.st_mode & S_IRWXU);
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
    // A run of the program or of the batch command holds the exclusive use for as long as it
    // works: the start is refused as in use before it reads or writes a byte. A file that
    // cannot be opened for writing is refused with its reason by AbroBases.
    BloqueoExclusivo bloqueo;
    if (bloqueo.tomar(path) == BloqueoExclusivo::Resultado::EnUso)
        RechazoEnUso();
    // Read before anything here changes the file's times (making it private does).
    const bool cierreLimpio = CierreLimpioVigente(path);
    HagoPrivada(path);
    HagoPrivada(path + QStringLiteral("-journal"));
    Database db;
    try {
        db = Database::open(path, clave);
    } catch (const DbError& e) {
        if (e.busy())
            RechazoEnUso();
        // Opening is tried again, and refused with its reason, by AbroBases.
        if (aviso)
            *aviso = e.message();
        return created;
    }
    // A damaged page must be found before a run writes beside it. The whole file is read
    // (about 2 s for a declaration of a million subjects) unless the last run closed it
    // cleanly and nothing touched it since (CierreLimpio.h).
    const QString descripcion = DescripcionLocal(path);
    try {
        ControloTablas(db, TablasNecesariasLocal(), Exigencia::Todas, descripcion, kConsejoLocal);
    } catch (const DbError& e) {
        if (e.busy())
            RechazoEnUso();
        throw;
    }
    if (!cierreLimpio)
        ControloPaginas(db, descripcion, kConsejoLocal);
    try {
        ArmoConsultas(db);
        ArmoIndices(db);
        ActualizoPresentaciones(db);
    } catch (const DbError& e) {
        if (e.busy())
            RechazoEnUso();
        if (aviso)
            *aviso = e.message();
    }
    // Checked sound (now or at its last clean close) and left with no write pending: an
    // order that only reads (errores) leaves it so for the next start.
    if (db.cierroLimpia())
        MarcoCierreLimpio(path);
    return created;
}

namespace {

// The progress of a check: the pages read so far (the cache's misses) against the file's.
struct Avance {
    sqlite3* base;
    qint64 paginas;
    const std::function<bool(int)>* informo;
    int ultimo = -1;
};

int InformoAvance(void* datos)
{
    auto* a = static_cast<Avance*>(datos);
    int leidas = 0;
    int maximo = 0;
    sqlite3_db_status(a->base, SQLITE_DBSTATUS_CACHE_MISS, &leidas, &maximo, 0);
    const int milesimos =
        int(std::min<qint64>(999, qint64(leidas) * 1000 / std::max<qint64>(1, a->paginas)));
    if (milesimos == a->ultimo)
        return 0;
    a->ultimo = milesimos;
    return (*a->informo)(milesimos) ? 1 : 0;
}

}  // namespace

ResultadoVerificacion VerificoBaseLocal(const QString& ruta, const QString& clave,
                                        const std::function<bool(int)>& avance,
                                        Verificacion forma)
{
    using Estado = ResultadoVerificacion::Estado;
    const QString descripcion = DescripcionLocal(ruta);
    const QString nombre = QDir::toNativeSeparators(ruta);
    if (!QFileInfo(ruta).isFile()) {
        return {Estado::Falla, QStringLiteral("No se encuentra la base de datos %1.").arg(nombre)};
    }
    // A journal left by an interrupted write must be rolled back before the file can be read
    // as it was last left whole; only a connection that may write can do it (a read-only one
    // fails as "attempt to write a readonly database", which says nothing of the cause).
    const QFileInfo diario(ruta + QStringLiteral("-journal"));
    const bool interrumpida = diario.exists() && diario.size() > 0;
    const bool escritura = QFileInfo(ruta).isWritable() &&
                           (!diario.exists() || QFileInfo(diario.absolutePath()).isWritable());
    Database db;
    try {
        db = Database::open(ruta, clave,
                            escritura ? Database::Mode::ReadWrite : Database::Mode::ReadOnly);
    } catch (const DbError& e) {
        if (e.busy())
            return {Estado::Falla, kMensajeEnUso};
        if (e.code() == DbError::kWrongPassword) {
            // The file may be sound and the password of the settings wrong: nothing to
            // restore until that is ruled out.
            return {Estado::Falla,
                    QStringLiteral("No se pudo verificar la base de datos %1: la clave de la "
                                   "base de datos no es correcta o el archivo no es una base de "
                                   "datos. Verifique la clave de Quelnor.ini; si es la correcta, "
                                   "restáurela desde su copia de respaldo.")
                        .arg(nombre)};
        }
        if (e.damaged()) {
            return {Estado::Daniada,
                    QStringLiteral("%1 está dañada. %2").arg(descripcion, kConsejoLocal)};
        }
        return {Estado::Falla, QStringLiteral("No se pudo verificar la base de datos %1. %2")
                                   .arg(nombre, e.message())};
    }
    try {
        ControloTablas(db, TablasNecesariasLocal(), Exigencia::Todas, descripcion, kConsejoLocal);
        const qint64 paginas = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        Avance a{db.handle(), paginas, &avance};
        if (avance) {
            avance(0);
            sqlite3_progress_handler(db.handle(), 2000, InformoAvance, &a);
        }
        // Every problem the engine finds, up to a hundred, though the user is told only
        // whether there was one: each line names internal pages or indexes, not records.
        Statement st = db.prepare(forma == Verificacion::Completa
                                      ? QStringLiteral("PRAGMA integrity_check(100)")
                                      : QStringLiteral("PRAGMA quick_check(100)"));
        const QString veredicto = st.next() ? st.text(0) : QString();
        st = Statement();
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
        if (veredicto != u"ok") {
            AvisoDanio();  // this run's close is not a clean one
            // An index that does not hold its table's rows (what a program computing it
            // differently leaves) is mended by rebuilding the indexes, not by a backup.
            if (veredicto.contains(QStringLiteral("wrong # of entries in index")) ||
                veredicto.contains(QStringLiteral("missing from index"))) {
                return {Estado::Daniada,
                        QStringLiteral("%1 tiene índices que no coinciden con sus datos (otro "
                                       "programa pudo haber escrito en ella). Compacte la base de "
                                       "datos, que rehace los índices; si el problema sigue, "
                                       "restáurela desde su copia de respaldo.")
                            .arg(descripcion)};
            }
            return {Estado::Daniada,
                    QStringLiteral("%1 está dañada. %2").arg(descripcion, kConsejoLocal)};
        }
    } catch (const DbError& e) {
        if ((e.code() & 0xff) == SQLITE_INTERRUPT)
            return {Estado::Cancelada, QStringLiteral("La verificación fue cancelada.")};
        if (e.busy())
            return {Estado::Falla, kMensajeEnUso};
        if (e.code() == DbError::kDamaged || e.damaged()) {
            return {Estado::Daniada,
                    e.code() == DbError::kDamaged
                        ? e.message()
                        : QStringLiteral("%1 está dañada. %2").arg(descripcion, kConsejoLocal)};
        }
        return {Estado::Falla, QStringLiteral("No se pudo verificar la base de datos %1. %2")
                                   .arg(nombre, e.message())};
    }
    if (avance)
        avance(1000);
    QString mensaje = QStringLiteral("La verificación ha finalizado: la base de datos %1 está en "
                                     "buen estado.")
                          .arg(nombre);
    if (interrumpida && escritura && !QFileInfo::exists(diario.absoluteFilePath())) {
        mensaje = QStringLiteral("La última tarea sobre la base de datos fue interrumpida antes de "
                                 "terminar: sus cambios a medio hacer se deshicieron y la base "
                                 "quedó como estaba antes de ella. ") +
                  mensaje;
    }
    return {Estado::Sana, mensaje};
}

Bases::~Bases()
{
    if (!bloqueo.tomado() || !local.isOpen())
        return;  // moved from, or never opened
    const QString ruta = local.path();
    tablas.close();
    // Every transaction finished and no damage met: the next start may skip the full check.
    if (local.cierroLimpia())
        MarcoCierreLimpio(ruta);
}

Bases AbroBases(const QString& carpetaPrograma, const QString& clave)
{
    Bases bases;
    const QString local = RutaLocal(carpetaPrograma);
    int error = 0;
    switch (bases.bloqueo.tomar(local, &error)) {
    case BloqueoExclusivo::Resultado::Tomado:
        // This run writes: a kill from here on must leave no mark of a clean close.
        QuitoCierreLimpio(local);
        break;
    case BloqueoExclusivo::Resultado::EnUso:
        throw DbError(kEnUso, kMensajeEnUso);
    case BloqueoExclusivo::Resultado::SinAcceso:
        throw DbError(kSinEscritura, MensajeSinEscritura(local, error));
    }
    try {
        const QString tablas = RutaTablas(carpetaPrograma);
        bases.tablas = Database::open(tablas, clave, Database::Mode::ReadOnly);
        ControloTablas(bases.tablas, TablasNecesariasCodigos(), Exigencia::Alguna,
                       DescripcionTablas(tablas), kConsejoTablas);
        ControloPaginas(bases.tablas, DescripcionTablas(tablas), kConsejoTablas);
        bases.local = Database::open(local, clave);
        ControloTablas(bases.local, TablasNecesariasLocal(), Exigencia::Todas,
                       DescripcionLocal(local), kConsejoLocal);
        RenuevoErrores(bases.local);
        setVersion(bases.local, VersionRegistro(kVersionMayor, kVersionMenor, kVersionRevision));
    } catch (const DbError& e) {
        if (e.busy())
            RechazoEnUso();
        throw;
    }
    return bases;
}

}  // namespace quelnor::db
