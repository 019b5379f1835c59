// What makes the window usable beyond its layout: whole texts in cut table cells, the category grid
// that scrolls, style rules that leave the standard dialogs alone, Qt's own texts in the interface
// language, readable texts on any theme colour, texts for empty lists, and the keyboard.
#include "app/hours_app.h"
#include "core/colors.h"
#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/sample_data.h"
#include "support/scripted_prompter.h"
#include "ui/theme.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Every test builds its own Fixture, so nothing is left in the store from one test to the next.
// Members are destroyed in reverse order: the temporary folder, declared first, is deleted last,
// when the window that uses the store in it is gone.
struct Fixture {
    QTemporaryDir folder;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<HoursApp> app;

    // `categories` below 0 leaves the store without sample data.
    explicit Fixture(const QString& language = QStringLiteral("nl"), int categories = 6,
                     const QString& primary = QString(), const QString& sidebar = QString(),
                     QSize size = QSize(1180, 760)) {
        // Both variables must point into the temporary folder before db_path() is first called
        // below. They stay set afterwards; the next Fixture overwrites them with its own folder.
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        {
            // The inner block ends this Database before HoursApp opens the same path. Language and
            // colours are written first, so the window starts with them instead of changing while
            // it is shown.
            Database db(db_path(), clock);
            db.set_setting(QStringLiteral("app_language"), language);
            // An empty colour writes no setting at all, which is how the "default" theme row gets
            // the built-in colours.
            if (!primary.isEmpty())
                db.set_setting(QStringLiteral("theme_primary"), primary);
            if (!sidebar.isEmpty())
                db.set_setting(QStringLiteral("theme_sidebar"), sidebar);
            // 0 still calls fill_sample_data; only a negative count skips it.
            if (categories >= 0)
                fill_sample_data(db, categories);
        }
        app = std::make_unique<HoursApp>(db_path(), clock, prompter);
        app->resize(size);
        app->show();
        // The focus and keyboard tests need an active window that is on the screen. The result of
        // the wait is dropped, so a timeout does not fail here but in the checks that follow. The
        // last processEvents handles layout and paint events still in the queue.
        QApplication::setActiveWindow(app.get());
        Q_UNUSED(QTest::qWaitForWindowExposed(app.get()));
        QApplication::processEvents();
    }
    // Language and theme belong to the whole process, not to the window. They are put back after
    // the window is gone, so the next test does not start with the colours or texts of this one.
    ~Fixture() {
        app.reset();
        set_app_language(QStringLiteral("nl"));
        apply_theme(QString(), QString());
    }

    // Searches all descendants and gives null when none has this type and name, so a misspelt name
    // shows up as a null pointer at the caller.
    template <typename T> T* find(const QString& name) const { return app->findChild<T*>(name); }
};

// Compares the whole displayed text and returns the first match, so with duplicate descriptions
// the upper row wins. The result is -1 when the text is absent, which callers must check before
// building an index from it.
int row_of(EntryTable* table, const QString& description) {
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, EntryTableModel::Description).data().toString() == description)
            return row;
    }
    return -1;
}

// Hovers the mouse over a cell long enough for a tooltip.
void hover(QTableView* table, const QModelIndex& index) {
    // visualRect gives viewport coordinates, and the event goes to the viewport because that is
    // where an item view receives its tooltip events. No time passes: the event is delivered
    // directly. A cell scrolled out of view has no usable centre, so scroll to it first.
    const QPoint at = table->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
}

// The colour in `widget`'s area of the window that stands out most from `background`: the text drawn there.
QString strongest_colour(QWidget* widget, const QString& background) {
    // The whole window is grabbed, not just the widget, so a widget without a background of its
    // own is pictured on what lies behind it. Widget positions serve directly as pixel positions,
    // which holds at a device pixel ratio of 1.
    const QImage window = widget->window()->grab().toImage();
    const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    QString best = background;
    // 1 is the ratio of a colour to itself, the lowest there is. If nothing stands out the
    // background itself is returned, and a caller that demands 3:1 then fails.
    double best_ratio = 1;
    // QRect's bottom() and right() are the last row and column inside the area, hence <= and not
    // <.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QString colour = QColor(window.pixel(x, y)).name();
            const double ratio = contrast_ratio(colour, background);
            if (ratio > best_ratio) {
                best_ratio = ratio;
                best = colour;
            }
        }
    }
    return best;
}

