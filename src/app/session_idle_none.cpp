#include "app/session_idle.h"

// A build without the X11 screen saver extension: the idle time is unknown.
std::optional<std::uint64_t> session_idle_milliseconds() {
    return std::nullopt;
}
