#pragma once

namespace sql {
class Connection;
}

// Makes the SQL function entry_minutes(start, end) known to the connection (the store does this when it opens):
// the minutes of an entry, counted exactly as safe_minutes_between counts them, so that figures summed in SQL
// agree with those the program sums itself.
void register_entry_minutes(sql::Connection& connection);
