/*
 * Maps clock times to minutes, minutes to pixels and back, and works out where overlapping or
 * dragged blocks go. shown_hours yields the kind of range that DayScale holds, and DayScale places
 * minutes against it. snap_minute is the rounding step shared by DayScale::minute_at and
 * dragged_span, which both clamp its result again to their own narrower range.
 */
#include "core/week_grid.h"

#include <algorithm>
#include <cmath>

std::optional<int> day_minute(const QString& time) {
    // H:MM or HH:MM with an optional :SS, as read_clock_time reads it, without its regular expression: a week
    // of blocks is drawn from these many times a second.
    const auto digit = [&time](qsizetype at) {
        // -1 stands for both a non-digit and a position past the end, so the code below can look
        // ahead without checking the length first.
        return at < time.size() && time[at] >= u'0' && time[at] <= u'9' ? time[at].unicode() - u'0' : -1;
    };
    const qsizetype colon = time.indexOf(u':');
    if (colon < 1 || colon > 2)
        return std::nullopt;
    int hour = 0;
    for (qsizetype i = 0; i < colon; ++i) {
        if (digit(i) < 0)
            return std::nullopt;
        hour = hour * 10 + digit(i);
    }
    const int tens = digit(colon + 1);
    const int ones = digit(colon + 2);
    if (tens < 0 || ones < 0 || hour > 23 || tens > 5)
        return std::nullopt;
    // The first position after the minutes: 4 for "9:30", 5 for "09:30:15". The text must end
    // there or hold exactly a colon and two second digits more.
    const qsizetype rest = colon + 3;
    const bool seconds = time.size() == rest + 3 && time[rest] == u':' && digit(rest + 1) >= 0 &&
                         digit(rest + 1) <= 5 && digit(rest + 2) >= 0;
    if (time.size() != rest && !seconds)
        return std::nullopt;
    return hour * 60 + tens * 10 + ones;
}

QString clock_text(int minute) {
    // 1440, which snap_minute can return, becomes 1439 and so reads "23:59".
    const int kept = std::clamp(minute, 0, MINUTES_PER_DAY - 1);
    return QStringLiteral("%1:%2").arg(kept / 60, 2, 10, QLatin1Char('0')).arg(kept % 60, 2, 10, QLatin1Char('0'));
}

int snap_minute(int minute, int step) {
    // A step of 0 or less counts as 1, which also keeps the division below from dividing by zero.
    // With step 5, minute 7 rounds to 5 and minute 8 to 10.
    const int size = std::max(1, step);
    const int snapped = static_cast<int>(std::lround(static_cast<double>(minute) / size)) * size;
    return std::clamp(snapped, 0, MINUTES_PER_DAY);
}

ShownHours shown_hours(const std::vector<std::pair<int, int>>& spans) {
    ShownHours hours;
    for (const auto& [start, end] : spans) {
        // Starts round down and ends round up to the hour: 06:45 (405) gives 360, 19:10 (1150)
        // gives 1200. Beginning from the defaults, the range can only widen.
        hours.first_minute = std::min(hours.first_minute, start / 60 * 60);
        hours.last_minute = std::max(hours.last_minute, std::min(MINUTES_PER_DAY, (end + 59) / 60 * 60));
    }
    return hours;
}

double DayScale::y_of(int minute) const {
    return top + (minute - hours.first_minute) * hour_height / 60.0;
}

int DayScale::minute_at(double y, int step) const {
    // The inverse of y_of. With top 0, 40 pixels per hour and a first minute of 420, y 50 gives
    // 420 + 75 = 495. Snapping counts from midnight, not from the first shown hour.
    const double minute = hours.first_minute + (y - top) * 60.0 / hour_height;
    const int snapped = snap_minute(static_cast<int>(std::lround(minute)), step);
    return std::clamp(snapped, hours.first_minute, hours.last_minute);
}

double DayScale::height() const {
    return (hours.last_minute - hours.first_minute) * hour_height / 60.0;
}

// Spans 540-600, 570-660 and 600-630 get lanes 0, 1 and 0: the third reuses the lane that ended at
// 600. It still starts before the cluster's end at 660, so all three get a lane count of 2.
std::vector<Lane> assign_lanes(const std::vector<std::pair<int, int>>& spans) {
    std::vector<Lane> result(spans.size());
    std::vector<int> lane_ends; // per lane of the running cluster: where its last span ends
    std::size_t cluster_start = 0;
    int cluster_end = -1;
    // The lane count is known only once a cluster is complete, so it is filled in afterwards for
    // all its spans.
    const auto close_cluster = [&](std::size_t until) {
        for (std::size_t i = cluster_start; i < until; ++i)
            result[i].lanes = static_cast<int>(lane_ends.size());
        lane_ends.clear();
        cluster_start = until;
    };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int start = spans[i].first;
        const int end = spans[i].second;
        if (i > 0 && start >= cluster_end)
            close_cluster(i);
        const auto free = std::find_if(lane_ends.begin(), lane_ends.end(), [start](int e) { return e <= start; });
        if (free == lane_ends.end()) {
            result[i].lane = static_cast<int>(lane_ends.size());
            lane_ends.push_back(end);
        } else {
            result[i].lane = static_cast<int>(free - lane_ends.begin());
            *free = end;
        }
        // The first span of a cluster replaces the previous cluster's end; later ones can only
        // extend it.
        cluster_end = i == cluster_start ? end : std::max(cluster_end, end);
    }
    // No later span closes the last cluster, so it is closed here.
    close_cluster(spans.size());
    return result;
}

std::pair<int, int> dragged_span(std::pair<int, int> span, DragEdge edge, int delta, int step) {
    // An entry ends at 23:59 at the latest: the store has no 24:00.
    constexpr int last = MINUTES_PER_DAY - 1;
    const int shortest = std::max(1, step);
    auto [start, end] = span;
    const int length = end - start;
    switch (edge) {
    case DragEdge::both: {
        const int moved = snap_minute(start + delta, step);
        // Only the start is snapped and the length is kept: 540-600 moved by 13 with step 5
        // becomes 555-615. Moved by 900 it stops at 1379-1439.
        start = std::clamp(moved, 0, last - length);
        end = start + length;
        break;
    }
    case DragEdge::start:
        // The limit follows from the fixed edge, so a clamped start can lie off the step: with end
        // 602 and step 5 it stops at 597. The end edge works the same way.
        start = std::clamp(snap_minute(start + delta, step), 0, end - shortest);
        break;
    case DragEdge::end:
        end = std::clamp(snap_minute(end + delta, step), start + shortest, last);
        break;
    }
    return {start, end};
}
