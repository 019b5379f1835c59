#pragma once

#include "store/rows.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The CSV file of all entries: UTF-8 with a byte-order mark, ";" between fields, CR LF after every row, a
// Dutch header row of ten columns and one row per entry in the given order. A field holding ";", a double
// quote, CR or LF is quoted, with its quotes doubled. A stored text that starts with "=", "+", "-", "@", a tab
// or a CR and is not a plain number gets a leading apostrophe first, so that no spreadsheet runs it as a formula.
QByteArray csv_bytes(const std::vector<EntryRow>& entries);

// Writes the file in one go: an existing file is replaced only once the new one is complete. Gives the
// reason when the file could not be written.
std::optional<QString> write_csv(const QString& path, const std::vector<EntryRow>& entries);
