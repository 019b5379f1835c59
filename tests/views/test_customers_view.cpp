// The clients view on a real main window: the table, the client dialog with its checks and the delete flow.
#include "core/language.h"
#include "model/hours_model.h"
#include "support/app_fixture.h"
#include "views/customer_dialog.h"
#include "views/customer_table_model.h"
#include "views/customers_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The base is built first, so app exists when view is made with it as parent. Members are
// destroyed before the base, so the view leaves its parent before the window goes and is not
// deleted twice. Keep this order when adding members.
struct CustomersFixture : AppFixture {
    // A view of its own over the main window, so that its boxes and dialogs open over the window.
    CustomersView view{app->context(), app.get()};
    // Its changes run the window's refresh cycle, as the window's own view does.
    QMetaObject::Connection refreshing =
        QObject::connect(&view, &CustomersView::changed, app.get(), &HoursApp::refresh_all);

    // The step of the refresh cycle that fills the client table.
    // What the test wrote to the store read by the model, then the view drawn from it.
    void refresh() {
        // The model has to load before the view draws, or the table shows the old clients. Tests
        // that write through db() call this before they use select() or listed(), since both read
        // the table and not the store.
        app->model().load();
        view.refresh_customers();
    }

    // Selects the table row of the client with this name; false when it is not listed.
    bool select(const QString& name) {
        // The comparison is exact, letter case included. The position in the model's rows is used
        // directly as the table row, so this holds only while the table shows the rows in model
        // order.
        const auto& rows = view.model()->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].cells[0] == name) {
                view.table()->selectRow(static_cast<int>(i));
                return true;
            }
        }
        return false;
    }

    // The client names in the order of the table, as of the last refresh.
    QStringList listed() const {
        QStringList names;
        for (const CustomerTableRow& row : view.model()->rows())
            names << row.cells[0];
        return names;
    }

    // Reads the store directly, so no refresh is needed first. The match is on exact letter case,
    // and deactivated clients are not found because customers() leaves them out.
    std::optional<ClientRow> stored(const QString& name) {
        for (const ClientRow& client : db().customers()) {
            if (client.name == name)
                return client;
        }
        return std::nullopt;
    }

    // Opens the dialog with the view's button, fills the fields that are given and presses the save button.
    QPointer<QDialog> fill_and_save(const char* opener, const QString& name, const QString& vat = QString(),
                                    const QString& email = QString(), const QString& rate = QString()) {
        // opener is the object name of the button, such as new_customer. The result is null when
        // the button opened no dialog; after a save that was refused it still points to the open
        // dialog, so the test can read the error.
        view.findChild<QPushButton*>(opener)->click();
        CustomerDialog* dialog = view.open_dialog();
        if (!dialog)
            return nullptr;
        // Null means "leave this field alone" and is the default of the later arguments, while an
        // empty but non-null text would clear the field.
        if (!name.isNull())
            dialog->name_field()->setText(name);
        if (!vat.isNull())
            dialog->vat_field()->setText(vat);
        if (!email.isNull())
            dialog->email_field()->setText(email);
        if (!rate.isNull())
            dialog->rate_field()->setText(rate);
        dialog->save_button()->click();
        return dialog;
    }
};
} // namespace

// The tests with a CustomersFixture build a new one each time and add the clients they need
// themselves.
class TestCustomersView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void table_lists_active_clients_with_their_totals() {
        CustomersFixture f;
        // Rates are stored in whole cents: 6500 is shown as € 65,00 in the table.
        const qint64 acme = f.db().add_customer("Acme", "BE0123.456.789", "info@acme.be", 6500);
        f.db().add_customer("beta");
        const qint64 gone = f.db().add_customer("Zed");
        f.add_entry("2024-06-03", "09:00", "17:30", 1, acme);
        f.add_entry("2024-06-04", "09:00", "09:45", 2, acme, 0);
        // This entry makes the delete below a deactivation: a client with entries is kept in the
        // store, one without is removed.
        f.add_entry("2024-06-04", "09:00", "10:00", 2, gone);
        f.db().delete_customer(gone);
        f.refresh();

