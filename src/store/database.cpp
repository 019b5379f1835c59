#include "store/database.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/palette.h"
#include "core/times.h"
#include "core/vat.h"
#include "store/backups.h"
#include "store/billed.h"
#include "store/entry_minutes_function.h"
#include "store/settings_keys.h"
#include "store/stored_date_function.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#include <string>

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

// What an imported entry held when it was stored (import_batches.h), to tell which were changed since.
const char* const IMPORT_LINK_COLUMNS_ADDED[][2] = {
    {"imported_state", "ALTER TABLE import_batch_entries ADD COLUMN imported_state TEXT"},
};

const char* const CUSTOMER_COLUMNS_ADDED[][2] = {
    {"vat_number", "ALTER TABLE customers ADD COLUMN vat_number TEXT NOT NULL DEFAULT ''"},
    {"email", "ALTER TABLE customers ADD COLUMN email TEXT NOT NULL DEFAULT ''"},
    {"hourly_rate_cents", "ALTER TABLE customers ADD COLUMN hourly_rate_cents INTEGER NOT NULL DEFAULT 0"},
};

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

std::vector<ClientRow> read_clients(sql::Connection& connection, const char* text) {
    auto query = connection.query(text);
    std::vector<ClientRow> rows;
    while (query->step())
        rows.push_back(read_client(*query));
    return rows;
}

} // namespace

Database::Database(const QString& path, const Clock& clock, std::chrono::milliseconds busy_timeout)
    : connection_(ensure_folder(path), busy_timeout), clock_(clock) {
    register_entry_minutes(connection_);
    register_is_stored_date(connection_);
    create_schema();
    entry_ids_are_row_ids_ = ids_are_row_ids("entries");
}

Database::Database(const QString& path, const Clock& clock, ReadOnly)
    : connection_(path, sql::Connection::ReadOnly{}), clock_(clock) {
    register_entry_minutes(connection_);
    register_is_stored_date(connection_);
    entry_ids_are_row_ids_ = ids_are_row_ids("entries");
}

bool Database::ids_are_row_ids(const char* table) {
    // Only an "INTEGER PRIMARY KEY" of a table with row ids is the row id itself; any other id column (a file
    // made by another program) may differ from the row id SQLite reports for an insert.
    auto definition = connection_.prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :name");
    definition->bind(":name", QString::fromLatin1(table));
    if (!definition->step() || definition->text(0).contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive))
        return false;
    auto info = connection_.prepare(std::string("PRAGMA table_info(") + table + ")");
    int keys = 0;
    bool id_is_key = false;
    while (info->step()) {
        if (info->integer(info->column("pk")) == 0)
            continue;
        ++keys;
        id_is_key = info->text(info->column("name")) == QLatin1String("id") &&
                    info->text(info->column("type")).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    return keys == 1 && id_is_key;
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

void Database::store_replaced() {
    create_schema();
    entry_ids_are_row_ids_ = ids_are_row_ids("entries");
    vat_index_.reset();
}

void Database::create_schema() {
    // A file of an older version is copied aside before its layout changes; a failed copy does not stop the
    // program (the settings view tells about it).
    if (store_needs_upgrade(connection_)) {
        const BackupOutcome backup =
            make_backup(connection_.handle(), store_file(connection_), BackupKind::upgrade, clock_.now());
        if (backup.failure)
            upgrade_backup_failure_ = backup.failure;
    }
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
    // The reports sum a period's entries from this index alone, without visiting the rows themselves.
    connection_.exec("CREATE INDEX IF NOT EXISTS entries_by_day ON entries (work_date, start_time, end_time, billable,"
                     " project_id, customer_id, billit_order_id, mobile_employee)");
    // The list of recent imports finds the entries imported before imports were kept as batches by this index
    // instead of reading every imported entry.
    connection_.exec("CREATE INDEX IF NOT EXISTS entries_imported_by_creation ON entries (created_at)"
                     " WHERE mobile_source_id IS NOT NULL");
    // Imports and the entries each stored, so that an import can be undone (import_batches.h).
    connection_.exec("CREATE TABLE IF NOT EXISTS import_batches ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " imported_at TEXT NOT NULL,"
                     " source_kind TEXT NOT NULL,"
                     " sender TEXT NOT NULL,"
                     " entry_count INTEGER NOT NULL DEFAULT 0,"
                     " undone_at TEXT);"
                     "CREATE TABLE IF NOT EXISTS import_batch_entries ("
                     " entry_id INTEGER PRIMARY KEY,"
                     " batch_id INTEGER NOT NULL REFERENCES import_batches(id));"
                     "CREATE INDEX IF NOT EXISTS import_batch_entries_batch ON import_batch_entries (batch_id)");
    add_missing("import_batch_entries", IMPORT_LINK_COLUMNS_ADDED);
    // The layout number only goes up: a file of a newer version keeps its own.
    bool older = false;
    {
        auto version = connection_.prepare("PRAGMA user_version");
        older = version->step() && version->integer(0) < STORE_LAYOUT_VERSION;
    }
    if (older)
        connection_.exec(("PRAGMA user_version = " + std::to_string(STORE_LAYOUT_VERSION)).c_str());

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
    return read_clients(connection_, "SELECT * FROM customers WHERE active = 1 ORDER BY name COLLATE NOCASE");
}

std::vector<ClientRow> Database::all_customers() {
    return read_clients(connection_, "SELECT * FROM customers ORDER BY id");
}

std::optional<ClientRow> Database::customer_with_vat(const QString& key) {
    // The index is checked against what it answers: an entry it holds from a write that was rolled back, or
    // from before another connection changed the clients, makes it read anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qint64 version = data_version();
        if (!vat_index_ || vat_index_version_ != version) {
            vat_index_.emplace();
            vat_index_version_ = version;
            auto query = connection_.query("SELECT id, vat_number FROM customers WHERE vat_number <> '' ORDER BY id");
            while (query->step()) {
                const QString number = normalize_vat(query->text(1));
                if (!vat_index_->contains(number))
                    vat_index_->insert(number, query->integer(0));
            }
        }
        const auto known = vat_index_->constFind(key);
        if (known == vat_index_->cend())
            return std::nullopt;
        std::optional<ClientRow> client = customer(known.value());
        if (client && normalize_vat(client->vat_number) == key)
            return client;
        vat_index_.reset();
    }
    // A store whose client ids the index cannot hold (not whole numbers): every client read in order.
    auto query = connection_.query("SELECT * FROM customers WHERE vat_number <> '' ORDER BY id");
    while (query->step()) {
        if (normalize_vat(query->text(query->column("vat_number"))) == key)
            return read_client(*query);
    }
    return std::nullopt;
}

