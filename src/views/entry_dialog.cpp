/*
 * Builds the form for a new or an existing entry, checks what was typed and writes it through the
 * model. Whether entry_ holds a row decides the mode: without one the fields get defaults and
 * saving adds an entry, with one they get its values and saving replaces it. save() runs the form
 * check, the question about the client's name, the Billit question and the write in that order,
 * then emits changed() and closes. opened_with_ keeps the texts as code last filled them, and
 * Escape compares them with the current ones to see whether typed input would be lost.
 */
#include "views/entry_dialog.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/name_match.h"
#include "core/palette.h"
#include "core/times.h"
#include "store/billed.h"
#include "store/database.h"
#include "ui/client_suggestions.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "views/enter_moves_on.h"
#include "views/entry_form.h"
#include "views/entry_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The parameter is moved into entry_, so the body may read only entry_. The order of the body
// matters: the fields are filled first, then the keys and signals are connected, then the texts
// are recorded and the dialog opens.
EntryDialog::EntryDialog(const ViewContext& ctx, QWidget* parent, std::optional<EntryRow> entry)
    : QDialog(parent), ctx_(ctx), entry_(std::move(entry)), customers_(ctx.model.clients()),
      projects_(ctx.model.categories()) {
    const Palette& p = ::palette();
    const QString title = entry_ ? T(QStringLiteral("Registratie bewerken"), QStringLiteral("Edit entry"))
                                 : T(QStringLiteral("Uren toevoegen"), QStringLiteral("Add hours"));
    setObjectName(QStringLiteral("entry_dialog"));
    setWindowTitle(title);
    setFixedSize(560, 620);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // The id selectors limit the background to this dialog and the focus border to the description
    // field, so both depend on the object names set in this constructor.
    setStyleSheet(QStringLiteral("QDialog#entry_dialog { background: %1; }"
                                 "QLineEdit { border: 1px solid %2; padding: 7px 6px; background: %1; }"
                                 "QLineEdit#description:focus { border: 1px solid %3; }"
                                 "QComboBox { padding: 5px 6px; }"
                                 "QCheckBox { color: %4; background: %1; }")
                      .arg(p.PANEL, p.LINE, p.TEAL, p.INK));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(30, 26, 30, 26);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);

    auto* kicker = new QLabel(T(QStringLiteral("TIJDREGISTRATIE"), QStringLiteral("TIME REGISTRATION")), this);
    kicker->setFont(ui_font(9, true));
    kicker->setStyleSheet(QStringLiteral("color: %1;").arg(p.MUTED));
    grid->addWidget(kicker, 0, 0);

    auto* heading = new QLabel(title, this);
    heading->setFont(ui_font(20, true));
    heading->setContentsMargins(0, 2, 0, 20);
    grid->addWidget(heading, 1, 0);

    caption(this, grid, T(QStringLiteral("Klant of opdrachtgever"), QStringLiteral("Client or contractor")), 2);
    customer_ = new QComboBox(this);
    customer_->setObjectName(QStringLiteral("customer"));
    customer_->setEditable(true);
    // By default Enter in an editable combo box adds the typed text to its list. A new client is
    // made in save() instead.
    customer_->setInsertPolicy(QComboBox::NoInsert);
    // The client is the name as typed, letter case included: no completion may change the text (picking
    // from the list stays possible).
    customer_->setCompleter(nullptr);
    customer_->setFont(ui_font(10));
    for (const ClientRow& client : customers_)
        customer_->addItem(client.name);
    // Adding the first item to an empty combo box also selects it. Clearing the selection keeps a
    // new entry from starting with the first client.
    customer_->setCurrentIndex(-1);
    customer_->setEditText(entry_ ? entry_->customer_name() : QString());
    grid->addWidget(customer_, 3, 0);
    // The row is 14 pixels taller than the field, which sits at its top. That makes the gap before
    // the next caption, because the grid's own vertical spacing is 0.
    grid->setRowMinimumHeight(3, customer_->sizeHint().height() + 14);
    grid->setAlignment(customer_, Qt::AlignTop);

    caption(this, grid,
            T(QStringLiteral("Opdracht / taak / uitgevoerd werk"), QStringLiteral("Job / task / work performed")), 4);
    description_ = new QLineEdit(entry_ ? entry_->description() : QString(), this);
    description_->setObjectName(QStringLiteral("description"));
    description_->setFont(ui_font(11));
    grid->addWidget(description_, 5, 0, Qt::AlignTop);
    grid->setRowMinimumHeight(5, description_->sizeHint().height() + 14);

    caption(this, grid, T(QStringLiteral("Categorie"), QStringLiteral("Category")), 6);
    project_ = new QComboBox(this);
    project_->setObjectName(QStringLiteral("project"));
    project_->setFont(ui_font(10));
    for (const CategoryRow& category : projects_)
        project_->addItem(category.name);
    // The category is looked up by its exact name. If the list no longer has it, findText() gives
    // -1, nothing is selected, and save() asks for a category.
    if (entry_)
        project_->setCurrentIndex(
            project_->findText(entry_->project_name(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    else
        project_->setCurrentIndex(projects_.empty() ? -1 : 0);
    grid->addWidget(project_, 7, 0, Qt::AlignTop);
    grid->setRowMinimumHeight(7, project_->sizeHint().height() + 14);

    auto* times = new QGridLayout;
    times->setHorizontalSpacing(6);
    times->setVerticalSpacing(6);
    for (int column = 0; column < 3; ++column)
        times->setColumnStretch(column, 1);
    date_ = small_field(this, times, T(QStringLiteral("Datum (JJJJ-MM-DD)"), QStringLiteral("Date (YYYY-MM-DD)")), 0);
    start_ = small_field(this, times, QStringLiteral("Start"), 1);
    end_ = small_field(this, times, T(QStringLiteral("Einde"), QStringLiteral("End")), 2);
    date_->setObjectName(QStringLiteral("date"));
    start_->setObjectName(QStringLiteral("start"));
    end_->setObjectName(QStringLiteral("end"));
    grid->addLayout(times, 8, 0);
    if (entry_) {
        date_->setText(entry_->work_date());
        start_->setText(entry_->start_time());
        end_->setText(entry_->end_time());
    } else {
        // One reading of the clock serves all three fields, so the date and the times cannot fall
        // on different sides of midnight.
        const QDateTime now = ctx.clock.now();
        date_->setText(date_text(now.date()));
        start_->setText(now.time().toString(QStringLiteral("HH:mm")));
        // QTime wraps at midnight: a dialog opened at 23:30 proposes 00:30 as the end, while the
        // date stays that of the start.
        end_->setText(now.time().addSecs(3600).toString(QStringLiteral("HH:mm")));
    }

    billable_ = new QCheckBox(T(QStringLiteral("Factureerbare tijd"), QStringLiteral("Billable time")), this);
    billable_->setObjectName(QStringLiteral("billable"));
    billable_->setFont(ui_font(10));
    // A new entry starts as billable; for an existing one any value other than 0 counts as
    // billable.
    billable_->setChecked(!entry_ || entry_->billable != 0);
    billable_->setContentsMargins(0, 15, 0, 5);
    grid->addWidget(billable_, 9, 0);
    grid->setRowMinimumHeight(9, billable_->sizeHint().height() + 20);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("error"));
    error_->setFont(ui_font(9));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(p.RED));
    grid->addWidget(error_, 10, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 20, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // Cancel closes at once, without the question that Escape asks about typed input.
    QPushButton* cancel = button(
        this, T(QStringLiteral("Annuleren"), QStringLiteral("Cancel")), [this] { reject(); }, true);
    cancel->setObjectName(QStringLiteral("cancel"));
    // The result of save() can be dropped here: on success it has already closed the dialog, on
    // failure the dialog simply stays open.
    QPushButton* save_button = button(this, T(QStringLiteral("Opslaan"), QStringLiteral("Save")), [this] { save(); });
    save_button->setObjectName(QStringLiteral("save"));
    buttons->addWidget(cancel);
    buttons->addWidget(save_button);
    buttons->addSpacing(5);
    grid->addLayout(buttons, 11, 0);
    // The empty row below the buttons takes the spare height of the fixed-size window, so that the
    // rows above are not stretched.
    grid->setRowStretch(12, 1);

    // Enter in a field moves on; in the last field it saves.
    enter_moves_on(this, end_, [this] { save(); });
    // Set up after the keys above, so that the list of clients sees Enter and the arrows first.
    QLabel* client_hint = new QLabel(this);
    client_hint->setObjectName(QStringLiteral("client_hint"));
    client_hint->setFont(ui_font(8));
    client_hint->setStyleSheet(QStringLiteral("color: %1;").arg(p.MUTED));
    client_hint->setContentsMargins(0, 0, 0, 6);
    // The hint shares its cell with the client caption: the caption's text starts at the left, the
    // hint is aligned to the right.
    grid->addWidget(client_hint, 2, 0, Qt::AlignRight | Qt::AlignBottom);
    suggestions_ = new ClientSuggestions(customer_, client_hint, [this] { return client_names(); });
    connect(suggestions_, &ClientSuggestions::picked, this, [this](const QString& name) { follow_client(name); });
    // activated fires when the user chooses an item, not on setCurrentIndex(). follow_client() can
    // therefore set the category without marking it as chosen by the user.
    connect(project_, &QComboBox::activated, this, [this] { category_chosen_ = true; });
    save_button->setToolTip(
        T(QStringLiteral("Opslaan (Enter in het laatste veld)"), QStringLiteral("Save (Enter in the last field)")));

    // Must come after the last field is filled, or an untouched dialog would look changed. The
    // fill methods record the texts again for the same reason.
    opened_with_ = field_texts();
    // open() returns without waiting for the user, so a caller can still call the fill methods or
    // connect to changed() right after construction.
    open();
    customer_->setFocus(Qt::OtherFocusReason);
}

// Gives the names in the order of customers_. The suggestions and the name check in save() both
// use it, so they work from the same clients.
QStringList EntryDialog::client_names() const {
    QStringList names;
    for (const ClientRow& client : customers_)
        names << client.name;
    return names;
}

// A client without a last category, or one whose category is not in the list, gives index -1 and
// leaves the choice as it is. Setting the index here keeps category_chosen_ false, so picking yet
// another client can move the category again.
void EntryDialog::follow_client(const QString& name) {
    if (entry_ || category_chosen_)
        return;
    const std::optional<QString> category = ctx_.model.last_category_of(name);
    const int index = category ? project_->findText(*category, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
    if (index >= 0)
        project_->setCurrentIndex(index);
}

// The list is only ever compared as a whole. A field added to the dialog needs an element here
// too, or Escape would discard a change to it without asking.
QStringList EntryDialog::field_texts() const {
    return {customer_->currentText(),
            description_->text(),
            project_->currentText(),
            date_->text(),
            start_->text(),
            end_->text(),
            billable_->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

// Takes over only Escape without modifiers, because QDialog would reject on it at once. Other keys
// keep their normal handling.
void EntryDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepted before the question, so that the key does not travel on to the parent widget,
    // whatever the answer.
    event->accept();
    if (field_texts() != opened_with_ &&
        !ctx_.prompter.question(this, T(QStringLiteral("Wil je de ingevulde gegevens weggooien?"),
                                        QStringLiteral("Do you want to discard what you typed?"))))
        return;
    reject();
}

// The bottom margin of 6 separates the caption from its field in the next row, since the main grid
// has no vertical spacing.
QLabel* EntryDialog::caption(QWidget* parent, QGridLayout* grid, const QString& text, int row) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui_font(9, true));
    label->setContentsMargins(0, 0, 0, 6);
    grid->addWidget(label, row, 0);
    return label;
}

// Here `row` is a grid of its own: the label goes into its row 0 and the field into row 1 of the
// same column, so calls for columns 0, 1 and 2 stand side by side.
QLineEdit* EntryDialog::small_field(QWidget* parent, QGridLayout* row, const QString& text, int column) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui_font(8, true));
    row->addWidget(label, 0, column);
    auto* field = new QLineEdit(parent);
    field->setFont(ui_font(10));
    row->addWidget(field, 1, column);
    return field;
}

