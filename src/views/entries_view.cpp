/*
 * Shows the stored time entries as a searchable, narrowable table with totals, and starts editing,
 * repeating, deleting, exporting and invoicing from it. Everything that changes what is shown ends
 * in refresh_entries: search text and category are read from their widgets there, while period and
 * person first pass through apply_filter_choices into entry_filter_. With a shared list at hand,
 * the table gets that list plus the positions to show; otherwise the rows come from the store.
 * Position lists of recent searches are kept in found_ and hold only for the list they were made
 * from. Edits and deletions are reported through changed() and do not touch the table directly.
 */
#include "views/entries_view.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/palette.h"
#include "core/write_failure.h"
#include "invoicing/csv_export.h"
#include "invoicing/invoice_amounts.h"
#include "store/billed.h"
#include "store/database.h"
#include "store/entry_search.h"
#include "ui/narrow_row.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/entry_actions.h"
#include "views/entry_dialog.h"
#include "views/entry_form.h"
#include "views/entry_table.h"
#include "views/period_picker.h"
#include "views/row_keys.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace {
// The choice at index 0 of the category box. Because it stands before the categories, the category
// at categories_[i] is at index i + 1 of the box, which is why the code below subtracts one.
QString all_categories() {
    return T(QStringLiteral("Alle categorieën"), QStringLiteral("All categories"));
}

// The minimum width follows the font: with an average character 7 pixels wide, 16 characters give
// 7 * 16 + 30 = 142 pixels. It is a minimum, so the layout may still make the box wider.
QComboBox* choice_box(QWidget* parent, const QString& name, int chars) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFont(ui_font(10));
    box->setMinimumWidth(QFontMetrics(box->font()).averageCharWidth() * chars + 30);
    box->setStyleSheet(QStringLiteral("QComboBox { padding: 5px 6px; }"));
    return box;
}

// A small muted caption before a choice.
QLabel* caption(QWidget* parent, const QString& text) {
    QLabel* label = text_label(parent, text, ui_font(9), palette().MUTED);
    label->setContentsMargins(0, 0, 6, 0);
    return label;
}
} // namespace

