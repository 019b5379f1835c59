#pragma once

#include "model/entry_sums.h"
#include "store/backup_restore.h"
#include "store/database.h"
#include "store/entry_blocks.h"
#include "store/import_batches.h"
#include "store/people.h"
#include "store/report_figures.h"
#include "store/rows.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class Clock;

// Which entries a write added, changed or removed.
struct EntryChanges {
    std::vector<qint64> added;
    std::vector<qint64> changed;
    std::vector<qint64> removed;
    bool empty() const { return added.empty() && changed.empty() && removed.empty(); }
};

// The one place between the store and the views. It holds what the views show (every entry, the clients, the
// categories), makes every write the views ask for, and says with its signals what changed, so that each view
// redraws only what it shows. It also notices what another connection committed to the same file (a second
// window, the sqlite3 shell, an older version) when asked to look (check_outside_writes), and then reads
// everything anew. Views read from it and write through it; the store stays a plain store.
class HoursModel : public QObject {
    Q_OBJECT

public:
    // What a write may have changed, for refresh().
    enum Part : unsigned { Entries = 1, Clients = 2, Categories = 4, Timer = 8, Settings = 16, Everything = 31 };

    HoursModel(Database& db, const Clock& clock, QObject* parent = nullptr);
    // Waits for a list still being read.
    ~HoursModel() override;

    // The store, for what the views read beside the lists below (settings, figures, backups). Its writing
    // functions are not for the views: every write goes through this model.
    Database& store() { return db_; }
    const Clock& clock() const { return clock_; }

    // Reads everything (the first time, and after a restore) and tells every view (reloaded()).
    void load();
    // Reads the clients, the categories and the newest entries now (every entry of this week, and at least
    // `newest` of them: what the dashboard shows), tells every view (reloaded()), and reads the whole entry list
    // on a thread of its own. Until it is there loading() is true and entries() holds only those newest entries;
    // then every view is told again. A write meanwhile, here or by another connection, has the list read again.
    void load_newest_first(std::size_t newest);
    bool loading() const { return loading_; }
    // Whether the store was read (load() or load_newest_first()).
    bool is_read() const { return seen_version_.has_value(); }
    // How the whole list is read on the other thread (for the tests, which hold it back): from the store at
    // this path, through a connection of its own.
    struct ReadList {
        EntryList list;
        EntrySums sums;
        bool patchable = false; // read by the page reader
    };
    using ListReader = std::function<ReadList(const QString& path)>;
    void set_list_reader(ListReader reader) { list_reader_ = std::move(reader); }
    // The reader used when none was set: the whole list and its sums, through a connection of its own.
    static ReadList read_list(const QString& path, const Clock& clock);
    // Every entry, newest first, as the store holds it. The list object stays the same for the model's life;
    // writes patch it in place before the signals go out.
    std::shared_ptr<const EntryList> entries() const { return entries_; }
    // What the entries add up to (per day, client, category and sender), kept up to date with the list: a
    // write changes them by the rows it changed.
    const EntrySums& sums() const { return sums_; }
    const std::vector<ClientRow>& clients() const { return clients_; }
    // The category of the newest entry of the active client with that name (matched as the store matches
    // names); nothing when the client has none.
    std::optional<QString> last_category_of(const QString& client_name) const;
    const std::vector<CategoryRow>& categories() const { return categories_; }

    // ---- the reports' figures: from the list and its sums where they can tell, else from the store (SQL)
    WeekReport week_report(const QDate& day, const People& people);
    std::vector<ClientMonthMinutes> month_clients(const QDate& first_day, const People& people);
    std::vector<MonthMinutes> month_series(const QDate& last_month, int count, const People& people);
    // The names of the people who sent entries, sorted.
    std::vector<QString> senders();
    // The entries of the days from `first` to `last` of these people, as the list holds them (newest first):
    // found through the kept days where the list is ordered as the store orders it, else by a walk.
    std::vector<EntryRow> entries_of_days(const QDate& first, const QDate& last, const People& people) const;

