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
        return {date_text(first), date_text(first.addMonths(1).addDays(-1))};
    case PeriodChoice::last_month:
        return {date_text(first.addMonths(-1)), date_text(first.addDays(-1))};
    }
    return {};
}

std::optional<DatePeriod> typed_period(const QString& from, const QString& to) {
    DatePeriod period;
    for (const auto& [typed, end] : {std::pair{from.trimmed(), &period.from}, std::pair{to.trimmed(), &period.to}}) {
        if (typed.isEmpty())
            continue;
        const std::optional<QString> date = parse_entry_date(typed);
        if (!date)
            return std::nullopt;
        *end = *date;
    }
    if (!period.from.isEmpty() && !period.to.isEmpty() && period.from > period.to)
        return std::nullopt;
    return period;
}

EntryTotals entry_totals(const std::vector<EntryRow>& entries, const std::vector<std::uint32_t>* places) {
    EntryTotals totals;
    // Billable minutes per client; rows of one client share its fields.
    std::unordered_map<const EntryClient*, qint64> billable_by_client;
    const auto add = [&](const EntryRow& entry) {
        const int minutes = entry_minutes(entry);
        ++totals.count;
        totals.minutes += minutes;
        if (entry.billable != 0) {
            totals.billable_minutes += minutes;
            if (entry.client && entry.client->hourly_rate_cents > 0 && minutes > 0)
                billable_by_client[entry.client.get()] += minutes;
            else if (!entry.client || entry.client->hourly_rate_cents <= 0)
                totals.unrated_minutes += minutes;
        }
    };
    if (places) {
        for (const std::uint32_t at : *places)
            add(entries[at]);
    } else {
        for (const EntryRow& entry : entries)
            add(entry);
    }
    for (const auto& [client, minutes] : billable_by_client) {
        if (const std::optional<InvoiceAmounts> amounts = invoice_amounts(minutes, client->hourly_rate_cents))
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
