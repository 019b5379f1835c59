/*
 * Holds the settings for the Billit connection and carries a set of billable hours through to a
 * draft invoice there. Credentials go from the two fields through billit_values, which both
 * saving, testing and creating use, and the key is stored in protected form. The two preview
 * methods prepare a draft or a refusal and hand it to open_preview, whose dialog calls
 * create_billit_draft back when the user presses its button. That method confirms, sends the
 * order, stamps the entries with the order id and closes the preview, in this order. Requests run
 * in the calling thread and block the window until they return.
 */
#include "invoicing/billit_view.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/language.h"
#include "core/palette.h"
#include "invoicing/billit_connection_test.h"
#include "invoicing/billit_order_body.h"
#include "invoicing/billit_order_reply.h"
#include "invoicing/billit_preview_dialog.h"
#include "invoicing/draft_invoice.h"
#include "invoicing/masked_key_field.h"
#include "invoicing/secret_text.h"
#include "store/database.h"
#include "store/store_error.h"
#include "ui/busy_cursor.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/entry_filter.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

namespace {

const QString BILLIT = QStringLiteral("billit");
// These names are the keys of the settings in the store. Values saved earlier are found only under
// the same spelling, so a renamed key reads as not set.
const QString PROVIDER_SETTING = QStringLiteral("invoicing_provider");
const QString PARTY_SETTING = QStringLiteral("billit_party_id");
const QString KEY_SETTING = QStringLiteral("billit_api_key");
const QString UNSELECTED_PROVIDER_BG = QStringLiteral("#edf3f1");

// One row of the provider table: key, name and status text.
struct Provider {
    // Serves as the stored setting value, as the last part of the button's object name and as the
    // key of the button in invoicing_provider_buttons_, so it must be unique in the table.
    QString key;
    QString name;
    QString status;
};

// A new row gets a button and an accepted setting value by itself. What the action does, the help
// text and the configuration panel are tied to Billit elsewhere and do not follow from the table.
std::vector<Provider> provider_table() {
    return {{BILLIT, QStringLiteral("Billit"), T(QStringLiteral("Actief"), QStringLiteral("Active"))}};
}

// 8226 is the decimal code point of U+2022. The party field shares this style, but it shows its
// text openly, so the mask character has no effect there.
QString field_style(const Palette& p) {
    // The key field masks with "•" whatever the platform's own password character is.
    return QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; color: %3; padding: 4px 6px;"
                          " lineedit-password-character: 8226; }")
        .arg(p.LINE, p.PANEL, p.INK);
}

} // namespace

const QStringList& BillitView::invoicing_provider_keys() {
    // Built at the first call and reused, so the returned reference stays valid for the rest of
    // the program.
    static const QStringList keys = [] {
        QStringList list;
        for (const Provider& provider : provider_table())
            list << provider.key;
        return list;
    }();
    return keys;
}

BillitView::BillitView(const ViewContext& ctx, std::unique_ptr<BillitClient> client, QWidget* parent)
    : QFrame(parent), ctx_(ctx), client_(std::move(client)) {
    // A caller may pass a null client; a default one takes its place, so later code can use
    // client_ without a check.
    if (!client_)
        client_ = std::make_unique<BillitClient>();
    build_billit();
}

BillitView::BillitView(const ViewContext& ctx, QWidget* parent)
    : BillitView(ctx, std::make_unique<BillitClient>(), parent) {}

BillitView::~BillitView() = default;

// Order matters: the widgets must exist before the credentials are put into them, and the provider
// must be settled before the buttons are coloured to match it.
void BillitView::build_billit() {
    Database& db = ctx_.db;
    const QString stored = db.get_setting(PROVIDER_SETTING).value_or(QString());
    // With nothing stored, Billit is chosen for this view without writing a setting. A stored key
    // that is not in the table is replaced in the store too, so the next start finds a usable one.
    if (stored.isEmpty()) {
        invoicing_provider_var_ = BILLIT;
    } else if (!invoicing_provider_keys().contains(stored)) {
        invoicing_provider_var_ = BILLIT;
        ctx_.model.set_setting(PROVIDER_SETTING, BILLIT);
    } else {
        invoicing_provider_var_ = stored;
    }

    build_widgets();
    load_stored_credentials();
    update_invoicing_provider_ui();
}

