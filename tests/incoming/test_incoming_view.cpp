// The incoming hours view on a real main window: imports through the paste dialog and the file dialog, with
// their boxes, status line and list, the refresh cycle after an import, and the delayed import of a document
// named on the command line.
#include "core/item_roles.h"
#include "core/palette.h"
#include "incoming/command_line_import.h"
#include "incoming/imported_hours_model.h"
#include "incoming_fixture.h"
#include "store/import_batches.h"
#include "store/sqlite.h"
#include "views/dashboard_view.h"
#include "views/entries_view.h"
#include "views/entry_table.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Box = Prompter::Box;

// Collects one column of the list from top to bottom. The index follows the headings: 0 sender, 1
// date, 2 time, 3 client, 4 job, 5 category, 6 duration, 7 import. It must be a valid column, as
// nothing here checks it.
QStringList column(const ImportedHoursModel& model, int index) {
    QStringList cells;
    for (const ImportedHoursRow& row : model.rows())
        cells << row.cells[static_cast<std::size_t>(index)];
    return cells;
}

// Lists the texts of a combo box in their shown order, so that a test can ask whether a name can
// be chosen without knowing its place.
QStringList choices(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Gives the path of a new file holding exactly `content`. The QFile closes when the function
// returns, so the bytes are on disk before a test hands the path to an import. A failed or short
// write ends the whole run through qFatal, because the test after it would report the wrong cause.
QString write_file(const QTemporaryDir& folder, const QString& name, const QByteArray& content) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Counts all entries in the store, not just imported ones. The tests start without entries, so the
// number is what their imports left behind.
qint64 stored_count(IncomingFixture& f) {
    return static_cast<qint64>(f.db().entries().size());
}

} // namespace

