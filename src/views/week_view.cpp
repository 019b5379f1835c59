/*
 * Shows one week of entries on the canvas and carries out what the canvas asks for. The shown week
 * is held as monday_, set from monday_of or moved by whole weeks, so it stays a Monday. Drawing
 * runs through show_week, which reads the entries from the model, sorts them into seven days and
 * hands these to the canvas with the running timer. Moves, resizes and undo are written through
 * write_values, which checks the entry against the row last seen. stale_ carries a refresh asked
 * for while the view is hidden over to the next time it is shown.
 */
#include "views/week_view.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/palette.h"
#include "core/period_titles.h"
#include "core/times.h"
#include "core/week_grid.h"
#include "model/hours_model.h"
#include "store/billed.h"
#include "ui/narrow_row.h"
#include "ui/people_choice.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"
#include "views/entry_actions.h"
#include "views/entry_dialog.h"
#include "views/timer_rules.h"
#include "views/week_canvas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Copies the fields of a row that a write sets. A field added to EntryValues belongs here and in
// same_values too: without it a move would write that field's default over the stored value, and
// undo would not notice that it had changed.
EntryValues values_of(const EntryRow& row) {
    EntryValues values;
    values.customer_id = row.customer_id();
    values.project_id = row.project_id;
    values.work_date = row.work_date();
    values.start_time = row.start_time();
    values.end_time = row.end_time();
    values.description = row.description();
    values.billable = row.billable;
    return values;
}

bool same_values(const EntryValues& a, const EntryValues& b) {
    return a.customer_id == b.customer_id && a.project_id == b.project_id && a.work_date == b.work_date &&
           a.start_time == b.start_time && a.end_time == b.end_time && a.description == b.description &&
           a.billable == b.billable;
}

} // namespace

WeekView::WeekView(const ViewContext& ctx) : ctx_(ctx), monday_(monday_of(ctx.clock.today())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* period = new QHBoxLayout;
    period->setSpacing(8);
    QPushButton* back = button(
        controls, QStringLiteral("◀"), [this] { step(-1); }, true);
    back->setObjectName(QStringLiteral("week_back"));
    back->setToolTip(T(QStringLiteral("Vorige week"), QStringLiteral("Previous week")));
    QPushButton* on = button(
        controls, QStringLiteral("▶"), [this] { step(1); }, true);
    on->setObjectName(QStringLiteral("week_on"));
    on->setToolTip(T(QStringLiteral("Volgende week"), QStringLiteral("Next week")));
    QPushButton* today = button(
        controls, T(QStringLiteral("Deze week"), QStringLiteral("This week")), [this] { go_to_today(); }, true);
    today->setObjectName(QStringLiteral("week_today"));
    period_ = text_label(controls, QString(), ui_font(11, true), ::palette().INK);
    period_->setObjectName(QStringLiteral("week_period"));
    period->addWidget(back);
    period->addWidget(on);
    period->addWidget(today);
    period->addSpacing(6);
    period->addWidget(period_);
    period->addStretch(1);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(8);
    total_ = text_label(controls, QString(), ui_font(11, true), ::palette().INK);
    total_->setObjectName(QStringLiteral("week_total"));
    people_ = new QComboBox(controls);
    people_->setObjectName(QStringLiteral("week_people"));
    people_->setFont(ui_font(10));
    people_->setStyleSheet(QStringLiteral("QComboBox { padding: 5px 6px; }"));
    people_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    people_->setMinimumContentsLength(14);
    people_->setAccessibleName(T(QStringLiteral("Wie"), QStringLiteral("Who")));
    // activated comes only from a choice by the user, so refilling the box in
    // update_people_choices does not draw the week again.
    connect(people_, &QComboBox::activated, this, [this] { show_week(); });
    choices->addStretch(1);
    choices->addWidget(total_);
    choices->addSpacing(10);
    choices->addWidget(people_);
    row->addLayout(period);
    row->addLayout(choices);
    stack_when_narrow(controls, row);
    column->addWidget(controls);

    // Made without a parent because setWidget hands the canvas to the scroll area, which then owns
    // it.
    canvas_ = new WeekCanvas;
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("week_scroller"));
    scroller_->setWidgetResizable(true);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setWidget(canvas_);
    column->addWidget(scroller_, 1);

    connect(canvas_, &WeekCanvas::create_requested, this, &WeekView::create_entry);
    connect(canvas_, &WeekCanvas::change_requested, this, &WeekView::change_entry);
    connect(canvas_, &WeekCanvas::open_requested, this, [this](const EntryRow& seen) {
        // The row the canvas holds may be older than the store, so the dialog gets the entry read
        // anew by its id. When it no longer exists, no dialog opens.
        if (std::optional<EntryRow> entry = ctx_.db.entry(seen.id)) {
            auto* dialog = new EntryDialog(ctx_, window(), std::move(entry));
            connect(dialog, &EntryDialog::changed, this, &WeekView::changed);
        }
    });
    connect(canvas_, &WeekCanvas::delete_requested, this, [this](const EntryRow& seen) {
        if (delete_entry_asking(ctx_, window(), seen))
            Q_EMIT changed();
    });
    connect(canvas_, &WeekCanvas::new_requested, this, [this](const QDate& date) {
        auto* dialog = new EntryDialog(ctx_, window(), std::nullopt);
        dialog->fill_date(date_text(date.isValid() ? date : ctx_.clock.today()));
        connect(dialog, &EntryDialog::changed, this, &WeekView::changed);
    });
    connect(canvas_, &WeekCanvas::undo_requested, this, [this] { undo_last_change(); });

    minute_ = new QTimer(this);
    minute_->setInterval(60 * 1000);
    // Counts from the moment the view was shown, not from the start of a clock minute, so the
    // block can lag the clock by up to about a minute. A tick during a drag is skipped, since
    // show_week would replace the days under the block being dragged.
    connect(minute_, &QTimer::timeout, this, [this] {
        if (canvas_->shows_timer() && !canvas_->dragging())
            show_week();
    });
}

