#include "app/hours_app.h"

#include "app/guarded_application.h"
#include "app/keyboard_shortcuts.h"
#include "app/timer_presence.h"
#include "core/colors.h"
#include "core/language.h"
#include "core/palette.h"
#include "core/window_place.h"
#include "incoming/document_type.h"
#include "incoming/incoming_view.h"
#include "invoicing/billit_view.h"
#include "model/hours_model.h"
#include "reports/reports_view.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/app_constants.h"
#include "ui/context_menu.h"
#include "ui/house_style.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"
#include "views/categories_view.h"
#include "views/customers_view.h"
#include "views/dashboard_view.h"
#include "views/entries_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"
#include "views/settings_view.h"
#include "views/week_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

namespace {

struct ViewInfo {
    const char* key;
    QString nav_nl, nav_en;
    QString heading_nl, heading_en;
};

// The sidebar's width with its texts, and folded to its symbols.
constexpr int SIDEBAR_WIDTH = 205;
constexpr int FOLDED_SIDEBAR_WIDTH = 64;
constexpr int NAV_ITEM_MARGIN = 10;
constexpr int FOLDED_NAV_ITEM_MARGIN = 8;

// A sidebar text is a symbol, three blanks and a word.
QString nav_symbol(const QString& text) {
    return text.section(QLatin1Char(' '), 0, 0);
}

QString nav_word(const QString& text) {
    return text.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
}

const std::vector<ViewInfo>& view_table() {
    static const std::vector<ViewInfo> table = {
        {"dashboard", QStringLiteral("▦   Overzicht"), QStringLiteral("▦   Overview"), QStringLiteral("Goedemorgen"),
         QStringLiteral("Good morning")},
        {"entries", QStringLiteral("≡   Registraties"), QStringLiteral("≡   Entries"),
         QStringLiteral("Jouw registraties"), QStringLiteral("Your entries")},
        {"week", QStringLiteral("▥   Week"), QStringLiteral("▥   Week"), QStringLiteral("Jouw week"),
         QStringLiteral("Your week")},
        {"reports", QStringLiteral("▤   Rapporten"), QStringLiteral("▤   Reports"), QStringLiteral("Rapporten"),
         QStringLiteral("Reports")},
        {"mobile", QStringLiteral("↓   Inkomende uren"), QStringLiteral("↓   Incoming hours"),
         QStringLiteral("Inkomende uren"), QStringLiteral("Incoming hours")},
        {"customers", QStringLiteral("◉   Klanten"), QStringLiteral("◉   Clients"), QStringLiteral("Klanten"),
         QStringLiteral("Clients")},
        {"projects", QStringLiteral("◇   Categorieën"), QStringLiteral("◇   Categories"), QStringLiteral("Categorieën"),
         QStringLiteral("Categories")},
        {"billit", QStringLiteral("↔   Koppelingen"), QStringLiteral("↔   Connections"), QStringLiteral("Koppelingen"),
         QStringLiteral("Connections")},
        {"settings", QStringLiteral("●   Instellingen"), QStringLiteral("●   Settings"), QStringLiteral("Instellingen"),
         QStringLiteral("Settings")},
    };
    return table;
}

const ViewInfo* info_of(const QString& key) {
    for (const ViewInfo& info : view_table()) {
        if (key == QLatin1String(info.key))
            return &info;
    }
    return nullptr;
}

// Qt's own texts (the buttons and labels of the file, colour and message dialogs) in the interface
// language: from Qt's installation, or from the "translations" folder beside the program, where the
// Windows package puts them.
void load_qt_translations(QObject* owner, const QString& language) {
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(owner);
        // qt_xx is the catalogue that gathers the modules; qtbase_xx alone holds the dialogs' texts.
        if (translator->load(QStringLiteral("qt_") + language, folder) ||
            translator->load(QStringLiteral("qtbase_") + language, folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
        delete translator;
    }
}

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The window icon lies in the folder "assets" beside the program.
QString icon_path() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/vedo-rask.ico"));
}

} // namespace