    // ---- outside writes
    // True (and everything read anew, reloaded() sent) when another connection committed since the last look.
    // Costs one PRAGMA when nothing changed.
    bool check_outside_writes();
    // A store routine is running (the window may paint meanwhile, but nothing should read or write the store).
    bool writing() const { return writing_ > 0; }

    // ---- entries
    void add_entry(const EntryValues& values);
    // A client by name, created when there is none; nothing for a blank name.
    std::optional<qint64> ensure_client(const QString& name);
    // The edit of an entry the user opened as `seen`: written only while the store still holds it as seen.
    Database::SeenWrite update_entry(const EntryRow& seen, const EntryValues& values);
    // The user chose to overwrite what changed elsewhere: written when the entry still exists.
    bool overwrite_entry(qint64 id, const EntryValues& values);
    Database::SeenWrite delete_entry(const EntryRow& seen);
    // Stamps the entries not on a draft yet; the ids stamped.
    std::vector<qint64> mark_entries_billed(const std::vector<qint64>& ids, qint64 order_id);

    // ---- clients and categories
    qint64 add_client(const QString& name, const QString& vat_number, const QString& email, qint64 hourly_rate_cents);
    void update_client(qint64 id, const QString& name, const QString& vat_number, const QString& email,
                       qint64 hourly_rate_cents);
    // Deletes or deactivates the client (Database::delete_customer); the number of its entries.
    int delete_client(qint64 id);
    void add_category(const QString& name, const QString& color);
    // Renames and recolours a category (Database::update_project); every entry of it shows the new name and
    // colour. False when another category has the name in any letter case.
    bool update_category(qint64 id, const QString& name, const QString& color);

    // ---- settings and the timer
    // An absent value deletes the key.
    void set_setting(const QString& key, const std::optional<QString>& value);
    void set_setting(const QString& key, qint64 value) { set_setting(key, QString::number(value)); }
    // Starts the timer now with the given category, client and description (one change).
    void start_timer(qint64 project_id, std::optional<qint64> customer_id, const QString& description);
    // The running timer's description, stored only while the timer that had `started` still runs: a timer
    // stopped (or stopped and started again) elsewhere keeps its own. False when nothing was stored.
    bool set_timer_description(const QString& started, const QString& description);
    // Moves the running timer's start to `start` (a stored timestamp), only while the run that had `started`
    // still runs; true when stored.
    bool set_timer_start(const QString& started, const QString& start);
    // Stores the entries of a stopped run and ends the timer, in one change.
    void stop_timer(const std::vector<EntryValues>& entries);
    // Stores the entries of a run up to its idle time and starts it again at `restart` (one change).
    void restart_timer(const std::vector<EntryValues>& entries, const QString& restart);

    // ---- an import undone, a backup restored
    BatchUndo undo_import(qint64 batch_id);
    // Restores a backup over the store (restore_backup); the views are told through reloaded().
    RestoreResult restore(const QString& backup_path, const QDateTime& now, int pages_per_step = -1,
                          const std::function<void(RestoreStage)>& progress = {});

