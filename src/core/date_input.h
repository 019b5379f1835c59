#pragma once

#include <QString>
#include <optional>

// Reads a work date as the user types it and gives the stored form "YYYY-MM-DD". Accepted, as the whole
// text and with ASCII digits only: YYYY-MM-DD, YYYYMMDD, YYYY-Www, YYYYWww (the Monday of ISO week ww),
// YYYY-Www-D and YYYYWwwD (day D of that week, 1 = Monday). Years 0001-9999; dates must exist and weeks
// must exist in their ISO year. Anything else gives nothing.
std::optional<QString> parse_entry_date(const QString& text);
