#pragma once

#include "ui/view_context.h"

#include "invoicing/billit_client.h"
#include "invoicing/billit_values.h"
#include "invoicing/draft_invoice.h"

#include <QDate>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class BillitPreviewDialog;
class MaskedKeyField;
class QLabel;
class QLineEdit;
class QPushButton;

// The connections view: the invoicing provider (Billit, the only one), the Billit party id and API key, and
// the buttons that store them and test the connection. The key is stored only in protected form and shown
// masked until the user reveals it. The view also gives the text of the entries view's invoicing action
// and runs that action: the draft invoice preview for the client of the selected entry (or for a client and month
// chosen in the reports), and the creation of the draft at Billit with the credentials as they stand in the two
// fields.
class BillitView : public QFrame {
    Q_OBJECT

public:
    // Builds the view and loads the stored provider and credentials; `client` sends the Billit requests.
    BillitView(const ViewContext& ctx, std::unique_ptr<BillitClient> client, QWidget* parent = nullptr);
    // The same with the Billit address of the environment and the usual time-outs.
    explicit BillitView(const ViewContext& ctx, QWidget* parent = nullptr);
    ~BillitView() override;

    // The keys of the invoicing providers there are.
    static const QStringList& invoicing_provider_keys();

    QString selected_invoicing_provider() const;
    // Selects a provider for this run and applies it to the view; stores nothing.
    void select_invoicing_provider(const QString& key);
    void update_invoicing_provider_ui();
    // The text of the entries view's invoicing action for the selected provider.
    QString invoicing_action_text() const;
    // The invoicing action's command for the entry with the given id (nothing without a selection): the
    // draft invoice preview of the selected provider.
    void run_invoicing_action(std::optional<qint64> entry_id);

    void toggle_billit_key();
    // The credentials as typed now. Throws InvalidBillitValues.
    BillitCredentials billit_values() const;
    // Stores the party id and the protected key; reports a failure in an error box. True when both were stored.
    bool save_billit_settings(bool quiet = false);
    // Stores the credentials, then asks Billit for the account information and shows how that went.
    void test_billit_connection();

    // Opens the draft invoice preview for the client of the entry with the given id, read anew from the store,
    // or says why not.
    void preview_billit_invoice(std::optional<qint64> entry_id);
    // Opens the draft invoice preview of the selected provider for the client, narrowed to the days from `first`
    // to `last` (the user may widen it there), or says why not. Creating the draft asks first, as always.
    void preview_client_draft(qint64 customer_id, const QDate& first, const QDate& last);
    // Creates the draft of an open preview at Billit, after the user confirms; stamps its entries with the
    // order id and closes the preview on success. After a failure the preview stays open and nothing is stored.
    void create_billit_draft(BillitPreviewDialog& dialog);

    QString status_text() const;
    QString status_color() const { return status_color_; }

Q_SIGNALS:
    // The store changed (entries were stamped with a draft's order id); the owner runs the refresh cycle.
    void changed();
    // Another provider was selected: the owner labels the entries view's invoicing action anew
    // (invoicing_action_text).
    void invoicing_provider_changed();

private:
    void build_billit();
    void build_widgets();
    QWidget* build_provider_row(QWidget* parent);
    QWidget* build_billit_config(QWidget* parent);
    void load_stored_credentials();
    void set_status(const QString& text, const QString& color);
    // Shows the status line's new text before a call that blocks the window.
    void draw_status_now();
    // Shows why the preview does not open, or opens it on the draft; the dialog opened, if any.
    BillitPreviewDialog* open_preview(std::variant<DraftInvoice, DraftRefusal> prepared);

    ViewContext ctx_;
    std::unique_ptr<BillitClient> client_;
    QString invoicing_provider_var_;
    std::map<QString, QPushButton*> invoicing_provider_buttons_;
    QLabel* invoicing_provider_help_ = nullptr;
    QFrame* billit_config_ = nullptr;
    QLineEdit* billit_party_ = nullptr;
    MaskedKeyField* billit_key_ = nullptr;
    QPushButton* billit_reveal_ = nullptr;
    QLabel* billit_status_ = nullptr;
    QString status_color_;
};
