/*
 * Computes the week, month and timesheet figures by grouping entries in SQL and folding the rows
 * into the report structs. The queries share period_condition() and run through prepare(), which
 * binds the parameters that condition names, so they select entries by the same rule. They also
 * share an inner join on projects: an entry without an existing category is left out, while one
 * without a client is kept. Where rows are folded into the last element of a list, the query's
 * ORDER BY is part of the logic.
 */
#include "store/report_figures.h"

#include "core/dates.h"
#include "store/billed.h"
#include "store/database.h"
#include "store/store_error.h"

#include <map>

namespace {

// The period condition every figure shares: a real date in the stored form between two dates, the people's
// entries. `e` is the entries table.
QString period_condition(const People& people) {
    // The bounds are compared as text, which orders year-month-day dates rightly but also lets
    // other text through: "2024-05-1x" sorts between "2024-05-01" and "2024-05-31".
    // is_stored_date() drops such values.
    return QStringLiteral("e.work_date >= :first AND e.work_date <= :last AND is_stored_date(e.work_date) AND ") +
           people.condition(QStringLiteral("e.mobile_employee"));
}

// Both dates are inclusive, and `text` must hold :first and :last. Any further parameter, such as
// :customer in timesheet_lines(), is left for the caller to bind.
std::unique_ptr<sql::Statement> prepare(Database& db, const QString& text, const QDate& first, const QDate& last,
                                        const People& people) {
    auto statement = db.connection().prepare(text.toStdString());
    statement->bind(":first", date_text(first));
    statement->bind(":last", date_text(last));
    if (people.has_parameter())
        statement->bind(":people_sender", people.sender);
    return statement;
}

// The CAST compares a number whatever type the value was stored as: without it, a text "0" in a
// column without numeric affinity would differ from 0 and count as billable.
const char* const BILLABLE = "(CAST(e.billable AS INTEGER) <> 0)";
const std::string BILLED = billed_condition("e");

QDate month_start(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

} // namespace

WeekReport week_report(Database& db, const QDate& day, const People& people) {
    WeekReport report;
    report.monday = monday_of(day);
    const QDate sunday = report.monday.addDays(6);
    // Holds one state of the store for both queries, so an entry saved between them cannot make
    // the clients add up to something other than the total.
    sql::ReadSnapshot snapshot(db.connection());

    // Per day and category, which gives the days, the categories and the chart's stacks.
    auto by_day = prepare(db,
                          QStringLiteral("SELECT e.work_date AS day, e.project_id AS project, p.name AS name,"
                                         " p.color AS color, %1 AS billable, COUNT(*) AS entries,"
                                         " SUM(entry_minutes(e.start_time, e.end_time)) AS minutes"
                                         " FROM entries e JOIN projects p ON p.id = e.project_id WHERE %2"
                                         " GROUP BY e.work_date, e.project_id, billable ORDER BY p.name, e.project_id")
                              .arg(QLatin1String(BILLABLE), period_condition(people)),
                          report.monday, sunday, people);
    const int day_column = by_day->column("day"), project = by_day->column("project"), name = by_day->column("name"),
              color = by_day->column("color"), billable = by_day->column("billable"),
              entries = by_day->column("entries"), minutes = by_day->column("minutes");
    // From day and category to the place in report.stacks. Billable and other minutes of the same
    // day and category come as separate rows but share a stack: 60 billable and 30 other minutes
    // on Monday make one stack of 90, while the day's own figures keep them apart.
    std::map<std::pair<int, qint64>, std::size_t> stack_of;
    while (by_day->step()) {
        // Monday is 0 and Sunday 6: in the week of Monday 2024-05-06, the text "2024-05-08" gives
        // 2. The check below keeps the index inside report.days.
        const int index =
            static_cast<int>(report.monday.daysTo(QDate::fromString(by_day->text(day_column), Qt::ISODate)));
        if (index < 0 || index > 6)
            continue;
        const qint64 id = by_day->integer(project);
        const bool is_billable = by_day->integer(billable) != 0;
        const qint64 count = by_day->integer(minutes);
        report.days[static_cast<std::size_t>(index)].add(is_billable, count);
        report.total.add(is_billable, count);
        report.entry_count += static_cast<int>(by_day->integer(entries));
        // The rows are sorted by name and then id, so those of one category lie together and
        // looking at the last one is enough. The id in the order keeps two categories of the same
        // name from mixing.
        if (report.categories.empty() || report.categories.back().id != id)
            report.categories.push_back(NamedMinutes{id, by_day->text(name), by_day->text(color), {}});
        report.categories.back().minutes.add(is_billable, count);
        const auto key = std::make_pair(index, id);
        auto found = stack_of.find(key);
        if (found == stack_of.end()) {
            found = stack_of.emplace(key, report.stacks.size()).first;
            report.stacks.push_back(DayCategoryMinutes{index, id, by_day->text(color), 0});
        }
        report.stacks[found->second].minutes += count;
    }

    auto by_client =
        prepare(db,
                QStringLiteral("SELECT c.id AS id, c.name AS name, %1 AS billable,"
                               " SUM(entry_minutes(e.start_time, e.end_time)) AS minutes"
                               " FROM entries e JOIN projects p ON p.id = e.project_id"
                               " LEFT JOIN customers c ON c.id = e.customer_id WHERE %2"
                               " GROUP BY c.id, billable ORDER BY c.id IS NULL, c.name COLLATE NOCASE, c.id")
                    .arg(QLatin1String(BILLABLE), period_condition(people)),
                report.monday, sunday, people);
    while (by_client->step()) {
        const std::optional<qint64> id = by_client->optional_integer(0);
        // Works like the categories above, relying on the ORDER BY. Two empty ids are equal, so
        // the billable and other rows without a client fold into one element, which sorts last. An
        // entry whose customer_id matches no client falls there too, since the grouping is by
        // c.id.
        if (report.clients.empty() || report.clients.back().id != id)
            report.clients.push_back(NamedMinutes{id, id ? by_client->text(1) : QString(), QString(), {}});
        report.clients.back().minutes.add(by_client->integer(2) != 0, by_client->integer(3));
    }
    return report;
}

std::vector<ClientMonthMinutes> month_clients(Database& db, const QDate& first_day, const People& people) {
    // Any day of the month will do. The end is found from the first day: 2024-02-01 plus a month,
    // less a day, is 2024-02-29.
    const QDate first = month_start(first_day);
    sql::ReadSnapshot snapshot(db.connection());
    // The inner SELECT works out minutes and both flags once for each entry, and the outer one
    // sums them. For a client with 60 minutes billable and billed, 30 billable but not billed and
    // 15 not billable, it gives minutes 105, billable 90 and billed 60. A billed entry that is not
    // billable adds to the minutes only.
    auto query = prepare(
        db,
        QStringLiteral("SELECT c.id AS id, c.name AS name, c.vat_number AS vat, c.hourly_rate_cents AS rate,"
                       " COUNT(*) AS entries, SUM(m) AS minutes, SUM(CASE WHEN b THEN m ELSE 0 END) AS billable,"
                       " SUM(CASE WHEN b AND billed THEN m ELSE 0 END) AS billed"
                       " FROM (SELECT e.customer_id AS customer, entry_minutes(e.start_time, e.end_time) AS m,"
                       " %1 AS b, %2 AS billed FROM entries e JOIN projects p ON p.id = e.project_id WHERE %3) x"
                       " LEFT JOIN customers c ON c.id = x.customer"
                       " GROUP BY c.id ORDER BY c.id IS NULL, c.name COLLATE NOCASE, c.id")
            .arg(QLatin1String(BILLABLE), QString::fromStdString(BILLED), period_condition(people)),
        first, first.addMonths(1).addDays(-1), people);
    const int id = query->column("id"), name = query->column("name"), vat = query->column("vat"),
              rate = query->column("rate"), entries = query->column("entries"), minutes = query->column("minutes"),
              billable = query->column("billable"), billed = query->column("billed");
    std::vector<ClientMonthMinutes> rows;
    while (query->step()) {
        ClientMonthMinutes row;
        row.customer_id = query->optional_integer(id);
        // The row without a client has NULL in these columns, so name, VAT number and rate keep
        // their defaults.
        if (row.customer_id) {
            row.name = query->text(name);
            row.vat_number = query->text(vat);
            row.hourly_rate_cents = query->integer(rate);
        }
        row.entry_count = static_cast<int>(query->integer(entries));
        row.minutes = query->integer(minutes);
        row.billable_minutes = query->integer(billable);
        row.billed_minutes = query->integer(billed);
        rows.push_back(row);
    }
    return rows;
}

// The months are laid out before the query, so one without entries stays in the series with zero
// minutes. The series ends with last_month: February 2024 and a count of 4 start at November 2023.
// A count of 0 gives an empty list.
std::vector<MonthMinutes> month_series(Database& db, const QDate& last_month, int count, const People& people) {
    const QDate last = month_start(last_month);
    const QDate first = last.addMonths(-(count - 1));
    std::vector<MonthMinutes> months;
    for (int i = 0; i < count; ++i)
        months.push_back(MonthMinutes{first.addMonths(i), {}});
    auto query = prepare(db,
                         QStringLiteral("SELECT substr(e.work_date, 1, 7) AS month, %1 AS billable,"
                                        " SUM(entry_minutes(e.start_time, e.end_time)) AS minutes"
                                        " FROM entries e JOIN projects p ON p.id = e.project_id WHERE %2"
                                        " GROUP BY month, billable")
                             .arg(QLatin1String(BILLABLE), period_condition(people)),
                         first, last.addMonths(1).addDays(-1), people);
    while (query->step()) {
        const QDate month = QDate::fromString(query->text(0) + QStringLiteral("-01"), Qt::ISODate);
        // Counts months from the first, across years: from November 2023, January 2024 is 12 + 1 -
        // 11 = 2. The query needs no ORDER BY because this index places each row.
        const int index = (month.year() - first.year()) * 12 + month.month() - first.month();
        if (!month.isValid() || index < 0 || index >= count)
            continue;
        months[static_cast<std::size_t>(index)].minutes.add(query->integer(1) != 0, query->integer(2));
    }
    return months;
}

// No customer_id means the entries without a client, not those of all clients. IS is used because
// "= NULL" would match nothing; with a value it compares like "=".
std::vector<TimesheetLine> timesheet_lines(Database& db, std::optional<qint64> customer_id, const QDate& first_day,
                                           const People& people) {
    const QDate first = month_start(first_day);
    auto query = prepare(db,
                         QStringLiteral("SELECT e.work_date, e.start_time, e.end_time, e.description, p.name,"
                                        " entry_minutes(e.start_time, e.end_time), %1, e.mobile_employee"
                                        " FROM entries e JOIN projects p ON p.id = e.project_id"
                                        " LEFT JOIN customers c ON c.id = e.customer_id"
                                        " WHERE %2 AND c.id IS %3 ORDER BY e.work_date, e.start_time, e.id")
                             .arg(QLatin1String(BILLABLE), period_condition(people),
                                  customer_id ? QStringLiteral(":customer") : QStringLiteral("NULL")),
                         first, first.addMonths(1).addDays(-1), people);
    // Bound only when the text names it; otherwise the literal NULL stands in its place.
    if (customer_id)
        query->bind(":customer", *customer_id);
    std::vector<TimesheetLine> lines;
    while (query->step()) {
        // Columns are read by position and fill TimesheetLine in its field order, so the SELECT
        // list, these numbers and the struct must change together.
        lines.push_back(TimesheetLine{query->text(0), query->text(1), query->text(2), query->text(3), query->text(4),
                                      static_cast<int>(query->integer(5)), query->integer(6) != 0, query->text(7)});
    }
    return lines;
}
