#include "views/entries_view.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/palette.h"
#include "invoicing/csv_export.h"
#include "store/database.h"
#include "store/entry_search.h"
#include "ui/narrow_row.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"
#include "views/row_keys.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString all_categories() {
    return T(QStringLiteral("Alle categorieën"), QStringLiteral("All categories"));
}
} // namespace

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

    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("filter_project"));
    filter_->setFont(ui_font(10));
    filter_->setMinimumWidth(QFontMetrics(filter_->font()).averageCharWidth() * 18 + 30);
    filter_->setStyleSheet(QStringLiteral("QComboBox { padding: 5px 6px; }"));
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

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("entries_panel"));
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
    column->addWidget(panel, 1);
}

void EntriesView::update_filter_choices(const std::vector<CategoryRow>& projects) {
    const QString chosen = filter_->currentText();
    QStringList choices{all_categories()};
    for (const CategoryRow& category : projects)
        choices << category.name;
    categories_ = projects;
    filter_->clear();
    filter_->addItems(choices);
    const int index = choices.indexOf(chosen);
    filter_->setCurrentIndex(index >= 0 ? index : 0);
}

void EntriesView::refresh_entries(const std::shared_ptr<const std::vector<EntryRow>>& all_entries) {
    if (all_entries) {
        // The list may have changed in place: what an earlier search found no longer counts.
        all_entries_ = all_entries;
        last_found_.reset();
    }
    std::optional<qint64> project_id;
    const int chosen = filter_->currentIndex();
    if (chosen > 0 && static_cast<std::size_t>(chosen) <= categories_.size())
        project_id = categories_[static_cast<std::size_t>(chosen - 1)].id;
    const QString search = search_->text();
    // An empty list after a search or a category choice means nothing matched, not that there is nothing.
    const bool narrowed = !search.isEmpty() || project_id.has_value();
    table_->set_empty_text(narrowed ? T(QStringLiteral("Niets gevonden"), QStringLiteral("Nothing found"))
                                    : T(QStringLiteral("Nog geen registraties"), QStringLiteral("No entries yet")));
    if (all_entries_) {
        if (!narrowed) {
            table_->fill(all_entries_);
            return;
        }
        // Typing on narrows what the previous text found: only those entries are looked at again.
        const std::vector<std::uint32_t>* within = nullptr;
        if (last_found_ && last_found_->project_id == project_id && narrows_search(last_found_->search, search))
            within = &last_found_->places;
        if (std::optional<std::vector<std::uint32_t>> found = find_entries(*all_entries_, search, project_id, within)) {
            last_found_ = FoundEntries{search, project_id, *found};
            table_->fill(all_entries_, std::move(*found));
            return;
        }
    }
    last_found_.reset();
    table_->fill(ctx_.db.entries(search, project_id));
}

void EntriesView::delete_selected() {
    const std::optional<EntryRow> entry = selected_entry(ctx_.db, table_);
    if (!entry)
        return;
    if (!ctx_.prompter.question(window(),
                                T(QStringLiteral("Wil je deze registratie verwijderen?"),
                                  QStringLiteral("Do you want to delete this entry?")),
                                T(QStringLiteral("Registratie verwijderen"), QStringLiteral("Delete entry"))))
        return;
    // The draft at Billit keeps the hours; the user must know that it no longer matches.
    if (entry->billit_order_id &&
        !ctx_.prompter.careful_question(
            window(),
            QStringLiteral("Deze registratie staat al op concept #%1 bij Billit. Toch verwijderen?")
                .arg(*entry->billit_order_id),
            T(QStringLiteral("Registratie verwijderen"), QStringLiteral("Delete entry"))))
        return;
    ctx_.db.delete_entry(entry->id);
    Q_EMIT changed();
}

void EntriesView::export_csv() {
    const QString proposed = QStringLiteral("vedo-rask-%1.csv").arg(date_text(ctx_.clock.today()));
    const std::optional<QString> path =
        ctx_.prompter.save_file(window(), QStringLiteral("Uren exporteren"), proposed, QStringLiteral(".csv"),
                                {FileType{QStringLiteral("CSV-bestand"), QStringLiteral("*.csv")}});
    if (!path)
        return;
    if (const std::optional<QString> failure = write_csv(*path, ctx_.db.entries())) {
        ctx_.prompter.error(window(), QStringLiteral("De CSV-export is mislukt.\n%1").arg(*failure));
        return;
    }
    ctx_.prompter.information(window(), QStringLiteral("De CSV-export is opgeslagen."));
}

void EntriesView::edit_selected() {
    if (EntryDialog* dialog = edit_selected_entry(ctx_, window(), table_))
        connect(dialog, &EntryDialog::changed, this, &EntriesView::changed);
}

void EntriesView::again_selected() {
    if (EntryDialog* dialog = again_selected_entry(ctx_, window(), table_))
        connect(dialog, &EntryDialog::changed, this, &EntriesView::changed);
}
