// The entry list: the rows the entries view, the dashboard, the clients and the categories show.
//
// Contract: entries() gives exactly the rows, the field values and the order of the joined query
// (ENTRY_QUERY: entries joined with their category and client, newest first by work date, start time and
// id, filtered by the LIKE search and the category). read_entry_list() is a faster route to the same result
// for long lists; whenever the store holds something only the joined query reads correctly it gives nothing,
// and entries() runs the joined query instead. It never gives a different list.
#include "store/database.h"

#include "core/text_case.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

// The joined entry list; the search and category conditions switch themselves off when not given.
constexpr const char* ENTRY_QUERY =
    "SELECT e.id, e.project_id, e.work_date, e.start_time, e.end_time, e.description, e.billable, e.created_at,"
    " e.customer_id, e.billit_order_id, e.billed_at, e.mobile_source_id, e.mobile_employee, e.mobile_company,"
    " e.mobile_employee_role, e.mobile_employee_number,"
    " p.name AS project_name, p.color AS project_color,"
    " COALESCE(c.name, '') AS customer_name, COALESCE(c.vat_number, '') AS customer_vat_number,"
    " COALESCE(c.email, '') AS customer_email, COALESCE(c.hourly_rate_cents, 0) AS customer_hourly_rate_cents"
    " FROM entries e"
    " JOIN projects p ON p.id = e.project_id"
    " LEFT JOIN customers c ON c.id = e.customer_id"
    " WHERE (:pattern IS NULL OR lower(e.description) LIKE :pattern OR lower(COALESCE(c.name, '')) LIKE :pattern)"
    " AND (:project = 0 OR e.project_id = :project)"
    " ORDER BY e.work_date DESC, e.start_time DESC, e.id DESC";

// Hands out one shared QString for each short text that repeats over the rows (dates and times), so a long
// entry list holds each of them once instead of once per row. Such a text is found by its bytes packed into
// two words in an open-addressed table, which is much cheaper than hashing it as a string.
class TextInterner {
public:
    QString get(std::string_view bytes) {
        if (bytes.size() > sizeof(Slot::words))
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        std::uint64_t words[2] = {0, 0};
        std::memcpy(words, bytes.data(), bytes.size());
        const auto size = static_cast<std::uint32_t>(bytes.size());
        if (2 * (used_ + 1) > slots_.size())
            grow();
        Slot& slot = find(words, size);
        if (!slot.used) {
            slot = Slot{{words[0], words[1]},
                        size,
                        true,
                        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))};
            ++used_;
        }
        return slot.text;
    }

private:
    struct Slot {
        std::uint64_t words[2] = {0, 0};
        std::uint32_t size = 0;
        bool used = false;
        QString text;
    };

    Slot& find(const std::uint64_t (&words)[2], std::uint32_t size) {
        const std::uint64_t mixed = (words[0] * 0x9E3779B97F4A7C15ull) ^ ((words[1] + size) * 0xC2B2AE3D27D4EB4Full);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(mixed ^ (mixed >> 29)) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (!slot.used || (slot.words[0] == words[0] && slot.words[1] == words[1] && slot.size == size))
                return slot;
        }
    }

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(slots_.size() * 2, 1024));
        old.swap(slots_);
        for (Slot& slot : old) {
            if (slot.used)
                find(slot.words, slot.size) = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Hands out one shared sender for each combination of the four sender columns, none when all four are NULL.
class SenderInterner {
public:
    std::shared_ptr<const EntrySender> get(const sql::Statement& row, const int (&columns)[4]) {
        key_.clear();
        bool any = false;
        for (const int column : columns) {
            if (row.is_null(column)) {
                key_ += '\0';
                continue;
            }
            any = true;
            const std::string_view bytes = row.text_bytes(column);
            key_ += '\1';
            key_ += std::to_string(bytes.size());
            key_ += ':';
            key_ += bytes;
        }
        if (!any)
            return nullptr;
        auto found = senders_.find(key_);
        if (found == senders_.end()) {
            auto sender = std::make_shared<const EntrySender>(
                EntrySender{row.optional_text(columns[0]), row.optional_text(columns[1]), row.optional_text(columns[2]),
                            row.optional_text(columns[3])});
            found = senders_.emplace(key_, std::move(sender)).first;
        }
        return found->second;
    }

private:
    std::string key_;
    std::unordered_map<std::string, std::shared_ptr<const EntrySender>> senders_;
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
        entry.id = row.integer(column.id);
        entry.project_id = row.integer(column.project);
        entry.work_date = texts_.get(row.text_bytes(column.date));
        entry.start_time = texts_.get(row.text_bytes(column.start));
        entry.end_time = texts_.get(row.text_bytes(column.end));
        entry.description = row.text(column.description);
        entry.billable = static_cast<int>(row.integer(column.billable));
        entry.created_at = row.text(column.created);
        entry.customer_id = row.optional_integer(column.customer);
        entry.billit_order_id = row.optional_integer(column.order);
        entry.billed_at = row.optional_text(column.billed);
        entry.mobile_source_id = row.optional_text(column.source);
        entry.sender = senders_.get(row, column.sender);
    }

private:
    TextInterner texts_;
    SenderInterner senders_;
};

} // namespace

const char* Database::entry_list_sql() {
    return ENTRY_QUERY;
}

