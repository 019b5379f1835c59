#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A thin layer over SQLite's C API: one connection, prepared statements read by column name, and a guard
// for immediate transactions. Nothing outside the store includes sqlite3.h.
namespace sql {

// How long a write waits for another program's lock (a second instance importing a document) before it fails.
inline constexpr std::chrono::milliseconds DEFAULT_BUSY_TIMEOUT{5000};

class Connection;

// One prepared statement. Columns are found by name once (column()), then read by index in row loops.
class Statement {
public:
    Statement(Connection& connection, const std::string& text, bool persistent);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const char* name, qint64 value);
    void bind(const char* name, const QString& value);
    void bind(const char* name, std::optional<qint64> value);
    void bind(const char* name, const std::optional<QString>& value);
    void bind_null(const char* name);
    // Positional binding (1-based), for statements with a variable number of parameters.
    void bind_at(int index, qint64 value);
    void bind_at(int index, const QString& value);

    // Advances to the next row; false when there are no more.
    bool step();
    // Runs a statement that gives no rows.
    void run();
    void reset();

    int column(const char* name) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step or reset.
    std::string_view text_bytes(int column) const;
    std::optional<qint64> optional_integer(int column) const;
    std::optional<QString> optional_text(int column) const;
    bool is_null(int column) const;
    bool is_integer(int column) const;
    bool is_text(int column) const;

    int column_count() const;
    QString column_name(int column) const;

private:
    int parameter(const char* name) const;

    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
    std::vector<std::string> columns_;
};

// A cached statement in use: resets it and clears its parameters when it goes out of scope, also when an
// exception passes.
class Query {
public:
    explicit Query(Statement& statement) : statement_(&statement) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Statement* operator->() const { return statement_; }
    Statement& operator*() const { return *statement_; }

private:
    Statement* statement_;
};

class Connection {
public:
    // A write that meets another connection's lock waits for it up to `busy_timeout`, then fails.
    explicit Connection(const QString& path, std::chrono::milliseconds busy_timeout = DEFAULT_BUSY_TIMEOUT);
    // A connection that can only read, to a file that must exist.
    struct ReadOnly {};
    Connection(const QString& path, ReadOnly);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close();
    bool is_open() const { return db_ != nullptr; }

    // Runs one or more statements that give no rows.
    void exec(const char* text);
    // A statement prepared once for the life of the connection.
    Query query(const char* text);
    // A statement prepared for one use.
    std::unique_ptr<Statement> prepare(const std::string& text);

    qint64 last_insert_id() const;
    int parameter_limit() const;
    std::chrono::milliseconds busy_timeout() const { return busy_timeout_; }
    // A routine that waits for other programs in steps of its own (and tells the user meanwhile) sets 0.
    void set_busy_timeout(std::chrono::milliseconds timeout);
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(int result) const;

private:
    Connection(const QString& path, std::chrono::milliseconds busy_timeout, int flags);
    sqlite3* db_ = nullptr;
    std::chrono::milliseconds busy_timeout_;
    std::map<std::string, std::unique_ptr<Statement>> cache_;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit() was called. Taking the write lock
// at the start makes a check-then-insert safe against a second instance of the program on the same file.
// Inside another transaction it is a savepoint: commit() keeps its work for the outer transaction to commit,
// destruction without commit() undoes only its own work.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool nested_ = false;
    bool open_ = true;
};

// A read snapshot: several SELECTs that see the same state of the file, also when another program writes in
// between. Outside a transaction it opens a deferred one and ends it on destruction; inside one it does
// nothing, since the open transaction already gives that.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& connection);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& connection_;
    bool own_ = false;
};

} // namespace sql
