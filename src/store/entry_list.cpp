// The entry list: the rows the entries view, the dashboard, the clients and the categories show.
//
// Contract: entries() gives exactly the rows, the field values and the order of the joined query
// (ENTRY_QUERY: entries joined with their category and client, newest first by work date, start time and
// id, filtered by the LIKE search and the category). read_entry_list() is a faster route to the same result
// for long lists; whenever the store holds something only the joined query reads correctly it gives nothing,
// and entries() runs the joined query instead. It never gives a different list.
#include "store/database.h"

#include "store/entry_blocks.h"
#include "store/entry_search.h"

#include <QUtf8StringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

// The joined entry list: its columns and joins, then the search and category conditions (which switch
// themselves off when not given) and the order.
#define ENTRY_SELECT                                                                                                   \
    "SELECT e.id, e.project_id, e.work_date, e.start_time, e.end_time, e.description, e.billable, e.created_at,"       \
    " e.customer_id, e.billit_order_id, e.billed_at, e.mobile_source_id, e.mobile_employee, e.mobile_company,"         \
    " e.mobile_employee_role, e.mobile_employee_number,"                                                               \
    " p.name AS project_name, p.color AS project_color,"                                                               \
    " COALESCE(c.name, '') AS customer_name, COALESCE(c.vat_number, '') AS customer_vat_number,"                       \
    " COALESCE(c.email, '') AS customer_email, COALESCE(c.hourly_rate_cents, 0) AS customer_hourly_rate_cents"         \
    " FROM entries e"                                                                                                  \
    " JOIN projects p ON p.id = e.project_id"                                                                          \
    " LEFT JOIN customers c ON c.id = e.customer_id"
constexpr const char* ENTRY_QUERY = ENTRY_SELECT
    " WHERE (:pattern IS NULL OR lower(e.description) LIKE :pattern OR lower(COALESCE(c.name, '')) LIKE :pattern"
    " OR lower(COALESCE(e.mobile_employee, '')) LIKE :pattern)"
    " AND (:project = 0 OR e.project_id = :project)"
    " ORDER BY e.work_date DESC, e.start_time DESC, e.id DESC";
// Rows of the joined list by id, in no particular order; the ids follow as parameters.
constexpr const char* ENTRY_BY_ID = ENTRY_SELECT " WHERE e.id IN (";
#undef ENTRY_SELECT

// Whether a column holds text that memory compares and matches exactly as SQLite does.
bool plain_text(const sql::Statement& row, int column) {
    if (!row.is_text(column))
        return false;
    const std::string_view bytes = row.text_bytes(column);
    return bytes.find('\0') == std::string_view::npos && QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8();
}

