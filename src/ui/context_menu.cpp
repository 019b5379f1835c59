#include "ui/context_menu.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The one-line field that does the work: the field itself, or the text part of an editable drop-down.
QLineEdit* line_of(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit();
    return nullptr;
}

// The field a right-click on `widget` belongs to: a drop-down counts as one field with its text part.
QWidget* field_for(QObject* widget) {
    auto* w = qobject_cast<QWidget*>(widget);
    if (!w)
        return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w)
        return combo;
    if (qobject_cast<QComboBox*>(w))
        return w;
    if (qobject_cast<QLineEdit*>(w))
        return w;
    return nullptr;
}

} // namespace

ContextMenu::ContextMenu(QWidget* parent) : QMenu(parent) {
    setTearOffEnabled(false);
    addAction(QStringLiteral("Knippen"), this, [this] { context_action(QStringLiteral("cut")); });
    addAction(QStringLiteral("Kopiëren"), this, [this] { context_action(QStringLiteral("copy")); });
    addAction(QStringLiteral("Plakken"), this, [this] { context_action(QStringLiteral("paste")); });
    addSeparator();
    addAction(QStringLiteral("Alles selecteren"), this, [this] { context_select_all(); });
}

bool ContextMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu)
        return false;
    QWidget* field = field_for(watched);
    if (!field)
        return false;
    show_context_menu(field, static_cast<QContextMenuEvent*>(event)->globalPos());
    return true; // the field does no handling of its own
}

void ContextMenu::show_context_menu(QWidget* field, const QPoint& global_position) {
    field_ = field;
    field->setFocus(Qt::MouseFocusReason);
    popup(global_position);
}

void ContextMenu::context_action(const QString& action) {
    QLineEdit* line = field_ ? line_of(field_) : nullptr;
    if (!line)
        return;
    // The field gets its own keyboard shortcut, so it does exactly what Ctrl+X/C/V do there: a field that
    // cannot be edited keeps its text, and a field with its own handling (the masked key) keeps it too.
    const QKeySequence::StandardKey key = action == QLatin1String("cut")    ? QKeySequence::Cut
                                          : action == QLatin1String("copy") ? QKeySequence::Copy
                                                                            : QKeySequence::Paste;
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    if (bindings.isEmpty())
        return;
    const QKeyCombination combination = bindings.constFirst()[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(line, &release);
}

void ContextMenu::context_select_all() {
    QLineEdit* line = field_ ? line_of(field_) : nullptr;
    if (!line)
        return;
    // Selecting from the start leaves the insert cursor at the end of the text.
    line->setSelection(0, static_cast<int>(line->text().size()));
}

ContextMenu* setup_context_menu(QWidget* main_window) {
    auto* menu = new ContextMenu(main_window);
    qApp->installEventFilter(menu);
    return menu;
}
