/*
 * Keeps the fields of an EntryRow in compact form and turns them back into text on request. The
 * setters try to pack a date, clock time or moment of fixed layout into a number; a text of
 * another shape goes into the separately allocated odd texts. The bits in present_ decide which of
 * the two a date or time getter reads, while a moment uses 0 for "not packed", so number, flag and
 * odd text must change together. Getters for dates and times hand out references into tables kept
 * per thread, so many rows share one QString. Descriptions and source ids are stored as
 * length-prefixed UTF-8.
 */
#include "store/rows.h"

#include "core/times.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A packed moment: the digits, the separator's kind and a bit that says it is one (0 is no moment).
constexpr quint64 PACKED = quint64(1) << 48;
// Fourteen digits reach at most 99,999,999,999,999, which is below 2^47 (140,737,488,355,328), so
// the digits cannot run into this bit or into PACKED.
constexpr quint64 WITH_BLANK = quint64(1) << 47;

char16_t code_of(QChar c) {
    return c.unicode();
}

// Going through unsigned char keeps a byte of 128 or more between 128 and 255. Where char is
// signed, a direct conversion would extend the sign.
char16_t code_of(char c) {
    return static_cast<unsigned char>(c);
}

// A text of fixed layout: digits, except for the given characters at the given places. Gives the digits as one
// number, or nothing when the text has another layout.
template <typename Text> std::optional<quint64> pack_digits(const Text& text, std::string_view layout) {
    // The equal length also keeps text[at] inside the text in the loop below. For UTF-8 input the
    // length is counted in bytes.
    if (static_cast<std::size_t>(text.size()) != layout.size())
        return std::nullopt;
    quint64 digits = 0;
    for (std::size_t at = 0; at < layout.size(); ++at) {
        const char16_t c = code_of(text[at]);
        if (layout[at] == '9') {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // Leading zeros vanish from the number, but the layout fixes the width, so nothing is
            // lost: "09:30" becomes 930. Only the shape is checked, not the calendar: "2024-02-31"
            // packs as 20240231.
            digits = digits * 10 + (c - u'0');
        } else if (c != static_cast<char16_t>(layout[at])) {
            return std::nullopt;
        }
    }
    return digits;
}

// Fills the text from the right, because the lowest digit comes off first. 930 with TIME_LAYOUT
// writes 0, 3, the colon, 9, and then 0 from the exhausted number, which restores the leading zero
// of "09:30".
QString unpack_digits(quint64 digits, std::string_view layout) {
    QString text(static_cast<qsizetype>(layout.size()), Qt::Uninitialized);
    for (qsizetype at = text.size() - 1; at >= 0; --at) {
        const char c = layout[static_cast<std::size_t>(at)];
        if (c == '9') {
            text[at] = QChar(u'0' + static_cast<char16_t>(digits % 10));
            digits /= 10;
        } else {
            text[at] = QLatin1Char(c);
        }
    }
    return text;
}

constexpr std::string_view DATE_LAYOUT = "9999-99-99";
constexpr std::string_view TIME_LAYOUT = "99:99";
constexpr std::string_view MOMENT_LAYOUT = "9999-99-99T99:99:99";
constexpr std::string_view MOMENT_WITH_BLANK_LAYOUT = "9999-99-99 99:99:99";

// The two layouts differ only in the separator, so WITH_BLANK is all that is needed to give back
// the exact text. PACKED keeps even a moment of all zero digits apart from the 0 that means "no
// moment".
template <typename Text> quint64 pack_moment_of(const Text& text) {
    if (const std::optional<quint64> digits = pack_digits(text, MOMENT_LAYOUT))
        return PACKED | *digits;
    if (const std::optional<quint64> digits = pack_digits(text, MOMENT_WITH_BLANK_LAYOUT))
        return PACKED | WITH_BLANK | *digits;
    return 0;
}

// The text of a packed date. A list is ordered by date, so a loop over it asks for the same day many times in a
// row: the last answer is kept at hand.
// Each thread keeps its own texts. On Windows a thread's objects with destructors crash MinGW's runtime when the
// thread ends (the list is read on a thread of its own), so there they are kept for the program's life instead.
#ifdef _WIN32
#define THREAD_TEXTS(type, name, ...)                                                                                  \
    thread_local type* name##_kept = new type(__VA_ARGS__);                                                            \
    type& name = *name##_kept
#else
#define THREAD_TEXTS(type, name, ...) thread_local type name = type(__VA_ARGS__)
#endif

// The returned reference and last_text stay valid while the table grows, since an unordered_map
// does not move its elements on a rehash. Entries are not removed; erasing one would leave
// last_text dangling.
const QString& date_text_of(quint32 packed) {
    thread_local quint32 last = 0;
    thread_local const QString* last_text = nullptr;
    if (last_text && packed == last)
        return *last_text;
    using Texts = std::unordered_map<quint32, QString>;
    THREAD_TEXTS(Texts, texts);
    auto [found, added] = texts.try_emplace(packed);
    if (added)
        found->second = unpack_digits(packed, DATE_LAYOUT);
    last = packed;
    last_text = &found->second;
    return found->second;
}

