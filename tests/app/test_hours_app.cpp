// The main window: start-up with the stored language and colours, the sidebar and views, and the
// right-click menu of text fields.
#include "app/hours_app.h"
#include "core/language.h"
#include "core/palette.h"
#include "core/times.h"
#include "store/database.h"
#include "store/paths.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "ui/context_menu.h"
#include "ui/dialog_prompter.h"
#include "ui/theme.h"
#include "views/dashboard_view.h"
#include "views/entry_table.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>

using namespace Qt::StringLiterals;

namespace {
// A field left as a null string means that setting is not stored at all, so Settings{} starts the
// window on an empty settings table.
struct Settings {
    QString language, primary, sidebar;
};

// A window started on a fresh data folder whose settings hold the given values.
struct AppFixture {
    // The order of these members matters: they are destroyed from the last to the first, so the
    // window goes before the prompter and clock it was handed and before the folder that holds its
    // database is removed. Keep app last.
    QTemporaryDir folder;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<HoursApp> app;

    explicit AppFixture(const Settings& settings = {}) {
        // Set before db_path() is asked for, so that the database lands in this test's folder. The
        // variables stay set for the whole process; the next fixture overwrites them with its own
        // folder.
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        // The program registers its document type at start-up: keep that inside the test's folder.
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        {
            // The inner block closes this connection before the window opens the same file.
            Database db(db_path(), clock);
            auto put = [&db](const char* key, const QString& value) {
                // The test is for null, not for empty: an empty but non-null string would be
                // stored as a value.
                if (!value.isNull())
                    db.set_setting(key, value);
            };
            put("app_language", settings.language);
            put("theme_primary", settings.primary);
            put("theme_sidebar", settings.sidebar);
        }
        // Comes after the settings are written, because the window takes its language and colours
        // from the store while it is being built.
        app = std::make_unique<HoursApp>(db_path(), clock, prompter);
    }
};

// Gives every marked sidebar key in sidebar order, not just the first, so a comparison with a
// one-item list also fails when an old mark is left behind or none is set. A button without the
// property counts as not marked.
QStringList highlighted(HoursApp& app) {
    QStringList keys;
    for (const QString& key : HoursApp::view_keys()) {
        if (app.nav_button(key)->property("shown").toBool())
            keys << key;
    }
    return keys;
}

// Sends the context menu event itself instead of a right mouse press. sendEvent returns after the
// event is handled, so the caller can look at the menu straight away. The local and the global
// position name the same point, 5 pixels in from the corner.
void right_click(QWidget* widget) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row. The language, the palette and the style
// sheet belong to the process and not to a window, so one test can leave them changed for the
// next.
class TestHoursApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults_with_empty_settings() {
        AppFixture fixture;
        HoursApp& app = *fixture.app;
        QCOMPARE(app_language(), QStringLiteral("nl"));
        QCOMPARE(palette().TEAL, QStringLiteral("#0f766e"));
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#123d38"));
        QCOMPARE(palette().TEAL_DARK, QStringLiteral("#0c5c56"));
        QCOMPARE(palette().MINT, QStringLiteral("#d9e9e8"));
        QCOMPARE(app.windowTitle(), QStringLiteral("Tavimosto"));
        // Holds on a screen with room for this size and the window frame; on a smaller work area
        // the first window opens smaller.
        QCOMPARE(app.size(), QSize(1180, 760));
        QCOMPARE(app.heading()->text(), QStringLiteral("Goedemorgen"));
        QCOMPARE(app.add_hours_button()->text(), QStringLiteral("+  Uren toevoegen"));
        QCOMPARE(app.shown_view(), QStringLiteral("dashboard"));
        QCOMPARE(highlighted(app), QStringList({"dashboard"}));

        QStringList items;
        for (const QString& key : HoursApp::view_keys())
            items << app.nav_button(key)->text();
        QCOMPARE(items,
                 QStringList({"▦   Overzicht", "≡   Registraties", "▥   Week", "▤   Rapporten", "↓   Inkomende uren",
                              "◉   Klanten", "◇   Categorieën", "↔   Koppelingen", "●   Instellingen"}));
        for (const QString& key : HoursApp::view_keys())
            QVERIFY(app.view(key));
    }

