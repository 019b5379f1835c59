#pragma once

#include "app/hours_app.h"
#include "core/language.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

// A main window started on a fresh data folder (LOCALAPPDATA in a temporary folder) with a fixed clock
// (Wednesday 2024-06-05 unless the test says otherwise) and scripted boxes; `PrompterType` may script more
// than ScriptedPrompter does. `prepare` may fill the store before the window opens (settings, clients,
// entries, the stored language and colours).
template <typename PrompterType = ScriptedPrompter> struct BasicAppFixture {
    QTemporaryDir folder;
    FixedClock clock;
    PrompterType prompter;
    std::unique_ptr<HoursApp> app;

    explicit BasicAppFixture(const std::function<void(Database&)>& prepare = {},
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

    ~BasicAppFixture() {
        app.reset();
        set_app_language(QStringLiteral("nl"));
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

    template <typename T> T* find(const QString& name) const {
        T* widget = app->template findChild<T*>(name);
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
    template <typename T> T* dialog() const { return app->template findChild<T*>(); }
};

using AppFixture = BasicAppFixture<>;

// True once a dialog that deletes itself on closing is gone.
template <typename DialogType> bool dialog_gone(const QPointer<DialogType>& dialog) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}
