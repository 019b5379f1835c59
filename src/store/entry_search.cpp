#include "store/entry_search.h"

#include "core/text_case.h"

namespace {

constexpr char32_t ascii_lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// The code points of a valid UTF-16 text, ASCII letters lowered.
void code_points(QStringView text, std::vector<char32_t>& out) {
    out.clear();
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text[at];
        if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(unit, text[at + 1]));
            ++at;
        } else {
            out.push_back(ascii_lower(unit.unicode()));
        }
    }
}

// The code points of a UTF-8 text, ASCII letters lowered. A byte that starts no valid sequence counts as one
// code point of its own (the rows matched here are valid UTF-8).
void code_points(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = byte(at);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length == 1 || at + length > text.size()) {
            out.push_back(ascii_lower(lead));
            ++at;
            continue;
        }
        char32_t point = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            point = (point << 6) | (byte(at + k) & 0x3F);
        out.push_back(point);
        at += length;
    }
}

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Whether `literal` occurs in `text`, each unit of the text with ASCII letters lowered (the literal already is).
// Units of UTF-16 or bytes of UTF-8 alike: a literal of whole code points cannot match part of one.
template <typename Unit>
bool contains_lowered(std::basic_string_view<Unit> text, std::basic_string_view<Unit> literal) {
    const std::size_t length = literal.size(), size = text.size();
    if (length == 0)
        return true;
    if (length > size)
        return false;
    const auto lower = [](Unit c) { return c >= Unit('A') && c <= Unit('Z') ? static_cast<Unit>(c + ('a' - 'A')) : c; };
    const Unit first = literal[0];
    for (std::size_t at = 0; at + length <= size; ++at) {
        if (lower(text[at]) != first)
            continue;
        std::size_t k = 1;
        while (k < length && lower(text[at + k]) == literal[k])
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

} // namespace

QString entry_search_pattern(const QString& search) {
    if (search.isEmpty())
        return QString();
    QString lowered = full_lower(search);
    if (search.endsWith(QChar(0x03A3)) && lowered.endsWith(QChar(0x03C2)))
        lowered.back() = QLatin1Char('_');
    return QLatin1Char('%') + lowered + QLatin1Char('%');
}

LikePattern::LikePattern(const QString& pattern) {
    // SQLite reads a pattern up to its first NUL character.
    const qsizetype nul = pattern.indexOf(QChar(0));
    code_points(QStringView(pattern).first(nul < 0 ? pattern.size() : nul), pattern_);
    const std::size_t size = pattern_.size();
    if (size >= 2 && pattern_.front() == U'%' && pattern_.back() == U'%') {
        substring_ = true;
        for (std::size_t at = 1; at + 1 < size; ++at) {
            const char32_t c = pattern_[at];
            if (c == U'%' || c == U'_') {
                substring_ = false;
                break;
            }
            append_utf8(c, literal_utf8_);
            if (c > 0xFFFF) {
                literal_ += QChar::highSurrogate(c);
                literal_ += QChar::lowSurrogate(c);
            } else {
                literal_ += static_cast<char16_t>(c);
            }
        }
    }
}

bool LikePattern::matches(QStringView text) const {
    if (substring_)
        return contains_lowered(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
            std::u16string_view(literal_));
    thread_local std::vector<char32_t> points;
    code_points(text, points);
    return matches_points(points);
}

bool LikePattern::matches_utf8(std::string_view text) const {
    if (substring_)
        return contains_lowered(text, std::string_view(literal_utf8_));
    thread_local std::vector<char32_t> points;
    code_points(text, points);
    return matches_points(points);
}

bool LikePattern::matches_points(const std::vector<char32_t>& points) const {
    // Wildcard matching with one backtrack point: a later '%' always covers what an earlier one would.
    std::size_t p = 0, t = 0;
    std::size_t star = std::size_t(-1), resume = 0;
    const std::size_t m = pattern_.size(), n = points.size();
    while (t < n) {
        if (p < m && pattern_[p] == U'%') {
            star = p++;
            resume = t;
        } else if (p < m && (pattern_[p] == U'_' || pattern_[p] == points[t])) {
            ++p;
            ++t;
        } else if (star != std::size_t(-1)) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < m && pattern_[p] == U'%')
        ++p;
    return p == m;
}

bool narrows_search(const QString& earlier, const QString& search) {
    if (earlier.isEmpty() || !earlier.isValidUtf16() || !search.isValidUtf16())
        return false;
    const QString before = entry_search_pattern(earlier);
    const QString now = entry_search_pattern(search);
    return now.startsWith(QStringView(before).chopped(1));
}

std::optional<std::vector<std::uint32_t>> find_entries(const EntryList& entries, const QString& search,
                                                       std::optional<qint64> project_id,
                                                       const std::vector<std::uint32_t>* within) {
    // The store refuses a text with an unpaired surrogate; its answer stands.
    if (!search.isValidUtf16())
        return std::nullopt;
    const QString pattern_text = entry_search_pattern(search);
    const std::optional<LikePattern> pattern =
        pattern_text.isEmpty() ? std::nullopt : std::optional<LikePattern>(LikePattern(pattern_text));
    const qint64 project = project_id.value_or(0);
    std::vector<std::uint32_t> found;
    // Nothing when any row of the list is not plain; rows left out earlier were all plain (or that earlier
    // call would have given nothing).
    const auto look_at = [&](const EntryRow& entry, std::size_t at) {
        if (!entry.plain_description || !entry.plain_client_name() || !entry.plain_sender_name())
            return false;
        if (project != 0 && entry.project_id != project)
            return true;
        if (pattern && !pattern->matches_utf8(entry.description_utf8()) && !pattern->matches(entry.customer_name()) &&
            !(entry.mobile_employee() && pattern->matches(*entry.mobile_employee())))
            return true;
        found.push_back(static_cast<std::uint32_t>(at));
        return true;
    };
    if (within) {
        for (const std::uint32_t at : *within) {
            if (at >= entries.size() || !look_at(entries[at], at))
                return std::nullopt;
        }
        return found;
    }
    std::size_t at = 0;
    for (const EntryRow& entry : entries) {
        if (!look_at(entry, at++))
            return std::nullopt;
    }
    return found;
}
