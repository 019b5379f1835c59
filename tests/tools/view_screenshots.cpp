// Saves a picture of every view at the smallest, the default and a large window size, on a store filled
// with sample data, so that a developer can look at the layouts. Not a test: run it by hand, for example
//   xvfb-run -a build/tests/tools/view_screenshots shots en 15
// which writes shots/en_1180x760_entries.png and the like. A fourth argument limits it to one view key.
#include "app/hours_app.h"
#include "core/language.h"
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
