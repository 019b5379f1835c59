#pragma once

#include "ui/view_context.h"

#include "model/entry_sums.h"
#include "store/entry_blocks.h"
#include "store/rows.h"

#include <QFrame>
#include <QPointer>
#include <map>
#include <vector>

class ClientSuggestions;
class EntryTable;
class LongRunDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct RunningTimer;

// The first view: a timer that turns the time between start and stop into an entry, the figures of today
// and this week, and the seven newest entries. The timer keeps its whole state in the settings store, so a
// running timer survives closing the program; the widgets only show that state.
class DashboardView : public QFrame {
    Q_OBJECT

public:
    // How many of the newest entries the recent list shows.
    static constexpr int RECENT_COUNT = 7;

    explicit DashboardView(const ViewContext& ctx);

    // The timer's client and category choices from the active clients and categories.
    void update_timer_choices(const std::vector<ClientRow>& customers, const std::vector<CategoryRow>& projects);
    // The four figures and the recent list from the full entry list (newest first).
    void refresh_dashboard(const EntryList& entries, const EntrySums& sums);
    // Starts or stops the timer, following the stored state rather than the button's text.
    void toggle_timer();
    // Ctrl+T: as toggle_timer, but with an empty client field it starts on the client and category used last.
    void toggle_timer_by_key();
    // One tick of the once-a-second clock: the elapsed time from the stored start.
    void timer_tick();
    // The timer panel as the store has it: running (with what Stop will save) or idle.
    void show_timer_state();
    // Stores a description typed while the timer runs (also done on leaving the field and every tick).
    void store_description_edit();
    // Opens the entry dialog for the recent list's selected entry (also on a double-click).
    void edit_selected();
    // Starts the timer with the client and category in the timer's fields or, when no client is filled in,
    // those of the newest entry that has a client (the tray's start).
    void start_with_last_used();
    // What start_with_last_used would start with: "{client} · {category}"; empty when it has no client.
    QString last_used_text() const;
    // Takes the idle time off the running timer: the run so far ends when idle time began and a new run
    // starts now (the answer "discard" to the idle question).
    void discard_idle(const QDateTime& idle_began);

    EntryTable* recent_tree() const { return recent_tree_; }
    QLabel* stat(const QString& key) const { return stats_.at(key); }
    // The muted line under a figure ("today", "week", "billable") with the part that subcontractors sent.
    QLabel* sent_part(const QString& key) const { return sent_parts_.at(key); }
    // The muted line under "today" and "week" with the running timer's time so far in that period.
    QLabel* running_part(const QString& key) const { return running_parts_.at(key); }
    QLabel* timer_label() const { return timer_label_; }
    QLabel* timer_note() const { return timer_note_; }
    QComboBox* timer_customer() const { return timer_customer_; }
    QComboBox* timer_project() const { return timer_project_; }
    QLineEdit* timer_desc() const { return timer_desc_; }
    QPushButton* timer_button() const { return timer_button_; }
    // "Starttijd aanpassen", shown while the timer runs.
    QPushButton* adjust_start_button() const { return adjust_start_; }
    // Opens the small dialog in which the running timer's start is corrected.
    void open_start_dialog();
    ClientSuggestions* client_suggestions() const { return client_suggestions_; }

private:
    void start_timer();
    void stop_timer();
    // Saves the run as entries ending at `end` and shows the idle look.
    void finish_stop(const QDateTime& end);
    void show_running_look();
    void show_idle_look();
    void show_timer_fields(const RunningTimer& timer, const std::vector<CategoryRow>& projects);
    QWidget* build_timer_panel();
    QWidget* build_figures();
    QWidget* build_recent_panel();

    ViewContext ctx_;
    QString shown_started_; // the stored start of the run the panel shows; empty while idle
    QLabel* timer_label_ = nullptr;
    QLabel* timer_note_ = nullptr;
    QComboBox* timer_customer_ = nullptr;
    QLineEdit* timer_desc_ = nullptr;
    QComboBox* timer_project_ = nullptr;
    QPushButton* adjust_start_ = nullptr;
    ClientSuggestions* client_suggestions_ = nullptr;
    bool category_chosen_ = false; // the user chose the timer's category since the panel was last free
    QPushButton* timer_button_ = nullptr;
    std::map<QString, QLabel*> stats_;
    std::map<QString, QLabel*> sent_parts_;    // the muted line under a figure: what subcontractors sent
    std::map<QString, QLabel*> running_parts_; // under today and week: the running timer's time so far
    void show_running_parts(const std::optional<RunningTimer>& timer);
    // A known client picked in the timer's field: the category follows, unless the user chose one.
    void follow_client(const QString& name);
    QStringList client_names() const;
    EntryTable* recent_tree_ = nullptr;
    QString last_customer_; // client and category of the newest entry that has a client
    QString last_project_;
    QPointer<LongRunDialog> long_run_dialog_; // open while the end of a long run is asked
    bool running_shown_ = false;              // the button shows the running look
    bool description_edited_ = false;         // typed into the description since it was last stored
};

// Elapsed time as the timer shows it: hours (at least two digits), minutes and seconds.
QString elapsed_text(qint64 seconds);

// Today's and this week's figures of the dashboard; the *_sent parts are the minutes of those that
// subcontractors sent.
struct WeekFigures {
    qint64 today_minutes = 0;
    qint64 week_minutes = 0;
    qint64 billable_minutes = 0;
    int category_count = 0;
    qint64 today_sent_minutes = 0;
    qint64 week_sent_minutes = 0;
    qint64 billable_sent_minutes = 0;
};
WeekFigures week_figures(const EntrySums& sums, const QDate& today);
