/*
 * Checks the raw texts of the entry dialog and gives back either the values to store or a single
 * message. It touches no widgets and keeps no state, so the result depends only on the arguments
 * and the language of the message.
 */
#include "views/entry_form.h"

#include "core/date_input.h"
#include "core/invalid_value.h"
#include "core/language.h"
#include "core/times.h"

namespace {

// The stored form of a typed time, or nothing when it cannot be read.
std::optional<QString> stored_time(const QString& typed) {
    // Turns the exception for an unreadable time into an empty result, which the caller can test;
    // other exceptions pass through.
    try {
        return normalize_time(typed);
    } catch (const InvalidValue&) {
        return std::nullopt;
    }
}

} // namespace

QString date_time_message() {
    return T(QStringLiteral("Controleer datum en tijd (bijv. 6u, 16u of 09:30)."),
             QStringLiteral("Check the date and time, for example 06:00 or 16:00."));
}

EntryFormCheck check_entry_form(const QString& customer_name, const QString& description, const QString& project_name,
                                const QString& date, const QString& start, const QString& end, bool billable) {
    EntryFormCheck check;
    const std::optional<QString> work_date = parse_entry_date(date);
    // Each reading runs only if the one before it succeeded, so a value in end_time proves that
    // all three were read and it alone needs testing.
    const std::optional<QString> start_time = work_date ? stored_time(start) : std::nullopt;
    const std::optional<QString> end_time = start_time ? stored_time(end) : std::nullopt;
    if (!end_time) {
        check.error = date_time_message();
        return check;
    }
    const QString trimmed_description = description.trimmed();
    if (customer_name.trimmed().isEmpty() || trimmed_description.isEmpty() || project_name.isEmpty()) {
        check.error = T(QStringLiteral("Vul klant, uitgevoerd werk en categorie in."),
                        QStringLiteral("Enter the client, work performed and category."));
        return check;
    }
    if (minutes_between(*start_time, *end_time) == 0) {
        check.error = T(QStringLiteral("De eindtijd moet na de starttijd liggen."),
                        QStringLiteral("End time must be later than start time."));
        return check;
    }
    // The values must follow the order of EntryForm's fields: six of them are strings, so a
    // swapped pair would still compile.
    check.form = EntryForm{customer_name, project_name,        *work_date,      *start_time,
                           *end_time,     trimmed_description, billable ? 1 : 0};
    return check;
}