void BillitView::build_widgets() {
    const Palette& p = ::palette();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* panel = panel_frame(this, QStringLiteral("billit_panel"));
    outer->addWidget(panel);
    outer->addStretch(1);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    column->addWidget(text_label(
        panel,
        T(QStringLiteral("Koppelingen met facturatiesoftware"), QStringLiteral("Invoicing software connections")),
        ui_font(16, true), p.INK));
    column->addSpacing(5);
    QLabel* intro = text_label(panel,
                               T(QStringLiteral("Kies hoe je uren naar je facturatiesoftware gaan. Er wordt nooit "
                                                "automatisch een factuur verstuurd."),
                                 QStringLiteral("Choose how your hours go to your invoicing software. An invoice is "
                                                "never sent automatically.")),
                               ui_font(9), p.MUTED);
    intro->setAlignment(Qt::AlignLeft);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(14);
    column->addWidget(build_provider_row(panel));

    // Empty for now; update_invoicing_provider_ui fills it once the widgets stand.
    invoicing_provider_help_ = text_label(panel, QString(), ui_font(9), p.MUTED);
    invoicing_provider_help_->setObjectName(QStringLiteral("invoicing_provider_help"));
    invoicing_provider_help_->setAlignment(Qt::AlignLeft);
    invoicing_provider_help_->setWordWrap(true);
    column->addWidget(invoicing_provider_help_);
    column->addSpacing(14);
    column->addWidget(build_billit_config(panel));
}

QWidget* BillitView::build_provider_row(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("invoicing_providers"));
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->addWidget(text_label(row, T(QStringLiteral("Beschikbare koppeling"), QStringLiteral("Available connection")),
                               ui_font(9, true), ::palette().INK),
                    0, 0, 1, 3);

    const std::vector<Provider> providers = provider_table();
    for (int i = 0; i < static_cast<int>(providers.size()); ++i) {
        const Provider& provider = providers[static_cast<std::size_t>(i)];
        auto* choice = new QPushButton(provider.name + QLatin1Char('\n') + provider.status, row);
        choice->setObjectName(QStringLiteral("invoicing_provider_") + provider.key);
        choice->setFlat(true);
        choice->setFont(ui_font(9, true));
        choice->setCursor(Qt::PointingHandCursor);
        choice->setAutoDefault(false);
        // The click handler needs its own copy: `provider` refers into a local vector that is gone
        // when this method returns.
        const QString key = provider.key;
        connect(choice, &QPushButton::clicked, this, [this, key] { select_invoicing_provider(key); });
        // Each button keeps 8 px to its right and 7 above.
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(0, 7, 8, 0);
        cell->addWidget(choice);
        // Three buttons to a row, below the caption in row 0. The first (i = 0) lands in row 1,
        // column 0, and a fourth (i = 3) would start row 2 at column 0.
        grid->addLayout(cell, 1 + i / 3, i % 3);
        grid->setColumnStretch(i % 3, 1);
        invoicing_provider_buttons_[provider.key] = choice;
    }
    return row;
}

