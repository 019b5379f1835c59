#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window goes: the rectangles are the window's inside (without its frame), in screen coordinates;
// `frame` is what the frame adds around it; work areas are the screens' areas without their task bars.

// The first window: `wanted` where the work area has room for it and its frame, else the largest size that
// fits, never below `minimum`; centred in the work area, its frame's top left corner never outside it.
QRect first_window_rect(QSize wanted, QSize minimum, const QRect& work_area, const QMargins& frame);

// A window whose title bar can no longer be reached (its screen is gone, or it lies beyond every present
// screen) comes back into `home`, the primary screen's work area, as the first window would; a window that
// can be reached stays where it is.
QRect onto_present_screen(const QRect& window, QSize minimum, const QList<QRect>& work_areas, const QRect& home,
                          const QMargins& frame);
