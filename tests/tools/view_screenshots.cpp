// Saves a picture of every view at the smallest, the default and a large window size, on a store filled
// with sample data, so that a developer can look at the layouts. Not a test: run it by hand, for example
//   xvfb-run -a build/tests/tools/view_screenshots shots en 15
// which writes shots/en_1180x760_entries.png and the like. A fourth argument limits it to one view key.
#include "app/hours_app.h"
#include "core/language.h"
#include "incoming/hours_reader.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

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
    }
    HoursApp app(db_path(), clock, prompter);
    app.show();
    const QSize sizes[] = {{940, 640}, {1180, 760}, {1600, 975}};
    for (const QSize& size : sizes) {
        app.resize(size);
        for (const QString& key : HoursApp::view_keys()) {
            if (!only.isEmpty() && key != only)
                continue;
            app.show_view(key);
            QTest::qWait(50);
            const QString name =
                QStringLiteral("%1/%2_%3x%4_%5.png").arg(out, language).arg(size.width()).arg(size.height()).arg(key);
            app.grab().save(name, "PNG");
        }
    }
    return 0;
}