// Builds the widgets from top to bottom and connects them. The handlers use members that are
// created further down, such as table_ and totals_; that works because they run on later user
// input, and nothing in here changes the search text or picks a choice. The table stays unfilled
// until refresh_entries is called.
EntriesView::EntriesView(const ViewContext& ctx) : ctx_(ctx) {
    const Palette& p = ::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Search and filter on the left, the buttons on the right; below the width both groups need side by
    // side, the buttons go on a line of their own under the search field, still at the right.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(0);
    auto* finding = new QHBoxLayout;
    finding->setSpacing(0);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setFont(ui_font(10));
    search_->setFixedWidth(QFontMetrics(search_->font()).averageCharWidth() * 22 + 16);
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { padding: 7px 6px; border: 1px solid %1; background: %2; }").arg(p.LINE, p.PANEL));
    search_->setPlaceholderText(
        T(QStringLiteral("Zoeken in omschrijving en klant"), QStringLiteral("Search description and client")));
    // Every change of the text finds anew; keys that change nothing (arrows, Shift) cost nothing.
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh_entries(); });
    finding->addWidget(search_);

    // The box is empty until update_filter_choices fills it. Its index is -1 until then, which the
    // tests for an index above 0 treat as no category chosen.
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("filter_project"));
    filter_->setFont(ui_font(10));
    filter_->setMinimumWidth(QFontMetrics(filter_->font()).averageCharWidth() * 18 + 30);
    filter_->setStyleSheet(QStringLiteral("QComboBox { padding: 5px 6px; }"));
    // activated comes only from a choice by the user, not from setCurrentIndex. Refilling the box
    // in update_filter_choices therefore starts no refresh.
    connect(filter_, &QComboBox::activated, this, [this] { refresh_entries(); });
    finding->addSpacing(10);
    finding->addWidget(filter_);
    finding->addSpacing(10);
    finding->addStretch(1);

    QPushButton* edit = button(
        this, T(QStringLiteral("Bewerken"), QStringLiteral("Edit")), [this] { edit_selected(); }, true);
    edit->setObjectName(QStringLiteral("edit"));
    QPushButton* remove = button(
        this, T(QStringLiteral("Verwijderen"), QStringLiteral("Delete")), [this] { delete_selected(); }, true);
    remove->setObjectName(QStringLiteral("delete"));
    edit->setToolTip(with_key(edit->text(), QStringLiteral("Enter")));
    remove->setToolTip(with_key(remove->text(), T(QStringLiteral("Delete"), QStringLiteral("Delete"))));
    // Labelled and enabled by the window from the invoicing connection; it leads to the draft invoice of the selected
    // entry's client.
    invoicing_action_button_ = button(this, T(QStringLiteral("Concept naar Billit"), QStringLiteral("Draft to Billit")),
                                      [this] { Q_EMIT invoice_requested(table_->selected_id()); });
    invoicing_action_button_->setObjectName(QStringLiteral("invoicing_action_button"));
    QPushButton* export_button = button(
        this, T(QStringLiteral("CSV exporteren"), QStringLiteral("Export CSV")), [this] { export_csv(); }, true);
    export_button->setObjectName(QStringLiteral("export_csv"));
    actions->addStretch(1);
    actions->addWidget(edit);
    actions->addSpacing(8);
    actions->addWidget(remove);
    actions->addSpacing(8);
    actions->addWidget(invoicing_action_button_);
    actions->addSpacing(8);
    actions->addWidget(export_button);
    controls->addLayout(finding);
    controls->addLayout(actions);
    column->addLayout(controls);
    stack_when_narrow(this, controls);

    // The period and whose hours, on a line of their own under the search.
    auto* narrowing = new QHBoxLayout;
    narrowing->setSpacing(0);
    narrowing->addWidget(caption(this, T(QStringLiteral("Periode"), QStringLiteral("Period"))));
    period_ = new PeriodPicker(ctx_.clock, this);
    connect(period_, &PeriodPicker::edited, this, [this] { apply_filter_choices(); });
    narrowing->addWidget(period_);
    narrowing->addSpacing(18);
    narrowing->addWidget(caption(this, T(QStringLiteral("Wie"), QStringLiteral("Who"))));
    people_ = choice_box(this, QStringLiteral("filter_people"), 16);
    // With no senders this puts in just the two fixed choices, everyone and own hours. The senders
    // follow with the first refresh_entries.
    update_people_choices({});
    connect(people_, &QComboBox::activated, this, [this] { apply_filter_choices(); });
    narrowing->addWidget(people_);
    narrowing->addStretch(1);
    column->addLayout(narrowing);
    period_message_ = error_line(this);
    period_message_->setObjectName(QStringLiteral("period_message"));
    period_message_->setMinimumHeight(0);
    // A hidden widget gets no room in the layout, so the line takes up space only while there is a
    // message.
    period_message_->hide();
    column->addWidget(period_message_);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("entries_panel"));
    // The name in the selector keeps the border to this frame. A bare QFrame rule would also reach
    // the labels and the table inside, whose classes derive from QFrame.
    panel->setStyleSheet(
        QStringLiteral("QFrame#entries_panel { background: %1; border: 1px solid %2; }").arg(p.PANEL, p.LINE));
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(14, 14, 14, 14);
    table_ = new EntryTable(panel);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] { edit_selected(); });
    table_->setObjectName(QStringLiteral("entries_tree"));
    bind_row_keys(
        table_, [this] { edit_selected(); }, [this] { delete_selected(); }, [this] { again_selected(); });
    table_->setToolTip(T(QStringLiteral("Enter: bewerken · Delete: verwijderen · Ctrl+D: opnieuw"),
                         QStringLiteral("Enter: edit · Delete: delete · Ctrl+D: again")));
    search_->setToolTip(with_key(search_->placeholderText(), QStringLiteral("Ctrl+F")));
    table_->set_empty_text(T(QStringLiteral("Nog geen registraties"), QStringLiteral("No entries yet")));
    inside->addWidget(table_);
    // The totals, and beside them in red the billable hours that are in no amount for want of an hourly rate.
    auto* totals_row = new QHBoxLayout;
    totals_row->setSpacing(14);
    totals_ = text_label(panel, QString(), ui_font(9), p.MUTED);
    totals_->setObjectName(QStringLiteral("entries_totals"));
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    totals_row->addWidget(totals_);
    unrated_ = text_label(panel, QString(), ui_font(9, true), p.RED);
    unrated_->setObjectName(QStringLiteral("entries_unrated"));
    unrated_->setToolTip(left_out_of_amount_hint());
    unrated_->hide();
    totals_row->addWidget(unrated_);
    totals_row->addStretch(1);
    inside->addLayout(totals_row);
    column->addWidget(panel, 1);
}

