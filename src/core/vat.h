#pragma once

#include <QString>

// The key under which two VAT numbers count as the same: upper-cased, with everything that is not a letter
// or a digit (of any script) dropped. Only for comparing; VAT numbers are stored as given.
QString normalize_vat(const QString& vat_number);
