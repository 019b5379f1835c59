#pragma once

#include <Qt>

// Item data roles that our table models answer beyond Qt's own.

// A cell's short text, shown instead of its text where the column is too narrow for that ("#8149" for
// "Concept #8149"); the whole text is then the cell's tooltip.
constexpr int SHORT_TEXT_ROLE = Qt::UserRole + 40;
