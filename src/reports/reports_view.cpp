/*
 * Shows the hours of one week or one month as figure cards, tables and bar charts, and leads from
 * a client's month row to a timesheet PDF or a draft invoice. The week, month, step and people
 * controls change the chosen period or people and then go through show_figures(), which asks the
 * model for the figures and fills the page of the current mode. While the view is hidden nothing
 * is read: stale_ remembers that the figures are due, and showEvent() catches up. show_month()
 * keeps its client rows in month_rows_ in the order of the table, so that the menu, the draft
 * request and the export can go from a table row back to its client.
 */
#include "reports/reports_view.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/money.h"
#include "core/palette.h"
#include "core/times.h"
#include "core/write_failure.h"
#include "invoicing/invoice_amounts.h"
#include "reports/bar_chart.h"
#include "reports/report_table_model.h"
#include "reports/report_values.h"
#include "reports/timesheet_pdf.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/narrow_row.h"
#include "ui/people_choice.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <initializer_list>
#include <map>

namespace {

// The caption over the month chart in build_month_page() spells out this number in both languages,
// so the two have to change together.
constexpr int MONTHS_IN_CHART = 12;

// A panel with a small caption above what it holds; the content goes into the returned layout.
QVBoxLayout* captioned_panel(QWidget* parent, QBoxLayout* into, const QString& name, const QString& caption,
                             QWidget** panel_out = nullptr) {
    QFrame* panel = panel_frame(parent, name);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(16, 12, 16, 12);
    inside->setSpacing(8);
    inside->addWidget(text_label(panel, caption, ui_font(8, true), ::palette().MUTED));
    into->addWidget(panel);
    if (panel_out)
        *panel_out = panel;
    return inside;
}

// A table as tall as its rows, so that the page scrolls instead of the table.
void fit_height(QTableView* table) {
    const int rows = table->model()->rowCount();
    // An empty table still gets the height of one row. All rows are taken to have the default
    // height: with a header of 24, five rows of 28 and a frame of 1 this gives 24 + 140 + 2 + 4 =
    // 170 pixels.
    const int height = table->horizontalHeader()->sizeHint().height() +
                       table->verticalHeader()->defaultSectionSize() * std::max(rows, 1) + 2 * table->frameWidth() + 4;
    table->setFixedHeight(height);
}

QString duration(qint64 minutes) {
    return format_minutes(minutes);
}

// An absent amount reads as the missing mark and not as a zero amount, so that a client without an
// hourly rate does not look like one whose hours come to nothing.
QString optional_money(const std::optional<qint64>& cents) {
    return cents ? money_text(*cents) : MISSING_MARK;
}

// Made as the second page of a content stack, where it takes the place of the figures when the
// period has no rows to show.
QLabel* empty_state(QWidget* parent, const QString& name, const QString& text) {
    QLabel* label = text_label(parent, text, ui_font(11), ::palette().MUTED);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A page that scrolls up and down when the window is too low for it.
QScrollArea* scrolling(QWidget* parent, QWidget* page) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the area, and the horizontal scroll bar is off, so a page has
    // to fit a narrow window by itself. That is why the rows on it are handed to
    // stack_when_narrow().
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The style sheet below selects by object name, so the background colours the page and not the
    // widgets on it. A page without a name gets one here, since the selector would otherwise match
    // nothing.
    page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("report_page") : page->objectName());
    page->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(page->objectName(), ::palette().BG));
    return area;
}

// One figure card of a page's row: a caption and a value the view fills in (found by its key).
struct FigureCard {
    // Plain ASCII, read as Latin-1. It names the card (card_…) and its value label (stat_…), and
    // is the key under which the label is found again.
    const char* key;
    QString nl, en;
};

