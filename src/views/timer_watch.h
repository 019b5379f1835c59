#pragma once

#include "store/store_write.h"

#include "views/timer_rules.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;
class HoursModel;

// What the user chose around the timer, with the defaults for settings never written.
struct TimerWatchSettings {
    int warn_hours = 10;   // a run longer than this is called forgotten; 0 = never
    int idle_minutes = 15; // this long without input counts as idle while the timer runs; 0 = never
    bool close_to_tray = false;
};
TimerWatchSettings read_timer_watch_settings(Database& db);

// The window title: "Tavimosto — 01:23 · {client}" while a timer runs (hours and minutes; without the client
// part when the run has none), else the plain program name.
QString timer_window_title(std::optional<qint64> elapsed_seconds, const QString& client);
// The tray icon's tooltip: the program name, then client and category and the elapsed time of a running timer.
QString timer_tray_tooltip(std::optional<qint64> elapsed_seconds, const QString& client, const QString& category);

// The message shown once when a running timer passes the hours the user set.
QString forgotten_timer_text(int hours);

// Whether stopping a run now should first ask for its end: it ran longer than the hours the user set.
bool is_long_run(qint64 elapsed_seconds, int warn_hours);

// Reads the end the user typed for a long run: a date (the entry dialog's forms) and a time (its time forms).
// The end must lie after the start and not after `now`. Gives the end, or the message for the error line.
struct ChosenEnd {
    std::optional<QDateTime> end;
    QString error;
};
ChosenEnd read_chosen_end(const QString& date, const QString& time, const QDateTime& start, const QDateTime& now);

// Follows the user's input while a timer runs and tells when they came back after a spell of idle time.
// Fed once a second with how long the session has been without input.
class IdleWatch {
public:
    struct Return {
        QDateTime idle_began;
        int minutes = 0; // whole minutes of the spell
    };

    // The spell the user just returned from, once, when it lasted at least `threshold_minutes`; nothing
    // otherwise. `idle_seconds` nothing means the system cannot tell (no spell is followed then).
    std::optional<Return> feed(const QDateTime& now, std::optional<qint64> idle_seconds, int threshold_minutes);
    void reset() { began_.reset(); }

private:
    std::optional<QDateTime> began_;
};

// Takes idle time off a running timer: the run so far becomes entries ending when the idle time began (by the
// midnight rule of stopped_timer_entries), and the timer starts again at `now` with the same client, category
// and description. Nothing happens when the timer no longer runs.
STORE_WRITE void discard_idle_time(Database& db, const QDateTime& idle_began, const QDateTime& now,
                                   const QString& default_description);
// The same through the model, which then tells the views.
void discard_idle_time(HoursModel& model, const QDateTime& idle_began, const QDateTime& now,
                       const QString& default_description);
