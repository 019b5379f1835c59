// The entry dialog, the entry table and the entries view, driven as a user would through their widgets.
#include "invoicing/csv_export.h"
#include "model/hours_model.h"
#include "support/app_fixture.h"
#include "views/entries_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"
#include "views/period_picker.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Turns the test's arguments round into the member order of EntryValues, where the customer comes
// before the project. The defaults give a billable entry in project 1 without a client, so a call
// names just what its test depends on. The aggregate is filled by position: a member added or
// moved in EntryValues must be followed here.
EntryValues values(const QString& date, const QString& start, const QString& end, const QString& description,
                   qint64 project = 1, std::optional<qint64> customer = std::nullopt, int billable = 1) {
    // Customer and project are both numbers, so swapping them here could still compile and would
    // put entries under the wrong category.
    return EntryValues{customer, project, date, start, end, description, billable};
}

// Opens the entry dialog from the header button and fills what is given.
EntryDialog* open_new_entry(AppFixture& fixture) {
    // The click has to return while the dialog is still open. A dialog that ran its own event loop
    // would hold the test here, and the lookup on the next line would never be reached.
    fixture.app->add_hours_button()->click();
    auto* dialog = fixture.dialog<EntryDialog>();
    Q_ASSERT(dialog);
    return dialog;
}

// Fills the fields by object name, so renaming a widget in the dialog breaks this helper at run
// time and not when compiling. The texts go in as given, blanks and wrong dates included, and
// nothing is checked until the caller saves.
void fill(EntryDialog* dialog, const QString& client, const QString& description, const QString& date,
          const QString& start, const QString& end) {
    // The edit text is set and not the current item, since a client name need not be in the list
    // yet.
    dialog->findChild<QComboBox*>("customer")->setEditText(client);
    dialog->findChild<QLineEdit*>("description")->setText(description);
    dialog->findChild<QLineEdit*>("date")->setText(date);
    dialog->findChild<QLineEdit*>("start")->setText(start);
    dialog->findChild<QLineEdit*>("end")->setText(end);
}

