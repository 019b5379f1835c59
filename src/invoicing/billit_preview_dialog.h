#pragma once

#include "invoicing/draft_invoice.h"
#include "views/entry_filter.h"

#include <QDate>
#include <QDialog>
#include <QSet>
#include <functional>

class Clock;
class PeriodPicker;
class QLabel;
class QListWidget;
class QPushButton;

// The draft invoice preview: the client, the invoice lines and the totals of a draft as gathered when the
// preview opened, with the button that creates the draft at Billit and the one that closes the preview.
// It keeps the gathered entries unchanged for as long as it is open. The user may narrow them to a period
// and untick lines; the draft (and so the summary, the totals, the order and the entries stamped) is then
// the ticked lines of that period. Every line of every date is taken at first.
class BillitPreviewDialog : public QDialog {
    Q_OBJECT

public:
    using CreateAction = std::function<void(BillitPreviewDialog&)>;

    // A window-modal dialog owned by `owner` that deletes itself when closed; show it with open().
    // `create` runs when the user presses the create button.
    BillitPreviewDialog(QWidget* owner, DraftInvoice draft, CreateAction create, const Clock& clock);

    // Narrows the lines to the days from `first` to `last`, chosen as a range in the period choice.
    void show_range(const QDate& first, const QDate& last);

    // The draft as chosen now: the ticked lines of the period, with their amounts.
    const DraftInvoice& draft() const { return draft_; }
    QListWidget* lines() const { return lines_; }
    PeriodPicker* period_picker() const { return period_; }
    QPushButton* create_button() const { return create_button_; }
    QPushButton* cancel_button() const { return cancel_button_; }

private:
    void build();
    // The lines of the period anew, each ticked unless the user unticked it.
    void show_period();
    // The draft from the ticked lines, and what shows it.
    void take_ticked();

    DraftInvoice gathered_; // every entry the draft may take
    DraftInvoice draft_;
    CreateAction create_;
    const Clock& clock_;
    DatePeriod period_shown_;
    QSet<qint64> unticked_; // ids of lines the user unticked
    PeriodPicker* period_ = nullptr;
    QLabel* period_message_ = nullptr;
    QListWidget* lines_ = nullptr;
    QLabel* totals_ = nullptr;
    QList<QLabel*> summary_values_;
    QPushButton* create_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};
