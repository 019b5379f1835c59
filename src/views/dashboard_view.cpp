/*
 * Shows the running timer with its input fields, the totals of today and this week and the recent
 * entries, and starts, corrects and stops the timer. The store holds the truth about the timer: it
 * is read afresh at each tick and action, so a run started or stopped elsewhere shows up here.
 * running_shown_ and shown_started_ remember what the panel displays, while description_edited_
 * and category_chosen_ keep the user's own input from being overwritten. A stop goes through
 * stop_timer, for a long run through a question about its end, and then finish_stop. timer_tick
 * stores a pending description edit before it redraws the panel.
 */
#include "views/dashboard_view.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/language.h"
#include "core/name_match.h"
#include "core/palette.h"
#include "core/times.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/app_constants.h"
#include "ui/client_suggestions.h"
#include "ui/narrow_row.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/enter_moves_on.h"
#include "views/entry_dialog.h"
#include "views/entry_form.h"
#include "views/entry_table.h"
#include "views/long_run_dialog.h"
#include "views/row_keys.h"
#include "views/timer_rules.h"
#include "views/timer_watch.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>
#include <string_view>

namespace {

// Both colours pass through on_sidebar before they reach a style sheet, so they are a starting
// value and not necessarily the colour on screen.
const QString TIMER_CAPTION = QStringLiteral("#89c7ba");
const QString TIMER_TEXT = QStringLiteral("#b7cdc9");
const QString START_TEXT = QStringLiteral("▶  Start timer");
const QString STOP_TEXT = QStringLiteral("■  Stop timer");

// The one fallback for a missing description: it fills the field at first, is its placeholder, and
// replaces an emptied text at start, edit and stop. It is a function so that T is asked at each
// call.
QString default_description() {
    return T(QStringLiteral("Timerregistratie"), QStringLiteral("Timer entry"));
}

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QString& color) {
    auto* result = new QLabel(text, parent);
    result->setFont(font);
    result->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return result;
}

// Gives the pixel width of count average characters plus 24 pixels of room. With an average of 7
// pixels, 20 characters give 164. The widget's font must be set before the call, because the
// measure is taken from it.
int chars_wide(const QWidget* widget, int count) {
    return QFontMetrics(widget->font()).averageCharWidth() * count + 24;
}

} // namespace

// Writes seconds as hours, minutes and seconds of at least two digits: 3725 becomes 01:02:05.
// Hours are not wrapped into days, so 360000 gives 100:00:00. A negative span, as from a clock set
// back, shows as zero.
QString elapsed_text(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Adds up the days from Monday to Sunday of the week that holds today, and takes today's own
// figures from its single day. Days of this week after today count too when they have entries.
WeekFigures week_figures(const EntrySums& sums, const QDate& today) {
    const QDate monday = monday_of(today);
    WeekFigures figures;
    // A day that has no sums gives a null pointer, and today's figures then keep their initial
    // values.
    if (const DaySums* day = sums.day(date_text(today))) {
        figures.today_minutes = day->all.minutes;
        figures.today_sent_minutes = day->sent_minutes;
    }
    // A set, so that a category used on several days counts once: categories 3 and 5 on Monday and
    // 3 on Tuesday make two.
    std::set<qint64> categories;
    // Every stored date from Monday's text to Sunday's, compared as texts.
    sums.each_day(date_text(monday), date_text(monday.addDays(6)), [&](const QString&, const DaySums& day) {
        figures.week_minutes += day.all.minutes;
        figures.week_sent_minutes += day.sent_minutes;
        figures.billable_minutes += day.billable_minutes;
        figures.billable_sent_minutes += day.billable_sent_minutes;
        for (const DaySums::Category& category : day.categories)
            categories.insert(category.project_id);
    });
    figures.category_count = static_cast<int>(categories.size());
    return figures;
}

// Stacks the three parts from top to bottom. The stretch of 1 gives spare height to the recent
// entries. The other methods use the labels and fields made here without testing them for null, so
// all three parts have to be built before any refresh or tick.
DashboardView::DashboardView(const ViewContext& ctx) : ctx_(ctx) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(build_timer_panel());
    column->addWidget(build_figures());
    column->addWidget(build_recent_panel(), 1);
}

