/*
 * Joins each client with its kept sums and formats everything as text, so that the table model
 * only has to hand out finished cells. Empty texts and a zero rate become the missing mark, while
 * a client without sums shows a count of 0.
 */
#include "views/customer_rows.h"

#include "core/money.h"
#include "core/times.h"

#include <unordered_map>

namespace {
QString or_missing(const QString& text) {
    return text.isEmpty() ? MISSING_MARK : text;
}
} // namespace

std::vector<CustomerTableRow> customer_table_rows(const std::vector<ClientRow>& clients, const EntrySums& sums) {
    std::vector<CustomerTableRow> rows;
    rows.reserve(clients.size());
    for (const ClientRow& client : clients) {
        const ClientSums* sum = sums.client(client.id);
        CustomerTableRow row;
        row.id = client.id;
        // The order here must match the headings in CustomerTableModel and the column widths in
        // CustomersView.
        row.cells = {client.name,
                     or_missing(client.email),
                     or_missing(client.vat_number),
                     client.hourly_rate_cents != 0 ? money_text(client.hourly_rate_cents) : MISSING_MARK,
                     QString::number(sum ? sum->all.count : 0),
                     format_minutes(sum ? sum->all.minutes : 0),
                     or_missing(sums.last_date(client.id))};
        rows.push_back(std::move(row));
    }
    return rows;
}
