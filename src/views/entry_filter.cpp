/*
 * Turns a chosen or typed period into date bounds, tests work dates against them and adds up
 * entries for the totals line. The totals come either from walking the rows or from sums already
 * kept. Both ways price a client's billable minutes as one sum through invoice_amounts(), and a
 * change to one has to be made in the other to keep the figures equal.
 */
#include "views/entry_filter.h"

#include "core/date_input.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/money.h"
#include "core/times.h"
#include "invoicing/invoice_amounts.h"

#include <unordered_map>

bool DatePeriod::contains(const QString& work_date) const {
    if (everything())
        return true;
    // The texts compare as the dates do only for dates in the stored form; the cheap comparisons go first.
    return (from.isEmpty() || work_date >= from) && (to.isEmpty() || work_date <= to) && is_stored_date(work_date);
}

// For Wednesday 2024-05-15, monday is 2024-05-13: this week runs to 2024-05-19, last week from
// 2024-05-06 to 2024-05-12.
DatePeriod period_of(PeriodChoice choice, const QDate& today) {
    const QDate monday = monday_of(today);
    const QDate first = QDate(today.year(), today.month(), 1);
    switch (choice) {
    case PeriodChoice::all:
    case PeriodChoice::range:
        return {};
    case PeriodChoice::this_week:
        return {date_text(monday), date_text(monday.addDays(6))};
    case PeriodChoice::last_week:
        return {date_text(monday.addDays(-7)), date_text(monday.addDays(-1))};
    case PeriodChoice::this_month:
        // One month on and one day back finds the last day whatever the month's length: 2024-02-01
        // becomes 2024-03-01, then 2024-02-29.
        return {date_text(first), date_text(first.addMonths(1).addDays(-1))};
    case PeriodChoice::last_month:
        return {date_text(first.addMonths(-1)), date_text(first.addDays(-1))};
    }
    return {};
}

std::optional<DatePeriod> typed_period(const QString& from, const QString& to) {
    DatePeriod period;
    // Each typed text is paired with a pointer to the bound it fills, so both ends follow the same
    // rules.
    for (const auto& [typed, end] : {std::pair{from.trimmed(), &period.from}, std::pair{to.trimmed(), &period.to}}) {
        if (typed.isEmpty())
            continue;
        const std::optional<QString> date = parse_entry_date(typed);
        if (!date)
            return std::nullopt;
        *end = *date;
    }
    // Equal dates pass and give a period of one day.
    if (!period.from.isEmpty() && !period.to.isEmpty() && period.from > period.to)
        return std::nullopt;
    return period;
}

EntryTotals kept_entry_totals(const EntrySums& sums) {
    EntryTotals totals;
    totals.count = sums.all().count;
    totals.minutes = sums.all().minutes;
    totals.billable_minutes = sums.billable_minutes();
    totals.unrated_minutes = sums.unrated_minutes();
    for (const auto& [client, rated] : sums.rated()) {
        // Without an amount the client adds nothing here, but its minutes are already in the
        // totals above.
        if (const std::optional<InvoiceAmounts> amounts = invoice_amounts(rated.minutes, rated.hourly_rate_cents))
            totals.amount_cents += amounts->excl_cents;
    }
    return totals;
}

EntryTotals entry_totals(const EntryList& entries, const std::vector<std::uint32_t>* places) {
    EntryTotals totals;
    // Billable minutes and rate per client.
    std::unordered_map<qint64, std::pair<qint64, qint64>> billable_by_client;
    const auto add = [&](const EntryRow& entry) {
        const int minutes = entry_minutes(entry);
        ++totals.count;
        totals.minutes += minutes;
        if (entry.billable != 0) {
            totals.billable_minutes += minutes;
            // Billable minutes go to the client's sum when it has a rate above 0, and to
            // unrated_minutes when there is no client or no such rate.
            if (entry.client && entry.client->hourly_rate_cents > 0 && minutes > 0 && entry.customer_id()) {
                auto& [sum, rate] = billable_by_client[*entry.customer_id()];
                sum += minutes;
                rate = entry.client->hourly_rate_cents;
            } else if (!entry.client || entry.client->hourly_rate_cents <= 0)
                totals.unrated_minutes += minutes;
        }
    };
    if (places) {
        entries.each_at(*places, add);
    } else {
        for (const EntryRow& entry : entries)
            add(entry);
    }
    // Pricing waits until the minutes are summed, because amounts are whole cents. Three entries
    // of 10 minutes at 50.00 an hour would give 3 × 8.33 = 24.99 one by one, but 25.00 as 30
    // minutes.
    for (const auto& [client, minutes_and_rate] : billable_by_client) {
        const auto& [minutes, rate] = minutes_and_rate;
        if (const std::optional<InvoiceAmounts> amounts = invoice_amounts(minutes, rate))
            totals.amount_cents += amounts->excl_cents;
    }
    return totals;
}

QString entry_totals_text(const EntryTotals& totals) {
    const QString count = totals.count == 1
                              ? T(QStringLiteral("1 registratie"), QStringLiteral("1 entry"))
                              : T(QStringLiteral("%1 registraties"), QStringLiteral("%1 entries")).arg(totals.count);
    return QStringLiteral("%1  ·  %2  ·  %3  ·  %4")
        .arg(count, format_minutes(totals.minutes),
             T(QStringLiteral("%1 facturabel"), QStringLiteral("%1 billable"))
                 .arg(format_minutes(totals.billable_minutes)),
             money_text(totals.amount_cents));
}
