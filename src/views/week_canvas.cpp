/*
 * Draws seven day columns with entries as blocks on a shared hour scale, and turns mouse and
 * keyboard input into requests. show_week takes in the data and prepares spans and lanes; painting
 * and hit testing both go through block_rect, so what is clicked is what is drawn. A press, moves
 * and a release build up a preview span, and only the release emits a signal. The canvas never
 * changes an entry itself: the result of a request appears when show_week is called again.
 */
#include "views/week_canvas.h"

#include "core/colors.h"
#include "core/language.h"
#include "core/palette.h"
#include "core/period_titles.h"
#include "core/times.h"
#include "ui/theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

constexpr int GUTTER = 52;            // the hours down the left side
constexpr int HEADER = 44;            // the day names
constexpr int HOUR_HEIGHT = 60;       // one hour down a column at most, where there is room
constexpr int LEAST_HOUR_HEIGHT = 28; // where there is not; below that the view scrolls
constexpr int LINE = 17;              // one line of the totals and lists under the columns
constexpr int EDGE = 6;               // the part of a block's top and bottom that drags its start or end
constexpr int NARROW_COLUMN = 118;    // below this a block shows only its times
constexpr int MINIMUM_COLUMN = 64;    // the narrowest a day column gets
constexpr int LISTED_UNDRAWN = 4;     // entries listed under a day before "…"

// Start and end as minutes of the day, so 09:30 is 570. A time that does not read counts as 0.
std::pair<int, int> span_of(const EntryRow& row) {
    return {day_minute(row.start_time()).value_or(0), day_minute(row.end_time()).value_or(0)};
}

// Tooltip lines in a fixed order, leaving out an empty client or description. It gives the full
// texts that paint_block may cut off or skip in a narrow column.
QString block_tip(const EntryRow& row) {
    QStringList lines;
    lines << time_range_text(row.start_time(), row.end_time()) + QStringLiteral("  ·  ") +
                 format_minutes(row.minutes());
    if (!row.customer_name().isEmpty())
        lines << row.customer_name();
    if (!row.description().isEmpty())
        lines << row.description();
    lines << row.project_name();
    if (const std::optional<QString>& sender = row.mobile_employee())
        lines << T(QStringLiteral("Verstuurd door %1"), QStringLiteral("Sent by %1")).arg(*sender);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

WeekCanvas::WeekCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("week_canvas"));
    setAccessibleName(T(QStringLiteral("Week als tijdlijn"), QStringLiteral("Week as a timeline")));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is down, and the pointer shape could
    // not follow the block under it.
    setMouseTracking(true);
    // Tells Qt not to clear the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Replaces the week and rebuilds what is derived from it. lanes_ and spans_ run parallel to days_
// and its drawn entries, index by index, so the three must change together.
void WeekCanvas::show_week(std::vector<WeekDay> days, std::optional<WeekTimer> timer) {
    // Taken before days_ is replaced, because the selection is a pair of positions that may point
    // at another entry afterwards.
    const std::optional<EntryRow> was = selected();
    days_ = std::move(days);
    timer_ = std::move(timer);
    std::vector<std::pair<int, int>> spans;
    lanes_.clear();
    spans_.clear();
    for (const WeekDay& day : days_) {
        std::vector<std::pair<int, int>> day_spans;
        for (const EntryRow& row : day.drawn)
            day_spans.push_back(span_of(row));
        lanes_.push_back(assign_lanes(day_spans));
        spans.insert(spans.end(), day_spans.begin(), day_spans.end());
        spans_.push_back(std::move(day_spans));
    }
    // The timer counts for the shown hours too, with at least one minute so that a run that has
    // just started still has a span.
    if (timer_)
        spans.emplace_back(timer_->start, std::max(timer_->start + 1, timer_->now));
    hours_ = shown_hours(spans);
    // Found again by id, so the selection follows an entry that moved to another day and is
    // dropped when the entry is gone.
    selected_.reset();
    if (was)
        select_id(was->id);
    // A drag refers to its block by position in the old data, so it cannot go on over a new week.
    if (drag_ != Drag::none)
        cancel_drag();
    // The hours shown and the lists under the columns may have changed, and both size hints depend
    // on them.
    updateGeometry();
    update();
}

