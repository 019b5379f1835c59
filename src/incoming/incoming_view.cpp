#include "incoming/incoming_view.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/language.h"
#include "core/palette.h"
#include "incoming/hours_reader.h"
#include "incoming/imported_hours_model.h"
#include "incoming/paste_dialog.h"
#include "store/import_batches.h"
#include "store/store_error.h"
#include "ui/table_columns.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Starting widths in the order of ImportedHoursRow::cells. The column numbers in the two arrays
// below and in the constructor index the same order, so moving a column means changing all of
// them.
constexpr int COLUMN_WIDTHS[ImportedHoursRow::COLUMNS] = {135, 85, 95, 140, 250, 110, 70, 120};
// The client and task columns take the width the window gains.
constexpr int GROWING_COLUMNS[] = {3, 4};
// The subcontractor, client, task and category columns hold texts of any length.
constexpr int TEXT_COLUMNS[] = {0, 3, 4, 5};

QString status_style(const QString& color) {
    return QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color);
}

} // namespace

// Builds the import panel above the list panel. Only the list panel has a stretch factor, so it
// takes the height the window gains. No entries are read here.
IncomingView::IncomingView(const ViewContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    QFrame* import_panel = panel_frame(this, QStringLiteral("import_panel"));
    auto* inside = new QVBoxLayout(import_panel);
    inside->setContentsMargins(24, 20, 24, 20);
    inside->setSpacing(0);
    QLabel* title =
        text_label(import_panel, T(QStringLiteral("Uren van uitvoerders"), QStringLiteral("Hours from subcontractors")),
                   ui_font(16, true), ::palette().INK);
    title->setObjectName(QStringLiteral("import_title"));
    inside->addWidget(title);
    inside->addSpacing(5);
    QLabel* help = text_label(import_panel,
                              T(QStringLiteral("Ontvang een Tavimosto-document via WhatsApp en open het bestand.\n"
                                               "De registraties worden automatisch in deze pc-app geïmporteerd."),
                                QStringLiteral("Receive an Tavimosto document through WhatsApp and open it.\n"
                                               "The entries are imported automatically into this PC app.")),
                              ui_font(9), ::palette().MUTED);
    help->setObjectName(QStringLiteral("import_help"));
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inside->addWidget(help);
    inside->addSpacing(15 + 8);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    QPushButton* open =
        button(import_panel, T(QStringLiteral("Tavimosto-bestand openen"), QStringLiteral("Open Tavimosto file")),
               [this] { choose_mobile_document(); });
    open->setObjectName(QStringLiteral("open_document"));
    QPushButton* paste = button(
        import_panel, T(QStringLiteral("WhatsApp-tekst plakken"), QStringLiteral("Paste WhatsApp text")),
        [this] { import_whatsapp_dialog(); }, true);
    paste->setObjectName(QStringLiteral("paste_whatsapp"));
    // This text stands until the first import that gets through; set_status() then replaces both
    // the words and the colour. Failures are shown in a dialog and leave it as it was.
    status_ = text_label(
        import_panel,
        T(QStringLiteral("Wacht op een ontvangen document"), QStringLiteral("Waiting for a received document")),
        ui_font(9, true), ::palette().MUTED);
    status_->setObjectName(QStringLiteral("mobile_status"));
    actions->addWidget(open);
    actions->addSpacing(8);
    actions->addWidget(paste);
    actions->addSpacing(8);
    actions->addWidget(status_);
    actions->addStretch(1);
    inside->addLayout(actions);
    column->addWidget(import_panel);

    QFrame* list_panel = panel_frame(this, QStringLiteral("imported_panel"));
    auto* list = new QVBoxLayout(list_panel);
    list->setContentsMargins(14, 14, 14, 14);
    list->setSpacing(0);
    QLabel* caption =
        text_label(list_panel, T(QStringLiteral("LAATST OPGEHAALDE UREN"), QStringLiteral("LATEST IMPORTED HOURS")),
                   ui_font(8, true), ::palette().MUTED);
    caption->setObjectName(QStringLiteral("imported_caption"));
    auto* caption_row = new QHBoxLayout;
    caption_row->setSpacing(8);
    caption_row->addWidget(caption, 0, Qt::AlignBottom);
    caption_row->addStretch(1);
    undo_ = button(
        list_panel, T(QStringLiteral("Import ongedaan maken"), QStringLiteral("Undo import")),
        [this] { undo_selected_import(); }, true);
    undo_->setObjectName(QStringLiteral("undo_import"));
    // Nothing is selected yet; update_undo_button() enables it once the current row belongs to an
    // import.
    undo_->setEnabled(false);
    caption_row->addWidget(undo_);
    list->addLayout(caption_row);
    list->addSpacing(8);

    model_ = new ImportedHoursModel(this);
    table_ = new EmptyTextTable(list_panel);
    table_->set_empty_text(T(QStringLiteral("Nog geen geïmporteerde uren"), QStringLiteral("No imported hours yet")));
    table_->setObjectName(QStringLiteral("mobile_tree"));
    // The model has to be set before the connections below: setModel() gives the table a new
    // selection model, and connections made to an earlier one would not follow.
    table_->setModel(model_);
    style_table(table_);
    // Rows can be selected, several at once; undoing acts on the import of the current row.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both selection signals are needed, because selected_batch() depends on the current row and
    // on whether it is selected. Ctrl-clicking the current row deselects it without moving the
    // current index, and the keyboard can move the current index without changing the selection.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { update_undo_button(); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { update_undo_button(); });
    // A model reset clears the selection without either signal above, so without this connection
    // the button could stay enabled with no row behind it.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { update_undo_button(); });
    QHeaderView* header = table_->horizontalHeader();
    std::vector<ColumnSpec> columns;
    for (int i = 0; i < ImportedHoursRow::COLUMNS; ++i) {
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        const bool grows =
            std::find(std::begin(GROWING_COLUMNS), std::end(GROWING_COLUMNS), i) != std::end(GROWING_COLUMNS);
        // The names and texts take what the window gains (client and task) and give up width when it is
        // short, after the date, time, duration and import columns came down to what their texts need.
        const bool text = std::find(std::begin(TEXT_COLUMNS), std::end(TEXT_COLUMNS), i) != std::end(TEXT_COLUMNS);
        // The sample text starts empty and is filled in below for the columns whose texts have a
        // known shape.
        columns.push_back(ColumnSpec{COLUMN_WIDTHS[i], grows, text, QString()});
    }
    // Columns 1, 2 and 6 are the date, the time range and the duration. The samples only stand for
    // the space such texts need; they are never shown as data.
    columns[1].sample = QStringLiteral("0000-00-00");
    columns[2].sample = QStringLiteral("00:00–00:00");
    columns[6].sample = QStringLiteral("00u 00m");
    // The import's time and sender where there is room, its time alone where there is not.
    columns[ImportedHoursRow::IMPORT_COLUMN].sample = QStringLiteral("00-00 00:00 · Jonas Peeters");
    columns[ImportedHoursRow::IMPORT_COLUMN].short_sample = QStringLiteral("00-00 00:00");
    // The task is never narrower than the client.
    columns[4].not_narrower_than = 3;
    fit_columns_to_width(table_, std::move(columns), 60);
    list->addWidget(table_, 1);
    column->addWidget(list_panel, 1);
}

