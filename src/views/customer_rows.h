#pragma once

#include "model/entry_sums.h"
#include "store/rows.h"

#include <QString>
#include <array>
#include <vector>

// One line of the client table: the client's id and the texts of the seven columns (name, e-mail, VAT
// number, hourly rate, number of entries, total hours, last entry date).
struct CustomerTableRow {
    static constexpr int COLUMNS = 7;

    qint64 id = 0;
    std::array<QString, COLUMNS> cells;
};

// The client table's lines, one per client in the given order, with the totals over all of each client's
// entries (billable or not, billed or not), read from the kept sums: the table costs what its clients cost.
std::vector<CustomerTableRow> customer_table_rows(const std::vector<ClientRow>& clients, const EntrySums& sums);
