/*
 * Ties three key combinations to the callbacks handed in and names the first one in a button's
 * tooltip.
 */
#include "app/keyboard_shortcuts.h"

#include "core/language.h"
#include "views/row_keys.h"

#include <QPushButton>
#include <QShortcut>

namespace {

void bind_key(QWidget* window, const QKeySequence& key, const std::function<void()>& action) {
    // The window owns the shortcut, so key and connection end with it; the connection keeps its
    // own copy of the action.
    auto* shortcut = new QShortcut(key, window);
    QObject::connect(shortcut, &QShortcut::activated, window, action);
}

} // namespace

void install_shortcuts(QWidget* window, QPushButton* add_hours, const WindowKeys& keys) {
    bind_key(window, QKeySequence(Qt::CTRL | Qt::Key_N), keys.new_entry);
    bind_key(window, QKeySequence(Qt::CTRL | Qt::Key_F), keys.find);
    bind_key(window, QKeySequence(Qt::CTRL | Qt::Key_T), keys.toggle_timer);
    add_hours->setToolTip(
        with_key(T(QStringLiteral("Uren toevoegen"), QStringLiteral("Add hours")), QStringLiteral("Ctrl+N")));
}
