// Measures what a user waits for at 10k, 100k and 1M entries, driving the real window (offscreen): a key in
// the search field until the table is repainted, a click on Opslaan until the window is refreshed and
// repainted, opening an entry until its dialog shows, a delete, the import of a 100-entry document, and
// start-up from process start to the first painted window with its peak memory; and a week or month switch
// in the reports. Beside them, measured in the
// same run: the floor (SQLite's C API reading every column the list needs, no join), a minimal Qt window's
// start-up, and the older reference figures (the joined query stepped without reading, a full list read).
// Run: cmake -DTAVIMOSTO_BENCH=ON ..., then build/bench/tavimosto_bench [--sizes 10000,100000] [--json file].
#include "data_generator.h"

#include "app/hours_app.h"
#include "core/clock.h"
#include "core/week_grid.h"
#include "incoming/hours_reader.h"
#include "incoming/incoming_view.h"
#include "invoicing/draft_invoice.h"
#include "model/hours_model.h"
#include "reports/reports_view.h"
#include "store/backups.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/scripted_prompter.h"
#include "views/backup_panel.h"
#include "views/entries_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"
#include "views/period_picker.h"
#include "views/settings_view.h"
#include "views/week_canvas.h"
#include "views/week_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int RUNS = 7;

// A figure over several runs: the median with the lowest and the highest.
struct Spread {
    double median = -1, low = -1, high = -1;
};

Spread spread_of(std::vector<double> times) {
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

QJsonValue json(const Spread& figure) {
    return QJsonArray{figure.median, figure.low, figure.high};
}

double elapsed_ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// One run first, not counted: it fills SQLite's page cache and lets the allocator settle, as the program's
// own earlier work would have.
Spread measure(const std::function<void()>& work, int runs = RUNS) {
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(elapsed_ms(work));
    return spread_of(times);
}

// Delivers what an input left posted (the table's reset, the update requests) and paints what became dirty,
// as the event loop does before the user sees the result.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The floor: every column of every entry that the list needs, read through SQLite's C API without join or
// order, texts as bytes.
Spread floor_scan(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, project_id, work_date, start_time, end_time, description, billable, created_at,"
                       " customer_id, billit_order_id, billed_at, mobile_source_id, mobile_employee, mobile_company,"
                       " mobile_employee_role, mobile_employee_number FROM entries",
                       -1, &statement, nullptr);
    volatile std::size_t checksum = 0;
    const Spread figure = measure([&] {
        std::size_t sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 16; ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
                    sum += static_cast<std::size_t>(sqlite3_column_int64(statement, column));
                } else {
                    const unsigned char* text = sqlite3_column_text(statement, column);
                    sum += text ? static_cast<std::size_t>(sqlite3_column_bytes(statement, column)) : 0;
                }
            }
        }
        sqlite3_reset(statement);
        checksum = checksum + sum;
    });
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return figure;
}

