#pragma once

#include "store/entry_blocks.h"
#include "store/people.h"
#include "store/rows.h"

#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

// How many entries and how many minutes.
struct KeptSum {
    qint64 count = 0;
    qint64 minutes = 0;
    void add(qint64 row_minutes, int sign) {
        count += sign;
        minutes += sign * row_minutes;
    }
    bool operator==(const KeptSum&) const = default;
};

// What the entries of one work date add up to. The date is the stored text, whatever it holds.
struct DaySums {
    KeptSum all;
    qint64 sent_minutes = 0;          // of entries a subcontractor sent
    qint64 billable_minutes = 0;      // billable (a value other than 0)
    qint64 billable_sent_minutes = 0; // both
    struct Category {
        qint64 project_id = 0;
        KeptSum sum;
        bool operator==(const Category&) const = default;
    };
    struct Client {
        std::optional<qint64> customer_id;
        qint64 count = 0;
        bool operator==(const Client&) const = default;
    };
    struct Sender {
        int sender = 0; // EntrySums::sender_name(); 0: the user's own entries
        bool billable = false;
        qint64 minutes = 0;
        bool operator==(const Sender&) const = default;
    };
    std::vector<Category> categories; // each category once, in no order
    std::vector<Client> clients;      // each client (or none) once, in no order
    std::vector<Sender> senders;      // each sender and billable once, in no order
};

// A client's entries (by the client id the entries hold, whether or not the client still exists).
struct ClientSums {
    KeptSum all;
    bool operator==(const ClientSums&) const = default;
};

// The sums the views show, kept up to date entry by entry: a write changes them by the rows it took out and
// put in (count(row, -1), count(row, +1)), never by a walk through the whole list. Everything that a view used
// to add up over every entry is here: the day's and the week's figures, each client's entries and minutes, each
// category's minutes per day, the entries view's totals of the whole list, the names of the senders, and per
// day the minutes of each sender for the months of the reports.
class EntrySums {
public:
    EntrySums() = default;
    EntrySums(EntrySums&&) noexcept = default;
    EntrySums& operator=(EntrySums&&) noexcept = default;
    EntrySums(const EntrySums&) = delete;
    EntrySums& operator=(const EntrySums&) = delete;
    static EntrySums of(const EntryList& rows);

    void count(const EntryRow& row, int sign);
    void clear() { *this = EntrySums(); }

    // ---- every entry
    const KeptSum& all() const { return all_; }
    qint64 billable_minutes() const { return billable_minutes_; }
    // Billable minutes of entries without client, or of a client without a rate.
    qint64 unrated_minutes() const { return unrated_minutes_; }
    // Billable minutes per client with a rate (the rate its entries show), for what they are worth.
    struct Rated {
        qint64 hourly_rate_cents = 0;
        qint64 minutes = 0;
        qint64 count = 0;
        bool operator==(const Rated&) const = default;
    };
    const std::unordered_map<qint64, Rated>& rated() const { return rated_; }

    // ---- per day, per client, per sender
    const std::map<QString, DaySums>& days() const { return days_; }
    const DaySums* day(const QString& work_date) const;
    // The days from `first` to `last` (texts compared as QStrings compare), in that order.
    template <typename Visit> void each_day(const QString& first, const QString& last, Visit visit) const {
        for (auto day = days_.lower_bound(first); day != days_.end() && day->first <= last; ++day)
            visit(day->first, day->second);
    }
    // The places in the list of the entries whose date lies from `first` to `last` (texts compared as QStrings
    // compare): right when the list is ordered by its date texts (EntryList::plain_order()).
    std::pair<std::size_t, std::size_t> places_of_days(const QString& first, const QString& last) const;
    const ClientSums* client(qint64 customer_id) const;
    // The newest work date (the greatest text) of the client's entries; empty without entries.
    QString last_date(qint64 customer_id) const;
    // The names of everyone who sent entries that are still there, sorted as QStrings sort.
    std::vector<QString> sender_names() const;
    // The name behind a sender's number in DaySums::Sender (1 and up).
    const QString& sender_name(int sender) const { return senders_[static_cast<std::size_t>(sender)].name; }
    // Whether the sender's number belongs to `people`.
    bool takes_sender(int sender, const People& people) const;

    // The same sums: a list's kept sums must always equal those counted over it anew.
    bool operator==(const EntrySums& other) const;

private:
    int sender_of(const EntryRow& row);

    KeptSum all_;
    qint64 billable_minutes_ = 0;
    qint64 unrated_minutes_ = 0;
    std::unordered_map<qint64, Rated> rated_;
    std::map<QString, DaySums> days_;
    std::unordered_map<qint64, ClientSums> clients_;
    struct SenderName {
        QString name;
        qint64 count = 0;
    };
    std::vector<SenderName> senders_{SenderName{}}; // number 0: nobody
    QHash<QString, int> sender_numbers_;
    // The last day counted: the rows of one day come one after the other. (Map nodes stay where they are
    // while the map lives, also when it is moved.)
    DaySums* last_day_ = nullptr;
    QString last_day_text_;
};
