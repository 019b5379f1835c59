#pragma once

#include "store/entry_blocks.h"
#include "store/rows.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entry search, in the store and in memory. The store filters with SQLite's LIKE (no ESCAPE, ASCII letters
// matching either case, '%' any run of characters, '_' any one character) against the description, the
// client name and the sender's name; the in-memory search gives exactly the rows that query gives, from a list already
// read.

// The LIKE pattern for a typed search text: its full lower-case form between two '%'; empty for an empty text.
// A capital sigma at the end of the search text ends the typed word, not necessarily the stored one ("ΟΔΟΣ"
// must find "οδος" and "οδοσήμανση"): there either form of sigma matches.
QString entry_search_pattern(const QString& search);

// One LIKE pattern, matched as SQLite matches it against a valid UTF-8 text without NUL characters.
class LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    bool matches(QStringView text) const;
    bool matches_utf8(std::string_view text) const; // the same for the text's UTF-8 bytes

private:
    bool matches_points(const std::vector<char32_t>& points) const;

    std::vector<char32_t> pattern_; // code points up to the first NUL, ASCII letters in lower case
    std::u16string literal_;        // the text between the '%'s of a "%text%" pattern without '_'
    std::string literal_utf8_;      // the same as UTF-8
    bool substring_ = false;        // the pattern is such a "%text%"
};

// The places in `entries` (an entry list as Database::entries() gives it, in its order) of the entries that
// Database::entries(search, project_id) would give, in the same order. Nothing when the list holds an entry
// whose texts the store may match differently than memory does (not stored as valid UTF-8 text), or when the
// search text cannot be matched at all; the store's own query answers then.
// With `within` (places an earlier call gave for the same list and category, in order), only those places are
// looked at: right when the earlier search's pattern, without its closing '%', begins this one's (see
// narrows_search).
std::optional<std::vector<std::uint32_t>> find_entries(const EntryList& entries, const QString& search,
                                                       std::optional<qint64> project_id,
                                                       const std::vector<std::uint32_t>* within = nullptr);

// True when every entry that `search` finds is also found by `earlier` (the same list and category): the
// earlier pattern, without its closing '%', begins the new one, so whatever the new one matches, the earlier
// one matches too (its closing '%' takes the rest).
bool narrows_search(const QString& earlier, const QString& search);
