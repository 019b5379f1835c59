/*
 * Works out the report figures in memory: one week, one month per client, and a run of months.
 * Each of the three calculations first requires the entry list to be in plain order and gives
 * nothing otherwise, which is different from a report whose figures are zero. The week and the
 * client month walk the rows of their period and group them in sorted maps, so the order of the
 * map keys becomes the order of the result. The month series reads no rows: it adds up the day
 * sums kept beside the list. Nothing here changes the list or the sums.
 */
#include "model/kept_reports.h"

#include "core/dates.h"
#include "store/billed.h"

#include <QByteArray>
#include <algorithm>
#include <map>

namespace {

// The entries of the period that the figures take: a real date in the stored form, these people's.
template <typename Visit>
void each_entry(const EntryList& entries, const EntrySums& sums, const QDate& first, const QDate& last,
                const People& people, Visit visit) {
    // The places form a half-open range, so a period without entries gives `from == to` and no row
    // is read. The range is found by comparing date texts, which is why each row's date is still
    // checked below.
    const auto [from, to] = sums.places_of_days(date_text(first), date_text(last));
    auto row = entries.at(from);
    for (std::size_t place = from; place < to; ++place, ++row) {
        if (is_stored_date(row->work_date()) && people.takes(*row))
            visit(*row);
    }
}

// SQLite's order of two texts under COLLATE NOCASE: their UTF-8 bytes, ASCII letters folded to lower case.
int nocase_order(const QByteArray& a, const QByteArray& b) {
    // Bytes are compared unsigned, so those of non-ASCII letters come after all ASCII: "é" starts
    // with byte 195 and sorts after "z" (122). Such letters are not folded, so "É" and "é" stay
    // different.
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "Ab" before "abc". "ACME" and "acme"
    // give 0, and the caller must break that tie.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The order of the clients in the figures: by name regardless of ASCII case, then id; the entries without
// client last.
struct ClientKey {
    std::optional<qint64> id;
    QByteArray name;
    bool operator<(const ClientKey& other) const {
        if (id.has_value() != other.id.has_value())
            return id.has_value();
        // Two keys without id are equal, so all these entries share one group. Past this point
        // both ids are present and may be dereferenced.
        if (!id)
            return false;
        if (const int by_name = nocase_order(name, other.name); by_name != 0)
            return by_name < 0;
        // The id keeps two clients with the same name in separate groups.
        return *id < *other.id;
    }
};

ClientKey client_key(const EntryRow& row) {
    // An entry whose client no longer exists counts with the entries without client.
    if (!row.client)
        return {std::nullopt, QByteArray()};
    return {row.customer_id(), row.customer_name().toUtf8()};
}

} // namespace

std::optional<WeekReport> kept_week_report(const EntryList& entries, const EntrySums& sums, const QDate& day,
                                           const People& people) {
    if (!entries.plain_order())
        return std::nullopt;
    WeekReport report;
    report.monday = monday_of(day);
    // Categories by name (the store's byte order), then id.
    struct CategoryFigures {
        QString name;
        QString color;
        MinuteSplit minutes;
        std::map<int, qint64> days;
    };
    std::map<std::pair<QByteArray, qint64>, CategoryFigures> categories;
    std::map<ClientKey, NamedMinutes> clients;
    each_entry(entries, sums, report.monday, report.monday.addDays(6), people, [&](const EntryRow& row) {
        // 0 for Monday to 6 for Sunday, the index into `report.days`; a Wednesday gives 2. This
        // relies on the date check in each_entry: daysTo() returns 0 for an invalid date, which
        // would count the entry on Monday.
        const int index = static_cast<int>(report.monday.daysTo(QDate::fromString(row.work_date(), Qt::ISODate)));
        const bool billable = row.billable != 0;
        const qint64 minutes = row.minutes();
        report.days[static_cast<std::size_t>(index)].add(billable, minutes);
        report.total.add(billable, minutes);
        ++report.entry_count;
        CategoryFigures& category = categories[{row.project_name().toUtf8(), row.project_id}];
        category.name = row.project_name();
        category.color = row.project_color();
        category.minutes.add(billable, minutes);
        category.days[index] += minutes;
        const ClientKey key = client_key(row);
        NamedMinutes& client = clients[key];
        client.id = key.id;
        client.name = key.id ? row.customer_name() : QString();
        client.minutes.add(billable, minutes);
    });
    // Only days that have entries of the category are in its map, so a day without any gets no
    // stack row. The rows come out category by category, and by day within each.
    for (const auto& [key, category] : categories) {
        report.categories.push_back(NamedMinutes{key.second, category.name, category.color, category.minutes});
        for (const auto& [index, minutes] : category.days)
            report.stacks.push_back(DayCategoryMinutes{index, key.second, category.color, minutes});
    }
    for (auto& [key, client] : clients)
        report.clients.push_back(std::move(client));
    return report;
}

std::optional<std::vector<ClientMonthMinutes>> kept_month_clients(const EntryList& entries, const EntrySums& sums,
                                                                  const QDate& first_day, const People& people) {
    if (!entries.plain_order())
        return std::nullopt;
    // Any day of the month may be passed in. The end is the day before the next month's first, so
    // February 2024 runs to the 29th.
    const QDate first(first_day.year(), first_day.month(), 1);
    std::map<ClientKey, ClientMonthMinutes> clients;
    each_entry(entries, sums, first, first.addMonths(1).addDays(-1), people, [&](const EntryRow& row) {
        const ClientKey key = client_key(row);
        ClientMonthMinutes& client = clients[key];
        client.customer_id = key.id;
        if (key.id) {
            client.name = row.customer_name();
            client.vat_number = row.customer_vat_number();
            client.hourly_rate_cents = row.customer_hourly_rate_cents();
        }
        // Billed minutes are counted only within the billable ones. Entries of 60 billable and
        // billed, 30 billable and 45 not billable give 135 minutes, 90 billable and 60 billed.
        const qint64 minutes = row.minutes();
        ++client.entry_count;
        client.minutes += minutes;
        if (row.billable != 0) {
            client.billable_minutes += minutes;
            if (is_billed(row.billit_order_id()))
                client.billed_minutes += minutes;
        }
    });
    std::vector<ClientMonthMinutes> rows;
    rows.reserve(clients.size());
    for (auto& [key, client] : clients)
        rows.push_back(std::move(client));
    return rows;
}

std::optional<std::vector<MonthMinutes>> kept_month_series(const EntryList& entries, const EntrySums& sums,
                                                           const QDate& last_month, int count, const People& people) {
    if (!entries.plain_order())
        return std::nullopt;
    const QDate last(last_month.year(), last_month.month(), 1);
    // `last_month` itself is counted: three months ending in March start in January. Every month
    // gets its element before the sums are read, so a month without entries stays in the series
    // with zero.
    const QDate first = last.addMonths(-(count - 1));
    std::vector<MonthMinutes> months;
    for (int i = 0; i < count; ++i)
        months.push_back(MonthMinutes{first.addMonths(i), {}});
    // The sums of the days: each day's minutes per sender and billable or not.
    sums.each_day(date_text(first), date_text(last.addMonths(1).addDays(-1)),
                  [&](const QString& text, const DaySums& day) {
                      if (!is_stored_date(text))
                          return;
                      const QDate date = QDate::fromString(text, Qt::ISODate);
                      // Counts across year ends: from November 2023, February 2024 gives 12 + 2 -
                      // 11 = 3. The check below keeps the index inside `months`.
                      const int index = (date.year() - first.year()) * 12 + date.month() - first.month();
                      if (index < 0 || index >= count)
                          return;
                      // A day's sums are split by sender, so the choice of people is applied to
                      // each cell rather than to entries.
                      for (const DaySums::Sender& cell : day.senders) {
                          if (sums.takes_sender(cell.sender, people))
                              months[static_cast<std::size_t>(index)].minutes.add(cell.billable, cell.minutes);
                      }
                  });
    return months;
}
