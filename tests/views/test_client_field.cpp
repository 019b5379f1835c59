// The client field of the entry dialog and of the timer panel, used from the keyboard: the suggestions while
// typing (picked only with the arrows and Enter or a click, the typed text untouched until then), the hint for
// a name that is no client yet, the question when a new name is one slip away from a known client, and the
// category that follows a picked client.
#include "support/app_fixture.h"
#include "ui/client_suggestions.h"
#include "views/dashboard_view.h"
#include "views/entry_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two bakeries a letter apart and a third client; Bakkerij Peeters was last worked for in "Overleg &
// voorbereiding", Acme in "Administratie".
struct ClientFieldFixture : AppFixture {
    // The seeding lambda runs through the base constructor and fills the store with the three
    // clients and their entries. The body runs after that, when app exists; it shows the window
    // and waits, because the tests check visibility and focus.
    ClientFieldFixture()
        : AppFixture([](Database& db) {
              // Only the ids that an entry needs are kept. Bakkerij Peters just has to exist, so
              // its id is dropped and it stays without entries; the first test relies on that when
              // picking it leaves the category alone.
              const std::optional<qint64> peeters = db.ensure_customer(u"Bakkerij Peeters"_s);
              db.ensure_customer(u"Bakkerij Peters"_s);
              const std::optional<qint64> acme = db.ensure_customer(u"Acme"_s);
              qint64 overleg = 0, administratie = 0;
              // The category ids are looked up by name rather than assumed, so the order in which
              // projects() returns them does not matter.
              for (const CategoryRow& category : db.projects()) {
                  if (category.name == u"Overleg & voorbereiding"_s)
                      overleg = category.id;
                  if (category.name == u"Administratie"_s)
                      administratie = category.id;
              }
              db.add_entry(EntryValues{peeters, overleg, u"2024-06-03"_s, u"09:00"_s, u"10:00"_s, u"Oven"_s, 1});
              db.add_entry(EntryValues{acme, administratie, u"2024-06-04"_s, u"09:00"_s, u"10:00"_s, u"Boeken"_s, 1});
          }) {
        app->show();
        Q_UNUSED(QTest::qWaitForWindowActive(app.get()));
    }

    // Opens the dialog the way a user does, with the add button, and makes it the active window so
    // that keys and focus checks act on it. Returns null when no dialog appeared, so callers check
    // the result before using it.
    EntryDialog* open_dialog() {
        QTest::mouseClick(app->add_hours_button(), Qt::LeftButton);
        EntryDialog* opened = dialog<EntryDialog>();
        if (opened) {
            QApplication::setActiveWindow(opened);
            Q_UNUSED(QTest::qWaitForWindowActive(opened));
        }
        return opened;
    }

    // Cast to qint64 because QCOMPARE wants the same type on both sides.
    qint64 clients() { return static_cast<qint64>(db().customers().size()); }
};

// The client field is an editable combo box. Typing goes to its inner line edit, which is also
// where the text is read back.
QLineEdit* client_edit(EntryDialog* dialog) {
    return dialog->findChild<QComboBox*>(u"customer"_s)->lineEdit();
}

