#pragma once

#include "ui/view_context.h"

#include "ui/prompter.h"

#include "incoming/hours_reader.h"
#include "incoming/paste_dialog.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class ImportedHoursModel;

class QLabel;
class QTableView;

// The incoming hours view: takes in the hours that subcontractors send from the mobile app, as an opened
// hours document or as a pasted hours message, lists what each import stored (newest on top) and reports the
// count. Every stored import is reported (changed()), so the window refreshes the other views.
class IncomingView : public QFrame {
    Q_OBJECT

public:
    explicit IncomingView(const ViewContext& ctx, QWidget* parent = nullptr);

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

Q_SIGNALS:
    // An import stored its entries; the owner runs the refresh cycle.
    void changed();

private:
    // Stores the entries of a payload read from a message or a document and reports the outcome.
    bool import_payload(const HoursPayload& read);
    void set_status(const QString& text, const QString& color);

    ViewContext ctx_;
    QLabel* status_ = nullptr;
    ImportedHoursModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QPointer<PasteDialog> dialog_;
};
