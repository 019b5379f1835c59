#pragma once

#include "invoicing/draft_invoice.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// The draft invoice preview: the client, the invoice lines and the totals of a draft as gathered when the
// preview opened, with the button that creates the draft at Billit and the one that closes the preview.
// It keeps that draft unchanged for as long as it is open: creating uses exactly these entries.
class BillitPreviewDialog : public QDialog {
    Q_OBJECT

public:
    using CreateAction = std::function<void(BillitPreviewDialog&)>;

    // A window-modal dialog owned by `owner` that deletes itself when closed; show it with open().
    // `create` runs when the user presses the create button.
    BillitPreviewDialog(QWidget* owner, DraftInvoice draft, CreateAction create);

    const DraftInvoice& draft() const { return draft_; }
    QPushButton* create_button() const { return create_button_; }
    QPushButton* cancel_button() const { return cancel_button_; }

private:
    void build();

    DraftInvoice draft_;
    CreateAction create_;
    QPushButton* create_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};
