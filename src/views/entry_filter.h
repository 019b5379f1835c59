#pragma once

#include "model/entry_sums.h"
#include "store/entry_blocks.h"
#include "store/people.h"
#include "store/rows.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The periods the entries view offers, in the order of its choice list.
enum class PeriodChoice { all, this_week, last_week, this_month, last_month, range };

// The work dates from `from` to `to`, both included, in the stored form "YYYY-MM-DD"; an empty end is open,
// both empty is every date.
struct DatePeriod {
    QString from;
    QString to;

    bool everything() const { return from.isEmpty() && to.isEmpty(); }
    // Whether the work date lies in the period. A date that is not a real date in the stored form (written
    // by another program) lies only in "every date".
    bool contains(const QString& work_date) const;
    bool operator==(const DatePeriod&) const = default;
};

// The dates of a choice on `today`: weeks run from Monday to Sunday. The range choice gives every date here;
// its dates are typed (typed_period).
DatePeriod period_of(PeriodChoice choice, const QDate& today);

// The period of two typed dates, each in a form the entry dialog reads (an empty field leaves that end open).
// Nothing when a date does not read or the first lies after the second.
std::optional<DatePeriod> typed_period(const QString& from, const QString& to);

// What the entries view narrows its list by besides the search and the category.
struct EntryFilter {
    DatePeriod period;
    People people;

    bool everything() const { return period.everything() && people.kind == People::Kind::everyone; }
    bool takes(const EntryRow& entry) const { return period.contains(entry.work_date()) && people.takes(entry); }
};

// The figures of a list of entries: how many, their minutes, the billable ones' minutes and what those are
// worth at their clients' hourly rates (each client's billable minutes priced as its invoice prices them; an
// entry without client or whose client has no rate adds nothing, and its billable minutes are counted apart).
struct EntryTotals {
    qint64 count = 0;
    qint64 minutes = 0;
    qint64 billable_minutes = 0;
    qint64 amount_cents = 0;
    qint64 unrated_minutes = 0; // billable, without client or of a client without rate: in no amount
};

// The totals of the entries at `places` in `entries`, or of every entry without places.
EntryTotals entry_totals(const EntryList& entries, const std::vector<std::uint32_t>* places = nullptr);
// The totals of every entry, from the sums the model keeps (the same figures as entry_totals over the list).
EntryTotals kept_entry_totals(const EntrySums& sums);

// "12 registraties · 30u 15m · 24u 00m facturabel · € 1.560,00".
QString entry_totals_text(const EntryTotals& totals);
