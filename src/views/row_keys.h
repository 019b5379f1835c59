#pragma once

#include <QString>
#include <functional>

class EntryTable;

// The keys of an entry table's selected row, active while the table has the focus: Enter edits the row,
// Delete deletes it (when `remove` is given), Ctrl+D opens a new entry like it ("again").
void bind_row_keys(EntryTable* table, std::function<void()> edit, std::function<void()> remove,
                   std::function<void()> again);

// A button's tooltip: what it does, with its key in brackets ("Bewerken (Enter)").
QString with_key(const QString& what, const QString& key);
