/*
 * Shows the running timer outside the dashboard, in the window title and a tray icon with its
 * menu, and watches it for runs that last too long and for time spent idle. watch() is the
 * recurring entry: it reads the timer anew from the store, refreshes title and tray, then warns or
 * asks. Starting, stopping and discarding idle time are left to the dashboard. hides_on_close(),
 * hide_to_tray(), show_window() and quit() together decide whether closing the window ends the
 * program, through quitting_ and Qt's quit-on-last-window setting.
 */
#include "app/timer_presence.h"

#include "core/clock.h"
#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/app_constants.h"
#include "ui/prompter.h"
#include "views/dashboard_view.h"
#include "views/timer_rules.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// The program's icon, or a plain mark in the theme's colour where the icon file is missing.
QIcon program_icon() {
    const QIcon icon = QApplication::windowIcon();
    // An icon made from a file that does not exist is not null but offers no sizes, hence both
    // tests.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return icon;
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(::palette().TEAL));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("T"));
    return QIcon(pixmap);
}

} // namespace

// Draws a red dot in the lower right corner of the base icon, separately for each size, so that it
// stays crisp where scaling one picture would blur it. Sizes for which the base gives no pixmap
// are left out.
QIcon running_icon(const QIcon& base) {
    QIcon result;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = base.pixmap(size, size);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The dot takes half the side. At 16 pixels it is 8 wide and runs from 7.5 to 15.5, and
        // its 1 pixel outline, half of it outside, ends exactly at the edge of 16.
        const qreal dot = size * 0.5;
        painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
        painter.setBrush(QColor(::palette().RED));
        painter.drawEllipse(QRectF(size - dot - 0.5, size - dot - 0.5, dot, dot));
        result.addPixmap(pixmap);
    }
    return result;
}

TimerPresence::TimerPresence(const ViewContext& ctx, QMainWindow* window, DashboardView* dashboard)
    : QObject(window), ctx_(ctx), window_(window), dashboard_(dashboard),
      idle_source_(std::make_unique<SessionIdleSource>()) {
    idle_icon_ = program_icon();
    running_icon_ = running_icon(idle_icon_);

    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("tray_menu"));
    start_action_ =
        menu_->addAction(T(QStringLiteral("▶  Timer starten"), QStringLiteral("▶  Start timer")), this, [this] {
            dashboard_->start_with_last_used();
            show_state();
        });
    stop_action_ =
        menu_->addAction(T(QStringLiteral("■  Timer stoppen"), QStringLiteral("■  Stop timer")), this, [this] {
            // A long run asks for its end in the window.
            if (window_->isHidden())
                show_window();
            dashboard_->toggle_timer();
        });
    menu_->addSeparator();
    show_action_ = menu_->addAction(T(QStringLiteral("Venster tonen"), QStringLiteral("Show window")), this,
                                    [this] { show_window(); });
    quit_action_ = menu_->addAction(T(QStringLiteral("Afsluiten"), QStringLiteral("Quit")), this, [this] { quit(); });

    // Without a system tray no icon is made; the title still shows the timer, notify() uses a box
    // and hides_on_close() gives false.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(idle_icon_, this);
        tray_->setContextMenu(menu_);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A right click (Context) is left to the menu, and a middle click does nothing.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                show_window();
        });
        tray_->show();
    }
    // Comes last because it sets the text and visibility of the actions made above.
    show_state();
}

TimerPresence::~TimerPresence() = default;

// An elapsed time that is not set means that no timer runs; show_state() goes by that alone. A
// client or category that the store no longer finds leaves its name unfilled, and the time is
// still shown.
TimerPresence::Shown TimerPresence::read_state() {
    Shown shown;
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    if (!timer)
        return shown;
    shown.elapsed = timer_elapsed_seconds(*timer, ctx_.clock.now());
    if (timer->customer_id) {
        if (const std::optional<ClientRow> client = ctx_.db.customer(*timer->customer_id))
            shown.client = client->name;
    }
    for (const CategoryRow& category : ctx_.db.projects()) {
        if (category.id == timer->project_id)
            shown.category = category.name;
    }
    return shown;
}

