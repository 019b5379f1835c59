/*
 * Keeps running totals of entries, so that one entry going in or out changes a few sums instead of
 * causing a new walk over the list. count() does all the adding and subtracting: it turns the
 * entry's sender into a number, then updates the overall, day, client and sender figures. Parts
 * whose count falls to zero are mostly removed, so sums patched row by row match those built by
 * of(). The lookups read these sums without changing them.
 */
#include "model/entry_sums.h"

#include <algorithm>
#include <tuple>

namespace {

// Finds the cell that `same` accepts, or appends a default one, whose key fields the caller must
// then fill in. The reference holds until the same vector next grows or loses cells.
template <typename Cells, typename Same> auto& cell_of(Cells& cells, Same same) {
    const auto found = std::find_if(cells.begin(), cells.end(), same);
    if (found != cells.end())
        return *found;
    return cells.emplace_back();
}

// Drops the cells that count nothing any more.
template <typename Cells, typename Empty> void drop_empty(Cells& cells, Empty empty) {
    cells.erase(std::remove_if(cells.begin(), cells.end(), empty), cells.end());
}

// Takes copies because it sorts them: cells stand in the order they were first met, which differs
// between patched and freshly counted sums.
template <typename Cells, typename Key> bool same_cells(Cells a, Cells b, Key key) {
    const auto by_key = [&](const auto& x, const auto& y) { return key(x) < key(y); };
    std::sort(a.begin(), a.end(), by_key);
    std::sort(b.begin(), b.end(), by_key);
    return a == b;
}

} // namespace

EntrySums EntrySums::of(const EntryList& rows) {
    EntrySums sums;
    for (const EntryRow& row : rows)
        sums.count(row, 1);
    return sums;
}

// Gives 0 for an entry without a sender name. A new name gets the next index in senders_, so the
// first is 1, and keeps it even when its entries are gone, since day cells refer to it.
int EntrySums::sender_of(const EntryRow& row) {
    const std::optional<QString>& name = row.mobile_employee();
    if (!name)
        return 0;
    const auto found = sender_numbers_.constFind(*name);
    if (found != sender_numbers_.cend())
        return *found;
    const int number = static_cast<int>(senders_.size());
    sender_numbers_.insert(*name, number);
    senders_.push_back(SenderName{*name, 0});
    return number;
}

// `sign` is 1 to put a row in and -1 to take it out. A row must go out with the values it came in
// with: one counted with 90 minutes and removed with 60 would leave 30 behind.
void EntrySums::count(const EntryRow& row, int sign) {
    const qint64 minutes = row.minutes();
    const bool billable = row.billable != 0;
    const int sender = sender_of(row);
    const bool sent = sender != 0;

    all_.add(minutes, sign);
    if (billable) {
        billable_minutes_ += sign * minutes;
        const qint64 rate = row.client ? row.client->hourly_rate_cents : 0;
        if (rate > 0 && minutes > 0 && row.customer_id()) {
            Rated& rated = rated_[*row.customer_id()];
            rated.hourly_rate_cents = rate;
            rated.minutes += sign * minutes;
            rated.count += sign;
            if (rated.count == 0)
                rated_.erase(*row.customer_id());
        } else if (rate <= 0) {
            unrated_minutes_ += sign * minutes;
        }
    }
    if (sent) {
        SenderName& name = senders_[static_cast<std::size_t>(sender)];
        name.count += sign;
    }

    const QString& date = row.work_date();
    // The pointer is tested first, because the remembered text stays behind when its day is
    // erased.
    if (!last_day_ || last_day_text_ != date) {
        last_day_ = &days_[date];
        last_day_text_ = date;
    }
    DaySums& day = *last_day_;
    day.all.add(minutes, sign);
    if (sent)
        day.sent_minutes += sign * minutes;
    if (billable) {
        day.billable_minutes += sign * minutes;
        if (sent)
            day.billable_sent_minutes += sign * minutes;
    }
    const qint64 project = row.project_id;
    DaySums::Category& category =
        cell_of(day.categories, [&](const DaySums::Category& c) { return c.project_id == project; });
    category.project_id = project;
    category.sum.add(minutes, sign);
    const std::optional<qint64> customer = row.customer_id();
    // Entries without a client share one cell, as two empty optionals compare equal.
    DaySums::Client& client = cell_of(day.clients, [&](const DaySums::Client& c) { return c.customer_id == customer; });
    client.customer_id = customer;
    client.count += sign;
    DaySums::Sender& by_sender =
        cell_of(day.senders, [&](const DaySums::Sender& s) { return s.sender == sender && s.billable == billable; });
    by_sender.sender = sender;
    by_sender.billable = billable;
    by_sender.minutes += sign * minutes;

    if (customer) {
        ClientSums& sums = clients_[*customer];
        sums.all.add(minutes, sign);
        if (sums.all.count == 0)
            clients_.erase(*customer);
    }
    if (sign < 0) {
        drop_empty(day.categories, [](const DaySums::Category& c) { return c.sum.count == 0; });
        drop_empty(day.clients, [](const DaySums::Client& c) { return c.count == 0; });
        // A sender's minutes may be 0 while it still has entries: the day's cells of a sender go with the day.
        if (day.all.count == 0) {
            // The pointer refers to the day about to be erased, so it is cleared first. `day` is
            // dangling after the erase.
            last_day_ = nullptr;
            days_.erase(date);
        }
    }
}