std::optional<qint64> Database::ensure_customer(const QString& name, const QString& vat_number) {
    const QString given_name = name.trimmed();
    if (given_name.isEmpty())
        return std::nullopt;
    const QString given_vat = vat_number.trimmed().toUpper();
    const QString key = normalize_vat(given_vat);

    sql::Transaction transaction(connection_);
    std::optional<ClientRow> found;
    if (!key.isEmpty())
        found = customer_with_vat(key);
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
            // A number written in another form keeps its place in the index; another number does not.
            if (vat_changes && normalize_vat(found->vat_number) != key)
                vat_index_.reset();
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
    // Any earlier client with the same number keeps it: the first one by id is the one found.
    if (vat_index_ && !key.isEmpty() && !vat_index_->contains(key))
        vat_index_->insert(key, id);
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
    vat_index_.reset();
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
    vat_index_.reset();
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
    vat_index_.reset();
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

bool Database::update_project(qint64 id, const QString& name, const QString& color) {
    const QString wanted = name.trimmed();
    // Checked and written under one write lock, so that a second window cannot take the name in between. The
    // names are compared in C++: SQLite's NOCASE folds ASCII letters only.
    sql::Transaction transaction(connection_);
    {
        auto others = connection_.query("SELECT name FROM projects WHERE id <> :id");
        others->bind(":id", id);
        while (others->step()) {
            if (others->text(0).compare(wanted, Qt::CaseInsensitive) == 0)
                return false; // nothing written: the guard rolls back
        }
    }
    auto update = connection_.query("UPDATE projects SET name = :name, color = :color WHERE id = :id");
    update->bind(":name", wanted);
    update->bind(":color", color);
    update->bind(":id", id);
    update->run();
    transaction.commit();
    return true;
}

// ---- entries (the list itself is read in entry_list.cpp)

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

namespace {
// Every stored column of an entry that a write could change, compared as the store holds it.
bool same_stored_entry(const EntryRow& a, const EntryRow& b) {
    return a.id == b.id && a.project_id == b.project_id && a.billable == b.billable &&
           a.customer_id() == b.customer_id() && a.work_date() == b.work_date() && a.start_time() == b.start_time() &&
           a.end_time() == b.end_time() && a.description_utf8() == b.description_utf8() &&
           a.billit_order_id() == b.billit_order_id() && a.billed_at() == b.billed_at() &&
           a.created_at() == b.created_at() && a.mobile_source_id() == b.mobile_source_id() &&
           a.mobile_employee() == b.mobile_employee();
}
} // namespace

Database::SeenWrite Database::check_seen_entry(const EntryRow& seen) {
    const std::optional<EntryRow> now = entry(seen.id);
    if (!now)
        return SeenWrite::gone;
    return same_stored_entry(*now, seen) ? SeenWrite::written : SeenWrite::changed;
}

Database::SeenWrite Database::update_seen_entry(const EntryRow& seen, const EntryValues& values) {
    // The check and the write hold the write lock together, so no other window can slip in between.
    sql::Transaction transaction(connection_);
    const SeenWrite found = check_seen_entry(seen);
    if (found != SeenWrite::written)
        return found;
    update_entry(seen.id, values);
    transaction.commit();
    return SeenWrite::written;
}

Database::SeenWrite Database::delete_seen_entry(const EntryRow& seen) {
    sql::Transaction transaction(connection_);
    const SeenWrite found = check_seen_entry(seen);
    if (found != SeenWrite::written)
        return found;
    delete_entry(seen.id);
    transaction.commit();
    return SeenWrite::written;
}

void Database::delete_entry(qint64 id) {
    auto query = connection_.query("DELETE FROM entries WHERE id = :id");
    query->bind(":id", id);
    query->run();
}

std::vector<qint64> Database::mark_entries_billed(const std::vector<qint64>& ids, qint64 order_id) {
    std::vector<qint64> stamped;
    if (ids.empty())
        return stamped;
    const QString stamp = clock_.timestamp();
    // One transaction: the check for a draft number and the stamp go together, and a long list is still all or
    // nothing. One statement holds as many ids as SQLite allows parameters.
    sql::Transaction transaction(connection_);
    const std::size_t per_statement = static_cast<std::size_t>(std::max(1, connection_.parameter_limit() - 2));
    for (std::size_t first = 0; first < ids.size(); first += per_statement) {
        const std::size_t count = std::min(per_statement, ids.size() - first);
        std::string list;
        for (std::size_t i = 0; i < count; ++i)
            list += i == 0 ? "?" : ",?";
        // Not on a draft: no number, or one that reads as 0 (as the draft and the reports count it).
        std::string open = " ";
        open += unbilled_condition();
        open += " AND id IN (" + list + ")";
        auto select = connection_.prepare("SELECT id FROM entries WHERE" + open);
        for (std::size_t i = 0; i < count; ++i)
            select->bind_at(static_cast<int>(i) + 1, ids[first + i]);
        while (select->step())
            stamped.push_back(select->integer(0));
        auto statement = connection_.prepare("UPDATE entries SET billit_order_id = ?, billed_at = ? WHERE" + open);
        statement->bind_at(1, order_id);
        statement->bind_at(2, stamp);
        for (std::size_t i = 0; i < count; ++i)
            statement->bind_at(static_cast<int>(i) + 3, ids[first + i]);
        statement->run();
    }
    transaction.commit();
    return stamped;
}

bool Database::import_mobile_entry(const IncomingEntry& entry) {
    return import_mobile_entry_outcome(entry) == MobileEntryOutcome::Added;
}

Database::MobileEntryOutcome Database::import_mobile_entry_outcome(const IncomingEntry& entry) {
    const QString source_id = entry.device_entry_id.value_or(QString()).trimmed();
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
    const QString work_date = entry.work_date.value_or(QString());
    const auto start_time = read_clock_time(entry.start_time.value_or(QString()));
    const auto end_time = read_clock_time(entry.end_time.value_or(QString()));
    if (!is_stored_date(work_date) || !start_time || !end_time)
        return MobileEntryOutcome::UnkeptDateOrTime;

    const std::optional<qint64> customer_id =
        ensure_customer(entry.customer_name.value_or(QString()), entry.customer_vat_number.value_or(QString()));
    const qint64 project_id = ensure_project(entry.category.value_or(QStringLiteral("Andere")));

    const std::optional<QString> employee = entry.employee_name ? entry.employee_name : entry.employee_email;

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
    insert->bind(":description", entry.task_description.value_or(QString()));
    insert->bind(":billable", entry.billable);
    insert->bind(":created", clock_.timestamp());
    insert->bind(":source", source_id);
    insert->bind(":employee", employee.value_or(QStringLiteral("Personeel")));
    insert->bind(":company", entry.company_name.value_or(QString()));
    insert->bind(":role", entry.employee_role.value_or(QString()));
    insert->bind(":number", entry.employee_number.value_or(QString()));
    insert->run();
    transaction.commit();
    return MobileEntryOutcome::Added;
}
