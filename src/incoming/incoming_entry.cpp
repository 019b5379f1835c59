/*
 * Turns JSON values into the optional texts and 0/1 flags of an IncomingEntry. Two questions stay
 * separate: is_present() asks whether a value counts as filled in, text_form() whether it can be
 * written as text. The number 0 is not present yet has the text "0". incoming_entry() uses
 * text_form() alone for its text fields, so zeros and empty texts survive there.
 */
#include "incoming/incoming_entry.h"

#include "core/number_text.h"
#include "incoming/json_text.h"

#include <QJsonArray>
#include <cmath>

bool is_present(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
        return !value.toArray().isEmpty();
    case QJsonValue::Object:
        return !value.toObject().isEmpty();
    }
    return false;
}

std::optional<QString> text_form(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return std::nullopt;
    if (const auto whole = json_integer(value))
        return QString::number(*whole);
    const double number = value.toDouble();
    // The limit is 2^63. The smallest 64-bit number, -2^63, has the same magnitude but has already
    // returned above when it is held as a whole number.
    if (std::fabs(number) >= 9223372036854775808.0)
        return std::nullopt;
    return double_text(number);
}

std::optional<QString> present_text(const QJsonValue& value) {
    // Without this test 0 would give "0" and an empty text would give an empty text rather than
    // nothing.
    if (!is_present(value))
        return std::nullopt;
    return text_form(value);
}

int billable_flag(const QJsonValue& value) {
    return is_present(value) ? 1 : 0;
}

IncomingEntry incoming_entry(const QJsonObject& record) {
    auto text = [&record](const char* key) -> std::optional<QString> {
        const auto found = record.constFind(QLatin1String(key));
        if (found == record.constEnd())
            return std::nullopt;
        return text_form(*found);
    };
    IncomingEntry entry;
    entry.device_entry_id = text("deviceEntryId");
    entry.employee_name = text("employeeName");
    entry.employee_email = text("employeeEmail");
    entry.work_date = text("workDate");
    entry.start_time = text("startTime");
    entry.end_time = text("endTime");
    entry.customer_name = text("customerName");
    entry.customer_vat_number = text("customerVatNumber");
    entry.task_description = text("taskDescription");
    entry.category = text("category");
    entry.company_name = text("companyName");
    entry.employee_role = text("employeeRole");
    entry.employee_number = text("employeeNumber");
    const auto billable = record.constFind(QLatin1String("billable"));
    // A missing key and a null differ here: no key means billable, while an explicit null is not
    // present and gives 0.
    entry.billable = billable == record.constEnd() ? 1 : billable_flag(*billable);
    return entry;
}
