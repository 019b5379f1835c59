/*
 * Builds a form of four captioned fields and saves it as a new client or over the one passed in.
 * save_customer hands the raw field texts to check_customer_form and writes only the cleaned
 * values that come back, so the rules for valid input stay outside the dialog. A refused check and
 * a duplicate name both end on the error line with the dialog open; success closes it first and
 * then emits changed().
 */
#include "views/customer_dialog.h"

#include "model/hours_model.h"

#include "core/language.h"
#include "core/money.h"
#include "core/palette.h"
#include "store/database.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/customer_form.h"
#include "views/enter_moves_on.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CustomerDialog::CustomerDialog(const ViewContext& ctx, QWidget* parent, std::optional<ClientRow> client)
    : QDialog(parent), ctx_(ctx), client_(std::move(client)) {
    setObjectName(QStringLiteral("customer_dialog"));
    // Closing deletes the dialog, so it must be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = client_ ? T(QStringLiteral("Klant bewerken"), QStringLiteral("Edit client"))
                                  : T(QStringLiteral("Nieuwe klant"), QStringLiteral("New client"));
    setWindowTitle(title);
    setFixedSize(520, 520);
    panel_background(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    QLabel* heading = text_label(this, title, ui_font(18, true), ::palette().INK);
    heading->setObjectName(QStringLiteral("dialog_heading"));
    column->addWidget(heading);

    // Stacks the gap, the caption and the field, and returns the field. The first call uses 22
    // pixels to stand clear of the heading, the others 14.
    auto add_field = [this, column](int above, const QString& caption, const QString& name) {
        column->addSpacing(above);
        column->addWidget(text_label(this, caption, ui_font(9, true), ::palette().INK));
        column->addSpacing(6);
        QLineEdit* field = dialog_field(this, name);
        column->addWidget(field);
        return field;
    };
    // The order of these calls is also the Tab order, since Qt follows the order in which widgets
    // are created.
    name_ = add_field(22, T(QStringLiteral("Klantnaam"), QStringLiteral("Client name")), QStringLiteral("name_field"));
    vat_ = add_field(14, T(QStringLiteral("Btw-nummer (optioneel)"), QStringLiteral("VAT number (optional)")),
                     QStringLiteral("vat_field"));
    email_ = add_field(14, T(QStringLiteral("E-mail (optioneel)"), QStringLiteral("Email (optional)")),
                       QStringLiteral("email_field"));
    rate_ = add_field(14,
                      T(QStringLiteral("Standaard uurtarief excl. btw (optioneel)"),
                        QStringLiteral("Default hourly rate excluding VAT (optional)")),
                      QStringLiteral("rate_field"));

    column->addSpacing(5);
    error_ = error_line(this);
    column->addWidget(error_);
    column->addSpacing(5 + 8);
    save_ = button(this,
                   client_ ? T(QStringLiteral("Wijzigingen opslaan"), QStringLiteral("Save changes"))
                           : T(QStringLiteral("Klant toevoegen"), QStringLiteral("Add client")),
                   [this] { save_customer(); });
    save_->setObjectName(QStringLiteral("save_button"));
    column->addWidget(save_, 0, Qt::AlignRight);
    column->addStretch(1);
    // Filled from the keyboard as the entry dialog is: Enter moves on and saves in the last field, Ctrl+Enter
    // saves from any field, Escape closes.
    enter_moves_on(this, rate_, [this] { save_customer(); });

    if (client_) {
        name_->setText(client_->name);
        vat_->setText(client_->vat_number);
        email_->setText(client_->email);
        // A rate of 0 leaves the field blank, just as the client table shows a missing mark for it
        // instead of an amount.
        if (client_->hourly_rate_cents != 0)
            rate_->setText(amount_text(client_->hourly_rate_cents));
    }
    name_->setFocus();
    // When editing, typing replaces the old name at once; for a new client the field is empty and
    // nothing is selected.
    name_->selectAll();
}

bool CustomerDialog::save_customer() {
    const CustomerFormCheck check = check_customer_form(name_->text(), vat_->text(), email_->text(), rate_->text());
    if (!check.ok()) {
        error_->setText(check.error);
        return false;
    }
    // From here on only the checked form is used, as the fields still hold the untrimmed text.
    const CustomerForm& form = check.form;
    // One try covers both writes, because a name already taken arrives as a StoreError from
    // either.
    try {
        if (client_)
            ctx_.model.update_client(client_->id, form.name, form.vat_number, form.email, form.hourly_rate_cents);
        else
            ctx_.model.add_client(form.name, form.vat_number, form.email, form.hourly_rate_cents);
    } catch (const StoreError& error) {
        // Anything but a duplicate goes on to the caller; accept() is not reached, so the typed
        // input stays on screen.
        if (!error.is_unique_violation())
            throw;
        error_->setText(duplicate_customer_message());
        return false;
    }
    // The deletion that follows closing is deferred by Qt, so emitting from this object afterwards
    // still works.
    accept();
    Q_EMIT changed();
    return true;
}