// Builds the clock on the left and the fields with the start button on the right. It starts in the
// idle look; show_timer_state changes it once it finds a running timer in the store.
QWidget* DashboardView::build_timer_panel() {
    const Palette& p = ::palette();
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("timer_panel"));
    panel->setStyleSheet(QStringLiteral("QFrame#timer_panel { background: %1; }").arg(p.SIDEBAR));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(28, 22, 28, 22);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(label(panel, T(QStringLiteral("NU BEZIG"), QStringLiteral("ACTIVE TIMER")), ui_font(8, true),
                          on_sidebar(TIMER_CAPTION)));
    QFont clock_font(QStringLiteral("Consolas"), 34, QFont::Bold);
    // Fallbacks for systems without the first font. A fixed-width face keeps the clock from
    // shifting sideways as its digits change.
    clock_font.setFamilies(
        {QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    clock_font.setStyleHint(QFont::Monospace);
    timer_label_ = label(panel, QStringLiteral("00:00:00"), clock_font, p.ON_SIDEBAR);
    timer_label_->setObjectName(QStringLiteral("timer_label"));
    left->addWidget(timer_label_);
    timer_note_ = label(panel,
                        T(QStringLiteral("Start een timer om je werk automatisch te registreren."),
                          QStringLiteral("Start a timer to register your work automatically.")),
                        ui_font(9), on_sidebar(TIMER_TEXT));
    timer_note_->setObjectName(QStringLiteral("timer_note"));
    auto* note_row = new QHBoxLayout;
    note_row->setSpacing(14);
    note_row->addWidget(timer_note_);
    left->addLayout(note_row);
    // A start that was forgotten is put right here, while the timer runs.
    adjust_start_ =
        new QPushButton(T(QStringLiteral("Starttijd aanpassen"), QStringLiteral("Adjust start time")), panel);
    adjust_start_->setObjectName(QStringLiteral("adjust_start"));
    adjust_start_->setFont(ui_font(9));
    adjust_start_->setCursor(Qt::PointingHandCursor);
    adjust_start_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 2px 0;"
                       " text-align: left; text-decoration: underline; }")
            .arg(on_sidebar(TIMER_TEXT)));
    // Hidden while idle, since there is no start to correct; show_running_look and show_idle_look
    // switch it.
    adjust_start_->hide();
    connect(adjust_start_, &QPushButton::clicked, this, [this] { open_start_dialog(); });
    // Beside the note of what runs, so that the panel keeps its height.
    note_row->addWidget(adjust_start_);
    note_row->addStretch(1);
    left->addStretch(1);
    row->addLayout(left, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    grid->addWidget(
        label(panel, T(QStringLiteral("Klant"), QStringLiteral("Client")), ui_font(8, true), on_sidebar(TIMER_TEXT)), 0,
        0);
    // "Nieuwe klant" beside the caption while the typed name is no client yet.
    QLabel* client_hint = label(panel, QString(), ui_font(8), on_sidebar(TIMER_TEXT));
    client_hint->setObjectName(QStringLiteral("timer_client_hint"));
    grid->addWidget(client_hint, 0, 0, Qt::AlignRight);
    grid->addWidget(label(panel,
                          T(QStringLiteral("Opdracht / uitgevoerd werk"), QStringLiteral("Job / work performed")),
                          ui_font(8, true), on_sidebar(TIMER_TEXT)),
                    0, 1);
    const QString field_style = QStringLiteral("padding: 5px 6px;");
    timer_customer_ = new QComboBox(panel);
    timer_customer_->setObjectName(QStringLiteral("timer_customer"));
    timer_customer_->setEditable(true);
    timer_customer_->setInsertPolicy(QComboBox::NoInsert);
    // A client is taken as typed, letter case included: no completion may change the text.
    timer_customer_->setCompleter(nullptr);
    timer_customer_->setFont(ui_font(10));
    timer_customer_->setMinimumWidth(chars_wide(timer_customer_, 20));
    timer_customer_->setStyleSheet(field_style);
    timer_desc_ = new QLineEdit(default_description(), panel);
    timer_desc_->setObjectName(QStringLiteral("timer_desc"));
    timer_desc_->setFont(ui_font(10));
    timer_desc_->setMinimumWidth(chars_wide(timer_desc_, 27));
    timer_desc_->setStyleSheet(field_style);
    // What an emptied field gives the entry.
    timer_desc_->setPlaceholderText(default_description());
    // A change while the timer runs is the running timer's description from then on.
    connect(timer_desc_, &QLineEdit::textEdited, this, [this] { description_edited_ = true; });
    // This signal comes on Enter and on leaving the field, also when nothing was typed;
    // store_description_edit then returns at once. The flag is set by textEdited, which a setText
    // from the code does not send, so filling the field from the store does not count as an edit.
    connect(timer_desc_, &QLineEdit::editingFinished, this, [this] { store_description_edit(); });
    auto* fields = new QWidget(panel);
    fields->setStyleSheet(QStringLiteral("background: transparent;"));
    grid->addWidget(timer_customer_, 1, 0);
    grid->addWidget(timer_desc_, 1, 1);
    grid->setRowMinimumHeight(1, timer_desc_->sizeHint().height() + 12);

    // The names are handed over as a callback that reads the model when called, so clients added
    // later are included.
    client_suggestions_ = new ClientSuggestions(timer_customer_, client_hint, [this] { return client_names(); });
    connect(client_suggestions_, &ClientSuggestions::picked, this,
            [this](const QString& name) { follow_client(name); });

    timer_project_ = new QComboBox(panel);
    timer_project_->setObjectName(QStringLiteral("timer_project"));
    // activated is sent for a choice by the user and not for setCurrentIndex, so a category set by
    // follow_client or a refresh does not count as chosen.
    connect(timer_project_, &QComboBox::activated, this, [this] { category_chosen_ = true; });
    timer_project_->setFont(ui_font(10));
    timer_project_->setMinimumWidth(chars_wide(timer_project_, 25));
    timer_project_->setStyleSheet(field_style);
    timer_button_ = button(panel, START_TEXT, [this] { toggle_timer(); });
    timer_button_->setObjectName(QStringLiteral("timer_button"));
    timer_button_->setToolTip(
        with_key(T(QStringLiteral("Timer starten of stoppen"), QStringLiteral("Start or stop the timer")),
                 QStringLiteral("Ctrl+T")));
    auto* last = new QHBoxLayout;
    last->addWidget(timer_project_, 1);
    last->addSpacing(10);
    last->addWidget(timer_button_, 0, Qt::AlignRight);
    grid->addLayout(last, 2, 0, 1, 2);
    row->addLayout(grid);
    // Below the width clock and fields need side by side, the fields go under the clock.
    stack_when_narrow(panel, row);
    return panel;
}

