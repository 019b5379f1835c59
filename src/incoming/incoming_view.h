#pragma once

#include "ui/prompter.h"

#include "incoming/hours_reader.h"
#include "incoming/paste_dialog.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class HoursApp;
class ImportedHoursModel;

class QLabel;
class QTableView;

// The incoming hours view: takes in the hours that subcontractors send from the mobile app, as an opened
// hours document or as a pasted hours message, lists what each import stored (newest on top) and reports the
// count. Every import ends with the main window's refresh cycle, so the other views show the new hours.
class IncomingView : public QFrame {
    Q_OBJECT

public:
    explicit IncomingView(HoursApp& app, QWidget* parent = nullptr);

    // Asks for an hours document (the main window as parent) and imports it; nothing when cancelled.
    void choose_mobile_document();
    // Opens the paste dialog. It is window-modal but does not block.
    void import_whatsapp_dialog();
    // Imports the hours message in `text`: true once its payload was read, also when nothing in it was new;
    // false after a reported failure.
    bool import_whatsapp_message(const QString& text);
    // Imports the hours document at `path`: false after a reported failure, else as import_whatsapp_message.
    bool import_document_path(const QString& path);

    QLabel* status_line() const { return status_; }
    ImportedHoursModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    // The paste dialog while it is open.
    PasteDialog* paste_dialog() const { return dialog_; }

private:
    // Stores the entries of a payload read from a message or a document and reports the outcome.
    bool import_payload(const HoursPayload& read);
    void set_status(const QString& text, const QString& color);

    HoursApp& app_;
    QLabel* status_ = nullptr;
    ImportedHoursModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QPointer<PasteDialog> dialog_;
};

// The title and the file types of the dialog that opens an hours document, wherever it opens.
inline const QString HOURS_DOCUMENT_DIALOG_TITLE = QStringLiteral("Tavimosto-document openen");
QList<FileType> hours_document_types();