// The floor of every save: one write that changes nothing, committed (and synced to disk) by SQLite itself.
Spread commit_floor(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const Spread figure = measure([&] {
        sqlite3_exec(db, "UPDATE entries SET billable = 1 - billable WHERE id = 1", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return figure;
}

// The older reference: the joined query, every row stepped through, no column read.
Spread raw_query(const QString& path, const QString& search) {
    sql::Connection connection(path);
    return measure([&] {
        auto query = connection.prepare(Database::entry_list_sql());
        if (search.isEmpty())
            query->bind_null(":pattern");
        else
            query->bind(":pattern", QLatin1Char('%') + search.toLower() + QLatin1Char('%'));
        query->bind(":project", qint64(0));
        while (query->step()) {
        }
    });
}

// The process's peak resident memory. Not getrusage(): on Linux its maximum carries over from the parent
// through fork and exec, so a child started by a large benchmark would report the benchmark's size.
double peak_memory_mib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// In a fresh process: the program's window (or, with `minimal`, a window with one label) shown and painted
// once. Prints a line when painted, then the peak memory.
int child_startup(bool minimal) {
    ScriptedPrompter prompter;
    std::unique_ptr<QWidget> window;
    if (minimal) {
        auto label = std::make_unique<QLabel>(QStringLiteral("Tavimosto"));
        label->resize(1280, 800);
        window = std::move(label);
    } else {
        window = std::make_unique<HoursApp>(db_path(), system_clock(), prompter);
    }
    window->show();
    QCoreApplication::processEvents();
    window->grab(); // paints the whole window once, as the first expose does
    QTextStream(stdout) << "painted " << peak_memory_mib() << Qt::endl;
    return 0;
}

// Process start to first paint, measured from outside; the peak memory the child reports.
std::pair<Spread, Spread> startup(const QString& program, bool minimal) {
    std::vector<double> times, memory;
    for (int i = 0; i < RUNS; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(program, {minimal ? QStringLiteral("--minimal-window") : QStringLiteral("--startup")});
        QByteArray line;
        while (!line.contains('\n') && child.waitForReadyRead(120000))
            line += child.readAllStandardOutput();
        const double ms = timer.nsecsElapsed() / 1e6;
        child.waitForFinished(120000);
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 2 && words[0] == "painted") {
            times.push_back(ms);
            memory.push_back(words[1].toDouble());
        }
    }
    return {spread_of(times), spread_of(memory)};
}

// A store of the given size in the data folder that LOCALAPPDATA names, with a client that has 1,000
// unbilled billable entries for the preview.
void prepare_store(int size) {
    const QString path = db_path();
    QDir().mkpath(app_dir());
    generate_store(path, size);
    sql::Connection connection(path);
    connection.exec("INSERT INTO customers (name, vat_number, email, hourly_rate_cents)"
                    " VALUES ('Preview BV', 'BE0999999999', 'preview@example.test', 6550)");
    connection.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                    " INSERT INTO entries (project_id, work_date, start_time, end_time, description, billable,"
                    " created_at, customer_id) SELECT 1, '2025-02-03', '09:00', '10:00', 'voorbeeld', 1,"
                    " '2025-02-03T18:00:00', (SELECT id FROM customers WHERE name = 'Preview BV') FROM n");
}

template <typename T> T* find(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

EntryDialog* open_dialog(HoursApp& window) {
    settle();
    auto* dialog = window.findChild<EntryDialog*>();
    if (!dialog)
        qFatal("no entry dialog");
    return dialog;
}

// The interactions of the window at one size. `window` shows the entries view.
QJsonObject measure_window(HoursApp& window, ScriptedPrompter& prompter, const QString& documents) {
    QJsonObject result;
    EntriesView* view = window.entries_view();
    QLineEdit* search = view->search_field();
    EntryTable* table = view->table();
    QPushButton* edit = find<QPushButton>(view, "edit");
    QPushButton* remove = find<QPushButton>(view, "delete");
    search->setFocus();
    settle();

    // Typing "mont" letter by letter, then taking it back; the first letter narrows the whole list.
    std::vector<double> first, further, modifier;
    for (int run = 0; run <= RUNS; ++run) {
        std::vector<double>& firsts = run == 0 ? modifier : first; // the first run only warms up
        firsts.push_back(elapsed_ms([&] {
            QTest::keyClick(search, Qt::Key_M);
            settle();
        }));
        for (const Qt::Key key : {Qt::Key_O, Qt::Key_N, Qt::Key_T})
            further.push_back(elapsed_ms([&] {
                QTest::keyClick(search, key);
                settle();
            }));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(search, Qt::Key_Backspace);
        settle();
    }
    modifier.clear();
    for (int run = 0; run < RUNS; ++run)
        modifier.push_back(elapsed_ms([&] {
            QTest::keyClick(search, Qt::Key_Shift);
            settle();
        }));
    result["keystroke_first_ms"] = json(spread_of(first));
    result["keystroke_further_ms"] = json(spread_of(further));
    result["modifier_key_ms"] = json(spread_of(modifier));

    // Choosing a period (this week, last week, this month, last month, then every date again) and whose
    // hours (own, then everyone again) from the keyboard: the key until the list and its totals are repainted.
    QComboBox* period = view->period_picker()->choice();
    QComboBox* people = view->people_choice();
    std::vector<double> period_switches, people_switches;
    for (int run = 0; run < RUNS; ++run) {
        period->setFocus();
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Home})
            period_switches.push_back(elapsed_ms([&] {
                QTest::keyClick(period, key);
                settle();
            }));
        people->setFocus();
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Home})
            people_switches.push_back(elapsed_ms([&] {
                QTest::keyClick(people, key);
                settle();
            }));
    }
    search->setFocus();
    result["period_switch_ms"] = json(spread_of(period_switches));
    result["people_switch_ms"] = json(spread_of(people_switches));

    // Opening the newest entry: the Edit button until its dialog is shown.
    std::vector<double> opening;
    for (int run = 0; run < RUNS; ++run) {
        table->selectRow(0);
        opening.push_back(elapsed_ms([&] {
            QTest::mouseClick(edit, Qt::LeftButton);
            settle();
        }));
        open_dialog(window)->reject();
        settle();
    }
    result["open_entry_ms"] = json(spread_of(opening));

    // A new entry: Opslaan until the window is refreshed and repainted.
    std::vector<double> saving;
    for (int run = 0; run < RUNS; ++run) {
        window.open_entry_dialog();
        EntryDialog* dialog = open_dialog(window);
        find<QComboBox>(dialog, "customer")->setEditText(QStringLiteral("Klant 7"));
        find<QLineEdit>(dialog, "description")->setText(QStringLiteral("nieuw werk %1").arg(run));
        find<QLineEdit>(dialog, "date")->setText(QStringLiteral("2026-03-%1").arg(run + 1, 2, 10, QLatin1Char('0')));
        find<QLineEdit>(dialog, "start")->setText(QStringLiteral("09:00"));
        find<QLineEdit>(dialog, "end")->setText(QStringLiteral("10:30"));
        QPushButton* save = find<QPushButton>(dialog, "save");
        saving.push_back(elapsed_ms([&] {
            QTest::mouseClick(save, Qt::LeftButton);
            settle();
        }));
    }
    result["save_new_ms"] = json(spread_of(saving));

    // An edit of an older entry that moves it to another day.
    std::vector<double> editing;
    for (int run = 0; run < RUNS; ++run) {
        table->selectRow(1000 + run);
        QTest::mouseClick(edit, Qt::LeftButton);
        EntryDialog* dialog = open_dialog(window);
        find<QLineEdit>(dialog, "description")->setText(QStringLiteral("gewijzigd %1").arg(run));
        find<QLineEdit>(dialog, "date")->setText(QStringLiteral("2022-01-%1").arg(run + 3, 2, 10, QLatin1Char('0')));
        QPushButton* save = find<QPushButton>(dialog, "save");
        editing.push_back(elapsed_ms([&] {
            QTest::mouseClick(save, Qt::LeftButton);
            settle();
        }));
    }
    result["save_edit_ms"] = json(spread_of(editing));

    // Deleting the selected entry: the click, the question answered yes, the refresh and repaint.
    std::vector<double> deleting;
    for (int run = 0; run < RUNS; ++run) {
        table->selectRow(500 + run);
        deleting.push_back(elapsed_ms([&] {
            QTest::mouseClick(remove, Qt::LeftButton);
            settle();
        }));
    }
    result["delete_ms"] = json(spread_of(deleting));

    // Importing a 100-entry document through the incoming view, until the window is refreshed.
    window.show_view(QStringLiteral("incoming"));
    settle();
    QPushButton* open_document = find<QPushButton>(window.incoming_view(), "open_document");
    std::vector<double> importing;
    for (int run = 0; run <= RUNS; ++run) {
        const QString path = QStringLiteral("%1/single-%2.tavimosto").arg(documents).arg(run);
        write_hours_document(path, 100, QStringLiteral("single-%1").arg(run));
        prompter.files.push_back(path);
        const double ms = elapsed_ms([&] {
            QTest::mouseClick(open_document, Qt::LeftButton);
            settle();
        });
        if (run > 0)
            importing.push_back(ms);
    }
    result["import_document_100_ms"] = json(spread_of(importing));

    // A hundred such documents one after the other.
    QStringList paths;
    for (int run = 0; run < 100; ++run) {
        paths << QStringLiteral("%1/row-%2.tavimosto").arg(documents).arg(run);
        write_hours_document(paths.back(), 100, QStringLiteral("row-%1").arg(run));
    }
    result["import_100_documents_s"] = elapsed_ms([&] {
                                           for (const QString& path : paths) {
                                               prompter.files.push_back(path);
                                               QTest::mouseClick(open_document, Qt::LeftButton);
                                               settle();
                                           }
                                       }) /
                                       1000.0;
    window.show_view(QStringLiteral("entries"));
    settle();
    if (prompter.texts().filter(QStringLiteral("mislukt")).size() > 0 || table->model()->rowCount() == 0)
        qFatal("an interaction failed: %s", qPrintable(prompter.texts().join(QLatin1Char('\n'))));
    return result;
}