// Builds the four cards from one table. Each key names the card's widgets and is also the key
// under which refresh_dashboard and show_running_parts look up the labels, so a key changed here
// must be changed there too.
QWidget* DashboardView::build_figures() {
    const Palette& p = ::palette();
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const struct {
        const char* key;
        QString nl, en;
    } cards[] = {{"today", QStringLiteral("VANDAAG"), QStringLiteral("TODAY")},
                 {"week", QStringLiteral("DEZE WEEK"), QStringLiteral("THIS WEEK")},
                 {"billable", QStringLiteral("FACTUREERBAAR"), QStringLiteral("BILLABLE")},
                 {"projects", QStringLiteral("CATEGORIEËN DEZE WEEK"), QStringLiteral("CATEGORIES THIS WEEK")}};
    for (const auto& card : cards) {
        auto* frame = new QFrame(holder);
        frame->setObjectName(QStringLiteral("card_%1").arg(QLatin1String(card.key)));
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                                 .arg(frame->objectName(), p.PANEL, p.LINE));
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(18, 15, 18, 15);
        inside->setSpacing(7);
        QLabel* heading = label(frame, T(card.nl, card.en), ui_font(8, true), p.MUTED);
        // A long heading wraps when wide figures leave its card narrow.
        heading->setWordWrap(true);
        inside->addWidget(heading);
        QLabel* value = label(frame, QStringLiteral("0u 00m"), ui_font(20, true), p.INK);
        value->setObjectName(QStringLiteral("stat_%1").arg(QLatin1String(card.key)));
        inside->addWidget(value);
        stats_[QLatin1String(card.key)] = value;
        // The part of the figure that subcontractors sent, when there is one.
        QLabel* sent = label(frame, QString(), ui_font(8), p.MUTED);
        sent->setObjectName(QStringLiteral("sent_%1").arg(QLatin1String(card.key)));
        sent->setWordWrap(true);
        // It takes the card's width and wraps in it, never widening the card.
        sent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        sent->hide();
        inside->addWidget(sent);
        // The comparison goes through string_view because == on two char pointers would compare
        // addresses instead of letters.
        if (card.key == std::string_view("today") || card.key == std::string_view("week")) {
            // The running timer's time so far, which the figure counts only once it is stopped.
            QLabel* running = label(frame, QString(), ui_font(8), p.MUTED);
            running->setObjectName(QStringLiteral("running_%1").arg(QLatin1String(card.key)));
            running->setWordWrap(true);
            running->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            running->hide();
            inside->addWidget(running);
            running_parts_[QLatin1String(card.key)] = running;
        }
        inside->addStretch(1); // a card with a line less keeps its figure at the same height as the others
        sent_parts_[QLatin1String(card.key)] = sent;
        row->addWidget(frame, 1);
    }
    return holder;
}