// A seventh of the width beside the hours, rounded down: 1000 pixels give 948 / 7 = 135. Below the
// minimum the columns stop shrinking and run past the widget's right side.
int WeekCanvas::column_width() const {
    return std::max(MINIMUM_COLUMN, (width() - GUTTER) / 7);
}

bool WeekCanvas::narrow() const {
    return column_width() < NARROW_COLUMN;
}

DayScale WeekCanvas::scale() const {
    // The shown hours fill the height there is, between the least and the usual height of an hour.
    const int hours = std::max(1, (hours_.last_minute - hours_.first_minute) / 60);
    // With 10 hours shown and no lists below, a height of 600 leaves 504 pixels, or 50.4 per hour.
    // A height of 1000 would give 90.4 and is held at 60; 300 would give 20.4 and is raised to 28.
    const double room = static_cast<double>(height() - HEADER - footer_height()) / hours;
    return DayScale{hours_, HEADER,
                    std::clamp(room, static_cast<double>(LEAST_HOUR_HEIGHT), static_cast<double>(HOUR_HEIGHT))};
}

// Two lines of totals plus the longest list of undrawn entries of the week, so that all columns
// end at the same height. A list counts for at most five lines, four entries and the "…" line:
// with two entries the footer is 10 + 34 + 34 + 8 = 86 pixels.
int WeekCanvas::footer_height() const {
    std::size_t listed = 0;
    for (const WeekDay& day : days_)
        listed = std::max(listed, std::min<std::size_t>(day.not_drawn.size(), LISTED_UNDRAWN + 1));
    return 10 + 2 * LINE + static_cast<int>(listed) * LINE + 8;
}

// Uses the narrowest columns and the least hour height. Ten hours without lists need 500 by 376
// pixels.
QSize WeekCanvas::minimumSizeHint() const {
    const int hours = (hours_.last_minute - hours_.first_minute) / 60;
    return QSize(GUTTER + 7 * MINIMUM_COLUMN, HEADER + hours * LEAST_HOUR_HEIGHT + footer_height());
}

// Prefers columns of 140 pixels, above the narrow limit, so that client and description show at
// this size.
QSize WeekCanvas::sizeHint() const {
    const int hours = (hours_.last_minute - hours_.first_minute) / 60;
    return QSize(GUTTER + 7 * 140, HEADER + hours * 44 + footer_height());
}

// The height is rounded up so that the area covers a last, partly filled pixel row.
QRect WeekCanvas::day_area(int day) const {
    return QRect(GUTTER + day * column_width(), HEADER, column_width(), static_cast<int>(std::ceil(scale().height())));
}

// Clamped to the week, so a drag that leaves the widget sideways stays on the first or last day.
// Rounding down before the clamp keeps positions just left of a column from counting as that
// column.
int WeekCanvas::day_at(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - GUTTER) / column_width())), 0, 6);
}

// Blocks that share a time stand side by side in lanes. In a column 118 wide, two lanes get (118 -
// 6) / 2 = 56 pixels each, and the second starts 56 further right. Both indexes must be valid for
// the current week.
QRectF WeekCanvas::block_rect(int day, std::size_t index) const {
    const auto [start, end] = spans_[static_cast<std::size_t>(day)][index];
    const Lane lane = lanes_[static_cast<std::size_t>(day)][index];
    const QRect area = day_area(day);
    const double lane_width = (area.width() - 6.0) / lane.lanes;
    const DayScale s = scale();
    const double top = s.y_of(start);
    // Even an entry of a minute or so gets some height, so that it can be seen and clicked.
    const double bottom = std::max(s.y_of(end), top + 4.0);
    return QRectF(area.left() + 2.0 + lane.lane * lane_width, top + 1.0, lane_width - 1.0, bottom - top - 2.0);
}

