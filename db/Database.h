#pragma once

// Thin RAII layer over the SQLCipher (sqlite3) C API.
//
// Every database file of the system (Quelnor.MDB, SI010000.MDB and the host suite's
// kavrel.mdb and sistema.mdb) is an encrypted SQLCipher file keyed with the database
// password. Values always travel as bound parameters: nothing in the program splices a
// value into SQL text.
//
// Error contract: every operation that can fail throws DbError, which carries the engine's
// result code and a Spanish description fit to show to the user. Callers that must not
// fail (screens, the batch command) catch it at their boundary.
//
// Loops over hundreds of thousands of rows (the import's staging, the presentation file)
// use the Statement's fast accessors: a number or a UTF-8 buffer bound without a QVariant or
// a copy, and a row's values read as views of the engine's own bytes (ValueView, utf8View()).
// Only this layer names the engine's types or calls its functions.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quelnor::db {

class DbError : public std::runtime_error {
public:
    DbError(int code, const QString& message);
    // engineText: the engine's own words for the failure, kept apart for callers that
    // compose their own message.
    DbError(int code, const QString& message, const QString& engineText);

    // The engine's extended result code, or one of the codes below for failures
    // detected by this layer itself.
    int code() const { return code_; }
    QString message() const { return message_; }
    // The engine's own text for a failure the engine reported; empty for the failures this
    // layer detects itself.
    QString engineText() const { return engineText_; }
    // The engine could not get its lock in time: another connection or process is using the
    // file (a busy or locked database, never a damaged one).
    bool busy() const;
    // The engine found the file damaged (or not a database of this password).
    bool damaged() const;

    static constexpr int kMissingFile = -1;    // the database file does not exist
    static constexpr int kWrongPassword = -2;  // not a database, or not this password
    static constexpr int kAlreadyExists = -3;  // creating over an existing file
    static constexpr int kDamaged = -4;        // damaged, or lacking the tables it must hold

    // The Spanish description of an engine result code ("No hay espacio suficiente en el
    // disco." for SQLITE_FULL), for messages built outside this layer.
    static QString describe(int code);

private:
    int code_;
    QString message_;
    QString engineText_;
};

class Database;
class Statement;

// One value of a statement's current row, read without conversion to QVariant or QString.
// Valid until the statement moves to another row, is reset or goes; the bytes it shows
// belong to the engine.
class ValueView {
public:
    enum class Type { Null, Integer, Float, Text, Blob };

    Type type() const;
    // The value as a number (a text is read as the engine reads it; NULL is 0).
    double number() const;
    // The value as UTF-8 bytes (a number as the engine writes it; NULL is empty). Read the
    // type first: asking for the bytes of a number converts the value.
    std::string_view utf8() const;

private:
    friend class Statement;
    // The engine's value object (its type is a typedef that cannot be declared here).
    explicit ValueView(void* value) : value_(value) {}
    void* value_;
};

// A prepared statement and its row cursor. Owned by the caller; must not outlive the
// Database it was prepared on.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds a value to the 1-based parameter index. An invalid QVariant binds NULL;
    // an empty (but not null) QString binds the empty text.
    Statement& bind(int index, const QVariant& value);
    // Binds the values to parameters 1..n in order.
    Statement& bindAll(std::initializer_list<QVariant> values);
    Statement& bindAll(const std::vector<QVariant>& values);
    // Binds a number without going through QVariant.
    Statement& bindInt64(int index, qint64 value);
    Statement& bindDouble(int index, double value);
    // Binds UTF-8 bytes without copying them: they must stay unchanged, where they are,
    // until the statement is reset or bound again.
    Statement& bindUtf8View(int index, const char* bytes, qsizetype size);

    // Steps to the next row: true when a row is available, false at the end.
    bool next();
    // Runs an action statement to completion.
    void exec();
    // Resets the cursor and clears the bindings, so the statement can run again.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Index of a result column by name, ignoring letter case; -1 when absent.
    int columnIndex(QStringView name) const;

    // Values of the current row. A NULL reads as an invalid QVariant.
    QVariant value(int column) const;
    QVariant value(QStringView name) const;
    bool isNull(int column) const;
    // The value as text: NULL reads as the empty text.
    QString text(int column) const;
    QString text(QStringView name) const;
    double number(int column) const;
    double number(QStringView name) const;
    // The column of the current row as a view (see ValueView): one engine call per value.
    ValueView view(int column) const;
    // The column of the current row as UTF-8 bytes (NULL is empty); valid until the
    // cursor moves.
    std::string_view utf8View(int column) const;

    bool isValid() const { return stmt_ != nullptr; }

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt, QString sql);
    int requireColumn(QStringView name) const;
    [[noreturn]] void fail(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

// One open connection to an encrypted database file. Move-only; closed by its destructor.
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };

    Database() = default;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens an existing file keyed with password. A missing file, a wrong password or a
    // file that is not a database throws DbError (kMissingFile, kWrongPassword).
    static Database open(const QString& path, const QString& password, Mode mode = Mode::ReadWrite);
    // Creates a new, empty, encrypted file, readable and writable by its owner only (0600,
    // whatever the umask; the engine gives its journal the same permissions). Throws
    // kAlreadyExists when the file exists.
    static Database create(const QString& path, const QString& password);

    bool isOpen() const { return db_ != nullptr; }
    void close();
    // Closes the connection; true when it closed with no transaction pending, every statement
    // finished and no damage met in this process (the file is as a finished run leaves it).
    bool cierroLimpia();
    QString path() const { return path_; }

    // Runs one or more statements that take no values (DDL, fixed SQL).
    void exec(const QString& sql);
    // Runs one action statement with bound values.
    void exec(const QString& sql, std::initializer_list<QVariant> params);
    Statement prepare(const QString& sql);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, std::initializer_list<QVariant> params = {});

    // Rows changed by the last action statement.
    qint64 changes() const;

    // Whether a table (or view) of that name exists; names compare ignoring letter case,
    // as the engine does.
    bool hasTable(const QString& name) const;
    bool hasView(const QString& name) const;
    // Table names in the order the database lists them (creation order).
    QStringList tableNames() const;
    // Column names of a table in their defined order.
    QStringList columnNames(const QString& table) const;

    sqlite3* handle() const { return db_; }

private:
    Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}
    static Database openWith(const QString& path, const QString& password, int flags);

    sqlite3* db_ = nullptr;
    QString path_;
};

// A write transaction: BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless
// commit() was called. Several statements either all land or none does.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// Quotes an identifier (table or column name) for SQL text. Only names the program
// itself chose or read from a schema go through here; never a value typed by the user.
QString quoteIdentifier(const QString& name);

}  // namespace quelnor::db
