// The session's idle time from GetLastInputInfo: known, growing while nobody touches keyboard or mouse, and
// back near zero after input arrives.
#include "app/session_idle.h"
#include "check_report.h"
#include "windows_tests.h"

#include <windows.h>

#include <string>

void test_session_idle(CheckReport& report) {
    const std::optional<std::uint64_t> first = session_idle_milliseconds();
    if (!report.check(first.has_value(), "idle: the session's idle time is known"))
        return;
    Sleep(1500);
    const std::optional<std::uint64_t> later = session_idle_milliseconds();
    report.check(later.has_value() && *later >= *first + 1000, "idle: grows while there is no input",
                 "first " + std::to_string(*first) + " ms, 1.5 s later " +
                     (later ? std::to_string(*later) + " ms" : std::string("unknown")));

    // A mouse move of one pixel and back, as input from the user.
    INPUT moves[2]{};
    moves[0].type = INPUT_MOUSE;
    moves[0].mi.dx = 1;
    moves[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    moves[1] = moves[0];
    moves[1].mi.dx = -1;
    const UINT sent = SendInput(2, moves, sizeof(INPUT));
    const std::optional<std::uint64_t> after = session_idle_milliseconds();
    report.check(sent == 2 && after.has_value() && later.has_value() && *after < 1000 && *after < *later,
                 "idle: input brings it back near zero",
                 "sent " + std::to_string(sent) + ", after " + (after ? std::to_string(*after) + " ms" : "unknown"));
}
