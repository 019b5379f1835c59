#include "store/entry_search.h"

#include "core/text_case.h"

namespace {

constexpr char32_t ascii_lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

constexpr char16_t ascii_lower16(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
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
    if (substring_) {
        // A plain "%text%": the text anywhere, compared unit by unit (a literal of whole code points cannot
        // match half of one).
        const std::size_t length = literal_.size();
        const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
        const std::size_t size = static_cast<std::size_t>(text.size());
        if (length == 0)
            return true;
        if (length > size)
            return false;
        const char16_t first = literal_[0];
        for (std::size_t at = 0; at + length <= size; ++at) {
            if (ascii_lower16(units[at]) != first)
                continue;
            std::size_t k = 1;
            while (k < length && ascii_lower16(units[at + k]) == literal_[k])
                ++k;
            if (k == length)
                return true;
        }
        return false;
    }
    thread_local std::vector<char32_t> points;
    code_points(text, points);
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

std::optional<std::vector<std::uint32_t>> find_entries(const std::vector<EntryRow>& entries, const QString& search,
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
    const auto look_at = [&](std::size_t at) {
        const EntryRow& entry = entries[at];
        if (!entry.plain_description || !entry.plain_client_name() || !entry.plain_sender_name())
            return false;
        if (project != 0 && entry.project_id != project)
            return true;
        if (pattern && !pattern->matches(entry.description) && !pattern->matches(entry.customer_name()) &&
            !(entry.mobile_employee() && pattern->matches(*entry.mobile_employee())))
            return true;
        found.push_back(static_cast<std::uint32_t>(at));
        return true;
    };
    if (within) {
        for (const std::uint32_t at : *within) {
            if (at >= entries.size() || !look_at(at))
                return std::nullopt;
        }
        return found;
    }
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (!look_at(at))
            return std::nullopt;
    }
    return found;
}
