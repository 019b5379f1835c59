#pragma once

#include "core/week_grid.h"
#include "store/rows.h"

#include <QDate>
#include <QWidget>
#include <optional>
#include <vector>

// One day of the week as the timeline draws it.
struct WeekDay {
    QDate date;
    std::vector<EntryRow> drawn;     // by start: entries whose times read and end after they start
    std::vector<EntryRow> not_drawn; // the others, listed under the day's column
    qint64 minutes = 0;
    qint64 billable_minutes = 0;
};

// The running timer as a growing block of today.
struct WeekTimer {
    QDate date;
    int start = 0; // minutes of the day
    int now = 0;
    QString color;
    QString text;
};

// The week drawn as seven day columns with the hours down the side: each entry a block from its start to its
// end in its category's colour (a subcontractor's hatched), the running timer as a growing block with a line
// at now, and each day's totals and undrawable entries below it. Dragging over empty time asks for a new entry
// of that span; dragging a block moves it (to another time or day), dragging its top or bottom edge changes
// its start or end; Escape during a drag puts it back. Spans snap to 5 minutes, to the minute with Alt held.
// The arrows move the selection between blocks, Enter opens it, Delete deletes it, Ctrl+N asks for a new entry
// on the selected day. The canvas only asks (signals); its owner writes and shows the week again.
class WeekCanvas : public QWidget {
    Q_OBJECT

public:
    explicit WeekCanvas(QWidget* parent = nullptr);

    void show_week(std::vector<WeekDay> days, std::optional<WeekTimer> timer);
    const std::vector<WeekDay>& days() const { return days_; }
    ShownHours shown() const { return hours_; }

    // Where things are: the hours area of a day, a drawn block, the point of a minute in a day.
    QRect day_area(int day) const;
    QRectF block_rect(int day, std::size_t index) const;
    QPoint point_at(int day, int minute) const;
    DayScale scale() const;
    // Day columns this narrow show only the colours and the times.
    bool narrow() const;

    std::optional<EntryRow> selected() const;
    void select_id(qint64 id);
    // The span being dragged (day, start, end) while a drag runs.
    struct DragPreview {
        int day = 0;
        int start = 0;
        int end = 0;
    };
    std::optional<DragPreview> drag_preview() const;
    bool dragging() const { return drag_ != Drag::none; }
    bool shows_timer() const { return timer_.has_value(); }
    const std::optional<WeekTimer>& timer() const { return timer_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void create_requested(const QDate& date, int start, int end);
    void open_requested(const EntryRow& entry);
    void change_requested(const EntryRow& seen, const QDate& date, int start, int end);
    void delete_requested(const EntryRow& entry);
    void new_requested(const QDate& date);
    void undo_requested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Hit {
        int day = 0;
        std::size_t index = 0;
        DragEdge edge = DragEdge::both;
    };
    std::optional<Hit> hit_at(QPointF point) const;
    int day_at(double x) const;
    int column_width() const;
    int footer_height() const;
    void paint_block(QPainter& painter, const EntryRow& row, const QRectF& rect, bool selected) const;
    void move_selection(int days, int steps);
    void cancel_drag();

    std::vector<WeekDay> days_;
    std::vector<std::vector<Lane>> lanes_;
    std::vector<std::vector<std::pair<int, int>>> spans_; // per day, per drawn entry: its start and end minute
    std::optional<WeekTimer> timer_;
    ShownHours hours_;
    std::optional<std::pair<int, std::size_t>> selected_; // day and index of the selected block

    enum class Drag { none, create, change };
    Drag drag_ = Drag::none;
    QPointF press_;
    Hit pressed_;
    int anchor_ = 0; // the minute a create started at
    bool dragged_ = false;
    DragPreview preview_;
};