    // ---- writes made by the store's own routines (imports, an undone import, a restore)
    // Runs `write` on the store, then reads again what it may have changed (`parts`) and tells the views. A
    // failing write passes its StoreError on after the views were told about what did change.
    template <class Write> auto write(unsigned parts, Write&& write) -> decltype(write(std::declval<Database&>())) {
        // The entries it inserts are found by their ids, higher than any before.
        const bool entries = (parts & Entries) != 0;
        const std::optional<qint64> before = entries ? last_entry_id() : std::nullopt;
        const auto written = [&] { return entries ? with_inserted({}, before) : EntryChanges(); };
        // A long routine (a restore) lets the window paint in between: no look for outside writes meanwhile.
        const WritingScope scope(writing_);
        try {
            if constexpr (std::is_void_v<decltype(write(db_))>) {
                write(db_);
                refresh(parts, written());
            } else {
                auto result = write(db_);
                refresh(parts, written());
                return result;
            }
        } catch (...) {
            refresh_after_failure(parts, written());
            throw;
        }
    }
    // Reads again what `parts` names and tells the views; Everything tells them through reloaded(). The entries
    // named in `changes` are read anew by id and patched into the list; the whole list is read anew when that
    // cannot be done (another connection committed, a client's name or rate changed, a category's name or colour
    // changed, rows whose order memory cannot see as the store does).
    // `seen`: entries as the list holds them, which finds them without a walk through the list.
    void refresh(unsigned parts, const EntryChanges& changes = {}, const std::vector<EntryRow>& seen = {});
    // Whether the last refresh read the whole entry list rather than patching it (for the tests and the
    // benchmark).
    bool read_whole_list() const { return read_whole_list_; }

Q_SIGNALS:
    // Entries were written; the entry list is up to date when this goes out.
    void entries_changed(const EntryChanges& changes);
    void clients_changed();
    void categories_changed();
    // The timer was started, stopped or changed.
    void timer_changed();
    void setting_changed(const QString& key);
    // Everything may have changed (a restore, another connection's write): every view redraws.
    void reloaded();

private:
    struct WritingScope {
        explicit WritingScope(int& count) : count_(count) { ++count_; }
        ~WritingScope() { --count_; }
        WritingScope(const WritingScope&) = delete;
        WritingScope& operator=(const WritingScope&) = delete;
        int& count_;
    };
    int writing_ = 0;

    void read_lists(unsigned parts, const EntryChanges& changes, const std::vector<EntryRow>& seen);
    // Brings the entry list and its sums up to date: the written entries patched in, or everything read anew.
    void update_entry_list(const EntryChanges& changes, const std::vector<EntryRow>& seen);
    // The highest entry id before a write, to find the entries it inserted; nothing when ids are not row ids.
    std::optional<qint64> last_entry_id();
    // `changes` plus the entries inserted after `before` (nothing: the list must be read whole).
    EntryChanges with_inserted(EntryChanges changes, std::optional<qint64> before);
    // refresh() after a failed write; a store that fails to read now is read again at the next refresh.
    void refresh_after_failure(unsigned parts, const EntryChanges& changes) noexcept;

    Database& db_;
    const Clock& clock_;
    std::shared_ptr<EntryList> entries_ = std::make_shared<EntryList>();
    EntrySums sums_;
    std::vector<ClientRow> clients_;
    std::vector<CategoryRow> categories_;
    std::optional<qint64> seen_version_;
    // The entry list as last read: the data version it matches, and whether it can be patched (the page reader
    // read it; nothing since made it stale).
    std::optional<qint64> list_version_;
    bool list_patchable_ = false;
    bool list_stale_ = true;
    bool read_whole_list_ = false;
    bool clients_read_changed_ = false;    // the last read of the clients found them changed
    bool categories_read_changed_ = false; // likewise the categories
    // Every client as last read (active or not): a change of a name, VAT number, e-mail or rate changes the rows
    // of its entries.
    std::vector<ClientRow> all_clients_;
    static constexpr std::size_t MAX_PATCHED_ENTRIES = 5000;

    // ---- the whole list read on another thread
    void read_newest();
    void start_list_read();
    void list_read(std::shared_ptr<ReadList> read, unsigned round);
    void join_list_reader();
    ListReader list_reader_;
    std::thread list_reader_thread_;
    bool loading_ = false;
    std::size_t newest_ = 0;
    unsigned load_round_ = 0;            // a read whose round is past is dropped
    bool written_while_loading_ = false; // the list being read may miss a write
    std::optional<qint64> load_version_; // the data version when the read began
    int list_reads_ = 0;                 // reads begun on the other thread since load_newest_first()
    static constexpr int MAX_LIST_READS = 3;
};

Q_DECLARE_METATYPE(EntryChanges)
