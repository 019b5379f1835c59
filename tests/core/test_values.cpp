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

class TestValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalize_time_reads_typed_times_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("hour only") << "9"
                                   << "09:00";
        QTest::newRow("u suffix") << "6u"
                                  << "06:00";
        QTest::newRow("uur word") << "16 uur"
                                  << "16:00";
        QTest::newRow("h suffix") << "16h"
                                  << "16:00";
        QTest::newRow("H suffix") << "16H"
                                  << "16:00";
        QTest::newRow("u word") << "16 u"
                                << "16:00";
        QTest::newRow("minutes and uur") << "16:30 uur"
                                         << "16:30";
        QTest::newRow("one-digit minute") << "9:5"
                                          << "09:05";
        QTest::newRow("blanks everywhere") << " 9 : 30 "
                                           << "09:30";
        QTest::newRow("plus sign") << "+7"
                                   << "07:00";
        QTest::newRow("minus zero") << "-0:00"
                                    << "00:00";
        QTest::newRow("midnight") << "0"
                                  << "00:00";
        QTest::newRow("last minute") << "23:59"
                                     << "23:59";
        QTest::newRow("tab around") << "\t12:00\n"
                                    << "12:00";
    }
    void normalize_time_reads_typed_times() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(normalize_time(typed), stored);
    }

    void normalize_time_refuses_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("u between") << "16u30";
        QTest::newRow("h between") << "16h30";
        QTest::newRow("uur glued") << "16uur";
        QTest::newRow("dot") << "9.30";
        QTest::newRow("seconds") << "12:30:00";
        QTest::newRow("hour 24") << "24";
        QTest::newRow("minute 60") << "23:60";
        QTest::newRow("only u") << "u";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("huge digits") << "99999999999999999999999";
        QTest::newRow("negative hour") << "-1";
        QTest::newRow("two signs") << "+-7";
        QTest::newRow("sign then blank") << "- 7";
        QTest::newRow("empty minute") << "9:";
    }
    void normalize_time_refuses() {
        QFETCH(QString, typed);
        QVERIFY_THROWS_EXCEPTION(InvalidValue, normalize_time(typed));
    }

    void minutes_between_counts_whole_minutes_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("minutes");
        QTest::newRow("working day") << "09:00"
                                     << "17:30" << 510;
        QTest::newRow("end before start") << "17:00"
                                          << "09:00" << 0;
        QTest::newRow("past midnight") << "23:30"
                                       << "00:15" << 0;
        QTest::newRow("same time") << "09:00"
                                   << "09:00" << 0;
        QTest::newRow("no range check") << "9:70"
                                        << "11:00" << 50;
        QTest::newRow("blanks and sign") << " 8 :+0"
                                         << "8:15" << 15;
    }
    void minutes_between_counts_whole_minutes() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, minutes);
        QCOMPARE(minutes_between(start, end), minutes);
    }

    void minutes_between_refuses_unreadable_times() {
        for (const QString bad : {"9.30", "09:00:00", "9", "", "a:b", "12:"}) {
            QVERIFY_THROWS_EXCEPTION(InvalidValue, minutes_between(bad, QStringLiteral("17:00")));
            QCOMPARE(safe_minutes_between(bad, QStringLiteral("17:00")), 0);
            QCOMPARE(safe_minutes_between(QStringLiteral("08:00"), bad), 0);
        }
        QCOMPARE(safe_minutes_between(QStringLiteral("08:00"), QStringLiteral("08:45")), 45);
    }

    void read_clock_time_takes_the_sent_forms_data() {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("HH:MM") << "09:05"
                               << "09:05";
        QTest::newRow("H:MM") << "9:05"
                              << "09:05";
        QTest::newRow("with seconds") << "17:30:59"
                                      << "17:30";
        QTest::newRow("one-digit minute") << "9:5"
                                          << "";
        QTest::newRow("dot") << "9.30"
                             << "";
        QTest::newRow("bare number") << "930"
                                     << "";
        QTest::newRow("hour 24") << "24:00"
                                 << "";
        QTest::newRow("second 60") << "10:00:60"
                                   << "";
        QTest::newRow("trailing newline") << "10:00\n"
                                          << "";
        QTest::newRow("blank around") << " 10:00"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void read_clock_time_takes_the_sent_forms() {
        QFETCH(QString, sent);
        QFETCH(QString, stored);
        QCOMPARE(read_clock_time(sent).value_or(QString()), stored);
    }

    void format_minutes_writes_hours_and_minutes_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0u 00m";
        QTest::newRow("day") << qint64(510) << "8u 30m";
        QTest::newRow("under an hour") << qint64(59) << "0u 59m";
        QTest::newRow("over a day") << qint64(1505) << "25u 05m";
        QTest::newRow("many hours") << qint64(6000) << "100u 00m";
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
        FixedClock clock(QDateTime(QDate(2025, 1, 5), QTime(23, 59, 59)));
        QCOMPARE(monday_of(clock), QDate(2024, 12, 30));
        QCOMPARE(clock.timestamp(), QStringLiteral("2025-01-05T23:59:59"));
    }

    void stored_dates_are_real_calendar_dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "2024-06-03" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("no leap day") << "2023-02-29" << false;
        QTest::newRow("month 13") << "2024-13-01" << false;
        QTest::newRow("year zero") << "0000-01-01" << false;
        QTest::newRow("first year") << "0001-01-01" << true;
        QTest::newRow("short") << "2024-6-3" << false;
        QTest::newRow("slashes") << "2024/06/03" << false;
        QTest::newRow("with time") << "2024-06-03T10:00" << false;
        QTest::newRow("empty") << "" << false;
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
        QTest::newRow("pressed teal") << "#0f766e"
                                      << "#000000" << 0.22 << "#0c5c56";
        QTest::newRow("mint") << "#0f766e"
                              << "#ffffff" << 0.84 << "#d9e9e8";
        QTest::newRow("19.5 up") << "#191919"
                                 << "#000000" << 0.22 << "#141414";
        QTest::newRow("58.5 down") << "#4b4b4b"
                                   << "#000000" << 0.22 << "#3a3a3a";
        QTest::newRow("upper case in") << "#2563EB"
                                       << "#000000" << 0.22 << "#1d4db7";
        QTest::newRow("blue tint") << "#2563EB"
                                   << "#ffffff" << 0.84 << "#dce6fc";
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
        QTest::newRow("upper") << "#0F766E" << true;
        QTest::newRow("lower") << "#0f766e" << true;
        QTest::newRow("short") << "#0f766" << false;
        QTest::newRow("no hash") << "0f766ee" << false;
        QTest::newRow("not hex") << "#0f766g" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("name") << "teal" << false;
        QTest::newRow("full-width digit") << "#0f766\uff11" << false;
    }
    void valid_color() {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QCOMPARE(::valid_color(value), valid);
    }

    void contrast_follows_wcag_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << "#000000"
                                        << "#ffffff" << 21.0;
        QTest::newRow("same colour") << "#0f766e"
                                     << "#0F766E" << 1.0;
        // Mid grey: luminance 0.2159 (the sRGB curve, not the channel value 0.5).
        QTest::newRow("grey on white") << "#808080"
                                       << "#ffffff" << 3.9492;
        QTest::newRow("order does not matter") << "#ffffff"
                                               << "#808080" << 3.9492;
    }
    void contrast_follows_wcag() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, ratio);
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
        QTest::newRow("light sidebar") << "#e9eef0" << DARK_TEXT;
        QTest::newRow("yellow primary") << "#f2e35c" << DARK_TEXT;
        QTest::newRow("upper-case yellow") << "#F2E35C" << DARK_TEXT;
        QTest::newRow("white") << "#ffffff" << DARK_TEXT;
        QTest::newRow("light grey") << "#999999" << DARK_TEXT;
        QTest::newRow("black") << "#000000" << white;
    }
    void text_colour_follows_the_background() {
        QFETCH(QString, background);
        QFETCH(QString, text);
        QCOMPARE(text_color_on(background), text);
    }

    void theme_falls_back_and_derives() {
        apply_theme(QStringLiteral("#12345"), QStringLiteral("#AA0000"));
        QCOMPARE(palette().TEAL, QStringLiteral("#0f766e"));
        QCOMPARE(palette().TEAL_DARK, QStringLiteral("#0c5c56"));
        QCOMPARE(palette().MINT, QStringLiteral("#d9e9e8"));
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#AA0000"));
        apply_theme(QStringLiteral("#2563EB"), QString());
        QCOMPARE(palette().TEAL, QStringLiteral("#2563EB"));
        QCOMPARE(palette().TEAL_DARK, QStringLiteral("#1d4db7"));
        QCOMPARE(palette().MINT, QStringLiteral("#dce6fc"));
        QCOMPARE(palette().SIDEBAR, QStringLiteral("#123d38"));
        apply_theme(QString(), QString());
    }

    void normalize_vat_data() {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("key");
        QTest::newRow("belgian") << "be 0123.456.789"
                                 << "BE0123456789";
        QTest::newRow("dutch") << "NL-853 B01"
                               << "NL853B01";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("absent") << QString() << "";
        QTest::newRow("other scripts kept") << "ß-é/٣"
                                            << "SSÉ٣";
        QTest::newRow("only punctuation") << " .-/ "
                                          << "";
    }
    void normalize_vat() {
        QFETCH(QString, vat);
        QFETCH(QString, key);
        QCOMPARE(::normalize_vat(vat), key);
    }

    void language_chooses_english_only_for_en() {
        for (const QString language : {"nl", "EN", "fr", ""}) {
            set_app_language(language);
            QCOMPARE(T(QStringLiteral("Klanten"), QStringLiteral("Clients")), QStringLiteral("Klanten"));
        }
        set_app_language(QStringLiteral("en"));
        QCOMPARE(T(QStringLiteral("Klanten"), QStringLiteral("Clients")), QStringLiteral("Clients"));
        set_app_language(QStringLiteral("nl"));
    }

    void money_and_ranges_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("money");
        QTest::newRow("rate") << qint64(6500) << "€ 65,00";
        QTest::newRow("cents only") << qint64(5) << "€ 0,05";
        QTest::newRow("no thousands separator") << qint64(125000) << "€ 1250,00";
        QTest::newRow("zero") << qint64(0) << "€ 0,00";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "€ 92233720368547758,07";
    }
    void money_and_ranges() {
        QFETCH(qint64, cents);
        QFETCH(QString, money);
        QCOMPARE(money_text(cents), money);
        QCOMPARE(amount_text(cents), money.mid(2));
    }

    void display_marks() {
        QCOMPARE(time_range_text(QStringLiteral("09:00"), QStringLiteral("17:30")), QStringLiteral("09:00–17:30"));
        QCOMPARE(MISSING_MARK, QStringLiteral("—"));
    }

    void full_lower_applies_the_final_sigma_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lower");
        const auto row = [](const char* name, const char16_t* text, const char16_t* lower) {
            QTest::newRow(name) << QString::fromUtf16(text) << QString::fromUtf16(lower);
        };
        row("word end", u"ΟΔΟΣ", u"οδος");
        row("inside a word", u"ΣΟΦΙΑ", u"σοφια");
        row("two words", u"ΟΔΟΣ ΟΔΟΣ", u"οδος οδος");
        row("before a full stop", u"ΟΔΟΣ.", u"οδος.");
        row("apostrophe inside the word", u"ΑΣ'Α", u"ασ'α");
        row("combining mark after", u"ΟΔΟΣ\u0301", u"οδος\u0301");
        row("alone", u"Σ", u"σ");
        row("after a digit", u"1Σ", u"1σ");
        row("capital I with dot", u"İstanbul", u"i\u0307stanbul");
        row("ASCII", u"Acme BV", u"acme bv");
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
        QTest::newRow("half") << 1.5 << "1.5";
        QTest::newRow("integral") << 2.0 << "2.0";
        QTest::newRow("third-ish") << 0.33 << "0.33";
        QTest::newRow("rate") << 65.0 << "65.0";
        QTest::newRow("tenth plus fifth") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("small fixed") << 0.0001 << "0.0001";
        QTest::newRow("small exponent") << 0.000015 << "1.5e-05";
        QTest::newRow("large fixed") << 1234567890123456.0 << "1234567890123456.0";
        QTest::newRow("large exponent") << 1e16 << "1e+16";
        QTest::newRow("negative") << -12.25 << "-12.25";
        QTest::newRow("zero") << 0.0 << "0.0";
    }
    void double_text_is_shortest_with_a_point() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(double_text(value), text);
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "test_values.moc"
