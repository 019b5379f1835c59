#pragma once

#include "ui/view_context.h"

#include "store/rows.h"

#include <QDialog>
#include <optional>
#include <vector>

class ClientSuggestions;
class EntryTable;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// The dialog in which the user registers a block of working time or changes one. It checks date, times
// and the required fields, finds or creates the client by the typed name, writes the entry and reports the
// change (changed()). It reads the clients and categories once, when it opens.
class EntryDialog : public QDialog {
    Q_OBJECT

public:
    // Builds and shows the dialog (window-modal) and returns at once; it deletes itself when it closes.
    EntryDialog(const ViewContext& ctx, QWidget* parent, std::optional<EntryRow> entry);

    // The Save button's action. False when a check failed (the error line says why), or when the user went
    // back from the question whether a new client's name was meant as a known one.
    bool save();
    ClientSuggestions* client_suggestions() const { return suggestions_; }

    QString error_text() const;

    // A new entry like `row`: its client, category and (with_description) description, on today's date.
    // Counts as untouched, so Escape closes it without asking.
    void fill_like(const EntryRow& row, bool with_description = true);
    // A new entry on this date (stored form), or from `start` to `end` (HH:MM); untouched likewise.
    void fill_date(const QString& date);
    void fill_times(const QString& start, const QString& end);

Q_SIGNALS:
    // The entry was saved; the owner runs the refresh cycle.
    void changed();

protected:
    // Escape closes the dialog only when nothing was typed, or after the user agreed to discard it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Writes the edit over the entry as the dialog opened it, asking when it changed elsewhere meanwhile. False
    // when the user went back to the dialog.
    bool store_edit(const EntryValues& values);
    // The fields as they are now, to tell whether the user typed anything since the dialog opened.
    QStringList field_texts() const;

    QLabel* caption(QWidget* parent, QGridLayout* grid, const QString& text, int row);
    QLineEdit* small_field(QWidget* parent, QGridLayout* row, const QString& text, int column);
    void show_error(const QString& text);
    // A known client was picked: a new entry whose category the user has not chosen takes the one last used
    // with that client.
    void follow_client(const QString& name);
    QStringList client_names() const;

    ViewContext ctx_;
    std::optional<EntryRow> entry_;
    std::vector<ClientRow> customers_;
    std::vector<CategoryRow> projects_;
    QComboBox* customer_ = nullptr;
    QLineEdit* description_ = nullptr;
    QComboBox* project_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QCheckBox* billable_ = nullptr;
    QLabel* error_ = nullptr;
    ClientSuggestions* suggestions_ = nullptr;
    bool category_chosen_ = false;
    QStringList opened_with_;
};

// Opens the entry dialog over `parent` for the table's selected entry, read anew from the store; nothing
// without a selection.
EntryDialog* edit_selected_entry(const ViewContext& ctx, QWidget* parent, const EntryTable* table);
// Opens the entry dialog over `parent` for a new entry like the table's selected one ("again"); nothing without
// a selection.
EntryDialog* again_selected_entry(const ViewContext& ctx, QWidget* parent, const EntryTable* table);
