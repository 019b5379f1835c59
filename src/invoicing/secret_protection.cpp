/*
 * Wraps the system's byte protection so that a secret goes in as UTF-8 text and is stored as
 * base64, and comes back the same way. Protecting checks the text, has protect_bytes make the blob
 * and encodes it; unprotecting runs the reverse and checks the form at both ends. Failed checks
 * throw SecretError here, and errors from the byte functions pass through unchanged.
 */
#include "invoicing/secret_protection.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte from 0x80 up would be negative and set all
        // higher bits of the group. "Man" is 0x4D616E, which splits into 19, 22, 5, 46: "TWFu".
        const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        text += BASE64_ALPHABET[group >> 18 & 63];
        text += BASE64_ALPHABET[group >> 12 & 63];
        text += BASE64_ALPHABET[group >> 6 & 63];
        text += BASE64_ALPHABET[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits, which the decoder insists on. One byte 0x4D gives
        // 0x4D0000 and "TQ=="; "Ma" gives "TWE=".
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += BASE64_ALPHABET[group >> 18 & 63];
        text += BASE64_ALPHABET[group >> 12 & 63];
        text += rest == 2 ? BASE64_ALPHABET[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

int base64_value(char c) {
    const std::size_t at = BASE64_ALPHABET.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Standard alphabet only, length a multiple of four, "=" only as the last one or two characters, and unused
// bits zero: exactly the texts base64_encode can produce. Blanks and line breaks are refused as well.
std::optional<std::string> base64_decode_strict(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // The length is a multiple of four here, so a text that is not empty has a character before
    // the last.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be short. A "=" anywhere else is looked up as a digit, gets -1
        // and is refused, as in "TQ==TWFu".
        const std::size_t digits = last ? 4 - padding : 4;
        unsigned group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < digits) {
                value = base64_value(text[i + k]);
                if (value < 0)
                    return std::nullopt;
            }
            group = group << 6 | static_cast<unsigned>(value);
        }
        // Two digits carry one byte, three carry two and four carry three. "TR==" gives the group
        // 0x4D1000: the byte 0x4D is appended, then the leftover 0x1000 makes the check below
        // refuse the text.
        bytes += static_cast<char>(group >> 16 & 0xff);
        if (digits >= 3)
            bytes += static_cast<char>(group >> 8 & 0xff);
        if (digits == 4)
            bytes += static_cast<char>(group & 0xff);
        // Bits that the padding leaves unused must be zero; otherwise the text is not the encoding of any
        // blob.
        if ((digits == 3 && (group & 0xff) != 0) || (digits == 2 && (group & 0xffff) != 0))
            return std::nullopt;
    }
    return bytes;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t code_point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code_point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code_point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code_point = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text stops here, before the loop below could read
        // past it.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code_point = code_point << 6 | (next & 0x3f);
        }
        // Indexed by sequence length; entries 0 and 1 are only fillers. E0 80 80 decodes to 0,
        // below 0x800, and is overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives
        // 0x110000, above the limit.
        constexpr std::array<char32_t, 5> SMALLEST = {0, 0, 0x80, 0x800, 0x10000};
        if (code_point < SMALLEST[length] || code_point > 0x10ffff || (code_point >= 0xd800 && code_point <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::string protect_secret(const std::string& utf8_text) {
    // Checked before protecting, because unprotect_secret would refuse such a text and the secret
    // could not be recovered. Empty text passes.
    if (!is_valid_utf8(utf8_text))
        throw SecretError("De sleutel is geen geldige UTF-8-tekst en kan niet worden beveiligd.");
    return base64_encode(protect_bytes(utf8_text));
}

std::string unprotect_secret(const std::string& protected_text) {
    const std::optional<std::string> blob = base64_decode_strict(protected_text);
    if (!blob)
        throw SecretError("De opgeslagen sleutel is geen geldige base64-tekst.");
    std::string text = unprotect_bytes(*blob);
    // Unprotecting yields raw bytes, so a blob that opens correctly may still hold something other
    // than text.
    if (!is_valid_utf8(text))
        throw SecretError("De opgeslagen sleutel is geen geldige UTF-8-tekst.");
    return text;
}