// The row of figure cards at the top of a page; each value label is kept in `stats` under its key.
QHBoxLayout* figure_cards(QWidget* parent, std::initializer_list<FigureCard> cards, std::map<QString, QLabel*>& stats) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const FigureCard& card : cards) {
        QFrame* frame = panel_frame(parent, QStringLiteral("card_%1").arg(QLatin1String(card.key)));
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(16, 10, 16, 10);
        inside->setSpacing(4);
        inside->addWidget(text_label(frame, T(card.nl, card.en), ui_font(8, true), ::palette().MUTED));
        QLabel* value = text_label(frame, QStringLiteral("0u 00m"), ui_font(16, true), ::palette().INK);
        value->setObjectName(QStringLiteral("stat_%1").arg(QLatin1String(card.key)));
        inside->addWidget(value);
        // Both pages fill the same map, hence the week_ and month_ prefixes: a key used twice
        // would leave the first label out of reach. The show functions look the labels up with
        // at(), which throws for a key that no card has.
        stats[QLatin1String(card.key)] = value;
        row->addWidget(frame, 1);
    }
    return row;
}

} // namespace

// The order of building matters: show_mode() at the end touches the buttons, the people box and
// the page stack, so these must exist by then. The view is not visible yet at that point, so
// show_mode() reads no figures but leaves stale_ set, and the first showEvent() fills the page.
ReportsView::ReportsView(const ViewContext& ctx) : ctx_(ctx) {
    const QDate today = ctx_.clock.today();
    monday_ = monday_of(today);
    // month_ is the first day of its month throughout. Stepping by months and finding the chosen
    // month's bar in the chart both rely on that.
    month_ = QDate(today.year(), today.month(), 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(build_controls());
    pages_ = new QStackedWidget(this);
    // The week page is index 0 and the month page index 1; show_mode() switches by these numbers.
    pages_->addWidget(scrolling(pages_, build_week_page()));
    pages_->addWidget(scrolling(pages_, build_month_page()));
    column->addWidget(pages_, 1);
    show_mode(Mode::Week);
}

QWidget* ReportsView::build_controls() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* period = new QHBoxLayout;
    period->setSpacing(6);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(8);

    week_button_ = button(
        this, QStringLiteral("Week"), [this] { show_mode(Mode::Week); }, true);
    week_button_->setObjectName(QStringLiteral("report_week"));
    month_button_ = button(
        this, T(QStringLiteral("Maand"), QStringLiteral("Month")), [this] { show_mode(Mode::Month); }, true);
    month_button_->setObjectName(QStringLiteral("report_month"));
    // The same two buttons serve both modes: step() moves by a week or by a month according to
    // mode_.
    QPushButton* back = button(
        this, QStringLiteral("◀"), [this] { step(-1); }, true);
    back->setObjectName(QStringLiteral("report_back"));
    back->setToolTip(T(QStringLiteral("Vorige"), QStringLiteral("Previous")));
    QPushButton* on = button(
        this, QStringLiteral("▶"), [this] { step(1); }, true);
    on->setObjectName(QStringLiteral("report_on"));
    on->setToolTip(T(QStringLiteral("Volgende"), QStringLiteral("Next")));
    // Its text depends on the mode (this week or this month) and is set by show_mode().
    today_button_ = button(
        this, QString(), [this] { go_to_today(); }, true);
    today_button_->setObjectName(QStringLiteral("report_today"));
    period_ = text_label(this, QString(), ui_font(11, true), ::palette().INK);
    period_->setObjectName(QStringLiteral("report_period"));
    period->addWidget(week_button_);
    period->addWidget(month_button_);
    period->addSpacing(10);
    period->addWidget(back);
    period->addWidget(on);
    period->addWidget(today_button_);
    period->addSpacing(10);
    period->addWidget(period_);
    period->addStretch(1);

    people_ = new QComboBox(this);
    people_->setObjectName(QStringLiteral("report_people"));
    people_->setFont(ui_font(10));
    people_->setStyleSheet(QStringLiteral("QComboBox { padding: 5px 6px; }"));
    people_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    people_->setMinimumContentsLength(14);
    // The activated signal comes from a choice by the user and not from changes made in code, so
    // refilling the box in update_people_choices() does not start a second reading of the figures.
    connect(people_, &QComboBox::activated, this, [this] { show_figures(); });
    pdf_button_ = button(this, T(QStringLiteral("Urenstaat (PDF)"), QStringLiteral("Timesheet (PDF)")),
                         [this] { export_timesheet(); });
    pdf_button_->setObjectName(QStringLiteral("report_pdf"));
    choices->addStretch(1);
    choices->addWidget(people_);
    choices->addWidget(pdf_button_);
    row->addLayout(period);
    row->addLayout(choices);
    stack_when_narrow(holder, row);
    return holder;
}

