#pragma once

#include <QString>

// What the entry dialog writes once its checks pass: the client as typed (the store trims it and finds or
// creates the client), the category's name, the date and times in their stored forms, the trimmed
// description and the billable flag.
struct EntryForm {
    QString customer_name;
    QString project_name;
    QString work_date;
    QString start_time;
    QString end_time;
    QString description;
    int billable = 1;
};

// The outcome of checking the entry dialog: the values to store, or the message for the dialog's error line.
struct EntryFormCheck {
    EntryForm form;
    QString error; // empty when the input can be stored

    bool ok() const { return error.isEmpty(); }
};

// Checks the entry dialog's fields in the order the user reads the messages: date and times readable,
// then client, description and category filled in, then the end after the start. The first failing check
// decides.
EntryFormCheck check_entry_form(const QString& customer_name, const QString& description, const QString& project_name,
                                const QString& date, const QString& start, const QString& end, bool billable);

// The entry dialog's message for a date or time it cannot read.
QString date_time_message();
