// A second instance of the program's store, for the tests that need another process on the same file. It
// opens the store in the data folder that LOCALAPPDATA names, prints "ready", waits for a line on its
// standard input, and then does one of:
//
//   store_process_child import <document>...   imports each hours document in turn, as the program does with
//                                              a document it is given, and prints "stored <count>" for each
//   store_process_child hold <milliseconds>    takes the store's write lock (BEGIN IMMEDIATE), prints
//                                              "holding", keeps the lock that long and then commits
//   store_process_child daily <milliseconds>   makes the day's backup a page at a time, pausing that long
//                                              after each page; prints "copying" after the first page, then
//                                              "made", "skipped" or "failed <reason>"
//   store_process_child restore <backup> <ms>  restores the backup a page at a time, pausing that long after
//                                              each page; prints "copying" after the first page, then the
//                                              outcome's number
//   store_process_child add <description>      adds an entry (2024-06-05 13:00-14:00, the first category) and
//                                              prints "added <id>"
//   store_process_child delete <id>            deletes the entry; prints "deleted"
//   store_process_child undo                   undoes the newest import; prints "removed <count>"
//   store_process_child export <path>          writes every entry as CSV; prints "exported" or
//                                              "failed <reason>"
//
// It ends with status 0 when all went well, 2 on a database error (printed as "store error <code>") and 3
// on any other failure.
#include "core/clock.h"
#include "incoming/hours_reader.h"
#include "invoicing/csv_export.h"
#include "store/backup_restore.h"
#include "store/backups.h"
#include "store/database.h"
#include "store/import_batches.h"
#include "store/paths.h"
#include "store/sqlite.h"
#include "store/store_error.h"

#include <QString>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

namespace {

int import_documents(int count, char** paths) {
    Database db(db_path(), system_clock());
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        const HoursImport result = import_hours_document(db, QString::fromLocal8Bit(paths[i]));
        if (result.failure == HoursFailure::DamagedDocument) {
            std::cerr << "document " << paths[i] << " could not be read" << std::endl;
            return 3;
        }
        if (result.failure) {
            std::cerr << "document " << paths[i] << " failed after " << result.stored.size() << " entries" << std::endl;
            return 3;
        }
        std::cout << "stored " << result.stored.size() << std::endl;
    }
    return 0;
}

int hold_lock(int milliseconds) {
    sql::Connection connection(db_path());
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    connection.exec("BEGIN IMMEDIATE");
    std::cout << "holding" << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    connection.exec("COMMIT");
    return 0;
}

int daily_backup(int pause_ms) {
    Database db(db_path(), system_clock());
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    BackupRun run(db.connection().handle(), db_path(), BackupKind::daily, system_clock().now());
    bool first = true;
    while (!run.step(1)) {
        if (first)
            std::cout << "copying" << std::endl;
        first = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
    if (run.failure())
        std::cout << "failed " << run.failure()->toStdString() << std::endl;
    else
        std::cout << (run.path().isEmpty() ? "skipped" : "made") << std::endl;
    return 0;
}

int restore(const QString& backup, int pause_ms) {
    Database db(db_path(), system_clock());
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    bool first = true;
    const RestoreResult result = restore_backup(db, backup, system_clock().now(), 1, [&](RestoreStage stage) {
        if (stage != RestoreStage::copying)
            return;
        if (first)
            std::cout << "copying" << std::endl;
        first = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    });
    std::cout << static_cast<int>(result.outcome) << " " << result.detail.toStdString() << std::endl;
    return 0;
}

// Waits for "go" on standard input, then runs `write` on the store.
template <class Write> int after_go(Write&& write) {
    Database db(db_path(), system_clock());
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    write(db);
    return 0;
}

int add_entry(const QString& description) {
    return after_go([&](Database& db) {
        const std::vector<CategoryRow> categories = db.projects();
        db.add_entry(EntryValues{std::nullopt, categories.empty() ? 0 : categories.front().id,
                                 QStringLiteral("2024-06-05"), QStringLiteral("13:00"), QStringLiteral("14:00"),
                                 description, 1});
        std::cout << "added " << db.connection().last_insert_id() << std::endl;
    });
}

int delete_entry(qint64 id) {
    return after_go([&](Database& db) {
        db.delete_entry(id);
        std::cout << "deleted" << std::endl;
    });
}

int undo_newest_import() {
    return after_go([&](Database& db) {
        auto newest = db.connection().query("SELECT MAX(id) FROM import_batches");
        newest->step();
        const BatchUndo done = undo_import_batch(db, newest->integer(0), system_clock());
        std::cout << "removed " << done.removed << std::endl;
    });
}

int export_csv(const QString& path) {
    return after_go([&](Database& db) {
        if (const std::optional<QString> failure = write_csv(path, db.entries()))
            std::cout << "failed " << failure->toStdString() << std::endl;
        else
            std::cout << "exported" << std::endl;
    });
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "import" && argc > 2)
            return import_documents(argc - 2, argv + 2);
        if (mode == "hold" && argc == 3)
            return hold_lock(std::stoi(argv[2]));
        if (mode == "daily" && argc == 3)
            return daily_backup(std::stoi(argv[2]));
        if (mode == "restore" && argc == 4)
            return restore(QString::fromLocal8Bit(argv[2]), std::stoi(argv[3]));
        if (mode == "add" && argc == 3)
            return add_entry(QString::fromLocal8Bit(argv[2]));
        if (mode == "delete" && argc == 3)
            return delete_entry(std::stoll(argv[2]));
        if (mode == "undo" && argc == 2)
            return undo_newest_import();
        if (mode == "export" && argc == 3)
            return export_csv(QString::fromLocal8Bit(argv[2]));
    } catch (const StoreError& error) {
        std::cerr << "store error " << error.extended_code() << ": " << error.what() << std::endl;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "failure: " << error.what() << std::endl;
        return 3;
    }
    std::cerr << "usage: store_process_child import <document>... | hold <milliseconds> | daily <milliseconds> |"
                 " restore <backup> <milliseconds> | add <description> | delete <id> | undo | export <path>"
              << std::endl;
    return 3;
}