// The reports view switching periods with ◀ and ▶, from the click until the figures are read and repainted: a
// week (days, clients, categories, chart) and a month (clients with amounts, the chart of twelve months). The
// generated entries lie in 2021-2025, so the view is first moved back into them from today.
QJsonObject measure_reports(HoursApp& window) {
    QJsonObject result;
    window.show_view(QStringLiteral("reports"));
    settle();
    ReportsView* view = window.reports_view();
    QPushButton* back = find<QPushButton>(view, "report_back");
    QPushButton* on = find<QPushButton>(view, "report_on");
    const QDate today = QDate::currentDate();
    for (const ReportsView::Mode mode : {ReportsView::Mode::Week, ReportsView::Mode::Month}) {
        const bool week = mode == ReportsView::Mode::Week;
        view->show_mode(mode);
        view->go_to_today();
        view->step(week ? -static_cast<int>(QDate(2025, 6, 2).daysTo(today) / 7)
                        : -((today.year() - 2025) * 12 + today.month() - 6));
        settle();
        std::vector<double> times;
        for (int run = 0; run <= 2 * RUNS; ++run) {
            QPushButton* button = run % 2 == 0 ? back : on;
            const double ms = elapsed_ms([&] {
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
            });
            if (run > 0)
                times.push_back(ms);
        }
        result[week ? QStringLiteral("report_week_switch_ms") : QStringLiteral("report_month_switch_ms")] =
            json(spread_of(times));
    }
    window.show_view(QStringLiteral("entries"));
    settle();
    return result;
}

