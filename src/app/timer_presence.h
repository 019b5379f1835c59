#pragma once

#include "app/idle_source.h"
#include "ui/view_context.h"
#include "views/timer_watch.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <memory>

class DashboardView;
class QAction;
class QMainWindow;
class QMenu;
class QSystemTrayIcon;

// The running timer seen and driven from outside the dashboard: the window title, an icon in the system
// tray (when the desktop has one) with a tooltip and a menu, the one-time warning about a forgotten timer,
// and the question after idle time. The timer's state stays in the store; this only reads it and drives the
// dashboard's own start and stop.
class TimerPresence : public QObject {
    Q_OBJECT

public:
    TimerPresence(const ViewContext& ctx, QMainWindow* window, DashboardView* dashboard);
    ~TimerPresence() override;

    // The title, tray icon and tooltip from the stored timer.
    void show_state();
    // Once a second: the look, the forgotten-timer warning and the idle time.
    void watch();

    // Tests hand in an idle time they set; the program asks the session.
    void set_idle_source(std::unique_ptr<IdleSource> source) { idle_source_ = std::move(source); }

    // Whether closing the window only hides it: the user chose so and the tray icon is there to come back.
    bool hides_on_close() const;
    // Hides the window into the tray (the program goes on running).
    void hide_to_tray();
    void show_window();
    // Ends the program from the tray menu, also when closing the window only hides it.
    void quit();

    QSystemTrayIcon* tray() const { return tray_; }
    QAction* start_action() const { return start_action_; }
    QAction* stop_action() const { return stop_action_; }
    QAction* show_action() const { return show_action_; }
    QAction* quit_action() const { return quit_action_; }

private:
    struct Shown {
        std::optional<qint64> elapsed;
        QString client;
        QString category;
    };
    Shown read_state();
    void notify(const QString& text);
    void watch_idle_time(const TimerWatchSettings& settings);

    ViewContext ctx_;
    QMainWindow* window_;
    DashboardView* dashboard_;
    std::unique_ptr<IdleSource> idle_source_;
    IdleWatch idle_watch_;
    QString warned_for_; // the stored start of the run whose forgotten-timer warning was given
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* start_action_ = nullptr;
    QAction* stop_action_ = nullptr;
    QAction* show_action_ = nullptr;
    QAction* quit_action_ = nullptr;
    QIcon idle_icon_;
    QIcon running_icon_;
    bool running_look_ = false;
    bool quitting_ = false;
    bool asking_ = false; // a question about idle time is open
};

// The program's icon with the running mark: a red dot in its lower right corner.
QIcon running_icon(const QIcon& base);