// The middle of the day's column at the height of that minute, in widget coordinates.
QPoint WeekCanvas::point_at(int day, int minute) const {
    const QRect area = day_area(day);
    return QPoint(area.left() + area.width() / 2, static_cast<int>(std::lround(scale().y_of(minute))));
}

// Finds the block under a point and which part of it was hit. The hours, the header and the footer
// give nothing, and so does a canvas without a full week, which also keeps the day index below
// within range.
std::optional<WeekCanvas::Hit> WeekCanvas::hit_at(QPointF point) const {
    if (point.x() < GUTTER || point.y() < HEADER || point.y() > HEADER + scale().height() || days_.size() != 7)
        return std::nullopt;
    const int day = day_at(point.x());
    const WeekDay& shown = days_[static_cast<std::size_t>(day)];
    // Runs backwards because later blocks are painted over earlier ones, so the topmost one wins.
    for (std::size_t i = shown.drawn.size(); i-- > 0;) {
        const QRectF rect = block_rect(day, i);
        if (!rect.contains(point))
            continue;
        // The edges take at most a third of the height each, which leaves a middle to grab for
        // moving. A block 12 pixels high has edges of 4; from 18 pixels on they are the full 6.
        const double edge = std::min<double>(EDGE, rect.height() / 3.0);
        const DragEdge part = point.y() < rect.top() + edge      ? DragEdge::start
                              : point.y() > rect.bottom() - edge ? DragEdge::end
                                                                 : DragEdge::both;
        return Hit{day, i, part};
    }
    return std::nullopt;
}

// Checks both positions against the current data and gives a copy, which stays valid when the week
// is replaced.
std::optional<EntryRow> WeekCanvas::selected() const {
    if (!selected_ || selected_->first >= static_cast<int>(days_.size()))
        return std::nullopt;
    const WeekDay& day = days_[static_cast<std::size_t>(selected_->first)];
    if (selected_->second >= day.drawn.size())
        return std::nullopt;
    return day.drawn[selected_->second];
}

// Leaves the selection as it is when no drawn entry has the id; show_week clears it beforehand for
// that reason.
void WeekCanvas::select_id(qint64 id) {
    for (std::size_t d = 0; d < days_.size(); ++d) {
        for (std::size_t i = 0; i < days_[d].drawn.size(); ++i) {
            if (days_[d].drawn[i].id == id) {
                selected_ = {static_cast<int>(d), i};
                update();
                return;
            }
        }
    }
}

// Nothing until the pointer has really moved, so a plain click paints no dragged span.
std::optional<WeekCanvas::DragPreview> WeekCanvas::drag_preview() const {
    if (drag_ == Drag::none || !dragged_)
        return std::nullopt;
    return preview_;
}

