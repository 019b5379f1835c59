#pragma once

#include "model/entry_sums.h"
#include "store/entry_blocks.h"
#include "store/people.h"
#include "store/report_figures.h"

#include <QDate>
#include <optional>
#include <vector>

// The report figures from the entry list held in memory and its kept sums, instead of SQL over the whole
// store: a week or a month costs its own entries, the twelve months the sums of their days. They give exactly
// what the SQL figures (store/report_figures.h) give, in the same order; nothing when the list cannot tell
// (a row whose date or start was not ASCII text, so that only the store knows the order).
std::optional<WeekReport> kept_week_report(const EntryList& entries, const EntrySums& sums, const QDate& day,
                                           const People& people);
std::optional<std::vector<ClientMonthMinutes>> kept_month_clients(const EntryList& entries, const EntrySums& sums,
                                                                  const QDate& first_day, const People& people);
std::optional<std::vector<MonthMinutes>> kept_month_series(const EntryList& entries, const EntrySums& sums,
                                                           const QDate& last_month, int count, const People& people);
