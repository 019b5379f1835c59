// Saves pictures of the whole screen with the program running a timer: the window's title bar and the tray
// icon with its running mark, at the smallest, the default and a large window size, then with the tray menu
// open. Not a test: scripts/tray_screenshots.sh runs it under Xvfb with a window manager that has a tray.
//   tray_screenshots <folder> <nl|en>
#include "app/hours_app.h"
#include "app/session_idle.h"
#include "app/timer_presence.h"
#include "core/language.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

QPixmap save_screen(const QString& name) {
    QTest::qWait(400);
    const QPixmap screen = QApplication::primaryScreen()->grabWindow(0);
    screen.save(name, "PNG");
    return screen;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tray_screenshots <folder> <nl|en>\n");
        return 2;
    }
    const QString out = args[1];
    const QString language = args[2];
    QDir().mkpath(out);
    // The tray host may appear a moment after the window manager starts.
    for (int wait = 0; wait < 50 && !QSystemTrayIcon::isSystemTrayAvailable(); ++wait)
        QTest::qWait(100);
    std::printf("system tray available: %s\n", QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "no");

    QTemporaryDir folder;
    qputenv("LOCALAPPDATA", folder.path().toUtf8());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data-home")).toUtf8());
    FixedClock clock;
    ScriptedPrompter prompter;
    {
        Database db(db_path(), clock);
        db.set_setting(QStringLiteral("app_language"), language);
        fill_sample_data(db, 6);
        const std::optional<qint64> client = db.ensure_customer(QStringLiteral("Acme Bouw"));
        db.set_setting(QStringLiteral("timer_started"), QStringLiteral("2024-06-05T08:52:00"));
        db.set_setting(QStringLiteral("timer_project"), QStringLiteral("1"));
        db.set_setting(QStringLiteral("timer_customer"), QString::number(*client));
        db.set_setting(QStringLiteral("timer_description"), QStringLiteral("Offerte"));
    }
    HoursApp app(db_path(), clock, prompter);
    app.show();
    app.timer_tick();
    TimerPresence* presence = app.timer_presence();
    std::printf("title: %s\n", qPrintable(app.windowTitle()));
    const std::optional<std::uint64_t> idle = session_idle_milliseconds();
    std::printf("session idle time: %s\n",
                idle ? qPrintable(QString::number(*idle) + QStringLiteral(" ms")) : "unknown");
    if (presence->tray())
        std::printf("tooltip: %s\n",
                    qPrintable(presence->tray()->toolTip().replace(QLatin1Char('\n'), QLatin1String(" | "))));
    const QSize sizes[] = {{940, 640}, {1180, 760}, {1600, 975}};
    for (const QSize& size : sizes) {
        app.resize(size);
        save_screen(QStringLiteral("%1/%2_%3x%4_tray.png").arg(out, language).arg(size.width()).arg(size.height()));
    }
    if (presence->tray()) {
        QMenu* menu = presence->tray()->contextMenu();
        const QRect icon = presence->tray()->geometry();
        menu->popup(icon.isValid() ? icon.topLeft() : QPoint(1000, 900));
        const QPixmap screen = save_screen(QStringLiteral("%1/%2_tray_menu.png").arg(out, language));
        // The corner with the menu and the icon, three times larger.
        const QRect corner = QRect(icon.topLeft() - QPoint(230, 200), QSize(420, 230)).intersected(screen.rect());
        screen.copy(corner).scaled(corner.size() * 3).save(QStringLiteral("%1/%2_tray_corner.png").arg(out, language));
        menu->hide();
        std::printf("tray icon at %d,%d %dx%d\n", icon.x(), icon.y(), icon.width(), icon.height());
    }
    return 0;
}
