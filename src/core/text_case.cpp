#include "core/text_case.h"

#include <QChar>
#include <QList>

namespace {

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;

// Unicode's "Cased": letters with an upper-, lower- or title-case form.
bool is_cased(char32_t c) {
    return QChar::isUpper(c) || QChar::isLower(c) || QChar::isTitleCase(c);
}

// Unicode's "Case_Ignorable": marks, format characters, modifier letters and symbols, and the characters
// that may stand inside a word (apostrophes, full stops, colons, middle dots).
bool is_case_ignorable(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    switch (c) {
    case 0x0027: // apostrophe
    case 0x002E: // full stop
    case 0x003A: // colon
    case 0x00B7: // middle dot
    case 0x0387: // Greek ano teleia
    case 0x05F4: // Hebrew gershayim
    case 0x2018: // left single quotation mark
    case 0x2019: // right single quotation mark
    case 0x2024: // one dot leader
    case 0x2027: // hyphenation point
    case 0xFE13: // presentation form colon
    case 0xFE52: // small full stop
    case 0xFE55: // small colon
    case 0xFF07: // full-width apostrophe
    case 0xFF0E: // full-width full stop
    case 0xFF1A: // full-width colon
        return true;
    default:
        return false;
    }
}

// Final_Sigma: a cased letter before (case-ignorable characters skipped) and none after.
bool ends_a_word(const QList<uint>& points, qsizetype at) {
    bool cased_before = false;
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (is_case_ignorable(points[i]))
            continue;
        cased_before = is_cased(points[i]);
        break;
    }
    if (!cased_before)
        return false;
    for (qsizetype i = at + 1; i < points.size(); ++i) {
        if (is_case_ignorable(points[i]))
            continue;
        return !is_cased(points[i]);
    }
    return true;
}

} // namespace

QString full_lower(const QString& text) {
    if (!text.contains(QChar(CAPITAL_SIGMA)))
        return text.toLower(); // Qt applies the full mappings that do not depend on context
    const QList<uint> points = text.toUcs4();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c == CAPITAL_SIGMA)
            result += QChar(ends_a_word(points, i) ? FINAL_SIGMA : SMALL_SIGMA);
        else
            result += QString::fromUcs4(&c, 1).toLower();
    }
    return result;
}
