#pragma once

#include <QString>

// Fills a new store with realistic data for the benchmarks: 20 categories, 200 clients, entries spread over
// five years of working days with descriptions of 20 to 60 characters, a third of them imported from the
// companion app. The same seed gives the same data.
void generate_store(const QString& path, int entry_count, unsigned seed = 42);

// An hours message with `count` entries that the store does not hold yet, of the store's clients; with
// `with_vat`, each names its client's VAT number as well (of the clients add_vat_clients makes).
QString hours_message(int count, const QString& id_prefix, bool with_vat = false);
// The same entries as an hours document file. False when it could not be written.
bool write_hours_document(const QString& path, int count, const QString& id_prefix);
// `count` clients with VAT numbers BE0200000001, BE0200000002, …
void add_vat_clients(const QString& path, int count);