QWidget* ReportsView::build_week_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("report_week_page"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    // Index 0 holds the figures and index 1 the text for an empty week. The figure cards are
    // inside the first page, so they disappear with the tables in an empty week; on the month page
    // they stand above the stack and stay.
    week_content_ = new QStackedWidget(page);
    outer->addWidget(week_content_);

    auto* figures = new QWidget(week_content_);
    auto* column = new QVBoxLayout(figures);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addLayout(
        figure_cards(figures,
                     {{"week_total", QStringLiteral("TOTAAL"), QStringLiteral("TOTAL")},
                      {"week_billable", QStringLiteral("FACTUREERBAAR"), QStringLiteral("BILLABLE")},
                      {"week_other", QStringLiteral("NIET FACTUREERBAAR"), QStringLiteral("NOT BILLABLE")}},
                     stats_));

    // The chart and the days side by side where there is room, else one below the other.
    auto* top = new QWidget(figures);
    auto* top_row = new QHBoxLayout(top);
    top_row->setContentsMargins(0, 0, 0, 0);
    top_row->setSpacing(12);
    QVBoxLayout* chart_panel =
        captioned_panel(top, top_row, QStringLiteral("week_chart_panel"),
                        T(QStringLiteral("UREN PER DAG, PER CATEGORIE"), QStringLiteral("HOURS PER DAY, BY CATEGORY")));
    week_chart_ = new BarChart(top);
    week_chart_->setObjectName(QStringLiteral("week_chart"));
    week_chart_->setMinimumHeight(170);
    chart_panel->addWidget(week_chart_, 1);
    // Shared by the three tables of this page. The order has to stay that of split_cells in
    // show_week(): total, billable, not billable.
    const QStringList split_headings = {T(QStringLiteral("Totaal"), QStringLiteral("Total")),
                                        T(QStringLiteral("Factureerbaar"), QStringLiteral("Billable")),
                                        T(QStringLiteral("Niet fact."), QStringLiteral("Not billable"))};
    QVBoxLayout* days_panel = captioned_panel(top, top_row, QStringLiteral("days_panel"),
                                              T(QStringLiteral("PER DAG"), QStringLiteral("PER DAY")));
    days_model_ =
        new ReportTableModel(QStringList{T(QStringLiteral("Dag"), QStringLiteral("Day"))} + split_headings, this);
    days_table_ = report_table(top, days_model_, QStringLiteral("days_table"));
    days_panel->addWidget(days_table_);
    // The panels beside each other can differ in height, while fit_height() fixes that of the
    // tables. The stretch takes up the difference, so the table stays at the top under its
    // caption.
    days_panel->addStretch(1);
    stack_when_narrow(top, top_row);
    column->addWidget(top);

    auto* bottom = new QWidget(figures);
    auto* bottom_row = new QHBoxLayout(bottom);
    bottom_row->setContentsMargins(0, 0, 0, 0);
    bottom_row->setSpacing(12);
    QVBoxLayout* clients_panel = captioned_panel(bottom, bottom_row, QStringLiteral("week_clients_panel"),
                                                 T(QStringLiteral("PER KLANT"), QStringLiteral("PER CLIENT")));
    week_clients_model_ =
        new ReportTableModel(QStringList{T(QStringLiteral("Klant"), QStringLiteral("Client"))} + split_headings, this);
    week_clients_table_ = report_table(bottom, week_clients_model_, QStringLiteral("week_clients_table"));
    clients_panel->addWidget(week_clients_table_);
    clients_panel->addStretch(1);
    QVBoxLayout* categories_panel = captioned_panel(bottom, bottom_row, QStringLiteral("categories_panel"),
                                                    T(QStringLiteral("PER CATEGORIE"), QStringLiteral("PER CATEGORY")));
    categories_model_ = new ReportTableModel(
        QStringList{T(QStringLiteral("Categorie"), QStringLiteral("Category"))} + split_headings, this);
    categories_table_ = report_table(bottom, categories_model_, QStringLiteral("categories_table"));
    categories_panel->addWidget(categories_table_);
    categories_panel->addStretch(1);
    stack_when_narrow(bottom, bottom_row);
    column->addWidget(bottom);
    column->addStretch(1);

    week_content_->addWidget(figures);
    week_content_->addWidget(
        empty_state(week_content_, QStringLiteral("week_empty"),
                    T(QStringLiteral("Geen registraties in deze week."), QStringLiteral("No entries in this week."))));
    return page;
}