// The date, times and billable box keep what the constructor gave them. Marking the category as
// chosen stops follow_client() from replacing it when the user then picks another client.
void EntryDialog::fill_like(const EntryRow& row, bool with_description) {
    // The category comes from the row, as chosen.
    category_chosen_ = true;
    customer_->setEditText(row.customer_name());
    if (with_description)
        description_->setText(row.description());
    const int category = project_->findText(row.project_name(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A category that is not in the list leaves the current choice in place instead of clearing
    // it.
    if (category >= 0)
        project_->setCurrentIndex(category);
    opened_with_ = field_texts();
}

// The text goes in unchecked; save() later reads it as if the user had typed it.
void EntryDialog::fill_date(const QString& date) {
    date_->setText(date);
    opened_with_ = field_texts();
}

void EntryDialog::fill_times(const QString& start, const QString& end) {
    start_->setText(start);
    end_->setText(end);
    opened_with_ = field_texts();
}

QString EntryDialog::error_text() const {
    return error_->text();
}

void EntryDialog::show_error(const QString& text) {
    error_->setText(text);
}

// Stops at the first step that fails or that the user declines, with the dialog still open. A true
// result means that the entry is stored and the dialog has been accepted.
bool EntryDialog::save() {
    const EntryFormCheck check =
        check_entry_form(customer_->currentText(), description_->text(), project_->currentText(), date_->text(),
                         start_->text(), end_->text(), billable_->isChecked());
    if (!check.ok()) {
        show_error(check.error);
        return false;
    }
    // A copy, because the client's name may still be replaced by the one the user confirms.
    EntryForm form = check.form;
    // A new name close to a known client's is asked about once (not when an edit keeps its client).
    if (!entry_ || form.customer_name != entry_->customer_name()) {
        const std::optional<QString> name =
            confirm_client_name(ctx_.prompter, this, client_names(), form.customer_name);
        if (!name) {
            customer_->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // The confirmed name also goes into the field, so the dialog shows what will be stored,
        // and a later save starts from that name if this one stops further on.
        if (*name != form.customer_name)
            customer_->setEditText(*name);
        form.customer_name = *name;
    }
    // The form carries only the category's name; its id comes from the list that also filled the
    // combo box.
    const auto project = std::find_if(projects_.begin(), projects_.end(),
                                      [&form](const CategoryRow& row) { return row.name == form.project_name; });
    if (project == projects_.end())
        return false; // cannot happen: the choices come from the same list

    // Asked before ensure_client() below, which may create a client: a no here must not leave a
    // new client behind.
    if (entry_ && is_billed(entry_->billit_order_id()) &&
        !ctx_.prompter.careful_question(
            this, QStringLiteral("Deze registratie staat al op concept #%1 bij Billit. Toch wijzigen?")
                      .arg(*entry_->billit_order_id())))
        return false;

    EntryValues values;
    values.customer_id = ctx_.model.ensure_client(form.customer_name);
    values.project_id = project->id;
    values.work_date = form.work_date;
    values.start_time = form.start_time;
    values.end_time = form.end_time;
    values.description = form.description;
    values.billable = form.billable;
    if (entry_ && !store_edit(values))
        return false;
    if (!entry_)
        ctx_.model.add_entry(values);
    // Emitted after the write, so that an owner who refreshes on this signal finds the entry in
    // the store.
    Q_EMIT changed();
    accept();
    return true;
}

// Needs entry_ to hold a row, which save() checks before calling. Each round of the loop writes,
// goes back, or turns the outcome into gone. For example: changed, the user picks overwrite, the
// row has just been removed, the next round offers only a new entry or back, and either of those
// ends the loop.
bool EntryDialog::store_edit(const EntryValues& values) {
    Database::SeenWrite outcome = ctx_.model.update_entry(*entry_, values);
    // Changed or removed elsewhere since the dialog opened (another window, an undone import, a restore):
    // nothing was written, and the user chooses what becomes of the typed values.
    while (outcome != Database::SeenWrite::written) {
        const bool gone = outcome == Database::SeenWrite::gone;
        const QString save_new =
            T(QStringLiteral("Als nieuwe registratie opslaan"), QStringLiteral("Save as new entry"));
        const QString overwrite = T(QStringLiteral("Overschrijven"), QStringLiteral("Overwrite"));
        const QString back = T(QStringLiteral("Terug"), QStringLiteral("Back"));
        const QString text =
            gone ? T(QStringLiteral("Deze registratie is intussen elders verwijderd (in een ander venster, door een "
                                    "ongedaan gemaakte import of een teruggezette reservekopie). Je wijzigingen zijn "
                                    "nog niet opgeslagen."),
                     QStringLiteral("This entry was removed elsewhere in the meantime (in another window, by an undone "
                                    "import or a restored backup). Your changes are not saved yet."))
                 : T(QStringLiteral("Deze registratie is intussen elders gewijzigd (in een ander venster of door een "
                                    "teruggezette reservekopie). Je wijzigingen zijn nog niet opgeslagen."),
                     QStringLiteral("This entry was changed elsewhere in the meantime (in another window or by a "
                                    "restored backup). Your changes are not saved yet."));
        // Overwriting is offered only while there is still a row to write over. Back is therefore
        // at index 1 in one list and 2 in the other, which is why the answers are compared by text
        // below.
        const QStringList answers = gone ? QStringList{save_new, back} : QStringList{save_new, overwrite, back};
        const int chosen = ctx_.prompter.choose(this, APP_NAME, text, answers);
        // A negative result counts as going back, and it must be tested first because it cannot
        // serve as an index.
        if (chosen < 0 || answers[chosen] == back)
            return false;
        if (answers[chosen] == save_new) {
            ctx_.model.add_entry(values);
            return true;
        }
        // Goes by the id alone, without the row as it was opened: the user has just agreed to
        // replace whatever is there now.
        if (ctx_.model.overwrite_entry(entry_->id, values))
            return true;
        outcome = Database::SeenWrite::gone; // removed while the question was open
    }
    return true;
}

// The constructor already shows the dialog, so a caller only has to connect to the result, which
// is null when no entry was found.
EntryDialog* edit_selected_entry(const ViewContext& ctx, QWidget* parent, const EntryTable* table) {
    std::optional<EntryRow> entry = selected_entry(ctx.db, table);
    return entry ? new EntryDialog(ctx, parent, std::move(entry)) : nullptr;
}

// Passing std::nullopt makes saving add a row, so the selected entry itself stays unchanged.
// fill_like() has to follow the constructor, which sets the defaults it replaces.
EntryDialog* again_selected_entry(const ViewContext& ctx, QWidget* parent, const EntryTable* table) {
    const std::optional<EntryRow> entry = selected_entry(ctx.db, table);
    if (!entry)
        return nullptr;
    auto* dialog = new EntryDialog(ctx, parent, std::nullopt);
    dialog->fill_like(*entry);
    return dialog;
}