// Refills the choice of whose hours are shown: index 0 is everyone, 1 is own hours, and senders
// start at 2. The choice is kept by name, since positions shift: with A and B known, index 3 is B;
// if the new senders are B and C, B is found at place 0 and index 2 is selected.
void EntriesView::update_people_choices(const std::vector<QString>& senders) {
    // Unchanged senders leave the box alone. The count is tested too because on the first call
    // both lists are empty and equal, yet the fixed choices still have to be added.
    if (senders == senders_ && people_->count() > 0)
        return;
    const int chosen = people_->currentIndex();
    const std::optional<QString> chosen_sender =
        chosen >= 2 && static_cast<std::size_t>(chosen - 2) < senders_.size()
            ? std::optional<QString>(senders_[static_cast<std::size_t>(chosen - 2)])
            : std::nullopt;
    // The chosen name has been copied above, because this assignment replaces the list that the
    // old index refers to.
    senders_ = senders;
    people_->clear();
    people_->addItem(T(QStringLiteral("Iedereen"), QStringLiteral("Everyone")));
    people_->addItem(T(QStringLiteral("Eigen uren"), QStringLiteral("Own hours")));
    for (const QString& sender : senders_)
        people_->addItem(sender.isEmpty() ? T(QStringLiteral("(zonder naam)"), QStringLiteral("(no name)")) : sender);
    int index = chosen == 1 ? 1 : 0;
    // Tests whether a sender was chosen, not whether the name is empty: the empty name is a sender
    // of its own, shown as "(no name)".
    if (chosen_sender) {
        const auto found = std::find(senders_.begin(), senders_.end(), *chosen_sender);
        index = found == senders_.end() ? 0 : 2 + static_cast<int>(found - senders_.begin());
    }
    people_->setCurrentIndex(index);
    // A sender who is gone from the store no longer narrows the list.
    if (entry_filter_.people.kind == People::Kind::sender && index == 0)
        entry_filter_.people = People::everyone();
}

// Takes over period and person together. While the typed dates do not read, a newly chosen person
// is not applied either; both are read again at the next change.
void EntriesView::apply_filter_choices() {
    const std::optional<DatePeriod> period = period_->period();
    if (!period) {
        // The dialog's own words for a date it cannot read; the list stays as it was.
        period_message_->setText(period_->message());
        period_message_->show();
        return;
    }
    period_message_->hide();
    period_message_->clear();
    const int who = people_->currentIndex();
    People people = People::everyone();
    if (who == 1)
        people = People::own();
    else if (who >= 2 && static_cast<std::size_t>(who - 2) < senders_.size())
        people = People::of(senders_[static_cast<std::size_t>(who - 2)]);
    // The same choices again cost no new pass over the entries.
    if (entry_filter_.period == *period && entry_filter_.people == people)
        return;
    entry_filter_ = EntryFilter{*period, people};
    refresh_entries();
}

// True when a search text, a category, a period or a person restricts the list. Period and person
// count as applied in entry_filter_, not as they stand in their widgets. It decides the table's
// empty text and whether the export asks its question.
bool EntriesView::narrowed() const {
    return !search_->text().isEmpty() || filter_->currentIndex() > 0 || !entry_filter_.everything();
}

// Only refills the box; the table follows at the next refresh_entries. When the chosen category is
// not among the new ones, the index falls back to 0, all categories.
void EntriesView::update_filter_choices(const std::vector<CategoryRow>& projects) {
    // The chosen category is kept by its id: a renamed one stays chosen under its new name.
    const int chosen = filter_->currentIndex();
    const std::optional<qint64> chosen_id =
        chosen > 0 && static_cast<std::size_t>(chosen) <= categories_.size()
            ? std::optional<qint64>(categories_[static_cast<std::size_t>(chosen - 1)].id)
            : std::nullopt;
    QStringList choices{all_categories()};
    int index = 0;
    for (const CategoryRow& category : projects) {
        // The size before the name is added is the index that name will get: the first category
        // finds only the "all" choice in the list and gets 1. Without a chosen id the comparison
        // is false for every category.
        if (chosen_id == category.id)
            index = static_cast<int>(choices.size());
        choices << category.name;
    }
    categories_ = projects;
    filter_->clear();
    filter_->addItems(choices);
    filter_->setCurrentIndex(index);
}