QWidget* ReportsView::build_month_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("report_month_page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addLayout(
        figure_cards(page,
                     {{"month_total", QStringLiteral("UREN"), QStringLiteral("HOURS")},
                      {"month_billable", QStringLiteral("FACTUREERBAAR"), QStringLiteral("BILLABLE")},
                      {"month_amount", QStringLiteral("BEDRAG"), QStringLiteral("AMOUNT")},
                      {"month_unbilled", QStringLiteral("NOG TE FACTUREREN"), QStringLiteral("NOT YET BILLED")}},
                     stats_));

    month_content_ = new QStackedWidget(page);
    QWidget* table_panel = nullptr;
    auto* holder = new QWidget(month_content_);
    auto* holder_column = new QVBoxLayout(holder);
    holder_column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* clients = captioned_panel(holder, holder_column, QStringLiteral("month_clients_panel"),
                                           T(QStringLiteral("PER KLANT"), QStringLiteral("PER CLIENT")), &table_panel);
    // The seven columns match the cells that show_month() puts in each row. The rate is column 3,
    // counted from 0, and show_month() uses that number to place its notes, so a column added
    // before it shifts the notes too.
    month_model_ = new ReportTableModel(
        {T(QStringLiteral("Klant"), QStringLiteral("Client")), T(QStringLiteral("Uren"), QStringLiteral("Hours")),
         T(QStringLiteral("Fact. uren"), QStringLiteral("Billable")),
         T(QStringLiteral("Tarief"), QStringLiteral("Rate")), T(QStringLiteral("Bedrag"), QStringLiteral("Amount")),
         T(QStringLiteral("Gefactureerd"), QStringLiteral("Billed")),
         T(QStringLiteral("Nog te fact."), QStringLiteral("Not billed"))},
        this);
    month_table_ = report_table(holder, month_model_, QStringLiteral("month_table"));
    // The export works from the table's current selection, not from the index that was clicked. On
    // the total line it therefore ends in the request to select a client.
    connect(month_table_, &QAbstractItemView::doubleClicked, this, [this] { export_timesheet(); });
    // A client's row leads to its timesheet and its draft invoice of the month.
    month_table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(month_table_, &QWidget::customContextMenuRequested, this, &ReportsView::show_row_menu);
    month_table_->setToolTip(T(QStringLiteral("Rechtsklik op een klant: urenstaat of conceptfactuur van de maand"),
                               QStringLiteral("Right-click a client: the month's timesheet or draft invoice")));
    row_menu_ = new QMenu(this);
    row_menu_->setObjectName(QStringLiteral("month_row_menu"));
    row_menu_->addAction(T(QStringLiteral("Urenstaat (PDF)…"), QStringLiteral("Timesheet (PDF)…")), this,
                         [this] { export_timesheet(); });
    // Kept in a member because show_row_menu() switches it on or off for the row at hand each time
    // the menu opens.
    draft_action_ =
        row_menu_->addAction(T(QStringLiteral("Conceptfactuur bekijken…"), QStringLiteral("Preview draft invoice…")),
                             this, [this] { request_draft(); });
    clients->addWidget(month_table_);
    // Billable hours without an hourly rate are in no amount: said under the table, with where to set the rate.
    month_unrated_ = text_label(holder, QString(), ui_font(9), ::palette().RED);
    month_unrated_->setObjectName(QStringLiteral("month_unrated"));
    month_unrated_->setWordWrap(true);
    // Hidden until show_month() finds billable minutes without a rate.
    month_unrated_->hide();
    clients->addWidget(month_unrated_);
    clients->addStretch(1);
    month_content_->addWidget(holder);
    month_content_->addWidget(empty_state(
        month_content_, QStringLiteral("month_empty"),
        T(QStringLiteral("Geen registraties in deze maand."), QStringLiteral("No entries in this month."))));
    column->addWidget(month_content_);

    auto* chart_holder = new QWidget(page);
    auto* chart_column = new QVBoxLayout(chart_holder);
    chart_column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* chart = captioned_panel(
        chart_holder, chart_column, QStringLiteral("month_chart_panel"),
        T(QStringLiteral("UREN VAN DE LAATSTE 12 MAANDEN"), QStringLiteral("HOURS OF THE LAST 12 MONTHS")));
    month_chart_ = new BarChart(chart_holder);
    month_chart_->setObjectName(QStringLiteral("month_chart"));
    month_chart_->setMinimumHeight(150);
    chart->addWidget(month_chart_, 1);
    // The holder is kept and not just the chart, so that show_month() can hide the caption and the
    // panel along with it.
    month_chart_panel_ = chart_holder;
    column->addWidget(chart_holder);
    column->addStretch(1);
    return page;
}