        QTableView* table = f.view.findChild<QTableView*>("customers_tree");
        QVERIFY(table);
        // Wide enough for every column at its own width (below that, the text columns give up width).
        f.app->show();
        // The seven widths below add up to 935, so 1100 leaves room for headings that need more in
        // the font at hand.
        f.view.resize(1100, 500);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QStringList headings;
        QList<int> widths;
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            headings << table->model()->headerData(c, Qt::Horizontal).toString();
            widths << table->columnWidth(c);
        }
        QCOMPARE(headings, QStringList({"Klant", "E-mail", "Btw-nummer", "Uurtarief", "Registraties", "Totaal uren",
                                        "Laatste registratie"}));
        // Each column has its own width, or more where its heading needs more to show whole in this font.
        QList<int> expected = {180, 190, 125, 90, 85, 100, 165};
        // Only the columns from the rate on may grow with their heading; the first three must
        // match exactly. A heading that needs 97 pixels turns the 90 of the rate column into 97,
        // one that needs 70 leaves it at 90.
        for (int c = 3; c < expected.size(); ++c)
            expected[c] = std::max(expected[c], table->horizontalHeader()->sectionSizeHint(c));
        QCOMPARE(widths, expected);
        QCOMPARE(table->horizontalHeader()->minimumSectionSize(), 80);
        QVERIFY(!table->horizontalHeader()->stretchLastSection());
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);

        // The deactivated client is gone from the table; its entries keep its name in the entry list.
        QCOMPARE(f.listed(), QStringList({"Acme", "beta"}));
        // The table has rows, so its text for an empty list must not show.
        QCOMPARE(f.view.table()->shown_empty_text(), QString());
        QCOMPARE(table->model()->rowCount(), 2);
        // Reads through the model's index as the table does, so the cells are compared as the user
        // sees them.
        auto cell = [table](int row, int column) { return table->model()->index(row, column).data().toString(); };
        QStringList first, second;
        for (int c = 0; c < 7; ++c) {
            first << cell(0, c);
            second << cell(1, c);
        }
        // The total is 8h30 from 09:00 to 17:30 plus 45 minutes, so 9u 15m over 2 entries, and the
        // last date is that of the later one.
        QCOMPARE(first,
                 QStringList({"Acme", "info@acme.be", "BE0123.456.789", "€ 65,00", "2", "9u 15m", "2024-06-04"}));
        // Missing values show as a dash, but the count and the total of a client without entries
        // are real zeros and are shown as such.
        QCOMPARE(second, QStringList({"beta", "—", "—", "—", "0", "0u 00m", "—"}));
        // The user role of a cell gives the id of the row's client, here read from the rate
        // column.
        QCOMPARE(table->model()->index(0, 3).data(Qt::UserRole).toLongLong(), acme);
    }

    // From the keyboard, as the entry dialog: Enter moves on and saves in the last field, Ctrl+Enter saves
    // from any field, Escape closes without saving.
    void dialog_is_filled_and_saved_from_the_keyboard() {
        // First the way out: a name is typed and Escape pressed, and the store must not have it.
        CustomersFixture f;
        f.view.findChild<QPushButton*>("new_customer")->click();
        QPointer<CustomerDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->name_field(), "Bakkerij Peeters");
        QTest::keyClick(dialog->name_field(), Qt::Key_Escape);
        QVERIFY(dialog_gone(dialog));
        QVERIFY(!f.stored("Bakkerij Peeters"));

        // The closed dialog is gone, so each round presses the button again and takes the new
        // dialog from the view.
        f.view.findChild<QPushButton*>("new_customer")->click();
        dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->name_field(), "Bakkerij Peeters");
        QTest::keyClick(dialog->name_field(), Qt::Key_Return);
        // Still there: Enter in any field but the last only moves the focus and does not save.
        QVERIFY(dialog);
        QCOMPARE(dialog->focusWidget(), dialog->vat_field());
        QTest::keyClick(dialog->vat_field(), Qt::Key_Return);
        QTest::keyClick(dialog->email_field(), Qt::Key_Return);
        // A rate without decimals is in whole euros: 55 is stored as 5500 cents.
        QTest::keyClicks(dialog->rate_field(), "55");
        QTest::keyClick(dialog->rate_field(), Qt::Key_Return);
        QVERIFY(dialog_gone(dialog));
        QCOMPARE(f.stored("Bakkerij Peeters")->hourly_rate_cents, qint64(5500));

        f.view.findChild<QPushButton*>("new_customer")->click();
        dialog = f.view.open_dialog();
        QVERIFY(dialog);
        // Only the name is filled, so this also shows that the other three fields may stay empty.
        QTest::keyClicks(dialog->name_field(), "Studio Noord");
        QTest::keyClick(dialog->name_field(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(dialog_gone(dialog));
        QVERIFY(f.stored("Studio Noord"));
    }

    void new_client_is_stored_in_its_checked_form() {
        CustomersFixture f;
        f.view.findChild<QPushButton*>("new_customer")->click();
        QPointer<CustomerDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        // The parent is the main window and not the view inside it, so the window-modal dialog
        // blocks the whole window.
        QCOMPARE(dialog->parentWidget(), f.app.get());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nieuwe klant"));
        QCOMPARE(dialog->findChild<QLabel*>("dialog_heading")->text(), QStringLiteral("Nieuwe klant"));
        QCOMPARE(dialog->save_button()->text(), QStringLiteral("Klant toevoegen"));
        QCOMPARE(dialog->size(), QSize(520, 520));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->focusWidget(), dialog->name_field());
        QVERIFY(dialog->name_field()->text().isEmpty() && dialog->rate_field()->text().isEmpty());

        // Each field is typed in a loose form. The name loses its outer spaces, the VAT number
        // gets capitals and loses its space but keeps its dots, and the rate loses the euro sign:
        // € 65,50 becomes 6550 cents.
        dialog->name_field()->setText("  Acme  ");
        dialog->vat_field()->setText("be 0123.456.789");
        dialog->email_field()->setText("info@acme.be");
        dialog->rate_field()->setText("€ 65,50");
        dialog->save_button()->click();

        QVERIFY(dialog_gone(dialog));
        const std::optional<ClientRow> acme = f.stored("Acme");
        QVERIFY(acme);
        QCOMPARE(acme->vat_number, QStringLiteral("BE0123.456.789"));
        QCOMPARE(acme->email, QStringLiteral("info@acme.be"));
        QCOMPARE(acme->hourly_rate_cents, qint64(6550));
        // A successful save shows no message box; the dialog just closes.
        QVERIFY(f.prompter.shown.empty());
    }

    // The checks go by name, e-mail and rate, and the first failure gives the message. That is why
    // the first row has three bad fields but expects only the message about the name, and the
    // second row has a bad rate but expects the one about the e-mail.
    void dialog_checks_stop_before_any_write_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << u"  "_s << u"bad"_s << u"bad"_s << u"Vul een klantnaam in."_s;
        // The dot in a.b@host stands before the at sign, so it does not count as the dot of a
        // domain.
        QTest::newRow("no dot after the last at")
            << u"Acme"_s << u"a.b@host"_s << u"bad"_s << u"Controleer het e-mailadres."_s;
        // The comma separates the cents, and a dot for thousands is refused rather than guessed
        // at.
        QTest::newRow("thousands separator")
            << u"Acme"_s << u""_s << u"1.000,50"_s << u"Vul een geldig uurtarief in, bijvoorbeeld 65,00."_s;
        // Twenty nines are above the largest signed 64-bit number, which has nineteen digits, so
        // the amount must be refused and not wrap around.
        QTest::newRow("cents beyond 64 bits")
            << u"Acme"_s << u""_s << u"99999999999999999999"_s << u"Vul een geldig uurtarief in, bijvoorbeeld 65,00."_s;
        QTest::newRow("not a number") << u"Acme"_s << u""_s << u"NaN"_s
                                      << u"Vul een geldig uurtarief in, bijvoorbeeld 65,00."_s;
        // Half a cent below zero rounds to -1 cent and is refused as negative. Compare -0,004
        // further down, which rounds to 0 and is accepted.
        QTest::newRow("negative") << u"Acme"_s << u""_s << u"-0,005"_s << u"Het uurtarief kan niet negatief zijn."_s;
    }
    void dialog_checks_stop_before_any_write() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        CustomersFixture f;
        // The VAT text is acceptable in every row, so it never causes the refusal. It is in loose
        // form to show below that a refused save does not rewrite the field.
        QPointer<QDialog> dialog = f.fill_and_save("new_customer", name, "be 1", email, rate);
        QVERIFY(dialog && dialog->isVisible());
        auto* open = qobject_cast<CustomerDialog*>(dialog.data());
        QCOMPARE(open->error_label()->text(), message);
        // The store is still empty, so no part of the input was written before the failing check.
        QVERIFY(f.db().customers().empty());
        // Behind the dialog the empty list says so.
        f.refresh();
        QCOMPARE(f.view.table()->shown_empty_text(), u"Nog geen klanten"_s);
        // The input stays as typed, so the user can correct it.
        QCOMPARE(open->name_field()->text(), name);
        QCOMPARE(open->vat_field()->text(), QStringLiteral("be 1"));
        QCOMPARE(open->rate_field()->text(), rate);

        // The next attempt replaces the message; a good one closes the dialog.
        open->name_field()->setText("Acme");
        open->email_field()->setText("");
        // -0,004 euro is -0,4 cent, which rounds to zero; the sign is judged after rounding, so
        // this saves as 0.
        open->rate_field()->setText("-0,004");
        open->save_button()->click();
        QVERIFY(dialog_gone(dialog));
        QCOMPARE(f.stored("Acme")->hourly_rate_cents, qint64(0));
    }

    void taken_names_are_refused_whatever_their_case() {
        CustomersFixture f;
        f.db().add_customer("Acme");
        const qint64 old = f.db().add_customer("Oud BV");
        // Without this entry the delete would remove Oud BV for good and its name would be free
        // again.
        f.add_entry("2024-06-03", "09:00", "10:00", 1, old);
        f.db().delete_customer(old); // deactivated, not listed
        f.refresh();
        QCOMPARE(f.listed(), QStringList({"Acme"}));

        // One name of an active client and one of a deactivated client, both in other letter case.
        // The second is refused although the table does not list it.
        for (const QString& name : {QStringLiteral("ACME"), QStringLiteral("oud bv")}) {
            QPointer<QDialog> dialog = f.fill_and_save("new_customer", name);
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(qobject_cast<CustomerDialog*>(dialog.data())->error_label()->text(),
                     QStringLiteral("Deze klant bestaat al."));
            // The refused dialog stays open, so it is closed before the next round opens its own.
            dialog->close();
            QVERIFY(dialog_gone(dialog));
        }
        // Only Acme is counted: neither attempt was stored, and customers() leaves the deactivated
        // Oud BV out.
        QCOMPARE(f.db().customers().size(), std::size_t(1));
    }

    void editing_shows_the_stored_values_and_may_change_the_case() {
        CustomersFixture f;
        const qint64 acme = f.db().add_customer("Acme", "BE1", "a@b.be", 6500);
        f.db().add_customer("Beta");
        f.refresh();

        // Without a selection the edit button does nothing.
        f.view.findChild<QPushButton*>("edit_customer")->click();
        // Editing without a selection is silent, while deleting without one gives a warning.
        QVERIFY(!f.view.open_dialog());
        QVERIFY(f.prompter.shown.empty());

        QVERIFY(f.select("Acme"));
        f.view.findChild<QPushButton*>("edit_customer")->click();
        QPointer<CustomerDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Klant bewerken"));
        QCOMPARE(dialog->save_button()->text(), QStringLiteral("Wijzigingen opslaan"));
        QCOMPARE(dialog->name_field()->text(), QStringLiteral("Acme"));
        // The name is selected on opening, so typing replaces it at once.
        QCOMPARE(dialog->name_field()->selectedText(), QStringLiteral("Acme"));
        QCOMPARE(dialog->vat_field()->text(), QStringLiteral("BE1"));
        QCOMPARE(dialog->email_field()->text(), QStringLiteral("a@b.be"));
        // 6500 cents come back as 65,00 without a euro sign, a form that the rate check takes
        // again on saving.
        QCOMPARE(dialog->rate_field()->text(), QStringLiteral("65,00"));

        // Another client's name is taken; the own name in other letter case is not.
        dialog->name_field()->setText("BETA");
        dialog->save_button()->click();
        QCOMPARE(dialog->error_label()->text(), QStringLiteral("Deze klant bestaat al."));
        // The check for taken names has to leave out the client being edited, or a change of case
        // alone would be refused as a duplicate of itself.
        dialog->name_field()->setText("ACME");
        dialog->rate_field()->clear();
        dialog->save_button()->click();
        QVERIFY(dialog_gone(dialog));
        const std::optional<ClientRow> renamed = f.stored("ACME");
        QVERIFY(renamed);
        // The same id means that the client was renamed in place, so entries that refer to it
        // still do.
        QCOMPARE(renamed->id, acme);
        QCOMPARE(renamed->hourly_rate_cents, qint64(0));

        // A client without rate shows an empty rate field; a double-click opens the dialog too.
        f.refresh();
        // select() reads the table, which knows the new name only after the refresh. The cleared
        // rate was stored as 0, and 0 shows as a dash here and as an empty field in the dialog.
        QVERIFY(f.select("ACME"));
        QCOMPARE(f.view.model()->rows()[0].cells[3], QStringLiteral("—"));
        const QModelIndex first = f.view.table()->model()->index(0, 0);
        // The signal is emitted directly, with the index a real double-click on the first row
        // would give.
        Q_EMIT f.view.table()->doubleClicked(first);
        QVERIFY(f.view.open_dialog());
        QCOMPARE(f.view.open_dialog()->rate_field()->text(), QString());
    }

    void delete_without_selection_warns() {
        CustomersFixture f;
        f.db().add_customer("Acme");
        f.refresh();
        f.view.findChild<QPushButton*>("delete_customer")->click();
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Warning);
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[0].text, QStringLiteral("Selecteer eerst een klant."));
        // The box belongs to the main window, although the view started the action.
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
        QCOMPARE(f.db().customers().size(), std::size_t(1));
    }

    void deleting_a_client_without_entries_removes_it() {
        CustomersFixture f;
        f.db().add_customer("Acme");
        f.refresh();
        QVERIFY(f.select("Acme"));
        // No answer was queued, and the prompter then says yes, so the delete goes through.
        f.view.delete_customer();
        // The question has no line about entries here, as there are none; the second text is the
        // message afterwards.
        QCOMPARE(f.prompter.texts(), QStringList({"Klant \u201cAcme\u201d verwijderen?", "De klant is verwijderd."}));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::WarningQuestion);
        QCOMPARE(f.prompter.shown[1].kind, Prompter::Box::Information);
        QCOMPARE(f.prompter.shown[1].title, QStringLiteral("Tavimosto"));
        // Removed for good: the name is free again.
        f.db().add_customer("Acme");
        // One client means that the second add was accepted. Had the first only been deactivated,
        // its name would still be taken.
        QCOMPARE(f.db().customers().size(), std::size_t(1));
    }

    void deleting_a_client_with_entries_keeps_them() {
        CustomersFixture f;
        const qint64 acme = f.db().add_customer("Acme");
        for (const char* day : {"2024-06-03", "2024-06-04", "2024-06-05"})
            f.add_entry(day, "09:00", "10:00", 1, acme);
        f.refresh();

        // "No" changes nothing.
        f.prompter.answers = {false, true};
        QVERIFY(f.select("Acme"));
        // Takes the first queued answer, false, and stops there. The true stays in the queue for
        // the second call.
        f.view.delete_customer();
        // Just the question and no message after it. The count in the text is that of the three
        // entries added above.
        QCOMPARE(
            f.prompter.texts(),
            QStringList({"Klant \u201cAcme\u201d verwijderen?\n\nDe 3 bestaande registratie(s) blijven bewaard."}));
        QCOMPARE(f.db().customers().size(), std::size_t(1));

        // No new select() is needed: the row is still selected after the refused delete.
        f.view.delete_customer();
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("De klant is verwijderd."));
        f.refresh();
        QVERIFY(f.listed().isEmpty());
        const std::vector<EntryRow> entries = f.db().entries();
        QCOMPARE(entries.size(), std::size_t(3));
        // Both the link to the client and the name shown with it survive, since the client is only
        // deactivated.
        for (const EntryRow& entry : entries) {
            QCOMPARE(entry.customer_id(), std::optional<qint64>(acme));
            QCOMPARE(entry.customer_name(), QStringLiteral("Acme"));
        }
        // The deactivated name is still taken.
        QPointer<QDialog> dialog = f.fill_and_save("new_customer", "acme");
        QCOMPARE(qobject_cast<CustomerDialog*>(dialog.data())->error_label()->text(),
                 QStringLiteral("Deze klant bestaat al."));
    }

    void english_texts() {
        // The plain AppFixture is used because the language has to be in the store while the
        // fixture is being built, and CustomersFixture takes no such function.
        AppFixture f([](Database& db) { db.set_setting("app_language", QStringLiteral("en")); });
        // Declared after the fixture, so it is destroyed before the window that is its parent.
        CustomersView view(f.app->context(), f.app.get());
        QCOMPARE(view.findChild<QPushButton*>("new_customer")->text(), QStringLiteral("+  New client"));
        QCOMPARE(view.findChild<QPushButton*>("edit_customer")->text(), QStringLiteral("Edit"));
        QCOMPARE(view.findChild<QPushButton*>("delete_customer")->text(), QStringLiteral("Delete client"));
        QCOMPARE(view.model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Last entry"));
        view.new_customer();
        QCOMPARE(view.open_dialog()->windowTitle(), QStringLiteral("New client"));
        QCOMPARE(view.open_dialog()->save_button()->text(), QStringLiteral("Add client"));
        view.delete_customer();
        QCOMPARE(f.prompter.texts(), QStringList({"Select a client first."}));
        // The language is set for the whole program and not per fixture, so it is put back for
        // whatever runs next.
        set_app_language("nl");
    }
};

QTEST_MAIN(TestCustomersView)
#include "test_customers_view.moc"