const QString& time_text_of(quint16 packed) {
    using Texts = std::vector<QString>;
    // Four digits give 0 to 9999, so 10000 slots cover every packed time without a bounds check.
    // The vector must not be resized, as callers hold references into it.
    THREAD_TEXTS(Texts, texts, 10000);
    QString& text = texts[packed];
    if (text.isNull())
        text = unpack_digits(packed, TIME_LAYOUT);
    return text;
}

// Gives the getters something to refer to when a row has neither a packed value nor odd texts.
const QString& empty_text() {
    static const QString empty;
    return empty;
}

} // namespace

quint64 pack_moment(QStringView text) {
    return pack_moment_of(text);
}

quint64 pack_moment(std::string_view utf8) {
    // Every character of the layout is ASCII, so its UTF-8 bytes are its characters.
    return pack_moment_of(utf8);
}

QString unpack_moment(quint64 packed) {
    if (!(packed & PACKED))
        return QString();
    return unpack_digits(packed & (WITH_BLANK - 1), (packed & WITH_BLANK) ? MOMENT_WITH_BLANK_LAYOUT : MOMENT_LAYOUT);
}

Utf8Text::Utf8Text(std::string_view bytes) {
    if (bytes.empty())
        return;
    // The length is stored in four bytes, so a longer text is cut at UINT32_MAX bytes. An empty
    // text returned earlier and leaves data_ null, which bytes() reads as empty.
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), UINT32_MAX));
    data_ = new char[sizeof size + size];
    std::memcpy(data_, &size, sizeof size);
    std::memcpy(data_ + sizeof size, bytes.data(), size);
}

std::string_view Utf8Text::bytes() const {
    if (!data_)
        return std::string_view();
    std::uint32_t size = 0;
    // Copying the length out with memcpy, as the constructor copied it in, avoids reading the char
    // buffer through a pointer to another type.
    std::memcpy(&size, data_, sizeof size);
    return std::string_view(data_ + sizeof size, size);
}

