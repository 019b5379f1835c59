#pragma once

#include <QString>

// Fills a new store with realistic data for the benchmarks: 20 categories, 200 clients, entries spread over
// five years of working days with descriptions of 20 to 60 characters, a third of them imported from the
// companion app. The same seed gives the same data.
void generate_store(const QString& path, int entry_count, unsigned seed = 42);

// An hours message with `count` entries that the store does not hold yet.
QString hours_message(int count, const QString& id_prefix);
