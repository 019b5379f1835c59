#include "incoming/json_text.h"

#include "core/number_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QVariant>
#include <string_view>
#include <vector>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A whole-number literal of the text that does not fit 64 bits: its offset and length, and its sign.
struct OversizedInteger {
    qsizetype offset = 0;
    qsizetype length = 0;
    bool negative = false;
};

// Checks the grammar of RFC 8259 without building anything, noting the whole numbers that do not fit 64 bits.
// Containers are tracked on a heap stack rather than by recursion, so a deeply nested text cannot exhaust the
// call stack.
class JsonSyntax {
public:
    explicit JsonSyntax(QByteArrayView text) : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

    const std::vector<OversizedInteger>& oversized() const { return oversized_; }

    bool check() {
        std::vector<char> open; // '[' or '{' for every container not yet closed
        for (;;) {
            if (!value_start(open))
                return false;
            // After a value: close containers, or move on to the next element or member.
            for (;;) {
                skip_space();
                if (open.empty())
                    return at_ == end_;
                if (take(open.back() == '[' ? ']' : '}')) {
                    open.pop_back();
                    continue;
                }
                if (!take(','))
                    return false;
                if (open.back() == '{' && !member_key())
                    return false;
                break;
            }
        }
    }

private:
    // Reads a scalar value, an empty container, or the opening of a container (with the first key of an
    // object). Returns true when the parser stands after a complete value or inside a freshly opened container.
    bool value_start(std::vector<char>& open) {
        for (;;) {
            skip_space();
            if (at_ == end_)
                return false;
            const char c = *at_;
            if (c == '[' || c == '{') {
                ++at_;
                skip_space();
                if (take(c == '[' ? ']' : '}'))
                    return true;
                open.push_back(c);
                if (c == '{' && !member_key())
                    return false;
                continue; // the first element or member value
            }
            if (c == '"')
                return string();
            if (c == '-' || is_digit(c))
                return number();
            return word("true") || word("false") || word("null");
        }
    }

    void skip_space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r'))
            ++at_;
    }

    bool take(char c) {
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }

    bool word(std::string_view text) {
        if (static_cast<std::size_t>(end_ - at_) < text.size() || std::string_view(at_, text.size()) != text)
            return false;
        at_ += text.size();
        return true;
    }

    bool member_key() {
        skip_space();
        if (!string())
            return false;
        skip_space();
        return take(':');
    }

    bool string() {
        if (!take('"'))
            return false;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_++);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (at_ == end_)
                return false;
            const char escape = *at_++;
            if (escape == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (at_ == end_ || !is_hex_digit(*at_))
                        return false;
                    ++at_;
                }
            } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }

    bool digits() {
        if (at_ == end_ || !is_digit(*at_))
            return false;
        while (at_ != end_ && is_digit(*at_))
            ++at_;
        return true;
    }

    bool number() {
        const char* start = at_;
        const bool negative = take('-');
        const char* whole = at_;
        if (!take('0') && !(at_ != end_ && *at_ >= '1' && *at_ <= '9' && digits()))
            return false;
        const std::string_view whole_digits(whole, static_cast<std::size_t>(at_ - whole));
        bool fraction_or_exponent = false;
        if (take('.')) {
            if (!digits())
                return false;
            fraction_or_exponent = true;
        }
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
            fraction_or_exponent = true;
        }
        if (!fraction_or_exponent && beyond_64_bits(whole_digits, negative))
            oversized_.push_back(OversizedInteger{start - begin_, at_ - start, negative});
        return true;
    }

    // Digits without leading zeros, so a longer run is a larger number.
    static bool beyond_64_bits(std::string_view digits, bool negative) {
        const std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
        return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    std::vector<OversizedInteger> oversized_;
};

void write_string(const QString& text, QString& out) {
    out += u'"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const char16_t unit = c.unicode();
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || unit < 0x20) {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0'));
        } else if (unit == u'"' || unit == u'\\') {
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
    }
    out += u'"';
}

// Containers nest at most as deep as Qt's reader allows, so the recursion here stays shallow.
void write_value(const QJsonValue& value, QString& out) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += QLatin1String("null");
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? QLatin1String("true") : QLatin1String("false");
        return;
    case QJsonValue::Double:
        if (const auto whole = json_integer(value))
            out += QString::number(*whole);
        else
            out += double_text(value.toDouble()); // always with "." or an exponent: reads back as a double
        return;
    case QJsonValue::String:
        write_string(value.toString(), out);
        return;
    case QJsonValue::Array: {
        out += u'[';
        bool first = true;
        for (const QJsonValue element : value.toArray()) {
            if (!first)
                out += u',';
            first = false;
            write_value(element, out);
        }
        out += u']';
        return;
    }
    case QJsonValue::Object: {
        out += u'{';
        const QJsonObject object = value.toObject();
        bool first = true;
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            if (!first)
                out += u',';
            first = false;
            write_string(member.key(), out);
            out += u':';
            write_value(member.value(), out);
        }
        out += u'}';
        return;
    }
    }
}

} // namespace

bool is_utf8(QByteArrayView bytes) {
    // Stateless, so that a sequence cut off at the end counts as an error too; the initial BOM is kept as a
    // character rather than silently dropped (it is valid UTF-8; the JSON check refuses it).
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

std::optional<QJsonValue> parse_strict_json(QByteArrayView text) {
    JsonSyntax syntax(text);
    if (!syntax.check())
        return std::nullopt;
    // Qt reads only an object or an array at the top level: wrap the value in a one-element array.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[');
    // Qt keeps a whole number beyond 64 bits as a double, except that one just below the smallest 64-bit
    // number rounds to exactly that number and comes back as it. Such literals are read as +-1e19 instead:
    // equally beyond 64 bits, and far enough out that no rounding brings them back in range.
    qsizetype copied = 0;
    for (const OversizedInteger& number : syntax.oversized()) {
        wrapped.append(text.sliced(copied, number.offset - copied));
        wrapped.append(number.negative ? "-1e19" : "1e19");
        copied = number.offset + number.length;
    }
    wrapped.append(text.sliced(copied)).append(']');
    // Qt drops a U+FEFF that opens a string when it is written as raw UTF-8, though lookups still see it, so
    // "\xEF\xBB\xBFAcme" would come back as "Acme" and a key would differ from its own text. Written as an
    // escape it is kept. Past the syntax check such bytes can only stand inside strings, where both mean the same.
    wrapped.replace(QByteArrayView("\xEF\xBB\xBF"), QByteArrayView("\\ufeff"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

QByteArray write_json(const QJsonValue& value) {
    QString out;
    write_value(value, out);
    return out.toUtf8();
}

std::optional<qint64> json_integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int)
        return number.toLongLong();
    return std::nullopt;
}
