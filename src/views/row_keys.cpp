/*
 * Ties keyboard shortcuts to an entry table so that each key runs a callback given by the owner,
 * and composes tooltips that name a key.
 */
#include "views/row_keys.h"

#include "views/entry_table.h"

#include <QKeySequence>
#include <QShortcut>

namespace {

void bind_key(EntryTable* table, const QKeySequence& key, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(key, table);
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, table, action);
}

} // namespace

void bind_row_keys(EntryTable* table, std::function<void()> edit, std::function<void()> remove,
                   std::function<void()> again) {
    // Qt has separate codes for the main Enter key and the keypad's, so both are bound.
    bind_key(table, QKeySequence(Qt::Key_Return), edit);
    bind_key(table, QKeySequence(Qt::Key_Enter), edit);
    if (remove)
        bind_key(table, QKeySequence(Qt::Key_Delete), remove);
    bind_key(table, QKeySequence(Qt::CTRL | Qt::Key_D), again);
}

QString with_key(const QString& what, const QString& key) {
    return QStringLiteral("%1 (%2)").arg(what, key);
}