// The box and people_choices_ are renewed together because people() reads the two side by side.
// The previous choices go in along with the box. Callers do this before show_figures(), as the
// figures depend on who is chosen.
void ReportsView::update_people_choices() {
    people_choices_ = fill_people_choices(people_, people_choices_, ctx_.model.senders());
}

People ReportsView::people() const {
    return chosen_people(people_, people_choices_);
}

// stale_ is set before the visibility check, so a change that arrives while the view is hidden is
// remembered until showEvent(). For a visible view show_figures() clears it again at once.
void ReportsView::refresh_reports() {
    stale_ = true;
    if (!isVisible())
        return;
    update_people_choices();
    show_figures();
}

// Qt already counts the widget as visible when this event arrives, so show_figures() gets past its
// own check. When nothing changed since the last reading, showing the view again costs no reading.
void ReportsView::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (stale_) {
        update_people_choices();
        show_figures();
    }
}

void ReportsView::show_mode(Mode mode) {
    mode_ = mode;
    week_button_->setProperty("kind", mode == Mode::Week ? "primary" : "secondary");
    month_button_->setProperty("kind", mode == Mode::Month ? "primary" : "secondary");
    // A style sheet rule that depends on a property is not looked up again when the property
    // changes. Taking the style off and putting it back makes the buttons show their new kind.
    for (QPushButton* chosen : {week_button_, month_button_}) {
        chosen->style()->unpolish(chosen);
        chosen->style()->polish(chosen);
    }
    today_button_->setText(mode == Mode::Week ? T(QStringLiteral("Deze week"), QStringLiteral("This week"))
                                              : T(QStringLiteral("Deze maand"), QStringLiteral("This month")));
    // The timesheet is made for one client's month, so the week page has no button for it.
    pdf_button_->setVisible(mode == Mode::Month);
    pages_->setCurrentIndex(mode == Mode::Week ? 0 : 1);
    show_figures();
}

// Takes -1 or 1 from the arrow buttons. In week mode Monday 2 June 2025 goes back to 26 May; in
// month mode the first of the month moves to the first of the next or previous one, a day that
// each month has.
void ReportsView::step(int direction) {
    if (mode_ == Mode::Week)
        monday_ = monday_.addDays(7 * direction);
    else
        month_ = month_.addMonths(direction);
    show_figures();
}

// Resets the period of the shown mode; the other mode keeps the week or month it was left at.
void ReportsView::go_to_today() {
    const QDate today = ctx_.clock.today();
    if (mode_ == Mode::Week)
        monday_ = monday_of(today);
    else
        month_ = QDate(today.year(), today.month(), 1);
    show_figures();
}

// Changes of mode, period and people all come through here. It does not refill the people box:
// refresh_reports() and showEvent() do that first, since the senders can change only with the
// entries.
void ReportsView::show_figures() {
    // A hidden view reads nothing: it does when it is next shown.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    if (mode_ == Mode::Week)
        show_week();
    else
        show_month();
}