// Paints the ground, then the outline of a selected block, then as many text lines as fit. The ink
// depends on the ground: the palette's ink over the light hatched one, otherwise a colour chosen
// to read on the entry's own.
void WeekCanvas::paint_block(QPainter& painter, const EntryRow& row, const QRectF& rect, bool selected) const {
    const Palette& p = ::palette();
    const QColor color(row.project_color().isEmpty() ? p.TEAL : row.project_color());
    const bool sent = row.mobile_employee().has_value();
    QString ink;
    if (sent) {
        // A subcontractor's hours: outlined and hatched on a light ground, so they read apart from the own.
        painter.setPen(QPen(color, 2));
        painter.setBrush(QColor(p.PANEL));
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 3, 3);
        QColor hatch = color;
        hatch.setAlpha(80); // light enough for the text over it
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(hatch, Qt::BDiagPattern));
        painter.drawRoundedRect(rect.adjusted(2, 2, -2, -2), 3, 3);
        ink = p.INK;
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(rect, 3, 3);
        ink = text_color_on(color.name());
    }
    if (selected) {
        painter.setPen(QPen(QColor(p.INK), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(-1, -1, 1, 1), 4, 4);
    }
    // The texts: the times, and where the column is wide enough the client and the description.
    const QRectF inner = rect.adjusted(5, 2, -4, -2);
    if (inner.height() < 10 || inner.width() < 12)
        return;
    painter.setPen(QColor(ink));
    QFont small = ui_font(8, true);
    painter.setFont(small);
    const QFontMetrics metrics(small);
    QStringList lines{time_range_text(row.start_time(), row.end_time())};
    if (!narrow()) {
        if (!row.customer_name().isEmpty())
            lines << row.customer_name();
        if (!row.description().isEmpty())
            lines << row.description();
    }
    double y = inner.top();
    for (const QString& line : lines) {
        // The first line, the times, is drawn even when it does not quite fit; a later line is
        // left out as soon as it would pass the bottom.
        if (y + metrics.height() > inner.bottom() + 1 && y > inner.top())
            break;
        painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(line, Qt::ElideRight, static_cast<int>(inner.width())));
        y += metrics.height();
        // True only after the first line, so the times are bold and the lines below are not.
        if (y == inner.top() + metrics.height()) {
            small.setBold(false);
            painter.setFont(small);
        }
    }
}

