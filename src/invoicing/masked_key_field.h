#pragma once

#include <QLineEdit>

// The text field of the Billit API key. Masked it shows one "•" per character, and copying or cutting
// puts those mask characters on the clipboard instead of the key: a plain QLineEdit in password mode copies
// nothing and still deletes on cut. Revealed by the user it is an ordinary field.
class MaskedKeyField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr char16_t MASK_CHARACTER = u'\u2022';

    explicit MaskedKeyField(QWidget* parent = nullptr);

    bool masked() const { return echoMode() != QLineEdit::Normal; }
    void set_masked(bool masked);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Puts one mask character per selected character on the clipboard.
    void copy_mask() const;
};
