#include "store/database.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/number_text.h"
#include "core/palette.h"
#include "core/text_case.h"
#include "core/times.h"
#include "core/vat.h"
#include "store/settings_keys.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace {

QString folder_of(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Creates the folder of the store first, so that SQLite can create the file in it.
const QString& ensure_folder(const QString& path) {
    if (!QDir().mkpath(folder_of(path)))
        throw StoreError(
            SQLITE_CANTOPEN,
            QStringLiteral("De map %1 kan niet worden aangemaakt.").arg(QDir::toNativeSeparators(folder_of(path))));
    return path;
}

const char* const ENTRY_COLUMNS_ADDED[][2] = {
    {"customer_id", "ALTER TABLE entries ADD COLUMN customer_id INTEGER REFERENCES customers(id)"},
    {"billit_order_id", "ALTER TABLE entries ADD COLUMN billit_order_id INTEGER"},
    {"billed_at", "ALTER TABLE entries ADD COLUMN billed_at TEXT"},
    {"mobile_source_id", "ALTER TABLE entries ADD COLUMN mobile_source_id TEXT"},
    {"mobile_employee", "ALTER TABLE entries ADD COLUMN mobile_employee TEXT"},
    {"mobile_company", "ALTER TABLE entries ADD COLUMN mobile_company TEXT"},
    {"mobile_employee_role", "ALTER TABLE entries ADD COLUMN mobile_employee_role TEXT"},
    {"mobile_employee_number", "ALTER TABLE entries ADD COLUMN mobile_employee_number TEXT"},
};

const char* const CUSTOMER_COLUMNS_ADDED[][2] = {
    {"vat_number", "ALTER TABLE customers ADD COLUMN vat_number TEXT NOT NULL DEFAULT ''"},
    {"email", "ALTER TABLE customers ADD COLUMN email TEXT NOT NULL DEFAULT ''"},
    {"hourly_rate_cents", "ALTER TABLE customers ADD COLUMN hourly_rate_cents INTEGER NOT NULL DEFAULT 0"},
};

// The text form of a value of an incoming entry record: a text as it is, a number as its JSON text. Any
// other value (true, false, null, a list, an object) counts as not present.
std::optional<QString> text_form(const QJsonObject& record, QLatin1String key) {
    const auto found = record.constFind(key);
    if (found == record.constEnd())
        return std::nullopt;
    const QJsonValue value = *found;
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int)
            return QString::number(number.toLongLong());
        return double_text(value.toDouble());
    }
    return std::nullopt;
}

// Only false, 0, the empty text, null and empty lists or objects mean "not billable"; a missing key is billable.
int billable_flag(const QJsonObject& record) {
    const auto found = record.constFind(QLatin1String("billable"));
    if (found == record.constEnd())
        return 1;
    const QJsonValue value = *found;
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return value.toDouble() == 0.0 ? 0 : 1;
    case QJsonValue::String:
        return value.toString().isEmpty() ? 0 : 1;
    case QJsonValue::Array:
        return value.toArray().isEmpty() ? 0 : 1;
    case QJsonValue::Object:
        return value.toObject().isEmpty() ? 0 : 1;
    }
    return 1;
}

ClientRow read_client(const sql::Statement& row) {
    ClientRow client;
    client.id = row.integer(row.column("id"));
    client.name = row.text(row.column("name"));
    client.active = static_cast<int>(row.integer(row.column("active")));
    client.vat_number = row.text(row.column("vat_number"));
    client.email = row.text(row.column("email"));
    client.hourly_rate_cents = row.integer(row.column("hourly_rate_cents"));
    return client;
}

} // namespace

Database::Database(const QString& path, const Clock& clock) : connection_(ensure_folder(path)), clock_(clock) {
    create_schema();
}

Database::~Database() = default;

void Database::close() {
    connection_.close();
}