void ReportsView::show_week() {
    period_->setText(week_title(monday_));
    const WeekReport report = ctx_.model.week_report(monday_, people());
    stats_.at(QStringLiteral("week_total"))->setText(duration(report.total.total()));
    stats_.at(QStringLiteral("week_billable"))->setText(duration(report.total.billable));
    stats_.at(QStringLiteral("week_other"))->setText(duration(report.total.other));
    // Decided by the number of entries, not by the minutes, so a week whose entries add up to zero
    // minutes still shows its tables. These are filled below in either case.
    week_content_->setCurrentIndex(report.entry_count == 0 ? 1 : 0);

    const auto split_cells = [](const MinuteSplit& minutes) {
        return QStringList{duration(minutes.total()), duration(minutes.billable), duration(minutes.other)};
    };
    std::vector<ReportTableModel::Row> days;
    std::vector<BarChart::Bar> bars;
    for (int i = 0; i < 7; ++i) {
        const QDate day = monday_.addDays(i);
        const MinuteSplit& minutes = report.days[static_cast<std::size_t>(i)];
        days.push_back({QStringList{day_label(day)} + split_cells(minutes), QColor()});
        // A day without minutes gets a bar with its label but no value text. The bar of today is
        // marked, which happens only while the current week is shown.
        BarChart::Bar bar{
            day_label(day), minutes.total() > 0 ? duration(minutes.total()) : QString(), {}, day == ctx_.clock.today()};
        // The stacks of the whole week are in one list, with day 0 for Monday. Each day picks out
        // its own and keeps their order, which is the order of the parts in its bar.
        for (const DayCategoryMinutes& stack : report.stacks) {
            if (stack.day == i)
                bar.parts.push_back({stack.minutes, QColor(stack.color)});
        }
        bars.push_back(bar);
    }
    days.push_back({QStringList{T(QStringLiteral("Totaal"), QStringLiteral("Total"))} + split_cells(report.total), {}});
    days_model_->set_rows(std::move(days), true);
    week_chart_->set_bars(std::move(bars));

    std::vector<ReportTableModel::Row> clients;
    for (const NamedMinutes& client : report.clients)
        clients.push_back({QStringList{client_label(client.id, client.name)} + split_cells(client.minutes), {}});
    // No total line here or for the categories (false): the days table above already ends with the
    // week's total.
    week_clients_model_->set_rows(std::move(clients), false);
    std::vector<ReportTableModel::Row> categories;
    for (const NamedMinutes& category : report.categories)
        categories.push_back({QStringList{category.name} + split_cells(category.minutes), QColor(category.color)});
    categories_model_->set_rows(std::move(categories), false);
    std::vector<BarChart::LegendItem> legend;
    for (const NamedMinutes& category : report.categories)
        legend.push_back({category.name, QColor(category.color)});
    week_chart_->set_legend(std::move(legend));
    // Has to come after set_rows(), because the height is worked out from the number of rows in
    // the model.
    for (QTableView* table : {days_table_, week_clients_table_, categories_table_})
        fit_height(table);
}

