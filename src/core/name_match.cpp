/*
 * Compares typed names with the known ones in two ways. Suggestions and near matches work on
 * folded names, so case and accents do not count, while is_known_name compares letter by letter
 * and folds only A-Z. Suggestions are ranked by where the typed text occurs; near_name counts the
 * letters that differ, and only for a name that is not known yet. Results hold the names as they
 * were given, not their folded form.
 */
#include "core/name_match.h"

#include <algorithm>
#include <vector>

QString folded_name(const QString& name) {
    // Form KD splits "é" into "e" and a separate accent mark, which the loop below can then drop.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept += c;
    }
    return kept.toCaseFolded().simplified();
}

QString folded_name_without_blanks(const QString& name) {
    QString folded = folded_name(name);
    folded.remove(QLatin1Char(' '));
    return folded;
}

namespace {

// 0: the same name, 1: starts with it, 2: a word starts with it, 3: contains it; -1: no match.
int match_rank(const QString& name, const QString& typed) {
    if (name == typed)
        return 0;
    if (name.startsWith(typed))
        return 1;
    const qsizetype at = name.indexOf(typed);
    if (at < 0)
        return -1;
    // A later occurrence may start a word when the first does not: "jan" in "marjan jansen" is
    // found inside "marjan" first, but ranks 2 because of "jansen".
    for (qsizetype from = at; from >= 0; from = name.indexOf(typed, from + 1)) {
        if (from == 0 || !name.at(from - 1).isLetterOrNumber())
            return 2;
    }
    return 3;
}

// Letters apart, counting a swap of two neighbours as one (optimal string alignment); stops counting above
// `limit`.
int letters_apart(const QString& a, const QString& b, int limit) {
    const qsizetype n = a.size(), m = b.size();
    // Each letter of difference in length costs at least one step, so such a pair is over the
    // limit without filling the table.
    if (std::abs(n - m) > limit)
        return limit + 1;
    // d[i][j] is the distance between the first i letters of a and the first j of b. The first row
    // and column stand for an empty text, reached by adding or dropping letters alone.
    std::vector<std::vector<int>> d(static_cast<std::size_t>(n + 1), std::vector<int>(static_cast<std::size_t>(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            int best = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one step instead of two changes: "jna" and "jan" are 1
            // apart.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                best = std::min(best, d[i - 2][j - 2] + 1);
            d[i][j] = best;
        }
    }
    return d[n][m];
}

} // namespace

QStringList suggested_names(const QStringList& names, const QString& typed, int limit) {
    const QString wanted = folded_name(typed);
    if (wanted.isEmpty())
        return {};
    std::vector<std::pair<int, QString>> found;
    for (const QString& name : names) {
        const int rank = match_rank(folded_name(name), wanted);
        if (rank >= 0)
            found.emplace_back(rank, name);
    }
    // Names that compare equal in both rank and text keep the order they had in the list.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return QString::localeAwareCompare(a.second, b.second) < 0;
    });
    QStringList list;
    for (const auto& [rank, name] : found) {
        if (list.size() >= limit)
            break;
        list << name;
    }
    return list;
}

bool is_known_name(const QStringList& names, const QString& typed) {
    const QString wanted = typed.trimmed();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        if (name.size() != wanted.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar a = name.at(i), b = wanted.at(i);
            // The store's NOCASE: only A-Z fold.
            const auto fold = [](QChar c) { return c.unicode() < 128 ? QChar(c.toLower()) : c; };
            if (fold(a) != fold(b))
                return false;
        }
        return true;
    });
}

std::optional<QString> near_name(const QStringList& names, const QString& typed) {
    const QString wanted = folded_name_without_blanks(typed);
    if (wanted.isEmpty() || is_known_name(names, typed))
        return std::nullopt;
    // Short names get less room, since a letter or two would turn them into another name. At 0 a
    // name can still match through folding: "b v" finds "BV".
    const int allowed = wanted.size() >= 6 ? 2 : wanted.size() >= 3 ? 1 : 0;
    std::optional<QString> best;
    // Starting one above the allowed distance keeps out names that are too far off, as their
    // distance is never below this.
    int best_apart = allowed + 1;
    for (const QString& name : names) {
        const int apart = letters_apart(folded_name_without_blanks(name), wanted, allowed);
        // A tie goes to the name that sorts first, so the order of the list does not decide.
        if (apart < best_apart || (apart == best_apart && best && QString::localeAwareCompare(name, *best) < 0)) {
            best_apart = apart;
            best = name;
        }
    }
    if (best_apart > allowed)
        return std::nullopt;
    return best;
}
