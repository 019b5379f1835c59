#pragma once

#include <QString>
#include <optional>
#include <vector>

// The arithmetic of the week timeline: minutes of the day against pixels down a day column, the snapping of
// a drag, the hours a week shows and the lanes of blocks that overlap. Clock times are drawn as they read: a
// day on which summer time starts or ends is drawn by its clock times like any other.

constexpr int MINUTES_PER_DAY = 24 * 60;
// The hours shown when the week's entries fit in them.
constexpr int DEFAULT_FIRST_MINUTE = 7 * 60;
constexpr int DEFAULT_LAST_MINUTE = 19 * 60;
// What a drag snaps to; with Alt held, to the minute.
constexpr int SNAP_MINUTES = 5;

// The minute of the day of a stored time ("09:30" → 570), or nothing when it is no time of day.
std::optional<int> day_minute(const QString& time);

// "09:30" for 570; "24:00" is never made (the day's last minute is 23:59).
QString clock_text(int minute);

// A minute rounded to the nearest multiple of `step`, kept within the day (0 .. 24:00).
int snap_minute(int minute, int step);

// The hours a week shows: 07:00 to 19:00, widened to whole hours so that every span (start and end minute of
// an entry that can be drawn) lies within them.
struct ShownHours {
    int first_minute = DEFAULT_FIRST_MINUTE;
    int last_minute = DEFAULT_LAST_MINUTE;
    bool operator==(const ShownHours&) const = default;
};
ShownHours shown_hours(const std::vector<std::pair<int, int>>& spans);

// Minutes of the shown hours against pixels down a column that starts at `top` and is `hour_height` high per
// hour.
struct DayScale {
    ShownHours hours;
    int top = 0;
    double hour_height = 40.0;

    double y_of(int minute) const;
    // The minute at `y`, snapped to `step` and kept within the shown hours.
    int minute_at(double y, int step) const;
    double height() const;
};

// Side by side: each span (in the order given, which should be by start) gets a lane, the first free one;
// spans that overlap, directly or through others, share a cluster and its lane count. Per span: its lane and
// the number of lanes of its cluster.
struct Lane {
    int lane = 0;
    int lanes = 1;
    bool operator==(const Lane&) const = default;
};
std::vector<Lane> assign_lanes(const std::vector<std::pair<int, int>>& spans);

// A moved or resized entry: the span after dragging by `delta` minutes the start edge, the end edge or both,
// snapped to `step`; never past 23:59 and never shorter than `step` (at least one minute).
enum class DragEdge { start, end, both };
std::pair<int, int> dragged_span(std::pair<int, int> span, DragEdge edge, int delta, int step);
