#include "invoicing/masked_key_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

MaskedKeyField::MaskedKeyField(QWidget* parent) : QLineEdit(parent) {
    set_masked(true);
    // A selection made by the program (select all from the menu) reaches the primary selection later on.
    connect(this, &QLineEdit::selectionChanged, this, &MaskedKeyField::withdraw_from_selection, Qt::QueuedConnection);
}

void MaskedKeyField::set_masked(bool masked) {
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    withdraw_from_selection();
}

bool MaskedKeyField::event(QEvent* event) {
    // The line edit offers its selection to the primary selection while it handles a mouse release, a
    // double click or a selecting key; whatever it offered is taken back before anyone can ask for it.
    const QEvent::Type type = event->type();
    const bool handled = QLineEdit::event(event);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseMove || type == QEvent::KeyPress)
        withdraw_from_selection();
    return handled;
}

void MaskedKeyField::withdraw_from_selection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !clipboard->ownsSelection())
        return;
    const QString offered = clipboard->text(QClipboard::Selection);
    if (!offered.isEmpty() && text().contains(offered))
        clipboard->clear(QClipboard::Selection);
}

void MaskedKeyField::keyPressEvent(QKeyEvent* event) {
    if (masked() && (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
        if (hasSelectedText()) {
            copy_mask();
            if (event->matches(QKeySequence::Cut) && !isReadOnly())
                del();
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedKeyField::copy_mask() const {
    // Counted in characters, so a character beyond U+FFFF (two UTF-16 units) gives one mask character too.
    const QString mask(selectedText().toUcs4().size(), QChar(MASK_CHARACTER));
    QGuiApplication::clipboard()->setText(mask);
}