void WeekView::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    minute_->stop();
}

void WeekView::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    minute_->start();
    if (stale_) {
        update_people_choices();
        show_week();
    }
}

// Sets the flag before the visibility check: a hidden view returns with it still set and showEvent
// does the work, while a visible one has it cleared by show_week.
void WeekView::refresh_week() {
    stale_ = true;
    if (!isVisible())
        return;
    update_people_choices();
    show_week();
}

void WeekView::step(int direction) {
    monday_ = monday_.addDays(7 * direction);
    show_week();
}

void WeekView::go_to_today() {
    monday_ = monday_of(ctx_.clock.today());
    show_week();
}

// The box and people_choices_ are filled together because people() reads the choice from both;
// changing one without the other would give the wrong person's hours.
void WeekView::update_people_choices() {
    people_choices_ = fill_people_choices(people_, people_choices_, ctx_.model.senders());
}

People WeekView::people() const {
    return chosen_people(people_, people_choices_);
}

// Builds the week from scratch each time, so it also serves to put the canvas back to what is
// stored after a refused or failed change.
void WeekView::show_week() {
    stale_ = false;
    period_->setText(week_title(monday_));
    std::vector<WeekDay> days(7);
    for (int i = 0; i < 7; ++i)
        days[static_cast<std::size_t>(i)].date = monday_.addDays(i);
    qint64 total = 0;
    for (const EntryRow& row : ctx_.model.entries_of_days(monday_, monday_.addDays(6), people())) {
        // The distance from Monday is the index of the day: an entry on Wednesday gives 2. The
        // range check keeps a row outside the week from indexing past the seven days.
        const qint64 index = monday_.daysTo(QDate::fromString(row.work_date(), Qt::ISODate));
        if (index < 0 || index > 6)
            continue;
        WeekDay& day = days[static_cast<std::size_t>(index)];
        const qint64 minutes = row.minutes();
        // The totals are added up before the entry is sorted into drawn or not drawn, so one
        // without a block still counts. A billable entry of 60 minutes and another of 30 that is
        // not make 90 for the day, 60 of them billable.
        day.minutes += minutes;
        if (row.billable != 0)
            day.billable_minutes += minutes;
        total += minutes;
        const std::optional<int> start = day_minute(row.start_time());
        const std::optional<int> end = day_minute(row.end_time());
        // An entry from 22:00 to 06:00 ends before it starts and so goes to the list under the
        // column, as does one whose times do not read.
        if (start && end && *end > *start)
            day.drawn.push_back(row);
        else
            day.not_drawn.push_back(row);
    }
    for (WeekDay& day : days) {
        // By start, then as stored (the list holds them newest first, so a day's are in reverse).
        std::reverse(day.drawn.begin(), day.drawn.end());
        // The sort must be stable to keep the reversed order among entries with the same start.
        // Both times compared hold a value, as only entries whose times read are in drawn.
        std::stable_sort(day.drawn.begin(), day.drawn.end(), [](const EntryRow& a, const EntryRow& b) {
            return day_minute(a.start_time()) < day_minute(b.start_time());
        });
        std::reverse(day.not_drawn.begin(), day.not_drawn.end());
    }
    total_->setText(T(QStringLiteral("Totaal %1"), QStringLiteral("Total %1")).arg(format_minutes(total)));

    // The running timer of the user's own hours, as a block growing to now.
    std::optional<WeekTimer> timer;
    if (people().kind != People::Kind::sender) {
        if (const std::optional<RunningTimer> running = read_running_timer(ctx_.model.store());
            running && running->started) {
            const QDateTime now = ctx_.clock.now();
            const QDate date = running->started->date();
            // A run that started on an earlier day gets no block, and neither does today's run
            // while another week is shown.
            if (date == now.date() && date >= monday_ && date <= monday_.addDays(6)) {
                const QTime from = running->started->time();
                WeekTimer block;
                block.date = date;
                block.start = from.hour() * 60 + from.minute();
                // At least one minute long: a timer started at 10:15:20 and drawn at 10:15:50 has
                // both ends at minute 615, so the end becomes 616.
                block.now = std::max(block.start + 1, now.time().hour() * 60 + now.time().minute());
                for (const CategoryRow& category : ctx_.model.categories()) {
                    if (category.id == running->project_id)
                        block.color = category.color;
                }
                block.text = running->description;
                timer = block;
            }
        }
    }
    canvas_->show_week(std::move(days), timer);
}

