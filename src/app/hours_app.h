#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "model/hours_model.h"
#include "store/rows.h"
#include "ui/view_context.h"

#include <optional>

class Clock;
class BillitView;
class CategoriesView;
class ContextMenu;
class CustomersView;
class DashboardView;
class SettingsView;
class TimerPresence;
class EntriesView;
class WeekView;
class IncomingView;
class Database;
class Prompter;
class ReportsView;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

// The application's one main window: it opens the store, applies the user's language and colours, builds
// the sidebar, the header and the eight views, switches between the views and runs the refresh cycle
// after every change. Views and dialogs get a ViewContext and report their changes with signals, which the
// window connects to the refresh cycle.
class HoursApp : public QMainWindow {
    Q_OBJECT

public:
    // A store with at least this many entries has its list read on a thread of its own after the window first
    // painted (HoursModel::load_newest_first); a shorter one is read whole before.
    static constexpr qint64 LIST_READ_AFTER_PAINT_FROM = 2000;

    // The whole start-up. Throws StoreError when the store cannot be opened or brought up to date.
    // `list_reader`: how that list is read (HoursModel::set_list_reader; the tests hold it back).
    HoursApp(const QString& database_path, const Clock& clock, Prompter& prompter,
             qint64 list_read_after_paint_from = LIST_READ_AFTER_PAINT_FROM, HoursModel::ListReader list_reader = {});
    ~HoursApp() override;

    Database& db() { return *db_; }
    const Clock& clock() const { return clock_; }
    Prompter& prompter() { return prompter_; }
    // What the views and dialogs are handed: the store, the clock and the prompter.
    ViewContext context() { return ViewContext{*model_, *db_, clock_, prompter_}; }
    HoursModel& model() { return *model_; }

    // Places a view in the body under its key; each view is a class of its own.
    void register_view(const QString& key, QWidget* view);
    void show_view(const QString& key);
    QString shown_view() const { return shown_view_; }
    QWidget* view(const QString& key);
    QPushButton* nav_button(const QString& key) const;
    QLabel* heading() const { return heading_; }
    QPushButton* add_hours_button() const { return add_hours_button_; }
    ContextMenu* context_menu() const { return context_menu_; }

    // Gives the entries view's invoicing action the text of the provider selected in `billit`, and enables it.
    void label_invoicing_action(const BillitView& billit);

    // Whether the view under `key` shows what only the whole entry list tells (not the dashboard, which shows
    // this week and the newest entries).
    static bool needs_every_entry(const QString& key);
    QWidget* loading_page() const { return loading_page_; }

    // Everything read anew from the store and every view drawn again (HoursModel::load).
    void refresh_all();
    // Every view drawn again from the model, after it read everything anew.
    void redraw_all();
    // The views that show entries, drawn again after the model's list changed (by `changes`, when known).
    void refresh_entry_views(const EntryChanges* changes = nullptr);
    // Every view but the dashboard drawn again from the model (once they are built and the list is there).
    void refresh_other_views(const EntryChanges* changes = nullptr);
    // Looks for what another connection wrote (a second window, another program) and shows it.
    void check_outside_writes();

    // Opens the entry dialog for a new entry (nothing) or for the given one.
    void open_entry_dialog(std::optional<EntryRow> entry = std::nullopt);

    DashboardView* dashboard_view() const { return dashboard_view_; }
    // The other views; with a long list they are built right after the window first painted, or when asked for
    // before that.
    EntriesView* entries_view() { return build_other_views(), entries_view_; }
    WeekView* week_view() { return build_other_views(), week_view_; }
    ReportsView* reports_view() { return build_other_views(), reports_view_; }
    IncomingView* incoming_view() { return build_other_views(), incoming_view_; }
    CustomersView* customers_view() { return build_other_views(), customers_view_; }
    CategoriesView* projects_view() { return build_other_views(), projects_view_; }
    BillitView* billit_view() { return build_other_views(), billit_view_; }
    SettingsView* settings_view() { return build_other_views(), settings_view_; }
    bool other_views_built() const { return entries_view_ != nullptr; }
    // The timer in the title and the tray, the forgotten-timer warning and the idle question.
    TimerPresence* timer_presence() const { return timer_presence_; }
    // Closes the store, then the window. A running timer stays in the settings.
    void on_close();
    // One tick of the once-a-second clock (the dashboard's timer); arms the next one.
    void timer_tick();
    bool tick_armed() const { return tick_.isActive(); }

    // The window's size at first start where the screen has room, and the least it can be made.
    static constexpr QSize FIRST_WINDOW_SIZE{1180, 760};
    static constexpr QSize MINIMUM_WINDOW_SIZE{940, 640};
    // Moves the window onto a present screen when its title bar is on none (its screen is gone).
    void bring_onto_a_screen();

    // The view keys in the order of the sidebar.
    static const QStringList& view_keys();

    // The sidebar shows only its symbols (the words as tooltips) while the window is narrower than the
    // width the sidebar's texts and the views need side by side (fold_width).
    bool sidebar_folded() const { return sidebar_folded_; }
    int fold_width() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int OUTSIDE_CHECK_MS = 2000;
    void connect_model();
    void load_preferences();
    void build_sidebar(QWidget* parent);
    void build_main_area(QWidget* parent);
    void build_views();
    void build_other_views();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fold_sidebar(bool folded);
    QMargins frame_margins();
    void place_first_window();

    const Clock& clock_;
    Prompter& prompter_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<HoursModel> model_;
    QTimer outside_check_; // every two seconds while the window is visible
    std::map<QString, QWidget*> views_;
    std::map<QString, QPushButton*> nav_buttons_;
    QString shown_view_;
    QFrame* sidebar_ = nullptr;
    QFrame* main_area_ = nullptr;
    QLabel* logo_badge_ = nullptr;
    QLabel* logo_name_ = nullptr;
    std::vector<QHBoxLayout*> nav_holders_;
    QHBoxLayout* logo_row_ = nullptr;
    bool sidebar_folded_ = false;
    mutable int fold_width_ = 0; // taken when first asked
    QLabel* heading_ = nullptr;
    QPushButton* add_hours_button_ = nullptr;
    QStackedWidget* body_ = nullptr;
    // Shown instead of a view that needs every entry while the list is still being read.
    QWidget* loading_page_ = nullptr;
    bool search_when_loaded_ = false; // Ctrl+F came while the list was being read
    void focus_search_field();
    ContextMenu* context_menu_ = nullptr;
    DashboardView* dashboard_view_ = nullptr;
    EntriesView* entries_view_ = nullptr;
    WeekView* week_view_ = nullptr;
    ReportsView* reports_view_ = nullptr;
    IncomingView* incoming_view_ = nullptr;
    CustomersView* customers_view_ = nullptr;
    CategoriesView* projects_view_ = nullptr;
    BillitView* billit_view_ = nullptr;
    SettingsView* settings_view_ = nullptr;
    TimerPresence* timer_presence_ = nullptr;
    QTimer tick_;
    bool tick_failing_ = false; // the last tick failed and its error box was shown
};
