// Working from the keyboard: the window's shortcuts, the keys of a selected row and Enter in the entry
// dialog, all given as key presses to the window as a user gives them.
#include "support/app_fixture.h"
#include "views/dashboard_view.h"
#include "views/entries_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts each test from a visible, active window on a store with one client and two entries.
// Active matters: without it shortcuts do not fire and no widget has the keyboard focus.
struct KeyboardFixture : AppFixture {
    KeyboardFixture()
        : AppFixture([](Database& db) {
              const std::optional<qint64> acme = db.ensure_customer(u"Acme"_s);
              db.add_entry(EntryValues{acme, 2, u"2024-06-03"_s, u"09:00"_s, u"11:30"_s, u"Ontwerp"_s, 0});
              // The later of the two entries, so its client and category 1 are the ones used last,
              // which the timer test with an empty client relies on.
              db.add_entry(EntryValues{acme, 1, u"2024-06-04"_s, u"13:00"_s, u"14:00"_s, u"Boekhouding"_s, 1});
          }) {
        app->show();
        QApplication::setActiveWindow(app.get());
        Q_UNUSED(QTest::qWaitForWindowActive(app.get()));
    }

    // Looks for a visible dialog among the top-level windows first, then for one that the main
    // window still owns, shown or not. It gives null only when neither exists, so checking for
    // null also rules out a hidden leftover.
    EntryDialog* entry_dialog() const {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<EntryDialog*>(top); dialog && dialog->isVisible())
                return dialog;
        }
        return app->findChild<EntryDialog*>();
    }

    // Selects the entries view's row with this description by a click on it, which gives the table the focus.
    EntryTable* click_row(const QString& description) {
        app->show_view(u"entries"_s);
        EntryTable* table = app->entries_view()->table();
        // The row is found by its text because its position depends on the table's order. The
        // rectangle of a cell is in viewport coordinates, so the click is given to the viewport.
        // Without a match the result is null.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex cell = table->model()->index(row, EntryTableModel::Description);
            if (cell.data().toString() == description) {
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
                return table;
            }
        }
        return nullptr;
    }

    // The window is active again once a dialog over it has closed, as the window manager makes it.
    void back_to_window() {
        // Needed before more keys or clicks are given to the window, since the closed dialog had
        // taken the activation.
        QApplication::setActiveWindow(app.get());
        Q_UNUSED(QTest::qWaitForWindowActive(app.get()));
    }

    void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, key, modifiers);
        // Handles what the key press has queued, such as a move of the focus, before the caller
        // checks the outcome.
        QApplication::processEvents();
    }
};