const DaySums* EntrySums::day(const QString& work_date) const {
    const auto found = days_.find(work_date);
    return found == days_.end() ? nullptr : &found->second;
}

std::pair<std::size_t, std::size_t> EntrySums::places_of_days(const QString& first, const QString& last) const {
    // Newest first: the days after `last` come before.
    std::size_t before = 0, inside = 0;
    // With 2 entries on 3 May, 3 on 2 May and 4 on 1 May, asking for 1 to 2 May gives before = 2
    // and inside = 7, so places 2 up to but not including 9.
    for (auto day = days_.rbegin(); day != days_.rend() && day->first >= first; ++day)
        (day->first > last ? before : inside) += static_cast<std::size_t>(day->second.all.count);
    return {before, before + inside};
}

const ClientSums* EntrySums::client(qint64 customer_id) const {
    const auto found = clients_.find(customer_id);
    return found == clients_.end() ? nullptr : &found->second;
}

QString EntrySums::last_date(qint64 customer_id) const {
    // Spares a client without entries the walk through every day.
    if (!client(customer_id))
        return QString();
    for (auto day = days_.rbegin(); day != days_.rend(); ++day) {
        for (const DaySums::Client& cell : day->second.clients) {
            if (cell.customer_id == customer_id)
                return day->first;
        }
    }
    return QString();
}

std::vector<QString> EntrySums::sender_names() const {
    std::vector<QString> names;
    // Names whose entries are all gone still hold their slot, so the count decides. Slot 0 is
    // never counted and stays out.
    for (const SenderName& sender : senders_) {
        if (sender.count > 0)
            names.push_back(sender.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool EntrySums::takes_sender(int sender, const People& people) const {
    switch (people.kind) {
    case People::Kind::everyone:
        return true;
    case People::Kind::own:
        return sender == 0;
    case People::Kind::sender:
        return sender != 0 && sender_name(sender) == people.sender;
    }
    return true;
}

bool EntrySums::operator==(const EntrySums& other) const {
    // The equal number of days checked here lets the loop below advance both maps while testing
    // the end of one.
    if (!(all_ == other.all_ && billable_minutes_ == other.billable_minutes_ &&
          unrated_minutes_ == other.unrated_minutes_ && rated_ == other.rated_ && clients_ == other.clients_ &&
          sender_names() == other.sender_names() && days_.size() == other.days_.size()))
        return false;
    // Senders are numbered in the order they were met: compare them by name.
    const auto named = [](const EntrySums& sums, const DaySums& day) {
        std::vector<std::tuple<QString, bool, qint64>> cells;
        for (const DaySums::Sender& cell : day.senders) {
            // Taking out a sender's last entry of a day can leave a cell of 0 minutes that a fresh
            // count would not have, so such cells are ignored.
            if (cell.minutes != 0)
                cells.emplace_back(cell.sender == 0 ? QString() : sums.sender_name(cell.sender), cell.billable,
                                   cell.minutes);
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    for (auto a = days_.begin(), b = other.days_.begin(); a != days_.end(); ++a, ++b) {
        const DaySums &x = a->second, &y = b->second;
        if (a->first != b->first || !(x.all == y.all) || x.sent_minutes != y.sent_minutes ||
            x.billable_minutes != y.billable_minutes || x.billable_sent_minutes != y.billable_sent_minutes ||
            !same_cells(x.categories, y.categories, [](const DaySums::Category& c) { return c.project_id; }) ||
            !same_cells(x.clients, y.clients, [](const DaySums::Client& c) { return c.customer_id; }) ||
            named(*this, x) != named(other, y))
            return false;
    }
    return true;
}