QString Utf8Text::text() const {
    const std::string_view utf8 = bytes();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void EntryRow::set_description(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    description_ = Utf8Text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Written out because the unique_ptr in odd_ cannot be copied; the odd texts are cloned so that
// two rows never share them. A new field must be added to this list too, or copies silently get
// its default.
EntryRow::EntryRow(const EntryRow& other)
    : id(other.id), project_id(other.project_id), category(other.category), client(other.client), sender(other.sender),
      billable(other.billable), plain_order(other.plain_order), plain_description(other.plain_description),
      present_(other.present_), description_(other.description_), start_(other.start_), end_(other.end_),
      date_(other.date_), customer_id_(other.customer_id_), billit_order_id_(other.billit_order_id_),
      created_at_(other.created_at_), billed_at_(other.billed_at_), source_id_(other.source_id_),
      odd_(other.odd_ ? std::make_unique<EntryOddTexts>(*other.odd_) : nullptr) {}

// The copy is made first and then moved in by the defaulted move assignment, so a failed
// allocation leaves this row as it was.
EntryRow& EntryRow::operator=(const EntryRow& other) {
    if (this != &other)
        *this = EntryRow(other);
    return *this;
}

// Creates the odd texts on first use. Code that merely clears a text tests odd_ instead, so that
// ordinary rows do not allocate.
EntryOddTexts& EntryRow::odd_texts() {
    if (!odd_)
        odd_ = std::make_unique<EntryOddTexts>();
    return *odd_;
}

QString EntryRow::created_at() const {
    if (created_at_ != 0)
        return unpack_moment(created_at_);
    return odd_ && odd_->created_at ? *odd_->created_at : QString();
}

void EntryRow::set_created_at(const QString& text) {
    created_at_ = pack_moment(text);
    // An empty text needs no odd text: a 0 with nothing kept already reads back as empty. Clearing
    // the old odd text matters here, because created_at() would otherwise return it.
    if (created_at_ == 0 && !text.isEmpty())
        odd_texts().created_at = text;
    else if (odd_)
        odd_->created_at.reset();
}

// Converts to a QString only when the bytes do not pack; set_created_at() then sorts out the empty
// and the odd case.
void EntryRow::set_created_at_utf8(std::string_view utf8) {
    if (const quint64 packed = pack_moment(utf8); packed != 0) {
        created_at_ = packed;
        if (odd_)
            odd_->created_at.reset();
    } else {
        set_created_at(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
}

std::optional<QString> EntryRow::billed_at() const {
    if (billed_at_ != 0)
        return unpack_moment(billed_at_);
    return odd_ ? odd_->billed_at : std::nullopt;
}

void EntryRow::set_billed_at(const std::optional<QString>& text) {
    billed_at_ = text ? pack_moment(*text) : 0;
    // Here an empty text is kept as an odd text, unlike in set_created_at(), so that billed_at()
    // can tell it from no value.
    if (text && billed_at_ == 0)
        odd_texts().billed_at = text;
    else if (odd_)
        odd_->billed_at.reset();
}

void EntryRow::set_billed_at_utf8(std::string_view utf8) {
    if (const quint64 packed = pack_moment(utf8); packed != 0) {
        billed_at_ = packed;
        if (odd_)
            odd_->billed_at.reset();
    } else {
        set_billed_at(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
}

// Absence is recorded in HAS_SOURCE, because Utf8Text holds nothing for an empty id as well as for
// none. An id that is present but empty keeps the flag.
void EntryRow::set_mobile_source_id(const std::optional<QString>& id) {
    if (!id) {
        source_id_ = Utf8Text();
        present_ &= static_cast<quint8>(~HAS_SOURCE);
        return;
    }
    const QByteArray utf8 = id->toUtf8();
    set_mobile_source_id_utf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void EntryRow::set_mobile_source_id_utf8(std::string_view utf8) {
    source_id_ = Utf8Text(utf8);
    present_ |= HAS_SOURCE;
}

// The reference points into the calling thread's table or into this row's odd texts. In the second
// case it lasts no longer than the row and changes when the date is set to another odd text.
const QString& EntryRow::work_date() const {
    if (present_ & DATE_PACKED)
        return date_text_of(date_);
    return odd_ ? odd_->work_date : empty_text();
}

const QString& EntryRow::start_time() const {
    if (present_ & START_PACKED)
        return time_text_of(start_);
    return odd_ ? odd_->start_time : empty_text();
}

const QString& EntryRow::end_time() const {
    if (present_ & END_PACKED)
        return time_text_of(end_);
    return odd_ ? odd_->end_time : empty_text();
}

namespace {

// Packs `text` into `field` and sets `flag`; otherwise clears the flag and keeps the text where `odd` says.
template <typename Field, typename Text, typename Odd, typename AsText>
void set_packed(const Text& text, std::string_view layout, Field& field, quint8& present, quint8 flag, Odd odd,
                AsText as_text) {
    if (const std::optional<quint32> digits = pack_digits(text, layout)) {
        // The narrowing fits: a date is at most 99999999 in 32 bits and a time at most 9999 in 16
        // bits. An earlier odd text may stay behind, but the getters do not look at it while the
        // flag is set.
        field = static_cast<Field>(*digits);
        present |= flag;
    } else {
        present &= static_cast<quint8>(~flag);
        // Both arguments are callables so that the odd texts are allocated, and UTF-8 is decoded,
        // only on this path.
        odd() = as_text();
    }
}

QString text_of(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

void EntryRow::set_work_date(const QString& text) {
    set_packed(
        QStringView(text), DATE_LAYOUT, date_, present_, DATE_PACKED,
        [this]() -> QString& { return odd_texts().work_date; }, [&] { return text; });
}

void EntryRow::set_start_time(const QString& text) {
    set_packed(
        QStringView(text), TIME_LAYOUT, start_, present_, START_PACKED,
        [this]() -> QString& { return odd_texts().start_time; }, [&] { return text; });
}

void EntryRow::set_end_time(const QString& text) {
    set_packed(
        QStringView(text), TIME_LAYOUT, end_, present_, END_PACKED,
        [this]() -> QString& { return odd_texts().end_time; }, [&] { return text; });
}

void EntryRow::set_work_date_utf8(std::string_view utf8) {
    set_packed(
        utf8, DATE_LAYOUT, date_, present_, DATE_PACKED, [this]() -> QString& { return odd_texts().work_date; },
        [&] { return text_of(utf8); });
}

void EntryRow::set_start_time_utf8(std::string_view utf8) {
    set_packed(
        utf8, TIME_LAYOUT, start_, present_, START_PACKED, [this]() -> QString& { return odd_texts().start_time; },
        [&] { return text_of(utf8); });
}

void EntryRow::set_end_time_utf8(std::string_view utf8) {
    set_packed(
        utf8, TIME_LAYOUT, end_, present_, END_PACKED, [this]() -> QString& { return odd_texts().end_time; },
        [&] { return text_of(utf8); });
}

int EntryRow::minutes() const {
    if ((present_ & START_PACKED) && (present_ & END_PACKED)) {
        // Splits HHMM back into hours and minutes: 930 gives 9 * 60 + 30 = 570 and 1745 gives
        // 1065, so that entry lasts 495 minutes. Subtracting the packed numbers directly would
        // give 815.
        const int from = start_ / 100 * 60 + start_ % 100;
        const int to = end_ / 100 * 60 + end_ % 100;
        return to > from ? to - from : 0;
    }
    return safe_minutes_between(start_time(), end_time());
}

int EntryRow::compare_date_and_start(const EntryRow& other) const {
    // Texts of one layout made of digits compare as their numbers do.
    const auto sign = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
    // Numbers are compared only when both rows have the flag. If one row holds an odd text, both
    // are compared as texts, so packed and odd rows still sort in one order.
    int by_date = 0;
    if ((present_ & other.present_ & DATE_PACKED) != 0)
        by_date = sign(date_, other.date_);
    else
        by_date = sign(work_date().compare(other.work_date()), 0);
    if (by_date != 0)
        return by_date;
    if ((present_ & other.present_ & START_PACKED) != 0)
        return sign(start_, other.start_);
    return sign(start_time().compare(other.start_time()), 0);
}
