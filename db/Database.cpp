#include "db/Database.h"

#include "db/CierreLimpio.h"
#include "db/Plegado.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quelnor::db {

QString DbError::describe(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está en uso por otro proceso.");
    case SQLITE_FULL:
        return QStringLiteral("No hay espacio suficiente en el disco.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos es de sólo lectura.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("No tiene permiso para acceder a la base de datos.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el archivo de la base de datos.");
    case SQLITE_NOTADB:
        return QStringLiteral(
            "La clave de la base de datos no es correcta o el archivo no es una base de datos.");
    case SQLITE_CORRUPT:
        return QStringLiteral("La base de datos está dañada.");
    case SQLITE_IOERR:
        return QStringLiteral("Error de lectura o escritura en el disco.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral(
            "El dato no cumple una restricción de la tabla (clave repetida o texto demasiado "
            "largo).");
    case SQLITE_NOMEM:
        return QStringLiteral("No hay memoria suficiente.");
    default:
        return QStringLiteral("Error de la base de datos.");
    }
}

namespace {

[[noreturn]] void throwEngine(sqlite3* db, int rc, const QString& context = {})
{
    QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString text = DbError::describe(rc);
    if (!context.isEmpty())
        text += QLatin1Char(' ') + context;
    text += QStringLiteral(" (%1)").arg(detail);
    throw DbError(rc, text, detail);
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

// upper() and lower() of the engine change ASCII letters only, so "Cédula" would read
// "CéDULA" and "ñ" would not match "Ñ". Each connection gets mayusculas() and minusculas(),
// which change every letter, one character for one character, so a text keeps its length (and
// its Text(n) width); NULL stays NULL. They have names of their own and never replace the
// engine's upper() and lower(): an index or any stored SQL may use only what every program
// that opens the file computes the same way (the stock shell among them), and a query of the
// program that wants every letter compared asks for these by name.
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv, bool toUpper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* units = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    QString text = QString::fromUtf16(units, bytes / 2);
    for (QChar& c : text)
        c = toUpper ? c.toUpper() : c.toLower();
    sqlite3_result_text16(ctx, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void registerCaseFunctions(sqlite3* handle)
{
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(
        handle, "mayusculas", 1, flags, nullptr,
        [](sqlite3_context* c, int n, sqlite3_value** v) { caseFunction(c, n, v, true); },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        handle, "minusculas", 1, flags, nullptr,
        [](sqlite3_context* c, int n, sqlite3_value** v) { caseFunction(c, n, v, false); },
        nullptr, nullptr, nullptr);
}

}  // namespace

bool DbError::busy() const
{
    return code_ >= 0 && ((code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED);
}

bool DbError::damaged() const
{
    return code_ == kDamaged || code_ == kWrongPassword ||
           (code_ >= 0 && ((code_ & 0xff) == SQLITE_CORRUPT || (code_ & 0xff) == SQLITE_NOTADB));
}

DbError::DbError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code), message_(message)
{
    if (damaged())
        AvisoDanio();
}

namespace {

// This engine reports two kinds of damage as a plain error, not as corruption: a page that fails
// its decryption check (a bare error, without the message every statement error carries) and
// a schema it cannot parse (the page that holds it was damaged). Seen as what they are, the
// file is refused as damaged.
int CodigoReal(int code, const QString& engineText)
{
    if (code < 0 || (code & 0xff) != SQLITE_ERROR)
        return code;
    if (engineText == QLatin1String(sqlite3_errstr(SQLITE_ERROR)) ||
        engineText.startsWith(QLatin1String("malformed database schema")))
        return SQLITE_CORRUPT;
    return code;
}

}  // namespace

DbError::DbError(int code, const QString& message, const QString& engineText)
    : std::runtime_error(message.toStdString()),
      code_(CodigoReal(code, engineText)),
      message_(message),
      engineText_(engineText)
{
    if (damaged())
        AvisoDanio();
}

// ---------------------------------------------------------------------------- ValueView

namespace {
sqlite3_value* engineValue(void* value) { return static_cast<sqlite3_value*>(value); }
}  // namespace

ValueView::Type ValueView::type() const
{
    switch (sqlite3_value_type(engineValue(value_))) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Float;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

double ValueView::number() const { return sqlite3_value_double(engineValue(value_)); }

std::string_view ValueView::utf8() const
{
    // The text first: the byte count is the converted text's.
    sqlite3_value* value = engineValue(value_);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (!p)
        return {};
    return std::string_view(p, std::size_t(sqlite3_value_bytes(value)));
}

// ---------------------------------------------------------------------------- Statement

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, QString sql)
    : db_(db), stmt_(stmt), sql_(std::move(sql))
{
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail(int rc) const { throwEngine(db_, rc); }

Statement& Statement::bind(int index, const QVariant& value)
{
    int rc;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = utf8(value.toString());
            rc = sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindAll(std::initializer_list<QVariant> values)
{
    int i = 1;
    for (const QVariant& v : values)
        bind(i++, v);
    return *this;
}

Statement& Statement::bindAll(const std::vector<QVariant>& values)
{
    int i = 1;
    for (const QVariant& v : values)
        bind(i++, v);
    return *this;
}

Statement& Statement::bindDouble(int index, double value)
{
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindInt64(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindUtf8View(int index, const char* bytes, qsizetype size)
{
    const int rc = sqlite3_bind_text(stmt_, index, bytes, int(size), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    fail(rc);
}

void Statement::exec()
{
    while (next()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int Statement::columnIndex(QStringView name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (QString::fromUtf8(sqlite3_column_name(stmt_, i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Statement::requireColumn(QStringView name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(SQLITE_ERROR,
                      QStringLiteral("No existe la columna %1 en el resultado.").arg(name));
    return i;
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt_, column)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::value(QStringView name) const { return value(requireColumn(name)); }

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers read as text without a trailing ".0", as the engine shows them.
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

QString Statement::text(QStringView name) const { return text(requireColumn(name)); }

double Statement::number(int column) const { return sqlite3_column_double(stmt_, column); }

double Statement::number(QStringView name) const { return number(requireColumn(name)); }

ValueView Statement::view(int column) const
{
    return ValueView(sqlite3_column_value(stmt_, column));
}

std::string_view Statement::utf8View(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p)
        return {};
    return std::string_view(p, std::size_t(sqlite3_column_bytes(stmt_, column)));
}

// ----------------------------------------------------------------------------- Database

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Database::~Database() { close(); }

void Database::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Database::cierroLimpia()
{
    if (!db_)
        return false;
    const bool sinTransaccion = sqlite3_get_autocommit(db_) != 0;
    const bool cerrada = sqlite3_close(db_) == SQLITE_OK;
    if (!cerrada)
        sqlite3_close_v2(db_);  // a statement still open: it goes when the statement does
    db_ = nullptr;
    return cerrada && sinTransaccion && !DanioDetectado();
}

Database Database::openWith(const QString& path, const QString& password, int flags)
{
    // Every file of the system is encrypted: an empty key would open (or make) a plain file.
    if (password.isEmpty()) {
        throw DbError(DbError::kWrongPassword,
                      QStringLiteral("No se puede abrir la base de datos %1: la clave está vacía.")
                          .arg(path));
    }
    sqlite3* handle = nullptr;
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    // Before the engine's first use: no count of the memory it allocates. That count takes a
    // global lock around every allocation (this engine is built without its own small-block
    // allocator), and nothing here reads it. Once per process; later calls are refused by the
    // engine and change nothing.
    static const bool sinCuenta = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(sinCuenta);
    int rc = sqlite3_open_v2(name.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString context = QStringLiteral("Archivo: %1.").arg(path);
        if (handle) {
            try {
                throwEngine(handle, rc, context);
            } catch (...) {
                sqlite3_close_v2(handle);
                throw;
            }
        }
        throwEngine(nullptr, rc, context);
    }
    Database db(handle, path);
    const QByteArray key = password.toUtf8();
    rc = sqlite3_key(handle, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        throwEngine(handle, rc);
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_extended_result_codes(handle, 1);
    // Reading the schema is the first access that needs the key: a wrong password or a
    // file that is not a database fails here rather than at some later statement.
    rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_NOTADB) {
        throw DbError(DbError::kWrongPassword,
                      QStringLiteral("No se puede abrir la base de datos %1: la clave no es "
                                     "correcta o el archivo no es una base de datos.")
                          .arg(path));
    }
    if (rc != SQLITE_OK)
        throwEngine(handle, rc, QStringLiteral("Archivo: %1.").arg(path));
    registerCaseFunctions(handle);
    RegistroPlegado(handle);
    // The connection's temporary tables live in memory (never on the disk, where they would
    // not be encrypted). With auto_vacuum the memory of the rows a temporary table lets go
    // (a grid's search index or order made anew) is given back at the end of the statement
    // instead of being kept for later rows: a screen that sorts a large grid again and again
    // stays at the memory of one order. Set before the temporary database holds anything; a
    // failure only leaves the memory as the engine keeps it otherwise.
    sqlite3_exec(handle, "PRAGMA temp.auto_vacuum = FULL", nullptr, nullptr, nullptr);
    return db;
}

Database Database::open(const QString& path, const QString& password, Mode mode)
{
    if (!QFileInfo(path).isFile()) {
        throw DbError(DbError::kMissingFile,
                      QStringLiteral("No se encuentra la base de datos %1.").arg(path));
    }
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_FULLMUTEX;
    return openWith(path, password, flags);
}

Database Database::create(const QString& path, const QString& password)
{
    if (QFileInfo::exists(path)) {
        throw DbError(DbError::kAlreadyExists,
                      QStringLiteral("La base de datos %1 ya existe.").arg(path));
    }
    // The file is made empty and owner-only before the engine writes a byte: the engine takes
    // an empty file for a new database and gives its journal the database file's permissions,
    // so no copy of what the database will hold is ever readable by other users. The mode is
    // set with fchmod as well, since the umask may have taken bits from the one asked for.
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) {
            throw DbError(DbError::kAlreadyExists,
                          QStringLiteral("La base de datos %1 ya existe.").arg(path));
        }
        const int rc = error == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN;
        const QString detail = QString::fromLocal8Bit(std::strerror(error));
        throw DbError(rc,
                      DbError::describe(rc) +
                          QStringLiteral(" Archivo: %1. (%2)").arg(path, detail),
                      detail);
    }
    const bool owned = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    if (!owned) {
        const QString detail = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(path);
        throw DbError(SQLITE_PERM,
                      DbError::describe(SQLITE_PERM) +
                          QStringLiteral(" Archivo: %1. (%2)").arg(path, detail),
                      detail);
    }
    try {
        return openWith(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
    } catch (const DbError&) {
        QFile::remove(path);
        throw;
    }
}

void Database::exec(const QString& sql)
{
    const QByteArray text = utf8(sql);
    const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwEngine(db_, rc);
}

void Database::exec(const QString& sql, std::initializer_list<QVariant> params)
{
    prepare(sql).bindAll(params).exec();
}

Statement Database::prepare(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = utf8(sql);
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throwEngine(db_, rc);
    return Statement(db_, stmt, sql);
}

QVariant Database::scalar(const QString& sql, std::initializer_list<QVariant> params)
{
    Statement st = prepare(sql);
    st.bindAll(params);
    return st.next() ? st.value(0) : QVariant();
}

qint64 Database::changes() const { return sqlite3_changes(db_); }

bool Database::hasTable(const QString& name) const
{
    return const_cast<Database*>(this)
        ->scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                "lower(name) = lower(?)"),
                 {name})
        .isValid();
}

bool Database::hasView(const QString& name) const
{
    return const_cast<Database*>(this)
        ->scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND "
                                "lower(name) = lower(?)"),
                 {name})
        .isValid();
}

QStringList Database::tableNames() const
{
    QStringList names;
    Statement st = const_cast<Database*>(this)->prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
        "ORDER BY rowid"));
    while (st.next())
        names << st.text(0);
    return names;
}

QStringList Database::columnNames(const QString& table) const
{
    QStringList names;
    Statement st = const_cast<Database*>(this)->prepare(
        QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (st.next())
        names << st.text(1);
    return names;
}

// -------------------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : db_(db) { db_.exec(QStringLiteral("BEGIN IMMEDIATE")); }

Transaction::~Transaction()
{
    if (!done_ && db_.isOpen())
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    db_.exec(QStringLiteral("COMMIT"));
    done_ = true;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace quelnor::db
