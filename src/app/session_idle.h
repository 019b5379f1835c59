#pragma once

#include <cstdint>
#include <optional>

// How long the user's session has had no keyboard or mouse input, in milliseconds; nothing when this
// system cannot tell (no X11 screen saver extension, a platform without a display server, a failed call).
std::optional<std::uint64_t> session_idle_milliseconds();
