/*
 * Keeps rows sorted newest first in a sequence of blocks and turns a place in the whole list into
 * a block and an offset. Lookups by place search `starts_`, while lookups by row search the blocks
 * with `listed_before`, so both depend on the rows staying in that order and on no block being
 * empty. Inserting or erasing changes one block, splits or drops it if needed, then calls
 * `restart_from` to bring `starts_` and `size_` back in line.
 */
#include "store/entry_blocks.h"

#include <algorithm>
#include <iterator>

// A positive comparison means `a` is later and so comes first; on a tie the higher id does, which
// gives rows with distinct ids one fixed order for the binary searches.
bool listed_before(const EntryRow& a, const EntryRow& b) {
    if (const int by_date_and_start = a.compare_date_and_start(b); by_date_and_start != 0)
        return by_date_and_start > 0;
    return a.id > b.id;
}

EntryList::EntryList(std::vector<EntryRow> rows) {
    assign(std::move(rows));
}

void EntryList::assign(std::vector<EntryRow> rows) {
    blocks_.clear();
    starts_.clear();
    size_ = rows.size();
    plain_order_ = std::all_of(rows.begin(), rows.end(), [](const EntryRow& row) { return row.plain_order; });
    constexpr std::size_t cut = FILL_BLOCK;
    // Rounds up: 2500 rows make blocks of 1024, 1024 and 452, starting at 0, 1024 and 2048.
    blocks_.reserve((rows.size() + cut - 1) / cut);
    for (std::size_t first = 0; first < rows.size(); first += cut) {
        const std::size_t count = std::min(cut, rows.size() - first);
        std::vector<EntryRow> block;
        block.reserve(count);
        std::move(rows.begin() + static_cast<std::ptrdiff_t>(first),
                  rows.begin() + static_cast<std::ptrdiff_t>(first + count), std::back_inserter(block));
        blocks_.push_back(std::move(block));
        starts_.push_back(first);
    }
}

// Every block but the last gets exactly `FILL_BLOCK` rows, because `row_to_fill` finds its row by
// plain division.
void EntryList::assign_empty_rows(std::size_t count) {
    blocks_.clear();
    starts_.clear();
    size_ = count;
    blocks_.reserve((count + FILL_BLOCK - 1) / FILL_BLOCK);
    for (std::size_t first = 0; first < count; first += FILL_BLOCK) {
        blocks_.emplace_back(std::min(FILL_BLOCK, count - first));
        starts_.push_back(first);
    }
}

// Needs `place` below `size_`. With starts 0, 1024 and 2048, place 1024 finds 2048 as the first
// later start and steps back to block 1, offset 0.
std::pair<std::size_t, std::size_t> EntryList::locate(std::size_t place) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), place);
    const auto block = static_cast<std::size_t>(std::distance(starts_.begin(), after)) - 1;
    return {block, place - starts_[block]};
}

const EntryRow& EntryList::operator[](std::size_t place) const {
    const auto [block, at] = locate(place);
    return blocks_[block][at];
}

EntryList::const_iterator EntryList::at(std::size_t place) const {
    if (place >= size_)
        return end();
    const auto [block, offset] = locate(place);
    return {&blocks_, block, offset};
}

std::vector<EntryRow> EntryList::to_vector() const {
    std::vector<EntryRow> rows;
    rows.reserve(size_);
    for (const std::vector<EntryRow>& block : blocks_)
        rows.insert(rows.end(), block.begin(), block.end());
    return rows;
}

std::vector<EntryRow> EntryList::first(std::size_t count) const {
    std::vector<EntryRow> rows;
    for (auto row = begin(); row != end() && rows.size() < count; ++row)
        rows.push_back(*row);
    return rows;
}

// Starts before `block` must still be right. `block` may equal the number of blocks, after the
// last one was dropped; the loop then does nothing and `size_` still comes out right.
void EntryList::restart_from(std::size_t block) {
    starts_.resize(blocks_.size());
    std::size_t place = block == 0 ? 0 : starts_[block - 1] + blocks_[block - 1].size();
    for (std::size_t b = block; b < blocks_.size(); ++b) {
        starts_[b] = place;
        place += blocks_[b].size();
    }
    size_ = place;
}

std::size_t EntryList::place_of(const EntryRow& row) const {
    // The first block whose last row is not listed before `row`, then the place inside it.
    const auto block = std::partition_point(blocks_.begin(), blocks_.end(), [&](const std::vector<EntryRow>& rows) {
        return listed_before(rows.back(), row);
    });
    if (block == blocks_.end())
        return size_;
    const auto at = std::partition_point(block->begin(), block->end(),
                                         [&](const EntryRow& listed) { return listed_before(listed, row); });
    const auto index = static_cast<std::size_t>(std::distance(blocks_.begin(), block));
    return starts_[index] + static_cast<std::size_t>(std::distance(block->begin(), at));
}

std::size_t EntryList::insert(EntryRow row) {
    plain_order_ = plain_order_ && row.plain_order;
    // Must be found before `row` is moved from.
    const std::size_t place = place_of(row);
    if (blocks_.empty()) {
        blocks_.emplace_back();
        blocks_.back().reserve(MAX_BLOCK / 2);
        blocks_.back().push_back(std::move(row));
        restart_from(0);
        return place;
    }
    // At the end of the list the row joins the last block; elsewhere the block that holds the place.
    const auto [block, at] = place == size_ ? std::make_pair(blocks_.size() - 1, blocks_.back().size()) : locate(place);
    std::vector<EntryRow>& rows = blocks_[block];
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    if (rows.size() > MAX_BLOCK) {
        // Split in two halves, each with room to grow again.
        std::vector<EntryRow> back;
        back.reserve(MAX_BLOCK);
        std::move(rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2), rows.end(), std::back_inserter(back));
        // Moved-from rows still count in `size()`, so both steps cut at the same point: 2049 rows
        // leave 1024 here and 1025 in `back`.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2), rows.end());
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(back));
    }
    restart_from(block);
    return place;
}

void EntryList::erase(std::size_t place) {
    const auto [block, at] = locate(place);
    std::vector<EntryRow>& rows = blocks_[block];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
    if (rows.empty())
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
    restart_from(block);
    // Until the list is empty a false flag stays, even if the row that caused it has gone.
    if (size_ == 0)
        plain_order_ = true;
}
