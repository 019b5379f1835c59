#pragma once

#include <QLatin1String>

// The keys of the settings store that more than one part of the program reads or writes.
namespace settings_keys {

// The running timer: its start moment (local timestamp), category id, client id and description. The timer
// runs exactly while the start is present and not empty.
inline constexpr QLatin1String TIMER_STARTED("timer_started");
inline constexpr QLatin1String TIMER_PROJECT("timer_project");
inline constexpr QLatin1String TIMER_CUSTOMER("timer_customer");
inline constexpr QLatin1String TIMER_DESCRIPTION("timer_description");

// Around the timer: hours after which a running timer is called forgotten, minutes without input that count
// as idle (0 = never for both), and whether closing the window keeps the program running in the tray ("1").
inline constexpr QLatin1String TIMER_WARN_HOURS("timer_warn_hours");
inline constexpr QLatin1String TIMER_IDLE_MINUTES("timer_idle_minutes");
inline constexpr QLatin1String CLOSE_TO_TRAY("close_to_tray");

// The interface language ("nl" or "en") and the two theme colours, read at start-up and written by the
// settings view.
inline constexpr QLatin1String APP_LANGUAGE("app_language");
inline constexpr QLatin1String THEME_PRIMARY("theme_primary");
inline constexpr QLatin1String THEME_SIDEBAR("theme_sidebar");

// The user's name as the timesheet PDF shows it above the client; empty or absent: none. Written by the settings
// view, read by the reports.
inline constexpr QLatin1String USER_NAME("user_name");

} // namespace settings_keys