// Later parts cover earlier ones: hour lines, then per day the heading, blocks and footer, then
// the running timer, the dragged span and the focus frame. Without a full week only the background
// is painted.
void WeekCanvas::paintEvent(QPaintEvent*) {
    const Palette& p = ::palette();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(p.PANEL));
    if (days_.size() != 7)
        return;
    const DayScale s = scale();
    const int column = column_width();
    const QFont label = ui_font(8);
    const QFont heading = ui_font(9, true);

    // Hour lines and their times.
    painter.setFont(label);
    for (int minute = hours_.first_minute; minute <= hours_.last_minute; minute += 60) {
        const double y = s.y_of(minute);
        painter.setPen(QColor(p.LINE));
        painter.drawLine(QPointF(GUTTER, y), QPointF(GUTTER + 7 * column, y));
        painter.setPen(QColor(p.MUTED));
        painter.drawText(QRectF(0, y - 8, GUTTER - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                         clock_text(std::min(minute, MINUTES_PER_DAY - 1)).left(2) + QStringLiteral(":00"));
    }
    for (int day = 0; day < 7; ++day) {
        const WeekDay& shown = days_[static_cast<std::size_t>(day)];
        const QRect area = day_area(day);
        painter.setPen(QColor(p.LINE));
        painter.drawLine(area.topLeft(), QPoint(area.left(), area.bottom() + footer_height()));
        const bool is_timer_day = timer_ && timer_->date == shown.date;
        painter.setPen(QColor(is_timer_day ? p.TEAL : p.INK));
        painter.setFont(heading);
        painter.drawText(QRect(area.left() + 6, 0, column - 8, HEADER), Qt::AlignLeft | Qt::AlignVCenter,
                         day_label(shown.date));
        // The selection outline is held back during a drag, when the preview span shows what is
        // being changed.
        for (std::size_t i = 0; i < shown.drawn.size(); ++i)
            paint_block(painter, shown.drawn[i], block_rect(day, i),
                        selected_ && selected_->first == day && selected_->second == i && drag_ == Drag::none);

        // Totals and the entries that cannot be drawn, under the column.
        double y = HEADER + s.height() + 10;
        painter.setFont(ui_font(8, true));
        painter.setPen(QColor(p.INK));
        painter.drawText(QRectF(area.left() + 6, y, column - 8, LINE), Qt::AlignLeft | Qt::AlignVCenter,
                         format_minutes(shown.minutes));
        y += LINE;
        painter.setFont(label);
        painter.setPen(QColor(p.MUTED));
        const QString billable =
            narrow()
                ? format_minutes(shown.billable_minutes)
                : T(QStringLiteral("%1 fact."), QStringLiteral("%1 bill.")).arg(format_minutes(shown.billable_minutes));
        painter.drawText(QRectF(area.left() + 6, y, column - 8, LINE), Qt::AlignLeft | Qt::AlignVCenter, billable);
        y += LINE;
        painter.setPen(QColor(p.RED));
        const QFontMetrics metrics(label);
        // The line at index 4 is the "…", so a day with seven undrawn entries shows four of them
        // and the mark. This must agree with the cap in footer_height, which reserves the room.
        for (std::size_t i = 0; i < shown.not_drawn.size() && i <= LISTED_UNDRAWN; ++i, y += LINE) {
            const EntryRow& row = shown.not_drawn[i];
            const QString text =
                i == LISTED_UNDRAWN
                    ? QStringLiteral("…")
                    : QStringLiteral("⚠ %1–%2 %3").arg(row.start_time(), row.end_time(), row.description());
            painter.drawText(QRectF(area.left() + 6, y, column - 8, LINE), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(text, Qt::ElideRight, column - 8));
        }
    }

    // The running timer: a block growing to now, and a line at now across its day.
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn only on the day whose date matches the timer's, so a timer that belongs to another
    // week shows nothing here.
    if (timer_) {
        for (int day = 0; day < 7; ++day) {
            if (days_[static_cast<std::size_t>(day)].date != timer_->date)
                continue;
            const QRect area = day_area(day);
            const double top = s.y_of(timer_->start);
            const double now = s.y_of(timer_->now);
            QColor fill(timer_->color.isEmpty() ? p.TEAL : timer_->color);
            fill.setAlpha(150);
            painter.setPen(QPen(QColor(timer_->color.isEmpty() ? p.TEAL : timer_->color), 1, Qt::DashLine));
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(area.left() + 2, top + 1, area.width() - 6, std::max(4.0, now - top - 2)), 3,
                                    3);
            painter.setPen(QPen(QColor(p.RED), 2));
            painter.drawLine(QPointF(area.left(), now), QPointF(area.right(), now));
            painter.setBrush(QColor(p.RED));
            painter.drawEllipse(QPointF(area.left() + 3, now), 4, 4);
        }
    }

    // The span being dragged.
    if (const std::optional<DragPreview> preview = drag_preview()) {
        const QRect area = day_area(preview->day);
        const QRectF span(area.left() + 2, s.y_of(preview->start), area.width() - 6,
                          std::max(4.0, s.y_of(preview->end) - s.y_of(preview->start)));
        QColor fill(p.TEAL);
        fill.setAlpha(90);
        painter.setPen(QPen(QColor(p.TEAL), 2));
        painter.setBrush(fill);
        painter.drawRoundedRect(span, 3, 3);
        painter.setPen(QColor(p.INK));
        painter.setFont(ui_font(8, true));
        painter.drawText(span.adjusted(5, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop,
                         clock_text(preview->start) + QStringLiteral("–") + clock_text(preview->end));
    }
    // Shows that the keyboard works here when no selected block is there to mark the place.
    if (hasFocus() && !selected_) {
        painter.setPen(QPen(QColor(p.TEAL), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

bool WeekCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Uses the same hit test as the mouse. Handling the event here, also when no block is hit,
        // keeps the default tooltip handling out and hides a tip that is still open.
        if (const std::optional<Hit> hit = hit_at(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               block_tip(days_[static_cast<std::size_t>(hit->day)].drawn[hit->index]), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    // Ctrl+N and Ctrl+Z belong to the timeline while it has the focus (a new entry on the selected day, the
    // last move taken back), not to the window's own shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_N || key->key() == Qt::Key_Z)) {
            event->accept();
            return true;
        }
        if (drag_ != Drag::none && key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// A press on a block selects it and prepares a change; one on free space in the columns clears the
// selection and prepares a new entry; elsewhere it only clears the selection. Nothing counts as a
// drag yet, which is left to mouseMoveEvent.
void WeekCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || days_.size() != 7) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    press_ = event->position();
    dragged_ = false;
    if (const std::optional<Hit> hit = hit_at(press_)) {
        pressed_ = *hit;
        selected_ = {hit->day, hit->index};
        drag_ = Drag::change;
        const auto [start, end] = span_of(days_[static_cast<std::size_t>(hit->day)].drawn[hit->index]);
        // Starts from the entry's own span, so that the release can tell whether anything changed.
        preview_ = {hit->day, start, end};
    } else if (press_.x() >= GUTTER && press_.y() >= HEADER && press_.y() <= HEADER + scale().height()) {
        selected_.reset();
        drag_ = Drag::create;
        // Alt gives single minutes instead of the usual snapping, here and while moving.
        const int step = event->modifiers() & Qt::AltModifier ? 1 : SNAP_MINUTES;
        anchor_ = scale().minute_at(press_.y(), step);
        preview_ = {day_at(press_.x()), anchor_, anchor_};
    } else {
        selected_.reset();
    }
    update();
}

void WeekCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::none) {
        // The pointer says what a press would do: move a block, or change its start or end.
        const std::optional<Hit> hit = hit_at(event->position());
        setCursor(!hit ? Qt::CrossCursor : hit->edge == DragEdge::both ? Qt::OpenHandCursor : Qt::SizeVerCursor);
        return;
    }
    // Movement under 4 pixels counts as part of a click, so a slightly unsteady hand does not move
    // an entry. Once past it the drag stays on, even when the pointer comes back.
    if (!dragged_ && (event->position() - press_).manhattanLength() < 4)
        return;
    dragged_ = true;
    const int step = event->modifiers() & Qt::AltModifier ? 1 : SNAP_MINUTES;
    const DayScale s = scale();
    if (drag_ == Drag::create) {
        const int at = s.minute_at(event->position().y(), step);
        // Works in both directions: with the anchor at 10:00, dragging up to 09:00 gives
        // 09:00–10:00 and down to 11:00 gives 10:00–11:00.
        preview_.start = std::min(anchor_, at);
        preview_.end = std::max(anchor_, at);
        if (preview_.end - preview_.start < step)
            preview_.end = std::min(MINUTES_PER_DAY - 1, preview_.start + step);
        // A day ends at 23:59 here, the last time its clock form can hold.
        preview_.end = std::min(preview_.end, MINUTES_PER_DAY - 1);
    } else {
        const EntryRow& row = days_[static_cast<std::size_t>(pressed_.day)].drawn[pressed_.index];
        // The distance since the press in minutes: 30 pixels are 30 minutes at 60 pixels an hour
        // and 45 minutes at 40. It is applied to the entry's stored span, not to the last preview,
        // so rounding does not add up during the drag.
        const int delta = static_cast<int>(std::lround((event->position().y() - press_.y()) * 60.0 / s.hour_height));
        const auto [start, end] = dragged_span(span_of(row), pressed_.edge, delta, step);
        preview_.start = start;
        preview_.end = end;
        // Only a block moved as a whole can change day; dragging its start or end keeps it in its
        // own column.
        preview_.day = pressed_.edge == DragEdge::both ? day_at(event->position().x()) : pressed_.day;
    }
    update();
}

void WeekCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::none) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied and cleared before a signal goes out, because a receiver may call show_week at once,
    // and that should find no drag in progress.
    const Drag was = drag_;
    const bool dragged = dragged_;
    const DragPreview span = preview_;
    drag_ = Drag::none;
    dragged_ = false;
    update();
    if (!dragged)
        return;
    const QDate date = days_[static_cast<std::size_t>(span.day)].date;
    if (was == Drag::create) {
        Q_EMIT create_requested(date, span.start, span.end);
        return;
    }
    // A copy as well, so that the entry passed along survives a week replaced by the receiver.
    const EntryRow row = days_[static_cast<std::size_t>(pressed_.day)].drawn[pressed_.index];
    const auto [start, end] = span_of(row);
    // A block dropped back where it came from asks for no change.
    if (span.day != pressed_.day || span.start != start || span.end != end)
        Q_EMIT change_requested(row, date, span.start, span.end);
}

void WeekCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const std::optional<Hit> hit = hit_at(event->position()))
        Q_EMIT open_requested(days_[static_cast<std::size_t>(hit->day)].drawn[hit->index]);
}

// Drops the preview without a request. The button release that follows finds no drag and is passed
// on.
void WeekCanvas::cancel_drag() {
    drag_ = Drag::none;
    dragged_ = false;
    update();
}

// Moves the selection within a day by steps, or to another day when steps is 0, with the sign of
// days as the direction. At either end of a day or of the week it stays where it is.
void WeekCanvas::move_selection(int days, int steps) {
    if (days_.size() != 7)
        return;
    // Nothing selected yet: the first block of the week.
    if (!selected_) {
        for (int d = 0; d < 7; ++d) {
            if (!days_[static_cast<std::size_t>(d)].drawn.empty()) {
                selected_ = {d, 0};
                break;
            }
        }
        update();
        return;
    }
    auto [day, index] = *selected_;
    if (steps != 0) {
        const int count = static_cast<int>(days_[static_cast<std::size_t>(day)].drawn.size());
        // Computed as a signed number, since going up from index 0 would wrap around in an
        // unsigned one.
        index = static_cast<std::size_t>(std::clamp(static_cast<int>(index) + steps, 0, count - 1));
        selected_ = {day, index};
    } else {
        // The block of the next day with a block that starts nearest to the selected one's start.
        const int start = span_of(days_[static_cast<std::size_t>(day)].drawn[index]).first;
        // Days without blocks are passed over; when none follows in this direction the selection
        // does not change.
        for (int d = day + days; d >= 0 && d < 7; d += days) {
            const std::vector<EntryRow>& drawn = days_[static_cast<std::size_t>(d)].drawn;
            if (drawn.empty())
                continue;
            std::size_t best = 0;
            for (std::size_t i = 1; i < drawn.size(); ++i) {
                // Strictly nearer is needed to replace the best, so a tie keeps the earlier in the
                // list: from 09:00, blocks at 08:00 and 10:00 are both 60 minutes away and the
                // first listed is taken.
                if (std::abs(span_of(drawn[i]).first - start) < std::abs(span_of(drawn[best]).first - start))
                    best = i;
            }
            selected_ = {d, best};
            break;
        }
    }
    update();
}