void ReportsView::show_month() {
    period_->setText(month_title(month_));
    // Taken once, so that the table and the chart below it count the same people.
    const People chosen = people();
    // Row i of the table is month_rows_[i], and the total line comes right after them: with three
    // clients, rows 0 to 2 are clients and row 3 is the total. The notes, the row menu and
    // selected_client_row() all rely on this, so the rows must not be sorted or filtered on their
    // way to the table.
    month_rows_ = ctx_.model.month_clients(month_, chosen);
    const MonthTotals totals = month_totals(month_rows_);
    stats_.at(QStringLiteral("month_total"))->setText(duration(totals.minutes));
    stats_.at(QStringLiteral("month_billable"))->setText(duration(totals.billable_minutes));
    stats_.at(QStringLiteral("month_amount"))->setText(money_text(totals.amount_cents));
    stats_.at(QStringLiteral("month_unbilled"))->setText(money_text(totals.unbilled_cents));
    month_content_->setCurrentIndex(month_rows_.empty() ? 1 : 0);

    std::vector<ReportTableModel::Row> rows;
    for (const ClientMonthMinutes& client : month_rows_) {
        const MonthAmounts amounts = month_amounts(client);
        rows.push_back({{client_label(client.customer_id, client.name), duration(client.minutes),
                         duration(client.billable_minutes),
                         client.hourly_rate_cents > 0 ? money_text(client.hourly_rate_cents) : MISSING_MARK,
                         optional_money(amounts.amount_cents), optional_money(amounts.billed_cents),
                         optional_money(amounts.unbilled_cents)},
                        {}});
    }
    rows.push_back({{T(QStringLiteral("Totaal"), QStringLiteral("Total")), duration(totals.minutes),
                     duration(totals.billable_minutes), QString(), money_text(totals.amount_cents),
                     money_text(totals.billed_cents), money_text(totals.unbilled_cents)},
                    {}});
    // Replacing the rows drops the notes on the old ones, so the notes are set after this call.
    month_model_->set_rows(std::move(rows), true);
    // The rate cell of a row whose billable hours are in no amount says how many, and where to set the rate.
    for (std::size_t i = 0; i < month_rows_.size(); ++i) {
        if (const qint64 unrated = minutes_without_rate(month_rows_[i]); unrated > 0)
            month_model_->set_note(static_cast<int>(i), 3, without_rate_note(unrated));
    }
    month_unrated_->setText(totals.unrated_minutes > 0 ? unrated_line(totals.unrated_minutes) : QString());
    month_unrated_->setVisible(totals.unrated_minutes > 0);
    fit_height(month_table_);

    const std::vector<MonthMinutes> series = ctx_.model.month_series(month_, MONTHS_IN_CHART, chosen);
    std::vector<BarChart::Bar> bars;
    bool any = false;
    for (const MonthMinutes& month : series) {
        // The chosen month may be empty while earlier ones have hours: the chart stays as long as
        // one month of the series has minutes.
        any = any || month.minutes.total() > 0;
        // Rounded to whole hours, a half upwards: 89 minutes give 119 / 60 = 1 and 90 give 120 /
        // 60 = 2. A month of 20 minutes reads "0u" above a small bar, while a month without
        // minutes has no text.
        const qint64 hours = (month.minutes.total() + 30) / 60;
        bars.push_back(
            {month_label(month.first_day),
             month.minutes.total() > 0 ? QStringLiteral("%1u").arg(hours) : QString(),
             {{month.minutes.billable, QColor(::palette().TEAL)}, {month.minutes.other, QColor(::palette().MINT)}},
             month.first_day == month_});
    }
    month_chart_->set_bars(std::move(bars));
    month_chart_->set_legend(
        {{T(QStringLiteral("Factureerbaar"), QStringLiteral("Billable")), QColor(::palette().TEAL)},
         {T(QStringLiteral("Niet factureerbaar"), QStringLiteral("Not billable")), QColor(::palette().MINT)}});
    month_chart_panel_->setVisible(any);
}