const QStringList& HoursApp::view_keys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const ViewInfo& info : view_table())
            list << QLatin1String(info.key);
        return list;
    }();
    return keys;
}

HoursApp::HoursApp(const QString& database_path, const Clock& clock, Prompter& prompter,
                   qint64 list_read_after_paint_from, HoursModel::ListReader list_reader)
    : clock_(clock), prompter_(prompter) {
    db_ = std::make_unique<Database>(database_path, clock_);
    model_ = std::make_unique<HoursModel>(*db_, clock_);
    model_->set_list_reader(std::move(list_reader));
    load_preferences();
    setWindowTitle(APP_NAME);
    register_document_type();

    if (QFileInfo::exists(icon_path()))
        QApplication::setWindowIcon(QIcon(icon_path()));
    setMinimumSize(MINIMUM_WINDOW_SIZE);
    place_first_window();
    QApplication::setStyle(house_style());
    QApplication::setFont(ui_font(10));
    qApp->setStyleSheet(style_sheet());

    context_menu_ = setup_context_menu(this);
    // Ctrl+Q closes the window like its close button does.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("tavimosto_root"));
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setCentralWidget(root);
    build_sidebar(root);
    build_main_area(root);
    // A long list is read beside the first paint: the dashboard shows this week's figures and the newest
    // entries at once, the views that need every entry say they are loading until the list is there, and the
    // other views are built once the window has painted.
    const bool paint_first = db_->last_entry_id() >= list_read_after_paint_from;
    build_views();
    if (!paint_first)
        build_other_views();
    // What waits for the first paint: the other views (with a long list), the message boxes' icons.
    dashboard_view_->installEventFilter(this);

    show_view(QStringLiteral("dashboard"));
    timer_presence_ = new TimerPresence(context(), this, dashboard_view_);
    connect_model();
    if (paint_first)
        model_->load_newest_first(DashboardView::RECENT_COUNT);
    else
        model_->load();
    install_shortcuts(this, add_hours_button_,
                      {[this] { open_entry_dialog(); },
                       [this] {
                           show_view(QStringLiteral("entries"));
                           // Before the list is there the search field is not shown: it gets the focus then.
                           search_when_loaded_ = model_->loading();
                           if (!search_when_loaded_)
                               focus_search_field();
                       },
                       [this] { dashboard_view_->toggle_timer_by_key(); }});

    // Each tick arms the next one when it has finished, so ticks never overlap.
    tick_.setSingleShot(true);
    connect(&tick_, &QTimer::timeout, this, &HoursApp::timer_tick);
    tick_.start(1000);

    // What another window or program commits to the store shows within two seconds while the window is
    // visible, and at once when it is activated.
    outside_check_.setInterval(OUTSIDE_CHECK_MS);
    connect(&outside_check_, &QTimer::timeout, this, &HoursApp::check_outside_writes);
    outside_check_.start();

    // A window left on a screen that is gone (a projector unplugged) comes back onto one that is there.
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &HoursApp::bring_onto_a_screen); });
}

HoursApp::~HoursApp() = default;

QMargins HoursApp::frame_margins() {
    // Known once the system made the window; before it is shown some systems do not tell yet, and a
    // title bar and borders of the usual size are counted instead.
    const QMargins known = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return known.isNull() ? QMargins(8, 31, 8, 8) : known;
}

void HoursApp::place_first_window() {
    QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) {
        resize(FIRST_WINDOW_SIZE);
        return;
    }
    setGeometry(first_window_rect(FIRST_WINDOW_SIZE, MINIMUM_WINDOW_SIZE, on->availableGeometry(), frame_margins()));
}