// The week timeline on the week of 2025-06-02 (about 380 entries at 100,000): a week back and on with ◀ ▶
// until repainted, one paint of the whole week, and a block dragged half an hour down and back (the write,
// the refresh of every view and the repaint).
QJsonObject measure_week(HoursApp& window) {
    QJsonObject result;
    window.show_view(QStringLiteral("week"));
    WeekView* view = window.week_view();
    view->go_to_today();
    view->step(-static_cast<int>(QDate(2025, 6, 2).daysTo(QDate::currentDate()) / 7));
    settle();
    WeekCanvas* canvas = view->canvas();
    int shown = 0;
    for (const WeekDay& day : canvas->days())
        shown += static_cast<int>(day.drawn.size() + day.not_drawn.size());
    result["week_entries"] = shown;
    QPushButton* back = find<QPushButton>(view, "week_back");
    QPushButton* on = find<QPushButton>(view, "week_on");
    std::vector<double> switches;
    for (int run = 0; run <= 2 * RUNS; ++run) {
        QPushButton* button = run % 2 == 0 ? back : on;
        const double ms = elapsed_ms([&] {
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        });
        if (run > 0)
            switches.push_back(ms);
    }
    result["week_switch_ms"] = json(spread_of(switches));
    settle();
    result["week_paint_ms"] = json(measure([&] { canvas->repaint(); }));

    // The first block of the busiest day, taken in its middle.
    int busiest = 0;
    for (int day = 1; day < 7; ++day) {
        if (canvas->days()[static_cast<std::size_t>(day)].drawn.size() >
            canvas->days()[static_cast<std::size_t>(busiest)].drawn.size())
            busiest = day;
    }
    if (canvas->days()[static_cast<std::size_t>(busiest)].drawn.empty())
        return result;
    const qint64 id = canvas->days()[static_cast<std::size_t>(busiest)].drawn.front().id;
    std::vector<double> drags;
    for (int run = 0; run <= 2 * RUNS; ++run) {
        const double ms = elapsed_ms([&] {
            canvas->select_id(id);
            const EntryRow row = *canvas->selected();
            const int start = day_minute(row.start_time()).value_or(0);
            const int end = day_minute(row.end_time()).value_or(0);
            const int middle = (start + end) / 2;
            const int delta = run % 2 == 0 ? 30 : -30;
            const QPoint from = canvas->point_at(busiest, middle);
            const QPoint to = canvas->point_at(busiest, middle + delta);
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(canvas, (from + to) / 2);
            QTest::mouseMove(canvas, to);
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
            settle();
        });
        if (run > 0)
            drags.push_back(ms);
    }
    result["week_drag_ms"] = json(spread_of(drags));
    window.show_view(QStringLiteral("entries"));
    settle();
    return result;
}

