#pragma once

#include "app/session_idle.h"

#include <QtGlobal>
#include <optional>

// Where the timer learns how long the user has been away from keyboard and mouse. The program asks the
// session; tests pass one they set.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    // Whole seconds without input, or nothing when this system cannot tell.
    virtual std::optional<qint64> idle_seconds() = 0;
};

// The session's own idle time (Windows: the last input; X11: the screen saver extension).
class SessionIdleSource : public IdleSource {
public:
    std::optional<qint64> idle_seconds() override {
        const std::optional<std::uint64_t> milliseconds = session_idle_milliseconds();
        if (!milliseconds)
            return std::nullopt;
        return static_cast<qint64>(*milliseconds / 1000);
    }
};