// The texts from top to bottom, so that one comparison checks the matches, their order and that
// nothing else is listed.
QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestClientField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void suggestions_are_picked_only_with_the_keys() {
        ClientFieldFixture f;
        EntryDialog* dialog = f.open_dialog();
        QVERIFY(dialog);
        QLineEdit* edit = client_edit(dialog);
        auto* hint = dialog->findChild<QLabel*>(u"client_hint"_s);
        auto* project = dialog->findChild<QComboBox*>(u"project"_s);
        // Kept before anything is picked, to prove later that a client without entries does not
        // move the category.
        const QString first_category = project->currentText();
        QListWidget* list = dialog->client_suggestions()->list();
        QVERIFY(list->isHidden());

        // Typed in lower case while the clients are stored with capitals: both bakeries still
        // match and Acme drops out.
        QTest::keyClicks(edit, u"bakkerij pe"_s);
        QVERIFY(list->isVisible());
        QCOMPARE(items(list), (QStringList{u"Bakkerij Peeters"_s, u"Bakkerij Peters"_s}));
        // Suggestions and hint show together: "bakkerij pe" is the start of two clients but the
        // full name of none.
        QVERIFY(!hint->isHidden());
        QCOMPARE(hint->text(), u"Nieuwe klant"_s);
        // The arrows move through the list; the text stays as typed.
        QTest::keyClick(edit, Qt::Key_Down);
        // Nothing is selected when the list opens, so Down, Down, Up goes to row 0, row 1 and back
        // to row 0.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(edit->text(), u"bakkerij pe"_s);
        // Escape closes the list, not the dialog; Down opens it again.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(list->isHidden());
        QVERIFY(dialog->isVisible());
        QTest::keyClick(edit, Qt::Key_Down);
        QVERIFY(list->isVisible());
        // The Down that reopened the list is followed by two more, which end on the second row, so
        // Enter takes Bakkerij Peters.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), u"Bakkerij Peters"_s);
        QVERIFY(list->isHidden());
        QVERIFY(hint->isHidden());
        // An editable combo box is the focus proxy of its line edit, so the focus widget is the
        // combo, the parent of edit, and not edit itself.
        QCOMPARE(dialog->focusWidget(), edit->parentWidget()); // Enter picked, it did not move on
        QCOMPARE(project->currentText(), first_category);      // no entries of Bakkerij Peters yet

        // Picked with a click: the category follows the client's last entry.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Select all first, so that typing replaces the picked name. "peeters" is found in the
        // middle of a name, and Bakkerij Peters falls out because it lacks the second e.
        QTest::keyClicks(edit, u"peeters"_s);
        QCOMPARE(items(list), (QStringList{u"Bakkerij Peeters"_s}));
        // The click goes to the viewport, since that is the widget of an item view that receives
        // the mouse, and visualItemRect is in its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(edit->text(), u"Bakkerij Peeters"_s);
        QCOMPARE(project->currentText(), u"Overleg & voorbereiding"_s);

        // A category the user chose stays.
        project->setFocus();
        // A key press in the category field counts as the user's own choice, unlike the change
        // that followed the picked client.
        QTest::keyClick(project, Qt::Key_Up);
        const QString chosen = project->currentText();
        QCOMPARE(chosen, u"Klantwerk"_s);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, u"acm"_s);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), u"Acme"_s);
        // Acme's last entry is in Administratie, so the field would have moved there if the user's
        // choice did not take precedence.
        QCOMPARE(project->currentText(), chosen);
        dialog->reject();
    }

    // answer is the index of the chosen button, in the order checked below: 0 uses the known
    // client, 1 makes a new one, 2 goes back. new_clients is how much the client count may grow.
    void a_new_name_one_slip_away_is_asked_about_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored"); // empty: nothing stored, the dialog stays
        QTest::addColumn<int>("new_clients");
        QTest::newRow("use the known client") << 0 << u"Bakkerij Peeters"_s << 0;
        QTest::newRow("make a new client") << 1 << u"Bakkerij Peetersz"_s << 1;
        QTest::newRow("back to the dialog") << 2 << QString() << 0;
    }
    void a_new_name_one_slip_away_is_asked_about() {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(int, new_clients);
        ClientFieldFixture f;
        const qint64 before = f.clients();
        const std::size_t entries = f.db().entries().size();
        // A QPointer turns null when the dialog is destroyed, so it can still be tested after a
        // save has closed it.
        QPointer<EntryDialog> dialog = f.open_dialog();
        QVERIFY(dialog);
        // Peetersz is Peeters plus one letter, but two letters away from Peters, so the question
        // has to name Bakkerij Peeters.
        QTest::keyClicks(client_edit(dialog), u"Bakkerij Peetersz"_s);
        QTest::keyClick(client_edit(dialog), Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget()->objectName(), u"description"_s);
        QTest::keyClicks(dialog->focusWidget(), u"Brood"_s);
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        f.prompter.choices = {answer};
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"save"_s), Qt::LeftButton);
        QCOMPARE(f.prompter.texts().last(), u"Bedoel je Bakkerij Peeters?"_s);
        QCOMPARE(f.prompter.choice_answers.last(),
                 (QStringList{u"Bakkerij Peeters gebruiken"_s, u"Nieuwe klant aanmaken"_s, u"Terug"_s}));
        QCOMPARE(f.clients(), before + new_clients);
        if (stored.isEmpty()) {
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(f.db().entries().size(), entries);
            // Going back puts the focus in the client field, where the name can be corrected;
            // again the combo stands for its line edit.
            QCOMPARE(dialog->focusWidget(), client_edit(dialog)->parentWidget());
            dialog->reject();
        } else {
            QTRY_VERIFY(dialog_gone(dialog));
            // The new entry comes first in entries(), ahead of the two from 2024.
            QCOMPARE(f.db().entries().front().customer_name(), stored);
        }
    }

    void a_known_name_asks_nothing() {
        ClientFieldFixture f;
        QPointer<EntryDialog> dialog = f.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(client_edit(dialog), u"bakkerij peeters"_s);
        QTest::keyClick(client_edit(dialog), Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget()->objectName(), u"description"_s);
        QTest::keyClicks(dialog->focusWidget(), u"Brood"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"save"_s), Qt::LeftButton);
        QTRY_VERIFY(dialog_gone(dialog));
        // Other letter case is not a new name: the typed text resolves to the stored client, so
        // there is no question and the count stays at three.
        QVERIFY(f.prompter.shown.empty());
        QCOMPARE(f.clients(), qint64(3));
    }

    // The timer panel's field works the same way.
    void the_timer_field_suggests_and_asks_too() {
        ClientFieldFixture f;
        DashboardView* view = f.app->dashboard_view();
        QLineEdit* edit = view->timer_customer()->lineEdit();
        QListWidget* list = view->client_suggestions()->list();
        auto* hint = view->findChild<QLabel*>(u"timer_client_hint"_s);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, u"bakkerij pe"_s);
        QCOMPARE(items(list), (QStringList{u"Bakkerij Peeters"_s, u"Bakkerij Peters"_s}));
        QCOMPARE(hint->text(), u"Nieuwe klant"_s);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), u"Bakkerij Peeters"_s);
        QCOMPARE(view->timer_project()->currentText(), u"Overleg & voorbereiding"_s);
        QVERIFY(hint->isHidden());
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QVERIFY(f.prompter.shown.empty());
        // The picked client is Bakkerij Peeters, which also has the oldest entry, the last row of
        // entries(), so its id is read from there. Settings are text, hence the conversion of the
        // id.
        QCOMPARE(f.db().get_setting(u"timer_customer"_s),
                 f.db().entries().back().customer_id().has_value()
                     ? std::optional<QString>(QString::number(*f.db().entries().back().customer_id()))
                     : std::nullopt);
        QTest::mouseClick(view->timer_button(), Qt::LeftButton); // stopped

        // The same button starts and stops the timer, so the first run had to be stopped before
        // this click can start another one with the near miss.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, u"Bakkerij Peetersz"_s);
        f.prompter.choices = {0};
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(f.prompter.texts().last(), u"Bedoel je Bakkerij Peeters?"_s);
        QCOMPARE(view->timer_customer()->currentText(), u"Bakkerij Peeters"_s);
        // Answer 0 replaces the typed name in the field and lets the start go on: the timer runs
        // and no fourth client is made.
        QVERIFY(f.db().get_setting(u"timer_started"_s));
        QCOMPARE(f.clients(), qint64(3));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end.
QTEST_MAIN(TestClientField)
#include "test_client_field.moc"