QWidget* BillitView::build_billit_config(QWidget* parent) {
    const Palette& p = ::palette();
    billit_config_ = new QFrame(parent);
    billit_config_->setObjectName(QStringLiteral("billit_config"));
    auto* column = new QVBoxLayout(billit_config_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(text_label(
        billit_config_, T(QStringLiteral("Veilige koppeling met Billit"), QStringLiteral("Secure Billit connection")),
        ui_font(13, true), p.INK));
    column->addSpacing(4);
    QLabel* note =
        text_label(billit_config_,
                   T(QStringLiteral("Je API-sleutel wordt versleuteld voor jouw Windows-account en blijft op "
                                    "deze pc."),
                     QStringLiteral("Your API key is encrypted for your Windows account and stays on this PC.")),
                   ui_font(9), p.MUTED);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addSpacing(14);

    column->addWidget(text_label(billit_config_, QStringLiteral("Billit PartyID"), ui_font(9, true), p.INK));
    column->addSpacing(6);
    billit_party_ = new QLineEdit(billit_config_);
    billit_party_->setObjectName(QStringLiteral("billit_party"));
    billit_party_->setFont(ui_font(11));
    billit_party_->setStyleSheet(field_style(p));
    column->addWidget(billit_party_);
    column->addSpacing(15);

    column->addWidget(text_label(billit_config_, QStringLiteral("API-sleutel"), ui_font(9, true), p.INK));
    column->addSpacing(6);
    auto* key_row = new QHBoxLayout;
    key_row->setSpacing(0);
    billit_key_ = new MaskedKeyField(billit_config_);
    billit_key_->setObjectName(QStringLiteral("billit_key"));
    billit_key_->setFont(ui_font(11));
    billit_key_->setStyleSheet(field_style(p));
    billit_reveal_ = button(
        billit_config_, QStringLiteral("Tonen"), [this] { toggle_billit_key(); }, true);
    billit_reveal_->setObjectName(QStringLiteral("billit_reveal"));
    key_row->addWidget(billit_key_, 1);
    key_row->addSpacing(8);
    key_row->addWidget(billit_reveal_);
    column->addLayout(key_row);
    column->addSpacing(8);
    column->addWidget(text_label(billit_config_,
                                 QStringLiteral("Plak de sleutel alleen hier; deel hem niet in e-mail of chat."),
                                 ui_font(8), p.MUTED));
    column->addSpacing(22);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    QPushButton* save =
        button(billit_config_, QStringLiteral("Instellingen opslaan"), [this] { save_billit_settings(); });
    save->setObjectName(QStringLiteral("billit_save"));
    QPushButton* test = button(
        billit_config_, QStringLiteral("Verbinding testen"), [this] { test_billit_connection(); }, true);
    test->setObjectName(QStringLiteral("billit_test"));
    billit_status_ = new QLabel(billit_config_);
    billit_status_->setObjectName(QStringLiteral("billit_status"));
    billit_status_->setFont(ui_font(9, true));
    actions->addWidget(save);
    actions->addSpacing(8);
    actions->addWidget(test);
    actions->addSpacing(10);
    actions->addWidget(billit_status_, 1);
    column->addLayout(actions);
    // Can only come after billit_status_ is made. It is the starting text, which
    // load_stored_credentials replaces when a key is stored.
    set_status(QStringLiteral("Nog niet getest"), p.MUTED);
    return billit_config_;
}

void BillitView::load_stored_credentials() {
    Database& db = ctx_.db;
    // The party id is shown even when no key is stored, since the early return comes after it.
    billit_party_->setText(db.get_setting(PARTY_SETTING).value_or(QString()));
    const QString stored_key = db.get_setting(KEY_SETTING).value_or(QString());
    if (stored_key.isEmpty())
        return;
    try {
        // The stored text is the protected form; the field gets the plain key, which saving,
        // testing and creating read from there.
        billit_key_->setText(unprotect_secret(stored_key));
        set_status(QStringLiteral("Opgeslagen — nog testen"), ::palette().MUTED);
    } catch (const std::exception&) {
        // Protected for another user or damaged: the stored text stays as it is until the user saves again.
        billit_key_->clear();
        set_status(QStringLiteral("Opgeslagen sleutel kon niet worden gelezen"), ::palette().RED);
    }
}

// Falls back on Billit for a key outside the table, so callers get a known provider whatever
// invoicing_provider_var_ holds.
QString BillitView::selected_invoicing_provider() const {
    return invoicing_provider_keys().contains(invoicing_provider_var_) ? invoicing_provider_var_ : BILLIT;
}

void BillitView::select_invoicing_provider(const QString& key) {
    invoicing_provider_var_ = key;
    update_invoicing_provider_ui();
}

void BillitView::update_invoicing_provider_ui() {
    const Palette& p = ::palette();
    const QString selected = selected_invoicing_provider();
    // Restyles the whole set of buttons rather than the two that changed, so the same code serves
    // the first display and each later choice.
    for (const auto& [key, choice] : invoicing_provider_buttons_) {
        const bool chosen = key == selected;
        choice->setProperty("selected", chosen);
        choice->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; text-align: left;"
                                             " padding: 10px 14px; }"
                                             "QPushButton:pressed { background: %3; color: %4; }")
                                  .arg(chosen ? p.TEAL : UNSELECTED_PROVIDER_BG, chosen ? p.ON_TEAL : p.INK,
                                       chosen ? p.TEAL_DARK : p.MINT, chosen ? p.ON_TEAL_DARK : p.INK));
    }
    invoicing_provider_help_->setText(
        T(QStringLiteral("Billit: maak vanuit geselecteerde factureerbare uren rechtstreeks een conceptfactuur."),
          QStringLiteral("Billit: create a draft invoice directly from selected billable hours.")));
    billit_config_->show();
    // Also emitted from the constructor, before outside code can have connected. A listener must
    // therefore read the current provider once itself.
    Q_EMIT invoicing_provider_changed();
}

