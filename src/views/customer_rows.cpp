#include "views/customer_rows.h"

#include "core/money.h"
#include "core/times.h"

#include <unordered_map>

namespace {
struct Totals {
    qint64 count = 0;
    qint64 minutes = 0;
    QString last_date;
};

QString or_missing(const QString& text) {
    return text.isEmpty() ? MISSING_MARK : text;
}
} // namespace

std::vector<CustomerTableRow> customer_table_rows(const std::vector<ClientRow>& clients,
                                                  const std::vector<EntryRow>& entries) {
    std::unordered_map<qint64, Totals> totals;
    totals.reserve(clients.size());
    for (const ClientRow& client : clients)
        totals.emplace(client.id, Totals{});
    for (const EntryRow& entry : entries) {
        if (!entry.customer_id())
            continue;
        const auto found = totals.find(*entry.customer_id());
        if (found == totals.end())
            continue;
        Totals& sum = found->second;
        ++sum.count;
        // Times that another program stored in a form of its own count as 0 minutes instead of breaking the table.
        sum.minutes += safe_minutes_between(entry.start_time(), entry.end_time());
        if (entry.work_date() > sum.last_date)
            sum.last_date = entry.work_date();
    }

    std::vector<CustomerTableRow> rows;
    rows.reserve(clients.size());
    for (const ClientRow& client : clients) {
        const Totals& sum = totals.at(client.id);
        CustomerTableRow row;
        row.id = client.id;
        row.cells = {client.name,
                     or_missing(client.email),
                     or_missing(client.vat_number),
                     client.hourly_rate_cents != 0 ? money_text(client.hourly_rate_cents) : MISSING_MARK,
                     QString::number(sum.count),
                     format_minutes(sum.minutes),
                     or_missing(sum.last_date)};
        rows.push_back(std::move(row));
    }
    return rows;
}
