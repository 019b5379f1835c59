#pragma once

#include "ui/view_context.h"

#include "store/rows.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that adds one client or edits one. It belongs to the main window and deletes itself when it
// closes; a successful save closes it and reports the change (changed()). Input errors stay inside the dialog, on
// its red error line.
class CustomerDialog : public QDialog {
    Q_OBJECT

public:
    // For editing when a client is given, else for a new client.
    CustomerDialog(const ViewContext& ctx, QWidget* parent, std::optional<ClientRow> client);

    // Checks the fields and writes the client. False (with the reason on the error line) when the dialog stays
    // open; nothing is written before every check has passed.
    bool save_customer();

    QLineEdit* name_field() const { return name_; }
    QLineEdit* vat_field() const { return vat_; }
    QLineEdit* email_field() const { return email_; }
    QLineEdit* rate_field() const { return rate_; }
    QLabel* error_label() const { return error_; }
    QPushButton* save_button() const { return save_; }

Q_SIGNALS:
    // The client was saved; the owner runs the refresh cycle.
    void changed();

private:
    ViewContext ctx_;
    std::optional<ClientRow> client_;
    QLineEdit* name_ = nullptr;
    QLineEdit* vat_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* save_ = nullptr;
};