void HoursApp::bring_onto_a_screen() {
    QScreen* home = QGuiApplication::primaryScreen();
    if (!home)
        return;
    QList<QRect> work_areas;
    for (const QScreen* present : QGuiApplication::screens())
        work_areas << present->availableGeometry();
    const QRect placed =
        onto_present_screen(geometry(), MINIMUM_WINDOW_SIZE, work_areas, home->availableGeometry(), frame_margins());
    if (placed != geometry())
        setGeometry(placed);
}

void HoursApp::connect_model() {
    // Which view listens to which change: clients and categories feed the choices and their own views, entries
    // every view that shows them, the timer the dashboard and the tray; after a restore or another connection's
    // write every view redraws.
    HoursModel* model = model_.get();
    connect(model, &HoursModel::reloaded, this, &HoursApp::redraw_all);
    connect(model, &HoursModel::clients_changed, this, [this] {
        dashboard_view_->update_timer_choices(model_->clients(), model_->categories());
        if (other_views_built())
            customers_view_->refresh_customers();
    });
    connect(model, &HoursModel::categories_changed, this, [this] {
        dashboard_view_->update_timer_choices(model_->clients(), model_->categories());
        if (other_views_built()) {
            entries_view_->update_filter_choices(model_->categories());
            projects_view_->refresh_projects();
        }
    });
    connect(model, &HoursModel::entries_changed, this,
            [this](const EntryChanges& changes) { refresh_entry_views(&changes); });
    connect(model, &HoursModel::timer_changed, this, [this] {
        dashboard_view_->show_timer_state();
        if (other_views_built())
            week_view_->refresh_week();
        timer_presence_->show_state();
    });
}

void HoursApp::check_outside_writes() {
    if (!isVisible() || !db_->is_open())
        return;
    try {
        model_->check_outside_writes();
    } catch (const StoreError&) {
        // Busy (another program holds the store): the next look reads it.
    }
}

void HoursApp::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        check_outside_writes();
}

void HoursApp::load_preferences() {
    const QString language = db_->get_setting(settings_keys::APP_LANGUAGE).value_or(QString());
    set_app_language(language == QLatin1String("en") ? language : QStringLiteral("nl"));
    if (app_language() != QLatin1String("en"))
        load_qt_translations(this, app_language());
    apply_theme(db_->get_setting(settings_keys::THEME_PRIMARY).value_or(QString()),
                db_->get_setting(settings_keys::THEME_SIDEBAR).value_or(QString()));
}

void HoursApp::build_sidebar(QWidget* parent) {
    auto* sidebar = new QFrame(parent);
    sidebar_ = sidebar;
    sidebar->setObjectName(QStringLiteral("tavimosto_sidebar"));
    sidebar->setFixedWidth(SIDEBAR_WIDTH);
    sidebar->setAttribute(Qt::WA_StyledBackground);
    parent->layout()->addWidget(sidebar);

    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 28, 0, 0);
    column->setSpacing(0);

    logo_row_ = new QHBoxLayout;
    logo_row_->setContentsMargins(25, 0, 25, 0);
    logo_row_->setSpacing(0);
    auto* badge = new QLabel(APP_NAME.left(1), sidebar);
    logo_badge_ = badge;
    badge->setObjectName(QStringLiteral("tavimosto_logo_badge"));
    badge->setFont(ui_font(16, true));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedWidth(QFontMetrics(badge->font()).horizontalAdvance(QStringLiteral("00")) + 8);
    logo_name_ = new QLabel(QStringLiteral("  ") + APP_NAME, sidebar);
    logo_name_->setObjectName(QStringLiteral("tavimosto_logo_name"));
    logo_name_->setFont(ui_font(15, true));
    logo_row_->addWidget(badge);
    logo_row_->addWidget(logo_name_, 1);
    column->addLayout(logo_row_);
    column->addSpacing(42);

    for (const ViewInfo& info : view_table()) {
        const QString key = QLatin1String(info.key);
        const QString text = T(info.nav_nl, info.nav_en);
        auto* item = new QPushButton(text, sidebar);
        item->setObjectName(QStringLiteral("nav_") + key);
        item->setProperty("nav", true);
        item->setProperty("shown", false);
        item->setProperty("folded", false);
        item->setAccessibleName(nav_word(text));
        item->setFlat(true);
        item->setFont(ui_font(10, true));
        item->setCursor(Qt::PointingHandCursor);
        connect(item, &QPushButton::clicked, this, [this, key] { show_view(key); });
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(NAV_ITEM_MARGIN, 2, NAV_ITEM_MARGIN, 2);
        holder->addWidget(item);
        column->addLayout(holder);
        nav_holders_.push_back(holder);
        nav_buttons_[key] = item;
    }
    column->addStretch(1);
}

