#pragma once

#include "store/rows.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Database;

// The running timer as the settings store keeps it.
struct RunningTimer {
    std::optional<QDateTime> started; // nothing when the stored start is not a timestamp
    qint64 project_id = 0;
    std::optional<qint64> customer_id;
    QString description; // as stored; may be empty
};

// The running timer, or nothing when it is idle.
std::optional<RunningTimer> read_running_timer(Database& db);

// Seconds the timer has run at `now`, by the local clock faces, never below 0.
qint64 timer_elapsed_seconds(const RunningTimer& timer, const QDateTime& now);

// A running timer's start as the user corrects it: a time typed as in the entry dialog ("9", "8u30",
// "08:30"), today, or yesterday when that time is still to come today. Never in the future and never before
// yesterday. Nothing when the time does not read.
std::optional<QDateTime> corrected_timer_start(const QString& typed, const QDateTime& now);

// The entries a timer stopped at `now` becomes. It runs from the clock minute of its start to the clock
// minute of the stop (at least one minute when the stop is not later than the start). An entry never runs
// past midnight, so a run that crosses one becomes one entry per calendar day it touches: the first day up
// to 23:59, each day in between 00:00–23:59, the last day from 00:00; the minute from 23:59 to midnight
// cannot be written in the HH:MM form and is left out (a run that fits only in that minute is kept as
// 23:58–23:59 of its start's day). A stored start that is not a timestamp counts as
// `now`. Every entry is billable and takes the stored ids and description (`default_description` when empty).
std::vector<EntryValues> stopped_timer_entries(const RunningTimer& timer, const QDateTime& now,
                                               const QString& default_description);
