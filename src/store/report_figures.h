#pragma once

#include "store/people.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Database;

// The figures of the reports, read with SQL aggregates so that a period costs only its own entries. Durations
// come from the SQL function entry_minutes(start, end), which counts exactly as safe_minutes_between does (an
// unreadable time, or an end at or before the start, gives 0). An entry counts in a period when its date is a
// real calendar date in the stored form inside it; like the entry list, only entries of an existing category
// are taken. Billable means a billable value other than 0, billed an order id other than 0.

// Minutes split by billable and not.
struct MinuteSplit {
    qint64 billable = 0;
    qint64 other = 0;
    qint64 total() const { return billable + other; }
    void add(bool is_billable, qint64 minutes) { (is_billable ? billable : other) += minutes; }
    bool operator==(const MinuteSplit&) const = default;
};

// A client's or a category's share of a period. A client row without id stands for the entries without client.
struct NamedMinutes {
    std::optional<qint64> id;
    QString name;
    QString color; // categories only
    MinuteSplit minutes;
};

// One category's minutes on one day of the week, for the stacked chart.
struct DayCategoryMinutes {
    int day = 0; // 0 is Monday
    qint64 project_id = 0;
    QString color;
    qint64 minutes = 0;
};

// Monday to Sunday of one week.
struct WeekReport {
    QDate monday;
    std::array<MinuteSplit, 7> days;
    std::vector<NamedMinutes> clients;    // by name regardless of ASCII case, the entries without client last
    std::vector<NamedMinutes> categories; // by name
    std::vector<DayCategoryMinutes> stacks;
    MinuteSplit total;
    int entry_count = 0;
};
// The week of `day`, for `people`.
WeekReport week_report(Database& db, const QDate& day, const People& people);

// One client's minutes in a month, with what it bills.
struct ClientMonthMinutes {
    std::optional<qint64> customer_id; // none: the entries without client
    QString name;
    QString vat_number;
    qint64 hourly_rate_cents = 0;
    qint64 minutes = 0;
    qint64 billable_minutes = 0;
    qint64 billed_minutes = 0; // billable and already on an order
    int entry_count = 0;
};
// The clients with entries in the month of `first_day`, by name regardless of ASCII case, the entries
// without client last.
std::vector<ClientMonthMinutes> month_clients(Database& db, const QDate& first_day, const People& people);

// The minutes of each of `count` months ending with the month of `last_month`, oldest first.
struct MonthMinutes {
    QDate first_day;
    MinuteSplit minutes;
};
std::vector<MonthMinutes> month_series(Database& db, const QDate& last_month, int count, const People& people);

// One line of a timesheet: an entry of the client in the month.
struct TimesheetLine {
    QString work_date;
    QString start_time;
    QString end_time;
    QString description;
    QString category;
    int minutes = 0;
    bool billable = true;
    QString employee; // the subcontractor who sent the entry; empty for the user's own hours
};
// The client's entries in the month of `first_day`, by date, start and id; no client id: the entries without client.
std::vector<TimesheetLine> timesheet_lines(Database& db, std::optional<qint64> customer_id, const QDate& first_day,
                                           const People& people);