bool ascii_text(const sql::Statement& row, int column) {
    if (!row.is_text(column))
        return false;
    for (const char c : row.text_bytes(column)) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Hands out one shared sender for each combination of the four sender columns, none when all four are NULL.
// A sender is found by a number made from the columns' types and bytes as they stand in SQLite's row (nothing
// is copied or built per row), then checked column by column.
class SenderInterner {
public:
    SharedValue<EntrySender> get(const sql::Statement& row, const int (&columns)[4]) {
        // The types first: reading a value as text may convert it, after which SQLite no longer tells its type.
        int types[4];
        bool any = false;
        for (int at = 0; at < 4; ++at) {
            types[at] = row.is_null(columns[at]) ? 0 : row.is_text(columns[at]) ? 1 : 2;
            any = any || types[at] != 0;
        }
        if (!any)
            return nullptr;
        const bool plain_name = types[0] == 0 || plain_text(row, columns[0]);
        std::string_view bytes[4];
        std::uint64_t number = 14695981039346656037ULL; // FNV-1a
        const auto mix = [&number](unsigned char byte) {
            number ^= byte;
            number *= 1099511628211ULL;
        };
        for (int at = 0; at < 4; ++at) {
            mix(static_cast<unsigned char>(types[at]));
            if (types[at] == 0)
                continue;
            bytes[at] = row.text_bytes(columns[at]);
            for (std::size_t shift = 0; shift < sizeof(std::size_t); ++shift)
                mix(static_cast<unsigned char>(bytes[at].size() >> (8 * shift)));
            for (const char c : bytes[at])
                mix(static_cast<unsigned char>(c));
        }
        const auto [first, last] = senders_.equal_range(number);
        for (auto known = first; known != last; ++known) {
            if (known->second.is(types, bytes))
                return known->second.sender;
        }
        Known known;
        for (int at = 0; at < 4; ++at) {
            known.types[at] = types[at];
            known.bytes[at] = std::string(bytes[at]);
        }
        known.sender = share(EntrySender{row.optional_text(columns[0]), row.optional_text(columns[1]),
                                         row.optional_text(columns[2]), row.optional_text(columns[3]), plain_name});
        return senders_.emplace(number, std::move(known))->second.sender;
    }

private:
    struct Known {
        int types[4] = {};
        std::string bytes[4];
        SharedValue<EntrySender> sender;
        bool is(const int (&other_types)[4], const std::string_view (&other_bytes)[4]) const {
            for (int at = 0; at < 4; ++at) {
                if (types[at] != other_types[at] || bytes[at] != other_bytes[at])
                    return false;
            }
            return true;
        }
    };
    std::unordered_multimap<std::uint64_t, Known> senders_;
};

// Where the entry's own columns stand in a statement, looked up once per read.
struct EntryColumns {
    explicit EntryColumns(const sql::Statement& row)
        : id(row.column("id")), project(row.column("project_id")), date(row.column("work_date")),
          start(row.column("start_time")), end(row.column("end_time")), description(row.column("description")),
          billable(row.column("billable")), created(row.column("created_at")), customer(row.column("customer_id")),
          order(row.column("billit_order_id")), billed(row.column("billed_at")),
          source(row.column("mobile_source_id")), sender{row.column("mobile_employee"), row.column("mobile_company"),
                                                         row.column("mobile_employee_role"),
                                                         row.column("mobile_employee_number")} {}
    int id, project, date, start, end, description, billable, created, customer, order, billed, source;
    int sender[4];
};

// Reads the entry's own columns; category and client are set by the caller.
class EntryReader {
public:
    void read(EntryRow& entry, const sql::Statement& row, const EntryColumns& column) {
        // Types first: reading a value as text may convert it, after which SQLite no longer tells its type.
        entry.plain_order = ascii_text(row, column.date) && ascii_text(row, column.start);
        entry.plain_description = plain_text(row, column.description);
        entry.id = row.integer(column.id);
        entry.project_id = row.integer(column.project);
        entry.set_work_date_utf8(row.text_bytes(column.date));
        entry.set_start_time_utf8(row.text_bytes(column.start));
        entry.set_end_time_utf8(row.text_bytes(column.end));
        entry.set_description_utf8(row.text_bytes(column.description));
        entry.billable = static_cast<int>(row.integer(column.billable));
        entry.set_created_at_utf8(row.text_bytes(column.created));
        entry.set_customer_id(row.optional_integer(column.customer));
        entry.set_billit_order_id(row.optional_integer(column.order));
        if (row.is_null(column.billed))
            entry.set_billed_at(std::nullopt);
        else
            entry.set_billed_at_utf8(row.text_bytes(column.billed));
        if (row.is_null(column.source))
            entry.set_mobile_source_id(std::nullopt);
        else
            entry.set_mobile_source_id_utf8(row.text_bytes(column.source));
        entry.sender = senders_.get(row, column.sender);
    }

private:
    SenderInterner senders_;
};

} // namespace

const char* Database::entry_list_sql() {
    return ENTRY_QUERY;
}

std::vector<EntryRow> Database::entries(const QString& search, std::optional<qint64> project_id) {
    const QString pattern = entry_search_pattern(search);
    if (std::optional<std::vector<EntryRow>> rows = read_entry_list(pattern, project_id.value_or(0)))
        return std::move(*rows);
    auto query = connection_.query(ENTRY_QUERY);
    if (pattern.isEmpty())
        query->bind_null(":pattern");
    else
        query->bind(":pattern", pattern);
    query->bind(":project", project_id.value_or(0));
    std::vector<EntryRow> rows;
    read_joined_rows(*query, rows);
    return rows;
}

