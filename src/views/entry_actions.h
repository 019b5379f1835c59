#pragma once

#include "store/rows.h"
#include "ui/view_context.h"

class QWidget;

// Deletes `entry` (as the user saw it) after asking, and a second time for an entry on a Billit draft; says so
// when it changed or was removed elsewhere meanwhile. True when it was deleted.
bool delete_entry_asking(const ViewContext& ctx, QWidget* parent, const EntryRow& entry);
