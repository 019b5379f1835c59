#include "invoicing/masked_key_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

MaskedKeyField::MaskedKeyField(QWidget* parent) : QLineEdit(parent) {
    set_masked(true);
}

void MaskedKeyField::set_masked(bool masked) {
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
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
