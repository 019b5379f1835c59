/*
 * Lets the user pick a named period or type a range, and turns the choice into dates only when
 * asked. The combo box index doubles as the PeriodChoice value that decides the rest: whether the
 * date fields show, and whether period() reads the typed text or computes from the clock. User
 * changes send edited(), after which the owner can call period(); changes made through set_range()
 * send nothing.
 */
#include "views/period_picker.h"

#include "core/clock.h"
#include "core/language.h"
#include "core/palette.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// The clock is kept by reference, so it must outlive the picker.
PeriodPicker::PeriodPicker(const Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    const Palette& p = ::palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("filter_period"));
    choice_->setFont(ui_font(10));
    choice_->setMinimumWidth(QFontMetrics(choice_->font()).averageCharWidth() * 14 + 30);
    choice_->setStyleSheet(QStringLiteral("QComboBox { padding: 5px 6px; }"));
    // The items must stay in the order of PeriodChoice, since indexes are cast to it and back.
    choice_->addItems({T(QStringLiteral("Alles"), QStringLiteral("All")),
                       T(QStringLiteral("Deze week"), QStringLiteral("This week")),
                       T(QStringLiteral("Vorige week"), QStringLiteral("Last week")),
                       T(QStringLiteral("Deze maand"), QStringLiteral("This month")),
                       T(QStringLiteral("Vorige maand"), QStringLiteral("Last month")),
                       T(QStringLiteral("Van–tot"), QStringLiteral("From–to"))});
    row->addWidget(choice_);

    const auto date_field = [this, &p](const QString& name, const QString& placeholder) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setFont(ui_font(10));
        // Wide enough for the forms it reads, which it shows while empty.
        field->setFixedWidth(QFontMetrics(field->font()).horizontalAdvance(placeholder) + 24);
        field->setStyleSheet(QStringLiteral("QLineEdit { padding: 6px 6px; border: 1px solid %1; background: %2; }")
                                 .arg(p.LINE, p.PANEL));
        field->setPlaceholderText(placeholder);
        field->setToolTip(T(QStringLiteral("Een datum als 2026-11-30, 20261130 of week 2026-W48"),
                            QStringLiteral("A date as 2026-11-30, 20261130 or week 2026-W48")));
        // Hidden at first because a filled combo box starts at its first item, which is not the
        // range.
        field->hide();
        // Enter or leaving the field takes the typed dates.
        connect(field, &QLineEdit::editingFinished, this, &PeriodPicker::edited);
        return field;
    };
    // The form a date is typed in; the tooltip and the message name the others (a week, digits only).
    const QString forms = T(QStringLiteral("jjjj-mm-dd"), QStringLiteral("yyyy-mm-dd"));
    from_ = date_field(QStringLiteral("period_from"), forms);
    to_ = date_field(QStringLiteral("period_to"), forms);
    dash_ = text_label(this, QStringLiteral("–"), ui_font(10), p.MUTED);
    dash_->setContentsMargins(6, 0, 6, 0);
    dash_->hide();
    row->addSpacing(8);
    row->addWidget(from_);
    row->addWidget(dash_);
    row->addWidget(to_);

    // activated comes only from the user, also when the same item is picked again, and not from
    // setCurrentIndex(). That is why set_range() shows the fields itself.
    connect(choice_, &QComboBox::activated, this, [this] {
        const bool range = choice_->currentIndex() == static_cast<int>(PeriodChoice::range);
        show_range_fields(range);
        if (range)
            from_->setFocus(Qt::OtherFocusReason);
        Q_EMIT edited();
    });
}

void PeriodPicker::show_range_fields(bool shown) {
    from_->setVisible(shown);
    dash_->setVisible(shown);
    to_->setVisible(shown);
}

void PeriodPicker::set_range(const QDate& first, const QDate& last) {
    choice_->setCurrentIndex(static_cast<int>(PeriodChoice::range));
    from_->setText(first.toString(Qt::ISODate));
    to_->setText(last.toString(Qt::ISODate));
    show_range_fields(true);
}

QString PeriodPicker::message() const {
    const QDate today = clock_.today();
    int week_year = 0;
    // The week's year can differ from the calendar year: on 2027-01-01 the example reads 2026-W53.
    // Weeks have two digits, so week 5 becomes W05.
    const int week = today.weekNumber(&week_year);
    return T(QStringLiteral("Controleer de datum (bijv. %1 of %2)."),
             QStringLiteral("Check the date (for example %1 or %2)."))
        .arg(today.toString(Qt::ISODate), QStringLiteral("%1-W%2").arg(week_year).arg(week, 2, 10, QLatin1Char('0')));
}

std::optional<DatePeriod> PeriodPicker::period() const {
    // No current item (index -1) counts as the first choice.
    const auto choice = static_cast<PeriodChoice>(std::max(0, choice_->currentIndex()));
    if (choice == PeriodChoice::range)
        return typed_period(from_->text(), to_->text());
    // Today is asked for on each call, so "this week" follows the clock when the picker stays open
    // past midnight.
    return period_of(choice, clock_.today());
}
