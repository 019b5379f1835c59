// Pictures of the entries view narrowed by period, people and search, with its totals line; of the dashboard
// naming the subcontractors' part of its figures; and of the draft preview with a period and unticked lines.
// Not a test: run it by hand, for example
//   xvfb-run -a build/tests/filter_screenshots shots en
// which writes shots/en_1180x760_entries_filtered.png and the like at the three window sizes.
#include "app/hours_app.h"
#include "core/language.h"
#include "invoicing/billit_preview_dialog.h"
#include "invoicing/billit_view.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"
#include "views/entries_view.h"
#include "views/entry_table.h"
#include "views/period_picker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// Builds a store in a temporary folder, opens the real window on it and works the filters with key
// presses, saving a picture after each step. Returns 2 for missing arguments, 1 when the preview
// does not open and 0 at the end.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program's own name is the first argument, so two given arguments make three.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: filter_screenshots <folder> <nl|en>\n");
        return 2;
    }
    const QString out = args[1];
    const QString language = args[2];
    // Saving an image does not create folders, so the output folder must exist first.
    QDir().mkpath(out);

    QTemporaryDir folder;
    // Set before the first db_path() call, so that the store lands in the temporary folder and not
    // among the user's own data.
    qputenv("LOCALAPPDATA", folder.path().toUtf8());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data-home")).toUtf8());
    // The default moment is Wednesday 2024-06-05, so "this week" and "this month" give the same
    // pictures on any day.
    FixedClock clock;
    ScriptedPrompter prompter;
    {
        // This scope closes the filling connection before the window opens its own. The language
        // is stored here because the window is to start with it.
        Database db(db_path(), clock);
        db.set_setting(QStringLiteral("app_language"), language);
        fill_sample_data(db, 6);
        const struct {
            const char* id;
            const char* sender;
            const char* date;
            const char* start;
            const char* end;
            const char* description;
        } sent[] = {{"m-1", "Jan Peeters", "2024-06-05", "07:30", "11:00", "Kabelgoten plaatsen"},
                    {"m-2", "Jan Peeters", "2024-06-04", "08:00", "16:30", "Verdeelkast aansluiten"},
                    {"m-3", "Sofie Claes", "2024-06-03", "09:00", "12:00", "Keuring installatie"}};
        // The client and category carry names that fill_sample_data added above; with a category
        // count of 6, Ontwikkeling is among them.
        for (const auto& s : sent) {
            IncomingEntry entry;
            entry.device_entry_id = QString::fromLatin1(s.id);
            entry.employee_name = QString::fromLatin1(s.sender);
            entry.work_date = QString::fromLatin1(s.date);
            entry.start_time = QString::fromLatin1(s.start);
            entry.end_time = QString::fromLatin1(s.end);
            entry.customer_name = QStringLiteral("Acme Consulting");
            entry.task_description = QString::fromLatin1(s.description);
            entry.category = QStringLiteral("Ontwikkeling");
            db.import_mobile_entry(entry);
        }
    }
    HoursApp app(db_path(), clock, prompter);
    app.show();
    EntriesView* entries = app.entries_view();
    PeriodPicker* period = entries->period_picker();
    // Home goes to the first item and each Down moves one further, so index 2 is Home, Down, Down
    // whatever was chosen before. The indexes used below depend on the order of the items in each
    // box.
    const auto choose = [](QComboBox* box, int index) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    };
    const QSize sizes[] = {{940, 640}, {1180, 760}, {1600, 975}};
    for (const QSize& size : sizes) {
        app.resize(size);
        const auto save = [&](QWidget* what, const QString& name) {
            // Lets the event loop run, so pending layout and painting are done before the picture
            // is taken. A name comes out as en_1180x760_dashboard_sent.png.
            QTest::qWait(50);
            what->grab().save(
                QStringLiteral("%1/%2_%3x%4_%5.png").arg(out, language).arg(size.width()).arg(size.height()).arg(name),
                "PNG");
        };
        app.show_view(QStringLiteral("dashboard"));
        save(&app, QStringLiteral("dashboard_sent"));

        // This week, own hours.
        app.show_view(QStringLiteral("entries"));
        choose(period->choice(), 1);
        choose(entries->people_choice(), 1);
        save(&app, QStringLiteral("entries_own_this_week"));
        // A typed range, one sender and a search.
        choose(entries->people_choice(), 2);
        // The typed range must be chosen before its two fields are filled in.
        choose(period->choice(), 5);
        period->from_field()->clear();
        // ISO week 23 of 2024 starts on Monday 2024-06-03, so with the end typed below the range
        // is 3 to 5 June. Tab leaves the field, as a user would after typing.
        QTest::keyClicks(period->from_field(), QStringLiteral("2024-W23"));
        QTest::keyClick(period->from_field(), Qt::Key_Tab);
        period->to_field()->clear();
        QTest::keyClicks(period->to_field(), QStringLiteral("2024-06-05"));
        QTest::keyClick(period->to_field(), Qt::Key_Return);
        entries->search_field()->clear();
        // Among the sent entries, "Kabelgoten plaatsen" of Jan Peeters on 5 June is the one with
        // this text.
        QTest::keyClicks(entries->search_field(), QStringLiteral("kabel"));
        save(&app, QStringLiteral("entries_range_sender_search"));
        // A range that runs backwards: the message, the list as it was.
        period->to_field()->clear();
        // This lies before the start of week 23, which is still in the first field.
        QTest::keyClicks(period->to_field(), QStringLiteral("2024-05-01"));
        QTest::keyClick(period->to_field(), Qt::Key_Return);
        save(&app, QStringLiteral("entries_bad_range"));
        // The same window serves all three sizes, so search, people and period go back to their
        // first state; otherwise this round's filters would still be set in the next one.
        entries->search_field()->clear();
        choose(entries->people_choice(), 0);
        choose(period->choice(), 0);
    }

    // The preview of Acme's draft with this month and one line unticked.
    app.show_view(QStringLiteral("entries"));
    EntryTable* table = entries->table();
    // Looks for the first row of Acme, since the row order and the ids are not fixed here. The
    // filters were reset above, so they do not hide its entries.
    for (int row = 0; row < table->entry_model()->rowCount(); ++row) {
        if (table->entry_model()->entry(row).customer_name() == QLatin1String("Acme Consulting")) {
            table->select_id(table->entry_model()->entry(row).id);
            break;
        }
    }
    app.billit_view()->run_invoicing_action(table->selected_id());
    // The dialog is looked up right after the action, so the action has to return while the dialog
    // is still open.
    if (auto* preview = app.findChild<BillitPreviewDialog*>()) {
        choose(preview->period_picker()->choice(), 3);
        // Row 1 is the second line. The space key goes to the viewport and acts on the current
        // line, so the line must be made current first.
        preview->lines()->setCurrentRow(1);
        QTest::keyClick(preview->lines()->viewport(), Qt::Key_Space);
        QTest::qWait(50);
        // Taken once, after the loop, so the name carries no window size: en_preview_unticked.png.
        preview->grab().save(QStringLiteral("%1/%2_preview_unticked.png").arg(out, language), "PNG");
    } else {
        std::fprintf(stderr, "no preview opened\n");
        return 1;
    }
    return 0;
}
