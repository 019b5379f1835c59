#include "core/window_place.h"

#include <algorithm>

namespace {

// The part of a window's title bar that must lie on a screen for the user to take hold of it.
constexpr int REACHABLE_WIDTH = 64;
constexpr int REACHABLE_HEIGHT = 16;

} // namespace

QRect first_window_rect(QSize wanted, QSize minimum, const QRect& work_area, const QMargins& frame) {
    const int room_width = work_area.width() - frame.left() - frame.right();
    const int room_height = work_area.height() - frame.top() - frame.bottom();
    const QSize size(std::max(minimum.width(), std::min(wanted.width(), room_width)),
                     std::max(minimum.height(), std::min(wanted.height(), room_height)));
    // Centred; a window larger than the work area starts at its top left corner.
    const int outer_width = size.width() + frame.left() + frame.right();
    const int outer_height = size.height() + frame.top() + frame.bottom();
    const int left = work_area.left() + std::max(0, (work_area.width() - outer_width) / 2);
    const int top = work_area.top() + std::max(0, (work_area.height() - outer_height) / 2);
    return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

QRect onto_present_screen(const QRect& window, QSize minimum, const QList<QRect>& work_areas, const QRect& home,
                          const QMargins& frame) {
    const QRect title_bar(window.left() - frame.left(), window.top() - frame.top(),
                          window.width() + frame.left() + frame.right(), std::max(frame.top(), REACHABLE_HEIGHT));
    for (const QRect& area : work_areas) {
        const QRect reachable = area & title_bar;
        if (reachable.width() >= std::min(REACHABLE_WIDTH, title_bar.width()) &&
            reachable.height() >= std::min(REACHABLE_HEIGHT, title_bar.height()))
            return window;
    }
    return first_window_rect(window.size(), minimum, home, frame);
}
