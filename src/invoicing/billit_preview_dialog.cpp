#include "invoicing/billit_preview_dialog.h"

#include "core/palette.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SUMMARY_BG = QStringLiteral("#edf3f1");
const QString LINES_BG = QStringLiteral("#fafcfb");

// The names of the five value labels of the summary, in the order of draft_summary.
const char* const SUMMARY_NAMES[] = {"draft_customer", "draft_vat_or_email", "draft_count", "draft_hours",
                                     "draft_rate"};

} // namespace

BillitPreviewDialog::BillitPreviewDialog(QWidget* owner, DraftInvoice draft, CreateAction create)
    : QDialog(owner), draft_(std::move(draft)), create_(std::move(create)) {
    setObjectName(QStringLiteral("billit_preview"));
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
        label->setFixedWidth(QFontMetrics(label->font()).averageCharWidth() * 18);
        QLabel* value = text_label(summary, line.value, ui_font(9), p.INK);
        value->setObjectName(QLatin1String(SUMMARY_NAMES[row]));
        rows->addWidget(label, row, 0, Qt::AlignLeft);
        rows->addWidget(value, row, 1, Qt::AlignLeft);
        ++row;
    }
    rows->setColumnStretch(1, 1);
    column->addWidget(summary);

    column->addSpacing(18);
    column->addWidget(text_label(this, QStringLiteral("Factuurlijnen"), ui_font(10, true), p.INK));
    column->addSpacing(7);

    auto* lines = new QPlainTextEdit(this);
    lines->setObjectName(QStringLiteral("invoice_lines"));
    lines->setFont(ui_font(9));
    lines->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " padding: 8px 10px; }")
                             .arg(LINES_BG, p.INK, p.LINE));
    lines->setMinimumHeight(QFontMetrics(lines->font()).lineSpacing() * 10 + 2 * 8 + 2);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setPlainText(invoice_lines_text(draft_.entries));
    lines->setReadOnly(true);
    column->addWidget(lines, 1);

    column->addSpacing(14);
    QLabel* totals = text_label(this, draft_totals_text(draft_.amounts), ui_font(11, true), p.INK);
    totals->setObjectName(QStringLiteral("draft_totals"));
    totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(totals);
    column->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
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
}