// A double click opens the selected entry, as does the edit action given to the row keys. The
// table starts empty and gets its rows from refresh_dashboard.
QWidget* DashboardView::build_recent_panel() {
    const Palette& p = ::palette();
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("recent_panel"));
    panel->setStyleSheet(
        QStringLiteral("QFrame#recent_panel { background: %1; border: 1px solid %2; }").arg(p.PANEL, p.LINE));
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(20, 16, 20, 16);
    inside->setSpacing(10);
    inside->addWidget(label(panel, T(QStringLiteral("RECENTE REGISTRATIES"), QStringLiteral("RECENT ENTRIES")),
                            ui_font(8, true), p.MUTED));
    recent_tree_ = new EntryTable(panel);
    connect(recent_tree_, &QAbstractItemView::doubleClicked, this, [this] { edit_selected(); });
    recent_tree_->setObjectName(QStringLiteral("recent_tree"));
    bind_row_keys(
        recent_tree_, [this] { edit_selected(); }, nullptr,
        [this] { again_selected_entry(ctx_, window(), recent_tree_); });
    recent_tree_->set_empty_text(T(QStringLiteral("Nog geen registraties"), QStringLiteral("No entries yet")));
    inside->addWidget(recent_tree_, 1);
    return panel;
}

// Rebuilds both lists and puts the user's selection back where it still exists. The lists must be
// filled before show_timer_fields runs at the end, because that looks up the running category in
// the box.
void DashboardView::update_timer_choices(const std::vector<ClientRow>& customers,
                                         const std::vector<CategoryRow>& projects) {
    QStringList names;
    for (const ClientRow& client : customers)
        names << client.name;
    // Read before clear, which would empty the text along with the list.
    const QString typed = timer_customer_->currentText();
    timer_customer_->clear();
    timer_customer_->addItems(names);
    // Adding items to an empty box selects the first one, which would put a client in the field
    // that nobody chose.
    timer_customer_->setCurrentIndex(-1);
    // A typed name stays only while it is exactly a client's name.
    timer_customer_->setEditText(names.contains(typed) ? typed : QString());
    if (client_suggestions_)
        client_suggestions_->update_hint();

    QStringList categories;
    for (const CategoryRow& category : projects)
        categories << category.name;
    const QString chosen = timer_project_->currentText();
    timer_project_->clear();
    timer_project_->addItems(categories);
    // A category is kept by name, not by position: with "Design" chosen and a new category sorted
    // before it, the index moves from 1 to 2. When the name is gone the first category is taken,
    // and with no categories nothing is selected.
    const int index = categories.indexOf(chosen);
    timer_project_->setCurrentIndex(index >= 0 ? index : (categories.isEmpty() ? -1 : 0));

    // While the timer runs the fields show what Stop will save, not what the lists would choose.
    if (const std::optional<RunningTimer> timer = read_running_timer(ctx_.db))
        show_timer_fields(*timer, projects);
}