// The index into month_rows_ of the client selected in the month table, or nothing. The total line
// lies past the end of month_rows_ and so counts as no selection.
std::optional<std::size_t> ReportsView::selected_client_row() const {
    const QModelIndex selected = month_table_->currentIndex();
    // A table can have a current cell that is not selected, so both are asked for; otherwise an
    // action could run for a row that is not highlighted.
    const int row = selected.isValid() && month_table_->selectionModel()->isSelected(selected) ? selected.row() : -1;
    if (mode_ != Mode::Month || row < 0 || static_cast<std::size_t>(row) >= month_rows_.size())
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

// `at` is in the coordinates of the table's viewport, as Qt reports it for scrolling widgets.
// indexAt() and visualRect() use the same ones, and the viewport, not the table, maps the place to
// the screen at the end.
void ReportsView::show_row_menu(const QPoint& at) {
    // From the keyboard (the menu key) the place may lie anywhere: the current row is meant then.
    QModelIndex index = month_table_->indexAt(at);
    if (!index.isValid())
        index = month_table_->currentIndex();
    // The total line is no client.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= month_rows_.size())
        return;
    // The menu's actions find their client through the selection, so the row under the pointer
    // must be selected before the menu opens.
    month_table_->selectRow(index.row());
    // The hours without client have no draft invoice.
    draft_action_->setEnabled(month_rows_[static_cast<std::size_t>(index.row())].customer_id.has_value());
    const QRect cell = month_table_->visualRect(index);
    // When the row came from the keyboard the given place can lie outside it; the menu then opens
    // in the middle of the current cell.
    const QPoint place = cell.contains(at) ? at : cell.center();
    row_menu_->popup(month_table_->viewport()->mapToGlobal(place));
}

// The row of hours without client has no customer id and ends in the same message as no selection
// at all.
void ReportsView::request_draft() {
    const std::optional<std::size_t> row = selected_client_row();
    const std::optional<qint64> customer_id = row ? month_rows_[*row].customer_id : std::nullopt;
    if (!customer_id) {
        ctx_.prompter.information(window(), T(QStringLiteral("Selecteer eerst een klant in de tabel."),
                                              QStringLiteral("Select a client in the table first.")));
        return;
    }
    // The last day is the day before the first of the next month, which gets the length of each
    // month right: for February 2024 that is 1 March less one day, 29 February. The signal carries
    // the client and the days, not the chosen people.
    Q_EMIT draft_requested(*customer_id, month_, month_.addMonths(1).addDays(-1));
}

void ReportsView::export_timesheet() {
    const std::optional<std::size_t> row = selected_client_row();
    if (!row) {
        ctx_.prompter.information(window(), T(QStringLiteral("Selecteer eerst een klant in de tabel."),
                                              QStringLiteral("Select a client in the table first.")));
        return;
    }
    // A reference into month_rows_, which show_month() replaces. It is used to fill the sheet and
    // not after the save dialog opens.
    const ClientMonthMinutes& client = month_rows_[*row];
    Timesheet sheet;
    sheet.user_name = ctx_.db.get_setting(settings_keys::USER_NAME).value_or(QString());
    sheet.client_name = client_label(client.customer_id, client.name);
    sheet.vat_number = client.vat_number;
    sheet.month = month_;
    sheet.hourly_rate_cents = client.hourly_rate_cents;
    // The lines are read from the store for the same people as the figures on the page, so the
    // sheet covers the hours that its table row shows.
    sheet.lines = timesheet_lines(ctx_.db, client.customer_id, month_, people());

    // For a client named Noord in June 2024 this gives "urenstaat-Noord-2024-06.pdf" in Dutch.
    QString file_name = T(QStringLiteral("urenstaat"), QStringLiteral("timesheet")) + QLatin1Char('-') +
                        sheet.client_name + QLatin1Char('-') + month_.toString(QStringLiteral("yyyy-MM")) +
                        QStringLiteral(".pdf");
    // A client's name may hold characters that Windows refuses in file names, or a slash that
    // would be read as a folder. Each becomes an underscore: "A/B: Noord" turns into "A_B_ Noord".
    // The sheet itself keeps the name as it is.
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|"))
        file_name.replace(bad, QLatin1Char('_'));
    const std::optional<QString> path = ctx_.prompter.save_file(
        window(), T(QStringLiteral("Urenstaat opslaan"), QStringLiteral("Save timesheet")), file_name,
        QStringLiteral(".pdf"),
        {FileType{T(QStringLiteral("PDF-bestand"), QStringLiteral("PDF file")), QStringLiteral("*.pdf")}});
    // No path means that no place was chosen, so nothing is written and no message follows.
    if (!path)
        return;
    // The writer returns the reason when it fails and nothing when it succeeds, so a value here
    // means that the sheet was not saved.
    if (const std::optional<QString> failure = write_timesheet_pdf(*path, sheet)) {
        ctx_.prompter.error(window(), T(QStringLiteral("De urenstaat kon niet worden opgeslagen.\n%1"),
                                        QStringLiteral("The timesheet could not be saved.\n%1"))
                                          .arg(reason_line(*failure)));
        return;
    }
    ctx_.prompter.information(
        window(), T(QStringLiteral("De urenstaat is opgeslagen."), QStringLiteral("The timesheet was saved.")));
}
