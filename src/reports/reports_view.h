#pragma once

#include "store/people.h"
#include "store/report_figures.h"
#include "ui/view_context.h"

#include <QDate>
#include <QFrame>
#include <map>
#include <optional>
#include <vector>

class BarChart;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class ReportTableModel;

// Reports: a week day by day, per client and per category, and a month per client with its amounts and the
// last twelve months beside it, for everyone, the user's own hours or one sender's. The figures are read from
// the store for the period shown only, whenever the view is shown or the store changed while it is shown. The
// month says how many billable hours have no hourly rate, and so are in no amount. From a client's row of the
// month (its right-click menu), the client's timesheet is written as a PDF and its draft invoice is asked for.
class ReportsView : public QFrame {
    Q_OBJECT

public:
    enum class Mode { Week, Month };

    explicit ReportsView(const ViewContext& ctx);

    // Reads the figures of the period shown anew (at once when visible, else when next shown) and the senders
    // for the people choice.
    void refresh_reports();
    void show_mode(Mode mode);
    // One week or month back (-1) or on (+1).
    void step(int direction);
    // Back to the week or month of today.
    void go_to_today();
    // Writes the timesheet of the client selected in the month table through a save dialog.
    void export_timesheet();
    // Asks for the draft invoice of the client selected in the month table, for the month shown.
    void request_draft();

    Mode mode() const { return mode_; }
    QDate week_monday() const { return monday_; }
    QDate month() const { return month_; }
    People people() const;
    QLabel* period_label() const { return period_; }
    QComboBox* people_choice() const { return people_; }
    BarChart* week_chart() const { return week_chart_; }
    BarChart* month_chart() const { return month_chart_; }
    ReportTableModel* days_model() const { return days_model_; }
    ReportTableModel* clients_model() const { return week_clients_model_; }
    ReportTableModel* categories_model() const { return categories_model_; }
    ReportTableModel* month_model() const { return month_model_; }
    QTableView* month_table() const { return month_table_; }
    QLabel* stat(const QString& key) const { return stats_.at(key); }
    QLabel* unrated_label() const { return month_unrated_; }
    QMenu* row_menu() const { return row_menu_; }

Q_SIGNALS:
    // The draft invoice of a client for the days from `first` to `last` (a month) was asked for; the owner opens
    // its preview.
    void draft_requested(qint64 customer_id, const QDate& first, const QDate& last);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_controls();
    QWidget* build_week_page();
    QWidget* build_month_page();
    void update_people_choices();
    void show_figures();
    void show_week();
    void show_month();
    // The menu of the client row at `at` (viewport coordinates; else the current row), which it selects.
    void show_row_menu(const QPoint& at);
    // The month table's selected client row, if any.
    std::optional<std::size_t> selected_client_row() const;

    ViewContext ctx_;
    Mode mode_ = Mode::Week;
    QDate monday_;
    QDate month_;
    bool stale_ = true;
    QPushButton* week_button_ = nullptr;
    QPushButton* month_button_ = nullptr;
    QPushButton* today_button_ = nullptr;
    QPushButton* pdf_button_ = nullptr;
    QLabel* period_ = nullptr;
    QComboBox* people_ = nullptr;
    std::vector<People> people_choices_;
    QStackedWidget* pages_ = nullptr;
    QStackedWidget* week_content_ = nullptr;
    QStackedWidget* month_content_ = nullptr;
    QWidget* month_chart_panel_ = nullptr;
    BarChart* week_chart_ = nullptr;
    BarChart* month_chart_ = nullptr;
    ReportTableModel* days_model_ = nullptr;
    ReportTableModel* week_clients_model_ = nullptr;
    ReportTableModel* categories_model_ = nullptr;
    ReportTableModel* month_model_ = nullptr;
    QTableView* days_table_ = nullptr;
    QTableView* week_clients_table_ = nullptr;
    QTableView* categories_table_ = nullptr;
    QTableView* month_table_ = nullptr;
    QLabel* month_unrated_ = nullptr;
    QMenu* row_menu_ = nullptr;
    QAction* draft_action_ = nullptr;
    std::vector<ClientMonthMinutes> month_rows_; // the month table's rows before its total line
    std::map<QString, QLabel*> stats_;
};
