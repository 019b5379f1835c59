/*
 * Turns a client and the store's entries into either a complete draft invoice or the message that
 * explains why there is none, and writes the preview's texts. The path from a selected entry adds
 * two checks and then joins the path by client id, which finds the client, gathers and sorts its
 * unbilled entries and computes the amounts from them. No state is kept between calls: clients and
 * entries come in as arguments.
 */
#include "invoicing/draft_invoice.h"

#include "core/money.h"
#include "core/times.h"
#include "store/billed.h"

#include <algorithm>

namespace {

// Orders texts by code point, as the store orders them. Comparing UTF-16 units alone would put
// characters beyond U+FFFF (surrogates, D800-DFFF) before those of E000-FFFF.
int compare_code_points(const QString& a, const QString& b) {
    // Moves surrogates up to F800-FFFF and E000-FFFF down to D800-F7FF: the two ranges swap places
    // and keep their inner order. U+FF5E against U+1F600 compares the units FF5E and D83D; their
    // weights F75E and F83D put U+FF5E first, where the bare units would put it last.
    auto weight = [](char16_t unit) -> int {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return unit + 0x2000;
        if (unit >= 0xE000)
            return unit - 0x800;
        return unit;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return weight(x) < weight(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

DraftRefusal warning(const QString& text) {
    return DraftRefusal{DraftRefusal::Box::Warning, text};
}
DraftRefusal information(const QString& text) {
    return DraftRefusal{DraftRefusal::Box::Information, text};
}

} // namespace

std::vector<EntryRow> draft_entries(qint64 customer_id, const std::vector<EntryRow>& store_entries) {
    std::vector<EntryRow> taken;
    for (const EntryRow& entry : store_entries) {
        // An entry without a client has no value in customer_id(), which equals no id, so it is
        // never taken.
        if (entry.customer_id() == customer_id && entry.billable != 0 && !is_billed(entry.billit_order_id()))
            taken.push_back(entry);
    }
    sort_invoice_lines(taken);
    return taken;
}

void sort_invoice_lines(std::vector<EntryRow>& entries) {
    // A plain std::sort could swap entries with equal date and start. Text order is time order
    // only while the values are zero-padded: "09:00" comes before "10:30", but "9:00" would come
    // after it.
    std::stable_sort(entries.begin(), entries.end(), [](const EntryRow& a, const EntryRow& b) {
        const int by_date = compare_code_points(a.work_date(), b.work_date());
        if (by_date != 0)
            return by_date < 0;
        return compare_code_points(a.start_time(), b.start_time()) < 0;
    });
}

std::variant<DraftInvoice, DraftRefusal> prepare_billit_draft(const std::optional<EntryRow>& selected,
                                                              const std::vector<ClientRow>& active_customers,
                                                              const std::vector<EntryRow>& store_entries) {
    if (!selected)
        return information(QStringLiteral("Selecteer eerst een registratie van de klant."));
    if (!selected->customer_id())
        return warning(QStringLiteral("Deze registratie heeft geen klant."));
    return prepare_client_draft(*selected->customer_id(), active_customers, store_entries);
}

std::variant<DraftInvoice, DraftRefusal> prepare_client_draft(qint64 customer_id,
                                                              const std::vector<ClientRow>& active_customers,
                                                              const std::vector<EntryRow>& store_entries) {
    const auto customer = std::find_if(active_customers.begin(), active_customers.end(),
                                       [&](const ClientRow& row) { return row.id == customer_id; });
    if (customer == active_customers.end())
        return warning(QStringLiteral("De klant kon niet worden gevonden."));
    if (customer->hourly_rate_cents == 0)
        return warning(QStringLiteral("Vul eerst een standaard uurtarief in bij deze klant."));
    if (customer->vat_number.isEmpty() && customer->email.isEmpty())
        return warning(QStringLiteral("Vul eerst het btw-nummer of e-mailadres van deze klant in. Zo kan Billit "
                                      "de klant correct herkennen."));
    std::vector<EntryRow> entries = draft_entries(customer->id, store_entries);
    if (entries.empty())
        return information(QStringLiteral("Deze klant heeft geen nieuwe factureerbare uren."));
    // The minutes are summed before anything is rounded, so the amount can differ from a sum over
    // the printed lines: three entries of 20 minutes at 6550 cents give 60 minutes and € 65,50,
    // while three times 0.33 hours would give 64.845.
    const std::optional<InvoiceAmounts> amounts = invoice_amounts(entries, customer->hourly_rate_cents);
    if (!amounts) {
        // Only a rate far beyond any real one gets here; no invoice is better than a wrong one.
        return warning(QStringLiteral("De bedragen van deze conceptfactuur zijn te groot om te berekenen."));
    }
    // The move empties the local list, so the amounts have to be computed before it.
    return DraftInvoice{*customer, std::move(entries), *amounts};
}

std::vector<DraftSummaryRow> draft_summary(const DraftInvoice& draft) {
    const ClientRow& customer = draft.customer;
    return {
        {QStringLiteral("Klant"), customer.name},
        {QStringLiteral("Btw / e-mail"), customer.vat_number.isEmpty() ? customer.email : customer.vat_number},
        {QStringLiteral("Registraties"), QString::number(draft.entries.size())},
        {QStringLiteral("Totaal uren"), format_minutes(draft.amounts.total_minutes)},
        {QStringLiteral("Uurtarief"), money_text(customer.hourly_rate_cents)},
    };
}

QString invoice_line_text(const EntryRow& entry) {
    // One arg() call fills all five places at once. With chained calls, a "%4" typed in a
    // description would be taken for a place and replaced by the start time.
    return QStringLiteral("%1  %2 u  %3  (%4-%5)")
        .arg(entry.work_date(), hours_text(entry_minutes(entry)), entry.description(), entry.start_time(),
             entry.end_time());
}

QString invoice_lines_text(const std::vector<EntryRow>& entries) {
    QString text;
    for (const EntryRow& entry : entries)
        text += invoice_line_text(entry) + QLatin1Char('\n');
    return text;
}

// The total was added from the two rounded amounts, so the three figures agree to the cent: 9825 +
// 2063 = 11888.
QString draft_totals_text(const InvoiceAmounts& amounts) {
    return QStringLiteral("Excl. btw: %1    Btw 21%: %2    Totaal: %3")
        .arg(money_text(amounts.excl_cents), money_text(amounts.vat_cents), money_text(amounts.incl_cents));
}
