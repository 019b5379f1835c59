#pragma once

#include <QString>
#include <stdexcept>

// A database error, carrying SQLite's extended result code. The store never catches these; they pass to
// the caller, and only the callers that can tell the user something useful catch them.
class StoreError : public std::runtime_error {
public:
    StoreError(int extended_code, const QString& message);

    int extended_code() const { return code_; }
    QString message() const { return QString::fromUtf8(what()); }

    // A UNIQUE (or primary key) rule was violated: a name that is taken.
    bool is_unique_violation() const;
    // The file stayed locked by another program for longer than the busy time-out.
    bool is_busy() const;

private:
    int code_;
};

// Why an SQLite call failed, for the user, from its (extended) result code: a full disk, a read or write
// fault, a file that is read-only or held by another program, in words of the program's language; any other
// code in SQLite's own words.
QString sqlite_failure_text(int result_code);

// A text that cannot be stored because it is not valid Unicode (an unpaired surrogate).
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
