// The small value helpers: times, durations, weeks, colours, VAT keys, money and the language chooser.
#include "core/colors.h"
#include "core/dates.h"
#include "core/invalid_value.h"
#include "core/language.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/palette.h"
#include "core/text_case.h"
#include "core/times.h"
#include "core/vat.h"
#include "support/fixed_clock.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

// Pins down the small value helpers through tables of input and expected output, with a few plain
// tests where a table adds nothing. Most helpers are called as pure functions, but the theme and
// the language are state shared by the whole process, so the tests that change them set the
// defaults again at the end. Unreadable input is reported in different ways, and the tests keep
// these apart: normalize_time and minutes_between throw InvalidValue, safe_minutes_between gives
// 0, and read_clock_time gives an empty optional.
class TestValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalize_time_reads_typed_times_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("hour only") << u"9"_s << u"09:00"_s;
        QTest::newRow("u suffix") << u"6u"_s << u"06:00"_s;
        // The word uur needs a blank before it, while u and h may also stand right behind the
        // number; "16uur" is among the refused texts.
        QTest::newRow("uur word") << u"16 uur"_s << u"16:00"_s;
        QTest::newRow("h suffix") << u"16h"_s << u"16:00"_s;
        QTest::newRow("H suffix") << u"16H"_s << u"16:00"_s;
        QTest::newRow("u word") << u"16 u"_s << u"16:00"_s;
        QTest::newRow("minutes and uur") << u"16:30 uur"_s << u"16:30"_s;
        QTest::newRow("one-digit minute") << u"9:5"_s << u"09:05"_s;
        QTest::newRow("blanks everywhere") << u" 9 : 30 "_s << u"09:30"_s;
        QTest::newRow("plus sign") << u"+7"_s << u"07:00"_s;
        // The sign is read as part of the number, and minus zero is still hour 0. "-1" is refused
        // because its value is out of range.
        QTest::newRow("minus zero") << u"-0:00"_s << u"00:00"_s;
        QTest::newRow("midnight") << u"0"_s << u"00:00"_s;
        QTest::newRow("last minute") << u"23:59"_s << u"23:59"_s;
        QTest::newRow("tab around") << u"\t12:00\n"_s << u"12:00"_s;
    }
    void normalize_time_reads_typed_times() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(normalize_time(typed), stored);
    }

    void normalize_time_refuses_data() {
        QTest::addColumn<QString>("typed");
        // A letter may only follow the whole time. It does not stand in for the colon, so 16u30 is
        // refused and not cut down to 16:00.
        QTest::newRow("u between") << u"16u30"_s;
        QTest::newRow("h between") << u"16h30"_s;
        QTest::newRow("uur glued") << u"16uur"_s;
        QTest::newRow("dot") << u"9.30"_s;
        QTest::newRow("seconds") << u"12:30:00"_s;
        QTest::newRow("hour 24") << u"24"_s;
        QTest::newRow("minute 60") << u"23:60"_s;
        QTest::newRow("only u") << u"u"_s;
        QTest::newRow("empty") << u""_s;
        QTest::newRow("blank") << u"   "_s;
        // The number is too large for an integer type and must end in InvalidValue like other bad
        // input, not wrap round to some valid hour.
        QTest::newRow("huge digits") << u"99999999999999999999999"_s;
        QTest::newRow("negative hour") << u"-1"_s;
        QTest::newRow("two signs") << u"+-7"_s;
        QTest::newRow("sign then blank") << u"- 7"_s;
        QTest::newRow("empty minute") << u"9:"_s;
    }
    void normalize_time_refuses() {
        QFETCH(QString, typed);
        // The macro passes only if exactly this kind of exception, or one derived from it, is
        // thrown; a normal return fails the row.
        QVERIFY_THROWS_EXCEPTION(InvalidValue, normalize_time(typed));
    }

    void minutes_between_counts_whole_minutes_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("minutes");
        QTest::newRow("working day") << u"09:00"_s << u"17:30"_s << 510;
        QTest::newRow("end before start") << u"17:00"_s << u"09:00"_s << 0;
        // Times carry no date, so an end after midnight looks earlier than the start: 00:15 is
        // minute 15, 23:30 is minute 1410. The negative difference becomes 0, not 45.
        QTest::newRow("past midnight") << u"23:30"_s << u"00:15"_s << 0;
        QTest::newRow("same time") << u"09:00"_s << u"09:00"_s << 0;
        // Hours and minutes are only added up here: 9:70 is 9 * 60 + 70 = 610, and 660 - 610
        // leaves 50. Range checks belong to normalize_time.
        QTest::newRow("no range check") << u"9:70"_s << u"11:00"_s << 50;
        QTest::newRow("blanks and sign") << u" 8 :+0"_s << u"8:15"_s << 15;
    }
    void minutes_between_counts_whole_minutes() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, minutes);
        QCOMPARE(minutes_between(start, end), minutes);
    }

    void minutes_between_refuses_unreadable_times() {
        // A bare "9" is in this list although normalize_time accepts it: minutes_between wants
        // both hour and minute.
        for (const QString bad : {"9.30", "09:00:00", "9", "", "a:b", "12:"}) {
            QVERIFY_THROWS_EXCEPTION(InvalidValue, minutes_between(bad, QStringLiteral("17:00")));
            // The safe variant turns the same failure into 0, whichever of the two times is
            // unreadable. A caller cannot tell that 0 from a real zero duration.
            QCOMPARE(safe_minutes_between(bad, QStringLiteral("17:00")), 0);
            QCOMPARE(safe_minutes_between(QStringLiteral("08:00"), bad), 0);
        }
        QCOMPARE(safe_minutes_between(QStringLiteral("08:00"), QStringLiteral("08:45")), 45);
    }

    void read_clock_time_takes_the_sent_forms_data() {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("HH:MM") << u"09:05"_s << u"09:05"_s;
        QTest::newRow("H:MM") << u"9:05"_s << u"09:05"_s;
        // Seconds are checked and then dropped, not rounded: 17:30:59 stays 17:30.
        QTest::newRow("with seconds") << u"17:30:59"_s << u"17:30"_s;
        // Stricter than normalize_time, which reads the same text as 09:05. Here the minute needs
        // two digits, and blanks or a newline around the time are refused as well.
        QTest::newRow("one-digit minute") << u"9:5"_s << u""_s;
        QTest::newRow("dot") << u"9.30"_s << u""_s;
        QTest::newRow("bare number") << u"930"_s << u""_s;
        QTest::newRow("hour 24") << u"24:00"_s << u""_s;
        QTest::newRow("second 60") << u"10:00:60"_s << u""_s;
        QTest::newRow("trailing newline") << u"10:00\n"_s << u""_s;
        QTest::newRow("blank around") << u" 10:00"_s << u""_s;
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void read_clock_time_takes_the_sent_forms() {
        QFETCH(QString, sent);
        QFETCH(QString, stored);
        // A refused text becomes a null QString, which equals the empty text in the stored column.
        QCOMPARE(read_clock_time(sent).value_or(QString()), stored);
    }

    void format_minutes_writes_hours_and_minutes_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"0u 00m"_s;
        QTest::newRow("day") << qint64(510) << u"8u 30m"_s;
        QTest::newRow("under an hour") << qint64(59) << u"0u 59m"_s;
        // Hours run on past 24 and do not turn into days: 1505 = 25 * 60 + 5. Only the minutes are
        // padded to two digits.
        QTest::newRow("over a day") << qint64(1505) << u"25u 05m"_s;
        QTest::newRow("many hours") << qint64(6000) << u"100u 00m"_s;
    }
    void format_minutes_writes_hours_and_minutes() {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(format_minutes(minutes), text);
    }

    void format_minutes_of_nothing_is_zero() { QCOMPARE(format_minutes(std::nullopt), QStringLiteral("0u 00m")); }

    void monday_of_goes_back_to_monday_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("monday");
        // Sunday is the last day of the week, so it goes back six days and not forward one.
        QTest::newRow("sunday") << QDate(2024, 6, 9) << QDate(2024, 6, 3);
        QTest::newRow("monday") << QDate(2024, 6, 3) << QDate(2024, 6, 3);
        QTest::newRow("across new year") << QDate(2025, 1, 1) << QDate(2024, 12, 30);
    }
    void monday_of_goes_back_to_monday() {
        QFETCH(QDate, date);
        QFETCH(QDate, monday);
        QCOMPARE(monday_of(date), monday);
    }

    void monday_of_today_asks_the_clock() {
        // The last second of a Sunday: a clock read even one second later would already give the
        // next Monday, 2025-01-06. The fixed clock keeps the result independent of the day on
        // which the test runs.
        FixedClock clock(QDateTime(QDate(2025, 1, 5), QTime(23, 59, 59)));
        QCOMPARE(monday_of(clock), QDate(2024, 12, 30));
        QCOMPARE(clock.timestamp(), QStringLiteral("2025-01-05T23:59:59"));
    }

    void stored_dates_are_real_calendar_dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"2024-06-03"_s << true;
        QTest::newRow("leap day") << u"2024-02-29"_s << true;
        QTest::newRow("no leap day") << u"2023-02-29"_s << false;
        QTest::newRow("month 13") << u"2024-13-01"_s << false;
        QTest::newRow("year zero") << u"0000-01-01"_s << false;
        QTest::newRow("first year") << u"0001-01-01"_s << true;
        // Month and day need two digits each, so that stored dates sort as text in calendar order.
        QTest::newRow("short") << u"2024-6-3"_s << false;
        QTest::newRow("slashes") << u"2024/06/03"_s << false;
        QTest::newRow("with time") << u"2024-06-03T10:00"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void stored_dates_are_real_calendar_dates() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(is_stored_date(text), valid);
    }

    void mix_color_rounds_half_to_even_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("mixed");
        // The share belongs to the second colour, and each channel is mixed on its own. For red,
        // 0x0f is 15, 15 * 0.78 = 11.7, which rounds to 12, or 0c.
        QTest::newRow("pressed teal") << u"#0f766e"_s << u"#000000"_s << 0.22 << u"#0c5c56"_s;
        QTest::newRow("mint") << u"#0f766e"_s << u"#ffffff"_s << 0.84 << u"#d9e9e8"_s;
        // This row and the next fix the rounding of exact halves. 0x19 is 25, and 25 * 0.78 = 19.5
        // goes up to the even 20 (14); 0x4b is 75, and 58.5 goes down to the even 58 (3a).
        // Rounding halves up would give 3b in the second case.
        QTest::newRow("19.5 up") << u"#191919"_s << u"#000000"_s << 0.22 << u"#141414"_s;
        QTest::newRow("58.5 down") << u"#4b4b4b"_s << u"#000000"_s << 0.22 << u"#3a3a3a"_s;
        QTest::newRow("upper case in") << u"#2563EB"_s << u"#000000"_s << 0.22 << u"#1d4db7"_s;
        QTest::newRow("blue tint") << u"#2563EB"_s << u"#ffffff"_s << 0.84 << u"#dce6fc"_s;
    }
    void mix_color_rounds_half_to_even() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, share);
        QFETCH(QString, mixed);
        QCOMPARE(mix_color(first, second, share), mixed);
    }

    void valid_color_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("upper") << u"#0F766E"_s << true;
        QTest::newRow("lower") << u"#0f766e"_s << true;
        QTest::newRow("short") << u"#0f766"_s << false;
        // Seven characters, as many as a valid colour has, so a check of the length alone would
        // let it through.
        QTest::newRow("no hash") << u"0f766ee"_s << false;
        QTest::newRow("not hex") << u"#0f766g"_s << false;
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("name") << u"teal"_s << false;
        // U+FF11 is a digit in Unicode but not a hexadecimal digit in ASCII; a general digit test
        // would accept it.
        QTest::newRow("full-width digit") << u"#0f766\uff11"_s << false;
    }
    void valid_color() {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        // The leading :: is needed because the slot has the same name and hides the free function
        // inside the class.
        QCOMPARE(::valid_color(value), valid);
    }

    void contrast_follows_wcag_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("ratio");
        // WCAG divides the lighter luminance plus 0.05 by the darker plus 0.05: 1.05 / 0.05 = 21,
        // the highest ratio there is. Equal colours give 1, the lowest.
        QTest::newRow("black on white") << u"#000000"_s << u"#ffffff"_s << 21.0;
        QTest::newRow("same colour") << u"#0f766e"_s << u"#0F766E"_s << 1.0;
        // Mid grey: luminance 0.2159 (the sRGB curve, not the channel value 0.5).
        QTest::newRow("grey on white") << u"#808080"_s << u"#ffffff"_s << 3.9492;
        QTest::newRow("order does not matter") << u"#ffffff"_s << u"#808080"_s << 3.9492;
    }
    void contrast_follows_wcag() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, ratio);
        // The expected ratios are rounded to four decimals, so they are compared with a tolerance.
        // The message prints the ratio that was actually computed.
        QVERIFY2(std::abs(contrast_ratio(first, second) - ratio) < 0.001,
                 qPrintable(QString::number(contrast_ratio(first, second))));
    }

    void text_colour_follows_the_background_data() {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        const QString white = QStringLiteral("#ffffff");
        // The default colours and every quick theme keep their white texts.
        for (const char* color : {"#0f766e", "#123d38", "#2563eb", "#183b57", "#d97706", "#643712", "#7c3aed",
                                  "#4c2a63", "#2d7f86", "#20242a", "#28524d", "#c24136"})
            QTest::newRow(color) << QString::fromLatin1(color) << white;
        QTest::newRow("light sidebar") << u"#e9eef0"_s << DARK_TEXT;
        QTest::newRow("yellow primary") << u"#f2e35c"_s << DARK_TEXT;
        QTest::newRow("upper-case yellow") << u"#F2E35C"_s << DARK_TEXT;
        QTest::newRow("white") << u"#ffffff"_s << DARK_TEXT;
        // The switch to dark text lies between this grey, where white reaches a contrast of about
        // 2.85, and #d97706 above, where it reaches about 3.19 and is kept.
        QTest::newRow("light grey") << u"#999999"_s << DARK_TEXT;
        QTest::newRow("black") << u"#000000"_s << white;
    }
    void text_colour_follows_the_background() {
        QFETCH(QString, background);
        QFETCH(QString, text);
        QCOMPARE(text_color_on(background), text);
    }

    void theme_falls_back_and_derives() {
        // The first colour has only five digits, so the default teal takes its place, and the two
        // derived shades must come from that default. The sidebar is judged separately and keeps
        // its typed upper case.
        apply_theme(QStringLiteral("#12345"), QStringLiteral("#AA0000"));
        QCOMPARE(palette().TEAL, QStringLiteral("#0f766e"));
        // The same values as in the mix_color rows: 0.22 of black for the dark shade, 0.84 of
        // white for the mint.
        QCOMPARE(palette().TEAL_DARK, QStringLiteral("#0c5c56"));
        QCOMPARE(palette().MINT, QStringLiteral("#d9e9e8"));
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#AA0000"));
        apply_theme(QStringLiteral("#2563EB"), QString());
        QCOMPARE(palette().TEAL, QStringLiteral("#2563EB"));
        QCOMPARE(palette().TEAL_DARK, QStringLiteral("#1d4db7"));
        QCOMPARE(palette().MINT, QStringLiteral("#dce6fc"));
        // An empty sidebar colour means the default, not the #AA0000 left by the call before.
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#123d38"));
        // The palette outlives this test, so two empty colours put the defaults back for whatever
        // runs next.
        apply_theme(QString(), QString());
    }

    void normalize_vat_data() {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("key");
        QTest::newRow("belgian") << u"be 0123.456.789"_s << u"BE0123456789"_s;
        QTest::newRow("dutch") << u"NL-853 B01"_s << u"NL853B01"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("absent") << QString() << u""_s;
        // Letters and digits outside ASCII are part of the key. Upper-casing can lengthen the
        // text: ß becomes SS, so the key may be longer than what was typed.
        QTest::newRow("other scripts kept") << u"ß-é/٣"_s << u"SSÉ٣"_s;
        QTest::newRow("only punctuation") << u" .-/ "_s << u""_s;
    }
    void normalize_vat() {
        QFETCH(QString, vat);
        QFETCH(QString, key);
        QCOMPARE(::normalize_vat(vat), key);
    }

    void language_chooses_english_only_for_en() {
        // The code is compared exactly: "EN" in capitals is not "en" and gives the Dutch text, as
        // do unknown and empty codes.
        for (const QString language : {"nl", "EN", "fr", ""}) {
            set_app_language(language);
            QCOMPARE(T(QStringLiteral("Klanten"), QStringLiteral("Clients")), QStringLiteral("Klanten"));
        }
        set_app_language(QStringLiteral("en"));
        QCOMPARE(T(QStringLiteral("Klanten"), QStringLiteral("Clients")), QStringLiteral("Clients"));
        // The language holds for the whole process, so Dutch is set again for the tests that
        // follow.
        set_app_language(QStringLiteral("nl"));
    }

    void money_and_ranges_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("money");
        QTest::newRow("rate") << qint64(6500) << u"€ 65,00"_s;
        QTest::newRow("cents only") << qint64(5) << u"€ 0,05"_s;
        QTest::newRow("no thousands separator") << qint64(125000) << u"€ 1250,00"_s;
        QTest::newRow("zero") << qint64(0) << u"€ 0,00"_s;
        // This amount has more digits than a double can hold, so euros and cents must be split
        // with integers.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"€ 92233720368547758,07"_s;
    }
    void money_and_ranges() {
        QFETCH(qint64, cents);
        QFETCH(QString, money);
        QCOMPARE(money_text(cents), money);
        // The euro sign and the blank are one UTF-16 unit each, so mid(2) leaves the bare amount.
        QCOMPARE(amount_text(cents), money.mid(2));
    }

    void display_marks() {
        QCOMPARE(time_range_text(QStringLiteral("09:00"), QStringLiteral("17:30")), QStringLiteral("09:00–17:30"));
        QCOMPARE(MISSING_MARK, QStringLiteral("—"));
    }

    void full_lower_applies_the_final_sigma_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lower");
        // The texts are passed as UTF-16 literals and read up to their terminating zero, which
        // also carries characters that need a surrogate pair.
        const auto row = [](const char* name, const char16_t* text, const char16_t* lower) {
            QTest::newRow(name) << QString::fromUtf16(text) << QString::fromUtf16(lower);
        };
        // A capital sigma becomes ς at the end of a word and σ elsewhere. A word end needs a
        // letter before the sigma and none after it.
        row("word end", u"ΟΔΟΣ", u"οδος");
        row("inside a word", u"ΣΟΦΙΑ", u"σοφια");
        row("two words", u"ΟΔΟΣ ΟΔΟΣ", u"οδος οδος");
        row("before a full stop", u"ΟΔΟΣ.", u"οδος.");
        // The apostrophe is skipped when looking for the next letter. An Α follows, so this sigma
        // is not final. The combining accent in the next row is skipped too, but nothing follows
        // it, so that sigma is.
        row("apostrophe inside the word", u"ΑΣ'Α", u"ασ'α");
        row("combining mark after", u"ΟΔΟΣ\u0301", u"οδος\u0301");
        // Without a letter before it the sigma does not end a word; a digit does not count as one
        // either.
        row("alone", u"Σ", u"σ");
        row("after a digit", u"1Σ", u"1σ");
        // One character becomes two, an i and a combining dot above, so the result can be longer
        // than the input.
        row("capital I with dot", u"İstanbul", u"i\u0307stanbul");
        row("ASCII", u"Acme BV", u"acme bv");
        // The letter before the sigma takes two UTF-16 units. It must be read as one code point,
        // or the sigma would not be seen as the end of a word.
        row("beyond the first plane", u"\U00010400Σ", u"\U00010428ς");
    }
    void full_lower_applies_the_final_sigma() {
        QFETCH(QString, text);
        QFETCH(QString, lower);
        QCOMPARE(full_lower(text), lower);
    }

    void double_text_is_shortest_with_a_point_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 1.5 << u"1.5"_s;
        QTest::newRow("integral") << 2.0 << u"2.0"_s;
        QTest::newRow("third-ish") << 0.33 << u"0.33"_s;
        QTest::newRow("rate") << 65.0 << u"65.0"_s;
        // As many digits as it takes to read the same double back: the sum is not the double
        // nearest to 0.3, so it needs all 17.
        QTest::newRow("tenth plus fifth") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("small fixed") << 0.0001 << u"0.0001"_s;
        // Fixed notation still holds at 0.0001 but no longer here. The exponent has a sign and at
        // least two digits.
        QTest::newRow("small exponent") << 0.000015 << u"1.5e-05"_s;
        QTest::newRow("large fixed") << 1234567890123456.0 << u"1234567890123456.0"_s;
        // The large side changes over between 1234567890123456.0 and this value; with an exponent,
        // no ".0" is added.
        QTest::newRow("large exponent") << 1e16 << u"1e+16"_s;
        QTest::newRow("negative") << -12.25 << u"-12.25"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
    }
    void double_text_is_shortest_with_a_point() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(double_text(value), text);
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "test_values.moc"
