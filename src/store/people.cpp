/*
 * Decides whose entries count, for a row in memory with takes() and in SQL with condition(). The
 * two must change together, or lists filtered in memory and figures from the store would disagree.
 */
#include "store/people.h"

#include "store/database.h"

bool People::takes(const EntryRow& row) const {
    switch (kind) {
    case Kind::everyone:
        return true;
    case Kind::own:
        return !row.mobile_employee().has_value();
    case Kind::sender:
        return row.mobile_employee().has_value() && *row.mobile_employee() == sender;
    }
    return true;
}

// `column` is pasted into the SQL as it stands, so it must come from code; the sender's name goes
// through the parameter.
QString People::condition(const QString& column) const {
    switch (kind) {
    case Kind::everyone:
        return QStringLiteral("1");
    case Kind::own:
        return column + QStringLiteral(" IS NULL");
    case Kind::sender:
        return column + QStringLiteral(" = :people_sender");
    }
    return QStringLiteral("1");
}

std::vector<QString> senders(Database& db) {
    auto query = db.connection().query(
        "SELECT DISTINCT mobile_employee FROM entries WHERE mobile_employee IS NOT NULL ORDER BY mobile_employee");
    std::vector<QString> names;
    while (query->step())
        names.push_back(query->text(0));
    return names;
}