    void stored_language_and_colours_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("colours"); // TEAL, TEAL_DARK, MINT, SIDEBAR
        // The stored language is compared exactly, so only lower-case "en" gives English.
        QTest::newRow("upper-case EN is not English") << u"EN"_s << QString() << QString() << u"Goedemorgen"_s
                                                      << QStringList({"#0f766e", "#0c5c56", "#d9e9e8", "#123d38"});
        QTest::newRow("French falls back to Dutch") << u"fr"_s << QString() << QString() << u"Goedemorgen"_s
                                                    << QStringList({"#0f766e", "#0c5c56", "#d9e9e8", "#123d38"});
        QTest::newRow("English") << u"en"_s << QString() << QString() << u"Good morning"_s
                                 << QStringList({"#0f766e", "#0c5c56", "#d9e9e8", "#123d38"});
        // The two colours are judged apart: five digits make no #rrggbb colour, so the primary
        // falls back to its default, while the valid sidebar colour beside it is still used.
        QTest::newRow("short primary passed over, sidebar used")
            << u"nl"_s << u"#12345"_s << u"#224466"_s << u"Goedemorgen"_s
            << QStringList({"#0f766e", "#0c5c56", "#d9e9e8", "#224466"});
        // A colour name that Qt itself would understand does not count either; the setting has to
        // be a hex colour.
        QTest::newRow("named primary passed over") << u"nl"_s << u"teal"_s << QString() << u"Goedemorgen"_s
                                                   << QStringList({"#0f766e", "#0c5c56", "#d9e9e8", "#123d38"});
        // The other two shades follow from the primary. For red, 0x25 is 37: 78 % of it is 28.86,
        // rounded to 29 or 0x1d in the dark shade, and 16 % of it mixed with 84 % white is 220.12,
        // or 0xdc in the light one. The derived shades come out in lower case, the primary as it
        // was stored.
        QTest::newRow("blue primary keeps its case") << u"nl"_s << u"#2563EB"_s << QString() << u"Goedemorgen"_s
                                                     << QStringList({"#2563EB", "#1d4db7", "#dce6fc", "#123d38"});
    }
    void stored_language_and_colours() {
        QFETCH(QString, language);
        QFETCH(QString, primary);
        QFETCH(QString, sidebar);
        QFETCH(QString, heading);
        QFETCH(QStringList, colours);
        AppFixture fixture({language, primary, sidebar});
        QCOMPARE(fixture.app->heading()->text(), heading);
        QCOMPARE(QStringList({palette().TEAL, palette().TEAL_DARK, palette().MINT, palette().SIDEBAR}), colours);
        // The style sheet in force carries them: primary buttons, pressed buttons, selected rows, sidebar.
        const QString css = qApp->styleSheet();
        // The search is case-sensitive, so the blue row also needs "#2563EB" to reach the sheet in
        // its stored case.
        for (const QString& colour : colours)
            QVERIFY2(css.contains(colour), qPrintable(colour));
        // The language is shared by the whole process, so the English row must not pass it on to
        // the next test.
        set_app_language(QStringLiteral("nl"));
    }

    void show_view_switches_heading_and_highlight_without_the_store() {
        AppFixture fixture;
        HoursApp& app = *fixture.app;
        // A closed store throws StoreError when it is read, so a view switch that still queried it
        // could not go unnoticed.
        app.db().close(); // switching views must not read the store
        app.show_view("customers");
        QCOMPARE(app.heading()->text(), QStringLiteral("Klanten"));
        QCOMPARE(highlighted(app), QStringList({"customers"}));
        QVERIFY(app.view("customers")->isVisibleTo(&app) || !app.isVisible());
        // From here the switch goes through the sidebar buttons instead of a direct call, so their
        // connection to show_view is covered too.
        app.nav_button("projects")->click();
        QCOMPARE(app.shown_view(), QStringLiteral("projects"));
        QCOMPARE(app.heading()->text(), QStringLiteral("Categorieën"));
        app.nav_button("dashboard")->click();
        QCOMPARE(app.heading()->text(), QStringLiteral("Goedemorgen"));
        QCOMPARE(highlighted(app), QStringList({"dashboard"}));
    }

    void window_keeps_its_minimum_size() {
        AppFixture fixture;
        HoursApp& app = *fixture.app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // Smaller than allowed in both directions, so width and height each have to be held by the
        // window's own minimum.
        app.resize(300, 200);
        QCoreApplication::processEvents();
        QCOMPARE(app.minimumSize(), QSize(940, 640));
        QVERIFY(app.width() >= 940 && app.height() >= 640);
    }

    void right_click_menu_of_text_fields() {
        AppFixture fixture;
        HoursApp& app = *fixture.app;
        ContextMenu* menu = app.context_menu();
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(items, QStringList({"Knippen", "Kopiëren", "Plakken", "|", "Alles selecteren"}));

        auto* field = new QLineEdit(QStringLiteral("hello world"), &app);
        // The right click is what ties the menu to a field. The actions below are called on the
        // menu without naming a field, and the tie outlasts hiding the menu.
        right_click(field);
        QCOMPARE(menu->field(), field);
        menu->hide();
        field->setSelection(0, 5);
        // Copy leaves the five selected characters in place, so the cut that follows still finds
        // "hello" selected and leaves " world", six characters with the leading space.
        menu->context_action("copy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
        menu->context_action("cut");
        QCOMPARE(field->text(), QStringLiteral(" world"));
        menu->context_select_all();
        QCOMPARE(field->selectedText(), QStringLiteral(" world"));
        // Selecting all puts the cursor behind the last character, here position 6.
        QCOMPARE(field->cursorPosition(), 6);
        QApplication::clipboard()->setText(QStringLiteral("X"));
        // Everything is still selected, so the pasted text replaces the whole content instead of
        // being inserted.
        menu->context_action("paste");
        QCOMPARE(field->text(), QStringLiteral("X"));

        // A field the user cannot edit keeps its text.
        auto* fixed = new QLineEdit(QStringLiteral("fixed"), &app);
        fixed->setReadOnly(true);
        right_click(fixed);
        menu->hide();
        fixed->selectAll();
        menu->context_action("cut");
        // The clipboard is filled and all text is selected, so a paste that got through would
        // replace "fixed".
        menu->context_action("paste");
        QCOMPARE(fixed->text(), QStringLiteral("fixed"));
        menu->context_action("copy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("fixed"));

        // An editable drop-down is one field with its text part.
        auto* combo = new QComboBox(&app);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("Acme"));
        // The event reaches the inner line edit, but the menu has to report the drop-down around
        // it as its field.
        right_click(combo->lineEdit());
        menu->hide();
        QCOMPARE(menu->field(), combo);
        menu->context_select_all();
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("Acme"));

        // Multi-line text boxes get no menu.
        auto* box = new QPlainTextEdit(&app);
        // A scrolling text box receives its mouse events on the viewport, so the click goes there.
        // The menu must still name the drop-down from the previous step and stay hidden.
        right_click(box->viewport());
        QCOMPARE(menu->field(), combo);
        QVERIFY(!menu->isVisible());
    }

    void enter_answers_a_question_with_its_default_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("answer");
        QTest::newRow("question: yes") << int(Prompter::Box::Question) << true;
        QTest::newRow("warning question: yes") << int(Prompter::Box::WarningQuestion) << true;
        // The careful question is the one whose default is no, so Enter pressed by habit does not
        // confirm it.
        QTest::newRow("careful question: no") << int(Prompter::Box::CarefulQuestion) << false;
    }
    void enter_answers_a_question_with_its_default() {
        QFETCH(int, kind);
        QFETCH(bool, answer);
        DialogPrompter prompter;
        // Presses Enter in the box as soon as it shows.
        QTimer press;
        // message() does not return until the box is closed, so the key press must come from a
        // timer that fires inside the box's own event loop. It repeats because the box may not be
        // up at the first tick.
        press.setInterval(10);
        connect(&press, &QTimer::timeout, [&press] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // Stopped before the key is sent, so no later tick can press Enter a second time.
                press.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        press.start();
        QCOMPARE(prompter.message(Prompter::Box(kind), nullptr, "Tavimosto", "Toch?"), answer);
    }

    // With a long list the window paints its dashboard from the newest entries at once; a view that needs every
    // entry says it is loading until the list, read on another thread, is there, and then shows it.
    void long_list_is_read_after_the_first_paint() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.filePath("data-home").toUtf8());
        FixedClock clock; // Wednesday 5 June 2024
        {
            Database db(db_path(), clock);
            auto batch = db.write_batch();
            // The only entry dated today: 08:00 to 10:30 is the 150 minutes expected on the
            // dashboard.
            db.add_entry(EntryValues{std::nullopt, 1, u"2024-06-05"_s, u"08:00"_s, u"10:30"_s, u"vandaag"_s, 1});
            // The day is padded to two digits, from 2024-05-01 to 2024-05-28, to keep the dates in
            // ISO form.
            for (int day = 1; day <= 28; ++day)
                db.add_entry(EntryValues{std::nullopt, 1, u"2024-05-%1"_s.arg(day, 2, 10, QLatin1Char('0')), u"08:00"_s,
                                         u"09:00"_s, u"mei"_s, 1});
            batch.commit();
        }
        // The gate holds the list back until the test opens it, so the loading state lasts as long
        // as the checks need and does not depend on timing. The shared future can be copied into
        // the reader function.
        std::promise<void> open;
        const std::shared_future<void> gate = open.get_future().share();
        ScriptedPrompter prompter;
        HoursApp app(db_path(), clock, prompter, 1, [&clock, gate](const QString& path) {
            gate.wait();
            return HoursModel::read_list(path, clock);
        });
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(app.model().loading());
        // Today's figure is there from the start.
        QCOMPARE(app.dashboard_view()->stat(u"today"_s)->text(), format_minutes(150));
        QCOMPARE(app.dashboard_view()->recent_tree()->model()->rowCount(), DashboardView::RECENT_COUNT);
        // The remaining views are built after the first paint; this keeps the event loop running
        // until they are there.
        QTRY_VERIFY(app.other_views_built());

        for (const QString& key : {u"entries"_s, u"reports"_s, u"customers"_s}) {
            QTest::mouseClick(app.nav_button(key), Qt::LeftButton);
            QVERIFY2(app.loading_page()->isVisible(), qPrintable(key));
            QCOMPARE(app.loading_page()->findChild<QLabel*>(u"loading_text"_s)->text(), u"Laden…"_s);
            // The asked-for view already counts as shown while the loading page stands in its
            // place.
            QCOMPARE(app.shown_view(), key);
        }
        // The settings need no entries.
        QTest::mouseClick(app.nav_button(u"settings"_s), Qt::LeftButton);
        QVERIFY(!app.loading_page()->isVisible());
        QVERIFY(app.view(u"settings"_s)->isVisible());

        // Ctrl+F while loading: the entries view says it is loading, and its search field has the focus once the
        // list is there.
        QApplication::setActiveWindow(&app);
        QVERIFY(QTest::qWaitForWindowActive(&app));
        QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(app.shown_view(), u"entries"_s);
        QVERIFY(app.loading_page()->isVisible());
        // Opens the gate: the reader goes on and the event loop below picks up its result.
        open.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().loading(), 10000);
        QTRY_VERIFY(app.view(u"entries"_s)->isVisible());
        QVERIFY(!app.loading_page()->isVisible());
        QCOMPARE(QApplication::focusWidget(), app.view(u"entries"_s)->findChild<QLineEdit*>(u"search"_s));
        // One entry of today and 28 of May: the full list has taken the place of the newest few.
        QCOMPARE(app.model().entries()->size(), std::size_t(29));
        QVERIFY(
            app.view(u"entries"_s)->findChild<QLabel*>(u"entries_totals"_s)->text().startsWith(u"29 registraties"_s));
    }

    void closing_closes_the_store() {
        AppFixture fixture;
        HoursApp& app = *fixture.app;
        app.show();
        QVERIFY(app.close());
        // The window object outlives close(), so its store can still be asked and must refuse.
        QVERIFY_THROWS_EXCEPTION(StoreError, app.db().get_setting("app_language"));
    }
};

QTEST_MAIN(TestHoursApp)
#include "test_hours_app.moc"
