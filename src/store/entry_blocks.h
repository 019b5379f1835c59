#pragma once

#include "store/rows.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

// The entry list held in memory, newest first: a list of blocks of rows, so that a row put in or taken out
// moves only the rows of its own block, never the whole list, and a long list never needs one allocation of
// its whole size. A place (0 ≤ place < size()) reaches its row in a few steps.
class EntryList {
public:
    // Rows a block holds at most before it is split; a list read whole is cut into blocks of half as many,
    // which leaves every block room to grow.
    static constexpr std::size_t MAX_BLOCK = 2048;
    static constexpr std::size_t FILL_BLOCK = MAX_BLOCK / 2;

    EntryList() = default;
    EntryList(std::vector<EntryRow> rows); // NOLINT: a plain vector of rows is a list in its order

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const EntryRow& operator[](std::size_t place) const;
    const EntryRow& front() const { return blocks_.front().front(); }
    std::vector<EntryRow> to_vector() const;
    // Visits the rows at `places` in their order; places in ascending order cost one step each beyond the
    // blocks passed.
    template <typename Places, typename Visit> void each_at(const Places& places, Visit visit) const {
        std::size_t block = 0;
        std::size_t previous = 0;
        for (const auto place : places) {
            const auto at = static_cast<std::size_t>(place);
            if (at < previous || blocks_.empty()) {
                visit((*this)[at]);
            } else {
                while (block + 1 < blocks_.size() && starts_[block + 1] <= at)
                    ++block;
                visit(blocks_[block][at - starts_[block]]);
            }
            previous = at;
        }
    }
    std::vector<EntryRow> first(std::size_t count) const;

    // Every row in the list was stored as ASCII text in its date and start (EntryRow::plain_order), so memory
    // orders them as the store does.
    bool plain_order() const { return plain_order_; }

    void assign(std::vector<EntryRow> rows);
    // For a reader that places rows anywhere: `count` empty rows to fill through row_to_fill() (only until
    // the next other change), then erase_if() to drop the rows that stayed empty. Sets plain_order() anew.
    void assign_empty_rows(std::size_t count);
    EntryRow& row_to_fill(std::size_t place) { return blocks_[place / FILL_BLOCK][place % FILL_BLOCK]; }
    template <typename Drop> void erase_if(Drop drop) {
        for (std::vector<EntryRow>& block : blocks_)
            std::erase_if(block, drop);
        std::erase_if(blocks_, [](const std::vector<EntryRow>& block) { return block.empty(); });
        restart_from(0);
        plain_order_ = true;
        for (const EntryRow& row : *this)
            plain_order_ = plain_order_ && row.plain_order;
    }
    void clear() { assign({}); }
    // The place at which `row` belongs (the first row not listed before it), or would belong.
    std::size_t place_of(const EntryRow& row) const;
    // Puts `row` in at its place (the list's order kept); its place.
    std::size_t insert(EntryRow row);
    // Takes out the row at `place`.
    void erase(std::size_t place);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EntryRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const EntryRow*;
        using reference = const EntryRow&;

        const_iterator() = default;
        reference operator*() const { return (*blocks_)[block_][at_]; }
        pointer operator->() const { return &(*blocks_)[block_][at_]; }
        const_iterator& operator++() {
            if (++at_ == (*blocks_)[block_].size()) {
                ++block_;
                at_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return block_ == other.block_ && at_ == other.at_; }

    private:
        friend class EntryList;
        const_iterator(const std::vector<std::vector<EntryRow>>* blocks, std::size_t block, std::size_t at)
            : blocks_(blocks), block_(block), at_(at) {}
        const std::vector<std::vector<EntryRow>>* blocks_ = nullptr;
        std::size_t block_ = 0;
        std::size_t at_ = 0;
    };
    const_iterator begin() const { return {&blocks_, 0, 0}; }
    // The row at `place` (size(): the end).
    const_iterator at(std::size_t place) const;
    const_iterator end() const { return {&blocks_, blocks_.size(), 0}; }

private:
    // The block holding `place` and the place's offset in it.
    std::pair<std::size_t, std::size_t> locate(std::size_t place) const;
    void restart_from(std::size_t block);

    std::vector<std::vector<EntryRow>> blocks_; // none empty
    std::vector<std::size_t> starts_;           // the place of each block's first row
    std::size_t size_ = 0;
    bool plain_order_ = true;
};

// The list's order: newest first by work date, start time and id.
bool listed_before(const EntryRow& a, const EntryRow& b);
