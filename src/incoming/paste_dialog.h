#pragma once

#include <QDialog>

class HoursApp;
class IncomingView;
class QPlainTextEdit;
class QPushButton;

// The dialog in which the user pastes an hours message copied from WhatsApp Desktop, or opens an hours
// document instead. It belongs to the main window, deletes itself when it closes, and closes after an import
// that read its payload; after a failed import it stays open with its text. Its texts are Dutch only.
class PasteDialog : public QDialog {
    Q_OBJECT

public:
    PasteDialog(HoursApp& app, IncomingView& view);

    // Replaces the text box's content with the clipboard's text; reports an empty clipboard.
    void paste_clipboard();
    // Asks for an hours document (this dialog as parent) and imports it; closes after a read import.
    void choose_document();
    // Imports the text box's content; closes after a read import.
    bool import_message();

    QPlainTextEdit* text_box() const { return text_; }

private:
    HoursApp& app_;
    IncomingView& view_;
    QPlainTextEdit* text_ = nullptr;
};