std::vector<QString> Database::column_names(const char* table) {
    auto info = connection_.prepare(std::string("PRAGMA table_info(") + table + ")");
    const int name = info->column("name");
    std::vector<QString> names;
    while (info->step())
        names.push_back(info->text(name));
    return names;
}

void Database::create_schema() {
    // One immediate transaction, so that two instances starting at once cannot both add the seeds.
    sql::Transaction transaction(connection_);
    connection_.exec("CREATE TABLE IF NOT EXISTS projects ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " name TEXT NOT NULL UNIQUE,"
                     " color TEXT NOT NULL DEFAULT '#0f766e',"
                     " active INTEGER NOT NULL DEFAULT 1);"
                     "CREATE TABLE IF NOT EXISTS customers ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                     " active INTEGER NOT NULL DEFAULT 1);"
                     "CREATE TABLE IF NOT EXISTS entries ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " project_id INTEGER NOT NULL REFERENCES projects(id),"
                     " work_date TEXT NOT NULL,"
                     " start_time TEXT NOT NULL,"
                     " end_time TEXT NOT NULL,"
                     " description TEXT NOT NULL,"
                     " billable INTEGER NOT NULL DEFAULT 1,"
                     " created_at TEXT NOT NULL);"
                     "CREATE TABLE IF NOT EXISTS settings ("
                     " key TEXT PRIMARY KEY,"
                     " value TEXT NOT NULL);");

    auto add_missing = [this](const char* table, const auto& columns) {
        const std::vector<QString> present = column_names(table);
        for (const auto& column : columns) {
            if (std::find(present.begin(), present.end(), QLatin1String(column[0])) == present.end())
                connection_.exec(column[1]);
        }
    };
    add_missing("entries", ENTRY_COLUMNS_ADDED);
    add_missing("customers", CUSTOMER_COLUMNS_ADDED);
    // The duplicate check of imported entries looks entries up by their sender's id. Not unique: files
    // written before may hold an id twice.
    connection_.exec("CREATE INDEX IF NOT EXISTS entries_mobile_source_id ON entries (mobile_source_id)");
    // The entry list is always read newest first: in this order SQLite walks the index instead of sorting
    // every row.
    connection_.exec(
        "CREATE INDEX IF NOT EXISTS entries_newest_first ON entries (work_date DESC, start_time DESC, id DESC)");

    bool empty = false;
    {
        auto any = connection_.query("SELECT NOT EXISTS (SELECT 1 FROM projects) AS empty");
        any->step();
        empty = any->integer(0) != 0;
    }
    if (empty) {
        connection_.exec("INSERT INTO projects (name, color, active) VALUES ('Klantwerk', '#0f766e', 1);"
                         "INSERT INTO projects (name, color, active) VALUES ('Overleg & voorbereiding', '#3b82f6', 1);"
                         "INSERT INTO projects (name, color, active) VALUES ('Administratie', '#8b5cf6', 1);");
    }
    transaction.commit();
}

// ---- settings

std::optional<QString> Database::get_setting(const QString& key) {
    auto query = connection_.query("SELECT value FROM settings WHERE key = :key");
    query->bind(":key", key);
    if (!query->step())
        return std::nullopt;
    return query->text(0);
}

void Database::set_setting(const QString& key, const std::optional<QString>& value) {
    if (!value) {
        auto query = connection_.query("DELETE FROM settings WHERE key = :key");
        query->bind(":key", key);
        query->run();
        return;
    }
    auto query = connection_.query("INSERT OR REPLACE INTO settings (key, value) VALUES (:key, :value)");
    query->bind(":key", key);
    query->bind(":value", *value);
    query->run();
}

void Database::set_setting(const QString& key, qint64 value) {
    set_setting(key, QString::number(value));
}

// ---- categories and clients

