#pragma once

#include "invoicing/invoice_amounts.h"
#include "store/rows.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

// A draft invoice as the preview shows it and as it is sent to Billit: the client, the entries it
// bills in invoice line order, and the amounts. It is gathered once when the preview opens; creating
// the draft uses exactly these values, not a fresh reading of the store.
struct DraftInvoice {
    ClientRow customer;
    std::vector<EntryRow> entries;
    InvoiceAmounts amounts;
};

// Why the preview does not open: the kind of box to show (title "Tavimosto") and its text.
struct DraftRefusal {
    enum class Box { Information, Warning };
    Box box = Box::Information;
    QString text;
};

// The entries a draft for the client takes: billable, not billed yet (no order id, or 0), of that client,
// in invoice line order. `store_entries` is the full entry list in the store's order (newest first, no
// search text or category filter), so what any view hides is taken all the same.
std::vector<EntryRow> draft_entries(qint64 customer_id, const std::vector<EntryRow>& store_entries);

// Sorts entries into invoice line order: by work date, then start time, both compared as text by code
// point; entries with the same date and start keep their order (the store's order: higher id first).
void sort_invoice_lines(std::vector<EntryRow>& entries);

// Everything the invoicing action decides before the preview opens. The checks run in a fixed order and
// the first that fails is the answer: an entry is selected; it has a client; that client is among the
// active ones; the client has an hourly rate; it has a VAT number or an e-mail address; there are entries
// to bill. `selected` is the selected entry of the entries view, if any.
std::variant<DraftInvoice, DraftRefusal> prepare_billit_draft(const std::optional<EntryRow>& selected,
                                                              const std::vector<ClientRow>& active_customers,
                                                              const std::vector<EntryRow>& store_entries);
// The same for a client chosen by its id (the reports' month table): the checks from "that client is among the
// active ones" on.
std::variant<DraftInvoice, DraftRefusal> prepare_client_draft(qint64 customer_id,
                                                              const std::vector<ClientRow>& active_customers,
                                                              const std::vector<EntryRow>& store_entries);

// One row of the preview's summary box.
struct DraftSummaryRow {
    QString label;
    QString value;
};

// The five summary rows: client, VAT number (or e-mail when there is none), number of entries, total
// hours as duration text, hourly rate as money text.
std::vector<DraftSummaryRow> draft_summary(const DraftInvoice& draft);

// One invoice line of the preview: "2024-06-03  1.50 u  Werk  (09:00-10:30)".
QString invoice_line_text(const EntryRow& entry);
// All invoice lines of the preview, each ended by a line break.
QString invoice_lines_text(const std::vector<EntryRow>& entries);
// "Excl. btw: € 98,25    Btw 21%: € 20,63    Totaal: € 118,88".
QString draft_totals_text(const InvoiceAmounts& amounts);