// Each test builds its own IncomingFixture, so store, clock, scripted answers and collected boxes
// are not shared between tests and the order of the tests does not matter. A slot whose name ends
// in _data only fills the table of rows for the test it is named after.
class TestIncomingView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void view_starts_empty_and_waiting_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("empty");
        QTest::newRow("nl") << u"nl"_s << u"Wacht op een ontvangen document"_s
                            << QStringList{"Uitvoerder", "Datum", "Tijd",  "Klant", "Opdracht / uitgevoerd werk",
                                           "Categorie",  "Duur",  "Import"}
                            << u"Nog geen geïmporteerde uren"_s;
        QTest::newRow("en") << u"en"_s << u"Waiting for a received document"_s
                            << QStringList{"Subcontractor",        "Date",     "Time",     "Client",
                                           "Job / work performed", "Category", "Duration", "Import"}
                            << u"No imported hours yet"_s;
    }
    void view_starts_empty_and_waiting() {
        QFETCH(QString, language);
        QFETCH(QString, status);
        QFETCH(QStringList, headings);
        QFETCH(QString, empty);
        // The language goes in through the fixture's prepare callback, as a stored setting,
        // because the window and its view are built within the fixture's constructor.
        IncomingFixture f([&](Database& db) { db.set_setting("app_language", language); });
        // An empty list says so, as the entries tables do.
        QCOMPARE(f.view->table()->shown_empty_text(), empty);

        QCOMPARE(f.view->status_line()->text(), status);
        // The colour of the status line is part of what it says: muted while waiting and when an
        // import brought nothing new, teal when entries were added. It is looked up in the style
        // sheet, where the view sets it.
        QVERIFY(f.view->status_line()->styleSheet().contains(::palette().MUTED));
        QCOMPARE(f.view->model()->rowCount(), 0);
        QStringList shown;
        for (int i = 0; i < f.view->model()->columnCount(); ++i)
            shown << f.view->model()->headerData(i, Qt::Horizontal).toString();
        // The order counts as well as the words, since the other tests address columns by number.
        QCOMPARE(shown, headings);
        QCOMPARE(f.view->table()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void the_same_message_twice() {
        // Imports one message twice: the first time its entry is stored, the second time it is
        // recognised and neither stored nor listed again.
        IncomingFixture f;
        const QString message = hours_message(hours_payload({hours_entry("e1")}));

        const QPointer<PasteDialog> first = f.paste_and_import(message);
        // The pointer is null only once the dialog object has been deleted. paste_and_import
        // delivers the deferred deletions itself, so this holds without a running event loop.
        QVERIFY(first.isNull());
        QCOMPARE(f.prompter().texts(), QStringList{"1 registratie(s) zijn toegevoegd."});
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("1 registratie(s) uit WhatsApp geïmporteerd"));
        QVERIFY(f.view->status_line()->styleSheet().contains(::palette().TEAL));

        const QPointer<PasteDialog> second = f.paste_and_import(message);
        QVERIFY(second.isNull()); // a read message closes the dialog, also when nothing was new
        QCOMPARE(f.prompter().texts().last(), QStringLiteral("Dit bericht bevat geen nieuwe registraties."));
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("Geen nieuwe registraties — mogelijk al geïmporteerd"));
        QVERIFY(f.view->status_line()->styleSheet().contains(::palette().MUTED));
        QCOMPARE(stored_count(f), 1);
        QCOMPARE(f.view->model()->rowCount(), 1);
        QCOMPARE(f.view->table()->shown_empty_text(), QString());

        // Covers the boxes of both imports. Finding nothing new is information and not an error,
        // and the boxes hang on the main window because the dialog goes away with the import.
        for (const ScriptedPrompter::Shown& box : f.prompter().shown) {
            QCOMPARE(box.kind, Box::Information);
            QCOMPARE(box.title, QStringLiteral("Tavimosto"));
            QCOMPARE(box.parent.data(), f.app.app.get());
        }
    }

    void refused_entries_are_named_on_a_second_line() {
        IncomingFixture f;
        // Of these three only e1 has usable times: 24:00 lies past the last minute of the day,
        // 23:59, and "9 uur" has no minutes. One entry is therefore added and two are skipped.
        const QString message = hours_message(
            hours_payload({hours_entry("e1"), hours_entry("e2", "09:00", "24:00"), hours_entry("e3", "9 uur")}));

        // Refused entries do not make the import fail: the message was read, so the dialog closes
        // as it does for a message without refusals.
        QVERIFY(f.paste_and_import(message).isNull());
        const QString skipped = QStringLiteral("2 registratie(s) overgeslagen: 2 met een ongeldige datum of tijd.");
        QCOMPARE(f.prompter().texts(), QStringList{"1 registratie(s) zijn toegevoegd.\n" + skipped});

        // Again: the entry imported before is no news, the refused ones are still named.
        QVERIFY(f.paste_and_import(message).isNull());
        QCOMPARE(f.prompter().texts().last(), "Dit bericht bevat geen nieuwe registraties.\n" + skipped);
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("Geen nieuwe registraties — mogelijk al geïmporteerd"));
        QCOMPARE(stored_count(f), 1);
        QCOMPARE(f.prompter().shown.back().kind, Box::Information);
    }

    void three_new_entries_stand_on_top_newest_first() {
        IncomingFixture f;
        // An earlier import with a single entry, so that the order can be checked between two
        // messages as well as within one.
        QVERIFY(f.view->import_whatsapp_message(hours_message(hours_payload({hours_entry("e0")}))));

        // Puts several readings in one message: version 1, blanks around the sender's name, a time
        // without leading zero, a time with seconds, and an end before its start. In e2 the client
        // is given twice, first by hours_entry and then by the added members; the later, blank one
        // counts.
        const QByteArray json = R"({"version":1,"employeeName":"  Piet  ","entries":[)" +
                                hours_entry("e1", "9:00", "9:00:59") + "," +
                                hours_entry("e2", "13:00", "12:00", R"(,"customer":"  ","category":"Tegelwerk")") +
                                "," + hours_entry("e3", "08:15", "17:05") + "]}";
        QVERIFY(f.view->import_whatsapp_message(hours_message(json)));

        QCOMPARE(f.prompter().texts().last(), QStringLiteral("3 registratie(s) zijn toegevoegd."));
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("3 registratie(s) uit WhatsApp geïmporteerd"));
        const ImportedHoursModel& model = *f.view->model();
        // The order is reversed within a message too: its last entry, e3, comes first, and the
        // entry of the earlier import stands at the bottom.
        QCOMPARE(column(model, 4), (QStringList{"Montage e3", "Montage e2", "Montage e1", "Montage e0"}));
        // Values as the store keeps them: times in the stored form, a blank client as none.
        QCOMPARE(column(model, 0), (QStringList{"Piet", "Piet", "Piet", "Jan"}));
        QCOMPARE(column(model, 1), QStringList(4, "2024-06-03"));
        // "9:00" and "9:00:59" both become 09:00: the hour gets its zero and the seconds are
        // dropped. The reversed times of e2 are kept as they were sent.
        QCOMPARE(column(model, 2), (QStringList{"08:15–17:05", "13:00–12:00", "09:00–09:00", "09:00–11:30"}));
        QCOMPARE(column(model, 3), (QStringList{"Acme", "", "Acme", "Acme"}));
        // An entry that names no category is listed under "Andere".
        QCOMPARE(column(model, 5), (QStringList{"Andere", "Tegelwerk", "Andere", "Andere"}));
        // From 08:15 to 17:05 is 530 minutes, shown as 8u 50m. An end before the start, 13:00 to
        // 12:00, counts as zero and not as a negative or overnight duration.
        QCOMPARE(column(model, 6), (QStringList{"8u 50m", "0u 00m", "0u 00m", "2u 30m"}));
        // Both imports happened at the clock's time; each line names its own, by its time and sender, and
        // where the column is short by its time alone.
        QCOMPARE(column(model, 7),
                 (QStringList{"05-06 10:15 · Piet", "05-06 10:15 · Piet", "05-06 10:15 · Piet", "05-06 10:15 · Jan"}));
        QCOMPARE(model.index(0, 7).data(SHORT_TEXT_ROLE).toString(), QStringLiteral("05-06 10:15"));
        // The tooltip gives the date with its year and the size of the whole import, so the count
        // is 3 on the line of the second message and 1 on that of the first.
        QCOMPARE(model.index(0, 7).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Bericht van Piet op 2024-06-05 10:15, 3 registratie(s)"));
        QCOMPARE(model.index(3, 7).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Bericht van Jan op 2024-06-05 10:15, 1 registratie(s)"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("Acme"));
        QCOMPARE(stored_count(f), 4);
    }

    // An import while the list is shown puts its rows on top, read by themselves: the rows below (and the one
    // the user selected) stay; anything else written reads the list anew; a list hidden meanwhile is read when
    // shown. At every step the list is what a fresh read gives.
    void an_import_puts_its_rows_on_top_of_the_shown_list() {
        IncomingFixture f;
        QVERIFY(f.view->import_whatsapp_message(hours_message(hours_payload({hours_entry("a1"), hours_entry("a2")}))));
        ImportedHoursModel& model = *f.view->model();
        // The yardstick for the shown list: a second model filled straight from the store, with
        // each line reduced to entry id, job and import text. Comparing it with `shown` reveals a
        // row that was missed, doubled or put in the wrong place.
        const auto fresh = [&f] {
            ImportedHoursModel read;
            // The bound is thirty days before the fixture's time: 5 June 10:15 less 30 days is 6
            // May 10:15. It has to move along if the fixture's clock gets another start.
            read.set_entries(imported_entries(f.db(), QStringLiteral("2024-05-06T10:15:00")));
            QStringList lines;
            for (const ImportedHoursRow& row : read.rows())
                lines << QString::number(row.entry_id) + " " + row.cells[4] + " " + row.cells[7];
            return lines;
        };
        const auto shown = [&model] {
            QStringList lines;
            for (const ImportedHoursRow& row : model.rows())
                lines << QString::number(row.entry_id) + " " + row.cells[4] + " " + row.cells[7];
            return lines;
        };
        QCOMPARE(shown(), fresh());
        QTableView* table = f.view->table();
        // The click goes to the viewport, which is the widget that receives the mouse in an item
        // view, at the middle of the cell. The rectangle is usable because the fixture has shown
        // the window with this view open.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(model.index(1, 4)).center()); // "Montage a1"
        // The id is kept and not the row number, because the import below moves this entry down.
        const qint64 selected = model.rows()[1].entry_id;

        // The spies start after the first import, so the counts below concern only what happens
        // from here on.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        const QByteArray second = hours_payload({hours_entry("b1"), hours_entry("b2"), hours_entry("b3")});
        QVERIFY(f.view->import_whatsapp_message(hours_message(second)));
        // A reset would make the table forget its current row and selection, so an import into a
        // shown list must arrive as an insertion.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // The arguments of rowsInserted are parent, first row and last row: 0 to 2 is the block of
        // three new entries, announced as one insertion at the top.
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 2);
        QCOMPARE(shown(), fresh());
        QCOMPARE(model.rows().size(), std::size_t{5});
        // The selected entry stood in row 1 and now stands in row 4, below the three new ones; the
        // table's current row has moved with it.
        QCOMPARE(model.rows()[static_cast<std::size_t>(table->currentIndex().row())].entry_id, selected);
        QVERIFY(f.view->undo_button()->isEnabled());

        // The same message again stores nothing and changes nothing.
        QVERIFY(f.view->import_whatsapp_message(hours_message(second)));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);

        // A changed entry is read anew.
        const std::vector<EntryRow> stored = f.db().entries();
        // The id sent in the message is kept as mobile_source_id, which is how an entry is found
        // back here. The result is dereferenced without a check, which relies on a2 having been
        // stored by the first import.
        const EntryRow a2 = *std::find_if(stored.begin(), stored.end(), [](const EntryRow& row) {
            return row.mobile_source_id() == QStringLiteral("a2");
        });
        // Passes the row as it was read together with its new values; `written` says the change
        // was accepted. Only the end, 11:30 to 12:00, and the description differ from what was
        // stored.
        QCOMPARE(f.app.app->model().update_entry(a2, EntryValues{a2.customer_id(), a2.project_id, a2.work_date(),
                                                                 "09:00", "12:00", "Nagekeken", a2.billable}),
                 Database::SeenWrite::written);
        // The list has been read anew by the time update_entry returns: the test runs no event
        // loop in between.
        QCOMPARE(resets.count(), 1);
        // Editing an entry does not detach it from its import: the last column still names the
        // same time and sender.
        QVERIFY(shown().contains(QString::number(a2.id) + " Nagekeken 05-06 10:15 · Jan"));
        QCOMPARE(shown(), fresh());

        // While another view is shown an import costs nothing here; the list is read when it shows again.
        f.app.app->show_view(QStringLiteral("dashboard"));
        // Calls the import directly with a parsed object, without the view's own reading of a
        // message, so that entries arrive while the view is hidden.
        QCOMPARE(import_hours_payload(f.app.app->model(),
                                      QJsonDocument::fromJson(hours_payload({hours_entry("c1")})).object(),
                                      ImportSource::message)
                     .stored.size(),
                 std::size_t{1});
        // Still the one reset and five rows of before, although the store now holds six entries:
        // the hidden list is knowingly behind.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rows().size(), std::size_t{5});
        f.app.app->show_view(QStringLiteral("mobile"));
        QCOMPARE(resets.count(), 2);
        QCOMPARE(shown(), fresh());
        QCOMPARE(model.rows().size(), std::size_t{6});
        // Shown again with nothing written meanwhile: nothing is read.
        f.app.app->show_view(QStringLiteral("dashboard"));
        f.app.app->show_view(QStringLiteral("mobile"));
        QCOMPARE(resets.count(), 2);
    }

    void imported_hours_are_listed_after_a_restart() {
        IncomingFixture f;
        QTemporaryDir folder;
        QVERIFY(f.view->import_whatsapp_message(hours_message(hours_payload({hours_entry("e1"), hours_entry("e2")}))));
        // Moves the clock by fifteen days, so the two imports differ in time and will leave the
        // list at different moments.
        f.app.clock.set(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        const QString document = write_file(folder, "uren.tavimosto", hours_payload({hours_entry("e3")}));
        QVERIFY(f.view->import_document_path(document));
        // Looks up f.view at every call and not once, because the restart below replaces the view.
        // A reference to the old model would dangle there.
        const auto shown = [&] {
            QStringList lines;
            for (const ImportedHoursRow& row : f.view->model()->rows())
                lines << row.cells[4] + " | " + row.cells[7];
            return lines;
        };
        const QStringList before = shown();
        QCOMPARE(before, (QStringList{"Montage e3 | 20-06 09:00 · Jan", "Montage e2 | 05-06 10:15 · Jan",
                                      "Montage e1 | 05-06 10:15 · Jan"}));

        // Closed and started again: the same list, from the store.
        f.app.app.reset();
        f.app.app = std::make_unique<HoursApp>(db_path(), f.app.clock, f.app.prompter);
        // The fixture set its view pointer for the first window only, so it must be pointed at the
        // new window's view before it is used again.
        f.view = f.app.app->incoming_view();
        QCOMPARE(shown(), QStringList()); // read when the user opens the view
        f.app.app->show_view(QStringLiteral("mobile"));
        f.app.app->show();
        QCOMPARE(shown(), before);
        QCOMPARE(f.view->model()->index(0, 7).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Document van Jan op 2024-06-20 09:00, 1 registratie(s)"));

        // Thirty days after the first import it has left the list; the later one stays until its own time.
        f.app.clock.set(QDateTime(QDate(2024, 7, 5), QTime(10, 16)));
        f.app.app->show_view(QStringLiteral("mobile"));
        // Moving the clock writes nothing to the store, so the list is told to read again by an
        // explicit call.
        f.view->refresh_mobile();
        QCOMPARE(shown(), QStringList{"Montage e3 | 20-06 09:00 · Jan"});
    }

    void undo_the_import_of_the_selected_line() {
        IncomingFixture f;
        // An import that must come through the undo untouched.
        QVERIFY(f.view->import_whatsapp_message(hours_message(hours_payload({hours_entry("old")}))));
        QVERIFY(f.view->import_whatsapp_message(
            hours_message(hours_payload({hours_entry("e1"), hours_entry("e2"), hours_entry("e3")}))));
        // One entry of the second import is on a draft invoice, one was edited since.
        for (const EntryRow& row : f.db().entries()) {
            // The loop puts the entries of the second import in three different states: e1 as
            // imported, e2 billed on invoice 900, e3 with its end moved from 11:30 to 12:00.
            if (row.mobile_source_id() == QStringLiteral("e2"))
                f.db().mark_entries_billed({row.id}, 900);
            if (row.mobile_source_id() == QStringLiteral("e3"))
                f.db().update_entry(row.id, EntryValues{row.customer_id(), row.project_id, row.work_date(), "09:00",
                                                        "12:00", row.description(), row.billable});
        }
        // The loop wrote straight to the database, past the application's model, so the views are
        // refreshed by hand before the test looks at them.
        f.app.app->refresh_all();
        f.app.app->show();
        f.app.app->show_view(QStringLiteral("mobile"));
        QPushButton* undo = f.view->undo_button();
        QVERIFY(!undo->isEnabled()); // nothing selected
        QTableView* table = f.view->table();
        const auto click_row = [table](int row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, 4)).center());
        };
        // The rows are e3, e2, e1 and old. The chosen line is the billed one, which itself cannot
        // be removed: it only points out which import is meant, and the undo works on that import
        // as a whole.
        click_row(1); // "Montage e2"
        QVERIFY(undo->isEnabled());

        // Answered no: nothing changes.
        f.prompter().answers = {false};
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.prompter().shown.back().kind, Box::CarefulQuestion);
        // Of the three entries one is billed and stays, which leaves two to remove; one of those,
        // e3, was edited. The question names these numbers beforehand, since the undo also
        // discards the edit.
        const QString question =
            QStringLiteral("Import van Jan op 2024-06-05 10:15: 3 registratie(s) uit een bericht.\n"
                           "2 registratie(s) van deze import verwijderen? 1 ervan is sindsdien "
                           "gewijzigd.\n"
                           "1 gefactureerde registratie(s) blijven staan.\n"
                           "Klanten en categorieën van de import blijven bestaan.");
        QCOMPARE(f.prompter().shown.back().text, question);
        QCOMPARE(stored_count(f), 4);

        click_row(1);
        f.prompter().answers = {true};
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.prompter().texts().last(),
                 QStringLiteral("2 registratie(s) verwijderd. 1 gefactureerde registratie(s) behouden."));
        // The billed e2 stays in the list and the store, and the older import is untouched. Its
        // place above "Montage old" is that of its own import.
        QCOMPARE(column(*f.view->model(), 4), (QStringList{"Montage e2", "Montage old"}));
        // An entry that outlives the undo of its import says so behind the import's name, so the
        // line is not mistaken for one of an import still in force.
        QCOMPARE(f.view->model()->rows()[0].cells[7], QStringLiteral("05-06 10:15 · Jan (ongedaan)"));
        QCOMPARE(stored_count(f), 2);
        // The other views were refreshed.
        QCOMPARE(f.app.app->entries_view()->table()->model()->rowCount(), 2);
        QVERIFY(!undo->isEnabled());

        // Imported again, the removed entries come back.
        QVERIFY(f.view->import_whatsapp_message(
            hours_message(hours_payload({hours_entry("e1"), hours_entry("e2"), hours_entry("e3")}))));
        // Only e1 and e3 count as new: undoing an import also lets go of their ids, while e2 was
        // never removed and is still recognised.
        QCOMPARE(f.prompter().texts().last(), QStringLiteral("2 registratie(s) zijn toegevoegd."));
        QCOMPARE(stored_count(f), 4);
    }

    void failed_messages_keep_the_dialog_open_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        // With the marker present the text counts as a message, though a damaged one. Only a text
        // without the marker, as in the next row, is called no message at all.
        QTest::newRow("marker followed only by blanks")
            << u"Uren:\nVEDO_RASK_DATA:   \t "_s << u"Het WhatsApp-bericht is beschadigd of onvolledig."_s;
        QTest::newRow("no marker") << u"Hoi, hier zijn mijn uren van deze week."_s
                                   << u"Dit is geen geldig Tavimosto-bericht."_s;
        // The version is known and the text decodes, but the entries are an object where a list is
        // required.
        QTest::newRow("payload without entries list")
            << hours_message(R"({"version":2,"entries":{}})") << u"Het WhatsApp-bericht is beschadigd of onvolledig."_s;
    }
    void failed_messages_keep_the_dialog_open() {
        QFETCH(QString, text);
        QFETCH(QString, box);
        IncomingFixture f;

        const QPointer<PasteDialog> dialog = f.paste_and_import(text);
        // The pasted text and the dialog both stay after a failure, so the user can correct the
        // text or paste again.
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->text_box()->toPlainText(), text);
        QCOMPARE(f.prompter().shown.size(), std::size_t(1));
        QCOMPARE(f.prompter().shown[0].kind, Box::Error);
        QCOMPARE(f.prompter().shown[0].text, box);
        QCOMPARE(f.prompter().shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter().shown[0].parent.data(), f.app.app.get());
        // A failed import leaves the status line as it was; the error is told in the box alone.
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("Wacht op een ontvangen document"));
        QCOMPARE(f.view->model()->rowCount(), 0);
        // The same text given to the view without the dialog: the false returned here is how a
        // caller learns that the import failed.
        QVERIFY(!f.view->import_whatsapp_message(text));
        dialog->reject();
    }

    void a_text_the_store_cannot_keep_fails_after_earlier_entries() {
        IncomingFixture f;
        // The task of e2 is given a second time as half of a surrogate pair. That passes as JSON
        // but is no valid Unicode text, so the failure comes only when the entry is to be stored.
        const QByteArray json = hours_payload(
            {hours_entry("e1"), hours_entry("e2", "10:00", "11:00", R"(,"task":"\ud800")"), hours_entry("e3")});
        // The result is false although e1 was stored: false means that the import did not run to
        // its end, not that nothing changed. The entry e3, behind the failing one, is not reached.
        QVERIFY(!f.view->import_whatsapp_message(hours_message(json)));
        QCOMPARE(f.prompter().texts(), QStringList{"Het WhatsApp-bericht is beschadigd of onvolledig."});
        QCOMPARE(stored_count(f), 1); // the entry before it stays stored, and the list shows it
        QCOMPARE(f.view->model()->rowCount(), 1);
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("Wacht op een ontvangen document"));
    }

    void a_busy_store_is_reported_and_the_window_stays() {
        IncomingFixture f;
        // A second program holds the write lock for longer than the store waits for it.
        sql::Connection other(db_path());
        // BEGIN IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would take it only at
        // the first write and would not stand in the way of the import.
        other.exec("BEGIN IMMEDIATE");
        QVERIFY(!f.view->import_whatsapp_message(hours_message(hours_payload({hours_entry("e1")}))));
        other.exec("ROLLBACK");

        QCOMPARE(f.prompter().shown.size(), std::size_t(1));
        QCOMPARE(f.prompter().shown[0].kind, Box::Error);
        // Only the start of the text is fixed here; the whole text is printed when the check
        // fails.
        QVERIFY2(f.prompter().shown[0].text.startsWith("De registraties konden niet worden opgeslagen."),
                 qPrintable(f.prompter().shown[0].text));
        QCOMPARE(f.view->model()->rowCount(), 0);
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("Wacht op een ontvangen document"));

        // Once the other program is done, the same message imports.
        QVERIFY(f.view->import_whatsapp_message(hours_message(hours_payload({hours_entry("e1")}))));
        QCOMPARE(stored_count(f), 1);
    }

    void pasting_from_the_clipboard() {
        IncomingFixture f;
        PasteDialog* dialog = f.open_paste_dialog();
        QVERIFY(dialog);
        dialog->text_box()->setPlainText("oude tekst");

        // Pasting replaces what is in the box, so "oude tekst" must be gone afterwards. Nothing is
        // imported yet, and no box appears.
        QGuiApplication::clipboard()->setText("VEDO_RASK_DATA:abcd");
        dialog->findChild<QPushButton*>("paste_clipboard")->click();
        QCOMPARE(dialog->text_box()->toPlainText(), QStringLiteral("VEDO_RASK_DATA:abcd"));
        QVERIFY(f.prompter().shown.empty());

        // With an empty clipboard the text box is emptied as well and an error is shown. Its
        // parent is the dialog, unlike the boxes of an import, because the dialog stays open and
        // the user goes on there.
        QGuiApplication::clipboard()->clear();
        dialog->findChild<QPushButton*>("paste_clipboard")->click();
        QCOMPARE(dialog->text_box()->toPlainText(), QString());
        QCOMPARE(f.prompter().texts(), QStringList{"Er staat geen tekst op het klembord."});
        QCOMPARE(f.prompter().shown[0].kind, Box::Error);
        QCOMPARE(f.prompter().shown[0].parent.data(), dialog);
        QVERIFY(dialog->isVisible());
        dialog->reject();
    }

    void paste_dialog_shape_and_cancel() {
        IncomingFixture f;
        QPointer<PasteDialog> dialog = f.open_paste_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->parent(), f.app.app.get());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Uren importeren uit WhatsApp"));
        // Either kind of modality will do, for the whole application or for the main window alone.
        QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
        QCOMPARE(dialog->size(), QSize(700, 520));
        QCOMPARE(dialog->minimumSize(), QSize(560, 420));
        // focusWidget tells which child of the dialog has the focus or will get it, so the check
        // does not depend on the desktop making the window active.
        QCOMPARE(dialog->focusWidget(), dialog->text_box());
        QCOMPARE(dialog->text_box()->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(dialog->text_box()->wordWrapMode(), QTextOption::WordWrap);

        // A message that could be imported, so that the empty store below is due to cancelling and
        // not to a bad text.
        dialog->text_box()->setPlainText(hours_message(hours_payload({hours_entry("e1")})));
        dialog->findChild<QPushButton*>("cancel")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QCOMPARE(stored_count(f), 0);
        QVERIFY(f.prompter().shown.empty());
    }

    void opening_documents_from_the_view() {
        IncomingFixture f;
        QTemporaryDir folder;
        // The content is a sound payload, so the refusal can only come from the name. The document
        // beside it has its extension in capitals and is accepted.
        const QString text_file = write_file(folder, "uren.txt", hours_payload({hours_entry("e1")}));
        const QString document =
            write_file(folder, "Uren.TAVIMOSTO", hours_payload({hours_entry("e1"), hours_entry("e2")}));
        const QString array = write_file(folder, "lijst.vedorask", "[1, 2]");

        // Each click takes the next answer from this list; the empty string stands for a cancelled
        // file dialog.
        f.prompter().files = {text_file, QString(), array, document};
        QPushButton* open = f.view->findChild<QPushButton*>("open_document");
        open->click(); // a file that is no document, chosen under "Alle bestanden"
        open->click(); // cancelled
        open->click(); // sound JSON, but no hours payload
        open->click();

        const QList<FileType> types = hours_document_types();
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0].name, QStringLiteral("Tavimosto-document"));
        QCOMPARE(types[0].patterns, QStringLiteral("*.tavimosto *.vedorask"));
        QCOMPARE(types[1].name, QStringLiteral("Alle bestanden"));
        QCOMPARE(types[1].patterns, QStringLiteral("*.*"));
        QCOMPARE(f.prompter().dialog_titles, QStringList(4, "Tavimosto-document openen"));
        for (const QList<FileType>& shown : f.prompter().dialog_types) {
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown[0].patterns, types[0].patterns);
            QCOMPARE(shown[1].patterns, types[1].patterns);
        }
        // Four clicks give three boxes, as cancelling is silent. The JSON list passes as a
        // document and fails only when its payload is read, which is why its box speaks of a
        // damaged message and not of a damaged document.
        QCOMPARE(f.prompter().texts(), (QStringList{"Dit Tavimosto-document is beschadigd of ongeldig.",
                                                    "Het WhatsApp-bericht is beschadigd of onvolledig.",
                                                    "2 registratie(s) zijn toegevoegd."}));
        QCOMPARE(f.prompter().shown[0].parent.data(), f.app.app.get());
        QCOMPARE(column(*f.view->model(), 4), (QStringList{"Montage e2", "Montage e1"}));
        // The status names WhatsApp also for a document.
        QCOMPARE(f.view->status_line()->text(), QStringLiteral("2 registratie(s) uit WhatsApp geïmporteerd"));
    }

    void opening_documents_from_the_paste_dialog() {
        IncomingFixture f;
        QTemporaryDir folder;
        const QString text_file = write_file(folder, "uren.txt", hours_payload({hours_entry("e1")}));
        const QString document = write_file(folder, "uren.tavimosto", hours_payload({hours_entry("e1")}));

        QPointer<PasteDialog> dialog = f.open_paste_dialog();
        f.prompter().files = {text_file};
        dialog->findChild<QPushButton*>("open_file")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A refused file leaves the same dialog open, and the second attempt below is made from
        // it.
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.prompter().texts(), QStringList{"Dit Tavimosto-document is beschadigd of ongeldig."});
        // The boxes of the import belong to the main window, also from the dialog.
        QCOMPARE(f.prompter().shown[0].parent.data(), f.app.app.get());
        QCOMPARE(stored_count(f), 0);

        f.prompter().files = {document};
        dialog->findChild<QPushButton*>("open_file")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QCOMPARE(f.prompter().texts().last(), QStringLiteral("1 registratie(s) zijn toegevoegd."));
        QCOMPARE(f.prompter().dialog_titles, QStringList(2, "Tavimosto-document openen"));
        QCOMPARE(stored_count(f), 1);
    }

    void an_import_shows_new_clients_and_categories_everywhere() {
        IncomingFixture f;
        // The added members repeat the client of hours_entry, and the later name replaces the
        // standard one. Both this client and the category are new to the store.
        const QByteArray json = hours_payload(
            {hours_entry("e1", "09:00", "12:00", R"(,"customer":"Bouwbedrijf Peeters","category":"Tegelwerk")")});
        QVERIFY(f.view->import_whatsapp_message(hours_message(json)));

        DashboardView* dashboard = f.app.app->dashboard_view();
        EntriesView* entries = f.app.app->entries_view();
        // Neither of these two views is on screen, as the fixture opens the incoming hours; their
        // choices must nevertheless know the new names right after the import.
        QVERIFY(choices(dashboard->timer_customer()).contains("Bouwbedrijf Peeters"));
        QVERIFY(choices(dashboard->timer_project()).contains("Tegelwerk"));
        QVERIFY(choices(entries->filter()).contains("Tegelwerk"));

        bool client_stored = false;
        for (const ClientRow& client : f.db().customers())
            client_stored = client_stored || client.name == QLatin1String("Bouwbedrijf Peeters");
        QVERIFY(client_stored);
        std::optional<CategoryRow> category;
        for (const CategoryRow& row : f.db().projects()) {
            if (row.name == QLatin1String("Tegelwerk"))
                category = row;
        }
        QVERIFY(category);
        // A category created by an import starts with the teal of the palette, as the message
        // carries no colour.
        QCOMPARE(category->color, ::palette().TEAL);
    }

    void command_line_document_is_imported_after_a_delay() {
        IncomingFixture f;
        QTemporaryDir folder;
        const QString document =
            write_file(folder, "uren.vedorask", hours_payload({hours_entry("e1"), hours_entry("e2")}));
        // Only the first path was written to disk; the second names a file that does not exist.
        arm_command_line_import(*f.view, {document, folder.filePath("tweede.tavimosto")});

        QTest::qWait(150);
        QVERIFY(f.prompter().shown.empty()); // not before the window had its time
        // Polls until the box appears, for at most five seconds, so that a slow machine does not
        // fail the test.
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter().shown.size(), std::size_t(1), 5000);
        QCOMPARE(f.prompter().texts(), QStringList{"2 registratie(s) zijn toegevoegd."});
        QCOMPARE(stored_count(f), 2);

        // Only once: a second argument is never imported.
        QTest::qWait(500);
        QCOMPARE(f.prompter().shown.size(), std::size_t(1));
    }

    void command_line_plain_text_file_reports_and_stays_open() {
        IncomingFixture f;
        QTemporaryDir folder;
        const QString text_file = write_file(folder, "notities.txt", "gewone tekst");
        f.app.app->show();
        arm_command_line_import(*f.view, {text_file});

        QTRY_COMPARE_WITH_TIMEOUT(f.prompter().shown.size(), std::size_t(1), 5000);
        // A file that is no document is reported in the same way as one opened by hand, and the
        // window stays open after it.
        QCOMPARE(f.prompter().shown[0].kind, Box::Error);
        QCOMPARE(f.prompter().shown[0].text, QStringLiteral("Dit Tavimosto-document is beschadigd of ongeldig."));
        QVERIFY(f.app.app->isVisible());
        QCOMPARE(stored_count(f), 0);
    }

    void no_arguments_import_nothing() {
        IncomingFixture f;
        // An empty list is what a start without a document gives; the wait below leaves time for a
        // delayed import to show itself.
        arm_command_line_import(*f.view, {});
        QTest::qWait(500);
        QVERIFY(f.prompter().shown.empty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc code is included below it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestIncomingView)
#include "test_incoming_view.moc"
