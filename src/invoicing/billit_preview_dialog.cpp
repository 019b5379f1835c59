/*
 * Lets the user check a draft invoice, narrow it to a period and untick lines before it is
 * created. gathered_ stays as it came in, and draft_ is rebuilt from it. An edit of the period
 * goes through show_period, which refills the list and ends in take_ticked; a click on a tick box
 * records the choice in unticked_ and goes to take_ticked as well. That method rebuilds the
 * entries and amounts, then refreshes the summary, the totals and the create button. Creating the
 * invoice is left to the caller's callback, which reads the result through draft().
 */
#include "invoicing/billit_preview_dialog.h"

#include "core/language.h"
#include "core/palette.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"
#include "views/entry_form.h"
#include "views/period_picker.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SUMMARY_BG = QStringLiteral("#edf3f1");
const QString LINES_BG = QStringLiteral("#fafcfb");

// The names of the five value labels of the summary, in the order of draft_summary.
const char* const SUMMARY_NAMES[] = {"draft_customer", "draft_vat_or_email", "draft_count", "draft_hours",
                                     "draft_rate"};

} // namespace

// gathered_ takes over the argument and draft_ copies gathered_. This works because gathered_ is
// declared first in the class and so is initialised first. The clock is held by reference and must
// outlive the dialog.
BillitPreviewDialog::BillitPreviewDialog(QWidget* owner, DraftInvoice draft, CreateAction create, const Clock& clock)
    : QDialog(owner), gathered_(std::move(draft)), draft_(gathered_), create_(std::move(create)), clock_(clock) {
    setObjectName(QStringLiteral("billit_preview"));
    // Closing deletes the dialog, so it must be made with new and pointers to it go stale after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Conceptfactuur naar Billit"));
    setFixedSize(700, 600);
    panel_background(this);
    build();
}

void BillitPreviewDialog::build() {
    const Palette& p = ::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 26, 30, 26);
    column->setSpacing(0);

    column->addWidget(text_label(this, QStringLiteral("Conceptfactuur controleren"), ui_font(20, true), p.INK));
    column->addSpacing(4);
    column->addWidget(text_label(
        this, QStringLiteral("Deze stap maakt alleen een concept in Billit. De factuur wordt niet verzonden."),
        ui_font(9, true), p.TEAL));
    column->addSpacing(20);

    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("draft_summary"));
    summary->setAttribute(Qt::WA_StyledBackground);
    summary->setStyleSheet(QStringLiteral("QFrame#draft_summary { background: %1; border: none; }").arg(SUMMARY_BG));
    auto* rows = new QGridLayout(summary);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(2);
    int row = 0;
    for (const DraftSummaryRow& line : draft_summary(draft_)) {
        QLabel* label = text_label(summary, line.label, ui_font(9, true), p.MUTED);
        // One fixed width of about 18 average characters for the labels makes the values start at
        // the same left edge.
        label->setFixedWidth(QFontMetrics(label->font()).averageCharWidth() * 18);
        QLabel* value = text_label(summary, line.value, ui_font(9), p.INK);
        // The row number indexes SUMMARY_NAMES, so draft_summary may give at most five rows.
        value->setObjectName(QLatin1String(SUMMARY_NAMES[row]));
        // Kept in row order, because take_ticked finds the label to rewrite by its index.
        summary_values_ << value;
        rows->addWidget(label, row, 0, Qt::AlignLeft);
        rows->addWidget(value, row, 1, Qt::AlignLeft);
        ++row;
    }
    rows->setColumnStretch(1, 1);
    column->addWidget(summary);

    column->addSpacing(14);
    // The caption of the lines, with the period choice at its right.
    auto* caption_row = new QHBoxLayout;
    caption_row->setSpacing(0);
    caption_row->addWidget(text_label(this, QStringLiteral("Factuurlijnen"), ui_font(10, true), p.INK));
    caption_row->addStretch(1);
    caption_row->addWidget(
        text_label(this, T(QStringLiteral("Periode "), QStringLiteral("Period ")), ui_font(9), p.MUTED));
    period_ = new PeriodPicker(clock_, this);
    connect(period_, &PeriodPicker::edited, this, [this] { show_period(); });
    caption_row->addWidget(period_);
    column->addLayout(caption_row);
    period_message_ = error_line(this);
    period_message_->setObjectName(QStringLiteral("period_message"));
    period_message_->setMinimumHeight(0);
    period_message_->hide();
    column->addWidget(period_message_);
    column->addSpacing(7);

    // One line per entry with a tick box: Space or a click on the box takes a line out or back in.
    lines_ = new QListWidget(this);
    lines_->setObjectName(QStringLiteral("invoice_lines"));
    lines_->setFont(ui_font(9));
    lines_->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid %3;"
                                         " padding: 4px 6px; }")
                              .arg(LINES_BG, p.INK, p.LINE));
    // Room for eight lines of text plus the padding (4 px above and below) and the border (1 px
    // above and below) of the style sheet: with a line spacing of 15 px that is 120 + 8 + 2 = 130
    // px.
    lines_->setMinimumHeight(QFontMetrics(lines_->font()).lineSpacing() * 8 + 2 * 4 + 2);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // itemChanged reports a change of any item data, not just of the tick, which is why
    // show_period silences the list while filling it.
    connect(lines_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        if (item->checkState() == Qt::Checked)
            unticked_.remove(id);
        else
            unticked_.insert(id);
        take_ticked();
    });
    column->addWidget(lines_, 1);

    column->addSpacing(14);
    totals_ = text_label(this, draft_totals_text(draft_.amounts), ui_font(11, true), p.INK);
    totals_->setObjectName(QStringLiteral("draft_totals"));
    totals_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(totals_);
    column->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    // The dialog does not close itself here: the callback decides, so that the preview can stay
    // open after a failure.
    create_button_ = button(this, QStringLiteral("Conceptfactuur aanmaken in Billit"), [this] {
        if (create_)
            create_(*this);
    });
    create_button_->setObjectName(QStringLiteral("create_draft"));
    cancel_button_ = button(
        this, QStringLiteral("Annuleren"), [this] { reject(); }, true);
    cancel_button_->setObjectName(QStringLiteral("cancel_draft"));
    buttons->addWidget(create_button_);
    buttons->addSpacing(8);
    buttons->addWidget(cancel_button_);
    column->addLayout(buttons);
    // Must come last, since it uses the picker, the message, the list, the totals and the create
    // button made above. The list is still empty, so this first call fills it.
    show_period();
}

