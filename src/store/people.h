#pragma once

#include "store/rows.h"

#include <QString>
#include <vector>

class Database;

// Whose hours a list or a figure takes: everyone's, the user's own (entries nobody sent: `mobile_employee`
// NULL) or those of one sender (entries whose `mobile_employee` is exactly that name).
struct People {
    enum class Kind { everyone, own, sender };
    Kind kind = Kind::everyone;
    QString sender; // the name, for Kind::sender

    static People everyone() { return {}; }
    static People own() { return {Kind::own, QString()}; }
    static People of(const QString& sender) { return {Kind::sender, sender}; }

    // Whether `row` is one of these people's entries.
    bool takes(const EntryRow& row) const;
    // The same test as an SQL condition on `column` (the entries' mobile_employee), with one parameter
    // `:people_sender` to bind through bind_sender() when the condition has it.
    QString condition(const QString& column) const;
    bool has_parameter() const { return kind == Kind::sender; }

    bool operator==(const People&) const = default;
};

// The distinct names of the people who sent entries, sorted as the store compares text (byte for byte).
std::vector<QString> senders(Database& db);
