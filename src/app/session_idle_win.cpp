#include "app/session_idle.h"

#include <windows.h>

std::optional<std::uint64_t> session_idle_milliseconds() {
    LASTINPUTINFO last{};
    last.cbSize = sizeof(last);
    if (!GetLastInputInfo(&last))
        return std::nullopt;
    // Both are 32-bit tick counts: the unsigned difference stays right when the count wraps after 49.7 days.
    const DWORD idle = GetTickCount() - last.dwTime;
    return static_cast<std::uint64_t>(idle);
}