// 100 imported entries naming VAT numbers, against a store with 50,000 clients that have one.
QJsonObject measure_vat_import() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vat.db"));
    generate_store(path, 1000);
    add_vat_clients(path, 50000);
    Database db(path, system_clock());
    int round = 0;
    const auto import = [&] {
        const HoursImport result =
            import_hours_message(db, hours_message(100, QStringLiteral("vat-%1").arg(round++), true));
        if (result.failure || result.stored.size() != 100)
            qFatal("the VAT import stored %d entries: %s", static_cast<int>(result.stored.size()),
                   qPrintable(result.failure ? failure_message(*result.failure) : skipped_entries_text(result)));
    };
    const double cold = elapsed_ms(import);
    return QJsonObject{{"vat_import_100_first_ms", cold}, {"vat_import_100_ms", json(measure(import))}};
}

QJsonObject measure_backup(Database& db);

QJsonObject measure_size(int size, const QString& program) {
    QTemporaryDir folder;
    qputenv("LOCALAPPDATA", folder.path().toUtf8());
    prepare_store(size);
    const QString path = db_path();

    QJsonObject result{{"entries", size}};
    const auto [program_startup, program_memory] = startup(program, false);
    const auto [minimal_startup, minimal_memory] = startup(program, true);
    result["startup_ms"] = json(program_startup);
    result["startup_peak_mib"] = json(program_memory);
    result["minimal_window_startup_ms"] = json(minimal_startup);
    result["minimal_window_peak_mib"] = json(minimal_memory);
    const Spread floor = floor_scan(path);
    result["floor_scan_ms"] = json(floor);
    result["commit_floor_ms"] = json(commit_floor(path));
    result["raw_joined_query_ms"] = json(raw_query(path, QString()));

    ScriptedPrompter prompter;
    HoursApp window(db_path(), system_clock(), prompter);
    window.resize(1280, 800);
    window.show();
    window.show_view(QStringLiteral("entries"));
    settle();
    // The day's backup, made between events after the start, is done before anything is measured.
    while (window.settings_view()->findChild<BackupPanel*>()->backing_up())
        QCoreApplication::processEvents();
    result["full_list_read_ms"] = json(measure([&] { window.db().entries(); }));
    // The views that show entries drawn again after a write that changed nothing in the list.
    result["refresh_unchanged_ms"] = json(measure([&] {
        window.model().refresh(HoursModel::Entries);
        settle();
    }));

    const QJsonObject reports = measure_reports(window);
    for (auto figure = reports.begin(); figure != reports.end(); ++figure)
        result[figure.key()] = figure.value();

    const QJsonObject week = measure_week(window);
    for (auto figure = week.begin(); figure != week.end(); ++figure)
        result[figure.key()] = figure.value();

    const QJsonObject interactions = measure_window(window, prompter, folder.path());
    for (auto figure = interactions.begin(); figure != interactions.end(); ++figure)
        result[figure.key()] = figure.value();

    const QJsonObject backup = measure_backup(window.db());
    for (auto figure = backup.begin(); figure != backup.end(); ++figure)
        result[figure.key()] = figure.value();

    result["preview_1000_ms"] = json(measure([&] {
        const std::vector<EntryRow> entries = window.db().entries();
        const auto selected = std::find_if(entries.begin(), entries.end(),
                                           [](const EntryRow& row) { return row.customer_name() == "Preview BV"; });
        prepare_billit_draft(*selected, window.db().customers(), entries);
    }));
    // Last, as it reads the whole list again and again: the look for another connection's commit that the window takes
    // every two seconds, when nothing changed, and when another window added one entry: everything read anew and every
    // view redrawn. A thousand looks per run: the figure in milliseconds is the microseconds of one look.
    result["outside_check_unchanged_us"] = json(measure([&] {
        for (int look = 0; look < 1000; ++look)
            window.model().check_outside_writes();
    }));
    {
        Database other(db_path(), system_clock());
        std::vector<double> times;
        for (int run = 0; run <= RUNS; ++run) {
            other.add_entry(EntryValues{std::nullopt, other.projects().front().id, QStringLiteral("2024-06-05"),
                                        QStringLiteral("11:00"), QStringLiteral("12:00"),
                                        QStringLiteral("Uit een ander venster"), 1});
            const double taken = elapsed_ms([&] {
                window.model().check_outside_writes();
                settle();
            });
            if (run > 0)
                times.push_back(taken);
        }
        result["outside_write_shown_ms"] = json(spread_of(times));
    }
    return result;
}