QString BillitView::invoicing_action_text() const {
    return T(QStringLiteral("Concept naar Billit"), QStringLiteral("Draft to Billit"));
}

// Without an entry id the preview is still attempted, and preparing the draft decides what the
// user gets to see.
void BillitView::run_invoicing_action(std::optional<qint64> entry_id) {
    if (selected_invoicing_provider() == BILLIT)
        preview_billit_invoice(entry_id);
}

void BillitView::toggle_billit_key() {
    // `reveal` is the state to go to: a masked key becomes readable and the button then offers to
    // hide it again ("Verbergen"), and the other way round.
    const bool reveal = billit_key_->masked();
    billit_key_->set_masked(!reveal);
    billit_reveal_->setText(reveal ? QStringLiteral("Verbergen") : QStringLiteral("Tonen"));
}

BillitCredentials BillitView::billit_values() const {
    // The leading :: picks the free function that trims and checks the values; without it the name
    // would find this method itself. InvalidBillitValues passes through to the caller, so each
    // caller must catch it.
    return ::billit_values(billit_party_->text(), billit_key_->text());
}

// `quiet` leaves out just the box after success; errors are shown either way. A false return means
// the user has already been told why, so callers can simply stop.
bool BillitView::save_billit_settings(bool quiet) {
    Prompter& prompter = ctx_.prompter;
    BillitCredentials credentials;
    try {
        credentials = billit_values();
    } catch (const InvalidBillitValues& invalid) {
        prompter.error(window(), invalid.message());
        return false;
    }
    ctx_.model.set_setting(PARTY_SETTING, credentials.party_id);
    QString protected_key;
    try {
        // The key is protected before it is written, so the settings hold only the protected text.
        // When protecting fails, the previously stored key stays in place.
        protected_key = protect_secret(credentials.api_key);
    } catch (const SecretError& error) {
        prompter.error(window(), secret_error_text(error));
        return false;
    }
    ctx_.model.set_setting(KEY_SETTING, protected_key);
    set_status(QStringLiteral("Veilig opgeslagen — nog testen"), ::palette().MUTED);
    if (!quiet)
        prompter.information(window(), QStringLiteral("Je Billit-instellingen zijn veilig opgeslagen op deze pc."));
    return true;
}

