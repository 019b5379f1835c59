#pragma once

#include "store/entry_blocks.h"
#include "store/rows.h"
#include "store/sqlite.h"
#include "store/store_error.h"
#include "store/store_write.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Clock;

// The local store: one SQLite file holding categories (`projects`), clients (`customers`), time entries
// and settings. Opening it creates the folder and the file when missing and brings an older file up to
// date in place. Every operation that writes commits before it returns; database errors pass to the
// caller as StoreError.
class Database {
public:
    // Opens (or creates) the store at `path`. The clock stamps created_at and billed_at. A write waits up to
    // `busy_timeout` for another instance's lock.
    Database(const QString& path, const Clock& clock,
             std::chrono::milliseconds busy_timeout = sql::DEFAULT_BUSY_TIMEOUT);
    // A second connection to an existing store that only reads (the whole entry list, read on a thread of its
    // own while the window works with its connection): the file is taken as it is, nothing is created or
    // brought up to date.
    struct ReadOnly {};
    Database(const QString& path, const Clock& clock, ReadOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void close();
    bool is_open() const { return connection_.is_open(); }

    // One write transaction around several operations, which then commit together (a whole hours message
    // with one disk sync instead of one per entry). Operations inside keep their own all-or-nothing steps.
    STORE_WRITE sql::Transaction write_batch() { return sql::Transaction(connection_); }
    // The connection itself, for the store's own readers and writers kept in files of their own (figures,
    // backups).
    sql::Connection& connection() { return connection_; }
    const Clock& clock() const { return clock_; }
    // SQLite's count of commits by other connections (PRAGMA data_version): it changes when another window,
    // the sqlite3 shell or another program wrote to the store.
    qint64 data_version();
    // The file was replaced under the connection (a restored backup): brings it up to date as at a start and
    // forgets everything read before.
    void store_replaced();
    // Why the backup before this start's upgrade failed; nothing when there was no upgrade or it went well.
    const std::optional<QString>& upgrade_backup_failure() const { return upgrade_backup_failure_; }

    // ---- settings
    std::optional<QString> get_setting(const QString& key);
    // An absent value deletes the key.
    STORE_WRITE void set_setting(const QString& key, const std::optional<QString>& value);
    STORE_WRITE void set_setting(const QString& key, qint64 value);

    // ---- categories and clients
    // Active categories, by name compared byte for byte.
    std::vector<CategoryRow> projects();
    // Active clients, by name regardless of ASCII case.
    std::vector<ClientRow> customers();
    // Every client, active or not, by id.
    std::vector<ClientRow> all_customers();
    // Finds a client by VAT number or by name (ASCII case ignored), renaming or reactivating it, or creates
    // it. Nothing when the name is blank.
    STORE_WRITE std::optional<qint64> ensure_customer(const QString& name, const QString& vat_number = QString());
    STORE_WRITE qint64 add_customer(const QString& name, const QString& vat_number = QString(),
                                    const QString& email = QString(), qint64 hourly_rate_cents = 0);
    STORE_WRITE void update_customer(qint64 id, const QString& name, const QString& vat_number = QString(),
                                     const QString& email = QString(), qint64 hourly_rate_cents = 0);
    // Any client by id, active or not.
    std::optional<ClientRow> customer(qint64 id);
    // Deletes a client that nothing refers to; a client with entries, or the running timer's client, is
    // deactivated instead. The number of the client's entries.
    STORE_WRITE int delete_customer(qint64 id);
    // True when the running timer will give its entry to this client.
    bool is_timer_customer(qint64 id);
    int count_customer_entries(qint64 id);
    STORE_WRITE void add_project(const QString& name, const QString& color);
    STORE_WRITE qint64 ensure_project(const QString& name);
    // Gives a category another name (trimmed) and colour. False, and nothing written, when another category
    // (active or not) has that name in any letter case; the category's own name may change its case.
    STORE_WRITE bool update_project(qint64 id, const QString& name, const QString& color);

    // ---- entries
    // The text of the joined entry query (parameters :pattern and :project), for measuring it on its own.
    static const char* entry_list_sql();
    // The entries with their category and client, newest first, filtered by a search text (matched by
    // SQLite's LIKE against the lower-cased description, client name and sender's name) and a category (0 or absent:
    // all).
    std::vector<EntryRow> entries(const QString& search = QString(), std::optional<qint64> project_id = std::nullopt);
    // What entries() gives, read page by page instead of through the joined query (much faster on a long
    // list); nothing when the store holds something only the joined query reads correctly. `pattern` is the
    // LIKE pattern itself; project 0 means every category.
    std::optional<std::vector<EntryRow>> read_entry_list(const QString& pattern, qint64 project_id);
    // The same for the whole list, read straight into the blocks the window holds it in.
    std::optional<EntryList> read_whole_entry_list();
    // The start of entries(): every entry of the day `from` (a stored date) and later, and at least `at_least`
    // entries, newest first. Costs what it reads, not the length of the list.
    std::vector<EntryRow> newest_entries(const QString& from, std::size_t at_least);
    // One entry as entries() gives it, read by id; nothing when there is none (or entries() leaves it out).
    std::optional<EntryRow> entry(qint64 id);
    // Puts the entries with these ids into `list` (as entries() gave it) in their places, read anew by id; an
    // id that is gone leaves the list. `listed`: ids the list may hold (changed or removed), `added`: ids new to
    // it. `seen` holds rows as the list holds them, which finds them in a few steps instead of a walk through
    // the list. `counted` hears of every row taken out (-1) and put in (+1). False (and the list unusable) when
    // the list or a written row holds something whose order memory cannot see as the store does: read the whole
    // list then.
    bool patch_entry_list(EntryList& list, const std::vector<qint64>& listed, const std::vector<qint64>& added,
                          const std::vector<EntryRow>& seen, const std::function<void(const EntryRow&, int)>& counted);
    // True when an inserted entry's id is the row id SQLite reports (the store's own layout; a file made by
    // another program may differ).
    bool entry_ids_are_row_ids() const { return entry_ids_are_row_ids_; }
    // The highest entry id, 0 when there is none: entries inserted later have higher ones.
    qint64 last_entry_id();
    STORE_WRITE void add_entry(const EntryValues& values);
    STORE_WRITE void update_entry(qint64 id, const EntryValues& values);
    STORE_WRITE void delete_entry(qint64 id);
    // What became of a write that must land only on the entry as the user saw it.
    enum class SeenWrite { written, changed, gone };
    // Updates the entry only while it still holds what `seen` (as entry() read it) holds: another window, an
    // undone import or a restore may have changed or removed it since. Otherwise nothing is written.
    STORE_WRITE SeenWrite update_seen_entry(const EntryRow& seen, const EntryValues& values);
    // Deletes the entry only while it still holds what `seen` holds.
    STORE_WRITE SeenWrite delete_seen_entry(const EntryRow& seen);
    // Stamps the entries that are not on a draft yet with the draft's number; an entry stamped meanwhile (by
    // another window) keeps its own. The ids stamped.
    STORE_WRITE std::vector<qint64> mark_entries_billed(const std::vector<qint64>& ids, qint64 order_id);
    // Takes in one entry sent from the companion app, once only. False when it was refused: no id (absent or
    // blank), an id imported before, or a date or time that is not in a form the store keeps.
    STORE_WRITE bool import_mobile_entry(const IncomingEntry& entry);
    // What became of an entry sent from the companion app.
    enum class MobileEntryOutcome { Added, NoId, ImportedBefore, UnkeptDateOrTime };
    // import_mobile_entry, telling why an entry was refused.
    STORE_WRITE MobileEntryOutcome import_mobile_entry_outcome(const IncomingEntry& entry);

private:
    void create_schema();
    // Reads the rows of a joined entry query; `enough` (when given) stops the read after the row it says yes to.
    void read_joined_rows(sql::Statement& query, std::vector<EntryRow>& rows,
                          const std::function<bool(const EntryRow&)>& enough = {});
    std::vector<EntryRow> entries_by_id(const std::vector<qint64>& ids);
    // read_entry_list(); with `whole` (the whole list only) the rows go into it and the result is empty.
    std::optional<std::vector<EntryRow>> read_listed(const QString& pattern, qint64 project_id, EntryList* whole);
    // The entry as the user saw it, inside the write transaction: written, changed or gone.
    SeenWrite check_seen_entry(const EntryRow& seen);
    // The first client by id whose VAT number normalises to `key`, active or not.
    std::optional<ClientRow> customer_with_vat(const QString& key);
    bool ids_are_row_ids(const char* table);
    std::vector<QString> column_names(const char* table);

    sql::Connection connection_;
    const Clock& clock_;
    bool entry_ids_are_row_ids_ = true; // an inserted entry's id is the row id SQLite reports
    // Normalised VAT number → the first client by id with it, as of data version vat_index_version_; kept up
    // to date with this connection's own new clients, dropped on any other change of a VAT number.
    std::optional<QHash<QString, qint64>> vat_index_;
    qint64 vat_index_version_ = 0;
    std::optional<QString> upgrade_backup_failure_;
};
