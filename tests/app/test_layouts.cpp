// Every view at the smallest, the default and a large window size, in both languages, on a store with
// sample data: no widget overlaps another, no button or one-line text is cut, nothing reaches outside
// the window and no table scrolls sideways.
#include "app/hours_app.h"
#include "core/language.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"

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
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace {

// A window on a store with sample data, stored language and as many categories as asked.
struct LayoutFixture {
    QTemporaryDir folder;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<HoursApp> app;

    LayoutFixture(const QString& language, int categories) {
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        {
            Database db(db_path(), clock);
            db.set_setting(QStringLiteral("app_language"), language);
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

} // namespace

class TestLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        const QSize sizes[] = {{940, 640}, {1180, 760}, {1600, 975}};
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
