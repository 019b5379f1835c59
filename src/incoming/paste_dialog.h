#pragma once

#include "ui/view_context.h"

#include "ui/prompter.h"

#include <QDialog>
#include <QList>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// The dialog in which the user pastes an hours message copied from WhatsApp Desktop, or opens an hours
// document instead. It belongs to the main window, deletes itself when it closes, and closes after an import
// that read its payload; after a failed import it stays open with its text. Its texts are Dutch only.
class PasteDialog : public QDialog {
    Q_OBJECT

public:
    // Both imports report their own failures and return true once the payload was read.
    using Import = std::function<bool(const QString&)>;

    // `message_import` imports the text of an hours message, `document_import` the hours document at a path.
    PasteDialog(const ViewContext& ctx, QWidget* parent, Import message_import, Import document_import);

    // Replaces the text box's content with the clipboard's text; reports an empty clipboard.
    void paste_clipboard();
    // Asks for an hours document (this dialog as parent) and imports it; closes after a read import.
    void choose_document();
    // Imports the text box's content; closes after a read import.
    bool import_message();

    QPlainTextEdit* text_box() const { return text_; }

private:
    ViewContext ctx_;
    Import import_message_;
    Import import_document_;
    QPlainTextEdit* text_ = nullptr;
};

// The title and the file types of the dialog that opens an hours document, wherever it opens.
inline const QString HOURS_DOCUMENT_DIALOG_TITLE = QStringLiteral("Tavimosto-document openen");
QList<FileType> hours_document_types();
