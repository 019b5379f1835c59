// Measures what a user waits for at 1k, 10k and 100k entries, each beside the raw SQLite query it rests on:
// start-up to the first painted window (and peak memory), one refresh cycle, one search keystroke, the
// import of a 100-entry hours message and the draft-invoice preview of a client with 1,000 unbilled entries.
// Run: cmake -DTAVIMOSTO_BENCH=ON ..., then build/bench/tavimosto_bench [--sizes 1000,10000] [--json file].
#include "data_generator.h"

#include "app/hours_app.h"
#include "core/clock.h"
#include "incoming/hours_reader.h"
#include "invoicing/draft_invoice.h"
#include "store/database.h"
#include "store/paths.h"
#include "ui/dialog_prompter.h"
#include "views/entries_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int RUNS = 5;

// One run first, not counted: it fills SQLite's page cache and lets the allocator settle, as the program's
// own earlier refreshes would have.
double median_ms(const std::function<void()>& work, int runs = RUNS) {
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The raw query: every row stepped through, no column read, as cheap as SQLite itself can give it.
double raw_query_ms(const QString& path, const QString& search) {
    sql::Connection connection(path);
    return median_ms([&] {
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

double raw_duplicate_checks_ms(const QString& path, int count) {
    sql::Connection connection(path);
    return median_ms([&] {
        for (int i = 0; i < count; ++i) {
            auto query = connection.query("SELECT 1 FROM entries WHERE mobile_source_id = :source LIMIT 1");
            query->bind(":source", QStringLiteral("absent-%1").arg(i));
            query->step();
        }
    });
}

// Runs in a fresh process: builds the window, shows it and waits for its first paint.
int measure_startup() {
    DialogPrompter prompter;
    QElapsedTimer timer;
    timer.start();
    HoursApp window(db_path(), system_clock(), prompter);
    window.show();
    QCoreApplication::processEvents();
    window.grab(); // paints the whole window once, as the first expose does
    const double ms = timer.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream(stdout) << ms << ' ' << usage.ru_maxrss / 1024.0 << Qt::endl;
    return 0;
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
                    " created_at, customer_id) SELECT 1, '2025-02-03', '09:00', '10:30', 'voorbeeld', 1,"
                    " '2025-02-03T18:00:00', (SELECT id FROM customers WHERE name = 'Preview BV') FROM n");
}

// For a profiler: refresh cycles only, on the store in LOCALAPPDATA, each timed beside the raw list query.
int refresh_loop() {
    DialogPrompter prompter;
    HoursApp window(db_path(), system_clock(), prompter);
    QTextStream out(stdout);
    out << "store file " << QFileInfo(db_path()).size() / 1048576.0 << " MiB, entry row " << sizeof(EntryRow)
        << " bytes" << Qt::endl;
    for (int i = 0; i < 20; ++i)
        out << "refresh_all " << median_ms([&] { window.refresh_all(); }, 1) << " ms, entries "
            << median_ms([&] { window.db().entries(); }, 1) << " ms, raw " << raw_query_ms(db_path(), QString())
            << " ms" << Qt::endl;
    return 0;
}

QJsonObject measure_size(int size, const QString& program) {
    QTemporaryDir folder;
    qputenv("LOCALAPPDATA", folder.path().toUtf8());
    prepare_store(size);
    const QString path = db_path();

    QJsonObject result{{"entries", size}};
    // Start-up in a fresh process, so that the peak memory is the start-up's own.
    std::vector<double> startup, memory;
    for (int i = 0; i < RUNS; ++i) {
        QProcess child;
        child.start(program, {QStringLiteral("--startup")});
        child.waitForFinished(120000);
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
        if (figures.size() == 2) {
            startup.push_back(figures[0].toDouble());
            memory.push_back(figures[1].toDouble());
        }
    }
    std::sort(startup.begin(), startup.end());
    std::sort(memory.begin(), memory.end());
    result["startup_ms"] = startup.empty() ? -1 : startup[startup.size() / 2];
    result["startup_peak_mib"] = memory.empty() ? -1 : memory[memory.size() / 2];

    const double raw_list = raw_query_ms(path, QString());
    const double raw_like = raw_query_ms(path, QStringLiteral("mont"));
    result["raw_full_list_ms"] = raw_list;
    result["raw_like_ms"] = raw_like;

    DialogPrompter prompter;
    HoursApp window(db_path(), system_clock(), prompter);
    result["refresh_all_ms"] = median_ms([&] { window.refresh_all(); });

    EntriesView* view = window.entries_view();
    view->search_field()->setText(QStringLiteral("mont"));
    result["search_keystroke_ms"] = median_ms([&] { view->refresh_entries(); });
    view->search_field()->clear();

    int round = 0;
    result["import_100_ms"] = median_ms([&] {
        const QString message = hours_message(100, QStringLiteral("bench-%1").arg(round++));
        import_hours_message(window.db(), message);
    });
    result["raw_100_duplicate_checks_ms"] = raw_duplicate_checks_ms(path, 100);

    result["preview_1000_ms"] = median_ms([&] {
        const std::vector<EntryRow> entries = window.db().entries();
        const auto selected = std::find_if(entries.begin(), entries.end(),
                                           [](const EntryRow& row) { return row.customer_name() == "Preview BV"; });
        prepare_billit_draft(*selected, window.db().customers(), entries);
    });
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.contains(QStringLiteral("--startup")))
        return measure_startup();
    // For profiling one part on its own: LOCALAPPDATA=folder tavimosto_bench --generate 100000, then
    // LOCALAPPDATA=folder tavimosto_bench --startup or --refresh-loop.
    if (arguments.contains(QStringLiteral("--refresh-loop")))
        return refresh_loop();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--generate")); at >= 0 && at + 1 < arguments.size()) {
        prepare_store(arguments[at + 1].toInt());
        return 0;
    }

    QList<int> sizes = {1000, 10000, 100000};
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
    const QStringList columns = {"entries",        "startup_ms",       "startup_peak_mib",
                                 "refresh_all_ms", "raw_full_list_ms", "search_keystroke_ms",
                                 "raw_like_ms",    "import_100_ms",    "raw_100_duplicate_checks_ms",
                                 "preview_1000_ms"};
    for (const QString& column : columns)
        out << qSetFieldWidth(column.size() + 2) << column;
    out << qSetFieldWidth(0) << Qt::endl;
    QJsonArray results;
    for (const int size : sizes) {
        const QJsonObject result = measure_size(size, application.applicationFilePath());
        for (const QString& column : columns)
            out << qSetFieldWidth(column.size() + 2) << QString::number(result[column].toDouble(), 'f', 1);
        out << qSetFieldWidth(0) << Qt::endl;
        results.append(result);
    }
    QFile file(json_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{"runs_per_figure", RUNS}, {"results", results}}).toJson());
    out << "Written to " << json_path << Qt::endl;
    return 0;
}
