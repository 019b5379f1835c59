#pragma once

#include "store/rows.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// The one set of rules by which JSON values from the companion app become the texts and flags of an
// IncomingEntry. The hours reader applies them to the entry objects of a payload; incoming_entry() applies
// them to a keyed incoming entry record.
//
// Where text is expected, a JSON number is taken in its text form and any other kind of value has none. Qt's
// JSON reader keeps every whole number that fits 64 bits as that whole number, also when it was written "2.0"
// or "1e3": those give their digits ("2", "1000"). Fractions give the shortest digits that read back the same
// ("1.5", "1e-05"). A whole number that does not fit 64 bits reaches us only as a double whose digits are
// lost: a number of magnitude 2^63 or more therefore has no text form (an entry whose id is such a number has
// no id and is not stored).

// Null, false, zero, the empty text and empty lists and objects are not present; neither is a missing key.
bool is_present(const QJsonValue& value);

// A text as it is; a number as its digits, or for a fraction its shortest round-trip digits. Nothing for
// numbers of magnitude 2^63 or more, true, false, null, lists and objects.
std::optional<QString> text_form(const QJsonValue& value);

// The text form of a value that is present.
std::optional<QString> present_text(const QJsonValue& value);

// 1 for a present value, 0 for one that is not: the texts "false" and "0" are billable, false and 0 are not.
int billable_flag(const QJsonValue& value);

// The typed entry of a keyed incoming entry record, whose keys are deviceEntryId, employeeName, employeeEmail,
// workDate, startTime, endTime, customerName, customerVatNumber, taskDescription, category, companyName,
// employeeRole, employeeNumber and billable. A text field is absent when its key is missing or its value has
// no text form; billable is 1 when its key is missing, else its billable_flag. Other keys are ignored.
IncomingEntry incoming_entry(const QJsonObject& record);