void IncomingView::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Shown again on the same day with nothing written meanwhile, the list is as it was.
    if (stale_ || read_on_ != ctx_.clock.today())
        read_imports();
}

void IncomingView::refresh_mobile() {
    // The list is read when the view is shown: a write elsewhere costs nothing here meanwhile.
    stale_ = true;
    if (isVisible())
        read_imports();
}

void IncomingView::entries_written(const EntryChanges& changes) {
    // A change or removal may concern any listed row, and so may a list the model read whole (a client renamed).
    if (stale_ || !isVisible() || read_on_ != ctx_.clock.today() || !changes.changed.empty() ||
        !changes.removed.empty() || ctx_.model.read_whole_list()) {
        refresh_mobile();
        return;
    }
    if (!changes.added.empty())
        read_newer_imports();
}

void IncomingView::read_imports() {
    const QDate today = ctx_.clock.today();
    const QDateTime since = ctx_.clock.now().addDays(-IMPORTS_LISTED_DAYS);
    try {
        model_->set_entries(imported_entries(ctx_.db, timestamp_text(since)));
        stale_ = false;
        read_on_ = today;
    } catch (const StoreError&) {
        // A busy or closed store: the list keeps what it showed; the next refresh reads it again.
        stale_ = true;
    }
}

void IncomingView::read_newer_imports() {
    // Ids only grow, so what was stored since the list was read comes after its highest id.
    std::optional<qint64> newest;
    for (const ImportedHoursRow& row : model_->rows())
        newest = std::max(newest.value_or(row.entry_id), row.entry_id);
    const QDateTime since = ctx_.clock.now().addDays(-IMPORTS_LISTED_DAYS);
    try {
        model_->put_on_top(imported_entries(ctx_.db, timestamp_text(since), newest));
    } catch (const StoreError&) {
        stale_ = true;
    }
}

