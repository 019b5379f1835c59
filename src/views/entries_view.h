#pragma once

#include "ui/view_context.h"

#include "store/rows.h"
#include "views/entry_filter.h"

#include <QFrame>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class EntryTable;
class PeriodPicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The view of all entries: a search field, a category, a period and whose hours over the entry table with
// the totals of what it shows (with the billable hours that have no hourly rate), the actions on the selected entry
// (edit, delete, draft invoice) and the CSV export of every entry or of the shown ones.
class EntriesView : public QFrame {
    Q_OBJECT

public:
    explicit EntriesView(const ViewContext& ctx);

    // The filter's choices anew from the active categories, keeping the chosen one while it exists.
    void update_filter_choices(const std::vector<CategoryRow>& projects);
    // Fills the table with the entries of the search text, the chosen category, period and people, and the
    // totals line with their figures. Given the full entry list,
    // the view keeps it and finds the entries in it, with the store's own matching; without one (or when the
    // list holds texts only the store matches exactly) the store is asked.
    void refresh_entries(const std::shared_ptr<const EntryList>& all_entries = nullptr);
    // Opens the entry dialog for the selected entry (also on a double-click).
    void edit_selected();
    void delete_selected();
    // Opens a new entry like the selected one: its client, category and description, today (Ctrl+D).
    void again_selected();
    void export_csv();

    EntryTable* table() const { return table_; }
    QLineEdit* search_field() const { return search_; }
    QComboBox* filter() const { return filter_; }
    PeriodPicker* period_picker() const { return period_; }
    QComboBox* people_choice() const { return people_; }
    QLabel* period_message() const { return period_message_; }
    QLabel* totals_line() const { return totals_; }
    // Beside the totals: the billable hours shown that have no hourly rate (hidden when there are none).
    QLabel* unrated_label() const { return unrated_; }
    // The period and people the table is narrowed by now.
    const EntryFilter& entry_filter() const { return entry_filter_; }
    QPushButton* invoicing_action_button() const { return invoicing_action_button_; }

Q_SIGNALS:
    // The store changed (an entry was deleted or saved); the owner runs the refresh cycle.
    void changed();
    // The invoicing action button was clicked, with the selected entry's id (nothing without a selection);
    // the owner passes it to the invoicing side, which also gives the button its text.
    void invoice_requested(std::optional<qint64> entry_id);

private:
    // Takes the chosen period (the typed dates of a range only when they read) and whose hours, and fills
    // the table anew; a range that does not read keeps the filter there was and says why.
    void apply_filter_choices();
    // The people choice anew from the senders' names, keeping the chosen one while it exists.
    void update_people_choices(const std::vector<QString>& senders);
    // Whether anything narrows the list: search, category, period or people.
    bool narrowed() const;
    void show_totals(const EntryTotals& totals);

    ViewContext ctx_;
    QLineEdit* search_ = nullptr;
    QComboBox* filter_ = nullptr;
    PeriodPicker* period_ = nullptr;
    QComboBox* people_ = nullptr;
    QLabel* period_message_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* unrated_ = nullptr;
    EntryTable* table_ = nullptr;
    EntryFilter entry_filter_;
    std::vector<QString> senders_; // the people choice's names after "everyone" and "own hours"
    QPushButton* invoicing_action_button_ = nullptr;
    std::shared_ptr<const EntryList> all_entries_;
    std::vector<CategoryRow> categories_; // the filter's choices after the first
    // What the last searches in the kept list found, until the list changes, newest last: typing on narrows
    // the latest, a backspace takes back an earlier one without searching.
    struct FoundEntries {
        QString search;
        std::optional<qint64> project_id;
        std::shared_ptr<const std::vector<std::uint32_t>> places;
        std::optional<EntryTotals> totals; // of every place, once asked
    };
    static constexpr std::size_t KEPT_SEARCHES = 12;
    std::vector<FoundEntries> found_;
};
