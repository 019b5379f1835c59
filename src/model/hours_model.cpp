#include "model/hours_model.h"

#include "core/dates.h"

#include "core/name_match.h"
#include "model/kept_reports.h"

#include "core/clock.h"
#include "store/backups.h"
#include "store/settings_keys.h"
#include "store/store_error.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

namespace {

bool is_timer_key(const QString& key) {
    return key == settings_keys::TIMER_STARTED || key == settings_keys::TIMER_PROJECT ||
           key == settings_keys::TIMER_CUSTOMER || key == settings_keys::TIMER_DESCRIPTION;
}

// Whether two readings of every client (by id) show the same in entry rows: a client in both with another name,
// VAT number, e-mail or rate changes the rows of its entries. A new client has no entries yet, a deleted one had
// none, and being active or not shows nowhere in a row.
bool same_rows_shown(const std::vector<ClientRow>& now, const std::vector<ClientRow>& before) {
    auto b = before.begin();
    for (const ClientRow& x : now) {
        while (b != before.end() && b->id < x.id)
            ++b;
        if (b != before.end() && b->id == x.id &&
            (x.name != b->name || x.vat_number != b->vat_number || x.email != b->email ||
             x.hourly_rate_cents != b->hourly_rate_cents))
            return false;
    }
    return true;
}

// Whether two readings of the categories show the same in entry rows: a category in both with another name or
// colour changes the rows of its entries.
bool same_category_rows_shown(const std::vector<CategoryRow>& now, const std::vector<CategoryRow>& before) {
    std::unordered_map<qint64, const CategoryRow*> by_id;
    for (const CategoryRow& category : before)
        by_id.emplace(category.id, &category);
    for (const CategoryRow& category : now) {
        const auto found = by_id.find(category.id);
        if (found != by_id.end() && (found->second->name != category.name || found->second->color != category.color))
            return false;
    }
    return true;
}

bool same_clients(const std::vector<ClientRow>& a, const std::vector<ClientRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ClientRow& x, const ClientRow& y) {
        return x.id == y.id && x.name == y.name && x.active == y.active && x.vat_number == y.vat_number &&
               x.email == y.email && x.hourly_rate_cents == y.hourly_rate_cents;
    });
}

bool same_categories(const std::vector<CategoryRow>& a, const std::vector<CategoryRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CategoryRow& x, const CategoryRow& y) {
        return x.id == y.id && x.name == y.name && x.color == y.color && x.active == y.active;
    });
}

const QLatin1String TIMER_KEYS[] = {settings_keys::TIMER_STARTED, settings_keys::TIMER_PROJECT,
                                    settings_keys::TIMER_CUSTOMER, settings_keys::TIMER_DESCRIPTION};

} // namespace

HoursModel::HoursModel(Database& db, const Clock& clock, QObject* parent) : QObject(parent), db_(db), clock_(clock) {
    qRegisterMetaType<EntryChanges>();
}

HoursModel::~HoursModel() {
    join_list_reader();
}

void HoursModel::load() {
    // A list still being read is dropped: everything is read here and now.
    loading_ = false;
    ++load_round_;
    refresh(Everything);
}

// ---- the whole list read on another thread

void HoursModel::load_newest_first(std::size_t newest) {
    newest_ = newest;
    // A store without a file (in memory) has no second connection.
    const QString path = store_file(db_.connection());
    if (path.isEmpty()) {
        load();
        return;
    }
    ++load_round_;
    loading_ = true;
    list_reads_ = 0;
    refresh(Everything);
    start_list_read();
}

void HoursModel::read_newest() {
    entries_->clear();
    sums_.clear();
    entries_->assign(db_.newest_entries(date_text(monday_of(clock_.today())), newest_));
    sums_ = EntrySums::of(*entries_);
}