std::vector<EntryRow> Database::newest_entries(const QString& from, std::size_t at_least) {
    // The joined query walks the newest-first index, so stopping early reads only the rows given.
    auto query = connection_.query(ENTRY_QUERY);
    query->bind_null(":pattern");
    query->bind(":project", 0);
    std::vector<EntryRow> rows;
    // Past a date in plain text before `from` come only earlier texts and dates that are no text (numbers sort
    // after every text; BLOBs before, so they are read first).
    read_joined_rows(*query, rows, [&](const EntryRow& row) {
        return rows.size() >= at_least && row.plain_order && row.work_date() < from;
    });
    return rows;
}

void Database::read_joined_rows(sql::Statement& query, std::vector<EntryRow>& rows,
                                const std::function<bool(const EntryRow&)>& enough) {
    const sql::Statement& row = query;
    const EntryColumns columns(row);
    const int project_name = row.column("project_name"), project_color = row.column("project_color"),
              customer_name = row.column("customer_name"), vat = row.column("customer_vat_number"),
              email = row.column("customer_email"), rate = row.column("customer_hourly_rate_cents");
    EntryReader reader;
    // Category and client fields repeat on every row of the same category or client: read them once per id.
    std::unordered_map<qint64, SharedValue<EntryCategory>> categories;
    std::unordered_map<qint64, SharedValue<EntryClient>> clients;
    while (query.step()) {
        EntryRow& entry = rows.emplace_back();
        reader.read(entry, row, columns);

        auto category = categories.find(entry.project_id);
        if (category == categories.end())
            category =
                categories
                    .emplace(entry.project_id, share(EntryCategory{row.text(project_name), row.text(project_color)}))
                    .first;
        entry.category = category->second;

        const auto read_client = [&] {
            // COALESCE gives the empty text for an entry without client.
            const bool plain = row.is_null(columns.customer) || plain_text(row, customer_name);
            return share(
                EntryClient{row.text(customer_name), row.text(vat), row.text(email), row.integer(rate), plain});
        };
        // A reference that is not a whole number matches no client, whatever whole number it rounds to.
        if (!row.is_null(columns.customer) && !row.is_integer(columns.customer)) {
            entry.client = read_client();
        } else {
            const qint64 client_key = entry.customer_id().value_or(std::numeric_limits<qint64>::min());
            auto client = clients.find(client_key);
            if (client == clients.end())
                client = clients.emplace(client_key, read_client()).first;
            entry.client = client->second;
        }
        if (enough && enough(entry))
            break;
    }
}

std::vector<EntryRow> Database::entries_by_id(const std::vector<qint64>& ids) {
    std::vector<EntryRow> rows;
    const std::size_t per_statement = static_cast<std::size_t>(std::max(1, connection_.parameter_limit()));
    for (std::size_t first = 0; first < ids.size(); first += per_statement) {
        const std::size_t count = std::min(per_statement, ids.size() - first);
        std::string text = ENTRY_BY_ID;
        for (std::size_t i = 0; i < count; ++i)
            text += i == 0 ? "?" : ",?";
        text += ")";
        auto statement = connection_.prepare(text);
        for (std::size_t i = 0; i < count; ++i)
            statement->bind_at(static_cast<int>(i) + 1, ids[first + i]);
        read_joined_rows(*statement, rows);
    }
    return rows;
}

std::optional<EntryRow> Database::entry(qint64 id) {
    std::vector<EntryRow> rows = entries_by_id({id});
    if (rows.size() != 1)
        return std::nullopt;
    return std::move(rows.front());
}