int HoursApp::fold_width() const {
    // The sidebar with its texts (at least its own width) beside the least room the views ask for with their
    // rows side by side (the dashboard's timer band), and the margins around them. Taken once, before any
    // row stacked: a row that stacks in a narrow window asks for less, and the sidebar would unfold again.
    if (fold_width_ > 0)
        return fold_width_;
    int texts = SIDEBAR_WIDTH;
    for (const auto& [key, item] : nav_buttons_) {
        const QString text = T(info_of(key)->nav_nl, info_of(key)->nav_en);
        const QFontMetrics metrics(item->font());
        // The item's padding and border (25 px a side) around the text, and its margins in the sidebar.
        texts = std::max(texts, metrics.horizontalAdvance(text) + 2 * (25 + NAV_ITEM_MARGIN));
    }
    fold_width_ = texts + main_area_->minimumSizeHint().width();
    return fold_width_;
}

void HoursApp::fold_sidebar(bool folded) {
    if (folded == sidebar_folded_)
        return;
    sidebar_folded_ = folded;
    sidebar_->setFixedWidth(folded ? FOLDED_SIDEBAR_WIDTH : SIDEBAR_WIDTH);
    logo_name_->setVisible(!folded);
    // The badge centred in the folded sidebar.
    const int badge_width = logo_badge_->width();
    const int side = folded ? std::max(0, (FOLDED_SIDEBAR_WIDTH - badge_width) / 2) : 25;
    logo_row_->setContentsMargins(side, 0, side, 0);
    for (const auto& [key, item] : nav_buttons_) {
        const ViewInfo* info = info_of(key);
        const QString text = T(info->nav_nl, info->nav_en);
        item->setText(folded ? nav_symbol(text) : text);
        item->setToolTip(folded ? nav_word(text) : QString());
        item->setProperty("folded", folded);
        repolish(item);
    }
    const int margin = folded ? FOLDED_NAV_ITEM_MARGIN : NAV_ITEM_MARGIN;
    for (QHBoxLayout* holder : nav_holders_)
        holder->setContentsMargins(margin, 2, margin, 2);
}

void HoursApp::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fold_sidebar(width() < fold_width());
}

