// The settings view on a real main window: quick themes, the colour chooser, saving and the next start.
#include "core/language.h"
#include "core/palette.h"
#include "store/sqlite.h"
#include "support/app_fixture.h"
#include "views/settings_view.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Also remembers the colour each chooser opened at.
struct ChooserPrompter : ScriptedPrompter {
    // One entry for each opening, in order, cancelled ones included, because the colour is noted
    // before the scripted answer is asked for.
    QStringList initial_colors;

    std::optional<QString> choose_color(QWidget* parent, const QString& title, const QString& initial) override {
        initial_colors << initial;
        return ScriptedPrompter::choose_color(parent, title, initial);
    }
};

// The base class is built before the view, so app already exists when the view takes its context
// and window. Tests act through the named buttons or the view's own methods, then compare button
// texts, stored settings and the prompter's record.
struct SettingsFixture : BasicAppFixture<ChooserPrompter> {
    // A view of its own over the main window, so that its boxes and dialogs open over the window.
    SettingsView view{app->context(), app.get()};

    // What seed writes is in the database before the view is made, so a test can begin with stored
    // colours or a stored language.
    explicit SettingsFixture(const std::function<void(Database&)>& seed = {}) : BasicAppFixture(seed) {}

    // findChild gives null for an unknown name and the callers use the result at once, so renaming
    // a button in the view crashes these tests instead of failing a comparison.
    QPushButton* named(const QString& name) const { return view.findChild<QPushButton*>(name); }
    QString primary_text() const { return named("primary_color_button")->text(); }
    QString sidebar_text() const { return named("sidebar_color_button")->text(); }
    QComboBox* language() const { return view.findChild<QComboBox*>("settings_language"); }

    // Always in the order language, primary, sidebar. A key that was never written reads as "-",
    // which keeps "not stored" apart from a stored default colour.
    QStringList stored() {
        QStringList values;
        for (const char* key : {"app_language", "theme_primary", "theme_sidebar"})
            values << db().get_setting(key).value_or(QStringLiteral("-"));
        return values;
    }
};

const QString SAVED = QStringLiteral("Instellingen opgeslagen. Sluit Tavimosto en open de app opnieuw.");

// Language and palette belong to the process, not to a window, so what one test's app start sets
// would otherwise still hold in the next test.
void reset_process_preferences() {
    set_app_language(QStringLiteral("nl"));
    apply_theme(QString(), QString());
}
} // namespace

class TestSettingsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when a check
    // failed halfway.
    void cleanup() { reset_process_preferences(); }

    void starts_with_the_colours_in_use() {
        // Only the primary colour is seeded, so the sidebar button has to show the default.
        SettingsFixture f([](Database& db) { db.set_setting("theme_primary", QStringLiteral("#2563EB")); });
        QCOMPARE(f.primary_text(), QStringLiteral("#2563EB"));
        QCOMPARE(f.sidebar_text(), QStringLiteral("#123D38"));
        QCOMPARE(f.language()->currentText(), QStringLiteral("Nederlands"));
        QCOMPARE(f.language()->count(), 2);
        QVERIFY(!f.language()->isEditable());
        QStringList labels;
        // The number in the object name is the theme's position. Other tests click 1, 3 and 4 and
        // expect Blauw, Paars and Donker there, so a new order breaks them too.
        for (int i = 0; i < 5; ++i)
            labels << f.named(QStringLiteral("quick_theme_%1").arg(i))->text();
        QCOMPARE(labels, QStringList({"Groen", "Blauw", "Oranje", "Paars", "Donker"}));
    }

    // The buttons show a colour in capitals, while the style sheet and the stored value have it in
    // lower case.
    void quick_theme_is_saved_as_chosen() {
        SettingsFixture f;
        f.named("quick_theme_4")->click();
        QCOMPARE(f.primary_text(), QStringLiteral("#2D7F86"));
        QCOMPARE(f.sidebar_text(), QStringLiteral("#20242A"));
        QVERIFY(f.named("primary_color_button")->styleSheet().contains("#2d7f86"));
        QCOMPARE(f.stored(), QStringList({"-", "-", "-"})); // a preview stores nothing

        f.named("save_settings")->click();
        QCOMPARE(f.stored(), QStringList({"nl", "#2d7f86", "#20242a"}));
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Information);
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[0].text, SAVED);
        // The message box belongs to the main window, not to the view inside it.
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
        // The running window keeps the colours it started with.
        QCOMPARE(palette().TEAL, QStringLiteral("#0f766e"));
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#123d38"));
    }

    // A trigger in the database copies every row inserted into settings to a log table, whose
    // rowid order is the order of writing.
    void saving_writes_language_then_primary_then_sidebar() {
        SettingsFixture f;
        {
            sql::Connection raw(db_path());
            // The trigger is part of the schema, so it also fires for the app's own connection. It
            // sees inserts only: SQLite does not run it for a plain UPDATE or for the update
            // branch of an upsert, so with such a write the second save would log nothing and
            // three lines would remain of the six.
            raw.exec("CREATE TABLE written (key TEXT, value TEXT);"
                     "CREATE TRIGGER settings_insert AFTER INSERT ON settings"
                     " BEGIN INSERT INTO written VALUES (NEW.key, NEW.value); END;");
        }
        // Saving without any change writes all three again.
        f.view.save_app_settings();
        f.view.save_app_settings();
        sql::Connection raw(db_path());
        auto query = raw.query("SELECT key || '=' || value FROM written ORDER BY rowid");
        QStringList written;
        while (query->step())
            written << query->text(0);
        const QStringList once = {"app_language=nl", "theme_primary=#0f766e", "theme_sidebar=#123d38"};
        QCOMPARE(written, once + once);
        QCOMPARE(f.prompter.texts(), QStringList({SAVED, SAVED}));
    }

    void chooser_opens_at_the_last_choice_and_keeps_the_other_colour() {
        SettingsFixture f;
        f.named("quick_theme_1")->click(); // Blauw, not saved
        f.prompter.colors = {QStringLiteral("#abcdef")};
        f.named("sidebar_color_button")->click();
        QCOMPARE(f.prompter.dialog_titles, QStringList({"Kies een kleur"}));
        // The sidebar colour of the theme clicked just before, although nothing is stored yet.
        QCOMPARE(f.prompter.initial_colors, QStringList({"#183b57"}));
        QCOMPARE(f.view.chosen_primary(), QStringLiteral("#2563eb"));
        QCOMPARE(f.view.chosen_sidebar(), QStringLiteral("#abcdef"));
        QCOMPARE(f.sidebar_text(), QStringLiteral("#ABCDEF"));
        QCOMPARE(f.primary_text(), QStringLiteral("#2563EB"));

        f.prompter.colors = {QStringLiteral("#fedcba")};
        f.named("primary_color_button")->click();
        QCOMPARE(f.prompter.initial_colors.last(), QStringLiteral("#2563eb"));
        QCOMPARE(f.view.chosen_primary(), QStringLiteral("#fedcba"));
        QCOMPARE(f.view.chosen_sidebar(), QStringLiteral("#abcdef"));

        // The chooser opens at the colour chosen last in the view, not at the stored one.
        f.prompter.colors = {QString()}; // cancelled
        f.named("sidebar_color_button")->click();
        QCOMPARE(f.prompter.initial_colors.last(), QStringLiteral("#abcdef"));
        QCOMPARE(f.view.chosen_primary(), QStringLiteral("#fedcba"));
        QCOMPARE(f.view.chosen_sidebar(), QStringLiteral("#abcdef"));
        QCOMPARE(f.sidebar_text(), QStringLiteral("#ABCDEF"));
        QVERIFY(f.prompter.shown.empty());
        QCOMPARE(f.stored(), QStringList({"-", "-", "-"}));

        f.view.save_app_settings();
        QCOMPARE(f.stored(), QStringList({"nl", "#fedcba", "#abcdef"}));
    }

    // Each row pairs one bad colour with a good one, so both fields are checked. "#12345" is one
    // digit short of six; "teal" is a name Qt itself can read as a colour, yet it is refused here.
    void invalid_colour_is_refused_before_any_write_data() {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("sidebar");
        QTest::newRow("short primary") << u"#12345"_s << u"#123d38"_s;
        QTest::newRow("named sidebar") << u"#0f766e"_s << u"teal"_s;
        QTest::newRow("empty primary") << u""_s << u"#123d38"_s;
    }
    void invalid_colour_is_refused_before_any_write() {
        QFETCH(QString, primary);
        QFETCH(QString, sidebar);
        SettingsFixture f([](Database& db) {
            db.set_setting("app_language", QStringLiteral("nl"));
            db.set_setting("theme_primary", QStringLiteral("#111111"));
        });
        // The new language is valid and is written first in a normal save. That "nl" is still
        // stored afterwards shows that the colours are checked before the first write.
        f.language()->setCurrentIndex(1);
        // The preview takes any text; the refusal comes only when saving.
        f.view.set_theme_preview(primary, sidebar);
        QVERIFY(!f.view.save_app_settings());
        QCOMPARE(f.stored(), QStringList({"nl", "#111111", "-"}));
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Error);
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[0].text, QStringLiteral("Kies geldige kleuren."));
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
    }

    void next_start_uses_the_saved_language_and_colours() {
        SettingsFixture f;
        f.language()->setCurrentIndex(1);
        f.named("quick_theme_3")->click(); // Paars
        f.named("save_settings")->click();
        QCOMPARE(f.stored(), QStringList({"en", "#7c3aed", "#4c2a63"}));
        // The running window stays Dutch.
        QCOMPARE(app_language(), QStringLiteral("nl"));
        QCOMPARE(f.app->heading()->text(), QStringLiteral("Goedemorgen"));

        // A second app on the same database stands in for a restart. Building it changes the
        // language and palette of the whole process, so the checks on the first window must come
        // before this line.
        HoursApp next(db_path(), f.clock, f.prompter);
        QCOMPARE(app_language(), QStringLiteral("en"));
        QCOMPARE(next.heading()->text(), QStringLiteral("Good morning"));
        QCOMPARE(palette().TEAL, QStringLiteral("#7c3aed"));
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#4c2a63"));
        // Declared after next, so the view is destroyed before the window it was given.
        SettingsView view(next.context(), &next);
        QCOMPARE(view.findChild<QComboBox*>("settings_language")->currentText(), QStringLiteral("English"));
        QCOMPARE(view.findChild<QPushButton*>("primary_color_button")->text(), QStringLiteral("#7C3AED"));
        QCOMPARE(view.findChild<QPushButton*>("save_settings")->text(), QStringLiteral("Save settings"));
        QCOMPARE(view.findChild<QPushButton*>("quick_theme_4")->text(), QStringLiteral("Dark"));

        // Back to Dutch from the English window: stored at once, shown at the next start.
        view.findChild<QComboBox*>("settings_language")->setCurrentIndex(0);
        // Both apps share one prompter, which still holds the message of the first save.
        f.prompter.shown.clear();
        QVERIFY(view.save_app_settings());
        QCOMPARE(f.stored(), QStringList({"nl", "#7c3aed", "#4c2a63"}));
        QCOMPARE(app_language(), QStringLiteral("en"));
        QCOMPARE(f.prompter.texts(), QStringList({"Settings saved. Close Tavimosto and reopen the app."}));
    }
};

// Widgets need a full QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestSettingsView)
#include "test_settings_view.moc"
