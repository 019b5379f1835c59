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
// (Built by appending: GCC 12 at -O3 warns falsely about a literal put before a temporary string.)
inline std::string billed_condition(const std::string& alias = std::string()) {
    std::string column = alias;
    if (!column.empty())
        column += '.';
    column += "billit_order_id";
    std::string condition = "(";
    condition += column;
    condition += " IS NOT NULL AND CAST(";
    condition += column;
    condition += " AS INTEGER) <> 0)";
    return condition;
}
inline std::string unbilled_condition(const std::string& alias = std::string()) {
    std::string condition = "(NOT ";
    condition += billed_condition(alias);
    condition += ')';
    return condition;
}