std::vector<CategoryRow> Database::projects() {
    auto query = connection_.query("SELECT id, name, color, active FROM projects WHERE active = 1 ORDER BY name");
    std::vector<CategoryRow> rows;
    const int id = query->column("id"), name = query->column("name"), color = query->column("color"),
              active = query->column("active");
    while (query->step())
        rows.push_back(
            {query->integer(id), query->text(name), query->text(color), static_cast<int>(query->integer(active))});
    return rows;
}

std::vector<ClientRow> Database::customers() {
    auto query = connection_.query("SELECT * FROM customers WHERE active = 1 ORDER BY name COLLATE NOCASE");
    std::vector<ClientRow> rows;
    while (query->step())
        rows.push_back(read_client(*query));
    return rows;
}

std::optional<qint64> Database::ensure_customer(const QString& name, const QString& vat_number) {
    const QString given_name = name.trimmed();
    if (given_name.isEmpty())
        return std::nullopt;
    const QString given_vat = vat_number.trimmed().toUpper();
    const QString key = normalize_vat(given_vat);

    sql::Transaction transaction(connection_);
    std::optional<ClientRow> found;
    if (!key.isEmpty()) {
        auto query = connection_.query("SELECT * FROM customers WHERE vat_number <> '' ORDER BY id");
        while (!found && query->step()) {
            if (normalize_vat(query->text(query->column("vat_number"))) == key)
                found = read_client(*query);
        }
    }
    if (!found) {
        auto query = connection_.query("SELECT * FROM customers WHERE name = :name COLLATE NOCASE ORDER BY id LIMIT 1");
        query->bind(":name", given_name);
        if (query->step())
            found = read_client(*query);
    }

    if (found) {
        const bool vat_changes = !given_vat.isEmpty() && given_vat != found->vat_number;
        if (found->name != given_name || found->active != 1 || vat_changes) {
            auto update =
                connection_.query("UPDATE customers SET name = :name, vat_number = :vat, active = 1 WHERE id = :id");
            update->bind(":name", given_name);
            update->bind(":vat", given_vat.isEmpty() ? found->vat_number : given_vat);
            update->bind(":id", found->id);
            update->run();
        }
        transaction.commit();
        return found->id;
    }

    auto insert = connection_.query(
        "INSERT INTO customers (name, active, vat_number, email, hourly_rate_cents) VALUES (:name, 1, :vat, '', 0)");
    insert->bind(":name", given_name);
    insert->bind(":vat", given_vat);
    insert->run();
    const qint64 id = connection_.last_insert_id();
    transaction.commit();
    return id;
}

qint64 Database::add_customer(const QString& name, const QString& vat_number, const QString& email,
                              qint64 hourly_rate_cents) {
    auto insert = connection_.query("INSERT INTO customers (name, active, vat_number, email, hourly_rate_cents)"
                                    " VALUES (:name, 1, :vat, :email, :rate)");
    insert->bind(":name", name.trimmed());
    insert->bind(":vat", vat_number.trimmed());
    insert->bind(":email", email.trimmed());
    insert->bind(":rate", hourly_rate_cents);
    insert->run();
    return connection_.last_insert_id();
}

void Database::update_customer(qint64 id, const QString& name, const QString& vat_number, const QString& email,
                               qint64 hourly_rate_cents) {
    auto update = connection_.query("UPDATE customers SET name = :name, vat_number = :vat, email = :email,"
                                    " hourly_rate_cents = :rate WHERE id = :id");
    update->bind(":name", name.trimmed());
    update->bind(":vat", vat_number.trimmed());
    update->bind(":email", email.trimmed());
    update->bind(":rate", hourly_rate_cents);
    update->bind(":id", id);
    update->run();
}

int Database::count_customer_entries(qint64 id) {
    auto query = connection_.query("SELECT COUNT(*) FROM entries WHERE customer_id = :id");
    query->bind(":id", id);
    query->step();
    return static_cast<int>(query->integer(0));
}