// The day's backup of the store as the window makes it: BackupPanel::PAGES_PER_STEP pages between the
// window's events. Its whole time, the longest single step (how long the window waits at most), the
// copy's check alone, and the backup made in one go for comparison.
QJsonObject measure_backup(Database& db) {
    const QString store = store_file(db.connection());
    const QString folder = backup_folder(store);
    const auto remove_all = [&] {
        for (const BackupFile& file : list_backups(folder))
            QFile::remove(file.path);
    };
    std::vector<double> whole, longest, steps;
    QDateTime when(QDate(2030, 1, 1), QTime(8, 0));
    for (int run = 0; run <= RUNS; ++run) {
        remove_all();
        when = when.addDays(1);
        int count = 0;
        std::unique_ptr<BackupRun> backup;
        double slowest = elapsed_ms(
            [&] { backup = std::make_unique<BackupRun>(db.connection().handle(), store, BackupKind::daily, when); });
        bool done = backup->done();
        while (!done) {
            // The window waits for one step at a time; between steps it handles its events.
            slowest = std::max(slowest, elapsed_ms([&] { done = backup->step(BackupPanel::PAGES_PER_STEP); }));
            ++count;
            QCoreApplication::processEvents();
        }
        if (backup->failure())
            qFatal("backup failed: %s", qPrintable(*backup->failure()));
        if (run == 0)
            continue; // the first run fills the page cache
        longest.push_back(slowest);
        steps.push_back(count);
    }
    // The whole stepped backup, events included.
    for (int run = 0; run <= RUNS; ++run) {
        remove_all();
        when = when.addDays(1);
        const double ms = elapsed_ms([&] {
            BackupRun backup(db.connection().handle(), store, BackupKind::daily, when);
            while (!backup.step(BackupPanel::PAGES_PER_STEP))
                QCoreApplication::processEvents();
        });
        if (run > 0)
            whole.push_back(ms);
    }
    const QString last = list_backups(folder).front().path;
    const qint64 size = QFileInfo(last).size();
    const Spread check = measure([&] { inspect_backup(last, true); });
    const Spread at_once = measure([&] {
        remove_all();
        when = when.addDays(1);
        make_backup(db.connection().handle(), store, BackupKind::daily, when);
    });
    remove_all();
    return QJsonObject{
        {"backup_stepped_ms", json(spread_of(whole))}, {"backup_longest_step_ms", json(spread_of(longest))},
        {"backup_steps", json(spread_of(steps))},      {"backup_check_ms", json(check)},
        {"backup_at_once_ms", json(at_once)},          {"backup_file_mib", double(size) / (1024.0 * 1024.0)}};
}

