// Two windows on one store, as when an hours document is opened from the file manager while the program runs.
// The window under test is the real main window; the other window is a real second process
// (store_process_child) that imports, restores, adds, deletes or undoes an import on the same file. What the
// other one commits shows here within two seconds, and an edit opened here lands only on the entry it showed.
#include "core/times.h"
#include "model/hours_model.h"
#include "store/settings_keys.h"
#include "support/app_fixture.h"
#include "views/backup_list_model.h"
#include "views/backup_panel.h"
#include "views/dashboard_view.h"
#include "views/entries_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"
#include "views/settings_view.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

const QString CHILD = QStringLiteral(STORE_PROCESS_CHILD);

// Runs the other window's one write: starts it, lets it open the store, says "go" and gives its output.
QStringList run_other_window(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(CHILD, arguments);
    if (!child.waitForStarted(10000))
        return {QStringLiteral("not started")};
    child.waitForReadyRead(10000);
    child.readLine(); // "ready"
    child.write("go\n");
    child.waitForBytesWritten(10000);
    child.waitForFinished(60000);
    QStringList lines;
    for (const QByteArray& line : child.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed());
    if (child.exitCode() != 0)
        lines << QStringLiteral("exit %1").arg(child.exitCode());
    return lines;
}

// An hours document of entries on 2024-06-04 (in the fixed clock's week), each as "start-end".
QString write_document(const QString& folder, const QString& name, const QStringList& times) {
    QByteArrayList entries;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const QStringList span = times[i].split(u'-');
        entries << QStringLiteral(R"({"id":"%1-%2","date":"2024-06-04","start":"%3","end":"%4","customer":"Acme",)"
                                  R"("task":"Montage %2","category":"Klantwerk","billable":true})")
                       .arg(name)
                       .arg(i)
                       .arg(span[0], span[1])
                       .toUtf8();
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".tavimosto"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(R"({"version":2,"employeeName":"Jonas","entries":[)" + entries.join(',') + "]}");
    return path;
}

struct TwoWindows : AppFixture {
    explicit TwoWindows(const std::function<void(Database&)>& prepare = {}) : AppFixture(prepare) { app->show(); }

    QString week_figure() const { return app->dashboard_view()->stat(QStringLiteral("week"))->text(); }

    // The entry dialog opened on the entry with this description, its description typed over.
    EntryDialog* open_and_retype(const QString& description, const QString& typed) {
        std::optional<EntryRow> entry;
        for (const EntryRow& row : db().entries())
            if (row.description() == description)
                entry = row;
        if (!entry)
            return nullptr;
        app->open_entry_dialog(entry);
        auto* dialog = this->dialog<EntryDialog>();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("description"));
        field->selectAll();
        QTest::keyClicks(field, typed);
        return dialog;
    }

    void press_save(EntryDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
    }

    int count_described(const QString& description) {
        int count = 0;
        for (const EntryRow& row : db().entries())
            count += row.description() == description ? 1 : 0;
        return count;
    }

    BackupPanel* backups() const { return app->settings_view()->findChild<BackupPanel*>(); }
};

void add_work(Database& db, const QString& description) {
    db.add_entry(EntryValues{db.ensure_customer(QStringLiteral("Acme")), 1, QStringLiteral("2024-06-05"),
                             QStringLiteral("09:00"), QStringLiteral("10:00"), description, 1});
}

} // namespace

class TestTwoWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void another_windows_import_shows_within_two_seconds() {
        TwoWindows f([](Database& db) { add_work(db, QStringLiteral("Eigen werk")); });
        QCOMPARE(f.week_figure(), format_minutes(60));
        const QString document = write_document(f.folder.path(), QStringLiteral("jonas"),
                                                {QStringLiteral("08:00-12:00"), QStringLiteral("13:00-15:00")});
        QCOMPARE(run_other_window({QStringLiteral("import"), document}), QStringList{QStringLiteral("stored 2")});
        // No click, no view switch: the window looks by itself.
        QElapsedTimer waited;
        waited.start();
        QTRY_COMPARE_WITH_TIMEOUT(f.week_figure(), format_minutes(7 * 60), 2500);
        QVERIFY2(waited.elapsed() <= 2500, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(f.app->entries_view()->table()->model()->rowCount(), 3);
        // Nothing changed since: the look reads nothing.
        QVERIFY(!f.app->model().check_outside_writes());
    }

