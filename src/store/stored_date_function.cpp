#include "store/stored_date_function.h"

#include "core/dates.h"
#include "store/sqlite.h"

#include <QString>
#include <sqlite3.h>

namespace {

// is_stored_date(text). The value is read as the entry list reads it (the column's text as UTF-8); NULL is no date.
void is_stored_date_function(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* bytes = sqlite3_value_text(values[0]);
    const int size = sqlite3_value_bytes(values[0]);
    // The stored form is ten ASCII characters; any other length cannot be one.
    if (!bytes || size != 10) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, is_stored_date(QString::fromUtf8(reinterpret_cast<const char*>(bytes), size)) ? 1 : 0);
}

} // namespace

void register_is_stored_date(sql::Connection& connection) {
    const int result = sqlite3_create_function_v2(connection.handle(), "is_stored_date", 1,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                  is_stored_date_function, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        connection.fail(result);
}
