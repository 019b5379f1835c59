#pragma once

#include "app/hours_app.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// A main window on a private data folder (LOCALAPPDATA in a temporary folder), with a fixed clock
// (Wednesday 2024-06-05) and a scripted Prompter, for the tests of the views built on it.
template <typename PrompterType = ScriptedPrompter> struct ViewAppFixture {
    QTemporaryDir folder;
    FixedClock clock;
    PrompterType prompter;
    std::unique_ptr<HoursApp> app;

    // `seed` writes to the store before the window starts (stored language and colours, for instance).
    explicit ViewAppFixture(const std::function<void(Database&)>& seed = {}) {
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        // The program registers its document type at start-up: keep that inside the test's folder.
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        if (seed) {
            Database db(db_path(), clock);
            seed(db);
        }
        app = std::make_unique<HoursApp>(db_path(), clock, prompter);
    }

    Database& db() { return app->db(); }

    void add_entry(const QString& date, const QString& start, const QString& end, qint64 project_id,
                   std::optional<qint64> customer_id = std::nullopt, int billable = 1) {
        db().add_entry(EntryValues{customer_id, project_id, date, start, end, QStringLiteral("work"), billable});
    }

    qint64 project_id(const QString& name) {
        for (const CategoryRow& category : db().projects()) {
            if (category.name == name)
                return category.id;
        }
        return 0;
    }
};

// True once a dialog that deletes itself on closing is gone.
template <typename DialogType> bool dialog_gone(const QPointer<DialogType>& dialog) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}
