#pragma once

#include "ui/empty_text_table.h"
#include "ui/view_context.h"

#include "store/rows.h"
#include "views/customer_dialog.h"

#include <QFrame>
#include <QPointer>
#include <optional>
#include <vector>

class CustomerTableModel;
class QTableView;

// The clients view: the table of active clients with their contact details, rate and entry totals, and the
// buttons to add, edit and delete a client. The table is filled only by refresh_customers, one step of the
// main window's refresh cycle.
class CustomersView : public QFrame {
    Q_OBJECT

public:
    explicit CustomersView(const ViewContext& ctx, QWidget* parent = nullptr);

    // Fills the table anew from the active clients and the cycle's entry list.
    void refresh_customers();

    // The active client of the selected row, read anew from the store; nothing without a selection.
    std::optional<ClientRow> selected_customer();
    void new_customer();
    // Opens the dialog for the selected client; does nothing without a selection.
    void edit_customer();
    // Asks, then deletes the selected client (a client with entries is deactivated instead).
    void delete_customer();
    // Opens the client dialog, for editing when a client is given. It is window-modal but does not block.
    void customer_dialog(const std::optional<ClientRow>& client);

    EmptyTextTable* table() const { return table_; }
    CustomerTableModel* model() const { return model_; }
    // The client dialog while it is open.
    CustomerDialog* open_dialog() const { return dialog_; }

Q_SIGNALS:
    // The store changed (a client was deleted or saved); the owner runs the refresh cycle.
    void changed();

private:
    ViewContext ctx_;
    CustomerTableModel* model_ = nullptr;
    EmptyTextTable* table_ = nullptr;
    QPointer<CustomerDialog> dialog_;
};
