#pragma once

#include <QtGlobal>
#include <optional>
#include <string>

// Whether an entry is on a draft invoice: its order id reads as a number other than 0. No id, an empty text,
// 0 and '0' all mean "not billed" (an older version or the sqlite3 shell may have left any of them). Every
// place that asks (the draft, the reports, undoing an import, the entry list's warnings) uses this one rule,
// in C++ for a row that was read and in SQL for a query; SQLite's CAST and the read row agree on every value.
inline bool is_billed(std::optional<qint64> order_id) {
    return order_id.value_or(0) != 0;
}

// The rule in SQL, for the entries table under `alias` ("" for none).
inline std::string billed_condition(const std::string& alias = std::string()) {
    const std::string column = (alias.empty() ? std::string() : alias + ".") + "billit_order_id";
    return "(" + column + " IS NOT NULL AND CAST(" + column + " AS INTEGER) <> 0)";
}
inline std::string unbilled_condition(const std::string& alias = std::string()) {
    return "(NOT " + billed_condition(alias) + ")";
}
