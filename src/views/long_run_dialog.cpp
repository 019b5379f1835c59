/*
 * Settles when a long timer run ended and reports the answer through end_chosen. The start and the
 * moment of stopping are fixed at construction, and the fields are prefilled from the latter.
 * Keeping sends that moment as it is, while saving passes the typed date and time through
 * read_chosen_end(), which yields either an end or an error text. Both routes signal first and
 * then accept, which closes the dialog; closing it in another way signals nothing.
 */
#include "views/long_run_dialog.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/palette.h"
#include "core/times.h"
#include "ui/theme.h"
#include "views/enter_moves_on.h"
#include "views/timer_watch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Create it with new, since it deletes itself on closing, and connect to end_chosen afterwards:
// open() does not wait for an answer.
LongRunDialog::LongRunDialog(QWidget* parent, const QDateTime& start, const QDateTime& now)
    : QDialog(parent), start_(start), now_(now) {
    const Palette& p = ::palette();
    setObjectName(QStringLiteral("long_run_dialog"));
    setWindowTitle(T(QStringLiteral("Timer stoppen"), QStringLiteral("Stop timer")));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(QStringLiteral("QDialog#long_run_dialog { background: %1; }"
                                 "QLineEdit { border: 1px solid %2; padding: 7px 6px; background: %1; }")
                      .arg(p.PANEL, p.LINE));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 26, 30, 26);
    column->setSpacing(10);
    // A start later than `now` counts as a run of 0 seconds. Whole minutes are shown: 36930
    // seconds give 615 minutes, and the last 30 seconds are dropped.
    const qint64 seconds = std::max<qint64>(0, clock_seconds_between(start, now));
    // Hours and minutes only; keep() sends now_ itself, seconds included.
    const QString now_text = now.time().toString(QStringLiteral("HH:mm"));
    auto* question = new QLabel(
        T(QStringLiteral("De timer loopt al %1 (sinds %2). Wil je de eindtijd %3 behouden of een andere invullen?"),
          QStringLiteral("The timer has been running for %1 (since %2). Keep the end time %3 or enter another one?"))
            .arg(format_minutes(seconds / 60), start.toString(QStringLiteral("yyyy-MM-dd HH:mm")), now_text),
        this);
    question->setObjectName(QStringLiteral("question"));
    question->setWordWrap(true);
    question->setFont(ui_font(10));
    column->addWidget(question);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(6);
    auto* date_caption = new QLabel(T(QStringLiteral("Datum (JJJJ-MM-DD)"), QStringLiteral("Date (YYYY-MM-DD)")), this);
    date_caption->setFont(ui_font(8, true));
    auto* time_caption = new QLabel(T(QStringLiteral("Einde"), QStringLiteral("End")), this);
    time_caption->setFont(ui_font(8, true));
    date_ = new QLineEdit(date_text(now.date()), this);
    date_->setObjectName(QStringLiteral("end_date"));
    time_ = new QLineEdit(now_text, this);
    time_->setObjectName(QStringLiteral("end_time"));
    fields->addWidget(date_caption, 0, 0);
    fields->addWidget(time_caption, 0, 1);
    fields->addWidget(date_, 1, 0);
    fields->addWidget(time_, 1, 1);
    column->addLayout(fields);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("error"));
    error_->setFont(ui_font(9));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(p.RED));
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* keep_button = button(
        this, T(QStringLiteral("%1 behouden"), QStringLiteral("Keep %1")).arg(now_text), [this] { keep(); }, true);
    keep_button->setObjectName(QStringLiteral("keep"));
    QPushButton* save_button = button(
        this, T(QStringLiteral("Deze eindtijd opslaan"), QStringLiteral("Save this end time")), [this] { save(); });
    save_button->setObjectName(QStringLiteral("save"));
    save_button->setToolTip(
        T(QStringLiteral("Opslaan (Enter in het laatste veld)"), QStringLiteral("Save (Enter in the last field)")));
    buttons->addWidget(keep_button);
    buttons->addWidget(save_button);
    column->addLayout(buttons);

    enter_moves_on(this, time_, [this] { save(); });
    setMinimumWidth(460);
    open();
    // Focus is set once the dialog is shown, and the selected text lets a typed time replace the
    // prefilled one at once.
    time_->setFocus(Qt::OtherFocusReason);
    time_->selectAll();
}

bool LongRunDialog::save() {
    const ChosenEnd chosen = read_chosen_end(date_->text(), time_->text(), start_, now_);
    // On an error the dialog stays open with the typed text intact, so it can be corrected and
    // saved again.
    if (!chosen.end) {
        error_->setText(chosen.error);
        return false;
    }
    Q_EMIT end_chosen(*chosen.end);
    accept();
    return true;
}

// Needs no check, as the fields are not read: text typed before pressing this button is ignored.
void LongRunDialog::keep() {
    Q_EMIT end_chosen(now_);
    accept();
}

// Empty until a save fails.
QString LongRunDialog::error_text() const {
    return error_->text();
}