QString figure_text(const QJsonValue& value) {
    if (value.isArray()) {
        const QJsonArray figure = value.toArray();
        return QStringLiteral("%1 (%2–%3)")
            .arg(figure[0].toDouble(), 0, 'f', 1)
            .arg(figure[1].toDouble(), 0, 'f', 1)
            .arg(figure[2].toDouble(), 0, 'f', 1);
    }
    return QString::number(value.toDouble(), 'f', 1);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.contains(QStringLiteral("--startup")))
        return child_startup(false);
    if (arguments.contains(QStringLiteral("--minimal-window")))
        return child_startup(true);
    // For profiling on its own: LOCALAPPDATA=folder tavimosto_bench --generate 100000, then
    // LOCALAPPDATA=folder tavimosto_bench --startup.
    // --vat-only: only the import against many VAT clients.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--generate")); at >= 0 && at + 1 < arguments.size()) {
        prepare_store(arguments[at + 1].toInt());
        return 0;
    }

    // --reports-only: only the reports' period switches, at the sizes given; --week-only: the week timeline.
    const bool week_only = arguments.contains(QStringLiteral("--week-only"));
    if (arguments.contains(QStringLiteral("--reports-only")) || week_only) {
        QList<int> sizes = {100000};
        if (const qsizetype at = arguments.indexOf(QStringLiteral("--sizes")); at >= 0 && at + 1 < arguments.size()) {
            sizes.clear();
            for (const QString& size : arguments[at + 1].split(QLatin1Char(',')))
                sizes << size.toInt();
        }
        QTextStream out(stdout);
        for (const int size : sizes) {
            QTemporaryDir folder;
            qputenv("LOCALAPPDATA", folder.path().toUtf8());
            prepare_store(size);
            ScriptedPrompter prompter;
            HoursApp window(db_path(), system_clock(), prompter);
            window.resize(1280, 800);
            window.show();
            settle();
            const QJsonObject reports = week_only ? measure_week(window) : measure_reports(window);
            out << "== " << size << " entries" << Qt::endl;
            for (auto figure = reports.begin(); figure != reports.end(); ++figure)
                out << "  " << qSetFieldWidth(30) << Qt::left << figure.key() << qSetFieldWidth(0)
                    << figure_text(figure.value()) << Qt::endl;
        }
        return 0;
    }

    // --backup-only: only the backup figures, at the sizes given.
    if (arguments.contains(QStringLiteral("--backup-only"))) {
        QTextStream out(stdout);
        QList<int> backup_sizes = {100000};
        if (const qsizetype at = arguments.indexOf(QStringLiteral("--sizes")); at >= 0 && at + 1 < arguments.size()) {
            backup_sizes.clear();
            for (const QString& size : arguments[at + 1].split(QLatin1Char(',')))
                backup_sizes << size.toInt();
        }
        for (const int size : backup_sizes) {
            QTemporaryDir folder;
            qputenv("LOCALAPPDATA", folder.path().toUtf8());
            prepare_store(size);
            Database db(db_path(), system_clock());
            const QJsonObject figures = measure_backup(db);
            out << "== " << size << " entries" << Qt::endl;
            for (auto figure = figures.begin(); figure != figures.end(); ++figure)
                out << "  " << qSetFieldWidth(30) << Qt::left << figure.key() << qSetFieldWidth(0)
                    << figure_text(figure.value()) << Qt::endl;
        }
        return 0;
    }

    const bool vat_only = arguments.contains(QStringLiteral("--vat-only"));
    QList<int> sizes = {10000, 100000, 1000000};
    if (vat_only)
        sizes.clear();
    QString json_path = QStringLiteral("bench-results.json");
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& size : arguments[i + 1].split(QLatin1Char(',')))
                sizes << size.toInt();
        } else if (arguments[i] == QLatin1String("--json")) {
            json_path = arguments[i + 1];
        }
    }

    QTextStream out(stdout);
    out << "Milliseconds (MiB for memory), median (lowest–highest) of " << RUNS << " runs" << Qt::endl;
    QJsonArray results;
    for (const int size : sizes) {
        const QJsonObject result = measure_size(size, application.applicationFilePath());
        out << "== " << size << " entries" << Qt::endl;
        for (auto figure = result.begin(); figure != result.end(); ++figure) {
            if (figure.key() != QLatin1String("entries"))
                out << "  " << qSetFieldWidth(30) << Qt::left << figure.key() << qSetFieldWidth(0)
                    << figure_text(figure.value()) << Qt::endl;
        }
        results.append(result);
    }
    const QJsonObject vat = measure_vat_import();
    out << "== 100 entries with VAT numbers against 50,000 VAT clients" << Qt::endl;
    for (auto figure = vat.begin(); figure != vat.end(); ++figure)
        out << "  " << qSetFieldWidth(30) << Qt::left << figure.key() << qSetFieldWidth(0)
            << figure_text(figure.value()) << Qt::endl;
    QFile file(json_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(
            QJsonDocument(QJsonObject{{"runs_per_figure", RUNS}, {"results", results}, {"vat_import", vat}}).toJson());
    out << "Written to " << json_path << Qt::endl;
    return 0;
}