// Gives the batch to undo, or nothing in three cases: there is no current row, the current row is
// not selected, or its entry belongs to no batch. With several rows selected only the current one
// counts, so selecting rows of two imports still undoes one.
std::optional<qint64> IncomingView::selected_batch() const {
    const QModelIndex current = table_->selectionModel()->currentIndex();
    // The current index outlives deselection, so a valid index alone does not prove that the user
    // still sees that row as chosen.
    if (!current.isValid() || !table_->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    // The row number indexes rows() directly, which holds because the table shows this model
    // without a sorting or filtering proxy in between.
    return model_->rows()[static_cast<std::size_t>(current.row())].batch_id;
}

void IncomingView::update_undo_button() {
    undo_->setEnabled(selected_batch().has_value());
}

namespace {

// The line the undo question starts with: whose import, when, how many entries from what.
QString undo_question_heading(const std::optional<ImportBatchSummary>& summary) {
    // Without a summary the heading is empty and the question simply starts with the number of
    // entries to remove.
    if (!summary)
        return QString();
    // A stored time that does not parse as ISO is shown as it stands, so the question still says
    // something about when.
    const QDateTime at = QDateTime::fromString(summary->imported_at, Qt::ISODate);
    const QString when = at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : summary->imported_at;
    const QString from = summary->source == ImportSource::document
                             ? T(QStringLiteral("uit een document"), QStringLiteral("from a document"))
                             : T(QStringLiteral("uit een bericht"), QStringLiteral("from a message"));
    const QString sender = summary->sender.trimmed();
    // QString::arg() fills the lowest numbered marker left. With a sender, %1 is used up first;
    // without one the text starts at %2, so the three shared calls fit both forms. Sender An with
    // 3 entries gives "Import from An on 2024-05-01 09:30: 3 entries from a document."; without a
    // sender it is "Import of 2024-05-01 09:30: 3 entries from a document."
    return (sender.isEmpty() ? T(QStringLiteral("Import van %2: %3 registratie(s) %4.\n"),
                                 QStringLiteral("Import of %2: %3 entries %4.\n"))
                             : T(QStringLiteral("Import van %1 op %2: %3 registratie(s) %4.\n"),
                                 QStringLiteral("Import from %1 on %2: %3 entries %4.\n"))
                                   .arg(sender))
        .arg(when)
        .arg(summary->entry_count)
        .arg(from);
}

} // namespace

bool IncomingView::undo_selected_import() {
    const std::optional<qint64> batch = selected_batch();
    if (!batch)
        return false;
    try {
        const BatchUndo preview = preview_import_undo(ctx_.db, *batch);
        if (preview.removed == 0) {
            ctx_.prompter.information(
                window(), T(QStringLiteral("Deze import heeft geen registraties meer die nog niet gefactureerd zijn."),
                            QStringLiteral("This import has no entries left that are not billed.")));
            return false;
        }
        QString question = undo_question_heading(import_batch_summary(ctx_.db, *batch));
        question += T(QStringLiteral("%1 registratie(s) van deze import verwijderen?"),
                      QStringLiteral("Remove %1 entries of this import?"))
                        .arg(preview.removed);
        if (preview.changed > 0)
            question += QChar(u' ') + (preview.changed == 1 ? T(QStringLiteral("1 ervan is sindsdien gewijzigd."),
                                                                QStringLiteral("1 of them has been changed since."))
                                                            : T(QStringLiteral("%1 ervan zijn sindsdien gewijzigd."),
                                                                QStringLiteral("%1 of them have been changed since."))
                                                                  .arg(preview.changed));
        if (preview.kept_billed > 0)
            question += QChar(u'\n') + T(QStringLiteral("%1 gefactureerde registratie(s) blijven staan."),
                                         QStringLiteral("%1 billed entries stay."))
                                           .arg(preview.kept_billed);
        question += QChar(u'\n') + T(QStringLiteral("Klanten en categorieën van de import blijven bestaan."),
                                     QStringLiteral("Clients and categories of the import stay."));
        if (!ctx_.prompter.careful_question(window(), question))
            return false;
        // The model tells the window, which has this list read anew.
        const BatchUndo done = ctx_.model.undo_import(*batch);
        Q_EMIT changed();
        QString report =
            T(QStringLiteral("%1 registratie(s) verwijderd."), QStringLiteral("%1 entries removed.")).arg(done.removed);
        if (done.kept_billed > 0)
            report += QStringLiteral(" ") + T(QStringLiteral("%1 gefactureerde registratie(s) behouden."),
                                              QStringLiteral("%1 billed entries kept."))
                                                .arg(done.kept_billed);
        ctx_.prompter.information(window(), report);
        return done.removed > 0;
    } catch (const StoreError& error) {
        ctx_.prompter.error(window(), T(QStringLiteral("De import kon niet ongedaan worden gemaakt.\n\nReden: %1"),
                                        QStringLiteral("The import could not be undone.\n\nReason: %1"))
                                          .arg(error.message()));
        return false;
    }
}

// Replaces the label's whole style sheet, so the transparent background has to come along with
// each new colour.
void IncomingView::set_status(const QString& text, const QString& color) {
    status_->setText(text);
    status_->setStyleSheet(status_style(color));
}

void IncomingView::choose_mobile_document() {
    const std::optional<QString> path =
        ctx_.prompter.open_file(window(), HOURS_DOCUMENT_DIALOG_TITLE, hours_document_types());
    if (path)
        import_document_path(*path);
}

void IncomingView::import_whatsapp_dialog() {
    // The dialog hands its text or path to these callbacks, and their result tells it whether the
    // payload was taken in. They capture this view, so the view has to outlive the dialog's use of
    // them.
    dialog_ = new PasteDialog(
        ctx_, window(), [this](const QString& text) { return import_whatsapp_message(text); },
        [this](const QString& path) { return import_document_path(path); });
    // open() returns at once, so nothing after this call may assume that the user has finished.
    // dialog_ is a QPointer and becomes null by itself when the dialog is destroyed.
    dialog_->open();
}

bool IncomingView::import_whatsapp_message(const QString& text) {
    return import_payload(read_hours_message(text), ImportSource::message);
}

bool IncomingView::import_document_path(const QString& path) {
    // A document goes straight to its payload: the same outcome as its written-back message would give, at a
    // fraction of the memory for a large document.
    return import_payload(read_hours_document_payload(path), ImportSource::document);
}

bool IncomingView::import_payload(const HoursPayload& read, ImportSource source) {
    if (read.failure) {
        ctx_.prompter.error(window(), failure_message(*read.failure));
        return false;
    }
    HoursImport result;
    try {
        result = import_hours_payload(ctx_.model, read.payload, source);
    } catch (const StoreError& error) {
        // A busy or failing database file. Entries stored before stay stored; the import is reported as
        // failed, so the user can simply import the same message again later.
        ctx_.prompter.error(
            window(),
            QStringLiteral("De registraties konden niet worden opgeslagen.\n\nReden: %1").arg(error.message()));
        return false;
    }
    if (result.failure) {
        ctx_.prompter.error(window(), failure_message(*result.failure));
        return false;
    }

    // The model told the window of the new entries, which put them on top of this list.
    Q_EMIT changed();
    const auto count = static_cast<qsizetype>(result.stored.size());
    // Entries refused for their content would otherwise look like entries imported before.
    const QString skipped = skipped_entries_text(result);
    const QString second_line = skipped.isEmpty() ? QString() : QStringLiteral("\n") + skipped;
    if (count > 0) {
        set_status(QStringLiteral("%1 registratie(s) uit WhatsApp geïmporteerd").arg(count), ::palette().TEAL);
        ctx_.prompter.information(window(),
                                  QStringLiteral("%1 registratie(s) zijn toegevoegd.").arg(count) + second_line);
    } else {
        set_status(QStringLiteral("Geen nieuwe registraties — mogelijk al geïmporteerd"), ::palette().MUTED);
        ctx_.prompter.information(window(),
                                  QStringLiteral("Dit bericht bevat geen nieuwe registraties.") + second_line);
    }
    return true;
}