void HoursApp::build_main_area(QWidget* parent) {
    auto* main = new QFrame(parent);
    main_area_ = main;
    main->setObjectName(QStringLiteral("tavimosto_main"));
    parent->layout()->addWidget(main);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(40, 24, 40, 30);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    heading_ = new QLabel(T(QStringLiteral("Goedemorgen"), QStringLiteral("Good morning")), main);
    heading_->setObjectName(QStringLiteral("tavimosto_heading"));
    heading_->setFont(ui_font(24, true));
    add_hours_button_ = button(main, T(QStringLiteral("+  Uren toevoegen"), QStringLiteral("+  Add hours")),
                               [this] { open_entry_dialog(); });
    add_hours_button_->setObjectName(QStringLiteral("add_hours"));
    header->addWidget(heading_, 1);
    header->addWidget(add_hours_button_, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(header);

    body_ = new QStackedWidget(main);
    body_->setObjectName(QStringLiteral("tavimosto_body"));
    column->addWidget(body_, 1);

    loading_page_ = new QWidget(body_);
    loading_page_->setObjectName(QStringLiteral("view_loading"));
    auto* loading_column = new QVBoxLayout(loading_page_);
    loading_column->setContentsMargins(0, 0, 0, 0);
    QLabel* loading = text_label(loading_page_, QStringLiteral("Laden…"), ui_font(10), ::palette().MUTED);
    loading->setObjectName(QStringLiteral("loading_text"));
    loading_column->addWidget(loading);
    loading_column->addStretch(1);
    body_->addWidget(loading_page_);
}

bool HoursApp::needs_every_entry(const QString& key) {
    // The dashboard shows this week and the newest entries; the settings and connections show no entries.
    return key != QLatin1String("dashboard") && key != QLatin1String("settings") && key != QLatin1String("billit");
}

void HoursApp::register_view(const QString& key, QWidget* view) {
    view->setObjectName(QStringLiteral("view_") + key);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("#view_%1 { background: %2; }").arg(key, ::palette().BG));
    body_->addWidget(view);
    views_[key] = view;
}

void HoursApp::build_views() {
    // Built in the order of the sidebar. The views write through the model, whose signals redraw them.
    const ViewContext context = this->context();
    dashboard_view_ = new DashboardView(context);
    register_view(QStringLiteral("dashboard"), dashboard_view_);
}