bool Database::patch_entry_list(EntryList& list, const std::vector<qint64>& listed, const std::vector<qint64>& added,
                                const std::vector<EntryRow>& seen,
                                const std::function<void(const EntryRow&, int)>& counted) {
    std::vector<qint64> ids = listed;
    ids.insert(ids.end(), added.begin(), added.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<EntryRow> written = entries_by_id(ids);
    // Only rows whose order memory sees as the store does can be placed; anything else is read anew.
    if (!list.plain_order() ||
        !std::all_of(written.begin(), written.end(), [](const EntryRow& row) { return row.plain_order; }))
        return false;

    // The places of the listed ids: found through the row as it was seen where there is one (the list is in
    // order, so a few steps find it), else by one walk through the list.
    std::vector<std::size_t> places;
    std::vector<qint64> unseen;
    for (const qint64 id : listed) {
        const auto hint = std::find_if(seen.begin(), seen.end(), [id](const EntryRow& row) { return row.id == id; });
        const std::size_t place = hint == seen.end() ? list.size() : list.place_of(*hint);
        if (place < list.size() && list[place].id == id)
            places.push_back(place);
        else
            unseen.push_back(id);
    }
    if (!unseen.empty()) {
        std::sort(unseen.begin(), unseen.end());
        std::size_t place = 0;
        for (const EntryRow& row : list) {
            if (std::binary_search(unseen.begin(), unseen.end(), row.id))
                places.push_back(place);
            ++place;
        }
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        counted(list[*place], -1);
        list.erase(*place);
    }
    for (EntryRow& row : written) {
        counted(row, 1);
        list.insert(std::move(row));
    }
    return true;
}

qint64 Database::last_entry_id() {
    auto query = connection_.query("SELECT COALESCE(MAX(id), 0) FROM entries");
    query->step();
    return query->integer(0);
}

qint64 Database::data_version() {
    auto query = connection_.query("PRAGMA data_version");
    query->step();
    return query->integer(0);
}

// The entry list without the joined and ordered query: the order comes from the newest-first index alone (no
// table access), the entries from one pass over the table in storage order (SQLite testing the search and
// category conditions), categories and clients from their own small tables. Every page is read once instead of
// once per row that lies on it, and the rows and their order are exactly those of the joined query. Whatever
// that query could treat differently (an id or a reference that is not a whole number, an id twice) gives
// nothing back, and the caller runs the joined query instead.
std::optional<std::vector<EntryRow>> Database::read_entry_list(const QString& pattern, qint64 project_id) {
    return read_listed(pattern, project_id, nullptr);
}

std::optional<EntryList> Database::read_whole_entry_list() {
    EntryList list;
    if (!read_listed(QString(), 0, &list))
        return std::nullopt;
    return list;
}

std::optional<std::vector<EntryRow>> Database::read_listed(const QString& pattern, qint64 project_id,
                                                           EntryList* whole) {
    const sql::ReadSnapshot snapshot(connection_);

    std::unordered_map<qint64, SharedValue<EntryCategory>> categories;
    {
        auto query = connection_.query("SELECT id, name, color FROM projects");
        while (query->step()) {
            auto category = share(EntryCategory{query->text(1), query->text(2)});
            if (!query->is_integer(0) || !categories.emplace(query->integer(0), std::move(category)).second)
                return std::nullopt;
        }
    }
    // An entry without a client, or with one that no longer exists, has no client: empty fields and rate 0.
    std::unordered_map<qint64, SharedValue<EntryClient>> clients;
    {
        auto query = connection_.query("SELECT id, name, vat_number, email, hourly_rate_cents FROM customers");
        while (query->step()) {
            // The joined query reads a client without name as the empty text.
            const bool plain = query->is_null(1) || plain_text(*query, 1);
            auto client = share(EntryClient{query->text(1), query->text(2), query->text(3), query->integer(4), plain});
            if (!query->is_integer(0) || !clients.emplace(query->integer(0), std::move(client)).second)
                return std::nullopt;
        }
    }

    // The place of each id in the list, looked up by the id's distance from the smallest one. Ids are given
    // out one after the other, so the lookup is hardly longer than the list; ids spread much wider than that
    // are left to the joined query.
    constexpr std::uint32_t NO_PLACE = std::numeric_limits<std::uint32_t>::max();
    std::vector<qint64> ids;
    {
        auto query = connection_.query("SELECT id FROM entries ORDER BY work_date DESC, start_time DESC, id DESC");
        while (query->step()) {
            if (!query->is_integer(0))
                return std::nullopt;
            ids.push_back(query->integer(0));
        }
    }
    if (ids.size() >= NO_PLACE)
        return std::nullopt;
    qint64 lowest = 0, highest = 0;
    if (!ids.empty()) {
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        lowest = *low;
        highest = *high;
    }
    const auto offset = [lowest](qint64 id) { return static_cast<quint64>(id) - static_cast<quint64>(lowest); };
    if (offset(highest) >= 4 * ids.size() + 1024)
        return std::nullopt;
    std::vector<std::uint32_t> place_of(ids.empty() ? 0 : offset(highest) + 1, NO_PLACE);
    for (std::size_t place = 0; place < ids.size(); ++place) {
        std::uint32_t& slot = place_of[offset(ids[place])];
        if (slot != NO_PLACE)
            return std::nullopt; // an id twice
        slot = static_cast<std::uint32_t>(place);
    }
    // The places say all that is needed from here on; the ids go before the rows take their room.
    const std::size_t listed = ids.size();
    std::vector<qint64>().swap(ids);

    // The search condition is the joined query's without lower(): SQLite's lower() changes only ASCII letters
    // and its LIKE already ignores their case, so both find the same rows, this one without copying texts.
    const bool everything = pattern.isEmpty() && project_id == 0;
    Q_ASSERT(!whole || everything);
    // The same columns either way; the client join is only needed for the search condition.
    static const std::string every_entry =
        "SELECT e.id, e.project_id, e.work_date, e.start_time, e.end_time, e.description, e.billable, e.created_at,"
        " e.customer_id, e.billit_order_id, e.billed_at, e.mobile_source_id, e.mobile_employee, e.mobile_company,"
        " e.mobile_employee_role, e.mobile_employee_number FROM entries e";
    static const std::string found_entries = every_entry + " LEFT JOIN customers c ON c.id = e.customer_id"
                                                           " WHERE (:pattern IS NULL OR e.description LIKE :pattern"
                                                           " OR COALESCE(c.name, '') LIKE :pattern"
                                                           " OR COALESCE(e.mobile_employee, '') LIKE :pattern)"
                                                           " AND (:project = 0 OR e.project_id = :project)";
    auto query = connection_.query(everything ? every_entry.c_str() : found_entries.c_str());
    if (!everything) {
        if (pattern.isEmpty())
            query->bind_null(":pattern");
        else
            query->bind(":pattern", pattern);
        query->bind(":project", project_id);
    }

    // The whole list is placed straight where it belongs (in the blocks of `whole` when given, so that the
    // rows never stand in two places at once); a filtered one is gathered first, then put in order.
    std::vector<EntryRow> rows(everything && !whole ? listed : 0);
    if (whole)
        whole->assign_empty_rows(listed);
    std::vector<std::pair<std::size_t, std::size_t>> gathered; // (place in the list, index in rows)
    std::size_t read_count = 0;
    EntryReader reader;
    const sql::Statement& row = *query;
    const EntryColumns columns(row);
    while (query->step()) {
        if (!row.is_integer(columns.id) || !row.is_integer(columns.project) ||
            !(row.is_null(columns.customer) || row.is_integer(columns.customer)))
            return std::nullopt;
        const qint64 id = row.integer(columns.id);
        if (offset(id) >= place_of.size() || place_of[offset(id)] == NO_PLACE)
            return std::nullopt;
        const std::size_t place = place_of[offset(id)];
        ++read_count;

        // The joined list leaves out an entry whose category no longer exists.
        const auto category = categories.find(row.integer(columns.project));
        if (category == categories.end())
            continue;
        EntryRow* entry = nullptr;
        if (whole) {
            entry = &whole->row_to_fill(place);
        } else if (everything) {
            entry = &rows[place];
        } else {
            gathered.emplace_back(place, rows.size());
            entry = &rows.emplace_back();
        }
        reader.read(*entry, row, columns);
        entry->category = category->second;
        if (const std::optional<qint64> customer = entry->customer_id()) {
            const auto client = clients.find(*customer);
            if (client != clients.end())
                entry->client = client->second;
        }
    }
    if (everything && read_count != listed)
        return std::nullopt;

    if (!everything) {
        std::sort(gathered.begin(), gathered.end());
        std::vector<EntryRow> ordered;
        ordered.reserve(gathered.size());
        for (const auto& [place, index] : gathered)
            ordered.push_back(std::move(rows[index]));
        return ordered;
    }
    // Places of entries left out (their category no longer exists) are still empty: close them up.
    if (whole)
        whole->erase_if([](const EntryRow& entry) { return !entry.category; });
    std::erase_if(rows, [](const EntryRow& entry) { return !entry.category; });
    return rows;
}
