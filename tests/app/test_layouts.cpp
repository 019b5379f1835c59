// Every view at the smallest, the default and a large window size, in both languages, on a store with
// sample data: no widget overlaps another, no button or one-line text is cut, nothing reaches outside
// the window and no table scrolls sideways. Run again under a display scale (QT_SCALE_FACTOR 1.25, 1.5 and
// 2 on a screen of 1920 x 1080 or 3840 x 2160 pixels), the sizes are those that screen gives: the smallest
// window, the first window and the whole screen. Also: the sidebar folds to its symbols in a narrow window,
// the table columns share the width by priority, the scroll bars stand out, and the first window fits the
// screen.
#include "app/hours_app.h"
#include "core/colors.h"
#include "core/language.h"
#include "core/window_place.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"
#include "ui/table_columns.h"
#include "views/entry_table.h"
#include "views/theme_choice.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cstdlib>

namespace {

// A window on a store with sample data, stored language and as many categories as asked.
struct LayoutFixture {
    QTemporaryDir folder;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<HoursApp> app;

    LayoutFixture(const QString& language, int categories, const QString& primary = QString(),
                  const QString& sidebar = QString()) {
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        {
            Database db(db_path(), clock);
            db.set_setting(QStringLiteral("app_language"), language);
            if (!primary.isEmpty())
                db.set_setting(QStringLiteral("theme_primary"), primary);
            if (!sidebar.isEmpty())
                db.set_setting(QStringLiteral("theme_sidebar"), sidebar);
            fill_sample_data(db, categories);
        }
        app = std::make_unique<HoursApp>(db_path(), clock, prompter);
    }
    ~LayoutFixture() {
        app.reset();
        set_app_language(QStringLiteral("nl"));
    }
};

// The part of `widget` that can be seen: its rectangle in window coordinates, clipped by every ancestor
// (a scroll area's viewport clips what is scrolled away).
QRect visible_rect(const QWidget* widget) {
    QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        rect &= QRect(up->mapTo(up->window(), QPoint(0, 0)), up->size());
    return rect;
}

// Widgets a user reads or operates, leaving out the inner parts of drop-downs, tables and scroll bars.
QList<QWidget*> readable_widgets(QWidget* root) {
    QList<QWidget*> result;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const bool kind = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) ||
                          qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                          qobject_cast<QAbstractItemView*>(widget);
        if (!kind)
            continue;
        bool inner = false;
        for (QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractItemView*>(up) || qobject_cast<QScrollBar*>(up))
                inner = true;
        }
        if (!inner && !visible_rect(widget).isEmpty())
            result << widget;
    }
    return result;
}

QString describe(const QWidget* widget) {
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    return QStringLiteral("%1 '%2' \"%3\" at %4,%5 %6x%7")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text.left(40))
        .arg(visible_rect(widget).x())
        .arg(visible_rect(widget).y())
        .arg(visible_rect(widget).width())
        .arg(visible_rect(widget).height());
}

bool is_ancestor(const QWidget* up, const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w == up)
            return true;
    }
    return false;
}

// The first column of pixels from the left of `area` in `image` that holds ink: a pixel far from the
// area's own background (taken at its left edge); -1 when there is none.
int first_ink_column(const QImage& image, const QRect& area) {
    const QColor background = image.pixelColor(area.left(), area.center().y());
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                120)
                return x - area.left();
        }
    }
    return -1;
}

// The display scale the test runs under (QT_SCALE_FACTOR), 1 when none is set.
double display_scale() {
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

// The window sizes the layouts must hold at: the smallest, the default and a large one; under a display
// scale the smallest, the size the first window opens at on that screen and the whole screen.
QList<QSize> window_sizes() {
    if (display_scale() == 1.0)
        return {{940, 640}, {1180, 760}, {1600, 975}};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize first =
        first_window_rect(HoursApp::FIRST_WINDOW_SIZE, HoursApp::MINIMUM_WINDOW_SIZE, screen, QMargins(8, 31, 8, 8))
            .size();
    QList<QSize> sizes = {HoursApp::MINIMUM_WINDOW_SIZE};
    for (const QSize& size : {first, screen.size()}) {
        if (!sizes.contains(size))
            sizes << size;
    }
    return sizes;
}

// The mean colour of `area` in `image`.
QColor mean_colour(const QImage& image, const QRect& area) {
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red();
            green += c.green();
            blue += c.blue();
            ++count;
        }
    }
    if (count == 0)
        return QColor();
    return QColor(static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count));
}

} // namespace

class TestLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns_share_the_width_by_priority_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("widths");
        // A date column (85 wide, its text needs 80), a client and a description column (text; the
        // description never narrower than the client) and a Billit column (90 wide; "Concept #123456"
        // needs 110, "#123456" 60). Minimum 50.
        QTest::newRow("room for all: the text columns take what is left") << 800 << QList<int>{85, 257, 348, 110};
        QTest::newRow("short: the date and Billit columns give up first") << 540 << QList<int>{81, 145, 235, 79};
        QTest::newRow("shorter: then the text columns, by their room") << 400 << QList<int>{80, 104, 156, 60};
        QTest::newRow("too short: every column at its least, the table scrolls") << 100 << QList<int>{80, 50, 50, 60};
    }
    void columns_share_the_width_by_priority() {
        QFETCH(int, available);
        QFETCH(QList<int>, widths);
        const std::vector<ColumnSpec> columns = {
            {85, false, false, QString()},
            {145, true, true, QString()},
            {235, true, true, QString(), QString(), 1},
            {90, false, false, QString()},
        };
        const std::vector<ColumnNeed> needs = {{80, 80}, {}, {}, {110, 60}};
        const std::vector<int> result = column_widths(columns, needs, 50, available);
        QCOMPARE(QList<int>(result.begin(), result.end()), widths);
    }

    void tied_column_is_never_the_narrower() {
        // A description that starts narrower than the client gets half of their width when room is short.
        const std::vector<ColumnSpec> columns = {{200, true, true, QString()},
                                                 {100, true, true, QString(), QString(), 0}};
        const std::vector<int> widths = column_widths(columns, {{}, {}}, 50, 200);
        QCOMPARE(widths[0] + widths[1], 200);
        QVERIFY2(widths[1] >= widths[0], qPrintable(QStringLiteral("%1 < %2").arg(widths[1]).arg(widths[0])));
    }

    void text_columns_keep_their_share_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"nl", "en"}) {
            for (const QSize& size : window_sizes())
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 %2x%3").arg(QLatin1String(language)).arg(size.width()).arg(size.height())))
                    << QString::fromLatin1(language) << size;
        }
    }
    // In the entries table, the dashboard's recent list and the incoming list the description is never
    // narrower than the client and keeps a fifth of the table; the import column shows at least its time.
    void text_columns_keep_their_share() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        LayoutFixture fixture(language, 6);
        HoursApp& app = *fixture.app;
        app.show();
        app.resize(size);
        const struct {
            const char* view;
            const char* table;
            int client, description;
        } tables[] = {{"entries", "entries_tree", EntryTableModel::Customer, EntryTableModel::Description},
                      {"dashboard", "recent_tree", EntryTableModel::Customer, EntryTableModel::Description},
                      {"mobile", "mobile_tree", 3, 4}};
        for (const auto& shown : tables) {
            app.show_view(QLatin1String(shown.view));
            QVERIFY(QTest::qWaitForWindowExposed(&app));
            QApplication::processEvents();
            auto* table = app.view(QLatin1String(shown.view))->findChild<QTableView*>(QLatin1String(shown.table));
            QVERIFY(table);
            const int client = table->columnWidth(shown.client);
            const int description = table->columnWidth(shown.description);
            const int room = table->viewport()->width();
            const QString where = QStringLiteral("%1: client %2, description %3 of %4")
                                      .arg(QLatin1String(shown.table))
                                      .arg(client)
                                      .arg(description)
                                      .arg(room);
            QVERIFY2(description >= client, qPrintable(where));
            QVERIFY2(description * 5 >= room, qPrintable(where));
            if (QLatin1String(shown.table) == QLatin1String("mobile_tree")) {
                const int time = QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("00-00 00:00"));
                QVERIFY2(table->columnWidth(7) >= time,
                         qPrintable(QStringLiteral("import column %1 < %2").arg(table->columnWidth(7)).arg(time)));
            }
        }
    }

    // Narrower than its texts and the views need, the sidebar shows its symbols, with the words as
    // tooltips, in the same keyboard order, the shown view still marked; wide again, it shows its texts.
    void sidebar_folds_to_its_symbols_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("nl") << QStringLiteral("nl");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void sidebar_folds_to_its_symbols() {
        QFETCH(QString, language);
        LayoutFixture fixture(language, 6);
        HoursApp& app = *fixture.app;
        app.show();
        QApplication::setActiveWindow(&app);
        QVERIFY(QTest::qWaitForWindowActive(&app));
        const auto texts = [&app] {
            QStringList result;
            for (const QString& key : HoursApp::view_keys())
                result << app.nav_button(key)->text();
            return result;
        };
        // The order in which Tab walks the sidebar, from its first item.
        const auto tab_order = [&app] {
            app.nav_button(QStringLiteral("dashboard"))->setFocus(Qt::TabFocusReason);
            QStringList order{QApplication::focusWidget()->objectName()};
            for (int i = 1; i < HoursApp::view_keys().size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order << QApplication::focusWidget()->objectName();
            }
            return order;
        };
        QWidget* sidebar = app.findChild<QWidget*>(QStringLiteral("tavimosto_sidebar"));
        app.resize(1180, 760);
        QApplication::processEvents();
        QVERIFY(!app.sidebar_folded());
        QCOMPARE(sidebar->width(), 205);
        const QStringList words = texts();
        const QStringList order = tab_order();
        QCOMPARE(order.size(), HoursApp::view_keys().size());

        app.resize(940, 640);
        QApplication::processEvents();
        QVERIFY(app.sidebar_folded());
        QVERIFY2(sidebar->width() < 100, qPrintable(QString::number(sidebar->width())));
        for (int i = 0; i < words.size(); ++i) {
            QPushButton* item = app.nav_button(HoursApp::view_keys()[i]);
            QCOMPARE(item->text(), words[i].section(QLatin1Char(' '), 0, 0));
            QCOMPARE(item->toolTip(), words[i].section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty));
            QVERIFY(item->width() >= item->sizeHint().width());
        }
        QCOMPARE(tab_order(), order);
        // A click on a symbol shows its view and marks it.
        QTest::mouseClick(app.nav_button(QStringLiteral("reports")), Qt::LeftButton);
        QCOMPARE(app.shown_view(), QStringLiteral("reports"));
        QVERIFY(app.nav_button(QStringLiteral("reports"))->property("shown").toBool());
        QVERIFY(!app.nav_button(QStringLiteral("dashboard"))->property("shown").toBool());

        // The width it folds below follows its texts and the views, between the smallest and the first window.
        QVERIFY2(app.fold_width() > 940 && app.fold_width() <= 1180, qPrintable(QString::number(app.fold_width())));
        app.resize(app.fold_width() - 1, 700);
        QApplication::processEvents();
        QVERIFY(app.sidebar_folded());
        app.resize(app.fold_width(), 700);
        QApplication::processEvents();
        QVERIFY(!app.sidebar_folded());
        QCOMPARE(sidebar->width(), 205);
        QCOMPARE(texts(), words);
        QVERIFY(app.nav_button(QStringLiteral("reports"))->property("shown").toBool());
    }

    // The scroll bar's thumb stands out 3:1 from its track on every quick theme.
    void scroll_bar_thumb_stands_out_data() {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("sidebar");
        for (const QuickTheme& theme : QUICK_THEMES)
            QTest::newRow(qPrintable(theme.label_en)) << theme.primary << theme.sidebar;
    }
    void scroll_bar_thumb_stands_out() {
        QFETCH(QString, primary);
        QFETCH(QString, sidebar);
        LayoutFixture fixture(QStringLiteral("nl"), 6, primary, sidebar);
        HoursApp& app = *fixture.app;
        app.show();
        app.resize(940, 640);
        app.show_view(QStringLiteral("entries"));
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QApplication::processEvents();
        auto* table = app.findChild<QTableView*>(QStringLiteral("entries_tree"));
        QScrollBar* bar = table->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect thumb =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QVERIFY(!thumb.isEmpty() && thumb.height() < bar->height());
        const QImage picture = app.grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const QPoint origin = bar->mapTo(&app, QPoint(0, 0));
        const auto in_picture = [&](const QRect& area) {
            return QRect(static_cast<int>((origin.x() + area.x()) * ratio),
                         static_cast<int>((origin.y() + area.y()) * ratio), static_cast<int>(area.width() * ratio),
                         static_cast<int>(area.height() * ratio));
        };
        // The thumb's middle, and the track below it.
        const QRect thumb_middle = in_picture(QRect(thumb.center().x() - 1, thumb.center().y() - 4, 3, 9));
        const QRect track(thumb.center().x() - 1, thumb.bottom() + 8, 3,
                          std::max(1, bar->height() - thumb.bottom() - 12));
        QVERIFY(track.bottom() < bar->height());
        const QColor thumb_colour = mean_colour(picture, thumb_middle);
        const QColor track_colour = mean_colour(picture, in_picture(track));
        const double contrast = contrast_ratio(thumb_colour.name(), track_colour.name());
        QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("thumb %1 on track %2: %3:1")
                                                 .arg(thumb_colour.name(), track_colour.name())
                                                 .arg(contrast, 0, 'f', 2)));
    }

    void first_window_rect_data() {
        QTest::addColumn<QRect>("work_area");
        QTest::addColumn<QRect>("expected");
        const QMargins frame(8, 31, 8, 8);
        // 1920 x 1080 with a task bar of 48 at the bottom; at 150 % (1280 x 720 logical, a bar of 32); a work
        // area that starts right of a task bar on the left; a screen too small even for the smallest window.
        QTest::newRow("100 %") << QRect(0, 0, 1920, 1032) << QRect(362 + 8, 116 + 31, 1180, 760);
        QTest::newRow("150 %") << QRect(0, 0, 1280, 688) << QRect(42 + 8, 0 + 31, 1180, 649);
        QTest::newRow("task bar left") << QRect(62, 0, 1858, 1080) << QRect(62 + 331 + 8, 140 + 31, 1180, 760);
        QTest::newRow("too small") << QRect(0, 0, 800, 600) << QRect(8, 31, 940, 640);
    }
    void first_window_rect() {
        QFETCH(QRect, work_area);
        QFETCH(QRect, expected);
        QCOMPARE(::first_window_rect(HoursApp::FIRST_WINDOW_SIZE, HoursApp::MINIMUM_WINDOW_SIZE, work_area,
                                     QMargins(8, 31, 8, 8)),
                 expected);
    }

    void window_comes_back_onto_a_present_screen_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("stays");
        // Work areas: the laptop 0..1920 and a second screen right of it, 1920..3840, still there.
        QTest::newRow("on the laptop") << QRect(100, 100, 1180, 760) << true;
        QTest::newRow("on the second screen") << QRect(2200, 100, 1180, 760) << true;
        QTest::newRow("mostly off the right edge, title bar in reach") << QRect(3700, 100, 1180, 760) << true;
        QTest::newRow("on a screen that is gone") << QRect(4100, 100, 1180, 760) << false;
        QTest::newRow("title bar above every screen") << QRect(100, -900, 1180, 760) << false;
    }
    void window_comes_back_onto_a_present_screen() {
        QFETCH(QRect, window);
        QFETCH(bool, stays);
        const QMargins frame(8, 31, 8, 8);
        const QList<QRect> work_areas = {QRect(0, 0, 1920, 1032), QRect(1920, 0, 1920, 1080)};
        const QRect placed =
            onto_present_screen(window, HoursApp::MINIMUM_WINDOW_SIZE, work_areas, work_areas[0], frame);
        if (stays) {
            QCOMPARE(placed, window);
        } else {
            QCOMPARE(placed.size(), window.size());
            QVERIFY(work_areas[0].contains(placed.marginsAdded(frame)));
        }
    }

    // The first window fits the screen's work area with its frame, at its usual size where there is room.
    void first_window_fits_the_screen() {
        LayoutFixture fixture(QStringLiteral("nl"), 6);
        HoursApp& app = *fixture.app;
        const QRect work_area = app.screen()->availableGeometry();
        QVERIFY(work_area.contains(app.geometry().marginsAdded(QMargins(8, 31, 8, 8))));
        if (work_area.height() >= 760 + 39 && work_area.width() >= 1180 + 16)
            QCOMPARE(app.size(), HoursApp::FIRST_WINDOW_SIZE);
        else
            QVERIFY(app.height() < 760);
        QVERIFY(app.width() >= 940 && app.height() >= 640);
    }

    // A heading's text starts where its cells' texts start, in every table with rows.
    void headings_line_up_with_their_cells() {
        LayoutFixture fixture(QStringLiteral("nl"), 6);
        HoursApp& app = *fixture.app;
        app.show();
        app.resize(1180, 760);
        int tables = 0;
        for (const QString& view :
             {QStringLiteral("dashboard"), QStringLiteral("entries"), QStringLiteral("customers")}) {
            app.show_view(view);
            QVERIFY(QTest::qWaitForWindowExposed(&app));
            QApplication::processEvents();
            for (QTableView* table : app.view(view)->findChildren<QTableView*>()) {
                if (!table->isVisible() || table->model()->rowCount() == 0 || table->horizontalHeader()->isHidden())
                    continue;
                QHeaderView* header = table->horizontalHeader();
                const int width = header->sectionSize(0);
                const QImage heading = header->grab().toImage();
                const QImage cells = table->viewport()->grab().toImage();
                const qreal ratio = heading.devicePixelRatio();
                const QRect heading_area(0, 0, static_cast<int>(width * ratio), heading.height());
                const QRect cell = table->visualRect(table->model()->index(0, 0));
                const QRect cell_area(static_cast<int>(cell.left() * ratio), static_cast<int>(cell.top() * ratio),
                                      static_cast<int>(cell.width() * ratio), static_cast<int>(cell.height() * ratio));
                const int heading_ink = first_ink_column(heading, heading_area);
                const int cell_ink = first_ink_column(cells, cell_area);
                QVERIFY(heading_ink >= 0 && cell_ink >= 0);
                // A glyph's own side bearing differs by a pixel or so between letters and digits.
                QVERIFY2(std::abs(heading_ink - cell_ink) <= 2 * ratio,
                         qPrintable(QStringLiteral("%1: heading text at %2, cell text at %3")
                                        .arg(view)
                                        .arg(heading_ink)
                                        .arg(cell_ink)));
                ++tables;
            }
        }
        QVERIFY(tables >= 3);
    }

    void views_hold_at_every_size_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("categories");
        const QList<QSize> sizes = window_sizes();
        for (const char* language : {"nl", "en"}) {
            for (const QString& view : HoursApp::view_keys()) {
                for (const QSize& size : sizes) {
                    const QString name = QStringLiteral("%1 %2 %3x%4")
                                             .arg(QLatin1String(language), view)
                                             .arg(size.width())
                                             .arg(size.height());
                    QTest::newRow(qPrintable(name)) << QString::fromLatin1(language) << view << size << 6;
                }
            }
            // The number of categories only grows: the card grid must hold many.
            for (const int count : {15, 50}) {
                const QString name =
                    QStringLiteral("%1 projects %2 categories").arg(QLatin1String(language)).arg(count);
                QTest::newRow(qPrintable(name))
                    << QString::fromLatin1(language) << QStringLiteral("projects") << QSize(940, 640) << count;
            }
        }
    }

    void views_hold_at_every_size() {
        QFETCH(QString, language);
        QFETCH(QString, view);
        QFETCH(QSize, size);
        QFETCH(int, categories);
        LayoutFixture fixture(language, categories);
        HoursApp& app = *fixture.app;
        app.show();
        app.resize(size);
        app.show_view(view);
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QApplication::processEvents();
        QCOMPARE(app.size(), size);

        QWidget* root = app.centralWidget();
        const QList<QWidget*> widgets = readable_widgets(root);
        QVERIFY(widgets.size() > 5);
        const QRect window_rect(QPoint(0, 0), app.size());
        for (QWidget* widget : widgets) {
            const QRect rect(widget->mapTo(&app, QPoint(0, 0)), widget->size());
            // Inside a scroll area a widget may lie beyond the window: it is scrolled to, not cut.
            bool scrolled = false;
            for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
                scrolled = scrolled || qobject_cast<QScrollArea*>(up);
            if (!scrolled)
                QVERIFY2(window_rect.contains(rect),
                         qPrintable(QStringLiteral("outside the window: ") + describe(widget)));
            // Buttons and one-line texts show their whole text.
            auto* label = qobject_cast<QLabel*>(widget);
            const bool one_line_text = label && !label->wordWrap() && !label->text().isEmpty();
            if (qobject_cast<QAbstractButton*>(widget) || one_line_text) {
                QVERIFY2(
                    widget->width() >= widget->sizeHint().width(),
                    qPrintable(QStringLiteral("cut (needs %1): ").arg(widget->sizeHint().width()) + describe(widget)));
            }
            if (auto* table = qobject_cast<QTableView*>(widget)) {
                QVERIFY2(!table->horizontalScrollBar()->isVisible(),
                         qPrintable(QStringLiteral("scrolls sideways: ") + describe(widget)));
            }
        }
        for (int i = 0; i < widgets.size(); ++i) {
            for (int j = i + 1; j < widgets.size(); ++j) {
                QWidget* a = widgets[i];
                QWidget* b = widgets[j];
                if (is_ancestor(a, b) || is_ancestor(b, a))
                    continue;
                QVERIFY2(!visible_rect(a).intersects(visible_rect(b)),
                         qPrintable(QStringLiteral("overlap: ") + describe(a) + QStringLiteral(" and ") + describe(b)));
            }
        }
    }
};

QTEST_MAIN(TestLayouts)
#include "test_layouts.moc"