bool HoursApp::eventFilter(QObject* watched, QEvent* event) {
    // The window has painted: the other views are built as soon as that is on the screen.
    if (watched == dashboard_view_ && event->type() == QEvent::Paint) {
        dashboard_view_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            build_other_views();
            prepare_message_icons(QApplication::style());
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void HoursApp::build_other_views() {
    if (other_views_built())
        return;
    const ViewContext context = this->context();
    entries_view_ = new EntriesView(context);
    register_view(QStringLiteral("entries"), entries_view_);
    week_view_ = new WeekView(context);
    register_view(QStringLiteral("week"), week_view_);
    reports_view_ = new ReportsView(context);
    register_view(QStringLiteral("reports"), reports_view_);
    incoming_view_ = new IncomingView(context);
    register_view(QStringLiteral("mobile"), incoming_view_);
    customers_view_ = new CustomersView(context);
    register_view(QStringLiteral("customers"), customers_view_);
    projects_view_ = new CategoriesView(context);
    register_view(QStringLiteral("projects"), projects_view_);
    billit_view_ = new BillitView(context);
    register_view(QStringLiteral("billit"), billit_view_);
    // The entries view's invoicing action leads to the draft invoice of the connected provider, which also
    // gives the button its text.
    label_invoicing_action(*billit_view_);
    connect(billit_view_, &BillitView::invoicing_provider_changed, this,
            [this] { label_invoicing_action(*billit_view_); });
    connect(entries_view_, &EntriesView::invoice_requested, billit_view_, &BillitView::run_invoicing_action);
    // A client's row in the reports' month leads to its draft invoice of that month.
    connect(reports_view_, &ReportsView::draft_requested, billit_view_, &BillitView::preview_client_draft);
    settings_view_ = new SettingsView(context);
    register_view(QStringLiteral("settings"), settings_view_);
    // Built after the model first read the store: they show what it holds now.
    if (model_->is_read()) {
        entries_view_->update_filter_choices(model_->categories());
        refresh_other_views();
    }
}

void HoursApp::focus_search_field() {
    entries_view_->search_field()->setFocus(Qt::ShortcutFocusReason);
    entries_view_->search_field()->selectAll();
}

void HoursApp::label_invoicing_action(const BillitView& billit) {
    QPushButton* action = entries_view_->invoicing_action_button();
    action->setText(billit.invoicing_action_text());
    action->setEnabled(true);
}

QWidget* HoursApp::view(const QString& key) {
    if (key != QLatin1String("dashboard"))
        build_other_views();
    const auto found = views_.find(key);
    return found == views_.end() ? nullptr : found->second;
}

QPushButton* HoursApp::nav_button(const QString& key) const {
    const auto found = nav_buttons_.find(key);
    return found == nav_buttons_.end() ? nullptr : found->second;
}

void HoursApp::show_view(const QString& key) {
    const ViewInfo* info = info_of(key);
    QWidget* frame = view(key);
    if (!info || !frame)
        return;
    body_->setCurrentWidget(model_->loading() && needs_every_entry(key) ? loading_page_ : frame);
    shown_view_ = key;
    heading_->setText(T(info->heading_nl, info->heading_en));
    for (const auto& [item_key, item] : nav_buttons_) {
        item->setProperty("shown", item_key == key);
        repolish(item);
    }
}

void HoursApp::refresh_all() {
    model_->load();
}

void HoursApp::redraw_all() {
    // The list is there: the view waiting for it comes in.
    if (!model_->loading() && body_->currentWidget() == loading_page_) {
        body_->setCurrentWidget(view(shown_view_));
        if (search_when_loaded_ && shown_view_ == QLatin1String("entries"))
            focus_search_field();
    }
    if (!model_->loading())
        search_when_loaded_ = false;
    // Choices first (the timer's clients and categories, the entries view's category filter), then every view
    // that shows entries, then the timer.
    dashboard_view_->update_timer_choices(model_->clients(), model_->categories());
    if (other_views_built())
        entries_view_->update_filter_choices(model_->categories());
    refresh_entry_views();
    dashboard_view_->show_timer_state();
    if (timer_presence_)
        timer_presence_->show_state();
}

void HoursApp::refresh_entry_views(const EntryChanges* changes) {
    // The sums are kept by the model, so each view costs what it shows, not the length of the list.
    const std::shared_ptr<const EntryList> entries = model_->entries();
    dashboard_view_->refresh_dashboard(*entries, model_->sums());
    refresh_other_views(changes);
}

void HoursApp::refresh_other_views(const EntryChanges* changes) {
    // While the whole list is being read the other views wait behind "Laden…"; they are drawn when it is there.
    if (model_->loading() || !other_views_built())
        return;
    entries_view_->refresh_entries(model_->entries());
    week_view_->refresh_week();
    customers_view_->refresh_customers();
    projects_view_->refresh_projects();
    reports_view_->refresh_reports();
    if (changes)
        incoming_view_->entries_written(*changes);
    else
        incoming_view_->refresh_mobile();
}

void HoursApp::open_entry_dialog(std::optional<EntryRow> entry) {
    new EntryDialog(context(), this, std::move(entry));
}

void HoursApp::timer_tick() {
    // The next tick is armed whatever happens here: a store that fails for a while (locked by another
    // program) must not stop the clock for the rest of the run. Armed on the way out, so ticks never overlap.
    const auto arm_next = qScopeGuard([this] {
        if (db_->is_open())
            tick_.start(1000);
    });
    try {
        dashboard_view_->timer_tick();
        timer_presence_->watch();
        tick_failing_ = false;
    } catch (const StoreError& error) {
        // One box for a run of failing ticks, not one every second.
        if (!tick_failing_) {
            tick_failing_ = true;
            prompter_.error(this, store_error_text(error));
        }
    }
}

void HoursApp::on_close() {
    tick_.stop();
    // A description typed into the running timer is kept if the store takes it; closing goes on regardless.
    try {
        if (db_->is_open())
            dashboard_view_->store_description_edit();
    } catch (const StoreError&) {
    }
    db_->close();
}

void HoursApp::closeEvent(QCloseEvent* event) {
    if (timer_presence_->hides_on_close()) {
        event->ignore();
        timer_presence_->hide_to_tray();
        return;
    }
    on_close();
    event->accept();
}