void HoursModel::start_list_read() {
    join_list_reader();
    written_while_loading_ = false;
    load_version_ = db_.data_version();
    const unsigned round = load_round_;
    const QString path = store_file(db_.connection());
    const Clock& clock = clock_;
    ListReader reader = list_reader_ ? list_reader_ : [&clock](const QString& file) { return read_list(file, clock); };
    try {
        list_reader_thread_ = std::thread([this, reader = std::move(reader), path, round] {
            std::shared_ptr<ReadList> read;
            try {
                read = std::make_shared<ReadList>(reader(path));
            } catch (...) {
                // Read on this thread instead (list_read), where a failure reaches the user as at any read.
            }
            QMetaObject::invokeMethod(
                this, [this, read = std::move(read), round] { list_read(read, round); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the list is read here, as with a short list.
        loading_ = false;
        refresh(Everything);
    }
}

HoursModel::ReadList HoursModel::read_list(const QString& path, const Clock& clock) {
    Database store(path, clock, Database::ReadOnly{});
    ReadList read;
    if (std::optional<EntryList> rows = store.read_whole_entry_list()) {
        read.list = std::move(*rows);
        read.patchable = true;
    } else {
        read.list.assign(store.entries());
    }
    read.sums = EntrySums::of(read.list);
    return read;
}

void HoursModel::list_read(std::shared_ptr<ReadList> read, unsigned round) {
    if (round != load_round_ || !loading_)
        return;
    join_list_reader();
    if (!db_.is_open()) {
        loading_ = false;
        return;
    }
    // A routine that writes in steps (a restore) may have committed part of its work; its refresh reads the
    // newest entries and has the list read again.
    if (writing())
        written_while_loading_ = true;
    if (read && (written_while_loading_ || db_.data_version() != load_version_)) {
        // Another program that keeps writing would keep the list away: after a few tries it is read here.
        if (++list_reads_ < MAX_LIST_READS) {
            start_list_read();
            return;
        }
        read.reset();
    }
    loading_ = false;
    if (!read) {
        refresh(Everything);
        return;
    }
    entries_->clear();
    sums_.clear();
    *entries_ = std::move(read->list);
    sums_ = std::move(read->sums);
    list_patchable_ = read->patchable;
    read.reset();
    list_stale_ = false;
    list_version_ = db_.data_version();
    read_whole_list_ = true;
    Q_EMIT reloaded();
}

void HoursModel::join_list_reader() {
    if (list_reader_thread_.joinable())
        list_reader_thread_.join();
}

void HoursModel::read_lists(unsigned parts, const EntryChanges& changes, const std::vector<EntryRow>& seen) {
    if (parts & Clients) {
        // Client names, VAT numbers, e-mail addresses and rates show in every row of the client's entries.
        std::vector<ClientRow> all = db_.all_customers();
        if (!same_rows_shown(all, all_clients_))
            list_stale_ = true;
        all_clients_ = std::move(all);
        std::vector<ClientRow> clients = db_.customers();
        clients_read_changed_ = !same_clients(clients, clients_);
        clients_ = std::move(clients);
    }
    if (parts & Categories) {
        // Category names and colours show in every row of the category's entries.
        std::vector<CategoryRow> categories = db_.projects();
        if (!same_category_rows_shown(categories, categories_))
            list_stale_ = true;
        categories_read_changed_ = !same_categories(categories, categories_);
        categories_ = std::move(categories);
    }
    if (parts & (Entries | Clients | Categories))
        update_entry_list(changes, seen);
}

void HoursModel::update_entry_list(const EntryChanges& changes, const std::vector<EntryRow>& seen) {
    if (loading_) {
        // The whole list is on its way: the newest entries show what changed now, and the list being read,
        // which may have missed it, is read again. Until then the figures come from the store.
        written_while_loading_ = true;
        list_stale_ = true;
        read_newest();
        read_whole_list_ = true;
        return;
    }
    const sql::ReadSnapshot snapshot(db_.connection());
    const qint64 version = db_.data_version();
    std::vector<qint64> listed = changes.changed;
    listed.insert(listed.end(), changes.removed.begin(), changes.removed.end());
    const bool patchable = !list_stale_ && list_patchable_ && list_version_ == version &&
                           listed.size() + changes.added.size() <= MAX_PATCHED_ENTRIES;
    // Until this read succeeds the list counts as stale, so a failed read is never taken as a patched list.
    list_stale_ = true;
    read_whole_list_ = false;
    const bool nothing_written = listed.empty() && changes.added.empty();
    if (!patchable || (!nothing_written &&
                       !db_.patch_entry_list(*entries_, listed, changes.added, seen,
                                             [this](const EntryRow& row, int sign) { sums_.count(row, sign); }))) {
        // Only a list the page reader could read (whole-number ids, each once) is patched later.
        // The old rows go first, so that the old list and the new never take room at once. Should the read
        // fail, the views are told of the empty list at once (they must not draw rows that are gone).
        entries_->clear();
        sums_.clear();
        try {
            std::optional<EntryList> rows = db_.read_whole_entry_list();
            list_patchable_ = rows.has_value();
            if (rows)
                *entries_ = std::move(*rows);
            else
                entries_->assign(db_.entries());
        } catch (...) {
            Q_EMIT reloaded();
            throw;
        }
        sums_ = EntrySums::of(*entries_);
        read_whole_list_ = true;
    }
    list_stale_ = false;
    list_version_ = version;
}

std::optional<qint64> HoursModel::last_entry_id() {
    if (!db_.entry_ids_are_row_ids())
        return std::nullopt;
    return db_.last_entry_id();
}

EntryChanges HoursModel::with_inserted(EntryChanges changes, std::optional<qint64> before) {
    if (!before) {
        list_stale_ = true;
        return changes;
    }
    const qint64 last = db_.last_entry_id();
    for (qint64 id = *before + 1; id <= last && changes.added.size() <= MAX_PATCHED_ENTRIES; ++id)
        changes.added.push_back(id);
    if (last - *before > static_cast<qint64>(MAX_PATCHED_ENTRIES))
        list_stale_ = true;
    return changes;
}

void HoursModel::refresh(unsigned parts, const EntryChanges& changes, const std::vector<EntryRow>& seen) {
    // The version is taken before the reads: a commit by another connection while they run is read again at the
    // next look rather than missed. One that came before this refresh makes it read everything, or the lists
    // this write does not touch would miss it.
    const qint64 version = db_.data_version();
    if (seen_version_ && *seen_version_ != version)
        parts = Everything;
    seen_version_ = version;
    if (parts == Everything)
        list_stale_ = true;
    read_lists(parts, changes, seen);
    if (parts == Everything) {
        Q_EMIT reloaded();
        return;
    }
    // Only lists that did change: an import of known clients and categories redraws no client or category view.
    if ((parts & Clients) && clients_read_changed_)
        Q_EMIT clients_changed();
    if ((parts & Categories) && categories_read_changed_)
        Q_EMIT categories_changed();
    // A list read whole for a client's change (a new name shows in its rows) is an entry change too.
    if ((parts & Entries) || read_whole_list_)
        Q_EMIT entries_changed(changes);
    if (parts & Timer)
        Q_EMIT timer_changed();
}

void HoursModel::refresh_after_failure(unsigned parts, const EntryChanges& changes) noexcept {
    try {
        refresh(parts, changes);
    } catch (const StoreError&) {
    }
}

std::optional<QString> HoursModel::last_category_of(const QString& client_name) const {
    const auto client = std::find_if(clients_.begin(), clients_.end(),
                                     [&](const ClientRow& row) { return is_known_name({row.name}, client_name); });
    if (client == clients_.end())
        return std::nullopt;
    // The list is newest first.
    const auto last = std::find_if(entries_->begin(), entries_->end(),
                                   [&](const EntryRow& row) { return row.customer_id() == client->id; });
    if (last == entries_->end())
        return std::nullopt;
    return last->project_name();
}

// ---- the reports' figures

WeekReport HoursModel::week_report(const QDate& day, const People& people) {
    // What another window committed is taken in first, as the store's own figures would show it.
    check_outside_writes();
    // A list that failed to read is not asked: the store answers.
    if (std::optional<WeekReport> kept = list_stale_ ? std::nullopt : kept_week_report(*entries_, sums_, day, people))
        return std::move(*kept);
    return ::week_report(db_, day, people);
}

std::vector<ClientMonthMinutes> HoursModel::month_clients(const QDate& first_day, const People& people) {
    check_outside_writes();
    if (auto kept = list_stale_ ? std::nullopt : kept_month_clients(*entries_, sums_, first_day, people))
        return std::move(*kept);
    return ::month_clients(db_, first_day, people);
}

std::vector<MonthMinutes> HoursModel::month_series(const QDate& last_month, int count, const People& people) {
    check_outside_writes();
    if (auto kept = list_stale_ ? std::nullopt : kept_month_series(*entries_, sums_, last_month, count, people))
        return std::move(*kept);
    return ::month_series(db_, last_month, count, people);
}

std::vector<QString> HoursModel::senders() {
    check_outside_writes();
    if (!list_stale_ && entries_->plain_order())
        return sums_.sender_names();
    return ::senders(db_);
}

bool HoursModel::check_outside_writes() {
    if (!db_.is_open() || writing())
        return false;
    const qint64 version = db_.data_version();
    if (seen_version_ == version)
        return false;
    refresh(Everything);
    return true;
}

// ---- entries

void HoursModel::add_entry(const EntryValues& values) {
    write(Entries, [&](Database& db) { db.add_entry(values); });
}

std::optional<qint64> HoursModel::ensure_client(const QString& name) {
    const std::optional<qint64> id = db_.ensure_customer(name);
    // A new client, or a known one renamed or made active again: the lists show it (and a renamed client's
    // entries show the new name).
    const auto known =
        std::find_if(clients_.begin(), clients_.end(), [&](const ClientRow& client) { return id && client.id == *id; });
    if (id && (known == clients_.end() || known->name != name.trimmed()))
        refresh(Clients);
    return id;
}

Database::SeenWrite HoursModel::update_entry(const EntryRow& seen, const EntryValues& values) {
    const Database::SeenWrite outcome = db_.update_seen_entry(seen, values);
    EntryChanges changes;
    if (outcome == Database::SeenWrite::written)
        changes.changed.push_back(seen.id);
    // Whatever the outcome, the list shows the store: a changed or removed entry is shown as it is now.
    refresh(Entries, changes, {seen});
    return outcome;
}

bool HoursModel::overwrite_entry(qint64 id, const EntryValues& values) {
    bool written = false;
    {
        sql::Transaction transaction = db_.write_batch();
        if (db_.entry(id)) {
            db_.update_entry(id, values);
            written = true;
        }
        transaction.commit();
    }
    EntryChanges changes;
    if (written)
        changes.changed.push_back(id);
    refresh(Entries, changes);
    return written;
}

Database::SeenWrite HoursModel::delete_entry(const EntryRow& seen) {
    const Database::SeenWrite outcome = db_.delete_seen_entry(seen);
    EntryChanges changes;
    if (outcome == Database::SeenWrite::written)
        changes.removed.push_back(seen.id);
    refresh(Entries, changes, {seen});
    return outcome;
}

std::vector<qint64> HoursModel::mark_entries_billed(const std::vector<qint64>& ids, qint64 order_id) {
    EntryChanges changes;
    changes.changed = db_.mark_entries_billed(ids, order_id);
    refresh(Entries, changes);
    return changes.changed;
}

// ---- clients and categories

qint64 HoursModel::add_client(const QString& name, const QString& vat_number, const QString& email,
                              qint64 hourly_rate_cents) {
    return write(Clients, [&](Database& db) { return db.add_customer(name, vat_number, email, hourly_rate_cents); });
}

void HoursModel::update_client(qint64 id, const QString& name, const QString& vat_number, const QString& email,
                               qint64 hourly_rate_cents) {
    write(Clients, [&](Database& db) { db.update_customer(id, name, vat_number, email, hourly_rate_cents); });
}

int HoursModel::delete_client(qint64 id) {
    return write(Clients, [&](Database& db) { return db.delete_customer(id); });
}

void HoursModel::add_category(const QString& name, const QString& color) {
    write(Categories, [&](Database& db) { db.add_project(name, color); });
}

bool HoursModel::update_category(qint64 id, const QString& name, const QString& color) {
    return write(Categories, [&](Database& db) { return db.update_project(id, name, color); });
}

// ---- settings and the timer

void HoursModel::set_setting(const QString& key, const std::optional<QString>& value) {
    db_.set_setting(key, value);
    Q_EMIT setting_changed(key);
    if (is_timer_key(key))
        Q_EMIT timer_changed();
}

void HoursModel::start_timer(qint64 project_id, std::optional<qint64> customer_id, const QString& description) {
    {
        // The four keys are one change: a failure half-way must not leave a run without its category.
        sql::Transaction batch = db_.write_batch();
        db_.set_setting(settings_keys::TIMER_STARTED, clock_.timestamp());
        db_.set_setting(settings_keys::TIMER_PROJECT, project_id);
        db_.set_setting(settings_keys::TIMER_CUSTOMER, customer_id ? QString::number(*customer_id) : QString());
        db_.set_setting(settings_keys::TIMER_DESCRIPTION, description);
        batch.commit();
    }
    Q_EMIT timer_changed();
}

bool HoursModel::set_timer_description(const QString& started, const QString& description) {
    bool stored = false;
    {
        sql::Transaction batch = db_.write_batch();
        const QString running = db_.get_setting(settings_keys::TIMER_STARTED).value_or(QString());
        if (!running.isEmpty() && running == started &&
            db_.get_setting(settings_keys::TIMER_DESCRIPTION) != std::optional<QString>(description)) {
            db_.set_setting(settings_keys::TIMER_DESCRIPTION, description);
            stored = true;
        }
        batch.commit();
    }
    if (stored)
        Q_EMIT timer_changed();
    return stored;
}

bool HoursModel::set_timer_start(const QString& started, const QString& start) {
    bool stored = false;
    {
        sql::Transaction batch = db_.write_batch();
        const QString running = db_.get_setting(settings_keys::TIMER_STARTED).value_or(QString());
        if (!running.isEmpty() && running == started && running != start) {
            db_.set_setting(settings_keys::TIMER_STARTED, start);
            stored = true;
        }
        batch.commit();
    }
    if (stored)
        Q_EMIT timer_changed();
    return stored;
}

void HoursModel::stop_timer(const std::vector<EntryValues>& entries) {
    write(Entries | Timer, [&](Database& db) {
        // The entries and the end of the run are one change: a failure leaves the timer running.
        sql::Transaction batch = db.write_batch();
        for (const EntryValues& values : entries)
            db.add_entry(values);
        for (const QLatin1String key : TIMER_KEYS)
            db.set_setting(key, std::nullopt);
        batch.commit();
    });
}

void HoursModel::restart_timer(const std::vector<EntryValues>& entries, const QString& restart) {
    write(Entries | Timer, [&](Database& db) {
        // The entries and the new start are one change: a failure leaves the run as it was.
        sql::Transaction batch = db.write_batch();
        for (const EntryValues& values : entries)
            db.add_entry(values);
        db.set_setting(settings_keys::TIMER_STARTED, restart);
        batch.commit();
    });
}

// ---- an import undone, a backup restored

BatchUndo HoursModel::undo_import(qint64 batch_id) {
    EntryChanges changes;
    changes.removed = import_batch_entry_ids(db_, batch_id);
    try {
        const BatchUndo undone = undo_import_batch(db_, batch_id, clock_);
        refresh(Entries, changes);
        return undone;
    } catch (const StoreError&) {
        refresh_after_failure(Entries, changes);
        throw;
    }
}

RestoreResult HoursModel::restore(const QString& backup_path, const QDateTime& now, int pages_per_step,
                                  const std::function<void(RestoreStage)>& progress) {
    return write(Everything,
                 [&](Database& db) { return restore_backup(db, backup_path, now, pages_per_step, progress); });
}

std::vector<EntryRow> HoursModel::entries_of_days(const QDate& first, const QDate& last, const People& people) const {
    std::vector<EntryRow> result;
    const QString from = date_text(first);
    const QString to = date_text(last);
    const auto take = [&](const EntryRow& row) {
        if (is_stored_date(row.work_date()) && row.work_date() >= from && row.work_date() <= to && people.takes(row))
            result.push_back(row);
    };
    if (entries_->plain_order()) {
        const auto [begin, end] = sums_.places_of_days(from, to);
        auto row = entries_->at(begin);
        for (std::size_t place = begin; place < end; ++place, ++row)
            take(*row);
    } else {
        for (std::size_t place = 0; place < entries_->size(); ++place)
            take((*entries_)[place]);
    }
    return result;
}