// Asked anew for every key, because Enter moves the focus and a kept pointer would go on naming
// the field before.
QWidget* focus() {
    return QApplication::focusWidget();
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ctrl_n_and_enter_fill_a_new_entry_without_the_mouse() {
        KeyboardFixture fixture;
        // The key goes to the window and not to a button, so it is the shortcut that opens the
        // dialog.
        fixture.key(fixture.app.get(), Qt::Key_N, Qt::ControlModifier);
        // The guarded pointer becomes null when the dialog is deleted, so it can still be tested
        // after the dialog has closed.
        QPointer<EntryDialog> dialog = fixture.entry_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Uren toevoegen"_s);
        // The dialog opens with the focus in the client field. Beta is not in the store yet, so
        // saving has to create the client.
        QTest::keyClicks(focus(), u"Beta"_s);
        fixture.key(focus(), Qt::Key_Return);
        // Enter moved to the description and saved nothing.
        QCOMPARE(focus()->objectName(), u"description"_s);
        QCOMPARE(dialog->error_text(), QString());
        QCOMPARE(fixture.db().entries().size(), 2u);
        QTest::keyClicks(focus(), u"Offerte"_s);
        fixture.key(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), u"project"_s);
        fixture.key(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), u"date"_s);
        // Enter on the number pad is another key code than Return and must move on in the same
        // way.
        fixture.key(focus(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(focus()->objectName(), u"start"_s);
        // Selects the time already filled in, so that the typing replaces it instead of adding to
        // it.
        fixture.key(focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus(), u"8u"_s);
        fixture.key(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), u"end"_s);
        fixture.key(focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus(), u"9:30"_s);
        fixture.key(focus(), Qt::Key_Return); // the last field: saves
        QTRY_VERIFY(dialog_gone(dialog));
        // The newest entry comes first, and 5 June is later than both entries of the fixture. The
        // date was never typed: it is the clock's today. "8u" was read as 08:00 and "9:30" as
        // 09:30.
        const EntryRow entry = fixture.db().entries().front();
        QCOMPARE(entry.customer_name(), u"Beta"_s);
        QCOMPARE(entry.description(), u"Offerte"_s);
        QCOMPARE(entry.work_date() + " " + entry.start_time() + "-" + entry.end_time(), u"2024-06-05 08:00-09:30"_s);
    }

    void enter_in_the_last_field_of_a_half_filled_dialog_saves_nothing() {
        KeyboardFixture fixture;
        fixture.key(fixture.app.get(), Qt::Key_N, Qt::ControlModifier);
        QPointer<EntryDialog> dialog = fixture.entry_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(focus(), u"Beta"_s);
        // Jumps over the description, which stays empty. The end time is the last field, so Enter
        // there tries to save and runs into the check.
        QTest::mouseClick(dialog->findChild<QLineEdit*>(u"end"_s), Qt::LeftButton);
        QCOMPARE(focus()->objectName(), u"end"_s);
        fixture.key(focus(), Qt::Key_Return);
        QVERIFY(!dialog_gone(dialog));
        QCOMPARE(dialog->error_text(), u"Vul klant, uitgevoerd werk en categorie in."_s);
        QCOMPARE(fixture.db().entries().size(), 2u);
        // Closes the dialog that the refused save left open, before the fixture takes the window
        // down.
        dialog->reject();
    }

    void ctrl_f_shows_the_entries_and_puts_the_keys_in_the_search() {
        KeyboardFixture fixture;
        QCOMPARE(fixture.app->shown_view(), u"dashboard"_s);
        fixture.key(fixture.app.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(fixture.app->shown_view(), u"entries"_s);
        QLineEdit* search = fixture.app->entries_view()->search_field();
        QCOMPARE(focus(), search);
        QTest::keyClicks(focus(), u"ontw"_s);
        // Part of a word in lower case finds "Ontwerp" and leaves out "Boekhouding". There is no
        // wait here, so the table has to follow the typing at once.
        QCOMPARE(fixture.app->entries_view()->table()->model()->rowCount(), 1);
    }

    void ctrl_t_starts_and_stops_the_timer() {
        KeyboardFixture fixture;
        DashboardView* dashboard = fixture.app->dashboard_view();
        QTest::mouseClick(dashboard->timer_customer()->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(dashboard->timer_customer()->lineEdit(), u"Acme"_s);
        fixture.key(fixture.app.get(), Qt::Key_T, Qt::ControlModifier);
        // The start is stored with its seconds, 10:15:42, as the fixed clock gives it.
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), u"2024-06-05T10:15:42"_s);
        QCOMPARE(dashboard->timer_button()->text(), u"■  Stop timer"_s);
        // From another view too.
        fixture.app->show_view(u"customers"_s);
        // The clock only moves when it is set, so this decides the end of the entry. From 10:15:42
        // to 11:00:05 is booked as 10:15-11:00: the seconds are cut off at both ends.
        fixture.clock.set(QDateTime(QDate(2024, 6, 5), QTime(11, 0, 5)));
        fixture.key(fixture.app.get(), Qt::Key_T, Qt::ControlModifier);
        // Stopping removes the setting altogether; an absent start means that no timer runs.
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), std::nullopt);
        const EntryRow entry = fixture.db().entries().front();
        QCOMPARE(entry.customer_name() + " " + entry.start_time() + "-" + entry.end_time(), u"Acme 10:15-11:00"_s);
    }

    // With the client field left empty the key starts on the client and category used last, as the tray's
    // Start does; on an empty store it still asks for a client.
    void ctrl_t_with_an_empty_client_starts_with_the_last_used() {
        {
            // The block ends this window before the next fixture starts its own, so two windows
            // never compete for the focus or the data folder.
            AppFixture empty;
            empty.app->show();
            QApplication::setActiveWindow(empty.app.get());
            QVERIFY(QTest::qWaitForWindowActive(empty.app.get()));
            QTest::keyClick(empty.app.get(), Qt::Key_T, Qt::ControlModifier);
            // Exactly one question was shown, and the absent start below proves that the timer did
            // not run behind it.
            QCOMPARE(empty.prompter.texts(), QStringList({u"Vul eerst een klant in."_s}));
            QCOMPARE(empty.db().get_setting(u"timer_started"_s), std::nullopt);
        }
        KeyboardFixture fixture;
        DashboardView* dashboard = fixture.app->dashboard_view();
        QCOMPARE(dashboard->timer_customer()->currentText(), QString());
        fixture.key(fixture.app.get(), Qt::Key_T, Qt::ControlModifier);
        // The same key with the same empty field asks nothing here, because there are earlier
        // entries to take the client from.
        QCOMPARE(fixture.prompter.texts(), QStringList());
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), u"2024-06-05T10:15:42"_s);
        QCOMPARE(dashboard->timer_customer()->currentText(), u"Acme"_s);
        const std::vector<CategoryRow> categories = fixture.db().projects();
        // The category is looked up by the id given to the latest entry, so the test does not
        // depend on the name the store gives it.
        const auto used =
            std::find_if(categories.begin(), categories.end(), [](const CategoryRow& row) { return row.id == 1; });
        QCOMPARE(dashboard->timer_project()->currentText(), used->name);
    }

    // Ctrl+Enter saves the entry dialog from any field, here the description, with the later fields as
    // they were filled in.
    void ctrl_enter_saves_the_entry_dialog_from_any_field() {
        KeyboardFixture fixture;
        fixture.key(fixture.app.get(), Qt::Key_N, Qt::ControlModifier);
        QPointer<EntryDialog> dialog = fixture.entry_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(focus(), u"Acme"_s);
        auto* description = dialog->findChild<QLineEdit*>(u"description"_s);
        QTest::mouseClick(description, Qt::LeftButton);
        QTest::keyClicks(description, u"Snel bewaard"_s);
        // Sent from the middle of the form: plain Enter would only move on to the next field,
        // while with Ctrl it saves.
        QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);
        // Either outcome will do, a dialog already deleted or one that is only hidden.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(fixture.db().entries().size(), 3u);
        QCOMPARE(fixture.db().entries().front().description(), u"Snel bewaard"_s);
    }

    void enter_edits_and_delete_deletes_the_selected_row() {
        KeyboardFixture fixture;
        EntryTable* table = fixture.click_row(u"Ontwerp"_s);
        QVERIFY(table);
        fixture.key(table, Qt::Key_Return);
        QPointer<EntryDialog> dialog = fixture.entry_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Registratie bewerken"_s);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"description"_s)->text(), u"Ontwerp"_s);
        dialog->reject();
        QTRY_VERIFY(dialog_gone(dialog));
        fixture.back_to_window();

        table = fixture.click_row(u"Ontwerp"_s);
        // One scripted no for the next question. Once it is used up the prompter answers yes,
        // which the second Delete below relies on.
        fixture.prompter.answers = {false};
        fixture.key(table, Qt::Key_Delete);
        QCOMPARE(fixture.prompter.shown.size(), 1u);
        QCOMPARE(fixture.prompter.shown.back().title, u"Registratie verwijderen"_s);
        QCOMPARE(fixture.prompter.shown.back().text, u"Wil je deze registratie verwijderen?"_s);
        // The question alone must change nothing: after a no both entries are still there.
        QCOMPARE(fixture.db().entries().size(), 2u);
        table = fixture.click_row(u"Ontwerp"_s);
        fixture.key(table, Qt::Key_Delete); // yes
        QCOMPARE(fixture.db().entries().size(), 1u);
        QCOMPARE(fixture.db().entries().front().description(), u"Boekhouding"_s);

        // Without a selection the keys do nothing.
        const std::size_t shown = fixture.prompter.shown.size();
        // Focus without a click, which would select a row, so the keys do reach the table but find
        // nothing selected.
        table->setFocus();
        fixture.key(table, Qt::Key_Delete);
        fixture.key(table, Qt::Key_Return);
        QCOMPARE(fixture.prompter.shown.size(), shown);
        QVERIFY(!fixture.entry_dialog());
    }

    void ctrl_d_opens_a_new_entry_like_the_selected_one() {
        KeyboardFixture fixture;
        EntryTable* table = fixture.click_row(u"Ontwerp"_s);
        fixture.key(table, Qt::Key_D, Qt::ControlModifier);
        QPointer<EntryDialog> dialog = fixture.entry_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Uren toevoegen"_s);
        QCOMPARE(dialog->findChild<QComboBox*>(u"customer"_s)->currentText(), u"Acme"_s);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"description"_s)->text(), u"Ontwerp"_s);
        // The oldest entry comes last, which is the copied one of 3 June. Its category name is
        // read from the store to compare the dialog with.
        const QString category = fixture.db().entries().back().project_name();
        QCOMPARE(dialog->findChild<QComboBox*>(u"project"_s)->currentText(), category);
        // The copy takes client, work and category, but not the date: it gets today instead of 3
        // June.
        QCOMPARE(dialog->findChild<QLineEdit*>(u"date"_s)->text(), u"2024-06-05"_s);
        QCOMPARE(fixture.db().entries().size(), 2u); // nothing stored before Save
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"save"_s), Qt::LeftButton);
        QTRY_VERIFY(dialog_gone(dialog));
        fixture.back_to_window();
        // Dated today, the copy is now the newest entry and stands before the one it was made
        // from.
        const EntryRow entry = fixture.db().entries().front();
        QCOMPARE(entry.work_date() + " " + entry.customer_name() + " " + entry.description() + " " +
                     entry.project_name(),
                 u"2024-06-05 Acme Ontwerp "_s + category);

        // The dashboard's recent list knows the key too.
        EntryTable* recent = fixture.app->dashboard_view()->recent_tree();
        fixture.app->show_view(u"dashboard"_s);
        // The first row of the recent list is the newest entry, the copy just saved, so its
        // description is "Ontwerp" again.
        QTest::mouseClick(recent->viewport(), Qt::LeftButton, {},
                          recent->visualRect(recent->model()->index(0, EntryTableModel::Description)).center());
        fixture.key(recent, Qt::Key_D, Qt::ControlModifier);
        dialog = fixture.entry_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"description"_s)->text(), u"Ontwerp"_s);
        dialog->reject();
    }

    void buttons_name_their_keys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("add hours") << u"add_hours"_s << u"Ctrl+N"_s;
        QTest::newRow("timer") << u"timer_button"_s << u"Ctrl+T"_s;
        QTest::newRow("search") << u"search"_s << u"Ctrl+F"_s;
        QTest::newRow("edit") << u"edit"_s << u"Enter"_s;
        QTest::newRow("delete") << u"delete"_s << u"Delete"_s;
    }
    void buttons_name_their_keys() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        KeyboardFixture fixture;
        // Finds the widget by its object name anywhere below the window, whichever view it is in,
        // so these names must stay as they are.
        QWidget* widget = fixture.app->findChild<QWidget*>(name);
        QVERIFY(widget);
        // The key stands in brackets at the very end of the tooltip, as in "(Ctrl+N)"; the words
        // before it are free to change.
        QVERIFY2(widget->toolTip().endsWith(u"("_s + key + u")"_s), qPrintable(widget->toolTip()));
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
