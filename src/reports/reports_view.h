#pragma once

#include "store/people.h"
#include "store/report_figures.h"
#include "ui/view_context.h"

#include <QDate>
#include <QFrame>
#include <map>
#include <vector>

class BarChart;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class ReportTableModel;

// Reports: a week day by day, per client and per category, and a month per client with its amounts and the
// last twelve months beside it, for everyone, the user's own hours or one sender's. The figures are read from
// the store for the period shown only, whenever the view is shown or the store changed while it is shown. From
// the month, a client's timesheet is written as a PDF.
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
    std::vector<ClientMonthMinutes> month_rows_; // the month table's rows before its total line
    std::map<QString, QLabel*> stats_;
};