void BillitView::test_billit_connection() {
    Prompter& prompter = ctx_.prompter;
    BillitCredentials credentials;
    try {
        // Read before saving, because the request below needs these values and saving does not
        // hand its own back. Invalid input stops here, with one error box.
        credentials = billit_values();
    } catch (const InvalidBillitValues& invalid) {
        prompter.error(window(), invalid.message());
        return;
    }
    // A test therefore also stores what was typed, so the values that were tested are the ones
    // found at the next start.
    if (!save_billit_settings(true))
        return;

    set_status(QStringLiteral("Verbinding testen…"), ::palette().MUTED);
    // The request below blocks the event loop, so without this the user would keep seeing the old
    // status during the wait.
    draw_status_now();
    // The lambda bounds the life of the busy cursor: it ends with the request, before a message
    // box opens. The same form is used in create_billit_draft.
    const ConnectionTestOutcome outcome = [&] {
        const BusyCursor busy;
        return judge_connection_test(client_->account_information(credentials));
    }();
    if (outcome.connected()) {
        set_status(outcome.status_text, ::palette().TEAL);
        prompter.information(window(), outcome.message);
    } else {
        set_status(outcome.status_text, ::palette().RED);
        prompter.error(window(), outcome.message);
    }
}

void BillitView::preview_billit_invoice(std::optional<qint64> entry_id) {
    std::vector<EntryRow> entries = ctx_.db.entries();
    std::optional<EntryRow> selected;
    // With no id, or an id that is not in the store, `selected` stays empty and
    // prepare_billit_draft has to deal with that.
    if (entry_id) {
        for (EntryRow& entry : entries) {
            if (entry.id == *entry_id) {
                selected = std::move(entry);
                break;
            }
        }
    }
    // The entries are read afresh because the loop may have moved the chosen row out of the local
    // list, leaving an emptied entry behind.
    open_preview(prepare_billit_draft(selected, ctx_.db.customers(), ctx_.db.entries()));
}

void BillitView::preview_client_draft(qint64 customer_id, const QDate& first, const QDate& last) {
    if (selected_invoicing_provider() != BILLIT)
        return;
    // Prepared without the period, so the preview gets the client's entries of other dates too and
    // the user can widen the range there.
    std::variant<DraftInvoice, DraftRefusal> prepared =
        prepare_client_draft(customer_id, ctx_.db.customers(), ctx_.db.entries());
    // A preview without a line to tick would only show a greyed button.
    if (const DraftInvoice* draft = std::get_if<DraftInvoice>(&prepared)) {
        // DatePeriod takes its bounds as ISO text, such as "2024-06-01" and "2024-06-30", and is
        // asked about the entries' work dates just as in the preview.
        const DatePeriod period{first.toString(Qt::ISODate), last.toString(Qt::ISODate)};
        if (std::none_of(draft->entries.begin(), draft->entries.end(),
                         [&period](const EntryRow& entry) { return period.contains(entry.work_date()); })) {
            ctx_.prompter.information(window(), T(QStringLiteral("Deze klant heeft in deze periode geen nieuwe "
                                                                 "factureerbare uren."),
                                                  QStringLiteral("This client has no new billable hours in this "
                                                                 "period.")));
            return;
        }
    }
    // A refusal skips the period check above and is shown by open_preview, which then returns
    // null. Otherwise the dialog is already open and its lines are narrowed in place.
    if (BillitPreviewDialog* dialog = open_preview(std::move(prepared)))
        dialog->show_range(first, last);
}

// Gives null after showing a refusal, in the kind of box the refusal asks for. The returned dialog
// belongs to the window and deletes itself on closing, so use the pointer at once and do not keep
// it.
BillitPreviewDialog* BillitView::open_preview(std::variant<DraftInvoice, DraftRefusal> prepared) {
    if (const DraftRefusal* refusal = std::get_if<DraftRefusal>(&prepared)) {
        if (refusal->box == DraftRefusal::Box::Information)
            ctx_.prompter.information(window(), refusal->text);
        else
            ctx_.prompter.warning(window(), refusal->text);
        return nullptr;
    }
    // The dialog is owned by the window, not by this view, and may outlive it. The guarded pointer
    // turns null when the view is destroyed, and the create button then does nothing.
    const QPointer<BillitView> view(this);
    auto* dialog = new BillitPreviewDialog(
        window(), std::get<DraftInvoice>(std::move(prepared)),
        [view](BillitPreviewDialog& preview) {
            if (view)
                view->create_billit_draft(preview);
        },
        ctx_.clock);
    // open() returns at once instead of waiting for the dialog to close, which lets
    // preview_client_draft set its range afterwards.
    dialog->open();
    return dialog;
}