std::optional<ClientRow> Database::customer(qint64 id) {
    auto query = connection_.query("SELECT * FROM customers WHERE id = :id");
    query->bind(":id", id);
    if (!query->step())
        return std::nullopt;
    return read_client(*query);
}

bool Database::is_timer_customer(qint64 id) {
    if (get_setting(settings_keys::TIMER_STARTED).value_or(QString()).isEmpty())
        return false;
    bool number = false;
    const qint64 timer_customer = get_setting(settings_keys::TIMER_CUSTOMER).value_or(QString()).toLongLong(&number);
    return number && timer_customer == id;
}

int Database::delete_customer(qint64 id) {
    sql::Transaction transaction(connection_);
    const int count = count_customer_entries(id);
    // The running timer's entry will refer to the client, so it counts as a reference like an entry.
    const bool referred_to = count > 0 || is_timer_customer(id);
    auto change = connection_.query(referred_to ? "UPDATE customers SET active = 0 WHERE id = :id"
                                                : "DELETE FROM customers WHERE id = :id");
    change->bind(":id", id);
    change->run();
    transaction.commit();
    return count;
}

void Database::add_project(const QString& name, const QString& color) {
    auto insert = connection_.query("INSERT INTO projects (name, color, active) VALUES (:name, :color, 1)");
    insert->bind(":name", name);
    insert->bind(":color", color);
    insert->run();
}

qint64 Database::ensure_project(const QString& name) {
    QString wanted = name.trimmed();
    if (wanted.isEmpty())
        wanted = QStringLiteral("Andere");
    sql::Transaction transaction(connection_);
    {
        auto query = connection_.query("SELECT id FROM projects WHERE name = :name COLLATE NOCASE ORDER BY id LIMIT 1");
        query->bind(":name", wanted);
        if (query->step()) {
            const qint64 id = query->integer(0);
            return id; // nothing written: the guard rolls the empty transaction back
        }
    }
    add_project(wanted, palette().TEAL);
    const qint64 id = connection_.last_insert_id();
    transaction.commit();
    return id;
}

// ---- entries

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
    const QString pattern = search.isEmpty() ? QString() : QLatin1Char('%') + full_lower(search) + QLatin1Char('%');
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

void Database::add_entry(const EntryValues& values) {
    auto insert = connection_.query(
        "INSERT INTO entries (customer_id, project_id, work_date, start_time, end_time, description, billable,"
        " created_at) VALUES (:customer, :project, :date, :start, :end, :description, :billable, :created)");
    insert->bind(":customer", values.customer_id);
    insert->bind(":project", values.project_id);
    insert->bind(":date", values.work_date);
    insert->bind(":start", values.start_time);
    insert->bind(":end", values.end_time);
    insert->bind(":description", values.description);
    insert->bind(":billable", values.billable);
    insert->bind(":created", clock_.timestamp());
    insert->run();
}

void Database::update_entry(qint64 id, const EntryValues& values) {
    auto update = connection_.query(
        "UPDATE entries SET customer_id = :customer, project_id = :project, work_date = :date, start_time = :start,"
        " end_time = :end, description = :description, billable = :billable WHERE id = :id");
    update->bind(":customer", values.customer_id);
    update->bind(":project", values.project_id);
    update->bind(":date", values.work_date);
    update->bind(":start", values.start_time);
    update->bind(":end", values.end_time);
    update->bind(":description", values.description);
    update->bind(":billable", values.billable);
    update->bind(":id", id);
    update->run();
}

void Database::delete_entry(qint64 id) {
    auto query = connection_.query("DELETE FROM entries WHERE id = :id");
    query->bind(":id", id);
    query->run();
}

