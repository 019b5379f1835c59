/*
 * Adds to an SQLite connection a two-argument SQL function giving the minutes between two clock
 * times, with a quick path for the usual form and the program's own time routine for the rest.
 */
#include "store/entry_minutes_function.h"

#include "core/times.h"
#include "store/sqlite.h"

#include <QString>
#include <sqlite3.h>

namespace {

// entry_minutes(start, end). The stored form "HH:MM" is counted from its bytes; anything else is read as the
// entry list reads it (the column's text as UTF-8) and handed to safe_minutes_between, so both always agree.
void entry_minutes_function(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* start = sqlite3_value_text(values[0]);
    // Asked for after the text: sqlite3_value_text may convert the value, and the size must be
    // that of the converted bytes.
    const int start_size = sqlite3_value_bytes(values[0]);
    const auto* end = sqlite3_value_text(values[1]);
    const int end_size = sqlite3_value_bytes(values[1]);
    const auto plain = [](const unsigned char* text, int size) {
        // SQL NULL arrives as a null pointer, so pointer and size are tested before any byte is
        // read.
        return text && size == 5 && text[2] == ':' && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' &&
               text[1] <= '9' && text[3] >= '0' && text[3] <= '9' && text[4] >= '0' && text[4] <= '9';
    };
    if (plain(start, start_size) && plain(end, end_size)) {
        const auto minutes = [](const unsigned char* t) {
            return ((t[0] - '0') * 10 + (t[1] - '0')) * 60 + (t[3] - '0') * 10 + (t[4] - '0');
        };
        // 09:15 to 10:45 gives 645 - 555 = 90; 22:00 to 01:00 gives 60 - 1320, which becomes 0.
        const int difference = minutes(end) - minutes(start);
        sqlite3_result_int(context, difference > 0 ? difference : 0);
        return;
    }
    const auto text = [](const unsigned char* bytes, int size) {
        // NULL becomes an empty text here.
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
    };
    sqlite3_result_int(context, safe_minutes_between(text(start, start_size), text(end, end_size)));
}

} // namespace

void register_entry_minutes(sql::Connection& connection) {
    // SQLITE_DETERMINISTIC lets SQLite reuse a result, so equal arguments must keep giving equal
    // minutes.
    const int result = sqlite3_create_function_v2(connection.handle(), "entry_minutes", 2,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                  entry_minutes_function, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        connection.fail(result);
}