// Called with a list, it takes that list over; called without one, it shows the last list under
// the current search and filters. The senders are updated before the filter is used, so a person
// dropped there no longer restricts this same pass.
void EntriesView::refresh_entries(const std::shared_ptr<const EntryList>& all_entries) {
    if (all_entries) {
        // The list may have changed in place: what an earlier search found no longer counts.
        all_entries_ = all_entries;
        found_.clear();
        update_people_choices(ctx_.model.sums().sender_names());
    } else if (!all_entries_) {
        update_people_choices(senders(ctx_.db));
    }
    std::optional<qint64> project_id;
    const int chosen = filter_->currentIndex();
    if (chosen > 0 && static_cast<std::size_t>(chosen) <= categories_.size())
        project_id = categories_[static_cast<std::size_t>(chosen - 1)].id;
    const QString search = search_->text();
    // An empty list after a search or a choice means nothing matched, not that there is nothing.
    table_->set_empty_text(narrowed() ? T(QStringLiteral("Niets gevonden"), QStringLiteral("Nothing found"))
                                      : T(QStringLiteral("Nog geen registraties"), QStringLiteral("No entries yet")));
    // Period and person are left out here on purpose: a kept search depends only on text and
    // category, so changing the period reuses its places and filters them again below.
    const bool searched = !search.isEmpty() || project_id.has_value();
    if (all_entries_) {
        // The places a search found are shared by the table and the kept searches.
        std::shared_ptr<const std::vector<std::uint32_t>> found;
        if (searched) {
            const auto same = std::find_if(found_.rbegin(), found_.rend(), [&](const FoundEntries& kept) {
                return kept.project_id == project_id && kept.search == search;
            });
            if (same != found_.rend()) {
                // A text searched before (a backspace back to it): its places still hold.
                FoundEntries again = std::move(*same);
                // The reverse iterator's base points one element further on, hence the step with
                // next to erase the matched element itself. The element was moved out first, and
                // goes back in at the end as the one used last.
                found_.erase(std::next(same).base());
                found = again.places;
                found_.push_back(std::move(again));
            } else {
                // Typing on narrows what a shorter text found: only those entries are looked at again.
                const std::vector<std::uint32_t>* within = nullptr;
                // Goes from the newest search to the oldest and takes the first that fits. The
                // category must be equal, as places found under another category may lack entries
                // this search needs.
                for (auto kept = found_.rbegin(); kept != found_.rend() && !within; ++kept) {
                    if (kept->project_id == project_id && narrows_search(kept->search, search))
                        within = kept->places.get();
                }
                if (std::optional<std::vector<std::uint32_t>> places =
                        find_entries(*all_entries_, search, project_id, within)) {
                    found = std::make_shared<const std::vector<std::uint32_t>>(std::move(*places));
                    // Makes room only after the search has run, because within may point into the
                    // very element erased here. Reused searches move to the end, so the front
                    // holds the one unused for longest.
                    if (found_.size() == KEPT_SEARCHES)
                        found_.erase(found_.begin());
                    found_.push_back(FoundEntries{search, project_id, found, std::nullopt});
                }
            }
        }
        if (found || !searched) {
            if (entry_filter_.everything()) {
                // The whole list's totals are kept by the model; a search adds up what it found, once.
                if (!found) {
                    show_totals(kept_entry_totals(ctx_.model.sums()));
                } else {
                    // Both branches above leave the current search at the end of found_, so the
                    // last element belongs to found. A new step that adds to found_ in between
                    // would attach the totals to the wrong search.
                    FoundEntries& kept = found_.back();
                    if (!kept.totals)
                        kept.totals = entry_totals(*all_entries_, found.get());
                    show_totals(*kept.totals);
                }
                table_->fill(all_entries_, std::move(found));
                return;
            }
            // From here on a period or person applies. The list of places exists even when nothing
            // passes the filter: an empty one shows no rows, whereas the null pointer passed above
            // stands for the whole list.
            auto shown = std::make_shared<std::vector<std::uint32_t>>();
            if (found) {
                // each_at hands over the entry without its place, so next counts along. If found
                // holds 2, 5 and 9 and only the second entry passes, shown becomes just 5. The
                // count must also advance for entries that are refused.
                std::size_t next = 0;
                all_entries_->each_at(*found, [&](const EntryRow& entry) {
                    if (entry_filter_.takes(entry))
                        shown->push_back((*found)[next]);
                    ++next;
                });
            } else {
                std::uint32_t at = 0;
                for (const EntryRow& entry : *all_entries_) {
                    if (entry_filter_.takes(entry))
                        shown->push_back(at);
                    ++at;
                }
            }
            show_totals(entry_totals(*all_entries_, shown.get()));
            table_->fill(all_entries_, std::move(shown));
            return;
        }
    }
    // Reached when there is no list yet or find_entries gave no result. The store applies text and
    // category, the filter here period and person.
    found_.clear();
    std::vector<EntryRow> rows = ctx_.db.entries(search, project_id);
    std::erase_if(rows, [this](const EntryRow& entry) { return !entry_filter_.takes(entry); });
    // The totals come first, since the next statement moves the rows into the table.
    show_totals(entry_totals(rows));
    table_->fill(std::move(rows));
}

