/*
 * Decodes in one pass: sextet turns each character into a 6-bit value or -1, and
 * decode_lenient_base64 shifts the values into an accumulator that yields a byte once it holds
 * eight bits. The remainder and padding are judged after the loop, because only then is the last
 * data character known.
 */
#include "incoming/lenient_base64.h"

namespace {

// The 6-bit value of a data character, or -1 for padding and skipped characters.
int sextet(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'-' || c == u'+')
        return 62;
    if (c == u'_' || c == u'/')
        return 63;
    return -1;
}

} // namespace

std::optional<QByteArray> decode_lenient_base64(QStringView word) {
    QByteArray bytes;
    bytes.reserve(word.size() / 4 * 3 + 3);
    quint32 bits = 0; // the not yet written bits, right-aligned
    int bit_count = 0;
    qsizetype data_count = 0;
    int padding_after_data = 0;
    for (const QChar c : word) {
        const int value = sextet(c.unicode());
        if (value < 0) {
            if (c == u'=')
                ++padding_after_data;
            continue;
        }
        ++data_count;
        padding_after_data = 0;
        bits = (bits << 6) | static_cast<quint32>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.append(static_cast<char>((bits >> bit_count) & 0xFF));
            // Masking keeps only the unwritten bits, at most six. For "TW" (19, 22) the
            // accumulator is 1238 with 12 bits: byte 77 goes out, and 6 stays as the next four
            // bits.
            bits &= (1u << bit_count) - 1;
        }
    }
    switch (data_count % 4) {
    case 1:
        return std::nullopt;
    case 2:
        if (padding_after_data < 2)
            return std::nullopt;
        break;
    case 3:
        if (padding_after_data < 1)
            return std::nullopt;
        break;
    default:
        break;
    }
    return bytes;
}
