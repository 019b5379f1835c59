// The draft invoice before it is sent: which entries it takes and in what order, the checks that keep the
// preview from opening, and the preview's texts.
#include "invoicing/draft_invoice.h"
#include "support/store_fixture.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The list keeps the rows' order, so one QCOMPARE on it checks both which entries came back and
// how they are sorted.
QStringList descriptions(const std::vector<EntryRow>& rows) {
    QStringList texts;
    for (const EntryRow& row : rows)
        texts << row.description();
    return texts;
}

// Fetches the entries from the store on every call, so a row looked up after mark_entries_billed
// reflects the billing. The first match wins, so descriptions within a test must differ. Callers
// that use -> need the entry to have been added before; prepare_billit_draft also accepts the
// nullopt, as "nothing selected".
std::optional<EntryRow> entry_named(Database& db, const QString& description) {
    for (const EntryRow& row : db.entries()) {
        if (row.description() == description)
            return row;
    }
    return std::nullopt;
}

// Builds a row in memory with neither id nor client set, which is enough for sorting and for the
// text functions but not for draft_entries, which selects by client.
EntryRow row(const QString& date, const QString& start, const QString& end, const QString& description) {
    EntryRow entry;
    entry.set_work_date(date);
    entry.set_start_time(start);
    entry.set_end_time(end);
    entry.set_description(description);
    return entry;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. The class has no fields, and tests that need a database make their own
// StoreFixture, so they do not depend on each other's order.
class TestDraftInvoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void draft_takes_unbilled_billable_entries_of_the_client_in_line_order() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme", "BE0123456789", "", 6550);
        const qint64 other = db.add_customer("Other", "", "o@x.be", 5000);
        db.add_entry(store.entry("2024-06-04", "08:00", "09:00", "next day", 1, acme));
        db.add_entry(store.entry("2024-06-03", "13:00", "14:00", "afternoon", 1, acme));
        // This entry is added before the next one with the same start, yet is expected after it:
        // the store lists the higher id first. The sort therefore has to be stable, or this pair
        // could swap.
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "same start, lower id", 2, acme));
        db.add_entry(store.entry("2024-06-03", "09:00", "09:30", "same start, higher id", 1, acme));
        db.add_entry(store.entry("2024-06-02", "17:00", "18:00", "earliest", 3, acme));
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "not billable", 1, acme, 0));
        db.add_entry(store.entry("2024-06-03", "07:00", "08:00", "billed", 1, acme));
        db.add_entry(store.entry("2024-06-03", "08:00", "08:30", "order id 0", 1, acme));
        db.add_entry(store.entry("2024-06-01", "09:00", "10:00", "other client", 1, other));
        db.add_entry(store.entry("2024-06-01", "09:00", "10:00", "no client"));
        // The id is looked up after the insert because the store assigns it. Order 501 takes this
        // entry out of the draft, while the order id of 0 set below leaves its entry in.
        db.mark_entries_billed({entry_named(db, "billed")->id}, 501);
        // An order id of 0 counts as not billed.
        store.raw()->exec("UPDATE entries SET billit_order_id = 0 WHERE description = 'order id 0'");

        // Dates, then start times, ascending; the two entries of 2024-06-03 09:00 keep the store's order.
        QCOMPARE(descriptions(draft_entries(acme, db.entries())),
                 QStringList({"earliest", "order id 0", "same start, higher id", "same start, lower id", "afternoon",
                              "next day"}));
        // The entry without a client shows up in neither client's list.
        QCOMPARE(descriptions(draft_entries(other, db.entries())), QStringList({"other client"}));
    }

    // The emoji is U+1F600, in UTF-16 the pair D83D DE00, and the replacement character is U+FFFD.
    // Comparing 16-bit units would put D83D before FFFD and so the emoji first; by code point FFFD
    // is less than 1F600. Both pairs start in the wrong order, so leaving the rows untouched
    // fails.
    void line_order_compares_texts_by_code_point() {
        // Texts that a database written elsewhere may hold: "9:30" sorts after "10:00" as text, and a
        // character beyond U+FFFF after one of E000-FFFF, as the store sorts them.
        std::vector<EntryRow> rows{
            row("2024-06-03", "9:30", "11:00", "nine"),
            row("2024-06-03", "10:00", "11:00", "ten"),
            row(QString::fromUtf8("2024-06-03\xf0\x9f\x98\x80"), "", "", "emoji"),
            row(QString::fromUtf8("2024-06-03\xef\xbf\xbd"), "", "", "replacement"),
        };
        sort_invoice_lines(rows);
        QCOMPARE(descriptions(rows), QStringList({"ten", "nine", "replacement", "emoji"}));
    }

    // The values streamed into a row must follow the order and types of these columns. Rows with
    // more than one problem show which check comes first, because just one text can be returned.
    void preview_checks_in_order_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("active");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("open_left");
        QTest::addColumn<int>("box"); // -1: the preview opens
        QTest::addColumn<QString>("text");
        const int opens = -1;
        const int information = int(DraftRefusal::Box::Information);
        const int warning = int(DraftRefusal::Box::Warning);
        const QString vat = "BE0123456789";
        QTest::newRow("nothing selected") << u""_s << true << qint64(6550) << vat << u""_s << true << information
                                          << u"Selecteer eerst een registratie van de klant."_s;
        QTest::newRow("entry without client") << u"no client"_s << true << qint64(6550) << vat << u""_s << true
                                              << warning << u"Deze registratie heeft geen klant."_s;
        // The entry still points at its client, but a deactivated client counts as not found, even
        // though the rate and VAT number are in order.
        QTest::newRow("client deactivated") << u"open"_s << false << qint64(6550) << vat << u""_s << true << warning
                                            << u"De klant kon niet worden gevonden."_s;
        QTest::newRow("rate before VAT and e-mail")
            << u"open"_s << true << qint64(0) << u""_s << u""_s << true << warning
            << u"Vul eerst een standaard uurtarief in bij deze klant."_s;
        QTest::newRow("no VAT number or e-mail")
            << u"open"_s << true << qint64(6550) << u""_s << u""_s << true << warning
            << u"Vul eerst het btw-nummer of e-mailadres van deze klant in. Zo kan Billit de klant correct herkennen."_s;
        // With open_left false the selected entry is itself billed. The client's other entries are
        // not billable or already billed, so the draft would be empty; this is reported as
        // information, not as a warning.
        QTest::newRow("nothing left to bill") << u"open"_s << true << qint64(6550) << vat << u""_s << false
                                              << information << u"Deze klant heeft geen nieuwe factureerbare uren."_s;
        // The open entry lasts 90 minutes, so the amount would be 1.5 times the largest qint64.
        QTest::newRow("amounts beyond 64 bits")
            << u"open"_s << true << std::numeric_limits<qint64>::max() << vat << u""_s << true << warning
            << u"De bedragen van deze conceptfactuur zijn te groot om te berekenen."_s;
        QTest::newRow("VAT number alone")
            << u"open"_s << true << qint64(6550) << vat << u""_s << true << opens << u""_s;
        QTest::newRow("e-mail alone") << u"open"_s << true << qint64(6550) << u""_s << u"a@b.be"_s << true << opens
                                      << u""_s;
        // The selected entry serves to find the client and need not be part of the draft: here and
        // in the next row the draft still holds just "open".
        QTest::newRow("non-billable entry selected")
            << u"not billable"_s << true << qint64(6550) << vat << u""_s << true << opens << u""_s;
        QTest::newRow("billed entry selected")
            << u"billed"_s << true << qint64(6550) << vat << u""_s << true << opens << u""_s;
    }
    void preview_checks_in_order() {
        QFETCH(QString, selected);
        QFETCH(bool, active);
        QFETCH(qint64, rate);
        QFETCH(QString, vat);
        QFETCH(QString, email);
        QFETCH(bool, open_left);
        QFETCH(int, box);
        QFETCH(QString, text);
        StoreFixture store;
        Database& db = *store.db;
        const qint64 client = db.add_customer("Acme", vat, email, rate);
        // These 90 minutes are what the totals at the end of the test rest on; another end time
        // changes both numbers there.
        db.add_entry(store.entry("2024-06-03", "09:00", "10:30", "open", 1, client));
        db.add_entry(store.entry("2024-06-03", "11:00", "12:00", "not billable", 1, client, 0));
        db.add_entry(store.entry("2024-06-03", "13:00", "14:00", "billed", 1, client));
        db.add_entry(store.entry("2024-06-03", "15:00", "16:00", "no client"));
        db.mark_entries_billed({entry_named(db, "billed")->id}, 700);
        // All billing has to happen before prepare_billit_draft, which works on the lists of
        // customers and entries handed to it at that moment.
        if (!open_left)
            db.mark_entries_billed({entry_named(db, "open")->id}, 701);
        // The expected 3 matches the client's entries added above: open, not billable and billed.
        // Adding another entry for this client means adjusting it.
        if (!active)
            QCOMPARE(db.delete_customer(client), 3); // it has entries, so it is deactivated

        const auto result = prepare_billit_draft(entry_named(db, selected), db.customers(), db.entries());
        // The -1 for "opens" works as long as the Box values are not negative; a negative one
        // would send a refusal row into the branch for opened previews.
        if (box >= 0) {
            // get_if gives a null pointer when the result holds the other type, so QVERIFY can
            // report it before anything is dereferenced.
            const DraftRefusal* refusal = std::get_if<DraftRefusal>(&result);
            QVERIFY(refusal);
            QCOMPARE(int(refusal->box), box);
            QCOMPARE(refusal->text, text);
            return;
        }
        const DraftInvoice* draft = std::get_if<DraftInvoice>(&result);
        QVERIFY(draft);
        QCOMPARE(draft->customer.id, client);
        QCOMPARE(draft->customer.hourly_rate_cents, rate);
        QCOMPARE(descriptions(draft->entries), QStringList({"open"}));
        QCOMPARE(draft->amounts.total_minutes, 90);
        // 90 minutes at 65,50 is 9825 cents, plus 2063 VAT makes 11888. This holds because every
        // row that opens the preview uses the rate 6550.
        QCOMPARE(draft->amounts.incl_cents, 11888);
    }

    // Follows one client through billing: a draft, a refusal once its entry is billed, and a new
    // draft after more work is added.
    void billed_draft_leaves_nothing_for_the_next_preview() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 client = db.add_customer("Acme", "BE0123456789", "", 6550);
        db.add_entry(store.entry("2024-06-03", "09:00", "10:30", "work", 1, client));
        const auto first = prepare_billit_draft(entry_named(db, "work"), db.customers(), db.entries());
        QVERIFY(std::holds_alternative<DraftInvoice>(first));
        // Bills by the id taken from the draft itself, so the draft's rows must carry the ids of
        // the store.
        db.mark_entries_billed({std::get<DraftInvoice>(first).entries.front().id}, 815);

        const auto second = prepare_billit_draft(entry_named(db, "work"), db.customers(), db.entries());
        QVERIFY(std::holds_alternative<DraftRefusal>(second));
        QCOMPARE(std::get<DraftRefusal>(second).text,
                 QStringLiteral("Deze klant heeft geen nieuwe factureerbare uren."));

        db.add_entry(store.entry("2024-06-04", "09:00", "09:20", "more work", 1, client));
        // The selected entry is still the billed "work". It leads to the client, and the draft
        // holds the new entry alone.
        const auto third = prepare_billit_draft(entry_named(db, "work"), db.customers(), db.entries());
        QVERIFY(std::holds_alternative<DraftInvoice>(third));
        QCOMPARE(descriptions(std::get<DraftInvoice>(third).entries), QStringList({"more work"}));
    }

    void preview_texts() {
        DraftInvoice draft;
        // The accented letter is written as its UTF-8 bytes. A hex escape swallows all hex digits
        // that follow it, so a digit or a letter a to f must not come directly after one.
        draft.customer = ClientRow{4, QString::fromUtf8("Caf\xc3\xa9 Noord"), 1, "BE0123456789", "info@cafe.be", 6550};
        draft.entries = {row("2024-06-03", "09:00", "10:30", QString::fromUtf8("Analyse caf\xc3\xa9")),
                         row("2024-06-04", "13:00", "15:05", "Overleg")};
        // Dereferenced without a check because 90 + 125 = 215 minutes at this rate fits easily.
        draft.amounts = *invoice_amounts(draft.entries, 6550);

        const std::vector<DraftSummaryRow> summary = draft_summary(draft);
        QStringList rows;
        for (const DraftSummaryRow& row : summary)
            rows << row.label + " = " + row.value;
        // The total is written in hours and minutes, 215 = 3 × 60 + 35, whereas the invoice lines
        // below use decimal hours.
        QCOMPARE(rows, QStringList({QString::fromUtf8("Klant = Caf\xc3\xa9 Noord"), "Btw / e-mail = BE0123456789",
                                    "Registraties = 2", "Totaal uren = 3u 35m",
                                    QString::fromUtf8("Uurtarief = \xe2\x82\xac 65,50")}));
        // The VAT number takes precedence while both are present; once it is cleared, the same
        // row, index 1, falls back to the e-mail address.
        draft.customer.vat_number.clear();
        QCOMPARE(draft_summary(draft)[1].value, QStringLiteral("info@cafe.be"));

        // 125 minutes is 2.0833 hours, shown as 2.08. The last line ends in a line break too.
        QCOMPARE(invoice_lines_text(draft.entries),
                 QString::fromUtf8("2024-06-03  1.50 u  Analyse caf\xc3\xa9  (09:00-10:30)\n"
                                   "2024-06-04  2.08 u  Overleg  (13:00-15:05)\n"));
        // 215 minutes at 65,50: 234.7083… → 234,71; VAT 49.2891 → 49,29; together 284,00.
        QCOMPARE(draft_totals_text(draft.amounts),
                 QString::fromUtf8("Excl. btw: \xe2\x82\xac 234,71    Btw 21%: \xe2\x82\xac 49,29    Totaal: "
                                   "\xe2\x82\xac 284,00"));
    }
};

// Starts a QCoreApplication without a GUI, so the tests need no display. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDraftInvoice)
#include "test_draft_invoice.moc"
