#pragma once

#include "core/period_titles.h"

#include "store/report_figures.h"

#include <QDate>
#include <QString>
#include <optional>

// What a client's month comes to in money, each amount rounded to cents as a draft invoice rounds it
// (minutes ÷ 60 × rate). Nothing without an hourly rate (0 or less) or when an amount does not fit.
struct MonthAmounts {
    std::optional<qint64> amount_cents;   // the billable minutes
    std::optional<qint64> unbilled_cents; // the billable minutes on no order yet: what a draft of them would bill
    std::optional<qint64> billed_cents;   // the rest of the amount, so that billed and unbilled add up to it
};
MonthAmounts month_amounts(const ClientMonthMinutes& client);

// The month's total line: the sums of the clients' minutes and of the amounts there are.
struct MonthTotals {
    qint64 minutes = 0;
    qint64 billable_minutes = 0;
    qint64 amount_cents = 0;
    qint64 unbilled_cents = 0;
    qint64 billed_cents = 0;
    bool every_client_has_a_rate = true; // false: the amounts leave out the billable hours of a client without rate
    qint64 unrated_minutes = 0;          // billable minutes of clients without rate (or without client): in no amount
};
MonthTotals month_totals(const std::vector<ClientMonthMinutes>& clients);

// The billable minutes of a client row that no amount counts: all of them when it has no hourly rate (the row
// without client has none), else none.
qint64 minutes_without_rate(const ClientMonthMinutes& client);
// "19u 00m zonder uurtarief: niet meegeteld in het bedrag. Stel het uurtarief in bij Klanten."
QString unrated_line(qint64 minutes);

// The name of a client row: its name, or "(geen klant)" for the entries without client.
QString client_label(const std::optional<qint64>& customer_id, const QString& name);

// "jun": the short month name, with the year when it is January ("jan 2024").
QString month_label(const QDate& first_day);