// The explicit show_period makes the lines follow whether or not the picker reported the new range
// itself. If they already stand for that period, the second call returns early.
void BillitPreviewDialog::show_range(const QDate& first, const QDate& last) {
    period_->set_range(first, last);
    show_period();
}

void BillitPreviewDialog::show_period() {
    const std::optional<DatePeriod> period = period_->period();
    if (!period) {
        // The lines stay those of the period there was, and nothing is created until the dates read.
        period_message_->setText(period_->message());
        period_message_->show();
        create_button_->setEnabled(false);
        // draft_ keeps its last value here; only the disabled button keeps it from being created.
        return;
    }
    period_message_->hide();
    // Undoes the disabling done while the dates could not be read, also when the early return
    // below skips take_ticked.
    create_button_->setEnabled(!draft_.entries.empty());
    // An unchanged period keeps the list with its selection and scroll position. The count test
    // lets the first call through even when the picker's period equals the initial period_shown_.
    if (*period == period_shown_ && lines_->count() > 0)
        return;
    period_shown_ = *period;
    // Without this, setData below would run the itemChanged handler before the item has a check
    // state. That reads as unticked, so the id would land in unticked_ and each line would come up
    // without its tick.
    const QSignalBlocker quiet(lines_);
    lines_->clear();
    for (const EntryRow& entry : gathered_.entries) {
        if (!period_shown_.contains(entry.work_date()))
            continue;
        auto* item = new QListWidgetItem(invoice_line_text(entry), lines_);
        item->setData(Qt::UserRole, entry.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Unticked ids outlive a change of period: a line unticked in June is still unticked after
        // a look at July and back.
        item->setCheckState(unticked_.contains(entry.id) ? Qt::Unchecked : Qt::Checked);
    }
    // The blocked signals have left draft_ untouched, so it is brought in line with the new list
    // here.
    take_ticked();
}

// Works from gathered_ and unticked_ rather than from the list items, so the entries keep the
// order of the gathered draft however often lines are ticked off and on.
void BillitPreviewDialog::take_ticked() {
    draft_.entries.clear();
    for (const EntryRow& entry : gathered_.entries) {
        if (period_shown_.contains(entry.work_date()) && !unticked_.contains(entry.id))
            draft_.entries.push_back(entry);
    }
    // The amounts as the invoice reckons them; the gathered draft's own when every line is taken.
    if (draft_.entries.size() == gathered_.entries.size())
        draft_.amounts = gathered_.amounts;
    else
        draft_.amounts = invoice_amounts(draft_.entries, draft_.customer.hourly_rate_cents).value_or(InvoiceAmounts{});
    const std::vector<DraftSummaryRow> summary = draft_summary(draft_);
    // Only the values are rewritten; the captions stay as build made them. The double bound guards
    // against a summary with a different number of rows than there are labels.
    for (qsizetype row = 0; row < summary_values_.size() && row < static_cast<qsizetype>(summary.size()); ++row)
        summary_values_[row]->setText(summary[static_cast<std::size_t>(row)].value);
    totals_->setText(draft_totals_text(draft_.amounts));
    // With no line left there is nothing to invoice, so the button greys until a line is ticked
    // again.
    create_button_->setEnabled(!draft_.entries.empty());
}
