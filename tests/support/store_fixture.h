#pragma once

#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>

// A private data folder (LOCALAPPDATA points into a temporary folder), a fixed clock and a store opened there.
struct StoreFixture {
    QTemporaryDir folder;
    FixedClock clock;
    std::unique_ptr<Database> db;

    StoreFixture() {
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        db = std::make_unique<Database>(db_path(), clock);
    }

    // A second connection to the same file, for raw SQL or a second instance of the program.
    std::unique_ptr<sql::Connection> raw() const { return std::make_unique<sql::Connection>(db_path()); }

    // The single number a raw query gives.
    qint64 number(const char* text) const {
        auto connection = raw();
        auto query = connection->prepare(text);
        query->step();
        return query->integer(0);
    }

    EntryValues entry(const QString& date, const QString& start, const QString& end, const QString& description,
                      qint64 project_id = 1, std::optional<qint64> customer_id = std::nullopt, int billable = 1) {
        return EntryValues{customer_id, project_id, date, start, end, description, billable};
    }
};
