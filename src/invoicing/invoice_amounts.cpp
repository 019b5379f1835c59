#include "invoicing/invoice_amounts.h"

#include "core/language.h"
#include "core/money.h"
#include "core/times.h"
#include "invoicing/decimal.h"

namespace {

// The double nearest to hundredths ÷ 100. Read from the decimal text: that is rounded once, where
// converting a large count to double first and then dividing could round twice.
double hundredths_value(qint64 hundredths) {
    return hundredths_text(hundredths, QLatin1Char('.')).toDouble();
}

} // namespace

int entry_minutes(const EntryRow& entry) {
    return entry.minutes();
}

std::optional<InvoiceAmounts> invoice_amounts(qint64 total_minutes, qint64 hourly_rate_cents) {
    const Decimal excl = Decimal(total_minutes) / Decimal(60) * Decimal(hourly_rate_cents) / Decimal(100);
    const std::optional<qint64> excl_cents = excl.round_half_up(2);
    if (!excl_cents)
        return std::nullopt;
    const std::optional<qint64> vat_cents = (Decimal(*excl_cents, -2) * Decimal(21, -2)).round_half_up(2);
    if (!vat_cents)
        return std::nullopt;
    const std::optional<qint64> incl_cents = (Decimal(*excl_cents, -2) + Decimal(*vat_cents, -2)).round_half_up(2);
    if (!incl_cents)
        return std::nullopt;
    return InvoiceAmounts{total_minutes, *excl_cents, *vat_cents, *incl_cents};
}

std::optional<InvoiceAmounts> invoice_amounts(const std::vector<EntryRow>& entries, qint64 hourly_rate_cents) {
    // Each entry has at most the int range of minutes, so the sum cannot overflow for any realistic count.
    qint64 total = 0;
    for (const EntryRow& entry : entries)
        total += entry_minutes(entry);
    return invoice_amounts(total, hourly_rate_cents);
}

qint64 hours_hundredths(int minutes) {
    // An int of minutes gives at most about 3.6e9 hundredths: the value always fits.
    return (Decimal(minutes) / Decimal(60)).round_half_up(2).value_or(0);
}

double line_quantity(int minutes) {
    return hundredths_value(hours_hundredths(minutes));
}

QString hours_text(int minutes) {
    return hundredths_text(hours_hundredths(minutes), QLatin1Char('.'));
}

double unit_price_excl(qint64 hourly_rate_cents) {
    return hundredths_value(hourly_rate_cents);
}

QString without_rate_text(qint64 minutes) {
    return T(QStringLiteral("%1 zonder uurtarief"), QStringLiteral("%1 without hourly rate"))
        .arg(format_minutes(minutes));
}

QString set_rate_hint() {
    return T(QStringLiteral("Stel het uurtarief in bij Klanten."),
             QStringLiteral("Set the hourly rate under Clients."));
}

QString without_rate_note(qint64 minutes) {
    return without_rate_text(minutes) + QStringLiteral(". ") + set_rate_hint();
}

QString left_out_of_amount_hint() {
    return T(QStringLiteral("Niet meegeteld in het bedrag."), QStringLiteral("Not counted in the amount.")) +
           QLatin1Char(' ') + set_rate_hint();
}