// Fills the fields from the stored run. The category is matched by id and then found in the box by
// its name, since the box holds names alone. If the id is not among the given categories, the
// selection stays as it was.
void DashboardView::show_timer_fields(const RunningTimer& timer, const std::vector<CategoryRow>& projects) {
    std::optional<ClientRow> client;
    if (timer.customer_id)
        client = ctx_.db.customer(*timer.customer_id);
    // A run without a client, or with one the store does not return, leaves the field empty
    // instead of showing the previous name.
    timer_customer_->setEditText(client ? client->name : QString());
    for (const CategoryRow& category : projects) {
        if (category.id == timer.project_id) {
            timer_project_->setCurrentIndex(
                timer_project_->findText(category.name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
            break;
        }
    }
    // Text that is not stored yet, or a field the cursor is in, is left alone; otherwise a refresh
    // would replace what the user is typing.
    if (!description_edited_ && !timer_desc_->hasFocus())
        timer_desc_->setText(timer.description.isEmpty() ? default_description() : timer.description);
}

// Writes a typed description to the run on display. It is called from the field, each tick, Stop
// and discard_idle, so it must be cheap when there is no edit. With no run shown there is nothing
// to write to, and the text simply stays in the field, where start_timer reads it.
void DashboardView::store_description_edit() {
    if (!description_edited_)
        return;
    // The edit counts as stored only once the store has it: a store that fails now (locked by another
    // program) gets it again at the next tick, on leaving the field or at Stop. It belongs to the run it was
    // typed for: a run stopped or started anew elsewhere keeps its own description.
    if (!shown_started_.isEmpty()) {
        const QString description = timer_desc_->text().trimmed();
        ctx_.model.set_timer_description(shown_started_, description.isEmpty() ? default_description() : description);
    }
    description_edited_ = false;
}

// The sums give the figures on the cards; the entries give the recent rows and the client and
// category used last. The lookups use at(), which throws for a key that build_figures did not
// create.
void DashboardView::refresh_dashboard(const EntryList& entries, const EntrySums& sums) {
    const WeekFigures figures = week_figures(sums, ctx_.clock.today());
    stats_.at(QStringLiteral("today"))->setText(format_minutes(figures.today_minutes));
    stats_.at(QStringLiteral("week"))->setText(format_minutes(figures.week_minutes));
    stats_.at(QStringLiteral("billable"))->setText(format_minutes(figures.billable_minutes));
    stats_.at(QStringLiteral("projects"))->setText(QString::number(figures.category_count));
    const std::pair<const char*, qint64> sent_parts[] = {{"today", figures.today_sent_minutes},
                                                         {"week", figures.week_sent_minutes},
                                                         {"billable", figures.billable_sent_minutes}};
    for (const auto& [key, minutes] : sent_parts) {
        QLabel* line = sent_parts_.at(QLatin1String(key));
        line->setText(
            T(QStringLiteral("waarvan %1 van onderaannemers"), QStringLiteral("of which %1 from subcontractors"))
                .arg(format_minutes(minutes)));
        // The line is hidden at zero, so a card without subcontractor time shows just its figure.
        line->setVisible(minutes > 0);
    }
    // Cleared first, so that the pair does not outlive the last entry with a client. Client and
    // category are taken from the same entry, the first in list order that has a client name;
    // entries without one are passed over.
    last_customer_.clear();
    last_project_.clear();
    for (const EntryRow& entry : entries) {
        if (!entry.customer_name().isEmpty()) {
            last_customer_ = entry.customer_name();
            last_project_ = entry.project_name();
            break;
        }
    }
    recent_tree_->fill(entries.first(RECENT_COUNT));
}

// The stored setting decides, not the look of the button: a timer started elsewhere since the last
// tick is stopped here instead of being started a second time. A missing setting and an empty one
// both mean that no timer runs.
void DashboardView::toggle_timer() {
    if (ctx_.db.get_setting(settings_keys::TIMER_STARTED).value_or(QString()).isEmpty())
        start_timer();
    else
        stop_timer();
}

void DashboardView::toggle_timer_by_key() {
    // The key starts as the tray does: with an empty client field, on the client and category used last.
    if (ctx_.db.get_setting(settings_keys::TIMER_STARTED).value_or(QString()).isEmpty())
        start_with_last_used();
    else
        stop_timer();
}

// Starts a timer from the fields. All checks and the question about the name come before
// ensure_client, so a start that is refused or cancelled leaves the store as it was and the fields
// filled for another try.
void DashboardView::start_timer() {
    const QString project_name = timer_project_->currentText();
    if (project_name.isEmpty()) {
        ctx_.prompter.warning(
            window(), T(QStringLiteral("Maak eerst een categorie aan."), QStringLiteral("Create a category first.")));
        return;
    }
    const QString customer_name = timer_customer_->currentText();
    if (customer_name.trimmed().isEmpty()) {
        ctx_.prompter.warning(window(),
                              T(QStringLiteral("Vul eerst een klant in."), QStringLiteral("Enter a client first.")));
        return;
    }
    std::optional<qint64> project_id;
    for (const CategoryRow& category : ctx_.model.categories()) {
        if (category.name == project_name) {
            project_id = category.id;
            break;
        }
    }
    if (!project_id)
        return; // the choices come from the same list, so this only happens when the store changed underneath
    // A new name close to a known client's is asked about once, as in the entry dialog.
    const std::optional<QString> confirmed =
        confirm_client_name(ctx_.prompter, window(), client_names(), customer_name);
    if (!confirmed) {
        timer_customer_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The answer may be another name than the typed one, so the field is brought in line with what
    // the run is stored under.
    const QString client_name = *confirmed;
    if (client_name != customer_name)
        timer_customer_->setEditText(client_name);
    const std::optional<qint64> customer_id = ctx_.model.ensure_client(client_name);
    const QString description = timer_desc_->text().trimmed();
    // The text goes along with the start itself. Left set, the flag would make the next tick write
    // it once more as an edit and would keep show_timer_fields from filling the field.
    description_edited_ = false;
    ctx_.model.start_timer(*project_id, customer_id, description.isEmpty() ? default_description() : description);
    // The button and the locked fields are not changed here: running_shown_ is still false, so
    // show_timer_state treats this as a new run and sets the running look.
    timer_note_->setText(client_name + QStringLiteral("  •  ") + project_name);
}

void DashboardView::stop_timer() {
    // Must come before the timer is read, or the entry would be saved with the description from
    // before the last edit.
    store_description_edit();
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    if (!timer)
        return;
    // Taken once, so that the length tested, the time given to the dialog and the end of a direct
    // stop are the same moment.
    const QDateTime now = ctx_.clock.now();
    // A run longer than the user's limit may have been forgotten: ask for its end before it is saved.
    if (timer->started &&
        is_long_run(timer_elapsed_seconds(*timer, now), read_timer_watch_settings(ctx_.db).warn_hours)) {
        // The dialog does not block, so Stop can be pressed again while it is open; that brings
        // the question forward instead of opening a second one.
        if (long_run_dialog_) {
            long_run_dialog_->activateWindow();
            return;
        }
        long_run_dialog_ = new LongRunDialog(window(), *timer->started, now);
        // The run goes on in the store until an end is chosen. Closing the dialog without a choice
        // therefore leaves the timer running.
        connect(long_run_dialog_, &LongRunDialog::end_chosen, this, [this](const QDateTime& end) { finish_stop(end); });
        return;
    }
    finish_stop(now);
}

// Saves the run up to the given end. The timer is read again here because the dialog may have been
// open for a while, and the start or description may have changed since. A run from 22:00 to 01:00
// touches two days, so it is reported as 2 entries.
void DashboardView::finish_stop(const QDateTime& end) {
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    if (!timer)
        return; // stopped meanwhile (by another instance)
    const std::vector<EntryValues> entries = stopped_timer_entries(*timer, end, default_description());
    ctx_.model.stop_timer(entries);
    // This also clears running_shown_. A later show_timer_state then does not take the run as
    // stopped elsewhere, a case in which it empties the description field.
    show_idle_look();
    timer_note_->setText(entries.size() == 1 ? T(QStringLiteral("Timer opgeslagen."), QStringLiteral("Timer saved."))
                                             : T(QStringLiteral("Timer opgeslagen als %1 registraties, één per dag."),
                                                 QStringLiteral("Timer saved as %1 entries, one per day."))
                                                   .arg(entries.size()));
}

// Locks client and category for the length of the run, while the description stays editable. It
// runs at each tick with a timer, so it must give the same result when repeated.
void DashboardView::show_running_look() {
    timer_button_->setText(STOP_TEXT);
    timer_button_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #ffffff; }").arg(::palette().RED));
    timer_project_->setEnabled(false);
    timer_customer_->setEnabled(false);
    adjust_start_->show();
    running_shown_ = true;
}

void DashboardView::show_idle_look() {
    // The choice of a category held for the run that ended; from now on picking a client may set
    // the category again.
    category_chosen_ = false;
    timer_button_->setText(START_TEXT);
    timer_button_->setStyleSheet(QString());
    timer_project_->setEnabled(true);
    timer_customer_->setEnabled(true);
    adjust_start_->hide();
    running_shown_ = false;
}

// The order matters: show_timer_state drops a pending edit when it finds another run than the one
// shown, so the edit is offered to the store first.
void DashboardView::timer_tick() {
    store_description_edit();
    show_timer_state();
}

// Lets the user correct the start of the running timer. It returns while the dialog is still open,
// and does nothing without a run or when its start cannot be read.
void DashboardView::open_start_dialog() {
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    if (!timer || !timer->started)
        return;
    // The stored start text identifies the run. It is kept from the moment of opening and handed
    // to set_timer_start with the new time, so the correction names the run the user was looking
    // at.
    const QString run = ctx_.db.get_setting(settings_keys::TIMER_STARTED).value_or(QString());
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("start_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(T(QStringLiteral("Starttijd aanpassen"), QStringLiteral("Adjust start time")));
    dialog->setWindowModality(Qt::WindowModal);
    panel_background(dialog);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(6);
    column->addWidget(label(dialog,
                            T(QStringLiteral("De timer loopt sinds %1. Sinds wanneer werk je echt?"),
                              QStringLiteral("The timer has been running since %1. Since when have you really been "
                                             "working?"))
                                .arg(timer->started->toString(QStringLiteral("HH:mm"))),
                            ui_font(10), ::palette().INK));
    auto* field = new QLineEdit(timer->started->toString(QStringLiteral("HH:mm")), dialog);
    field->setObjectName(QStringLiteral("start_time"));
    field->setFont(ui_font(11));
    field->selectAll();
    column->addWidget(field);
    QLabel* note = label(dialog,
                         T(QStringLiteral("Een tijd die vandaag nog moet komen, is gisteren."),
                           QStringLiteral("A time still to come today is yesterday.")),
                         ui_font(8), ::palette().MUTED);
    column->addWidget(note);
    QLabel* error = error_line(dialog);
    error->setObjectName(QStringLiteral("start_error"));
    column->addWidget(error);
    // Captured by value, since this runs after the method has returned. The widgets pointed to are
    // children of the dialog and live as long as it does.
    const auto save = [this, dialog, field, error, run] {
        // The clock is read at saving, not at opening, because it decides which day is meant: at
        // 09:00 an entered 08:30 is today and 22:00 is yesterday. Text that gives no time shows
        // the message and leaves the dialog open.
        const std::optional<QDateTime> start = corrected_timer_start(field->text(), ctx_.clock.now());
        if (!start) {
            error->setText(date_time_message());
            return;
        }
        ctx_.model.set_timer_start(run, start->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        // Redraws at once, so the clock already runs from the corrected start when the dialog
        // closes.
        timer_tick();
        dialog->accept();
    };
    QPushButton* store = button(dialog, T(QStringLiteral("Opslaan"), QStringLiteral("Save")), save);
    store->setObjectName(QStringLiteral("save_start"));
    column->addWidget(store, 0, Qt::AlignRight);
    // Enter in the field runs the same save as the button.
    enter_moves_on(dialog, field, save);
    dialog->open();
    field->setFocus(Qt::OtherFocusReason);
}

QStringList DashboardView::client_names() const {
    QStringList names;
    for (const ClientRow& client : ctx_.model.clients())
        names << client.name;
    return names;
}

// Sets the category last used for the picked client, as a convenience that gives way: a category
// the user chose stays, and so does that of a running timer. If the client has no last category,
// or it is no longer in the list, the selection is unchanged.
void DashboardView::follow_client(const QString& name) {
    if (category_chosen_ || running_shown_)
        return;
    const std::optional<QString> category = ctx_.model.last_category_of(name);
    const int index = category ? timer_project_->findText(*category, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
    if (index >= 0)
        timer_project_->setCurrentIndex(index);
}

// Shows the part of the running time that falls in today and in this week. For a run from
// yesterday 23:00 and a clock at 01:30, today gets 90 minutes and the week 150; on a Monday both
// get 90, since the week began at midnight.
void DashboardView::show_running_parts(const std::optional<RunningTimer>& timer) {
    const QDateTime now = ctx_.clock.now();
    const QDate today = now.date();
    const std::pair<const char*, QDateTime> periods[] = {{"today", QDateTime(today, QTime(0, 0))},
                                                         {"week", QDateTime(monday_of(today), QTime(0, 0))}};
    for (const auto& [key, begins] : periods) {
        QLabel* line = running_parts_.at(QLatin1String(key));
        if (!timer || !timer->started) {
            line->hide();
            continue;
        }
        const QDateTime from = std::max(*timer->started, begins);
        // Whole minutes, rounded down: 119 seconds count as 1. A start that lies ahead of the
        // clock gives zero instead of a negative time.
        const qint64 minutes = std::max<qint64>(0, clock_seconds_between(from, now)) / 60;
        line->setText(T(QStringLiteral("+ %1 lopend"), QStringLiteral("+ %1 running")).arg(format_minutes(minutes)));
        line->show();
    }
}

// Brings the panel in line with the store. Without a timer it shows zero and frees the fields;
// with a run it has not shown yet it loads the fields once; with the run already on display it
// moves the clock and leaves the fields alone.
void DashboardView::show_timer_state() {
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    show_running_parts(timer);
    if (!timer) {
        timer_label_->setText(QStringLiteral("00:00:00"));
        if (running_shown_) {
            // Stopped elsewhere (another window, a restore): the panel is free again.
            show_idle_look();
            // A pending edit belonged to the run that is gone and must not end up in the next one.
            // The emptied field shows its placeholder.
            description_edited_ = false;
            timer_desc_->clear();
        }
        // Without this, a description typed while idle would be sent to the run that has ended.
        shown_started_.clear();
        return;
    }
    timer_label_->setText(elapsed_text(timer_elapsed_seconds(*timer, ctx_.clock.now())));
    // Compared as stored text, the same form store_description_edit passes on to name the run.
    const QString started = ctx_.db.get_setting(settings_keys::TIMER_STARTED).value_or(QString());
    // The first look at a run this window did not start (after a restart, started elsewhere, or another run
    // than the one shown) shows what the run will save.
    if (!running_shown_ || started != shown_started_) {
        // An edit typed for the earlier run is dropped, which also lets show_timer_fields load the
        // new description. When no run was shown before, the flag is kept.
        if (started != shown_started_ && !shown_started_.isEmpty())
            description_edited_ = false;
        shown_started_ = started;
        show_timer_fields(*timer, ctx_.model.categories());
        // Built from the fields, so it has to follow show_timer_fields.
        timer_note_->setText(timer_customer_->currentText() + QStringLiteral("  •  ") + timer_project_->currentText());
    }
    // Sets running_shown_, so it must come after the test above, which would otherwise miss a run
    // seen for the first time.
    show_running_look();
}

void DashboardView::edit_selected() {
    edit_selected_entry(ctx_, window(), recent_tree_);
}

// Names what start_with_last_used would start: a typed client with the selected category, or else
// the client and category of the last entry that has a client. It is empty when there is neither.
QString DashboardView::last_used_text() const {
    const QString typed = timer_customer_->currentText().trimmed();
    if (!typed.isEmpty())
        return typed + QStringLiteral(" · ") + timer_project_->currentText();
    return last_customer_.isEmpty() ? QString() : last_customer_ + QStringLiteral(" · ") + last_project_;
}

// Fills an empty client field from the last used pair and then starts as the button does, with the
// same checks. A client already typed is kept with its selected category. If no client was used
// before, the field stays empty and start_timer asks for one.
void DashboardView::start_with_last_used() {
    if (read_running_timer(ctx_.db))
        return;
    if (timer_customer_->currentText().trimmed().isEmpty() && !last_customer_.isEmpty()) {
        timer_customer_->setEditText(last_customer_);
        // A category that is no longer in the list gives -1, and the current selection is used
        // instead.
        const int category = timer_project_->findText(last_project_, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (category >= 0)
            timer_project_->setCurrentIndex(category);
    }
    start_timer();
}

// Takes the idle time, from idle_began until now, out of the running timer. The description edit
// is stored first so that the model works with the latest text, and the tick afterwards shows the
// run as the store then has it.
void DashboardView::discard_idle(const QDateTime& idle_began) {
    store_description_edit();
    discard_idle_time(ctx_.model, idle_began, ctx_.clock.now(), default_description());
    timer_tick();
}
