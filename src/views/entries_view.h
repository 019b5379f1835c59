#pragma once

#include "ui/view_context.h"

#include "store/rows.h"

#include <QFrame>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class EntryTable;
class QComboBox;
class QLineEdit;
class QPushButton;

// The view of all entries: a search field and a category filter over the entry table, the actions on the
// selected entry (edit, delete, draft invoice) and the CSV export of every entry.
class EntriesView : public QFrame {
    Q_OBJECT

public:
    explicit EntriesView(const ViewContext& ctx);

    // The filter's choices anew from the active categories, keeping the chosen one while it exists.
    void update_filter_choices(const std::vector<CategoryRow>& projects);
    // Fills the table with the entries of the search text and the chosen category. Given the full entry list,
    // the view keeps it and finds the entries in it, with the store's own matching; without one (or when the
    // list holds texts only the store matches exactly) the store is asked.
    void refresh_entries(const std::shared_ptr<const std::vector<EntryRow>>& all_entries = nullptr);
    // Opens the entry dialog for the selected entry (also on a double-click).
    void edit_selected();
    void delete_selected();
    // Opens a new entry like the selected one: its client, category and description, today (Ctrl+D).
    void again_selected();
    void export_csv();

    EntryTable* table() const { return table_; }
    QLineEdit* search_field() const { return search_; }
    QComboBox* filter() const { return filter_; }
    QPushButton* invoicing_action_button() const { return invoicing_action_button_; }

Q_SIGNALS:
    // The store changed (an entry was deleted or saved); the owner runs the refresh cycle.
    void changed();
    // The invoicing action button was clicked, with the selected entry's id (nothing without a selection);
    // the owner passes it to the invoicing side, which also gives the button its text.
    void invoice_requested(std::optional<qint64> entry_id);

private:
    ViewContext ctx_;
    QLineEdit* search_ = nullptr;
    QComboBox* filter_ = nullptr;
    EntryTable* table_ = nullptr;
    QPushButton* invoicing_action_button_ = nullptr;
    std::shared_ptr<const std::vector<EntryRow>> all_entries_;
    std::vector<CategoryRow> categories_; // the filter's choices after the first
    // What the last search in the kept list found, until the list changes.
    struct FoundEntries {
        QString search;
        std::optional<qint64> project_id;
        std::vector<std::uint32_t> places;
    };
    std::optional<FoundEntries> last_found_;
};
