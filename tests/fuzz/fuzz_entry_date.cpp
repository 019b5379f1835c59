// libFuzzer target for the entry dialog's date parser. The input is read as UTF-8 (first byte even) or as
// Latin-1 (odd), so that both broken and foreign characters reach the parser.
//
// Besides not crashing: what it gives is a real date in the stored form, reads back as itself, in both the
// calendar forms; a calendar or ISO-week text of a real date is never refused; and a week form lands on the
// ISO week and weekday it names, as QDate counts them.
#include "core/date_input.h"
#include "fuzz_check.h"

#include <QDate>
#include <QRegularExpression>
#include <cstdint>

namespace {

void check_result(const QString& text, const QString& result) {
    static const QRegularExpression stored(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")));
    expect(stored.match(result).hasMatch() && result.size() == 10, "the result has the stored form YYYY-MM-DD");
    const QDate date = QDate::fromString(result, Qt::ISODate);
    expect(date.isValid() && date.year() >= 1 && date.year() <= 9999, "the result is a real date of years 1-9999");
    expect(parse_entry_date(result) == result, "the stored form reads back as itself");
    QString compact = result;
    compact.remove(QLatin1Char('-'));
    expect(parse_entry_date(compact) == result, "the compact form reads as the same date");
    expect(text.size() >= 7 && text.size() <= 10, "only texts of 7 to 10 characters are dates");
}

// The day of ISO week `week` of ISO year `year`, found by looking at the calendar: the Monday of week 1 is the
// Monday on or before 4 January, and the year has as many weeks as the highest week number its last days carry.
std::optional<QDate> week_date(int year, int week, int day) {
    if (year < 1 || day < 1 || day > 7 || week < 1)
        return std::nullopt;
    QDate monday(year, 1, 4);
    while (monday.dayOfWeek() != 1)
        monday = monday.addDays(-1);
    int weeks = 0;
    for (QDate probe(year, 12, 20); probe <= QDate(year + 1, 1, 10); probe = probe.addDays(1)) {
        int week_year = 0;
        const int number = probe.weekNumber(&week_year);
        if (week_year == year && number > weeks)
            weeks = number;
    }
    if (week > weeks)
        return std::nullopt;
    const QDate date = monday.addDays((week - 1) * 7 + (day - 1));
    if (date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date;
}

// An independent reading of the forms that must be accepted, compared with what the parser gave.
void check_against_reference(const QString& text, const std::optional<QString>& result) {
    static const QRegularExpression calendar(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})|([0-9]{4})([0-9]{2})([0-9]{2})")));
    static const QRegularExpression week(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-W([0-9]{2})(?:-([0-9]))?|([0-9]{4})W([0-9]{2})([0-9])?")));

    if (const auto match = calendar.match(text); match.hasMatch()) {
        const int base = match.captured(1).isEmpty() ? 4 : 1;
        const QDate date(match.captured(base).toInt(), match.captured(base + 1).toInt(),
                         match.captured(base + 2).toInt());
        const bool real = date.isValid() && date.year() >= 1;
        expect(result.has_value() == real, "a calendar text is accepted exactly when its date exists");
        if (real)
            expect(*result == date.toString(Qt::ISODate), "a calendar text gives its own date");
        return;
    }
    if (const auto match = week.match(text); match.hasMatch()) {
        const int base = match.captured(1).isEmpty() ? 4 : 1;
        const int year = match.captured(base).toInt();
        const int week_number = match.captured(base + 1).toInt();
        const int day = match.captured(base + 2).isEmpty() ? 1 : match.captured(base + 2).toInt();
        const std::optional<QDate> named = week_date(year, week_number, day);
        expect(result.has_value() == named.has_value(), "a week form is accepted exactly when its day exists");
        if (!result)
            return;
        expect(*result == named->toString(Qt::ISODate), "a week form gives the day it names");
        const QDate date = QDate::fromString(*result, Qt::ISODate);
        int week_year = 0;
        expect(date.weekNumber(&week_year) == week_number && week_year == year,
               "a week form lands in the ISO week it names");
        expect(date.dayOfWeek() == day, "a week form lands on the weekday it names");
        return;
    }
    expect(!result, "only calendar and week forms are dates");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = static_cast<qsizetype>(size - 1);
    const QString text = data[0] % 2 == 0 ? QString::fromUtf8(rest, length) : QString::fromLatin1(rest, length);

    const std::optional<QString> result = parse_entry_date(text);
    if (result)
        check_result(text, *result);
    check_against_reference(text, result);
    return 0;
}
