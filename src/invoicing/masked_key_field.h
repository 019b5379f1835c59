#pragma once

#include <QLineEdit>

// The text field of the Billit API key. Masked it shows one "•" per character, and copying or cutting
// puts those mask characters on the clipboard instead of the key: a plain QLineEdit in password mode copies
// nothing and still deletes on cut. Revealed by the user it is an ordinary field, except that it never leaves
// its text on the X11 primary selection, where a plain field puts whatever is selected in it: any program
// could read the key there, long after the field was masked again.
class MaskedKeyField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr char16_t MASK_CHARACTER = u'\u2022';

    explicit MaskedKeyField(QWidget* parent = nullptr);

    bool masked() const { return echoMode() != QLineEdit::Normal; }
    void set_masked(bool masked);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Takes back the primary selection when this program offers part of the key there.
    void withdraw_from_selection() const;
    // Puts one mask character per selected character on the clipboard.
    void copy_mask() const;
};
