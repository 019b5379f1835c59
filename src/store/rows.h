#pragma once

#include <QString>
#include <optional>

// A client: one row of `customers`.
struct ClientRow {
    qint64 id = 0;
    QString name;
    int active = 1;
    QString vat_number;
    QString email;
    qint64 hourly_rate_cents = 0;
};

// A category: one row of `projects`.
struct CategoryRow {
    qint64 id = 0;
    QString name;
    QString color;
    int active = 1;
};

// An entry with its category and client, as the joined entry query gives it. The client fields are the
// empty text or 0 for an entry without client.
struct EntryRow {
    qint64 id = 0;
    qint64 project_id = 0;
    QString work_date;
    QString start_time;
    QString end_time;
    QString description;
    int billable = 1;
    QString created_at;
    std::optional<qint64> customer_id;
    std::optional<qint64> billit_order_id;
    std::optional<QString> billed_at;
    std::optional<QString> mobile_source_id;
    std::optional<QString> mobile_employee;
    std::optional<QString> mobile_company;
    std::optional<QString> mobile_employee_role;
    std::optional<QString> mobile_employee_number;
    QString project_name;
    QString project_color;
    QString customer_name;
    QString customer_vat_number;
    QString customer_email;
    qint64 customer_hourly_rate_cents = 0;
};

// The seven values that the entry dialog and the timer write.
struct EntryValues {
    std::optional<qint64> customer_id;
    qint64 project_id = 0;
    QString work_date;
    QString start_time;
    QString end_time;
    QString description;
    int billable = 1;
};
