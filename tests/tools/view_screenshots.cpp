// Saves a picture of every view at the smallest, the default and a large window size, on a store filled
// with sample data, so that a developer can look at the layouts. Not a test: run it by hand, for example
//   xvfb-run -a build/tests/tools/view_screenshots shots en 15
// which writes shots/en_1180x760_entries.png and the like. A fourth argument limits it to one view key. The
// reports view is shot in its week and its month (shots/en_1180x760_reports_month.png), and the timesheet of
// the first client of its month is written beside them (shots/en_timesheet.pdf; pdftoppm turns it into PNG).
// Shot alone ("settings"), the settings view lists two backups dated after today as well; shot alone
// ("entries"), the entries view shows its empty fields of a typed range; shot alone ("dashboard"), a timer runs;
// "client_field" shoots the client fields' suggestions (timer panel at two sizes, the entry dialog). With the
// categories view, the dialog that edits the first category is shot too (shots/en_1180x760_projects_edit.png);
// with the week, a span being dragged over Thursday afternoon (shots/en_1180x760_week_drag.png).
#include "app/hours_app.h"
#include "core/language.h"
#include "incoming/hours_reader.h"
#include "reports/reports_view.h"
#include "reports/timesheet_pdf.h"
#include "store/backups.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/report_figures.h"
#include "store/settings_keys.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"
#include "views/categories_view.h"
#include "views/category_dialog.h"
#include "views/dashboard_view.h"
#include "views/entries_view.h"
#include "views/entry_dialog.h"
#include "views/period_picker.h"
#include "views/week_canvas.h"
#include "views/week_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <future>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: view_screenshots <folder> <nl|en> <categories> [view key]\n");
        return 2;
    }
    const QString out = args[1];
    const QString language = args[2];
    const int categories = args[3].toInt();
    const QString only = args.size() > 4 ? args[4] : QString();
    QDir().mkpath(out);

    QTemporaryDir folder;
    qputenv("LOCALAPPDATA", folder.path().toUtf8());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data-home")).toUtf8());
    FixedClock clock;
    ScriptedPrompter prompter;
    {
        Database db(db_path(), clock);
        db.set_setting(QStringLiteral("app_language"), language);
        fill_sample_data(db, categories);
        // Hours of two subcontractors, for the reports' choice of whose hours.
        db.connection().exec("UPDATE entries SET mobile_employee = 'Piet Janssens' WHERE work_date = '2024-06-05';"
                             "UPDATE entries SET mobile_employee = 'Sofie' WHERE work_date = '2024-05-30'");
        db.set_setting(settings_keys::USER_NAME, QStringLiteral("Eva Peeters"));
        // Two imports from subcontractors, for the incoming view's list.
        const auto message = [](const char* json) {
            return QStringLiteral("VEDO_RASK_DATA:") +
                   QString::fromLatin1(
                       QByteArray(json).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        import_hours_message(db, message(R"({"version":2,"employeeName":"Sam Peeters","entries":[)"
                                         R"({"id":"s1","date":"2024-06-03","start":"08:00","end":"12:30",)"
                                         R"("customer":"Bakkerij Claes","task":"Tegels keuken","category":"Montage"},)"
                                         R"({"id":"s2","date":"2024-06-04","start":"13:00","end":"16:45",)"
                                         R"("customer":"Bakkerij Claes","task":"Voegen","category":"Montage"}]})"));
        clock.set(clock.now().addSecs(3600));
        import_hours_message(db,
                             message(R"({"version":2,"employeeName":"Lien Wouters","entries":[)"
                                     R"({"id":"l1","date":"2024-06-05","start":"09:00","end":"11:00",)"
                                     R"("customer":"Studio Noord","task":"Elektriciteit","category":"Klantwerk"}]})"));
        // Shot alone, the settings view also shows two backups that a clock running ahead dated after today.
        if (only == QLatin1String("settings")) {
            for (int days = 10; days <= 11; ++days)
                make_backup(db.connection().handle(), db_path(), BackupKind::daily, clock.now().addDays(days));
        }
    }
    // "loading": the window of a long list before the list is there (read after the first paint, held back
    // here until the shots are taken): the dashboard, and the entries view saying it is loading.
    std::promise<void> list_wanted;
    const std::shared_future<void> gate = list_wanted.get_future().share();
    const bool loading = only == QLatin1String("loading");
    HoursApp app(db_path(), clock, prompter, loading ? 1 : HoursApp::LIST_READ_AFTER_PAINT_FROM,
                 [&clock, gate](const QString& path) {
                     gate.wait();
                     return HoursModel::read_list(path, clock);
                 });
    app.show();
    if (loading) {
        for (const QSize& size : {QSize(940, 640), QSize(1180, 760), QSize(1600, 975)}) {
            app.resize(size);
            for (const QString& key : {QStringLiteral("dashboard"), QStringLiteral("entries")}) {
                QTest::mouseClick(app.nav_button(key), Qt::LeftButton);
                QTest::qWait(200);
                app.grab().save(QStringLiteral("%1/%2_%3x%4_loading_%5.png")
                                    .arg(out, language)
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(key),
                                "PNG");
            }
        }
        list_wanted.set_value();
        return 0;
    }
    // "client_field": the timer panel's and the entry dialog's client field with the suggestions for a typed
    // "bakkerij" (two clients) and the hint that it is no client yet.
    if (only == QLatin1String("client_field")) {
        for (const QSize& size : {QSize(940, 640), QSize(1600, 975)}) {
            app.resize(size);
            app.show_view(QStringLiteral("dashboard"));
            QLineEdit* field = app.dashboard_view()->timer_customer()->lineEdit();
            field->setFocus();
            field->clear();
            QTest::keyClicks(field, QStringLiteral("bakkerij"));
            QTest::qWait(200);
            app.grab().save(
                QStringLiteral("%1/%2_%3x%4_timer_client.png").arg(out, language).arg(size.width()).arg(size.height()),
                "PNG");
            QTest::keyClick(field, Qt::Key_Escape);
        }
        QTest::mouseClick(app.add_hours_button(), Qt::LeftButton);
        if (auto* dialog = app.findChild<EntryDialog*>()) {
            QLineEdit* field = dialog->findChild<QComboBox*>(QStringLiteral("customer"))->lineEdit();
            QTest::keyClicks(field, QStringLiteral("bakkerij"));
            QTest::keyClick(field, Qt::Key_Down);
            QTest::qWait(200);
            dialog->grab().save(QStringLiteral("%1/%2_entry_dialog_client.png").arg(out, language), "PNG");
        }
        return 0;
    }
    const QSize sizes[] = {{940, 640}, {1180, 760}, {1600, 975}};
    for (const QSize& size : sizes) {
        app.resize(size);
        for (const QString& key : HoursApp::view_keys()) {
            if (!only.isEmpty() && key != only)
                continue;
            app.show_view(key);
            // Shot alone, the dashboard shows a timer that runs since an hour and a half.
            if (only == QLatin1String("dashboard") && key == only &&
                !app.db().get_setting(QStringLiteral("timer_started"))) {
                app.dashboard_view()->timer_customer()->setEditText(QStringLiteral("Bakkerij Claes"));
                clock.set(clock.now().addSecs(-5400));
                app.dashboard_view()->timer_button()->click();
                clock.set(clock.now().addSecs(5400));
                app.dashboard_view()->timer_tick();
            }
            // Shot alone, the entries view shows its range of typed dates, empty (the forms it reads).
            if (only == QLatin1String("entries") && key == only) {
                QComboBox* choice = app.entries_view()->period_picker()->choice();
                choice->setCurrentIndex(choice->count() - 1);
                Q_EMIT choice->activated(choice->count() - 1);
            }
            QTest::qWait(200);
            const QString name =
                QStringLiteral("%1/%2_%3x%4_%5.png").arg(out, language).arg(size.width()).arg(size.height()).arg(key);
            app.grab().save(name, "PNG");
            if (key == QLatin1String("reports")) {
                ReportsView* reports = app.reports_view();
                reports->show_mode(ReportsView::Mode::Month);
                QTest::qWait(200);
                app.grab().save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_month.png")), "PNG");
                reports->show_mode(ReportsView::Mode::Week);
            }
            if (key == QLatin1String("week")) {
                // A span dragged over Thursday afternoon, held: the drag in progress.
                WeekCanvas* canvas = app.week_view()->canvas();
                const QPoint from = canvas->point_at(3, 13 * 60);
                const QPoint to = canvas->point_at(3, 15 * 60 + 30);
                QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
                QTest::mouseMove(canvas, (from + to) / 2);
                QTest::mouseMove(canvas, to);
                QTest::qWait(100);
                app.grab().save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_drag.png")), "PNG");
                QTest::keyClick(canvas, Qt::Key_Escape);
                QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
            }
            if (key == QLatin1String("projects")) {
                auto* projects = app.findChild<CategoriesView*>();
                if (auto* edit = projects->findChild<QPushButton*>(QStringLiteral("edit_project"))) {
                    edit->click();
                    QTest::qWait(200);
                    if (CategoryDialog* dialog = projects->open_dialog()) {
                        dialog->grab().save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_edit.png")),
                                            "PNG");
                        dialog->reject();
                    }
                }
            }
        }
    }
    if (only.isEmpty() || only == QLatin1String("reports")) {
        const std::vector<ClientMonthMinutes> clients = month_clients(app.db(), clock.today(), People::everyone());
        if (!clients.empty()) {
            Timesheet sheet;
            sheet.user_name = app.db().get_setting(settings_keys::USER_NAME).value_or(QString());
            sheet.client_name = clients.front().name;
            sheet.vat_number = clients.front().vat_number;
            sheet.month = QDate(clock.today().year(), clock.today().month(), 1);
            sheet.hourly_rate_cents = clients.front().hourly_rate_cents;
            sheet.lines = timesheet_lines(app.db(), clients.front().customer_id, sheet.month, People::everyone());
            write_timesheet_pdf(QStringLiteral("%1/%2_timesheet.pdf").arg(out, language), sheet);
        }
    }
    return 0;
}