// Escape during a drag comes first, then the arrows move the selection and the other keys ask for
// an action. Enter and Delete do nothing without a selected entry, and keys not used here go on to
// QWidget.
void WeekCanvas::keyPressEvent(QKeyEvent* event) {
    if (drag_ != Drag::none && event->key() == Qt::Key_Escape) {
        cancel_drag();
        return;
    }
    const bool ctrl = event->modifiers() == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        move_selection(-1, 0);
        return;
    case Qt::Key_Right:
        move_selection(1, 0);
        return;
    case Qt::Key_Up:
        move_selection(0, -1);
        return;
    case Qt::Key_Down:
        move_selection(0, 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<EntryRow> row = selected())
            Q_EMIT open_requested(*row);
        return;
    case Qt::Key_Delete:
        if (const std::optional<EntryRow> row = selected())
            Q_EMIT delete_requested(*row);
        return;
    case Qt::Key_N:
        if (ctrl) {
            // The day of the selected block, or the first day shown when nothing is selected.
            // Before a week is shown the date is null, which receivers must expect.
            const QDate date = selected_ ? days_[static_cast<std::size_t>(selected_->first)].date
                                         : (days_.empty() ? QDate() : days_.front().date);
            Q_EMIT new_requested(date);
            return;
        }
        break;
    case Qt::Key_Z:
        if (ctrl) {
            Q_EMIT undo_requested();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
