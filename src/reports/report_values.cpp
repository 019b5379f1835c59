/*
 * Turns the minutes of a client's month into money, totals and labels. Each client's amounts are
 * rounded by themselves and the total adds up those rounded amounts, so it matches the rows above
 * it.
 */
#include "reports/report_values.h"

#include "core/language.h"
#include "core/period_titles.h"
#include "invoicing/invoice_amounts.h"

#include <QLocale>

namespace {

std::optional<qint64> amount(qint64 minutes, qint64 rate_cents) {
    if (rate_cents <= 0)
        return std::nullopt;
    const std::optional<InvoiceAmounts> amounts = invoice_amounts(minutes, rate_cents);
    if (!amounts)
        return std::nullopt;
    return amounts->excl_cents;
}

QLocale locale() {
    return interface_locale();
}

} // namespace

MonthAmounts month_amounts(const ClientMonthMinutes& client) {
    MonthAmounts amounts;
    amounts.amount_cents = amount(client.billable_minutes, client.hourly_rate_cents);
    amounts.unbilled_cents = amount(client.billable_minutes - client.billed_minutes, client.hourly_rate_cents);
    // The billed part is the difference, not rounded by itself. At 100 cents an hour, 50 minutes
    // come to 83 and 25 unbilled ones to 42, leaving 41 billed; rounding 25 billed minutes
    // separately would give 42 and a sum of 84. If either amount is missing, all three are.
    if (amounts.amount_cents && amounts.unbilled_cents)
        amounts.billed_cents = *amounts.amount_cents - *amounts.unbilled_cents;
    else
        amounts.amount_cents = amounts.unbilled_cents = std::nullopt;
    return amounts;
}

MonthTotals month_totals(const std::vector<ClientMonthMinutes>& clients) {
    MonthTotals totals;
    for (const ClientMonthMinutes& client : clients) {
        totals.minutes += client.minutes;
        totals.billable_minutes += client.billable_minutes;
        const MonthAmounts amounts = month_amounts(client);
        if (amounts.amount_cents) {
            totals.amount_cents += *amounts.amount_cents;
            totals.unbilled_cents += *amounts.unbilled_cents;
            totals.billed_cents += *amounts.billed_cents;
        } else if (client.billable_minutes > 0) {
            // A client without billable minutes leaves nothing out, so it does not clear the flag.
            // An amount that does not fit clears it too, though its minutes are not counted as
            // unrated.
            totals.every_client_has_a_rate = false;
        }
        totals.unrated_minutes += minutes_without_rate(client);
    }
    return totals;
}

qint64 minutes_without_rate(const ClientMonthMinutes& client) {
    return client.hourly_rate_cents <= 0 ? client.billable_minutes : 0;
}

QString unrated_line(qint64 minutes) {
    return T(QStringLiteral("%1: niet meegeteld in het bedrag. %2"),
             QStringLiteral("%1: not counted in the amount. %2"))
        .arg(without_rate_text(minutes), set_rate_hint());
}

QString client_label(const std::optional<qint64>& customer_id, const QString& name) {
    return customer_id ? name : T(QStringLiteral("(geen klant)"), QStringLiteral("(no client)"));
}

QString month_label(const QDate& first_day) {
    QString name = locale().monthName(first_day.month(), QLocale::ShortFormat);
    // Some languages write the short name with a point, as in "jan.", which is dropped here.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return first_day.month() == 1 ? QStringLiteral("%1 %2").arg(name).arg(first_day.year()) : name;
}