std::vector<EntryRow> Database::entries(const QString& search, std::optional<qint64> project_id) {
    QString pattern;
    if (!search.isEmpty()) {
        QString lowered = full_lower(search);
        // A capital sigma at the end of the search text ends the typed word, not necessarily the stored one
        // ("ΟΔΟΣ" must find "οδος" and "οδοσήμανση"): there either form of sigma matches.
        if (search.endsWith(QChar(0x03A3)) && lowered.endsWith(QChar(0x03C2)))
            lowered.back() = QLatin1Char('_');
        pattern = QLatin1Char('%') + lowered + QLatin1Char('%');
    }
    if (std::optional<std::vector<EntryRow>> rows = read_entry_list(pattern, project_id.value_or(0)))
        return std::move(*rows);
    auto query = connection_.query(ENTRY_QUERY);
    if (pattern.isEmpty())
        query->bind_null(":pattern");
    else
        query->bind(":pattern", pattern);
    query->bind(":project", project_id.value_or(0));

    const sql::Statement& row = *query;
    const EntryColumns columns(row);
    const int project_name = row.column("project_name"), project_color = row.column("project_color"),
              customer_name = row.column("customer_name"), vat = row.column("customer_vat_number"),
              email = row.column("customer_email"), rate = row.column("customer_hourly_rate_cents");
    std::vector<EntryRow> rows;
    EntryReader reader;
    // Category and client fields repeat on every row of the same category or client: read them once per id.
    std::unordered_map<qint64, std::shared_ptr<const EntryCategory>> categories;
    std::unordered_map<qint64, std::shared_ptr<const EntryClient>> clients;
    while (query->step()) {
        EntryRow& entry = rows.emplace_back();
        reader.read(entry, row, columns);

        auto category = categories.find(entry.project_id);
        if (category == categories.end())
            category = categories
                           .emplace(entry.project_id, std::make_shared<const EntryCategory>(EntryCategory{
                                                          row.text(project_name), row.text(project_color)}))
                           .first;
        entry.category = category->second;

        const auto read_client = [&] {
            return std::make_shared<const EntryClient>(
                EntryClient{row.text(customer_name), row.text(vat), row.text(email), row.integer(rate)});
        };
        // A reference that is not a whole number matches no client, whatever whole number it rounds to.
        if (!row.is_null(columns.customer) && !row.is_integer(columns.customer)) {
            entry.client = read_client();
            continue;
        }
        const qint64 client_key = entry.customer_id.value_or(std::numeric_limits<qint64>::min());
        auto client = clients.find(client_key);
        if (client == clients.end())
            client = clients.emplace(client_key, read_client()).first;
        entry.client = client->second;
    }
    return rows;
}

// The entry list without the joined and ordered query: the order comes from the newest-first index alone (no
// table access), the entries from one pass over the table in storage order (SQLite testing the search and
// category conditions), categories and clients from their own small tables. Every page is read once instead of
// once per row that lies on it, and the rows and their order are exactly those of the joined query. Whatever
// that query could treat differently (an id or a reference that is not a whole number, an id twice) gives
// nothing back, and the caller runs the joined query instead.
std::optional<std::vector<EntryRow>> Database::read_entry_list(const QString& pattern, qint64 project_id) {
    const sql::ReadSnapshot snapshot(connection_);

    std::unordered_map<qint64, std::shared_ptr<const EntryCategory>> categories;
    {
        auto query = connection_.query("SELECT id, name, color FROM projects");
        while (query->step()) {
            auto category = std::make_shared<const EntryCategory>(EntryCategory{query->text(1), query->text(2)});
            if (!query->is_integer(0) || !categories.emplace(query->integer(0), std::move(category)).second)
                return std::nullopt;
        }
    }
    // An entry without a client, or with one that no longer exists, has no client: empty fields and rate 0.
    std::unordered_map<qint64, std::shared_ptr<const EntryClient>> clients;
    {
        auto query = connection_.query("SELECT id, name, vat_number, email, hourly_rate_cents FROM customers");
        while (query->step()) {
            auto client = std::make_shared<const EntryClient>(
                EntryClient{query->text(1), query->text(2), query->text(3), query->integer(4)});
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

    // The search condition is the joined query's without lower(): SQLite's lower() changes only ASCII letters
    // and its LIKE already ignores their case, so both find the same rows, this one without copying texts.
    const bool everything = pattern.isEmpty() && project_id == 0;
    // The same columns either way; the client join is only needed for the search condition.
    static const std::string every_entry =
        "SELECT e.id, e.project_id, e.work_date, e.start_time, e.end_time, e.description, e.billable, e.created_at,"
        " e.customer_id, e.billit_order_id, e.billed_at, e.mobile_source_id, e.mobile_employee, e.mobile_company,"
        " e.mobile_employee_role, e.mobile_employee_number FROM entries e";
    static const std::string found_entries = every_entry + " LEFT JOIN customers c ON c.id = e.customer_id"
                                                           " WHERE (:pattern IS NULL OR e.description LIKE :pattern"
                                                           " OR COALESCE(c.name, '') LIKE :pattern)"
                                                           " AND (:project = 0 OR e.project_id = :project)";
    auto query = connection_.query(everything ? every_entry.c_str() : found_entries.c_str());
    if (!everything) {
        if (pattern.isEmpty())
            query->bind_null(":pattern");
        else
            query->bind(":pattern", pattern);
        query->bind(":project", project_id);
    }

    // The whole list is placed straight where it belongs; a filtered one is gathered first, then put in order.
    std::vector<EntryRow> rows(everything ? ids.size() : 0);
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
        if (everything) {
            entry = &rows[place];
        } else {
            gathered.emplace_back(place, rows.size());
            entry = &rows.emplace_back();
        }
        reader.read(*entry, row, columns);
        entry->category = category->second;
        if (entry->customer_id) {
            const auto client = clients.find(*entry->customer_id);
            if (client != clients.end())
                entry->client = client->second;
        }
    }
    if (everything && read_count != ids.size())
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
    std::erase_if(rows, [](const EntryRow& entry) { return !entry.category; });
    return rows;
}
