/*
 * Builds a benchmark store and the hours messages and documents to go with it. The store gets its
 * schema from the program's own Database class and its rows from plain SQL, with values drawn from
 * one seeded generator. Messages and documents share one payload builder, whose client names, VAT
 * numbers and categories follow the same formulas as the inserted rows, so both sides must change
 * together. add_vat_clients fills a table that generate_store creates, so it runs afterwards.
 */
#include "data_generator.h"

#include "core/clock.h"
#include "store/database.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>

namespace {

const char* const WORDS[] = {"montage",   "overleg",   "offerte",     "levering",  "herstelling",
                             "controle",  "planning",  "installatie", "onderhoud", "klantbezoek",
                             "opmeting",  "afwerking", "ontwerp",     "verslag",   "facturatie",
                             "opvolging", "testen",    "opstart",     "demontage", "advies"};

QString description(std::mt19937& random) {
    std::uniform_int_distribution<int> length(20, 60);
    std::uniform_int_distribution<int> word(0, std::size(WORDS) - 1);
    const int wanted = length(random);
    QString text;
    while (text.size() < wanted)
        text += QLatin1String(WORDS[word(random)]) + QLatin1Char(' ');
    // The loop overshoots, so the cut can fall inside a word; when it falls just after a blank,
    // trimming leaves one character fewer than wanted.
    return text.left(wanted).trimmed();
}

} // namespace

void generate_store(const QString& path, int entry_count, unsigned seed) {
    std::mt19937 random(seed);
    {
        // Creates the schema and the three seeds the way the program does.
        Database db(path, system_clock());
    }
    // The block above ends the Database object before this second connection opens the same path.
    sql::Connection connection(path);
    // All inserts share one transaction, so they are not committed one by one.
    connection.exec("BEGIN");
    // Starts at 4 because the schema step already made three; 17 more bring the total to the 20
    // that project ids are drawn from below.
    for (int i = 4; i <= 20; ++i) {
        auto insert = connection.prepare("INSERT INTO projects (name, color) VALUES ('Categorie " + std::to_string(i) +
                                         "', '#3b82f6')");
        insert->run();
    }
    for (int i = 1; i <= 200; ++i) {
        auto insert =
            connection.prepare("INSERT INTO customers (name, vat_number, email, hourly_rate_cents) VALUES ('Klant " +
                               std::to_string(i) + "', 'BE0" + std::to_string(100000000 + i) + "', 'klant" +
                               std::to_string(i) + "@example.test', " + std::to_string(5000 + i * 10) + ")");
        insert->run();
    }
    auto insert = connection.prepare(
        "INSERT INTO entries (project_id, work_date, start_time, end_time, description, billable, created_at,"
        " customer_id, mobile_source_id, mobile_employee, mobile_company, mobile_employee_role,"
        " mobile_employee_number) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '')");
    std::uniform_int_distribution<int> project(1, 20), customer(1, 200), day(0, 5 * 365 - 1), hour(7, 16),
        quarter(0, 3), length(1, 8), third(0, 2), billable(0, 4);
    const QDate first(2021, 1, 1);
    for (int i = 0; i < entry_count; ++i) {
        const QDate date = first.addDays(day(random));
        // Starts lie between 07:00 and 16:45. The latest, 1005 minutes, with the longest length of
        // 8 half hours ends at 1245, or 20:45.
        const int start = hour(random) * 60 + quarter(random) * 15;
        const int end = std::min(start + length(random) * 30, 23 * 60 + 59);
        auto time = [](int minutes) {
            return QStringLiteral("%1:%2")
                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        };
        // The draws come from one sequence, so adding, removing or moving one changes the data
        // after it for the same seed.
        const bool imported = third(random) == 0;
        int column = 1;
        insert->bind_at(column++, project(random));
        insert->bind_at(column++, date.toString(Qt::ISODate));
        insert->bind_at(column++, time(start));
        insert->bind_at(column++, time(end));
        insert->bind_at(column++, description(random));
        insert->bind_at(column++, billable(random) == 0 ? 0 : 1);
        insert->bind_at(column++, date.toString(Qt::ISODate) + QStringLiteral("T18:00:00"));
        insert->bind_at(column++, customer(random));
        if (imported) {
            insert->bind_at(column++, QStringLiteral("device-%1").arg(i));
            insert->bind_at(column++, QStringLiteral("Medewerker %1").arg(i % 12));
        } else {
            column += 2; // left NULL: entries made on this computer
        }
        insert->run();
        insert->reset();
    }
    connection.exec("COMMIT");
}

namespace {

QJsonObject hours_payload(int count, const QString& id_prefix, bool with_vat) {
    QJsonArray entries;
    for (int i = 0; i < count; ++i) {
        // Ids repeat when the same prefix is used again. Categories cycle through 4 to 20, the
        // ones generate_store inserts by name.
        QJsonObject entry{{"id", QStringLiteral("%1-%2").arg(id_prefix).arg(i)},
                          {"date", "2025-03-07"},
                          {"start", "08:00"},
                          {"end", "12:30"},
                          {"customer", QStringLiteral("Klant %1").arg(i % 200 + 1)},
                          {"task", "Montage van de installatie"},
                          {"category", QStringLiteral("Categorie %1").arg(i % 17 + 4)}};
        if (with_vat) {
            // 397 shares no factor with 50000, so the first 50000 entries name 50000 different
            // clients in scattered order: entry 0 gives 1, entry 1 gives 398. add_vat_clients
            // needs a count of 50000 to cover them all.
            const int client = (i * 397) % 50000 + 1;
            entry["customer"] = QStringLiteral("Btw-klant %1").arg(client);
            entry["customerVat"] = QStringLiteral("BE 0%1").arg(200000000 + client);
        }
        entries.append(entry);
    }
    return QJsonObject{{"version", 2}, {"employeeName", "Piet"}, {"entries", entries}};
}

} // namespace

QString hours_message(int count, const QString& id_prefix, bool with_vat) {
    // URL-safe Base64 without padding is plain ASCII, so the Latin-1 conversion below loses
    // nothing.
    const QByteArray encoded = QJsonDocument(hours_payload(count, id_prefix, with_vat))
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("Uren van Piet\nVEDO_RASK_DATA:") + QString::fromLatin1(encoded);
}

bool write_hours_document(const QString& path, int count, const QString& id_prefix) {
    QFile file(path);
    // A failed open skips the write, and write returns -1 on an error.
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(hours_payload(count, id_prefix, false)).toJson(QJsonDocument::Compact)) > 0;
}

void add_vat_clients(const QString& path, int count) {
    sql::Connection connection(path);
    connection.exec("BEGIN");
    auto insert = connection.prepare("INSERT INTO customers (name, vat_number) VALUES (?, ?)");
    for (int i = 1; i <= count; ++i) {
        // Client 398 becomes "Btw-klant 398" with BE0200000398; hours_payload writes the same
        // number with a blank after BE.
        insert->bind_at(1, QStringLiteral("Btw-klant %1").arg(i));
        insert->bind_at(2, QStringLiteral("BE0%1").arg(200000000 + i));
        insert->run();
        insert->reset();
    }
    connection.exec("COMMIT");
}
