/*
 * Shows the clients in a table with buttons to add, edit and delete. The table is filled only by
 * refresh_customers; the actions write through the model or a dialog and then emit changed(),
 * leaving it to the owner to start the refresh. Editing and deleting both begin with
 * selected_customer, which turns the selected row into a copy of the client. Adding and editing
 * share one dialog, whose changed() is passed on as the view's own.
 */
#include "views/customers_view.h"

#include "model/hours_model.h"

#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "ui/narrow_row.h"
#include "ui/prompter.h"
#include "ui/table_columns.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/customer_dialog.h"
#include "views/customer_form.h"
#include "views/customer_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// In the order of the row's cells; together they ask for 935 pixels.
constexpr int COLUMN_WIDTHS[CustomerTableRow::COLUMNS] = {180, 190, 125, 90, 85, 100, 165};
}

CustomersView::CustomersView(const ViewContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(text_label(this,
                              T(QStringLiteral("Beheer hier je klanten voor registraties en facturatie."),
                                QStringLiteral("Manage clients for time entries and invoicing.")),
                              ui_font(10), ::palette().MUTED));
    top->addStretch(1);
    // The buttons stay together at the right; below the width text and buttons need side by side they go
    // on a line of their own under the text.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    QPushButton* remove = button(
        this, T(QStringLiteral("Klant verwijderen"), QStringLiteral("Delete client")), [this] { delete_customer(); },
        true);
    remove->setObjectName(QStringLiteral("delete_customer"));
    QPushButton* edit = button(
        this, T(QStringLiteral("Bewerken"), QStringLiteral("Edit")), [this] { edit_customer(); }, true);
    edit->setObjectName(QStringLiteral("edit_customer"));
    QPushButton* add =
        button(this, T(QStringLiteral("+  Nieuwe klant"), QStringLiteral("+  New client")), [this] { new_customer(); });
    add->setObjectName(QStringLiteral("new_customer"));
    buttons->addWidget(remove);
    buttons->addSpacing(8);
    buttons->addWidget(edit);
    buttons->addSpacing(8);
    buttons->addWidget(add);
    top->addLayout(buttons);
    column->addLayout(top);
    stack_when_narrow(this, top);

    QFrame* panel = panel_frame(this, QStringLiteral("customers_panel"));
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(14, 14, 14, 14);
    // The stretch gives the panel all the height that the top line leaves.
    column->addWidget(panel, 1);

    model_ = new CustomerTableModel(this);
    table_ = new EmptyTextTable(panel);
    table_->set_empty_text(T(QStringLiteral("Nog geen klanten"), QStringLiteral("No clients yet")));
    table_->setObjectName(QStringLiteral("customers_tree"));
    // This also creates the selection model that selected_customer reads, so it must come before
    // any use of the selection.
    table_->setModel(model_);
    style_table(table_);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // No column grows; where the widths add up to more than the table has, the name, e-mail and VAT
    // columns give up width (down to 80), so that the figures and the last date stay whole.
    std::vector<ColumnSpec> columns;
    for (int i = 0; i < CustomerTableRow::COLUMNS; ++i)
        columns.push_back(ColumnSpec{COLUMN_WIDTHS[i], false, i <= 2, QString()});
    columns[static_cast<std::size_t>(CustomerTableRow::COLUMNS - 1)].sample = QStringLiteral("0000-00-00");
    fit_columns_to_width(table_, std::move(columns), 80);
    // The clicked index is ignored: editing works on the selection, as it does from the button.
    connect(table_, &QTableView::doubleClicked, this, [this] { edit_customer(); });
    inside->addWidget(table_);
}

void CustomersView::refresh_customers() {
    // Replacing the rows resets the model, which clears the selection, so after a refresh the user
    // has to select a client again.
    model_->set_rows(customer_table_rows(ctx_.model.clients(), ctx_.model.sums()));
}

std::optional<ClientRow> CustomersView::selected_customer() {
    // Lists only rows selected across all their columns; if there are several, the first one
    // counts.
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    // The client is found by id and not by row number, so the table and the model's list need not
    // be in step. An id no longer in the list gives the same empty result as no selection.
    const qint64 id = selected.constFirst().data(Qt::UserRole).toLongLong();
    for (const ClientRow& client : ctx_.model.clients()) {
        if (client.id == id)
            return client;
    }
    return std::nullopt;
}

void CustomersView::new_customer() {
    customer_dialog(std::nullopt);
}

void CustomersView::edit_customer() {
    // Without a selection this does nothing, whereas deleting shows a warning.
    if (const std::optional<ClientRow> client = selected_customer())
        customer_dialog(client);
}

void CustomersView::delete_customer() {
    const std::optional<ClientRow> client = selected_customer();
    if (!client) {
        ctx_.prompter.warning(
            window(), T(QStringLiteral("Selecteer eerst een klant."), QStringLiteral("Select a client first.")));
        return;
    }
    // Counted before the question, because its text mentions the entries that are kept when there
    // are any.
    const int count = ctx_.db.count_customer_entries(client->id);
    // A refusal returns before anything is written.
    if (!ctx_.prompter.warning_question(window(), delete_customer_question(client->name, count)))
        return;
    ctx_.model.delete_client(client->id);
    // Emitted before the message below, so that a directly connected owner refreshes the table
    // before the user reads the confirmation.
    Q_EMIT changed();
    ctx_.prompter.information(
        window(), T(QStringLiteral("De klant is verwijderd."), QStringLiteral("The client has been deleted.")));
}

void CustomersView::customer_dialog(const std::optional<ClientRow>& client) {
    // The parent is the window and not this view, so the dialog is modal to the whole window; it
    // deletes itself on closing.
    dialog_ = new CustomerDialog(ctx_, window(), client);
    // One signal feeds the other, so the owner connects to the view once and not to each new
    // dialog.
    connect(dialog_, &CustomerDialog::changed, this, &CustomersView::changed);
    // Returns at once; the outcome of the dialog arrives only through changed().
    dialog_->open();
}