void Database::mark_entries_billed(const std::vector<qint64>& ids, qint64 order_id) {
    if (ids.empty())
        return;
    const QString stamp = clock_.timestamp();
    // One statement holds as many ids as SQLite allows parameters; a longer list is stamped in several
    // statements inside one transaction, so that it is still all or nothing.
    const std::size_t per_statement = static_cast<std::size_t>(std::max(1, connection_.parameter_limit() - 2));
    std::optional<sql::Transaction> transaction;
    if (ids.size() > per_statement)
        transaction.emplace(connection_);
    for (std::size_t first = 0; first < ids.size(); first += per_statement) {
        const std::size_t count = std::min(per_statement, ids.size() - first);
        std::string text = "UPDATE entries SET billit_order_id = ?, billed_at = ? WHERE id IN (";
        for (std::size_t i = 0; i < count; ++i)
            text += i == 0 ? "?" : ",?";
        text += ")";
        auto statement = connection_.prepare(text);
        statement->bind_at(1, order_id);
        statement->bind_at(2, stamp);
        for (std::size_t i = 0; i < count; ++i)
            statement->bind_at(static_cast<int>(i) + 3, ids[first + i]);
        statement->run();
    }
    if (transaction)
        transaction->commit();
}

bool Database::import_mobile_entry(const QJsonObject& record) {
    return import_mobile_entry_outcome(record) == MobileEntryOutcome::Added;
}

Database::MobileEntryOutcome Database::import_mobile_entry_outcome(const QJsonObject& record) {
    auto text = [&record](const char* key) { return text_form(record, QLatin1String(key)); };
    const QString source_id = text("deviceEntryId").value_or(QString()).trimmed();
    if (source_id.isEmpty())
        return MobileEntryOutcome::NoId;

    auto already_imported = [this, &source_id] {
        auto query = connection_.query("SELECT 1 FROM entries WHERE mobile_source_id = :source LIMIT 1");
        query->bind(":source", source_id);
        return query->step();
    };
    if (already_imported())
        return MobileEntryOutcome::ImportedBefore;

    // Only the forms the store keeps: a real calendar date and a time of day (seconds are dropped).
    const QString work_date = text("workDate").value_or(QString());
    const auto start_time = read_clock_time(text("startTime").value_or(QString()));
    const auto end_time = read_clock_time(text("endTime").value_or(QString()));
    if (!is_stored_date(work_date) || !start_time || !end_time)
        return MobileEntryOutcome::UnkeptDateOrTime;

    const std::optional<qint64> customer_id =
        ensure_customer(text("customerName").value_or(QString()), text("customerVatNumber").value_or(QString()));
    const qint64 project_id = ensure_project(text("category").value_or(QStringLiteral("Andere")));

    std::optional<QString> employee = text("employeeName");
    if (!employee)
        employee = text("employeeEmail");

    // The duplicate check and the insert hold the write lock together, so that a second instance importing
    // the same document cannot slip the same entry in between.
    sql::Transaction transaction(connection_);
    if (already_imported())
        return MobileEntryOutcome::ImportedBefore;
    auto insert = connection_.query(
        "INSERT INTO entries (customer_id, project_id, work_date, start_time, end_time, description, billable,"
        " created_at, mobile_source_id, mobile_employee, mobile_company, mobile_employee_role,"
        " mobile_employee_number) VALUES (:customer, :project, :date, :start, :end, :description, :billable,"
        " :created, :source, :employee, :company, :role, :number)");
    insert->bind(":customer", customer_id);
    insert->bind(":project", project_id);
    insert->bind(":date", work_date);
    insert->bind(":start", *start_time);
    insert->bind(":end", *end_time);
    insert->bind(":description", text("taskDescription").value_or(QString()));
    insert->bind(":billable", billable_flag(record));
    insert->bind(":created", clock_.timestamp());
    insert->bind(":source", source_id);
    insert->bind(":employee", employee.value_or(QStringLiteral("Personeel")));
    insert->bind(":company", text("companyName").value_or(QString()));
    insert->bind(":role", text("employeeRole").value_or(QString()));
    insert->bind(":number", text("employeeNumber").value_or(QString()));
    insert->run();
    transaction.commit();
    return MobileEntryOutcome::Added;
}