// Pixels of `widget` in the window picture that differ between two pictures.
int changed_pixels(const QImage& before, const QImage& after, const QRect& area) {
    // Both pictures must have the same size and contain the whole area, since pixel() is called
    // without a bounds check. Any difference in colour counts as one, however small.
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    return changed;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and reads its values with QFETCH.
class TestUsability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cut_cells_show_their_whole_text_as_tooltip() {
        // The window is made narrower than the default so that the long description does not fit
        // its column; a text that fits gets no tooltip.
        Fixture fixture(QStringLiteral("nl"), 6, QString(), QString(), QSize(940, 640));
        fixture.app->show_view(QStringLiteral("entries"));
        QApplication::processEvents();
        auto* table = fixture.find<EntryTable>(QStringLiteral("entries_tree"));
        const QString long_text =
            QStringLiteral("Webshop koppelen aan de kassa en de voorraadlijst van de winkel nakijken");
        const int row = row_of(table, long_text);
        QVERIFY(row >= 0);
        hover(table, table->model()->index(row, EntryTableModel::Description));
        // QTRY_VERIFY keeps processing events and tries again until its timeout, so the tooltip
        // may appear a little later.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), long_text);
        // A date shows whole: no tooltip repeats it.
        hover(table, table->model()->index(row, EntryTableModel::Date));
        // The tooltip of the previous cell is still up at this point and Qt hides it with a short
        // delay, so this has to retry as well.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void billit_state_is_readable_in_both_tables_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("table");
        // Two languages, three sizes and two tables give 12 rows, with names such as "nl
        // entries_tree 940".
        for (const char* language : {"nl", "en"}) {
            for (const QSize size : {QSize(940, 640), QSize(1180, 760), QSize(1600, 975)}) {
                for (const auto& [view, table] : {std::pair{"entries", "entries_tree"}, {"dashboard", "recent_tree"}}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(language, table).arg(size.width())))
                        << language << size << view << table;
                }
            }
        }
    }
    // The Billit column shows "Concept #123456" where it has room and "#123456" where it has not, with the
    // whole text as tooltip; it never cuts the order number.
    void billit_state_is_readable_in_both_tables() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(QString, view);
        QFETCH(QString, table);
        Fixture fixture(language, 6, QString(), QString(), size);
        fixture.app->show_view(view);
        QApplication::processEvents();
        auto* tree = fixture.find<EntryTable>(table);
        const QFontMetrics metrics(tree->font());
        // Widths are measured in the table's own font, so the limits follow the platform's font. A
        // text counts as fitting when the column is 8 pixels wider than it.
        const int whole = metrics.horizontalAdvance(QStringLiteral("Concept #123456")) + 8;
        const int number = metrics.horizontalAdvance(QStringLiteral("#123456")) + 8;
        const int width = tree->columnWidth(EntryTableModel::Billit);
        QVERIFY2(width >= number, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(number)));
        // Only the widest window has to show the whole state; at 940 and 1180 the bare number is
        // enough.
        if (size.width() >= 1600)
            QVERIFY2(width >= whole,
                     qPrintable(QStringLiteral("%1 < %2 at %3").arg(width).arg(whole).arg(size.width())));
        // The entry need not be listed in both tables: at -1 the tooltip check is skipped, as it
        // is when the column has room for the whole text.
        const int row = row_of(tree, QStringLiteral("Subsidiedossier voorbereiden"));
        if (row >= 0 && width < whole) {
            // The cell must lie inside the viewport, or hover() would aim at a point outside it.
            tree->scrollTo(tree->model()->index(row, EntryTableModel::Billit));
            hover(tree, tree->model()->index(row, EntryTableModel::Billit));
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), QStringLiteral("Concept #123456"));
            QToolTip::hideText();
        }
        // The fixed columns show their headings whole, also "Duration".
        for (int column : {EntryTableModel::Date, EntryTableModel::Time, EntryTableModel::Duration,
                           EntryTableModel::Billable, EntryTableModel::Billit})
            QVERIFY(tree->columnWidth(column) >= tree->horizontalHeader()->sectionSizeHint(column));
    }

    void category_cards_keep_their_height_and_the_grid_scrolls() {
        // With 50 categories the cards need more height than the window has. That forces the
        // choice this test is about: scroll, or squeeze the cards.
        Fixture fixture(QStringLiteral("nl"), 50);
        fixture.app->show_view(QStringLiteral("projects"));
        QApplication::processEvents();
        auto* scroller = fixture.find<QScrollArea>(QStringLiteral("project_scroller"));
        QVERIFY(scroller);
        QVERIFY(scroller->verticalScrollBar()->isVisible());
        const QList<QWidget*> cards = scroller->findChildren<QWidget*>(QStringLiteral("project_card"));
        QCOMPARE(cards.size(), 50);
        for (QWidget* card : cards)
            QVERIFY(card->height() >= card->minimumSizeHint().height());
        // Page Down, pressed often enough, brings the last row of cards into view.
        QScrollBar* bar = scroller->verticalScrollBar();
        // The limit of 50 presses ends the loop when Page Down does not move the bar, so the
        // comparison below fails instead of the test hanging.
        for (int press = 0; press < 50 && bar->value() < bar->maximum(); ++press)
            QTest::keyClick(scroller, Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->maximum());
        // The order of the child list need not be the order on the screen, so the lowest card is
        // found by its position.
        QWidget* last = cards.last();
        for (QWidget* card : cards)
            last = card->mapTo(scroller, QPoint(0, 0)).y() > last->mapTo(scroller, QPoint(0, 0)).y() ? card : last;
        // The card's full rectangle must fit in the viewport; a card cut at its lower edge fails.
        QVERIFY(scroller->viewport()->rect().contains(
            QRect(last->mapTo(scroller->viewport(), QPoint(0, 0)), last->size())));
    }

    void style_rules_leave_the_standard_dialogs_alone() {
        Fixture fixture;
        QSet<QString> ours;
        // Collects the ids from the style sheet. A colour that starts with a letter, such as
        // #f2e35c, is picked up too, while #20242a is not, because a digit follows the #. Such
        // extra entries only matter if a dialog part has that name.
        const QRegularExpression id(QStringLiteral("#([A-Za-z_][A-Za-z0-9_]*)"));
        for (const QRegularExpressionMatch& match : id.globalMatch(qApp->styleSheet()))
            ours << match.captured(1);
        // Guards against an empty set, with which the loop below would pass without testing
        // anything.
        QVERIFY(ours.contains(QStringLiteral("tavimosto_sidebar")));
        QFileDialog files(fixture.app.get());
        // Only Qt's own dialogs are built from widgets that a style rule could hit; a native one
        // has no such parts to look through.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QColorDialog colours(fixture.app.get());
        colours.setOption(QColorDialog::DontUseNativeDialog);
        QMessageBox box(fixture.app.get());
        for (QWidget* dialog : std::initializer_list<QWidget*>{&files, &colours, &box}) {
            // The search covers all descendants. Parts without a name never match, since the
            // pattern asks for at least one character.
            for (QObject* part : dialog->findChildren<QObject*>()) {
                QVERIFY2(!ours.contains(part->objectName()),
                         qPrintable(QStringLiteral("the program's style rule for #%1 also hits %2")
                                        .arg(part->objectName(), QLatin1String(part->metaObject()->className()))));
            }
        }
    }

    // The message boxes' icons are made once and look as Fusion draws them; a box shows its icon.
    void message_boxes_keep_fusions_icons() {
        Fixture fixture;
        // A separate Fusion style is the reference. QStyleFactory::create hands ownership to the
        // caller, hence the unique_ptr.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        for (const QStyle::StandardPixmap kind : {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                                  QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion}) {
            const QIcon first = QApplication::style()->standardIcon(kind, nullptr, nullptr);
            const QIcon again = QApplication::style()->standardIcon(kind, nullptr, fixture.app.get());
            QVERIFY(!first.isNull());
            // Equal cache keys mean both icons share the same data, so the icon was not drawn
            // again, although the second request names a widget.
            QCOMPARE(again.cacheKey(), first.cacheKey());
            QCOMPARE(first.pixmap(32).toImage(), fusion->standardIcon(kind).pixmap(32).toImage());
        }
        // Other icons are the style's own, made as asked.
        QCOMPARE(QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(16).toImage(),
                 fusion->standardIcon(QStyle::SP_DirHomeIcon).pixmap(16).toImage());
        QMessageBox box(fixture.app.get());
        box.setIcon(QMessageBox::Question);
        QVERIFY(!box.iconPixmap().isNull());
        QCOMPARE(box.iconPixmap().toImage(),
                 fusion->standardIcon(QStyle::SP_MessageBoxQuestion)
                     .pixmap(box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box))
                     .toImage());
    }

    void standard_dialogs_speak_the_interface_language_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("nl") << u"nl"_s << u"Annuleren"_s;
        QTest::newRow("en") << u"en"_s << u"Cancel"_s;
    }
    void standard_dialogs_speak_the_interface_language() {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        Fixture fixture(language);
        // Without a matching translation, translate() returns the English source text. "Annuleren"
        // therefore shows that Qt's Dutch texts are loaded, and "Cancel" that none from an earlier
        // test is left.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        QFileDialog files(fixture.app.get());
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* look_in = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(look_in);
        // Two truth values are compared: in English the label must be exactly the source text, in
        // Dutch it must only differ from it. The test thus does not depend on the wording of Qt's
        // translation.
        QCOMPARE(look_in->text() == QStringLiteral("Look in:"), language == QLatin1String("en"));
        auto* name_label = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(name_label);
        QCOMPARE(name_label->text() == QStringLiteral("File &name:"), language == QLatin1String("en"));
    }

    void texts_stand_out_on_any_theme_colour_data() {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("sidebar");
        // True where the texts must be pure white; the light sidebar needs dark text, so that row
        // only checks the contrast.
        QTest::addColumn<bool>("white");
        QTest::newRow("default") << u""_s << u""_s << true;
        QTest::newRow("dark quick theme") << u"#2d7f86"_s << u"#20242a"_s << true;
        QTest::newRow("orange quick theme") << u"#d97706"_s << u"#643712"_s << true;
        QTest::newRow("light sidebar, yellow primary") << u"#f2e35c"_s << u"#e9eef0"_s << false;
    }
    void texts_stand_out_on_any_theme_colour() {
        QFETCH(QString, primary);
        QFETCH(QString, sidebar);
        QFETCH(bool, white);
        Fixture fixture(QStringLiteral("nl"), 6, primary, sidebar);
        // Read after the Fixture is built, so these are the colours of this row's theme.
        const Palette& p = palette();
        const struct {
            QWidget* widget;
            QString background;
        } texts[] = {
            {fixture.app->add_hours_button(), p.TEAL},
            {fixture.find<QLabel>(QStringLiteral("tavimosto_logo_name")), p.SIDEBAR},
            {fixture.find<QLabel>(QStringLiteral("timer_label")), p.SIDEBAR},
            {fixture.app->nav_button(QStringLiteral("entries")), p.SIDEBAR},
        };
        for (const auto& text : texts) {
            QVERIFY(text.widget);
            // Smoothed edges of letters are mixtures of text and background and stand out less
            // than the full text colour, so the strongest pixel comes closest to the real colour.
            const QString drawn = strongest_colour(text.widget, text.background);
            // 3:1, WCAG's level for large and bold text, which white reaches on every built-in theme colour.
            QVERIFY2(contrast_ratio(drawn, text.background) >= 3.0,
                     qPrintable(text.widget->objectName() + QStringLiteral(": ") + drawn + QStringLiteral(" on ") +
                                text.background));
            // The navigation button is held to the contrast only, not to pure white.
            if (white && text.widget != fixture.app->nav_button(QStringLiteral("entries")))
                QCOMPARE(drawn, QStringLiteral("#ffffff"));
        }
    }

    void empty_lists_say_why() {
        Fixture empty(QStringLiteral("nl"), -1);
        QCOMPARE(empty.find<EntryTable>(QStringLiteral("entries_tree"))->shown_empty_text(),
                 QStringLiteral("Nog geen registraties"));
        QCOMPARE(empty.find<EntryTable>(QStringLiteral("recent_tree"))->shown_empty_text(),
                 QStringLiteral("Nog geen registraties"));
        // Closes the first window before the second Fixture switches the environment and the
        // language. The destructor of `empty` later resets an already empty pointer, which does
        // nothing.
        empty.app.reset();

        Fixture fixture(QStringLiteral("en"));
        fixture.app->show_view(QStringLiteral("entries"));
        auto* search = fixture.find<QLineEdit>(QStringLiteral("search"));
        auto* table = fixture.find<EntryTable>(QStringLiteral("entries_tree"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Search description and client"));
        QCOMPARE(table->shown_empty_text(), QString());
        const QImage listed = table->viewport()->grab().toImage();
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("no such work"));
        // Checked without a retry: the filter must work while the keys are typed, and a delayed
        // search would fail here.
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(table->shown_empty_text(), QStringLiteral("Nothing found"));
        // The text is drawn in the muted colour.
        const QImage found_nothing = table->viewport()->grab().toImage();
        bool muted = false;
        for (int y = 0; y < found_nothing.height() && !muted; ++y) {
            // QColor::name() gives lower-case "#rrggbb", so MUTED must be written that way too.
            // One pixel in exactly that colour is enough and ends both loops.
            for (int x = 0; x < found_nothing.width() && !muted; ++x)
                muted = QColor(found_nothing.pixel(x, y)).name() == palette().MUTED;
        }
        QVERIFY(muted);
        QVERIFY(listed != found_nothing);
    }

    void tab_leaves_a_table() {
        Fixture fixture;
        fixture.app->show_view(QStringLiteral("entries"));
        auto* table = fixture.find<EntryTable>(QStringLiteral("entries_tree"));
        // A real click gives the table focus and a current cell. From there Qt's default for a
        // table view would let Tab move to the next cell and keep the focus inside.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
        QTest::keyClick(table, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != table);
    }

    void keyboard_focus_is_clearly_visible_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("primary button") << u"add_hours"_s;
        QTest::newRow("secondary button") << u"edit"_s;
        QTest::newRow("sidebar item") << u"nav_entries"_s;
        QTest::newRow("table") << u"entries_tree"_s;
    }
    void keyboard_focus_is_clearly_visible() {
        QFETCH(QString, name);
        Fixture fixture;
        fixture.app->show_view(QStringLiteral("entries"));
        auto* widget = fixture.find<QWidget>(name);
        QVERIFY(widget);
        // Focus goes to the search field first, so the first picture shows the widget without it.
        // For the table and buttons alike, only changes inside their own area are counted.
        fixture.find<QLineEdit>(QStringLiteral("search"))->setFocus();
        QApplication::processEvents();
        const QImage before = fixture.app->grab().toImage();
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage after = fixture.app->grab().toImage();
        const QRect area(widget->mapTo(fixture.app.get(), QPoint(0, 0)), widget->size());
        // At least a ring of two pixels around the widget changes.
        const int ring = 2 * 2 * (area.width() + area.height()) - 16;
        // A ring two pixels thick covers 4 * (width + height) - 16 pixels; the 16 takes off the
        // corners that would count twice. For 100 by 30 that is 504, the 3000 of the whole less
        // the 96 by 26 inside.
        QVERIFY2(changed_pixels(before, after, area) >= ring,
                 qPrintable(QStringLiteral("%1 of %2").arg(changed_pixels(before, after, area)).arg(ring)));
    }

    void check_box_focus_is_clearly_visible() {
        Fixture fixture;
        // click() runs the button's handler before it returns, and the dialog is looked up
        // straight after. It must therefore open without blocking in an event loop of its own.
        fixture.app->add_hours_button()->click();
        auto* dialog = fixture.app->findChild<EntryDialog*>();
        QVERIFY(dialog);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("billable"));
        QApplication::processEvents();
        const QImage before = dialog->grab().toImage();
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage after = dialog->grab().toImage();
        // The dialog is a window of its own, so position and pictures are relative to it and not
        // to the main window.
        const QRect area(box->mapTo(dialog, QPoint(0, 0)), box->size());
        const int ring = 2 * 2 * (area.width() + area.height()) - 16;
        QVERIFY2(changed_pixels(before, after, area) >= ring,
                 qPrintable(QStringLiteral("%1 of %2").arg(changed_pixels(before, after, area)).arg(ring)));
    }

    void escape_asks_before_discarding_typed_input() {
        Fixture fixture;
        fixture.app->add_hours_button()->click();
        // A QPointer becomes null when the dialog is deleted, so the later checks can look at it
        // even after closing has destroyed it.
        QPointer<EntryDialog> dialog = fixture.app->findChild<EntryDialog*>();
        QVERIFY(dialog);
        auto* description = dialog->findChild<QLineEdit*>(QStringLiteral("description"));
        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("Half getypt"));
        // The answer is queued before the key press, because the question is asked and answered
        // while Escape is being handled. False keeps the dialog and its text, true discards them.
        fixture.prompter.answers.push_back(false);
        QTest::keyClick(description, Qt::Key_Escape);
        QCOMPARE(fixture.prompter.shown.size(), std::size_t(1));
        QCOMPARE(fixture.prompter.shown.back().kind, Prompter::Box::Question);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(description->text(), QStringLiteral("Half getypt"));
        fixture.prompter.answers.push_back(true);
        QTest::keyClick(description, Qt::Key_Escape);
        // Hidden and deleted both count as closed, and either may happen only after further
        // events, hence the retry.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
    }

    void escape_closes_an_untouched_dialog_without_asking() {
        Fixture fixture;
        fixture.app->add_hours_button()->click();
        QPointer<EntryDialog> dialog = fixture.app->findChild<EntryDialog*>();
        QVERIFY(dialog);
        // The key goes to the part that has the focus, as a real press would, or to the dialog
        // itself if none has.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.data(), Qt::Key_Escape);
        QVERIFY(fixture.prompter.shown.empty());
        QTRY_VERIFY(!dialog || !dialog->isVisible());
    }
};

// Makes one QApplication and runs all tests in it, which is why the Fixture has to put language
// and theme back. The moc file is included because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestUsability)
#include "test_usability.moc"
