// The rules behind the clients and categories views that need no window: the client dialog's checks, the
// delete question, the client table's cells, the category colours, the week and the card grid.
#include "core/language.h"
#include "core/palette.h"
#include "support/fixed_clock.h"
#include "views/category_rules.h"
#include "views/customer_form.h"
#include "views/customer_rows.h"
#include "views/entry_form.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Calls the form checks and the display and sum rules directly with typed text or rows built in
// memory, and compares messages, cells and numbers. The form tables pin down the order of the
// checks as well: where several fields are wrong, the expected message shows which check comes
// first. Accepted input is also compared in its normalised form. Language and theme belong to the
// whole program, so the slots that change them set them again before they end, as later slots
// expect Dutch texts.
const QString NAME_MESSAGE = QStringLiteral("Vul een klantnaam in.");
const QString EMAIL_MESSAGE = QStringLiteral("Controleer het e-mailadres.");
const QString RATE_MESSAGE = QStringLiteral("Vul een geldig uurtarief in, bijvoorbeeld 65,00.");
const QString NEGATIVE_MESSAGE = QStringLiteral("Het uurtarief kan niet negatief zijn.");

// Stores the texts as given, so a test can pass reversed times or an unreadable date on purpose.
// Without a customer the entry belongs to no client.
EntryRow entry(qint64 project, std::optional<qint64> customer, const QString& date, const QString& start,
               const QString& end, int billable = 1) {
    EntryRow row;
    row.project_id = project;
    row.set_customer_id(customer);
    row.set_work_date(date);
    row.set_start_time(start);
    row.set_end_time(end);
    row.billable = billable;
    return row;
}
} // namespace

class TestViewRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entry_form_checks_in_order_data() {
        QTest::addColumn<QStringList>("typed"); // client, description, category, date, start, end
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("stored"); // date, start, end, description (only when accepted)
        const QString times = QStringLiteral("Controleer datum en tijd (bijv. 6u, 16u of 09:30).");
        const QString missing = QStringLiteral("Vul klant, uitgevoerd werk en categorie in.");
        const QString order = QStringLiteral("De eindtijd moet na de starttijd liggen.");
        // The stored list may be left out for refused rows, as it is compared only when the form
        // is accepted.
        const auto row = [](const char* name, const QStringList& typed, const QString& error,
                            const QStringList& stored = {}) { QTest::newRow(name) << typed << error << stored; };
        // Short times and the compact date are written out in full and the description is trimmed.
        // The client name keeps its trailing blank.
        row("accepted and normalised", {"acme ", " Montage ", "Klantwerk", "20240603", "6u", "16 uur"}, QString(),
            {"2024-06-03", "06:00", "16:00", "Montage"});
        // ISO year 2026 has 53 weeks, and the last one ends on Sunday 3 January 2027, so the
        // stored year differs from the typed one.
        row("ISO week date", {"Acme", "x", "Klantwerk", "2026-W53-7", "9", "10"}, QString(),
            {"2027-01-03", "09:00", "10:00", "x"});
        // Client and description are empty too, but the date and times are checked before the
        // required fields.
        row("bad date before empty client", {"", "", "Klantwerk", "2024-02-30", "9", "10"}, times);
        row("bad start", {"Acme", "x", "Klantwerk", "2024-06-03", "25", "10"}, times);
        // A dot is not accepted between hours and minutes.
        row("bad end", {"Acme", "x", "Klantwerk", "2024-06-03", "9", "9.30"}, times);
        row("blank client", {"  ", "x", "Klantwerk", "2024-06-03", "9", "10"}, missing);
        row("blank description", {"Acme", "  ", "Klantwerk", "2024-06-03", "9", "10"}, missing);
        row("no category", {"Acme", "x", "", "2024-06-03", "9", "10"}, missing);
        // The times are readable but reversed; the missing client is reported because the order is
        // checked last.
        row("missing fields before the order", {"", "x", "Klantwerk", "2024-06-03", "10", "9"}, missing);
        row("end before start", {"Acme", "x", "Klantwerk", "2024-06-03", "10", "9"}, order);
        // Times are compared after normalising: 10 and 10:00 are both 10:00, which leaves no
        // duration.
        row("end equals start", {"Acme", "x", "Klantwerk", "2024-06-03", "10", "10:00"}, order);
    }
    void entry_form_checks_in_order() {
        QFETCH(QStringList, typed);
        QFETCH(QString, error);
        QFETCH(QStringList, stored);
        // The last argument is the billable choice, which is why the form below must hold 0.
        const EntryFormCheck check =
            check_entry_form(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5], false);
        QCOMPARE(check.error, error);
        QCOMPARE(check.ok(), error.isEmpty());
        if (check.ok()) {
            const EntryForm& form = check.form;
            QCOMPARE(QStringList({form.work_date, form.start_time, form.end_time, form.description}), stored);
            QCOMPARE(form.customer_name, typed[0]); // as typed: the store trims it and finds the client
            QCOMPARE(form.project_name, typed[2]);
            QCOMPARE(form.billable, 0);
        }
    }

    void customer_form_checks_in_order_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("error");
        // name, e-mail, VAT, cents of the stored form (only when accepted)
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("blank name comes first")
            << u"   "_s << u""_s << u"no-at"_s << u"abc"_s << NAME_MESSAGE << QStringList();
        QTest::newRow("e-mail before rate")
            << u"Acme"_s << u""_s << u"info"_s << u"abc"_s << EMAIL_MESSAGE << QStringList();
        QTest::newRow("no dot after the at")
            << u"Acme"_s << u""_s << u"info@acme"_s << u""_s << EMAIL_MESSAGE << QStringList();
        // The domain starts after the last at sign. Here that is host, and the dots before it do
        // not count.
        QTest::newRow("dot only before the last at")
            << u"Acme"_s << u""_s << u"a.b@c.d@host"_s << u""_s << EMAIL_MESSAGE << QStringList();
        QTest::newRow("dot only before the at")
            << u"Acme"_s << u""_s << u"first.last@host"_s << u""_s << EMAIL_MESSAGE << QStringList();
        // A thousands dot together with a decimal comma is refused, not guessed at.
        QTest::newRow("invalid rate") << u"Acme"_s << u""_s << u""_s << u"1.000,50"_s << RATE_MESSAGE << QStringList();
        // This reads as a number but would be 1e32 cents, while a 64-bit integer ends near 9.2e18.
        QTest::newRow("rate too large for cents")
            << u"Acme"_s << u""_s << u""_s << u"1e30"_s << RATE_MESSAGE << QStringList();
        // An infinite amount is no valid rate, and that is decided before its sign is looked at.
        QTest::newRow("invalid rate before negative")
            << u"Acme"_s << u""_s << u""_s << u"-inf"_s << RATE_MESSAGE << QStringList();
        // The sign is judged after rounding to cents: -0.5 cent becomes -1 and is refused, while
        // -0.4 cent in the next row becomes 0 and is accepted.
        QTest::newRow("negative rate") << u"Acme"_s << u""_s << u""_s << u"-0,005"_s << NEGATIVE_MESSAGE
                                       << QStringList();
        QTest::newRow("tiny negative rounds to zero")
            << u"Acme"_s << u""_s << u""_s << u"-0,004"_s << u""_s << QStringList({"Acme", "", "", "0"});
        // The VAT number loses its inner blank and goes to upper case but keeps its dots. The euro
        // sign is dropped from the rate, and 65,50 becomes 6550 cents.
        QTest::newRow("everything trimmed")
            << u"  Acme BV  "_s << u"  be 0123.456.789 "_s << u" info@acme.be "_s << u" € 65,50 "_s << u""_s
            << QStringList({"Acme BV", "info@acme.be", "BE0123.456.789", "6550"});
        // Only the part after the at sign has to be filled in, and the dash in the VAT number
        // stays.
        QTest::newRow("nothing needed before the at")
            << u"Acme"_s << u"nl-853 b01"_s << u"@acme.be"_s << u"65"_s << u""_s
            << QStringList({"Acme", "@acme.be", "NL-853B01", "6500"});
        QTest::newRow("only the part after the last at counts")
            << u"Acme"_s << u""_s << u"x@y@mail.acme.be"_s << u""_s << u""_s
            << QStringList({"Acme", "x@y@mail.acme.be", "", "0"});
        // The e-mail address is optional: blanks are trimmed away first, and an empty result is
        // not checked. An empty rate is stored as 0 cents.
        QTest::newRow("blank e-mail is empty")
            << u"Acme"_s << u""_s << u"   "_s << u""_s << u""_s << QStringList({"Acme", "", "", "0"});
    }
    void customer_form_checks_in_order() {
        QFETCH(QString, name);
        QFETCH(QString, vat);
        QFETCH(QString, email);
        QFETCH(QString, rate);
        QFETCH(QString, error);
        QFETCH(QStringList, stored);
        const CustomerFormCheck check = check_customer_form(name, vat, email, rate);
        QCOMPARE(check.error, error);
        QCOMPARE(check.ok(), error.isEmpty());
        // A refused form is not looked into; for those rows the message alone counts.
        if (check.ok()) {
            QCOMPARE(QStringList({check.form.name, check.form.email, check.form.vat_number,
                                  QString::number(check.form.hourly_rate_cents)}),
                     stored);
        }
    }

    void customer_form_speaks_english() {
        set_app_language(QStringLiteral("en"));
        QCOMPARE(check_customer_form("", "", "", "").error, QStringLiteral("Enter a client name."));
        QCOMPARE(check_customer_form("A", "", "a", "").error, QStringLiteral("Check the email address."));
        QCOMPARE(check_customer_form("A", "", "", "x").error,
                 QStringLiteral("Enter a valid hourly rate, for example 65.00."));
        QCOMPARE(check_customer_form("A", "", "", "-1").error, QStringLiteral("The hourly rate cannot be negative."));
        QCOMPARE(duplicate_customer_message(), QStringLiteral("This client already exists."));
        // Puts Dutch back for the slots after this one. The same call now gives the Dutch text, so
        // messages are looked up when asked for.
        set_app_language(QStringLiteral("nl"));
        QCOMPARE(duplicate_customer_message(), QStringLiteral("Deze klant bestaat al."));
    }

    void delete_question_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        // With no entries the question ends after its first sentence; the paragraph about entries
        // that are kept appears from one entry on.
        QTest::newRow("no entries") << u"nl"_s << 0 << u"Klant \u201cAcme %2\u201d verwijderen?"_s;
        QTest::newRow("three entries")
            << u"nl"_s << 3
            << u"Klant \u201cAcme %2\u201d verwijderen?\n\nDe 3 bestaande registratie(s) blijven bewaard."_s;
        QTest::newRow("English, no entries") << u"en"_s << 0 << u"Delete client \u201cAcme %2\u201d?"_s;
        QTest::newRow("English, one entry")
            << u"en"_s << 1
            << u"Delete client \u201cAcme %2\u201d?\n\nThe 1 existing entry or entries will be retained."_s;
    }
    void delete_question() {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, question);
        set_app_language(language);
        // A name that looks like a placeholder stays as it is.
        QCOMPARE(delete_customer_question(QStringLiteral("Acme %2"), count), question);
        set_app_language(QStringLiteral("nl"));
    }

    void customer_table_cells() {
        const std::vector<ClientRow> clients = {
            {7, QStringLiteral("Acme"), 1, QStringLiteral("BE0123.456.789"), QStringLiteral("info@acme.be"), 6500},
            {3, QStringLiteral("beta"), 1, QString(), QString(), 0},
            {9, QStringLiteral("Cheap"), 1, QString(), QString(), 5},
        };
        // Client 7 gets 510 minutes from the first entry and 45 from the second, which counts
        // although it is not billable. The next two add 0 minutes but are still counted as
        // entries: 4 entries and 555 minutes, shown as 9u 15m.
        const std::vector<EntryRow> entries = {
            entry(1, 7, QStringLiteral("2024-06-03"), QStringLiteral("09:00"), QStringLiteral("17:30")),
            entry(2, 7, QStringLiteral("2024-06-10"), QStringLiteral("10:00"), QStringLiteral("10:45"), 0),
            // An end before the start adds nothing; a time stored by another program counts as 0 minutes.
            entry(1, 7, QStringLiteral("2023-12-31"), QStringLiteral("17:00"), QStringLiteral("09:00")),
            entry(1, 7, QStringLiteral("2024-01-02"), QStringLiteral("9.30"), QStringLiteral("12:00")),
            // Entries of a client that is not listed, and entries without client, are left out.
            entry(1, 4, QStringLiteral("2030-01-01"), QStringLiteral("08:00"), QStringLiteral("18:00")),
            entry(1, std::nullopt, QStringLiteral("2030-01-01"), QStringLiteral("08:00"), QStringLiteral("18:00")),
        };
        // Rows keep the order of the client list, so they can be checked by position.
        const std::vector<CustomerTableRow> rows = customer_table_rows(clients, EntrySums::of(entries));
        // A failed comparison leaves the slot, so the indexing below is reached only with three
        // rows.
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[0].id, qint64(7));
        QCOMPARE(QStringList(rows[0].cells.begin(), rows[0].cells.end()),
                 QStringList({"Acme", "info@acme.be", "BE0123.456.789", "€ 65,00", "4", "9u 15m", "2024-06-10"}));
        QCOMPARE(rows[1].id, qint64(3));
        // A client without entries keeps its row. Missing texts, a zero rate and a missing last
        // date become dashes, while the count and the duration show zero.
        QCOMPARE(QStringList(rows[1].cells.begin(), rows[1].cells.end()),
                 QStringList({"beta", "—", "—", "—", "0", "0u 00m", "—"}));
        // Cents are padded to two digits: 5 is 0,05 and not 0,5.
        QCOMPARE(rows[2].cells[3], QStringLiteral("€ 0,05"));
    }

    void category_colour_rotation() {
        // The three seed categories are there: the next ones go orange, red, primary, blue, purple.
        QCOMPARE(category_color(3), QStringLiteral("#e8873a"));
        QCOMPARE(category_color(4), QStringLiteral("#d85757"));
        QCOMPARE(category_color(5), QStringLiteral("#0f766e"));
        // The list has five colours and the number wraps around: 5 gives the first colour again,
        // just as 0 does below.
        QCOMPARE(category_color(6), QStringLiteral("#3b82f6"));
        QCOMPARE(category_color(7), QStringLiteral("#8b5cf6"));
        QCOMPARE(category_color(0), QStringLiteral("#0f766e"));
        // The first colour is the primary colour in effect since start-up.
        apply_theme(QStringLiteral("#2563EB"), QString());
        // 10 is again a multiple of five, so it gives the first colour, which now follows the
        // theme instead of a fixed value.
        QCOMPARE(category_color(10), QStringLiteral("#2563EB"));
        apply_theme(QString(), QString());
    }

    void week_bounds_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("monday");
        QTest::addColumn<QString>("sunday");
        QTest::newRow("Wednesday") << QDate(2024, 6, 5) << u"2024-06-03"_s << u"2024-06-09"_s;
        QTest::newRow("Monday") << QDate(2024, 6, 3) << u"2024-06-03"_s << u"2024-06-09"_s;
        // Weeks run from Monday to Sunday, so a Sunday belongs to the Monday six days earlier, not
        // to the next day's week.
        QTest::newRow("Sunday") << QDate(2024, 6, 9) << u"2024-06-03"_s << u"2024-06-09"_s;
        // 1 January 2025 is a Wednesday, so its week starts in the old year.
        QTest::newRow("across the new year") << QDate(2025, 1, 1) << u"2024-12-30"_s << u"2025-01-05"_s;
    }
    void week_bounds() {
        QFETCH(QDate, today);
        QFETCH(QString, monday);
        QFETCH(QString, sunday);
        // One minute before midnight, so a rule that slipped to the next day would give the wrong
        // week on Sunday.
        const FixedClock clock(QDateTime(today, QTime(23, 59)));
        const WeekBounds week = current_week(clock);
        QCOMPARE(week.monday, monday);
        QCOMPARE(week.sunday, sunday);
    }

    void week_minutes_per_category() {
        // The entries below count on the default fixed clock lying in the week of 3 to 9 June
        // 2024.
        const WeekBounds week = current_week(FixedClock());
        const std::vector<EntryRow> entries = {
            entry(1, std::nullopt, QStringLiteral("2024-06-03"), QStringLiteral("09:00"), QStringLiteral("10:00")),
            entry(1, 5, QStringLiteral("2024-06-09"), QStringLiteral("22:00"), QStringLiteral("23:59"), 0),
            entry(1, 5, QStringLiteral("2024-06-02"), QStringLiteral("09:00"), QStringLiteral("17:00")),
            entry(1, 5, QStringLiteral("2024-06-10"), QStringLiteral("09:00"), QStringLiteral("17:00")),
            entry(1, 5, QStringLiteral("2024-06-05"), QStringLiteral("12:00"), QStringLiteral("11:00")),
            entry(2, 5, QStringLiteral("2024-06-04"), QStringLiteral("08:00"), QStringLiteral("08:30")),
            entry(2, 5, QStringLiteral("2024-06-04"), QStringLiteral("08:00:00"), QStringLiteral("09:00")),
            entry(3, 5, QStringLiteral("4 juni"), QStringLiteral("08:00"), QStringLiteral("09:00")),
        };
        const auto minutes = week_minutes_by_category(EntrySums::of(entries), week);
        // Both edges of the week count: 60 minutes on Monday and 119 on Sunday, from 22:00 to
        // 23:59. The days just outside it are left out, and the entry that ends before it starts
        // adds nothing.
        QCOMPARE(minutes.at(1), qint64(60 + 119));
        // Only the half hour counts. A start written with seconds is not read as a time, so that
        // entry adds no minutes.
        QCOMPARE(minutes.at(2), qint64(30));
        // The only entry of category 3 has an unreadable date and falls in no week. The category
        // is then absent from the map, not present with 0, so a reader must allow for a missing
        // key.
        QVERIFY(!minutes.contains(3));
    }

    void card_grid_cells_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("first") << 0 << 0 << 0;
        QTest::newRow("third") << 2 << 0 << 2;
        QTest::newRow("fourth starts a row") << 3 << 1 << 0;
        // Cards fill rows of three from the left: index 7 is row 7 / 3 = 2 and column 7 % 3 = 1,
        // both counted from 0.
        QTest::newRow("eighth") << 7 << 2 << 1;
    }
    void card_grid_cells() {
        QFETCH(int, index);
        QFETCH(int, row);
        QFETCH(int, column);
        const GridCell cell = card_cell(index);
        QCOMPARE(cell.row, row);
        QCOMPARE(cell.column, column);
    }

    void badge_letter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge");
        QTest::newRow("lower-case first letter") << u"klantwerk"_s << u"K"_s;
        QTest::newRow("accented") << u"één"_s << u"É"_s;
        // Upper case can be longer than the letter it comes from, so a badge may hold two
        // characters.
        QTest::newRow("sharp s") << u"ßtraat"_s << u"SS"_s;
        // This letter takes two UTF-16 units. Taking only the first would leave half a character,
        // so the pair must stay together.
        QTest::newRow("outside the basic plane") << u"\U0001D4B6bc"_s << u"\U0001D4B6"_s;
        // An empty name has no first letter to take and gives an empty badge.
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void badge_letter() {
        QFETCH(QString, name);
        QFETCH(QString, badge);
        QCOMPARE(badge_text(name), badge);
    }
};

QTEST_GUILESS_MAIN(TestViewRules)
#include "test_view_rules.moc"
