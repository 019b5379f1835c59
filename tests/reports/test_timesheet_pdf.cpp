// The timesheet PDF read back with poppler-utils: it opens as A4, holds the user, the client, the period, the
// entries and the totals, runs over several pages when long, and a file that cannot be written gives the
// reason and leaves what was there.
#include "core/language.h"
#include "reports/timesheet_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
                                            90, billable});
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