void TimerPresence::show_state() {
    const Shown shown = read_state();
    window_->setWindowTitle(timer_window_title(shown.elapsed, shown.client));
    const bool running = shown.elapsed.has_value();
    start_action_->setVisible(!running);
    stop_action_->setVisible(running);
    // Built again on each call while stopped, since the client and category last used can change
    // between calls.
    if (!running) {
        // Starting from the tray takes the dashboard's client and category, or those of the newest entry.
        const QString last = dashboard_->last_used_text();
        start_action_->setText(T(QStringLiteral("▶  Timer starten"), QStringLiteral("▶  Start timer")) +
                               (last.isEmpty() ? QString() : QStringLiteral(" — ") + last));
    }
    if (tray_) {
        tray_->setToolTip(timer_tray_tooltip(shown.elapsed, shown.client, shown.category));
        // The icon is replaced only when the timer has started or stopped, not on each refresh.
        if (running != running_look_)
            tray_->setIcon(running ? running_icon_ : idle_icon_);
    }
    running_look_ = running;
}

void TimerPresence::watch() {
    show_state();
    // Set while watch_idle_time() waits for an answer: a call arriving meanwhile refreshes the
    // display but does not warn or ask a second time.
    if (asking_)
        return;
    const TimerWatchSettings settings = read_timer_watch_settings(ctx_.db);
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    if (!timer) {
        idle_watch_.reset();
        return;
    }
    // The stored start text identifies a run. Once warned_for_ equals it, that run gives no
    // further warning, while a timer with another start can warn again. Zero warn_hours switches
    // the warning off.
    const QString started = ctx_.db.get_setting(settings_keys::TIMER_STARTED).value_or(QString());
    if (settings.warn_hours > 0 && warned_for_ != started &&
        is_long_run(timer_elapsed_seconds(*timer, ctx_.clock.now()), settings.warn_hours)) {
        // Noted before notify(), which may open a box: a watch() running while it is open would
        // otherwise warn again.
        warned_for_ = started;
        notify(forgotten_timer_text(settings.warn_hours));
    }
    watch_idle_time(settings);
}

void TimerPresence::watch_idle_time(const TimerWatchSettings& settings) {
    const QDateTime now = ctx_.clock.now();
    // Fed on every watch() with a running timer, also when the idle time is unknown. It gives a
    // spell only when there is something to ask about.
    const std::optional<IdleWatch::Return> spell =
        idle_watch_.feed(now, idle_source_ ? idle_source_->idle_seconds() : std::nullopt, settings.idle_minutes);
    if (!spell)
        return;
    asking_ = true;
    // A window hidden in the tray cannot carry the question, so the box then gets no parent.
    const bool keep = ctx_.prompter.choice(window_->isVisible() ? window_ : nullptr, APP_NAME,
                                           T(QStringLiteral("Je was %1 min inactief. Behouden of aftrekken?"),
                                             QStringLiteral("You were idle for %1 min. Keep or discard?"))
                                               .arg(spell->minutes),
                                           T(QStringLiteral("Behouden"), QStringLiteral("Keep")),
                                           T(QStringLiteral("Aftrekken"), QStringLiteral("Discard")));
    asking_ = false;
    if (keep)
        return;
    // The dashboard gets the moment the idle spell began, not the rounded minutes shown in the
    // question.
    dashboard_->discard_idle(spell->idle_began);
}

void TimerPresence::notify(const QString& text) {
    if (tray_ && tray_->isVisible() && QSystemTrayIcon::supportsMessages())
        tray_->showMessage(APP_NAME, text, QSystemTrayIcon::Warning);
    else
        ctx_.prompter.information(window_->isVisible() ? window_ : nullptr, text);
}

// The order matters: is_open() is tested before the settings are read, so a store already closed
// is not asked. quitting_ comes first so that a chosen quit is not turned into hiding.
bool TimerPresence::hides_on_close() const {
    return !quitting_ && tray_ && tray_->isVisible() && ctx_.db.is_open() &&
           read_timer_watch_settings(ctx_.db).close_to_tray;
}

void TimerPresence::hide_to_tray() {
    // With the window hidden, a closing dialog must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    window_->hide();
}

void TimerPresence::show_window() {
    // Undoes what hide_to_tray() set, so that closing the visible window can end the program
    // again.
    QApplication::setQuitOnLastWindowClosed(true);
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void TimerPresence::quit() {
    // Set before close(), because hides_on_close() has to give false by then.
    quitting_ = true;
    QApplication::setQuitOnLastWindowClosed(true);
    window_->close();
    // Closing a window that is already hidden in the tray need not end the event loop, so it is
    // ended explicitly.
    QCoreApplication::quit();
}
