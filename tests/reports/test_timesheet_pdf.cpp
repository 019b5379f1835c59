// The timesheet PDF read back with poppler-utils: it opens as A4, holds the user, the client, the period, the
// entries and the totals, runs over several pages when long, wraps long texts within their column without
// splitting a row over two pages, says whose hours they are when the sheet holds more than one person's, and
// a file that cannot be written gives the reason and leaves what was there.
#include "core/language.h"
#include "reports/timesheet_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The output of a poppler tool for the file; fails the test when the tool is missing or refuses the file.
QString poppler(const QString& tool, QStringList arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s is missing: install poppler-utils (scripts/packages.sh)", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of the PDF as pdftotext reads it: its page (from 1) and its box in points from the page's top left.
struct Word {
    int page = 0;
    QRectF box;
    QString text;
};

std::vector<Word> words_of(const QString& path) {
    const QString html = poppler(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s});
    static const QRegularExpression token(
        u"<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    std::vector<Word> words;
    int page = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(u"<page"_s)) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
        text.replace(u"&amp;"_s, u"&"_s);
        words.push_back(Word{page,
                             QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                    QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())),
                             text});
    }
    return words;
}

// The words of the PDF that are `text`.
std::vector<Word> find_words(const std::vector<Word>& words, const QString& text) {
    std::vector<Word> found;
    for (const Word& word : words) {
        if (word.text == text)
            found.push_back(word);
    }
    return found;
}

// The one word that is `text`; nothing when there is none or more than one.
std::optional<Word> only_word(const std::vector<Word>& words, const QString& text) {
    const std::vector<Word> found = find_words(words, text);
    if (found.size() != 1)
        return std::nullopt;
    return found.front();
}

// The words in reading order: by page, by line (words whose tops differ by less than a point), then left to right.
QStringList reading_order(std::vector<Word> words) {
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.box.top() - b.box.top()) >= 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const Word& word : words)
        texts << word.text;
    return texts;
}

Timesheet sample(int lines) {
    Timesheet sheet;
    sheet.user_name = u"Eva Peeters"_s;
    sheet.client_name = u"Acme Consulting"_s;
    sheet.vat_number = u"BE0123456789"_s;
    sheet.month = QDate(2024, 6, 1);
    sheet.hourly_rate_cents = 6550;
    for (int i = 0; i < lines; ++i) {
        const bool billable = i % 5 != 4;
        sheet.lines.push_back(TimesheetLine{QDate(2024, 6, 1 + i % 30).toString(Qt::ISODate), u"09:00"_s, u"10:30"_s,
                                            QStringLiteral("Werk nummer %1 aan de huisstijl").arg(i), u"Klantwerk"_s,
                                            90, billable, QString()});
    }
    return sheet;
}

} // namespace

class TestTimesheetPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { set_app_language(u"nl"_s); }

    void holds_the_sheet_and_its_totals() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        QCOMPARE(write_timesheet_pdf(path, sample(4)), std::nullopt);
        const QString info = poppler(u"pdfinfo"_s, {path});
        QVERIFY2(info.contains(u"Pages:           1"_s), qPrintable(info));
        QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
        const QString text = poppler(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        for (const QString& expected :
             {u"Urenstaat"_s, u"Eva Peeters"_s, u"Klant: Acme Consulting"_s, u"Btw-nummer: BE0123456789"_s,
              u"Periode: juni 2024"_s, u"2024-06-01"_s, u"09:00–10:30"_s, u"Werk nummer 3 aan de huisstijl"_s,
              u"Klantwerk"_s, u"1u 30m"_s, u"€ 65,50"_s}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u" not in:\n"_s + text));
        }
        // Four lines of 1u 30m, all billable: 6 hours at € 65,50.
        QVERIFY2(text.contains(QRegularExpression(u"Totaal\\s+6u 00m"_s)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"Factureerbaar\\s+6u 00m"_s)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"Bedrag excl. btw\\s+€ 393,00"_s)), qPrintable(text));
    }

    void long_sheet_runs_over_pages_in_english() {
        set_app_language(u"en"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"timesheet.pdf"_s);
        Timesheet sheet = sample(120);
        sheet.hourly_rate_cents = 0;
        sheet.user_name.clear();
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const QString info = poppler(u"pdfinfo"_s, {path});
        const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info);
        QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() >= 3, qPrintable(info));
        const QString text = poppler(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        // 120 lines of 90 minutes, every fifth not billable.
        QVERIFY2(text.contains(QRegularExpression(u"Total\\s+180u 00m"_s)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"Billable\\s+144u 00m"_s)), qPrintable(text));
        QVERIFY(text.contains(u"Werk nummer 119 aan de huisstijl"_s));
        QVERIFY(text.contains(u"(not billable)"_s));
        QVERIFY(!text.contains(u"Amount"_s)); // no rate, no amount
        QVERIFY(!text.contains(u"Eva"_s));
        // The headings again on every page.
        QCOMPARE(text.count(u"Description"_s), pages.captured(1).toInt());
    }

    // A sheet of a client without hourly rate (or of the hours without client) says how many billable hours have
    // no rate and where to set it; a sheet with a rate, or without billable hours, says nothing of it.
    void billable_hours_without_rate_are_flagged_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("flag"); // empty: none
        // Every fifth line of 1u 30m is not billable: 12 of 15 lines are, 18 hours.
        QTest::newRow("no rate") << u"nl"_s << qint64(0) << 15
                                 << u"18u 00m zonder uurtarief. Stel het uurtarief in bij Klanten."_s;
        QTest::newRow("no rate, english")
            << u"en"_s << qint64(0) << 15 << u"18u 00m without hourly rate. Set the hourly rate under Clients."_s;
        QTest::newRow("a rate") << u"nl"_s << qint64(6550) << 15 << QString();
        QTest::newRow("nothing billable") << u"nl"_s << qint64(0) << 0 << QString();
    }

    void billable_hours_without_rate_are_flagged() {
        QFETCH(QString, language);
        QFETCH(qint64, rate);
        QFETCH(int, lines);
        QFETCH(QString, flag);
        set_app_language(language);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        Timesheet sheet = sample(lines);
        sheet.hourly_rate_cents = rate;
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const QString text = poppler(u"pdftotext"_s, {u"-raw"_s, path, u"-"_s}).simplified();
        if (flag.isEmpty()) {
            QVERIFY2(!text.contains(u"uurtarief."_s) && !text.contains(u"hourly rate."_s), qPrintable(text));
        } else {
            QVERIFY2(text.contains(flag), qPrintable(flag + u" not in:\n"_s + text));
            // Below the totals.
            QVERIFY(text.indexOf(flag) > text.lastIndexOf(language == u"nl"_s ? u"Factureerbaar"_s : u"Billable"_s));
        }
    }

    // A long description and a long category name wrap within their columns: every word is there, in order, inside
    // the column; the row grows by whole lines while the short rows keep their one-line height.
    void long_texts_wrap_within_their_column_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("description_heading");
        QTest::addColumn<QString>("category_heading");
        QTest::newRow("nl") << u"nl"_s << u"Omschrijving"_s << u"Categorie"_s;
        QTest::newRow("en") << u"en"_s << u"Description"_s << u"Category"_s;
    }

    void long_texts_wrap_within_their_column() {
        QFETCH(QString, language);
        QFETCH(QString, description_heading);
        QFETCH(QString, category_heading);
        set_app_language(language);
        const QString description =
            u"Installatie van onze nieuwe server en migratie der bestaande mailboxen naar het andere platform, daarna "
            "controle op alle backups, firewallregels bijgewerkt, gebruikers ingelicht over wachtwoorden plus korte "
            "opleiding voor secretariaat"_s;
        const QString category = u"Overleg & voorbereiding samen met klant of boekhouder"_s;
        const QStringList description_words = description.split(u' ');
        const QStringList category_words = category.split(u' ');
        QCOMPARE(QSet<QString>(description_words.begin(), description_words.end()).size(), description_words.size());
        Timesheet sheet = sample(4);
        sheet.lines[1].description = description;
        sheet.lines[1].category = category;
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const std::vector<Word> words = words_of(path);
        QVERIFY(!words.empty());

        const std::optional<Word> description_column = only_word(words, description_heading);
        const std::optional<Word> category_column = only_word(words, category_heading);
        const std::vector<Word> durations = find_words(words, u"1u"_s);
        QVERIFY(description_column && category_column && durations.size() == 4);
        const double description_left = description_column->box.left() - 0.5;
        const double category_left = category_column->box.left() - 0.5;
        const double duration_left = durations.front().box.left();
        // The words found once, on the first page, within the column; the others are reported and left out.
        const auto inside = [&](const QStringList& texts, double left, double right) {
            std::vector<Word> found;
            for (const QString& text : texts) {
                const std::optional<Word> word = only_word(words, text);
                if (!word)
                    qWarning() << text << "is not in the PDF once";
                else if (word->box.left() < left || word->box.right() > right || word->page != 1)
                    qWarning() << text << "lies outside its column:" << word->box << "page" << word->page;
                else
                    found.push_back(*word);
            }
            return found;
        };
        const std::vector<Word> description_found = inside(description_words, description_left, category_left);
        QCOMPARE(reading_order(description_found), description_words);
        const std::vector<Word> category_found = inside(category_words, category_left, duration_left);
        QCOMPARE(reading_order(category_found), category_words);

        // Rows from the tops of their dates; the description's lines from the tops of its words.
        std::vector<double> row_tops;
        for (int day = 1; day <= 4; ++day) {
            const std::optional<Word> date = only_word(words, QDate(2024, 6, day).toString(Qt::ISODate));
            QVERIFY(date);
            row_tops.push_back(date->box.top());
        }
        std::vector<double> line_tops;
        for (const Word& word : description_found) {
            if (std::none_of(line_tops.begin(), line_tops.end(),
                             [&](double top) { return std::abs(top - word.box.top()) < 1; }))
                line_tops.push_back(word.box.top());
        }
        std::sort(line_tops.begin(), line_tops.end());
        QVERIFY2(line_tops.size() >= 3, qPrintable(QString::number(line_tops.size())));
        const double line_height = line_tops[1] - line_tops[0];
        const double short_row = row_tops[3] - row_tops[2];
        QVERIFY2(short_row > line_height && short_row < 2 * line_height,
                 qPrintable(u"short row %1, line %2"_s.arg(short_row).arg(line_height)));
        QVERIFY(std::abs((row_tops[1] - row_tops[0]) - short_row) < 0.5);
        const double long_row = row_tops[2] - row_tops[1];
        QVERIFY2(std::abs(long_row - (short_row + static_cast<double>(line_tops.size() - 1) * line_height)) < 1,
                 qPrintable(u"long row %1, short row %2, line %3"_s.arg(long_row).arg(short_row).arg(line_height)));
        // The first line of the description starts level with its date.
        QVERIFY(std::abs(line_tops.front() - row_tops[1]) < 1);
    }

    // Many rows of several lines each: a row that does not fit on the rest of a page starts on the next, under
    // the headings again, and nothing runs into the bottom margin.
    void rows_never_split_across_pages() {
        const QStringList stems = {u"installatie"_s, u"server"_s,     u"migratie"_s,  u"mailbox"_s,
                                   u"platform"_s,    u"controle"_s,   u"backup"_s,    u"firewall"_s,
                                   u"gebruiker"_s,   u"wachtwoord"_s, u"opleiding"_s, u"netwerk"_s,
                                   u"printer"_s,     u"licentie"_s,   u"telefonie"_s, u"documentatie"_s};
        Timesheet sheet = sample(0);
        std::vector<QStringList> row_words;
        for (int row = 0; row < 40; ++row) {
            QStringList texts;
            for (const QString& stem : stems)
                texts << stem + QString::number(row);
            row_words.push_back(texts);
            sheet.lines.push_back(TimesheetLine{QDate(2024, 6, 1 + row % 30).toString(Qt::ISODate), u"09:00"_s,
                                                u"10:00"_s, texts.join(u' '), u"Klantwerk"_s, 60, true, QString()});
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const std::vector<Word> words = words_of(path);
        const std::vector<Word> headings = find_words(words, u"Omschrijving"_s);
        QVERIFY2(headings.size() >= 3, qPrintable(QString::number(headings.size())));
        for (std::size_t i = 0; i < headings.size(); ++i)
            QCOMPARE(headings[i].page, static_cast<int>(i) + 1);
        // A4 is 842 points high; the body ends 16 mm (45 points) above the bottom edge.
        const double bottom = 842 - 45;
        int last_page = 1;
        for (std::size_t row = 0; row < row_words.size(); ++row) {
            const std::optional<Word> first = only_word(words, row_words[row].front());
            QVERIFY2(first, qPrintable(row_words[row].front()));
            const int page = first->page;
            QVERIFY(page >= last_page);
            last_page = page;
            for (const QString& text : row_words[row]) {
                const std::optional<Word> word = only_word(words, text);
                QVERIFY2(word, qPrintable(text + u" is not in the PDF once"_s));
                QVERIFY2(word->page == page,
                         qPrintable(u"%1 on page %2, its row on %3"_s.arg(text).arg(word->page).arg(page)));
                QVERIFY(word->box.top() > headings[static_cast<std::size_t>(page - 1)].box.bottom());
                QVERIFY2(word->box.bottom() < bottom, qPrintable(text));
            }
        }
        QCOMPARE(last_page, static_cast<int>(headings.size()));
    }

    // A row taller than a whole page starts where it is and goes on over the next pages: nothing is lost, also not a
    // word wider than its column.
    void a_row_taller_than_a_page_goes_on_over_pages() {
        QStringList texts;
        for (int i = 0; i < 600; ++i)
            texts << u"woord%1"_s.arg(i);
        texts << QString(150, u'x');
        Timesheet sheet = sample(2);
        sheet.lines[0].description = texts.join(u' ');
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const std::vector<Word> words = words_of(path);
        std::vector<Word> found;
        QString long_word;
        for (const Word& word : words) {
            if (word.text.startsWith(u"woord"_s))
                found.push_back(word);
            else if (word.text.startsWith(u"xxx"_s))
                long_word += word.text;
        }
        QCOMPARE(reading_order(found), texts.mid(0, 600));
        QCOMPARE(long_word, texts.last());
        QCOMPARE(found.front().page, 1);
        QVERIFY(found.back().page >= 3);
        const std::optional<Word> next = only_word(words, u"2024-06-02"_s);
        QVERIFY(next && next->page == found.back().page);
    }

    // Hours of more than one person: a column says whose each line is (the user's name, or "Ikzelf" when it has
    // none) and a subtotal per person comes before the totals, with the amount when the sheet has a rate.
    void hours_of_several_people_say_whose_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("user_name");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QStringList>("expected"); // patterns of lines of the text
        QTest::newRow("nl, with name and rate")
            << u"nl"_s << u"Eva Peeters"_s << qint64(6000)
            << QStringList(
                   {u"Datum\\s+Tijd\\s+Wie\\s+Omschrijving\\s+Categorie\\s+Duur"_s,
                    u"2024-06-03\\s+08:00–12:00\\s+Jan Peeters\\s+Serverkast geplaatst\\s+Klantwerk\\s+4u 00m"_s,
                    u"2024-06-03\\s+09:00–10:00\\s+Eva Peeters\\s+Overleg planning\\s+Klantwerk\\s+1u 00m"_s,
                    u"2024-06-04\\s+13:00–14:30\\s+Jan Peeters\\s+Bekabeling"_s,
                    u"2024-06-05\\s+10:00–10:45\\s+Eva Peeters\\s+Nazicht"_s,
                    u"Subtotaal Eva Peeters\\s+1u 45m\\s+€ 105,00$"_s,
                    u"Subtotaal Jan Peeters\\s+5u 30m\\s+€ 240,00$"_s, u"Totaal\\s+7u 15m$"_s,
                    u"Factureerbaar\\s+5u 45m$"_s, u"Bedrag excl. btw\\s+€ 345,00$"_s});
        QTest::newRow("nl, no name, no rate")
            << u"nl"_s << u" "_s << qint64(0)
            << QStringList({u"Datum\\s+Tijd\\s+Wie\\s+Omschrijving"_s, u"09:00–10:00\\s+Ikzelf\\s+Overleg planning"_s,
                            u"Subtotaal Ikzelf\\s+1u 45m$"_s, u"Subtotaal Jan Peeters\\s+5u 30m$"_s,
                            u"Totaal\\s+7u 15m$"_s});
        QTest::newRow("en, no name, with rate")
            << u"en"_s << QString() << qint64(6000)
            << QStringList({u"Date\\s+Time\\s+Who\\s+Description\\s+Category\\s+Duration"_s,
                            u"08:00–12:00\\s+Jan Peeters\\s+Serverkast geplaatst"_s,
                            u"09:00–10:00\\s+Myself\\s+Overleg planning"_s, u"Subtotal Myself\\s+1u 45m\\s+€ 105,00$"_s,
                            u"Subtotal Jan Peeters\\s+5u 30m\\s+€ 240,00$"_s, u"Total\\s+7u 15m$"_s});
    }

    void hours_of_several_people_say_whose() {
        QFETCH(QString, language);
        QFETCH(QString, user_name);
        QFETCH(qint64, rate);
        QFETCH(QStringList, expected);
        set_app_language(language);
        Timesheet sheet = sample(0);
        sheet.user_name = user_name;
        sheet.hourly_rate_cents = rate;
        // Own hours have no sender, whether the store holds NULL or an empty name.
        sheet.lines = {
            TimesheetLine{u"2024-06-03"_s, u"08:00"_s, u"12:00"_s, u"Serverkast geplaatst"_s, u"Klantwerk"_s, 240, true,
                          u"Jan Peeters"_s},
            TimesheetLine{u"2024-06-03"_s, u"09:00"_s, u"10:00"_s, u"Overleg planning"_s, u"Klantwerk"_s, 60, true,
                          QString()},
            TimesheetLine{u"2024-06-04"_s, u"13:00"_s, u"14:30"_s, u"Bekabeling"_s, u"Klantwerk"_s, 90, false,
                          u"Jan Peeters"_s},
            TimesheetLine{u"2024-06-05"_s, u"10:00"_s, u"10:45"_s, u"Nazicht"_s, u"Klantwerk"_s, 45, true, u""_s},
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const QString text = poppler(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        for (const QString& pattern : expected) {
            QVERIFY2(text.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption)),
                     qPrintable(pattern + u" not in:\n"_s + text));
        }
        // Own hours first, then the subcontractors, before the totals.
        const QString subtotal = T(u"Subtotaal"_s, u"Subtotal"_s);
        QCOMPARE(text.count(subtotal), 2);
        QVERIFY(text.lastIndexOf(subtotal) < text.indexOf(QRegularExpression(T(u"^\\s*Totaal"_s, u"^\\s*Total"_s),
                                                                             QRegularExpression::MultilineOption)));
    }

    // One person's hours, own or a subcontractor's, keep the sheet as it was: no column, no subtotals.
    void hours_of_one_person_say_nothing_more_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("own, with and without an empty name") << QString() << u""_s;
        QTest::newRow("one subcontractor") << u"Jan Peeters"_s << u"Jan Peeters"_s;
    }

    void hours_of_one_person_say_nothing_more() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Timesheet sheet = sample(2);
        sheet.lines[0].employee = first;
        sheet.lines[1].employee = second;
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urenstaat.pdf"_s);
        QCOMPARE(write_timesheet_pdf(path, sheet), std::nullopt);
        const QString text = poppler(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        QVERIFY2(text.contains(QRegularExpression(u"Datum\\s+Tijd\\s+Omschrijving\\s+Categorie\\s+Duur"_s)),
                 qPrintable(text));
        QVERIFY(!text.contains(u"Wie"_s));
        QVERIFY(!text.contains(u"Subtotaal"_s));
        QVERIFY(!text.contains(u"Jan Peeters"_s));
        QVERIFY(text.contains(QRegularExpression(u"2024-06-01\\s+09:00–10:30\\s+Werk nummer 0 aan de huisstijl"_s)));
    }

    void unwritable_place_gives_the_reason_and_keeps_the_file() {
        QTemporaryDir folder;
        // A folder that does not exist.
        const std::optional<QString> missing = write_timesheet_pdf(folder.filePath(u"nowhere/sheet.pdf"_s), sample(2));
        QVERIFY(missing && !missing->isEmpty());
        QVERIFY(!QFile::exists(folder.filePath(u"nowhere/sheet.pdf"_s)));
        // A folder in the way of the file: it stays as it was, with what it holds.
        QVERIFY(QDir(folder.path()).mkpath(u"sheet.pdf"_s));
        QFile inside(folder.filePath(u"sheet.pdf/keep.txt"_s));
        QVERIFY(inside.open(QIODevice::WriteOnly) && inside.write("kept") == 4);
        inside.close();
        const std::optional<QString> folder_failure = write_timesheet_pdf(folder.filePath(u"sheet.pdf"_s), sample(2));
        QVERIFY(folder_failure && !folder_failure->isEmpty());
        QVERIFY(QFileInfo(folder.filePath(u"sheet.pdf"_s)).isDir());
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("kept"));
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestTimesheetPdf)
#include "test_timesheet_pdf.moc"
