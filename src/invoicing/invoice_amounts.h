#pragma once

#include "store/rows.h"

#include <QString>
#include <optional>
#include <vector>

// The amounts of a draft invoice, in whole euro cents.
struct InvoiceAmounts {
    qint64 total_minutes = 0;
    qint64 excl_cents = 0; // excluding VAT
    qint64 vat_cents = 0;  // 21% VAT
    qint64 incl_cents = 0; // including VAT
};

// The minutes of one entry: from start to end, 0 when the end is not after the start or when a stored
// time cannot be read (such an entry adds nothing to an invoice instead of breaking it).
int entry_minutes(const EntryRow& entry);

// The amounts for a number of minutes at an hourly rate, in decimal arithmetic of 28 significant digits:
// minutes ÷ 60 × rate in cents ÷ 100, in that order, each step rounded half to even at 28 digits, then
// rounded half up to cents; VAT is that × 0.21 rounded half up to cents; including VAT is the sum of both.
// Nothing when an amount does not fit in 64-bit cents.
std::optional<InvoiceAmounts> invoice_amounts(qint64 total_minutes, qint64 hourly_rate_cents);
// The same for the summed minutes of the entries.
std::optional<InvoiceAmounts> invoice_amounts(const std::vector<EntryRow>& entries, qint64 hourly_rate_cents);

// The hours of one entry in hundredths: minutes ÷ 60 rounded half up to two decimals (90 gives 150,
// 20 gives 33). A tie cannot occur: minutes × 100 / 60 never ends in exactly one half.
qint64 hours_hundredths(int minutes);
// Those hours as an invoice line quantity: the double nearest to the two-decimal value (1.5, 0.33).
double line_quantity(int minutes);
// Those hours with two decimals and a decimal point: "1.50", "0.00".
QString hours_text(int minutes);

// The hourly rate in euro as a double, cents ÷ 100: 6550 gives 65.5, 1999 gives 19.99.
double unit_price_excl(qint64 hourly_rate_cents);

// Billable hours whose client has no hourly rate (or that have no client) add nothing to an amount; these say so.
// "19u 00m zonder uurtarief".
QString without_rate_text(qint64 minutes);
// "Stel het uurtarief in bij Klanten.": where the rate is set.
QString set_rate_hint();
// "19u 00m zonder uurtarief. Stel het uurtarief in bij Klanten."
QString without_rate_note(qint64 minutes);
// "Niet meegeteld in het bedrag. Stel het uurtarief in bij Klanten.", for beside an amount.
QString left_out_of_amount_hint();