void WeekView::create_entry(const QDate& date, int start, int end) {
    auto* dialog = new EntryDialog(ctx_, window(), std::nullopt);
    // The client and category of the last entry, the span as dragged.
    const std::shared_ptr<const EntryList> entries = ctx_.model.entries();
    if (!entries->empty())
        dialog->fill_like((*entries)[0], false);
    // Filled after fill_like, so that the dragged date and times stand whatever the last entry put
    // in the dialog.
    dialog->fill_date(date_text(date));
    dialog->fill_times(clock_text(start), clock_text(end));
    connect(dialog, &EntryDialog::changed, this, &WeekView::changed);
}

// Writes the values only if the entry is still as in `seen`. In the other two cases the user is
// told, the week is drawn again from the model, and false tells the caller to record or announce
// nothing. After a successful write the drawing is left to the caller.
bool WeekView::write_values(const EntryRow& seen, const EntryValues& values) {
    switch (ctx_.model.update_entry(seen, values)) {
    case Database::SeenWrite::written:
        return true;
    case Database::SeenWrite::changed:
        ctx_.prompter.warning(window(),
                              T(QStringLiteral("Deze registratie is intussen elders gewijzigd. Bekijk ze opnieuw."),
                                QStringLiteral("This entry was changed elsewhere in the meantime. Look at it again.")));
        break;
    case Database::SeenWrite::gone:
        ctx_.prompter.information(window(), T(QStringLiteral("Deze registratie was intussen elders al verwijderd."),
                                              QStringLiteral("This entry was already removed elsewhere.")));
        break;
    }
    show_week();
    return false;
}

bool WeekView::change_entry(const EntryRow& seen, const QDate& date, int start, int end) {
    // The question is asked, and the order number read, only for a billed entry, because && stops
    // at the first false.
    if (is_billed(seen.billit_order_id()) &&
        !ctx_.prompter.careful_question(window(),
                                        QStringLiteral("Deze registratie staat al op concept #%1 bij Billit. Toch "
                                                       "wijzigen?")
                                            .arg(*seen.billit_order_id()))) {
        show_week(); // the block goes back
        return false;
    }
    // Starts from all the values of the row, since the write takes a full set; only the date and
    // the times differ.
    EntryValues values = values_of(seen);
    values.work_date = date_text(date);
    values.start_time = clock_text(start);
    values.end_time = clock_text(end);
    if (!write_values(seen, values))
        return false;
    // Recorded only after the write succeeded, so undo never meets a move that was not stored. The
    // full values before and after are kept: the first to write back, the second to recognise the
    // entry.
    changes_.push_back(Change{seen.id, values_of(seen), values});
    canvas_->select_id(seen.id);
    Q_EMIT changed();
    return true;
}

bool WeekView::undo_last_change() {
    if (changes_.empty())
        return false;
    const Change last = changes_.back();
    // Taken off the list before the checks, so a change that cannot be undone is dropped and the
    // next undo turns to the one before it.
    changes_.pop_back();
    const std::optional<EntryRow> now = ctx_.db.entry(last.id);
    // Any later edit blocks the undo, not just one of the times: after a move from 09:00 to 11:00
    // and a new description, writing the old values back would lose that description.
    if (!now || !same_values(values_of(*now), last.after)) {
        ctx_.prompter.information(window(), T(QStringLiteral("Deze registratie is sindsdien gewijzigd of verwijderd; "
                                                             "de verplaatsing wordt niet teruggedraaid."),
                                              QStringLiteral("This entry was changed or removed since; the move is "
                                                             "not taken back.")));
        return false;
    }
    // The row just read serves as the one seen; the row from before the move no longer matches the
    // store.
    if (!write_values(*now, last.before))
        return false;
    // The entry back where it was, in view: its week shown when that is another one.
    const QDate back_on = QDate::fromString(last.before.work_date, Qt::ISODate);
    if (back_on.isValid() && (back_on < monday_ || back_on > monday_.addDays(6)))
        monday_ = monday_of(back_on);
    Q_EMIT changed();
    // Comes before select_id, because the canvas keeps its selection as a day and an index and can
    // only find the entry once its week is loaded.
    show_week();
    canvas_->select_id(last.id);
    return true;
}