void BillitView::create_billit_draft(BillitPreviewDialog& dialog) {
    Prompter& prompter = ctx_.prompter;
    // A refusal here leaves the preview open and unchanged, with nothing sent.
    if (!prompter.question(&dialog,
                           QStringLiteral("Er wordt nu een conceptfactuur aangemaakt in jouw Billit-account.\nZe wordt "
                                          "niet verzonden. Wil je doorgaan?"),
                           QStringLiteral("Conceptfactuur aanmaken")))
        return;
    BillitCredentials credentials;
    try {
        // Taken from the fields as they are now, not from the saved settings, so edits that were
        // not saved count as well.
        credentials = billit_values();
    } catch (const InvalidBillitValues& invalid) {
        prompter.error(&dialog, invalid.message());
        return;
    }

    const DraftInvoice& draft = dialog.draft();
    // The order date is the day on which the button is pressed. A preview left open past midnight
    // gets the new day, and the expiry date moves with it.
    const QByteArray body = billit_order_body(draft.customer, draft.entries, ctx_.clock.today());
    const BillitOrderOutcome outcome = [&] {
        // The window blocks until Billit answers (up to the time-out): the cursor says so.
        const BusyCursor busy;
        return read_billit_order_reply(client_->create_order(credentials, body));
    }();
    // Without an order id no entry is stamped, and the preview stays open with the user's choice
    // of lines intact.
    if (!outcome.created()) {
        prompter.error(&dialog, outcome.message);
        return;
    }

    // The ids are copied out of the dialog's draft, since the dialog is closed further down and
    // deletes itself.
    std::vector<qint64> ids;
    ids.reserve(draft.entries.size());
    for (const EntryRow& entry : draft.entries)
        ids.push_back(entry.id);
    std::size_t stamped = 0;
    try {
        // Stamping follows the reply because it needs the order id. The number of entries it
        // returns can be lower than the number of ids asked for, which is used for the message
        // below.
        stamped = ctx_.model.mark_entries_billed(ids, *outcome.order_id).size();
    } catch (const StoreError& error) {
        // The draft exists at Billit by now. The preview closes, so that pressing its button again cannot
        // create a second draft for the same hours; the user is told which draft holds them.
        dialog.reject();
        prompter.error(window(), QStringLiteral("Conceptfactuur #%1 is aangemaakt in Billit, maar de registraties "
                                                "konden niet als gefactureerd worden gemarkeerd.\n%2")
                                     .arg(*outcome.order_id)
                                     .arg(error.message()));
        return;
    }
    // From here on boxes hang on the window, not on the closing dialog. changed() goes out before
    // the box opens, so listeners hear of the stamped entries without waiting for the user to
    // dismiss it.
    dialog.accept();
    Q_EMIT changed();
    QString message = outcome.message;
    // Entries stamped by another window while the draft was made keep the draft they are on.
    if (stamped < ids.size())
        message +=
            QStringLiteral("\n") + QStringLiteral("%1 registratie(s) stonden intussen al op een ander concept en "
                                                  "zijn niet opnieuw gemarkeerd.")
                                       .arg(ids.size() - stamped);
    // The count in the extra line is the difference: with five ids and three stamped, it reports
    // two registrations that were not marked again.
    prompter.information(window(), message);
}

QString BillitView::status_text() const {
    return billit_status_->text();
}

// Text and colour are set together so that they cannot disagree. The colour is also kept in
// status_color_, apart from the style sheet it is written into.
void BillitView::set_status(const QString& text, const QString& color) {
    status_color_ = color;
    billit_status_->setText(text);
    billit_status_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color));
}

void BillitView::draw_status_now() {
    // The request blocks the window: lay out and paint the new text first. User input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // repaint() paints at once, where update() would only queue a paint event that has to wait
    // until the blocking request is over.
    billit_status_->repaint();
}