// Reads one column from top to bottom through the model's display text, so a comparison covers
// which rows are shown and also their order.
QStringList column(EntryTable* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

// An entry as the companion app sends it, from `sender`.
IncomingEntry sent(const QString& id, const QString& sender, const QString& date, const QString& description,
                   const QString& client = u"Acme"_s) {
    // The times are fixed at 08:00 to 09:30, so each sent entry adds 90 minutes to a total. The
    // period test counts on this: two of them make 3 of its 7.5 hours.
    IncomingEntry entry;
    entry.device_entry_id = id;
    entry.employee_name = sender;
    entry.work_date = date;
    entry.start_time = u"08:00"_s;
    entry.end_time = u"09:30"_s;
    entry.customer_name = client;
    entry.task_description = description;
    entry.category = u"Klantwerk"_s;
    return entry;
}

// Chooses an item of a closed choice box as a user does from the keyboard: Home, then Down as often as needed.
void choose(QComboBox* box, int index) {
    // Keys are used because setCurrentIndex does not emit activated, the signal for a choice made
    // by the user. Setting the index from code would move the box and could leave the list as it
    // was.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    // A failed comparison leaves this helper and marks the test as failed, but the calling test
    // runs on with the wrong choice. Read the first failure in the log before the later ones.
    QCOMPARE(box->currentIndex(), index);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test: it
// fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH. Tests that need the window build their own AppFixture, so entries written
// by one are not there for the next.
class TestEntriesView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fixture's clock stands at 2024-06-05 10:15, so the expected texts are fixed. The end is
    // proposed one hour after the start. Administratie is first in the box although its id is 3 in
    // the other tests, so the box is not in the order of the ids.
    void new_entry_starts_with_today_and_the_first_category() {
        AppFixture fixture;
        EntryDialog* dialog = open_new_entry(fixture);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Uren toevoegen"));
        QCOMPARE(dialog->findChild<QLineEdit*>("date")->text(), QStringLiteral("2024-06-05"));
        QCOMPARE(dialog->findChild<QLineEdit*>("start")->text(), QStringLiteral("10:15"));
        QCOMPARE(dialog->findChild<QLineEdit*>("end")->text(), QStringLiteral("11:15"));
        QCOMPARE(dialog->findChild<QComboBox*>("project")->currentText(), QStringLiteral("Administratie"));
        QCOMPARE(dialog->findChild<QComboBox*>("customer")->currentText(), QString());
        QVERIFY(dialog->findChild<QCheckBox*>("billable")->isChecked());
        // Window modal and application modal are both accepted; what matters is that the window
        // behind cannot be used while the dialog is open.
        QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
        QCOMPARE(fixture.app->shown_view(), QStringLiteral("dashboard")); // the header button changes no view
    }

    // Rows with more than one mistake fix the order of the checks: first whether date and times
    // can be read, then whether a field is blank, then whether the end is after the start. Each
    // row expects the message of the first check that fails.
    void save_checks_in_order_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        const QString date_message = "Controleer datum en tijd (bijv. 6u, 16u of 09:30).";
        const QString empty_message = "Vul klant, uitgevoerd werk en categorie in.";
        const QString end_message = "De eindtijd moet na de starttijd liggen.";
        // Three mistakes at once: 2025 is no leap year, so 29 February does not exist, and client
        // and description are empty. The date message must win.
        QTest::newRow("wrong date before empty client")
            << u""_s << u""_s << u"2025-02-29"_s << u"09:00"_s << u"10:00"_s << date_message;
        // A blank before the date is refused, while blanks around a time are accepted: the saving
        // test further on types " 16u " and gets 16:00.
        QTest::newRow("blank around the date")
            << u"Acme"_s << u"Werk"_s << u" 2025-03-07"_s << u"09:00"_s << u"10:00"_s << date_message;
        // A dot does not separate hours from minutes here; the accepted forms in these tests are
        // 6u, 16u and 09:30.
        QTest::newRow("bad start") << u"Acme"_s << u"Werk"_s << u"2025-03-07"_s << u"9.30"_s << u"10:00"_s
                                   << date_message;
        QTest::newRow("bad end") << u"Acme"_s << u"Werk"_s << u"2025-03-07"_s << u"09:00"_s << u"24"_s << date_message;
        // Three blanks count as empty, so the text is trimmed before it is judged.
        QTest::newRow("blank description")
            << u"Acme"_s << u"   "_s << u"2025-03-07"_s << u"09:00"_s << u"10:00"_s << empty_message;
        QTest::newRow("blank client") << u"  "_s << u"Werk"_s << u"2025-03-07"_s << u"09:00"_s << u"10:00"_s
                                      << empty_message;
        // Two mistakes again: the client is empty and the times are equal. The blank field is
        // reported before the times are compared.
        QTest::newRow("empty client before equal times")
            << u""_s << u"Werk"_s << u"2025-03-07"_s << u"09:00"_s << u"09:00"_s << empty_message;
        // The end must be strictly later than the start, so an entry of zero minutes cannot be
        // saved through the dialog.
        QTest::newRow("equal times") << u"Acme"_s << u"Werk"_s << u"2025-03-07"_s << u"09:00"_s << u"09:00"_s
                                     << end_message;
        QTest::newRow("end before start")
            << u"Acme"_s << u"Werk"_s << u"2025-03-07"_s << u"17:00"_s << u"09:00"_s << end_message;
    }
    void save_checks_in_order() {
        QFETCH(QString, client);
        QFETCH(QString, description);
        QFETCH(QString, date);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        AppFixture fixture;
        EntryDialog* dialog = open_new_entry(fixture);
        fill(dialog, client, description, date, start, end);
        dialog->findChild<QPushButton*>("save")->click();
        QCOMPARE(dialog->error_text(), message);
        // A refused save leaves the dialog open, so that the user can correct the field without
        // typing the rest again.
        QVERIFY(dialog->isVisible());
        QVERIFY(fixture.db().entries().empty());
        QVERIFY(fixture.db().customers().empty()); // nothing written before every check passed
    }

    // An entry has one date and two clock times. One hour after 23:20 is 00:20, which compares as
    // earlier than the start, so the proposed times cannot be saved as they stand.
    void late_new_entry_runs_past_midnight_and_is_refused() {
        // The five seconds show that the start is cut to whole minutes: 23:20:05 is proposed as
        // 23:20.
        AppFixture fixture({}, QDateTime(QDate(2024, 6, 5), QTime(23, 20, 5)));
        EntryDialog* dialog = open_new_entry(fixture);
        QCOMPARE(dialog->findChild<QLineEdit*>("start")->text(), QStringLiteral("23:20"));
        QCOMPARE(dialog->findChild<QLineEdit*>("end")->text(), QStringLiteral("00:20"));
        dialog->findChild<QComboBox*>("customer")->setEditText("Acme");
        dialog->findChild<QLineEdit*>("description")->setText("Laat werk");
        // Calls save directly, as its result says whether the entry was written; a click on the
        // button would not return that.
        QVERIFY(!dialog->save());
        QCOMPARE(dialog->error_text(), QStringLiteral("De eindtijd moet na de starttijd liggen."));
    }

    void save_normalises_and_finds_the_client() {
        // The client is stored as Acme and typed as acme below. The match ignores case, so no
        // second client may appear, and the stored one takes over the new spelling.
        AppFixture fixture([](Database& db) { db.add_customer("Acme"); });
        EntryDialog* dialog = open_new_entry(fixture);
        // 2025W105 is a week date without dashes: year 2025, week 10, day 5. Week 10 begins on
        // Monday 3 March, so day 5 is Friday 2025-03-07. The time 6u becomes 06:00, and the blanks
        // around the description and the end time are dropped.
        fill(dialog, "acme", "  Montage  ", "2025W105", "6u", " 16u ");
        dialog->findChild<QComboBox*>("project")->setCurrentText("Klantwerk");
        dialog->findChild<QCheckBox*>("billable")->setChecked(false);
        // The guard becomes null when the dialog is destroyed. The plain pointer dangles from then
        // on and must not be used after the wait below.
        QPointer<EntryDialog> guard(dialog);
        dialog->findChild<QPushButton*>("save")->click();
        // Waits while events are handled, because the dialog need not be gone at the moment the
        // click returns.
        QTRY_VERIFY(!guard); // closed and gone

        const auto entries = fixture.db().entries();
        QCOMPARE(entries.size(), std::size_t(1));
        const EntryRow& entry = entries.front();
        QCOMPARE(entry.work_date(), QStringLiteral("2025-03-07"));
        QCOMPARE(entry.start_time(), QStringLiteral("06:00"));
        QCOMPARE(entry.end_time(), QStringLiteral("16:00"));
        QCOMPARE(entry.description(), QStringLiteral("Montage"));
        QCOMPARE(entry.project_name(), QStringLiteral("Klantwerk"));
        QCOMPARE(entry.billable, 0);
        QCOMPARE(entry.customer_name(), QStringLiteral("acme")); // renamed as typed
        // Still one client, so the name typed in other letters was matched to the stored one and
        // not added beside it.
        QCOMPARE(fixture.db().customers().size(), std::size_t(1));
        // The refresh cycle ran: the entries view lists it.
        QCOMPARE(fixture.app->entries_view()->table()->model()->rowCount(), 1);
    }

    void editing_keeps_the_billing_stamp() {
        AppFixture fixture([](Database& db) {
            // The entry has no client, so the dialog opens with a field that must be filled before
            // saving. It is the first row in an empty store and gets id 1, the id marked as billed
            // on the next line.
            db.add_entry(values("2024-06-03", "09:00", "10:00", "Oud", 2, std::nullopt, 0));
            db.mark_entries_billed({1}, 1234);
        });
        EntryTable* table = fixture.app->entries_view()->table();
        table->selectRow(0);
        // The edit button works on the selected row, so the selection has to be made first.
        fixture.find<QPushButton>("edit")->click();
        auto* dialog = fixture.dialog<EntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Registratie bewerken"));
        QCOMPARE(dialog->findChild<QComboBox*>("customer")->currentText(), QString()); // no client yet
        QCOMPARE(dialog->findChild<QComboBox*>("project")->currentText(), QStringLiteral("Overleg & voorbereiding"));
        QVERIFY(!dialog->findChild<QCheckBox*>("billable")->isChecked());
        // The same dialog is saved twice: the first try is refused for the missing client and must
        // leave it usable for the second.
        QVERIFY(!dialog->save()); // a client must be filled in first
        QCOMPARE(dialog->error_text(), QStringLiteral("Vul klant, uitgevoerd werk en categorie in."));
        // No client has this name yet. Saving stores it, and the entry read back below carries it.
        dialog->findChild<QComboBox*>("customer")->setEditText("Nieuw BV");
        dialog->findChild<QLineEdit*>("description")->setText("Nieuw");
        QVERIFY(dialog->save());

        const EntryRow entry = fixture.db().entries().front();
        // The id is unchanged, so the row was updated in place and not deleted and added again.
        // The order number and the billing time must outlive the edit, or the entry would look
        // unbilled and could be put on a draft a second time.
        QCOMPARE(entry.id, 1);
        QCOMPARE(entry.description(), QStringLiteral("Nieuw"));
        QCOMPARE(entry.customer_name(), QStringLiteral("Nieuw BV"));
        QCOMPARE(entry.billit_order_id(), std::optional<qint64>(1234));
        QVERIFY(entry.billed_at().has_value());
    }

    // The two rows differ in one cell, Ja against Yes. Duration is written with u and m in both
    // languages: 09:00 to 17:30 is 510 minutes, so 8u 30m. The dash stands for an entry without a
    // client.
    void table_cells_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("Dutch") << u"nl"_s
                               << QStringList({"2024-06-03", "09:00–17:30", "—", "Werk", "Klantwerk", "8u 30m", "Ja",
                                               "Concept #1234"});
        QTest::newRow("English") << u"en"_s
                                 << QStringList({"2024-06-03", "09:00–17:30", "—", "Werk", "Klantwerk", "8u 30m", "Yes",
                                                 "Concept #1234"});
    }
    void table_cells() {
        QFETCH(QString, language);
        QFETCH(QStringList, cells);
        // The cell texts are made by a static function that is not told the language, so it has to
        // be set for the whole program first.
        set_app_language(language);
        EntryRow entry;
        entry.set_work_date("2024-06-03");
        entry.set_start_time("09:00");
        entry.set_end_time("17:30");
        entry.set_description("Werk");
        entry.category = share(EntryCategory{"Klantwerk", "#0f766e"});
        entry.set_billit_order_id(1234);
        QStringList texts;
        // Runs over ColumnCount, so a column added to the table makes the list longer than
        // expected and this test fails until the new cell is described.
        for (int column = 0; column < EntryTableModel::ColumnCount; ++column)
            texts << EntryTableModel::cell_text(entry, column);
        QCOMPARE(texts, cells);
        entry.set_billit_order_id(std::nullopt);
        entry.billable = 0;
        // The end now lies an hour before the start of 09:00. The duration shown must be zero, not
        // minus one hour.
        entry.set_end_time("08:00");
        entry.client = share(EntryClient{"Acme", "", "", 0});
        QCOMPARE(EntryTableModel::cell_text(entry, EntryTableModel::Billit), language == "en" ? "Not yet" : "Nog niet");
        QCOMPARE(EntryTableModel::cell_text(entry, EntryTableModel::Billable), language == "en" ? "No" : "Nee");
        QCOMPARE(EntryTableModel::cell_text(entry, EntryTableModel::Duration), QStringLiteral("0u 00m"));
        QCOMPARE(EntryTableModel::cell_text(entry, EntryTableModel::Customer), QStringLiteral("Acme"));
        entry.set_end_time("17.30"); // a time the store may hold from elsewhere
        // A time that cannot be read gives a duration of zero too, so one odd row does not stop
        // the table from being drawn.
        QCOMPARE(EntryTableModel::cell_text(entry, EntryTableModel::Duration), QStringLiteral("0u 00m"));
        // The language is kept outside the test, so it is put back to Dutch for the tests that
        // follow.
        set_app_language("nl");
    }

    // Twenty entries on 2024-06-01 to 2024-06-20: the day is i + 1 padded to two digits, so i = 0
    // gives 01.
    void model_passes_the_model_tester() {
        AppFixture fixture([](Database& db) {
            for (int i = 0; i < 20; ++i)
                db.add_entry(
                    values(QStringLiteral("2024-06-%1").arg(i + 1, 2, 10, QLatin1Char('0')), "09:00", "10:00", "x"));
        });
        EntryTable* table = fixture.app->entries_view()->table();
        // The tester has to be attached before the changes below, since it checks the model's
        // signals and row counts as they happen. In QtTest mode a broken rule is recorded as a
        // failure of this test.
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        fixture.app->refresh_all();
        // No entry contains this text, so the model goes from twenty rows to none, where wrong row
        // counts in its signals would show.
        fixture.app->entries_view()->search_field()->setText("zzz");
        fixture.app->entries_view()->refresh_entries();
        QCOMPARE(table->model()->rowCount(), 0);
    }

    // Searches typed earlier are kept until the list changes: backspacing back to one shows what the store
    // finds for that text, with its totals, and a write in between makes every kept search count for nothing.
    void backspace_takes_back_what_the_store_finds() {
        // The entries hold "ad" in different places, with and without a client, so the searches a,
        // ad and adm can differ in rows and in totals. One client has a rate of 60 euros, which
        // makes the amount part of what is compared.
        AppFixture fixture([](Database& db) {
            const qint64 acme = db.add_customer("Acme", "", "", 6000);
            db.add_entry(values("2024-06-03", "09:00", "10:00", "acme werk", 1, acme));
            db.add_entry(values("2024-06-04", "09:00", "10:30", "admin acme", 3));
            db.add_entry(values("2024-06-05", "09:00", "09:45", "admin", 3, acme));
            db.add_entry(values("2024-06-06", "09:00", "11:00", "bouw", 1));
        });
        EntriesView* view = fixture.app->entries_view();
        EntryTable* table = view->table();
        // Compares the window with the store instead of with fixed lists: the same text is
        // searched directly in the database, and the rows and the totals line must agree. The
        // argument says in the log which step failed, as the checks share these lines.
        const auto check = [&](const char* when) {
            const QString search = view->search_field()->text();
            QStringList expected;
            const std::vector<EntryRow> found = fixture.db().entries(search);
            for (const EntryRow& entry : found)
                expected << entry.description();
            QVERIFY2(column(table, EntryTableModel::Description) == expected, when);
            // Without a search the expected totals come from sums made by EntrySums, with a search
            // from adding up the rows found. Both ways must lead to the same text as the totals
            // line.
            const QString totals = search.isEmpty() ? entry_totals_text(kept_entry_totals(EntrySums::of(found)))
                                                    : entry_totals_text(entry_totals(found));
            QVERIFY2(view->totals_line()->text() == totals, when);
        };
        // The keys arrive one by one, so a and ad are searched on the way to adm. The two
        // backspaces below return to exactly those texts.
        QTest::keyClicks(view->search_field(), "adm");
        check("typed");
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        check("back to ad");
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        check("back to a");
        // A write through the window changes the list: what was found before counts no more.
        fixture.app->model().add_entry(values("2024-06-07", "08:00", "09:00", "ad hoc", 1));
        // Both new descriptions begin with "ad", and the field still holds "a". A kept result for
        // "a" or "ad" from before these writes would miss them.
        fixture.app->model().add_entry(values("2024-06-08", "08:00", "09:00", "advies", 1));
        check("after two new entries");
        // Back to "ad", which was searched before the writes. Showing the old result here would
        // leave out the two new entries.
        QTest::keyClicks(view->search_field(), "d");
        check("typed again");
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        // The second backspace empties the field, so the full list and its totals must return with
        // the new entries in them.
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        check("empty");
    }

    // Newest first is the expected order: admin of 5 June, admin acme of 4 June, acme werk of 3
    // June.
    void search_and_filter_combine_and_survive_refreshes() {
        AppFixture fixture([](Database& db) {
            const qint64 acme = db.add_customer("Acme");
            db.add_entry(values("2024-06-03", "09:00", "10:00", "acme werk", 1, acme));
            db.add_entry(values("2024-06-04", "09:00", "10:00", "admin acme", 3));
            db.add_entry(values("2024-06-05", "09:00", "10:00", "admin", 3));
        });
        EntriesView* view = fixture.app->entries_view();
        EntryTable* table = view->table();
        QComboBox* filter = view->filter();
        QCOMPARE(filter->currentText(), QStringLiteral("Alle categorieën"));
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"admin", "admin acme", "acme werk"}));

        // Finds two of the three: "admin" has no client, and neither its description nor its
        // category holds "acm".
        QTest::keyClicks(view->search_field(), "acm"); // every change of the text finds anew
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"admin acme", "acme werk"}));
        filter->setCurrentText("Administratie");
        // Setting the text from code does not emit activated, which a choice by the user does, so
        // the test sends it itself.
        Q_EMIT filter->activated(filter->currentIndex());
        // The search leaves two rows, and of these one is in Administratie: a row must pass both
        // conditions.
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"admin acme"}));

        // A refresh cycle keeps the choice and the search, and leaves no row selected.
        table->selectRow(0);
        // The row selected just above must not stay selected: after a refresh the same place in
        // the list may hold another entry, and edit and delete work on the selection.
        fixture.app->refresh_all();
        QCOMPARE(filter->currentText(), QStringLiteral("Administratie"));
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"admin acme"}));
        QVERIFY(!table->selected_id());

        QTest::keyClick(view->search_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        // With the search emptied the category still holds, so the two Administratie entries
        // return and acme werk stays out.
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"admin", "admin acme"}));

        // Keys that leave the text as it is find nothing anew.
        QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
        // The field is empty here, so the arrow moves nothing, and the other two keys type
        // nothing.
        QTest::keyClick(view->search_field(), Qt::Key_Left);
        QTest::keyClick(view->search_field(), Qt::Key_Shift);
        QTest::keyClick(view->search_field(), Qt::Key_Control);
        QCOMPARE(resets.count(), 0);
        QTest::keyClick(view->search_field(), Qt::Key_W);
        // One changed letter gives exactly one reset: the list is replaced once per search and not
        // rebuilt several times.
        QCOMPARE(resets.count(), 1);
    }

    // Texts that only the store matches exactly (bytes stored by another program) are searched by the store.
    void search_of_a_store_with_odd_texts() {
        // Both entries begin as ordinary text. The second is then changed by SQL on a connection
        // of its own, since a NUL in the middle cannot be typed through the window.
        AppFixture fixture([](Database& db) {
            db.add_entry(values("2024-06-03", "09:00", "10:00", "gewoon"));
            db.add_entry(values("2024-06-04", "09:00", "10:00", "oud"));
        });
        // "oud", a NUL, " mont": the store reads a text up to a NUL, memory would read on.
        sql::Connection(db_path()).exec(
            "UPDATE entries SET description = CAST(x'6F756400206D6F6E74' AS TEXT) WHERE description = 'oud'");
        // The change went round the window's own model, so the list is told to read again.
        fixture.app->refresh_all();
        EntriesView* view = fixture.app->entries_view();
        // Upper case is typed to show that the search ignores case. The letters stand before the
        // NUL, so the store finds the row.
        QTest::keyClicks(view->search_field(), "OUD");
        QCOMPARE(view->table()->model()->rowCount(), 1);
        // Selects the whole text, so that the next letter typed replaces it.
        QTest::keyClick(view->search_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view->search_field(), "MONT");
        // These letters stand after the NUL, where the store no longer reads. A search in memory
        // would find the row and show one too many.
        QCOMPARE(view->table()->model()->rowCount(), 0);
        QCOMPARE(view->table()->shown_empty_text(), u"Niets gevonden"_s);
    }

    // The window is not needed to lose a category: the view is handed a list with one category
    // that is not the chosen one.
    void filter_falls_back_when_its_category_is_gone() {
        AppFixture fixture;
        EntriesView* view = fixture.app->entries_view();
        view->filter()->setCurrentText("Klantwerk");
        view->update_filter_choices({CategoryRow{2, "Overleg & voorbereiding", "#3b82f6", 1}});
        // Keeping a choice that no longer exists would filter on a category the user cannot see.
        // The choice goes back to the first item.
        QCOMPARE(view->filter()->currentText(), QStringLiteral("Alle categorieën"));
        // The item for all categories plus the one category given.
        QCOMPARE(view->filter()->count(), 2);
    }

    // Period, people, search and category narrow the list together; the totals line sums what is shown.
    void period_people_search_and_category_combine() {
        // Six entries spread so that each condition removes different ones: two senders, three
        // periods around the fixture's Wednesday 2024-06-05, one entry not billable, and one in
        // another category.
        AppFixture fixture([](Database& db) {
            const qint64 acme = db.add_customer("Acme", "", "", 6000);
            db.add_entry(values("2024-06-03", "09:00", "10:00", "eigen deze week", 1, acme));
            db.add_entry(values("2024-05-31", "09:00", "11:00", "eigen vorige week", 1, acme));
            db.add_entry(values("2023-12-31", "09:00", "10:00", "oudjaar", 3, acme));
            db.add_entry(values("2024-06-04", "13:00", "13:30", "niet facturabel", 1, acme, 0));
            QVERIFY(db.import_mobile_entry(sent("j-1", "Jan", "2024-06-04", "kabels trekken")));
            QVERIFY(db.import_mobile_entry(sent("p-1", "Piet", "2024-05-28", "stopcontacten")));
        });
        set_app_language("nl");
        EntriesView* view = fixture.app->entries_view();
        EntryTable* table = view->table();
        PeriodPicker* period = view->period_picker();
        QComboBox* people = view->people_choice();
        fixture.app->show_view("entries");
        fixture.app->show();
        QApplication::setActiveWindow(fixture.app.get());
        // Visibility and keyboard focus are checked below. A widget has focus only while its
        // window is active, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(fixture.app.get()));
        QCOMPARE(column(table, EntryTableModel::Description).size(), 6);
        // 1 + 2 + 1 + 0.5 hours of one's own and two sent entries of 1.5 make 7.5 hours. Without
        // the half hour not billable 7 remain, at 60 euros 420. The sent entries are in the
        // amount, so they were tied to the stored client by its name.
        QCOMPARE(view->totals_line()->text(), u"6 registraties  ·  7u 30m  ·  7u 00m facturabel  ·  € 420,00"_s);
        QStringList names;
        for (int i = 0; i < people->count(); ++i)
            names << people->itemText(i);
        // Two fixed choices, then one for each sender with entries in the store.
        QCOMPARE(names, QStringList({"Iedereen", "Eigen uren", "Jan", "Piet"}));

        choose(period->choice(), 1); // this week: Monday 2024-06-03 to Sunday 2024-06-09
        // Within one day the later start comes first: 13:00 on 4 June stands above 08:00 on the
        // same day.
        QCOMPARE(column(table, EntryTableModel::Description),
                 QStringList({"niet facturabel", "kabels trekken", "eigen deze week"}));
        choose(people, 1); // own hours
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"niet facturabel", "eigen deze week"}));
        // One hour and a half hour are shown, but the half hour is not billable, so the amount is
        // one hour at 60 euros.
        QCOMPARE(view->totals_line()->text(), u"2 registraties  ·  1u 30m  ·  1u 00m facturabel  ·  € 60,00"_s);
        choose(people, 2); // Jan
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"kabels trekken"}));
        QCOMPARE(table->model()->index(0, EntryTableModel::Date).data(Qt::ToolTipRole).toString(),
                 u"Verstuurd door Jan"_s);
        // The pointer resting on the row says it too.
        const QPoint at = table->visualRect(table->model()->index(0, EntryTableModel::Date)).center();
        // The event is sent to the viewport, where a table receives its pointer events. It needs
        // the place twice: within the viewport to find the cell, and on the screen to put the tip
        // there.
        QHelpEvent rest(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &rest);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), u"Verstuurd door Jan"_s);
        // Last week runs from 27 May to 2 June, and Jan's one entry is of 4 June.
        choose(period->choice(), 2); // last week: nothing of Jan's
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(table->shown_empty_text(), u"Niets gevonden"_s);
        // An empty list still gets a totals line with zeros, so figures of the previous choice do
        // not stay behind.
        QCOMPARE(view->totals_line()->text(), u"0 registraties  ·  0u 00m  ·  0u 00m facturabel  ·  € 0,00"_s);

        // A typed range across the turn of the year, with a week date; everyone; then a search for a sender.
        choose(people, 0);
        // The last choice opens two date fields and puts the cursor in the first, so the user can
        // type at once.
        choose(period->choice(), 5);
        QVERIFY(period->from_field()->isVisible());
        QVERIFY(period->from_field()->hasFocus());
        // Day 7 of week 52 of 2023 is Sunday 2023-12-31, the date of the entry oudjaar.
        QTest::keyClicks(period->from_field(), "2023-W52-7");
        QTest::keyClick(period->from_field(), Qt::Key_Tab);
        QVERIFY(period->to_field()->hasFocus());
        QTest::keyClicks(period->to_field(), "20240531");
        // Return applies the range. Both ends count: the entries of 2023-12-31 and 2024-05-31 lie
        // exactly on its edges and must be listed.
        QTest::keyClick(period->to_field(), Qt::Key_Return);
        QCOMPARE(column(table, EntryTableModel::Description),
                 QStringList({"eigen vorige week", "stopcontacten", "oudjaar"}));
        QTest::keyClicks(view->search_field(), "piet"); // the sender's name is found
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"stopcontacten"}));
        QTest::keyClick(view->search_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        // The item is looked up by its text, so the test does not depend on where the category
        // stands in the box.
        choose(view->filter(), view->filter()->findText("Administratie"));
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"oudjaar"}));
        choose(view->filter(), 0);

        // A range that runs backwards, or a date that does not read: the message, and the list as it was.
        const QStringList before = column(table, EntryTableModel::Description);
        period->to_field()->setFocus();
        QTest::keyClick(period->to_field(), Qt::Key_A, Qt::ControlModifier);
        // The first field still holds 2023-12-31, so this end lies thirty days before the start.
        QTest::keyClicks(period->to_field(), "2023-12-01");
        QTest::keyClick(period->to_field(), Qt::Key_Return);
        QVERIFY(view->period_message()->isVisible());
        // A message about dates, with today as the example, not the entry dialog's about times.
        QCOMPARE(view->period_message()->text(), u"Controleer de datum (bijv. 2024-06-05 of 2024-W23)."_s);
        QCOMPARE(period->to_field()->placeholderText(), u"jjjj-mm-dd"_s);
        // A range that is refused changes nothing: the rows of the last good range stay in view
        // beside the message.
        QCOMPARE(column(table, EntryTableModel::Description), before);
        QTest::keyClick(period->to_field(), Qt::Key_A, Qt::ControlModifier);
        // A leap year has 29 days in February, so the form is right but the day does not exist.
        QTest::keyClicks(period->to_field(), "2024-02-30");
        QTest::keyClick(period->to_field(), Qt::Key_Return);
        QVERIFY(view->period_message()->isVisible());
        QCOMPARE(column(table, EntryTableModel::Description), before);
        // Nothing is exported while the dates do not read.
        fixture.prompter.files = {fixture.folder.filePath("niet.csv")};
        // The list on screen still belongs to the previous range. Exporting it could give a file
        // that does not match the dates in the fields, so the export stops before it asks for a
        // file name.
        view->findChild<QPushButton*>("export_csv")->click();
        QCOMPARE(fixture.prompter.shown.back().kind, Prompter::Box::Warning);
        QCOMPARE(fixture.prompter.shown.back().text, u"Controleer de datum (bijv. 2024-06-05 of 2024-W23)."_s);
        QVERIFY(fixture.prompter.dialog_titles.isEmpty());
        QVERIFY(!QFile::exists(fixture.folder.filePath("niet.csv")));
        // The file name prepared above was not asked for, so it is taken back out.
        fixture.prompter.files.clear();
        period->to_field()->setFocus();
        QTest::keyClick(period->to_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(period->to_field(), "2024-06-04");
        QTest::keyClick(period->to_field(), Qt::Key_Return);
        QVERIFY(!view->period_message()->isVisible());
        // With an end of 2024-06-04 the range covers all six entries, two of which are on that
        // last day.
        QCOMPARE(table->model()->rowCount(), 6);

        // The choices survive a refresh cycle; the totals always equal the sum of the shown rows.
        fixture.app->refresh_all();
        QCOMPARE(period->choice()->currentIndex(), 5);
        // The field keeps the week date as it was typed and does not rewrite it as 2023-12-31.
        QCOMPARE(period->from_field()->text(), u"2023-W52-7"_s);
        std::vector<EntryRow> shown;
        // Takes the entries from the table itself, so the totals are checked against what is
        // really shown and not against a second search.
        for (int row = 0; row < table->entry_model()->rowCount(); ++row)
            shown.push_back(table->entry_model()->entry(row));
        QCOMPARE(shown.size(), 6u);
        QCOMPARE(view->totals_line()->text(), entry_totals_text(entry_totals(shown)));
    }

    // Billable hours whose client has no hourly rate (or that have no client) are in no amount: the totals line
    // says how many, and where to set the rate. It follows what the list shows and a rate set in the clients view.
    void totals_line_flags_billable_hours_without_rate_data() {
        // Billable are 2 hours for Acme, 18.5 for Gemeente and a half hour without client: 21 of
        // the 24 hours. At 60 euros the 2 rated hours give 120, and the other 19 are flagged. Once
        // Gemeente has a rate, the half hour is left. Amounts keep the same notation in both
        // languages.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("flag_after_rate");
        QTest::newRow("nl") << u"nl"_s << u"6 registraties  ·  24u 00m  ·  21u 00m facturabel  ·  € 120,00"_s
                            << u"19u 00m zonder uurtarief"_s
                            << u"Niet meegeteld in het bedrag. Stel het uurtarief in bij Klanten."_s
                            << u"0u 30m zonder uurtarief"_s;
        QTest::newRow("en") << u"en"_s << u"6 entries  ·  24u 00m  ·  21u 00m billable  ·  € 120,00"_s
                            << u"19u 00m without hourly rate"_s
                            << u"Not counted in the amount. Set the hourly rate under Clients."_s
                            << u"0u 30m without hourly rate"_s;
    }

    void totals_line_flags_billable_hours_without_rate() {
        QFETCH(QString, language);
        QFETCH(QString, totals);
        QFETCH(QString, flag);
        QFETCH(QString, hint);
        QFETCH(QString, flag_after_rate);
        AppFixture fixture([&language](Database& db) {
            // The language is written to the settings here, the place where a user's choice is
            // stored, instead of being set with set_app_language.
            db.set_setting("app_language", language);
            const qint64 acme = db.add_customer("Acme", "", "", 6000);
            // No rate is given, so this client's billable hours are the ones to flag. Its three
            // hours that are not billable, added below, must not be counted among them.
            const qint64 town = db.add_customer("Gemeente");
            db.add_entry(values("2024-06-03", "09:00", "11:00", "acme", 1, acme));
            db.add_entry(values("2024-06-03", "08:00", "16:00", "gemeente een", 1, town));
            db.add_entry(values("2024-06-04", "08:00", "16:00", "gemeente twee", 1, town));
            db.add_entry(values("2024-06-05", "08:00", "10:30", "gemeente drie", 1, town));
            db.add_entry(values("2024-06-05", "13:00", "16:00", "gemeente intern", 1, town, 0)); // not billable
            db.add_entry(values("2024-06-04", "17:00", "17:30", "zonder klant", 1));             // no client
        });
        fixture.app->show();
        QTest::mouseClick(fixture.app->nav_button("entries"), Qt::LeftButton);
        EntriesView* view = fixture.app->entries_view();
        QLabel* unrated = view->findChild<QLabel*>("entries_unrated");
        QVERIFY(unrated);
        QCOMPARE(view->totals_line()->text(), totals);
        QVERIFY(unrated->isVisible());
        QCOMPARE(unrated->text(), flag);
        QCOMPARE(unrated->toolTip(), hint);

        // Only what the list shows counts: Acme's hours have a rate.
        QTest::keyClicks(view->search_field(), "acme");
        QCOMPARE(view->table()->model()->rowCount(), 1);
        // The one row found has a rate, so the label is hidden and not shown with zero hours.
        QVERIFY(!unrated->isVisible());
        QTest::keyClick(view->search_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view->search_field(), Qt::Key_Backspace);
        QVERIFY(unrated->isVisible());

        // The rate set where the hint says: only the half hour without client is left.
        QTest::mouseClick(fixture.app->nav_button("customers"), Qt::LeftButton);
        QTableView* clients = fixture.find<QTableView>("customers_tree");
        QVERIFY(clients);
        const QRect town_row = clients->visualRect(clients->model()->index(1, 0));
        // Makes sure that the row about to be clicked is the client without a rate; clicking Acme
        // would change the wrong one.
        QCOMPARE(clients->model()->index(1, 0).data().toString(), u"Gemeente"_s);
        // The rectangle is measured within the viewport, so the click has to go there and not to
        // the table around it.
        QTest::mouseClick(clients->viewport(), Qt::LeftButton, {}, town_row.center());
        QTest::mouseClick(fixture.find<QPushButton>("edit_customer"), Qt::LeftButton);
        QLineEdit* rate = fixture.find<QLineEdit>("rate_field");
        QVERIFY(rate);
        rate->setFocus();
        // The rate is typed in euros and stored in cents: 50 becomes 5000.
        QTest::keyClicks(rate, "50");
        QTest::keyClick(rate, Qt::Key_Return);
        QCOMPARE(fixture.db().customers()[1].hourly_rate_cents, qint64(5000));
        QTest::mouseClick(fixture.app->nav_button("entries"), Qt::LeftButton);
        QVERIFY(unrated->isVisible());
        QCOMPARE(unrated->text(), flag_after_rate);
        // 2 hours at 60 euros are 120 and 18.5 hours at 50 are 925, together 1045. The amount is
        // written without a mark between the thousands.
        QVERIFY(view->totals_line()->text().endsWith(u"€ 1045,00"_s));
    }

    // The export takes every entry unless the user chooses to take only what the narrowed list shows.
    void export_of_the_shown_entries() {
        AppFixture fixture([](Database& db) {
            db.add_entry(values("2024-06-03", "09:00", "10:00", "deze week"));
            db.add_entry(values("2024-05-20", "09:00", "10:00", "eerder"));
            QVERIFY(db.import_mobile_entry(sent("j-1", "Jan", "2024-06-04", "van jan")));
        });
        EntriesView* view = fixture.app->entries_view();
        const QString path = fixture.folder.filePath("uren.csv");
        // Reads the descriptions back from the file in their order. Field 7, counted from 0, is
        // the description. The line is cut at each semicolon without regard to quotes, which does
        // for these descriptions as they hold no semicolon.
        const auto exported = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            QList<QByteArray> lines = file.readAll().split('\n');
            lines.removeFirst(); // the heading
            lines.removeLast();  // nothing after the last line break
            QStringList descriptions;
            for (const QByteArray& line : lines)
                descriptions << QString::fromUtf8(line).section(QLatin1Char(';'), 7, 7);
            return descriptions;
        };
        // This week drops the entry of 20 May, and own hours below drops Jan's. One row is left,
        // the number the question must name.
        choose(view->period_picker()->choice(), 1);
        choose(view->people_choice(), 1);
        QCOMPARE(column(view->table(), EntryTableModel::Description), QStringList({"deze week"}));

        // The first answer means yes, take what is shown. Answers and file names are put ready
        // beforehand, as the export asks for them while the click is being handled.
        fixture.prompter.answers = {true};
        fixture.prompter.files = {path};
        view->findChild<QPushButton*>("export_csv")->click();
        QCOMPARE(fixture.prompter.texts().front(),
                 u"Alleen de getoonde registraties exporteren (1)?\nKies Nee om alle registraties te exporteren."_s);
        QCOMPARE(exported(), QStringList({"deze week"}));

        fixture.prompter.answers = {false};
        fixture.prompter.files = {path};
        view->findChild<QPushButton*>("export_csv")->click();
        // Answering no brings back the two entries hidden by period and sender, newest first. The
        // second export goes to the same path and replaces the first file.
        QCOMPARE(exported(), QStringList({"van jan", "deze week", "eerder"}));
    }

    // Without a selected row there is nothing to act on, so neither a dialog nor a question may
    // appear.
    void buttons_without_selection_do_nothing() {
        AppFixture fixture([](Database& db) { db.add_entry(values("2024-06-03", "09:00", "10:00", "x")); });
        fixture.find<QPushButton>("edit")->click();
        fixture.find<QPushButton>("delete")->click();
        QVERIFY(!fixture.dialog<EntryDialog>());
        QVERIFY(fixture.prompter.shown.empty());
        QCOMPARE(fixture.db().entries().size(), std::size_t(1));
    }

    void delete_asks_first() {
        AppFixture fixture([](Database& db) {
            db.add_entry(values("2024-06-03", "09:00", "10:00", "blijft"));
            db.add_entry(values("2024-06-04", "09:00", "10:00", "gaat"));
        });
        EntryTable* table = fixture.app->entries_view()->table();
        // One answer for each click: the first no keeps both entries, the second yes deletes.
        fixture.prompter.answers = {false, true};
        table->selectRow(0);
        fixture.find<QPushButton>("delete")->click();
        QCOMPARE(fixture.db().entries().size(), std::size_t(2));
        // Row 0 is the newest entry, gaat. It is selected again so that the second click does not
        // depend on the selection having outlived the first question.
        table->selectRow(0);
        fixture.find<QPushButton>("delete")->click();
        QCOMPARE(column(table, EntryTableModel::Description), QStringList({"blijft"}));
        QCOMPARE(fixture.prompter.shown.size(), std::size_t(2));
        const auto& box = fixture.prompter.shown.back();
        QCOMPARE(box.kind, Prompter::Box::Question);
        QCOMPARE(box.title, QStringLiteral("Registratie verwijderen"));
        QCOMPARE(box.text, QStringLiteral("Wil je deze registratie verwijderen?"));
        // The question belongs to the main window, so it is shown over it.
        QCOMPARE(box.parent.data(), fixture.app.get());
    }

    // Covers both actions with both answers, since deleting asks two questions and editing one.
    void changing_an_entry_on_a_draft_asks_first_data() {
        QTest::addColumn<bool>("delete_it");
        QTest::addColumn<bool>("answer");
        QTest::newRow("edit, no") << false << false;
        QTest::newRow("edit, yes") << false << true;
        QTest::newRow("delete, no") << true << false;
        QTest::newRow("delete, yes") << true << true;
    }
    void changing_an_entry_on_a_draft_asks_first() {
        QFETCH(bool, delete_it);
        QFETCH(bool, answer);
        AppFixture fixture([](Database& db) {
            const qint64 client = db.add_customer("Acme");
            db.add_entry(values("2024-06-03", "09:00", "10:00", "Gefactureerd", 1, client));
            db.mark_entries_billed({1}, 123456);
        });
        EntryTable* table = fixture.app->entries_view()->table();
        // Column 3 is the description. A real click in the viewport selects the row, as a user
        // would.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 3)).center());
        const QString question = QStringLiteral("Deze registratie staat al op concept #123456 bij Billit. Toch %1?");
        if (delete_it) {
            // Deleting first asks the usual question, answered yes here, and then the one about
            // the draft. That second question stands at index 1 and its answer decides.
            fixture.prompter.answers = {true, answer};
            QTest::mouseClick(fixture.find<QPushButton>("delete"), Qt::LeftButton);
            QCOMPARE(fixture.prompter.texts().value(1), question.arg("verwijderen"));
            QCOMPARE(fixture.db().entries().size(), std::size_t(answer ? 0 : 1));
        } else {
            // Editing asks one question, and not before saving: opening the dialog to look at an
            // entry is free.
            fixture.prompter.answers = {answer};
            QTest::mouseClick(fixture.find<QPushButton>("edit"), Qt::LeftButton);
            auto* dialog = fixture.dialog<EntryDialog>();
            QVERIFY(dialog);
            auto* description = dialog->findChild<QLineEdit*>("description");
            QTest::mouseClick(description, Qt::LeftButton);
            // The click may have put the cursor in the middle of the text, so it is moved to the
            // end before more is typed.
            QTest::keyClick(description, Qt::Key_End);
            QTest::keyClicks(description, " en meer");
            QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
            QCOMPARE(fixture.prompter.texts().value(0), question.arg("wijzigen"));
            QCOMPARE(fixture.db().entries().front().description(),
                     answer ? QStringLiteral("Gefactureerd en meer") : QStringLiteral("Gefactureerd"));
            // Answered no, the dialog stays open with the typed text, to cancel or to save after all.
            const QPointer<EntryDialog> still(dialog);
            // Open after no, gone or hidden after yes.
            QCOMPARE(!still.isNull() && still->isVisible(), !answer);
        }
        // For both actions the last box is the careful kind, set apart from the plain question
        // that delete_asks_first expects.
        const auto& box = fixture.prompter.shown.back();
        QCOMPARE(box.kind, Prompter::Box::CarefulQuestion);
        QCOMPARE(box.title, delete_it ? QStringLiteral("Registratie verwijderen") : QStringLiteral("Tavimosto"));
    }

    void csv_bytes_exactly() {
        // An empty list still gives a complete file: the UTF-8 byte order mark, by which
        // spreadsheet programs recognise the encoding, and the heading ending in CR LF.
        QCOMPARE(csv_bytes({}),
                 QByteArray("\xEF\xBB\xBF"
                            "Datum;Start;Einde;Duur (min);Klant;Btw-nummer;Categorie;"
                            "Opdracht / taak / uitgevoerd werk;Factureerbaar;Uurtarief excl. btw (cent)\r\n"));
        // Builds an entry in memory without a store. An empty client name leaves the client out
        // altogether, which must give blank name and VAT cells and a rate of 0.
        auto row = [](const QString& description, const QString& client, const QString& start, const QString& end) {
            EntryRow entry;
            entry.set_work_date("2024-06-03");
            entry.set_start_time(start);
            entry.set_end_time(end);
            entry.set_description(description);
            entry.category = share(EntryCategory{"Klantwerk", "#0f766e"});
            if (!client.isEmpty())
                entry.client = share(EntryClient{client, "BE 0123.456.789", "", 6550});
            return entry;
        };
        // One case for each quoting rule: a semicolon, double quotes, a line break, and a text
        // with comma and outer blanks that needs no quotes because the separator is a semicolon.
        // The third also ends before it starts and must give 0 minutes.
        std::vector<EntryRow> entries = {
            row("a;b", "Acme", "09:00", "17:30"), row("say \"hi\"", "Acme", "09:00", "10:00"),
            row("two\nlines", "", "10:00", "09:00"), row(" comma, blanks ", "", "09:00", "09:45")};
        entries[3].billable = 0;
        // Drops the three bytes of the byte order mark, then the heading line. Joining again with
        // the line break restores the one inside the quoted description, which the split had cut.
        const QByteArray body = csv_bytes(entries).mid(3).split('\n').mid(1).join('\n');
        QCOMPARE(body,
                 QByteArray("2024-06-03;09:00;17:30;510;Acme;BE 0123.456.789;Klantwerk;\"a;b\";Ja;6550\r\n"
                            "2024-06-03;09:00;10:00;60;Acme;BE 0123.456.789;Klantwerk;\"say \"\"hi\"\"\";Ja;6550\r\n"
                            "2024-06-03;10:00;09:00;0;;;Klantwerk;\"two\nlines\";Ja;0\r\n"
                            "2024-06-03;09:00;09:45;45;;;Klantwerk; comma, blanks ;Nee;0\r\n"));
    }

    // A spreadsheet may take a cell that begins with =, +, -, @, a tab or a carriage return as a
    // formula. An apostrophe in front makes it text. Signed numbers are left alone, so they can
    // still be added up.
    void csv_formula_cells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        // The apostrophe goes inside the quotes, and the quotes of the text are doubled as usual.
        // The second raw string needs its own delimiter, because its text contains a bracket
        // followed by a quote, which would end it early.
        QTest::newRow("hyperlink formula")
            << R"(=HYPERLINK("http://x","klik"))" << QByteArray(R"x("'=HYPERLINK(""http://x"",""klik"")")x");
        // It starts with a sign but the blanks keep it from being a number, so it gets the
        // apostrophe; -5 and +2,5 below do not.
        QTest::newRow("plus") << u"+31 6 1234 5678"_s << QByteArray("'+31 6 1234 5678");
        QTest::newRow("minus before text") << u"-2+3+cmd|' /C calc'!A0"_s << QByteArray("'-2+3+cmd|' /C calc'!A0");
        QTest::newRow("at sign") << u"@SUM(A1:A9)"_s << QByteArray("'@SUM(A1:A9)");
        QTest::newRow("tab") << u"\t=1+1"_s << QByteArray("'\t=1+1");
        // Two rules meet: the apostrophe for the first character, and quotes because a carriage
        // return inside a cell would otherwise look like the end of a line.
        QTest::newRow("carriage return") << u"\r=1+1"_s << QByteArray("\"'\r=1+1\"");
        QTest::newRow("lone minus") << u"-"_s << QByteArray("'-");
        QTest::newRow("negative number") << u"-5"_s << QByteArray("-5");
        QTest::newRow("signed fraction") << u"+2,5"_s << QByteArray("+2,5");
        // The first character decides; a minus or an equals sign later in the text changes
        // nothing.
        QTest::newRow("minus further on") << u"5-3=2"_s << QByteArray("5-3=2");
        QTest::newRow("blank before equals") << u" =1+1"_s << QByteArray(" =1+1");
        // No second apostrophe is added to a text that already begins with one.
        QTest::newRow("apostrophe already") << u"'=1"_s << QByteArray("'=1");
        QTest::newRow("ordinary") << u"Montage keuken"_s << QByteArray("Montage keuken");
    }

    void csv_formula_cells() {
        // The same text as client name, VAT number, category and description: all four come from outside.
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        EntryRow entry;
        entry.set_work_date("2024-06-03");
        entry.set_start_time("09:00");
        entry.set_end_time("10:00");
        entry.set_description(text);
        entry.category = share(EntryCategory{text, "#0f766e"});
        // The rate is negative on purpose. It is a number and not a text from outside, so it must
        // come out as -250 without an apostrophe.
        entry.client = share(EntryClient{text, text, "", -250});
        const QByteArray body = csv_bytes({entry}).mid(3).split('\n').mid(1).join('\n');
        QCOMPARE(body, "2024-06-03;09:00;10:00;60;" + written + ";" + written + ";" + written + ";" + written +
                           ";Ja;-250\r\n");
    }

    // The store gives the newest date first and, within one day, the later start first: admin of 4
    // June, then laat at 13:00, then vroeg at 09:00.
    void export_writes_all_entries_in_store_order() {
        AppFixture fixture([](Database& db) {
            db.add_entry(values("2024-06-03", "09:00", "10:00", "vroeg"));
            db.add_entry(values("2024-06-03", "13:00", "14:00", "laat"));
            db.add_entry(values("2024-06-04", "08:00", "09:00", "admin", 3));
        });
        set_app_language("en"); // the file stays Dutch
        EntriesView* view = fixture.app->entries_view();
        view->filter()->setCurrentText("Administratie");
        // Setting the filter from code does not count as a choice by the user, so the list is
        // narrowed by hand here.
        view->refresh_entries();
        const QString path = fixture.folder.filePath("uren.csv");
        fixture.prompter.files = {path};
        // The list is narrowed to a category: asked first, and "no" exports every entry.
        fixture.prompter.answers = {false};
        view->export_csv();
        QCOMPARE(fixture.prompter.dialog_titles, QStringList({"Uren exporteren"}));
        // The proposed name ends in today's date by the fixture's clock.
        QCOMPARE(fixture.prompter.proposed_names, QStringList({"vedo-rask-2024-06-05.csv"}));
        QCOMPARE(fixture.prompter.dialog_types.front().front().name, QStringLiteral("CSV-bestand"));
        // The question follows the chosen language, while the dialog title, the name of the file
        // type and the closing message are Dutch.
        QCOMPARE(fixture.prompter.texts(),
                 QStringList({"Export only the entries shown (1)?\nChoose No to export every entry.",
                              "De CSV-export is opgeslagen."}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 5); // header, three rows, nothing after the last CR LF
        QVERIFY(lines[0].contains("Factureerbaar"));
        // The description is directly followed by Ja and not Yes, although the window is in
        // English.
        QVERIFY(lines[1].contains("admin;Ja"));
        QVERIFY(lines[2].contains("laat"));
        QVERIFY(lines[3].contains("vroeg"));

        // Cancelled: nothing written, nothing shown after the question.
        fixture.prompter.shown.clear();
        fixture.prompter.answers = {false};
        // The one prepared file name went to the first export. With none left, the file dialog
        // counts as cancelled.
        view->export_csv();
        QCOMPARE(fixture.prompter.shown.size(), 1u);
    }

    void failed_export_leaves_the_old_file() {
        AppFixture fixture([](Database& db) { db.add_entry(values("2024-06-03", "09:00", "10:00", "x")); });
        // A name so long that the new file cannot be written beside the old one (its temporary name
        // would pass the file system's limit): the export fails and the old file stays as it was.
        const QString path = fixture.folder.filePath(QString(250, QLatin1Char('u')) + ".csv");
        {
            // The name has 254 characters, within the 255 that common file systems allow, so this
            // file itself can be made. The block closes it before the export begins, so that its
            // contents are on disk by then.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        fixture.prompter.files = {path};
        fixture.app->entries_view()->export_csv();
        // The list is not narrowed, so there is no question first and the error is the one box
        // shown.
        QCOMPARE(fixture.prompter.shown.size(), std::size_t(1));
        QCOMPARE(fixture.prompter.shown.front().kind, Prompter::Box::Error);
        QVERIFY(fixture.prompter.shown.front().text.startsWith("De CSV-export is mislukt.\n"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The old bytes are intact, so the export did not empty the existing file before it knew
        // that the new one could be written.
        QCOMPARE(old.readAll(), QByteArray("old contents"));
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestEntriesView)
#include "test_entries_view.moc"
