#include "model/hours_model.h"

#include "core/clock.h"
#include "store/settings_keys.h"
#include "store/store_error.h"

#include <algorithm>

namespace {

bool is_timer_key(const QString& key) {
    return key == settings_keys::TIMER_STARTED || key == settings_keys::TIMER_PROJECT ||
           key == settings_keys::TIMER_CUSTOMER || key == settings_keys::TIMER_DESCRIPTION;
}

const QLatin1String TIMER_KEYS[] = {settings_keys::TIMER_STARTED, settings_keys::TIMER_PROJECT,
                                    settings_keys::TIMER_CUSTOMER, settings_keys::TIMER_DESCRIPTION};

} // namespace

HoursModel::HoursModel(Database& db, const Clock& clock, QObject* parent) : QObject(parent), db_(db), clock_(clock) {
    qRegisterMetaType<EntryChanges>();
}

void HoursModel::load() {
    refresh(Everything);
}

void HoursModel::read_lists(unsigned parts) {
    if (parts & Clients)
        clients_ = db_.customers();
    if (parts & Categories)
        categories_ = db_.projects();
    // Client and category names show in every entry row, so a change of those reads the rows again too (the
    // store knows when a write reaches that far).
    if (parts & (Entries | Clients | Categories))
        db_.update_entry_list(*entries_);
}

void HoursModel::refresh(unsigned parts, const EntryChanges& changes) {
    // The version is taken before the reads: a commit by another connection while they run is read again at the
    // next look rather than missed.
    seen_version_ = db_.data_version();
    read_lists(parts);
    if (parts == Everything) {
        Q_EMIT reloaded();
        return;
    }
    if (parts & Clients)
        Q_EMIT clients_changed();
    if (parts & Categories)
        Q_EMIT categories_changed();
    if (parts & Entries)
        Q_EMIT entries_changed(changes);
    if (parts & Timer)
        Q_EMIT timer_changed();
}

void HoursModel::refresh_after_failure(unsigned parts) noexcept {
    try {
        refresh(parts);
    } catch (const StoreError&) {
    }
}

bool HoursModel::check_outside_writes() {
    if (!db_.is_open())
        return false;
    const qint64 version = db_.data_version();
    if (seen_version_ == version)
        return false;
    refresh(Everything);
    return true;
}

// ---- entries

void HoursModel::add_entry(const EntryValues& values) {
    db_.add_entry(values);
    EntryChanges changes;
    changes.added.push_back(db_.connection().last_insert_id());
    refresh(Entries, changes);
}

std::optional<qint64> HoursModel::ensure_client(const QString& name) {
    const std::optional<qint64> id = db_.ensure_customer(name);
    // A new client, or a known one renamed or made active again: the lists show it.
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
    refresh(Entries, changes);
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
    refresh(Entries, changes);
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

void HoursModel::stop_timer(const std::vector<EntryValues>& entries) {
    EntryChanges changes;
    {
        // The entries and the end of the run are one change: a failure leaves the timer running.
        sql::Transaction batch = db_.write_batch();
        for (const EntryValues& values : entries) {
            db_.add_entry(values);
            changes.added.push_back(db_.connection().last_insert_id());
        }
        for (const QLatin1String key : TIMER_KEYS)
            db_.set_setting(key, std::nullopt);
        batch.commit();
    }
    refresh(Entries | Timer, changes);
}

void HoursModel::restart_timer(const std::vector<EntryValues>& entries, const QString& restart) {
    EntryChanges changes;
    {
        // The entries and the new start are one change: a failure leaves the run as it was.
        sql::Transaction batch = db_.write_batch();
        for (const EntryValues& values : entries) {
            db_.add_entry(values);
            changes.added.push_back(db_.connection().last_insert_id());
        }
        db_.set_setting(settings_keys::TIMER_STARTED, restart);
        batch.commit();
    }
    refresh(Entries | Timer, changes);
}

// ---- an import undone, a backup restored

BatchUndo HoursModel::undo_import(qint64 batch_id) {
    return write(Entries, [&](Database& db) { return undo_import_batch(db, batch_id, clock_); });
}

RestoreResult HoursModel::restore(const QString& backup_path, const QDateTime& now, int pages_per_step,
                                  const std::function<void()>& between_steps) {
    return write(Everything,
                 [&](Database& db) { return restore_backup(db, backup_path, now, pages_per_step, between_steps); });
}
