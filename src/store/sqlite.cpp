/*
 * Wraps SQLite so that failures arrive as StoreError and resources are released by destructors. A
 * Connection opens the database and hands out statements: query() lends one from its cache through
 * a Query, while prepare() makes one that belongs to the caller. Callers bind values, call step()
 * for each row and read columns by index. Transaction and ReadSnapshot look at the connection's
 * autocommit state to learn whether they are inside another transaction, and undo or end their
 * work when destroyed. Failed SQLite calls mostly go through Connection::fail(), which picks the
 * code and message to throw.
 */
#include "store/sqlite.h"

#include "store/store_error.h"

#include "core/language.h"

#include <cstring>
#include <sqlite3.h>

StoreError::StoreError(int extended_code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(extended_code) {}

// Compares the whole extended code: the primary code SQLITE_CONSTRAINT is also given for a failed
// NOT NULL, CHECK or foreign key.
bool StoreError::is_unique_violation() const {
    return code_ == SQLITE_CONSTRAINT_UNIQUE || code_ == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// The low byte of an extended code is its primary code, so variants match too:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool StoreError::is_busy() const {
    return (code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED;
}

QString sqlite_failure_text(int result_code) {
    switch (result_code & 0xff) {
    case SQLITE_FULL:
        return T(QStringLiteral("de schijf is vol"), QStringLiteral("the disk is full"));
    case SQLITE_IOERR:
        return T(QStringLiteral("de schijf gaf een lees- of schrijffout"),
                 QStringLiteral("the disk gave a read or write error"));
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return T(QStringLiteral("het bestand mag niet worden beschreven"),
                 QStringLiteral("the file may not be written"));
    case SQLITE_CANTOPEN:
        return T(QStringLiteral("het bestand kan niet worden geopend"), QStringLiteral("the file cannot be opened"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return T(QStringLiteral("een ander programma houdt de gegevens bezet"),
                 QStringLiteral("another program keeps the data busy"));
    case SQLITE_NOMEM:
        return T(QStringLiteral("er is te weinig geheugen"), QStringLiteral("there is not enough memory"));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return T(QStringLiteral("het bestand is beschadigd"), QStringLiteral("the file is damaged"));
    default:
        // Passes the code unmasked, so that SQLite can use the extended code where it has a text
        // for it.
        return QString::fromUtf8(sqlite3_errstr(result_code));
    }
}

namespace sql {

// ---- Statement

Statement::Statement(Connection& connection, const std::string& text, bool persistent) : connection_(connection) {
    // The persistent hint tells SQLite that the statement will be kept for long and reused, as
    // those in the connection's cache are.
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    // The length includes the closing NUL, which spares SQLite a copy of the text. Only the first
    // statement in the text is compiled, and the null last argument drops the position of the
    // rest.
    const int result = sqlite3_prepare_v3(connection.handle(), text.c_str(), static_cast<int>(text.size() + 1), flags,
                                          &statement_, nullptr);
    // A throw here skips the destructor, but nothing leaks: SQLite sets the statement to null when
    // preparing fails.
    if (result != SQLITE_OK)
        connection.fail(result);
    const int count = sqlite3_column_count(statement_);
    columns_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        columns_.emplace_back(sqlite3_column_name(statement_, i));
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

int Statement::parameter(const char* name) const {
    const int index = sqlite3_bind_parameter_index(statement_, name);
    // SQLite numbers parameters from 1 and gives 0 for an unknown name. The name must include its
    // prefix character, such as the colon in ":id".
    if (index == 0)
        throw StoreError(SQLITE_RANGE, QStringLiteral("Onbekende parameter %1").arg(QLatin1String(name)));
    return index;
}

void Statement::bind(const char* name, qint64 value) {
    bind_at(parameter(name), value);
}

// SQLite refuses to bind while a statement is between its first step and a reset, so bind
// everything before step().
void Statement::bind_at(int index, qint64 value) {
    const int result = sqlite3_bind_int64(statement_, index, value);
    if (result != SQLITE_OK)
        connection_.fail(result);
}

void Statement::bind(const char* name, const QString& value) {
    bind_at(parameter(name), value);
}

void Statement::bind_at(int index, const QString& value) {
    // toUtf8() would replace an unpaired surrogate, and the store would then quietly hold or
    // search for another text.
    if (!value.isValidUtf16())
        throw EncodingError("text holds an unpaired surrogate");
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because utf8 is gone
    // when this method returns.
    const int result =
        sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (result != SQLITE_OK)
        connection_.fail(result);
}

void Statement::bind(const char* name, std::optional<qint64> value) {
    if (value)
        bind(name, *value);
    else
        bind_null(name);
}

void Statement::bind(const char* name, const std::optional<QString>& value) {
    if (value)
        bind(name, *value);
    else
        bind_null(name);
}

void Statement::bind_null(const char* name) {
    const int result = sqlite3_bind_null(statement_, parameter(name));
    if (result != SQLITE_OK)
        connection_.fail(result);
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // The statement's own result code is the primary one; the connection has the extended one.
    connection_.fail(result);
}

// Steps to the end and skips any rows, so a statement that returns rows is also carried out
// completely.
void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    // The result is ignored because it repeats the error of the last step, which step() has
    // already thrown.
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values. Without this call, a parameter the next user forgets
    // to bind would still hold the previous value instead of NULL.
    sqlite3_clear_bindings(statement_);
}

// Searches the names one by one and takes the first match, so look an index up once before a loop
// over rows.
int Statement::column(const char* name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == name)
            return static_cast<int>(i);
    }
    throw StoreError(SQLITE_RANGE, QStringLiteral("Onbekende kolom %1").arg(QLatin1String(name)));
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QString Statement::text(int column) const {
    // The text must be fetched before its byte count, since fetching may convert the value and
    // change its length. NULL gives a null pointer and reads as an empty QString.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

// The view points into SQLite's own memory: it ends with the next step or reset, or when the
// column is read as another type. Copy the bytes to keep them.
std::string_view Statement::text_bytes(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string_view();
}

bool Statement::is_null(int column) const {
    // Ask for the type before reading the value, as the optional readers do: once a read has
    // converted the column, SQLite leaves its type undefined.
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool Statement::is_integer(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

bool Statement::is_text(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_TEXT;
}

std::optional<qint64> Statement::optional_integer(int column) const {
    if (is_null(column))
        return std::nullopt;
    return integer(column);
}

std::optional<QString> Statement::optional_text(int column) const {
    if (is_null(column))
        return std::nullopt;
    return text(column);
}

int Statement::column_count() const {
    return static_cast<int>(columns_.size());
}

QString Statement::column_name(int column) const {
    return QString::fromStdString(columns_.at(static_cast<std::size_t>(column)));
}

// ---- Query

Query::~Query() {
    // Puts the borrowed statement back in a state for reuse and ends its read, which could
    // otherwise keep a lock on the database after the caller is done.
    statement_->reset();
}

// ---- Connection

Connection::Connection(const QString& path, std::chrono::milliseconds busy_timeout)
    : Connection(path, busy_timeout, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {}

// Without the create flag a missing file is an error and is not created.
Connection::Connection(const QString& path, ReadOnly) : Connection(path, DEFAULT_BUSY_TIMEOUT, SQLITE_OPEN_READONLY) {}

Connection::Connection(const QString& path, std::chrono::milliseconds busy_timeout, int flags)
    : busy_timeout_(busy_timeout) {
    // A connection is only ever used by the thread that opened it, so SQLite need not lock it on every call.
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually gives a handle even when opening fails, and it holds the details; db_ is null
    // only when there was no memory for it. The message and code are read before the close, which
    // must happen here because the destructor does not run after this throw.
    if (result != SQLITE_OK) {
        const QString message =
            db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(result));
        const int code = db_ ? sqlite3_extended_errcode(db_) : result;
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(code, message);
    }
    // Return values now carry extended codes, so code that tests for a primary error must mask the
    // low byte first.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
}

Connection::~Connection() {
    close();
}

void Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
    busy_timeout_ = timeout;
    if (db_)
        sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

void Connection::close() {
    // Cached statements are finalized before the connection goes. No Query may be alive at this
    // point, because its destructor resets a Statement that this line destroys.
    cache_.clear();
    if (db_) {
        // The v2 form lets statements from prepare() outlive this call: SQLite frees the
        // connection when the last of them is finalized. A second close() finds db_ null and does
        // nothing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Connection::fail(int result) const {
    if (!db_)
        throw StoreError(result, QString::fromUtf8(sqlite3_errstr(result)));
    int code = sqlite3_extended_errcode(db_);
    // The connection keeps the most recent error; fall back on the given code when they disagree.
    if ((code & 0xff) != (result & 0xff))
        code = result;
    throw StoreError(code, QString::fromUtf8(sqlite3_errmsg(db_)));
}

void Connection::exec(const char* text) {
    if (!db_)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("De database is gesloten."));
    // Runs all statements in the text in order and stops at the first failure; those before it
    // stay in effect unless a transaction undoes them.
    const int result = sqlite3_exec(db_, text, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        fail(result);
}

Query Connection::query(const char* text) {
    if (!db_)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("De database is gesloten."));
    // Asking for the same text again lends the same Statement, so two Query objects for it must
    // not be alive together: they would share position and bindings. If preparing throws, nothing
    // enters the cache.
    auto found = cache_.find(text);
    if (found == cache_.end())
        found = cache_.emplace(text, std::make_unique<Statement>(*this, text, true)).first;
    return Query(*found->second);
}

std::unique_ptr<Statement> Connection::prepare(const std::string& text) {
    if (!db_)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("De database is gesloten."));
    return std::make_unique<Statement>(*this, text, false);
}

qint64 Connection::last_insert_id() const {
    return sqlite3_last_insert_rowid(db_);
}

int Connection::parameter_limit() const {
    // The -1 asks for the current limit without changing it.
    return sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

// ---- Transaction

Transaction::Transaction(Connection& connection)
    : connection_(connection), nested_(connection.handle() && sqlite3_get_autocommit(connection.handle()) == 0) {
    // BEGIN IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
    // halfway through the work. Savepoints may share one name, because SQLite picks the most
    // recent one.
    connection_.exec(nested_ ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    // Calls SQLite directly and ignores the result, as a destructor must not throw. ROLLBACK TO
    // undoes the changes but leaves the savepoint standing, so RELEASE has to remove it.
    if (open_ && connection_.handle())
        sqlite3_exec(connection_.handle(), nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
}

void Transaction::commit() {
    connection_.exec(nested_ ? "RELEASE nested" : "COMMIT");
    // Reached only when the commit succeeded; after a failed one the destructor still rolls back.
    // Releasing a savepoint is not final: the outer transaction can still undo its changes.
    open_ = false;
}

ReadSnapshot::ReadSnapshot(Connection& connection)
    : connection_(connection), own_(connection.handle() && sqlite3_get_autocommit(connection.handle()) != 0) {
    // Inside an open transaction the reads already share one view, so nothing is begun. A plain
    // BEGIN takes no lock yet: the view is fixed by the first read after it. Write nothing
    // meanwhile, because a Transaction started inside becomes a savepoint and is lost in the final
    // ROLLBACK.
    if (own_)
        connection_.exec("BEGIN");
}

ReadSnapshot::~ReadSnapshot() {
    // Only reads happened: ending it cannot lose anything.
    if (own_ && connection_.handle() && sqlite3_get_autocommit(connection_.handle()) == 0)
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace sql
