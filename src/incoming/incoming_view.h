#pragma once

#include "ui/empty_text_table.h"
#include "ui/view_context.h"

#include "ui/prompter.h"

#include "incoming/hours_reader.h"
#include "incoming/paste_dialog.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPointer>

class ImportedHoursModel;
struct EntryChanges;

class QLabel;
class QPushButton;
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
    // The list of recent imports (the imported entries of the last IMPORTS_LISTED_DAYS days) may have
    // changed: read anew now while the view is shown, else when it is next shown.
    void refresh_mobile();
    // Entries were written through the model: entries only added (an import) are put on top of the list, read
    // by themselves; anything else reads the list anew (as refresh_mobile).
    void entries_written(const EntryChanges& changes);
    // Undoes the import of the selected line, after a question that names what goes and what stays. True
    // when entries were removed.
    bool undo_selected_import();
    static constexpr int IMPORTS_LISTED_DAYS = 30;

    QLabel* status_line() const { return status_; }
    ImportedHoursModel* model() const { return model_; }
    EmptyTextTable* table() const { return table_; }
    QPushButton* undo_button() const { return undo_; }
    // The paste dialog while it is open.
    PasteDialog* paste_dialog() const { return dialog_; }

Q_SIGNALS:
    // An import stored its entries, or one was undone; the owner runs the refresh cycle.
    void changed();

protected:
    // Another instance may have imported, or a backup may have been restored, since the list was read.
    void showEvent(QShowEvent* event) override;

private:
    void read_imports();
    // Puts the imports stored since the list was read on top of it.
    void read_newer_imports();
    // Stores the entries of a payload read from a message or a document and reports the outcome.
    bool import_payload(const HoursPayload& read, ImportSource source);
    std::optional<qint64> selected_batch() const;
    void update_undo_button();
    void set_status(const QString& text, const QString& color);

    ViewContext ctx_;
    QLabel* status_ = nullptr;
    ImportedHoursModel* model_ = nullptr;
    EmptyTextTable* table_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPointer<PasteDialog> dialog_;
    // The list misses something (or was never read), and the day it was read on.
    bool stale_ = true;
    QDate read_on_;
};