void EntriesView::show_totals(const EntryTotals& totals) {
    totals_->setText(entry_totals_text(totals));
    unrated_->setText(totals.unrated_minutes > 0 ? without_rate_text(totals.unrated_minutes) : QString());
    unrated_->setVisible(totals.unrated_minutes > 0);
}

void EntriesView::delete_selected() {
    const std::optional<EntryRow> entry = selected_entry(ctx_.db, table_);
    if (entry && delete_entry_asking(ctx_, window(), *entry))
        Q_EMIT changed();
}

// Exports to CSV in a fixed order: readable dates, which entries, which file, then writing.
// Cancelling the file choice ends it without a message.
void EntriesView::export_csv() {
    // Typed dates that do not read: nothing is exported until they do.
    if (!period_->period()) {
        ctx_.prompter.warning(window(), period_->message());
        return;
    }
    // Every entry, as always; while the list is narrowed the user may take only what it shows.
    bool only_shown = false;
    if (narrowed()) {
        const int count = table_->entry_model()->rowCount();
        only_shown = ctx_.prompter.question(
            window(),
            T(QStringLiteral("Alleen de getoonde registraties exporteren (%1)?\nKies Nee om alle registraties te "
                             "exporteren."),
              QStringLiteral("Export only the entries shown (%1)?\nChoose No to export every entry."))
                .arg(count),
            T(QStringLiteral("CSV exporteren"), QStringLiteral("Export CSV")));
    }
    const QString proposed = QStringLiteral("vedo-rask-%1.csv").arg(date_text(ctx_.clock.today()));
    const std::optional<QString> path =
        ctx_.prompter.save_file(window(), QStringLiteral("Uren exporteren"), proposed, QStringLiteral(".csv"),
                                {FileType{QStringLiteral("CSV-bestand"), QStringLiteral("*.csv")}});
    if (!path)
        return;
    std::vector<EntryRow> rows;
    if (only_shown) {
        // Reads the rows through the table's model, so the file holds what the table shows, in the
        // table's order.
        const EntryTableModel* model = table_->entry_model();
        rows.reserve(static_cast<std::size_t>(model->rowCount()));
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back(model->entry(row));
    } else {
        // Taken from the model's full list, which search, category, period and person do not
        // affect.
        rows = ctx_.model.entries()->to_vector();
    }
    if (const std::optional<QString> failure = write_csv(*path, rows)) {
        ctx_.prompter.error(window(), QStringLiteral("De CSV-export is mislukt.\n%1").arg(reason_line(*failure)));
        return;
    }
    ctx_.prompter.information(window(), QStringLiteral("De CSV-export is opgeslagen."));
}

// No dialog comes back when none was opened. Otherwise its changed signal is passed on as this
// view's own, so a save is reported just like a deletion.
void EntriesView::edit_selected() {
    if (EntryDialog* dialog = edit_selected_entry(ctx_, window(), table_))
        connect(dialog, &EntryDialog::changed, this, &EntriesView::changed);
}

void EntriesView::again_selected() {
    if (EntryDialog* dialog = again_selected_entry(ctx_, window(), table_))
        connect(dialog, &EntryDialog::changed, this, &EntriesView::changed);
}