    void a_stale_edit_never_lands_on_an_entry_made_after_a_restore() {
        TwoWindows f([](Database& db) { add_work(db, QStringLiteral("Voor de kopie")); });
        QTRY_VERIFY(!f.backups()->backing_up());
        const QString backup = f.backups()->model()->rows()[0].file.path;
        add_work(f.db(), QStringLiteral("Na de kopie"));
        f.app->refresh_all();
        const qint64 after_backup = f.db().entries().front().id;

        EntryDialog* dialog = f.open_and_retype(QStringLiteral("Na de kopie"), QStringLiteral("Verouderd"));
        QVERIFY(dialog);
        QCOMPARE(run_other_window({QStringLiteral("restore"), backup, QStringLiteral("0")}).value(1),
                 QString::number(static_cast<int>(RestoreOutcome::restored)));
        const QStringList added = run_other_window({QStringLiteral("add"), QStringLiteral("Nieuw na herstel")});
        QCOMPARE(added.size(), 1);
        // The id of the entry made before the restore is never given again.
        QVERIFY2(added[0].section(u' ', 1).toLongLong() > after_backup, qPrintable(added[0]));

        f.prompter.choices = {1}; // Terug
        f.press_save(dialog);
        QCOMPARE(f.prompter.choice_answers.size(), 1);
        QVERIFY(
            f.prompter.shown.back().text.startsWith(QStringLiteral("Deze registratie is intussen elders verwijderd")));
        QCOMPARE(f.prompter.choice_answers[0],
                 (QStringList{QStringLiteral("Als nieuwe registratie opslaan"), QStringLiteral("Terug")}));
        QCOMPARE(f.dialog<EntryDialog>(), dialog); // still open, with the typed text
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("description"))->text(), QStringLiteral("Verouderd"));
        QCOMPARE(f.count_described(QStringLiteral("Nieuw na herstel")), 1);
        QCOMPARE(f.count_described(QStringLiteral("Verouderd")), 0);

        f.prompter.choices = {0}; // as a new entry
        f.press_save(dialog);
        QTRY_VERIFY(!f.dialog<EntryDialog>());
        QCOMPARE(f.count_described(QStringLiteral("Nieuw na herstel")), 1);
        QCOMPARE(f.count_described(QStringLiteral("Verouderd")), 1);
    }

    void a_stale_edit_of_an_undone_import_or_a_deleted_entry_is_not_lost() {
        TwoWindows f([](Database& db) { add_work(db, QStringLiteral("Eigen werk")); });
        const QString document =
            write_document(f.folder.path(), QStringLiteral("undo"), {QStringLiteral("08:00-12:00")});
        QCOMPARE(run_other_window({QStringLiteral("import"), document}), QStringList{QStringLiteral("stored 1")});
        QTRY_COMPARE_WITH_TIMEOUT(f.app->entries_view()->table()->model()->rowCount(), 2, 2500);

        // The import is undone in the other window while its entry is open here.
        EntryDialog* dialog = f.open_and_retype(QStringLiteral("Montage 0"), QStringLiteral("Montage gecorrigeerd"));
        QVERIFY(dialog);
        QCOMPARE(run_other_window({QStringLiteral("undo")}), QStringList{QStringLiteral("removed 1")});
        f.prompter.choices = {0}; // as a new entry
        f.press_save(dialog);
        QTRY_VERIFY(!f.dialog<EntryDialog>());
        QCOMPARE(f.prompter.choice_answers.size(), 1);
        QCOMPARE(f.count_described(QStringLiteral("Montage gecorrigeerd")), 1);

        // The entry is deleted in the other window while it is open here: going back keeps the dialog.
        dialog = f.open_and_retype(QStringLiteral("Eigen werk"), QStringLiteral("Eigen werk, aangevuld"));
        QVERIFY(dialog);
        const qint64 id = [&] {
            for (const EntryRow& row : f.db().entries())
                if (row.description() == QStringLiteral("Eigen werk"))
                    return row.id;
            return qint64(0);
        }();
        QCOMPARE(run_other_window({QStringLiteral("delete"), QString::number(id)}),
                 QStringList{QStringLiteral("deleted")});
        f.prompter.choices = {1}; // Terug
        f.press_save(dialog);
        QCOMPARE(f.prompter.choice_answers.size(), 2);
        QCOMPARE(f.dialog<EntryDialog>(), dialog);
        QCOMPARE(f.count_described(QStringLiteral("Eigen werk, aangevuld")), 0);
        dialog->reject();
    }

    void an_edit_of_an_entry_changed_elsewhere_asks_and_can_overwrite() {
        TwoWindows f([](Database& db) { add_work(db, QStringLiteral("Origineel")); });
        EntryDialog* dialog = f.open_and_retype(QStringLiteral("Origineel"), QStringLiteral("Van dit venster"));
        QVERIFY(dialog);
        {
            // Another connection changes the entry meanwhile.
            Database other(db_path(), f.clock);
            EntryRow row = other.entries().front();
            other.update_entry(row.id, EntryValues{row.customer_id(), row.project_id, row.work_date(), row.start_time(),
                                                   row.end_time(), QStringLiteral("Van elders"), 1});
        }
        f.prompter.choices = {2}; // Terug
        f.press_save(dialog);
        QCOMPARE(f.prompter.choice_answers.size(), 1);
        QCOMPARE(f.prompter.choice_answers.back(),
                 (QStringList{QStringLiteral("Als nieuwe registratie opslaan"), QStringLiteral("Overschrijven"),
                              QStringLiteral("Terug")}));
        QCOMPARE(f.count_described(QStringLiteral("Van elders")), 1);
        f.prompter.choices = {1}; // Overschrijven
        f.press_save(dialog);
        QTRY_VERIFY(!f.dialog<EntryDialog>());
        QCOMPARE(f.count_described(QStringLiteral("Van elders")), 0);
        QCOMPARE(f.count_described(QStringLiteral("Van dit venster")), 1);
        QCOMPARE(f.db().entries().size(), std::size_t(1));
    }

    void a_write_here_right_after_one_elsewhere_reads_what_the_other_wrote() {
        TwoWindows f;
        {
            Database other(db_path(), f.clock);
            other.add_customer(QStringLiteral("Van elders"));
        }
        // Before the window's own look: a write here that touches no client still brings the other's client.
        f.app->model().add_category(QStringLiteral("Nieuw"), QStringLiteral("#123456"));
        const std::vector<ClientRow>& clients = f.app->model().clients();
        QVERIFY(std::any_of(clients.begin(), clients.end(),
                            [](const ClientRow& client) { return client.name == QStringLiteral("Van elders"); }));
        QVERIFY(!f.app->model().check_outside_writes());
    }

    void a_running_timer_goes_through_a_restore() {
        TwoWindows f([](Database& db) { add_work(db, QStringLiteral("Voor de kopie")); });
        QTRY_VERIFY(!f.backups()->backing_up());
        const QString backup = f.backups()->model()->rows()[0].file.path;
        // The timer is started here, by the user, after the backup was made.
        DashboardView* dashboard = f.app->dashboard_view();
        QTest::keyClicks(dashboard->timer_customer()->lineEdit(), QStringLiteral("Acme"));
        QTest::mouseClick(dashboard->timer_button(), Qt::LeftButton);
        const std::optional<QString> started = f.db().get_setting(settings_keys::TIMER_STARTED);
        QVERIFY(started && !started->isEmpty());

        // The restore question says so when the restore is made here.
        f.app->show_view(QStringLiteral("settings"));
        QTableView* table = f.backups()->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        f.prompter.answers = {false};
        QTest::mouseClick(f.backups()->findChild<QPushButton*>(QStringLiteral("restore_backup")), Qt::LeftButton);
        QVERIFY2(f.prompter.shown.back().text.startsWith(QStringLiteral("De timer loopt sinds 10:15 voor Acme; ")),
                 qPrintable(f.prompter.shown.back().text));

        // Restored in the other window: the timer runs on, here and in the store.
        QCOMPARE(run_other_window({QStringLiteral("restore"), backup, QStringLiteral("0")}).value(1),
                 QString::number(static_cast<int>(RestoreOutcome::restored)));
        QCOMPARE(f.db().get_setting(settings_keys::TIMER_STARTED), started);
        QTRY_COMPARE_WITH_TIMEOUT(f.app->entries_view()->table()->model()->rowCount(), 1, 2500);
        QTest::qWait(1100); // a tick of the clock
        QCOMPARE(dashboard->timer_button()->text(), QStringLiteral("■  Stop timer"));
        QCOMPARE(dashboard->timer_customer()->currentText(), QStringLiteral("Acme"));
        QTest::mouseClick(dashboard->timer_button(), Qt::LeftButton);
        QVERIFY(f.db().get_setting(settings_keys::TIMER_STARTED).value_or(QString()).isEmpty());
        // The run became an entry of the restored store, with its client (made after the backup, so carried over).
        const std::vector<EntryRow> entries = f.db().entries();
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries.front().customer_name(), QStringLiteral("Acme"));
    }
};

QTEST_MAIN(TestTwoWindows)
#include "test_two_windows.moc"
