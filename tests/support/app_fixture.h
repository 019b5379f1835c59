#pragma once

#include "app/hours_app.h"
#include "core/language.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

// A main window started on a fresh data folder with a fixed clock and scripted boxes. `prepare` may fill the
// store before the window opens (settings, clients, entries).
struct AppFixture {
    QTemporaryDir folder;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<HoursApp> app;

    explicit AppFixture(const std::function<void(Database&)>& prepare = {},
                        QDateTime now = QDateTime(QDate(2024, 6, 5), QTime(10, 15, 42)))
        : clock(now) {
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        // The program registers its document type at start-up: keep that inside the test's folder.
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        if (prepare) {
            Database db(db_path(), clock);
            prepare(db);
        }
        app = std::make_unique<HoursApp>(db_path(), clock, prompter);
    }

    ~AppFixture() {
        app.reset();
        set_app_language(QStringLiteral("nl"));
    }

    Database& db() { return app->db(); }

    template <typename T> T* find(const QString& name) const {
        T* widget = app->findChild<T*>(name);
        if (!widget) {
            // Dialogs are separate windows owned by the main window.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if ((widget = top->findChild<T*>(name)))
                    break;
            }
        }
        return widget;
    }

    // The open dialog of the given class, if any.
    template <typename T> T* dialog() const { return app->findChild<T*>(); }
};
