/*
 * Fills an empty store in dependency order: categories first, then clients, then entries that
 * refer to both by id, and last a billed mark on one entry. The ids come from the store itself:
 * add_customer returns them, and the category ids are read back after the extra categories are in.
 * The dates sit around 2024-06-05, the default day of FixedClock, so views that look at the
 * current week or month find entries there.
 */
#pragma once

#include "store/database.h"

#include <QStringList>

// A store as a user has it after some weeks: a few clients (one with a long name), a dozen entries with
// short and long descriptions, one entry on a Billit draft with a six-digit order id, and as many
// categories as asked (the three seed categories count). Used by the layout tests and the screenshot tool.
inline void fill_sample_data(Database& db, int category_count = 6) {
    const QStringList colors = {QStringLiteral("#e8873a"), QStringLiteral("#d85757"), QStringLiteral("#0f766e"),
                                QStringLiteral("#3b82f6"), QStringLiteral("#8b5cf6")};
    // There are 49 names here, so a request beyond 52 categories (three seeded plus these) gets no
    // more than that.
    const QStringList names = {
        QStringLiteral("Ontwerp"),         QStringLiteral("Ontwikkeling"),   QStringLiteral("Onderhoud"),
        QStringLiteral("Vergaderingen"),   QStringLiteral("Reistijd"),       QStringLiteral("Support en helpdesk"),
        QStringLiteral("Opleiding"),       QStringLiteral("Documentatie"),   QStringLiteral("Testen"),
        QStringLiteral("Analyse"),         QStringLiteral("Projectleiding"), QStringLiteral("Installatie"),
        QStringLiteral("Marketing"),       QStringLiteral("Offertes"),       QStringLiteral("Boekhouding"),
        QStringLiteral("Netwerkbeheer"),   QStringLiteral("Hosting"),        QStringLiteral("Webshop"),
        QStringLiteral("Fotografie"),      QStringLiteral("Copywriting"),    QStringLiteral("Vertalingen"),
        QStringLiteral("Interim"),         QStringLiteral("Coaching"),       QStringLiteral("Workshops"),
        QStringLiteral("Migratie"),        QStringLiteral("Beveiliging"),    QStringLiteral("Databanken"),
        QStringLiteral("Rapportering"),    QStringLiteral("Audit"),          QStringLiteral("Inkoop"),
        QStringLiteral("Logistiek"),       QStringLiteral("Planning"),       QStringLiteral("Klantcontact"),
        QStringLiteral("Sociale media"),   QStringLiteral("Montage"),        QStringLiteral("Video"),
        QStringLiteral("Animatie"),        QStringLiteral("Drukwerk"),       QStringLiteral("Evenementen"),
        QStringLiteral("Research"),        QStringLiteral("Prototypes"),     QStringLiteral("Mobiele app"),
        QStringLiteral("Integraties"),     QStringLiteral("Licenties"),      QStringLiteral("Back-ups"),
        QStringLiteral("Telefonie"),       QStringLiteral("Kantoorbeheer"),  QStringLiteral("Personeel"),
        QStringLiteral("Juridisch advies")};
    // With category_count 6 this gives 3, so Ontwerp, Ontwikkeling and Onderhoud are added. A
    // count of 2 would give -1 and is raised to 0, and 100 would give 97 and is cut to 49, which
    // keeps names[i] in range.
    const int extra = std::max(0, std::min<int>(category_count - 3, static_cast<int>(names.size())));
    // Colours repeat after five: the sixth added category (i = 5) gets the first colour again.
    for (int i = 0; i < extra; ++i)
        db.add_project(names[i], colors[i % colors.size()]);

    const qint64 acme = db.add_customer(QStringLiteral("Acme Consulting"), QStringLiteral("BE0123456789"),
                                        QStringLiteral("boekhouding@acme.example"), 6500);
    const qint64 bakery = db.add_customer(QStringLiteral("Bakkerij Van den Broeck"), QString(),
                                          QStringLiteral("info@bakkerij-vandenbroeck.example"), 5500);
    const qint64 long_name =
        db.add_customer(QStringLiteral("Jansen & Zonen Installatietechniek en Onderhoud BV"),
                        QStringLiteral("BE0987654321"), QStringLiteral("planning@jansen-zonen.example"), 7250);
    // This client has a name only, so the layouts also meet a client whose other details were left
    // at their defaults.
    const qint64 town = db.add_customer(QStringLiteral("Gemeente Zottegem"));
    // Must be read after the loop above, or the added categories would be missing from the choice
    // below.
    const std::vector<CategoryRow> categories = db.projects();
    // Wraps around, so the samples can outnumber the categories: with six categories, sample 6
    // takes the first one again and the twelve samples use each category twice. The list must not
    // be empty, since its size is the divisor.
    auto category = [&categories](int i) { return categories[static_cast<std::size_t>(i) % categories.size()].id; };

    struct Sample {
        qint64 client;
        const char* date;
        const char* start;
        const char* end;
        const char* description;
        int billable;
    };
    // Six entries fall in June and six in May, newest first, and those on the same day do not
    // overlap. Both billable and unbillable hours occur. Keep the pair 2024-06-04 and 10:30
    // unique, because the last loop finds its entry by it.
    const Sample samples[] = {
        {acme, "2024-06-05", "09:00", "12:30", "Nieuwe huisstijl uitwerken", 1},
        {bakery, "2024-06-05", "13:15", "17:30",
         "Webshop koppelen aan de kassa en de voorraadlijst van de winkel nakijken", 1},
        {long_name, "2024-06-04", "08:30", "10:00", "Overleg planning", 0},
        {town, "2024-06-04", "10:30", "16:45", "Subsidiedossier voorbereiden", 1},
        {acme, "2024-06-03", "09:00", "17:30", "Workshop met het marketingteam", 1},
        {bakery, "2024-06-03", "18:00", "19:00", "Foto's bewerken", 0},
        {long_name, "2024-05-31", "07:45", "12:00", "Technische fiche en lastenboek herschrijven voor de aanbesteding",
         1},
        {town, "2024-05-30", "13:00", "15:30", "Presentatie gemeenteraad", 1},
        {acme, "2024-05-29", "09:30", "11:00", "Mailings", 1},
        {bakery, "2024-05-28", "14:00", "16:00", "Menukaart", 1},
        {long_name, "2024-05-27", "08:00", "16:00", "Installatie ter plaatse", 1},
        {town, "2024-05-24", "10:00", "12:00", "Verslag", 0},
    };
    int index = 0;
    for (const Sample& sample : samples) {
        // The descriptions are decoded as UTF-8, so accented text may be added to the table; dates
        // and times are plain ASCII.
        db.add_entry(EntryValues{sample.client, category(index++), QLatin1String(sample.date),
                                 QLatin1String(sample.start), QLatin1String(sample.end),
                                 QString::fromUtf8(sample.description), sample.billable});
    }
    // The entry of 2024-06-04 10:30 sits on a Billit draft with a six-digit order number.
    for (const EntryRow& entry : db.entries()) {
        // The ids of the added entries are not kept, so the entry is recognised by its date and
        // start time. It is the Subsidiedossier entry of Gemeente Zottegem.
        if (entry.work_date() == QLatin1String("2024-06-04") && entry.start_time() == QLatin1String("10:30"))
            db.mark_entries_billed({entry.id}, 123456);
    }
}
