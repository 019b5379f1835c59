// The backups in the settings view on a real main window: the day's backup made between the window's events
// and listed, a restore after the question with the refresh of the window, a refused restore, and the muted
// line of a backup that failed.
#include "core/language.h"
#include "store/backups.h"
#include "store/sqlite.h"
#include "support/app_fixture.h"
#include "views/backup_list_model.h"
#include "views/backup_panel.h"
#include "views/entries_view.h"
#include "views/entry_table.h"
#include "views/settings_view.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using Box = Prompter::Box;

// Opens the main window on its settings view, after prepare has filled the store. The first backup
// of the day then starts by itself and is not finished when the constructor returns, so the tests
// wait for backing_up() to turn false before they look at the list.
struct PanelFixture : AppFixture {
    // Belongs to the window. It can be looked up only in the constructor's body, once AppFixture
    // has made the window.
    BackupPanel* panel = nullptr;

    explicit PanelFixture(const std::function<void(Database&)>& prepare = {}) : AppFixture(prepare) {
        panel = app->settings_view()->findChild<BackupPanel*>();
        app->show();
        app->show_view(QStringLiteral("settings"));
    }

    // Writes straight to the store, so the window shows the entry only after refresh_all(). Every
    // call uses the same day and times; only the description differs.
    void add(const QString& description) {
        db().add_entry(EntryValues{std::nullopt, 1, "2024-06-05", "09:00", "10:00", description, 1});
    }

    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    void select(int row) {
        QTableView* table = panel->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
    }

    // The question is asked and the restore carried out inside this click. Answers must be in the
    // prompter before the call, and results can be checked right after it.
    void press_restore() { QTest::mouseClick(panel->findChild<QPushButton*>("restore_backup"), Qt::LeftButton); }

    // Counts what the window displays, while db().entries() counts what is stored; a missed
    // refresh shows as a difference between the two.
    int entries_shown() { return app->entries_view()->table()->model()->rowCount(); }
};

} // namespace

class TestBackupPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test and each data row. The language is shared by the whole
    // process, so an "en" row would otherwise change the texts the next test expects.
    void cleanup() { set_app_language(QStringLiteral("nl")); }

    void the_days_backup_is_listed_and_restored() {
        PanelFixture f([](Database& db) {
            db.add_entry(EntryValues{std::nullopt, 1, "2024-06-04", "09:00", "10:00", "Gisteren", 1});
        });
        QVERIFY(f.panel);
        // The backup needs the event loop, which QTRY_VERIFY keeps running while it waits; a plain
        // QVERIFY would look too early.
        QTRY_VERIFY(!f.panel->backing_up());
        QVERIFY(f.panel->warning_line()->isHidden());
        QCOMPARE(f.panel->model()->rowCount(), 1);
        const BackupListRow& row = f.panel->model()->rows()[0];
        QCOMPARE(row.cells[0], QStringLiteral("2024-06-05 10:15"));
        QCOMPARE(row.cells[1], QStringLiteral("dagelijks"));
        QVERIFY(row.cells[2].endsWith(" kB"));
        // The number of entries in the backup: only "Gisteren", which was stored before the window
        // opened.
        QCOMPARE(row.cells[3], QStringLiteral("1"));

        // Added after the backup, so the store holds 3 entries and the backup 1. The question must
        // name both numbers, and a restore shows as 3 going back to 1.
        f.add("Vandaag 1");
        f.add("Vandaag 2");
        f.app->refresh_all();
        QCOMPARE(f.entries_shown(), 3);

        // Nothing selected: nothing happens. Answered no: nothing changes.
        f.press_restore();
        QVERIFY(f.prompter.shown.empty());
        f.select(0);
        f.prompter.answers = {false};
        f.press_restore();
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Box::CarefulQuestion);
        QCOMPARE(f.prompter.shown[0].text,
                 QStringLiteral("De huidige gegevens (3 registraties, met alle klanten, categorieën en instellingen) "
                                "worden vervangen door de reservekopie van 2024-06-05 10:15 (1 registraties).\n\n"
                                "Tavimosto maakt eerst een reservekopie van de huidige gegevens. Doorgaan?"));
        QCOMPARE(f.db().entries().size(), std::size_t(3));

        f.prompter.answers = {true};
        f.press_restore();
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("De reservekopie van 2024-06-05 10:15 is teruggezet."));
        QCOMPARE(f.db().entries().size(), std::size_t(1));
        QCOMPARE(f.entries_shown(), 1); // the window was refreshed
        // The store as it was before is the newest backup now.
        QCOMPARE(f.panel->model()->rowCount(), 2);
        QCOMPARE(f.panel->model()->rows()[0].cells[1], QStringLiteral("vóór terugzetten"));
        // Three entries prove that this copy was taken before the store was replaced; taken
        // afterwards it would hold 1.
        QCOMPARE(f.panel->model()->rows()[0].cells[3], QStringLiteral("3"));
    }

    void a_backup_of_a_newer_version_is_refused() {
        PanelFixture f;
        QTRY_VERIFY(!f.panel->backing_up());
        {
            // Changes the backup file itself. The block closes the connection before the panel
            // reads the file again.
            sql::Connection backup(f.panel->model()->rows()[0].file.path);
            backup.exec("PRAGMA user_version = 7");
        }
        // The list still holds what it read before the version changed.
        f.panel->refresh_backups();
        QCOMPARE(f.panel->model()->rows()[0].cells[1], QStringLiteral("dagelijks (nieuwere versie)"));
        // The backup was made of an empty store, so a restore would remove this entry; the count
        // of 1 below shows that it did not happen.
        f.add("Blijft");
        f.select(0);
        f.press_restore();
        QCOMPARE(f.prompter.shown.back().kind, Box::Error);
        QCOMPARE(f.prompter.shown.back().text,
                 QStringLiteral("Deze reservekopie is gemaakt door een nieuwere versie van Tavimosto en kan niet "
                                "worden teruggezet. Er is niets gewijzigd."));
        QCOMPARE(f.db().entries().size(), std::size_t(1));
        // A refused restore does not leave a copy of the current store behind either.
        QCOMPARE(f.panel->model()->rowCount(), 1);
    }

    // Another program holds the store's write lock while the user restores: the window shows a busy cursor and
    // says what it waits for, and goes on handling its events (here the one that lets the lock go).
    void a_restore_says_what_it_waits_for() {
        PanelFixture f([](Database& db) {
            db.add_entry(EntryValues{std::nullopt, 1, "2024-06-04", "09:00", "10:00", "Gisteren", 1});
        });
        QTRY_VERIFY(!f.panel->backing_up());
        f.add("Vandaag");
        f.app->refresh_all();
        f.select(0);

        sql::Connection other(db_path());
        // Takes the write lock at once, without having to write anything.
        other.exec("BEGIN IMMEDIATE");
        bool let_go = false;
        // Fires only if the restore keeps handling events. Were the window blocked, the lock would
        // not be released during the click.
        QTimer::singleShot(600, [&] {
            other.exec("COMMIT");
            let_go = true;
        });
        QStringList shown;
        bool busy_cursor = false;
        // The status line and the busy cursor exist only while press_restore() runs, so they are
        // sampled every 10 ms during the click. Each text is kept once.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QLabel* status = f.panel->status_line();
            if (status->isVisible() && !shown.contains(status->text()))
                shown << status->text();
            // overrideCursor() is null while no override is set, so that is tested before its
            // shape.
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                busy_cursor = true;
        });
        watch.start();
        f.prompter.answers = {true};
        f.press_restore();
        watch.stop();

        QVERIFY(let_go);
        QVERIFY(busy_cursor);
        QVERIFY2(shown.contains(u"Wachten tot een ander programma klaar is met schrijven in de gegevens…"_s),
                 qPrintable(shown.join(" | ")));
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("De reservekopie van 2024-06-05 10:15 is teruggezet."));
        QCOMPARE(f.db().entries().size(), std::size_t(1));
        // Done: the cursor and the line are as before.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.panel->status_line()->isHidden());
    }

    void backups_dated_after_today_are_listed_with_a_warning_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        // The 2 in the warning is the number of backups the test makes with a later date.
        QTest::newRow("nl") << u"nl"_s << u"dagelijks (datum na vandaag)"_s
                            << u"2 reservekopieën dragen een datum na vandaag: de klok van de computer stond verkeerd "
                               "toen ze werden gemaakt. Ze worden bewaard en tellen niet mee bij het opruimen."_s;
        QTest::newRow("en") << u"en"_s << u"daily (dated after today)"_s
                            << u"2 backups are dated after today: the computer's clock was wrong when they were made. "
                               "They are kept and do not count when old backups are removed."_s;
    }
    void backups_dated_after_today_are_listed_with_a_warning() {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        // The language is stored before the window is built, so that the window starts in it.
        PanelFixture f([&](Database& db) { db.set_setting("app_language", language); });
        QTRY_VERIFY(!f.panel->backing_up());
        auto* line = f.panel->findChild<QLabel*>("backup_future_warning");
        QVERIFY(line && line->isHidden());
        // The fixture's clock stands at 2024-06-05, so 1 and 2 July are both after today. These
        // backups bypass the panel, which lists them only after refresh_backups().
        for (int day = 1; day <= 2; ++day)
            QVERIFY(!make_backup(f.db().connection().handle(), db_path(), BackupKind::daily,
                                 QDateTime(QDate(2024, 7, day), QTime(8, 0)))
                         .failure);
        f.panel->refresh_backups();
        // The day's own backup and the two later ones. The newest comes first, so row 0 is that of
        // 2 July and carries the mark.
        QCOMPARE(f.panel->model()->rowCount(), 3);
        QCOMPARE(f.panel->model()->rows()[0].cells[1], kind);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), warning);
    }

    void a_failed_backup_shows_one_muted_line_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("start");
        QTest::newRow("nl") << u"nl"_s << u"Reservekopie mislukt: de map "_s;
        QTest::newRow("en") << u"en"_s << u"Backup failed: the folder "_s;
    }
    void a_failed_backup_shows_one_muted_line() {
        QFETCH(QString, language);
        QFETCH(QString, start);
        PanelFixture f([&](Database& db) {
            db.set_setting("app_language", language);
            // A file where the backups folder should be.
            QFile blocker(backup_folder(db_path()));
            // Opening for writing creates the file, which stays after blocker is closed and keeps
            // a folder of that name from being made. It must be there before the window starts its
            // first backup. A failing QVERIFY leaves only this lambda, not the test.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        });
        // backing_up() turns false after a failure too.
        QTRY_VERIFY(!f.panel->backing_up());
        QVERIFY(f.panel->warning_line()->isVisible());
        QVERIFY2(f.panel->warning_line()->text().startsWith(start), qPrintable(f.panel->warning_line()->text()));
        QCOMPARE(f.panel->model()->rowCount(), 0);
        // The program goes on.
        f.add("Werk");
        f.app->refresh_all();
        QCOMPARE(f.entries_shown(), 1);
    }
};

QTEST_MAIN(TestBackupPanel)
#include "test_backup_panel.moc"
