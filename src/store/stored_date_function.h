#pragma once

namespace sql {
class Connection;
}

// Makes the SQL function is_stored_date(text) known to the connection (the store does this when it opens): 1 when
// the text is a real calendar date in the stored form, decided by is_stored_date itself, so that the figures
// summed in SQL take exactly the entries the entry list takes. SQLite's date() would let 2024-02-30 through.
void register_is_stored_date(sql::Connection& connection);
