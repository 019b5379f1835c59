#include "store/rows.h"

#include <cstddef>
#include <string_view>

namespace {

// The layout of a moment as the store writes it: digits, with these characters at these places.
constexpr std::size_t MOMENT_LENGTH = 19;
constexpr quint64 PACKED = quint64(1) << 48;
constexpr quint64 WITH_BLANK = quint64(1) << 47;

char16_t code_of(QChar c) {
    return c.unicode();
}

char16_t code_of(char c) {
    return static_cast<unsigned char>(c);
}

template <typename Text> quint64 pack_moment_of(const Text& text) {
    if (static_cast<std::size_t>(text.size()) != MOMENT_LENGTH)
        return 0;
    quint64 digits = 0;
    quint64 blank = 0;
    for (std::size_t at = 0; at < MOMENT_LENGTH; ++at) {
        const char16_t c = code_of(text[at]);
        if (at == 10) {
            if (c == u' ')
                blank = WITH_BLANK;
            else if (c != u'T')
                return 0;
        } else if (at == 4 || at == 7) {
            if (c != u'-')
                return 0;
        } else if (at == 13 || at == 16) {
            if (c != u':')
                return 0;
        } else if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c - u'0');
        } else {
            return 0;
        }
    }
    return PACKED | blank | digits;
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
    QString text(static_cast<qsizetype>(MOMENT_LENGTH), Qt::Uninitialized);
    quint64 digits = packed & (WITH_BLANK - 1);
    for (qsizetype at = static_cast<qsizetype>(MOMENT_LENGTH) - 1; at >= 0; --at) {
        if (at == 10) {
            text[at] = (packed & WITH_BLANK) ? u' ' : u'T';
        } else if (at == 4 || at == 7) {
            text[at] = u'-';
        } else if (at == 13 || at == 16) {
            text[at] = u':';
        } else {
            text[at] = QChar(u'0' + static_cast<char16_t>(digits % 10));
            digits /= 10;
        }
    }
    return text;
}

EntryRow::EntryRow(const EntryRow& other)
    : id(other.id), project_id(other.project_id), work_date(other.work_date), start_time(other.start_time),
      end_time(other.end_time), description(other.description), category(other.category), client(other.client),
      sender(other.sender), billable(other.billable), plain_order(other.plain_order),
      plain_description(other.plain_description), present_(other.present_), customer_id_(other.customer_id_),
      billit_order_id_(other.billit_order_id_), created_at_(other.created_at_), billed_at_(other.billed_at_),
      source_id_(other.source_id_), odd_(other.odd_ ? std::make_unique<EntryOddTexts>(*other.odd_) : nullptr) {}

EntryRow& EntryRow::operator=(const EntryRow& other) {
    if (this != &other)
        *this = EntryRow(other);
    return *this;
}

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
    if (created_at_ == 0 && !text.isEmpty())
        odd_texts().created_at = text;
    else if (odd_)
        odd_->created_at.reset();
}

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

void EntryRow::set_mobile_source_id(std::optional<QString> id) {
    source_id_ = id ? std::move(*id) : QString();
    present_ = id ? (present_ | HAS_SOURCE) : (present_ & ~HAS_SOURCE);
}
