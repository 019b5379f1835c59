// Protecting the Billit API key with Windows data protection: the round trip through the real
// CryptProtectData/CryptUnprotectData, the description stored in the blob, the stored text as standard
// padded base64 that the reader on every system accepts, and damaged or foreign texts refused with a
// SecretError instead of a crash or a wrong key.
#include "check_report.h"
#include "invoicing/secret_protection.h"
#include "wide_text.h"
#include "windows_tests.h"

#include <windows.h>

#include <wincrypt.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// Strict standard base64 (RFC 4648 section 4, padded, no blanks), written apart from the program's own
// reader so that the test does not judge the encoder by itself.
std::optional<std::string> strict_base64_decode(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // A length that is not a multiple of four has lost its padding or gained a character. Empty
    // text passes, runs no loop and decodes to zero bytes, which is a result and not nullopt.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // Padding is accepted only in the third and fourth place of the last group. An "="
        // anywhere else falls through to the alphabet lookup, is not found there and refuses the
        // text.
        const bool last = i + 4 == text.size();
        std::array<int, 4> sextets{};
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                ++padding;
                // The zero keeps the shifts below well defined and leaves the padded bits clear,
                // so any bit still set in the tail comes from a real digit.
                sextets[k] = 0;
                continue;
            }
            if (padding > 0)
                return std::nullopt; // a digit after "="
            const std::size_t at = alphabet.find(c);
            if (at == std::string::npos)
                return std::nullopt;
            sextets[k] = static_cast<int>(at);
        }
        // Four digits of six bits make one 24-bit group, the first digit highest. For "eA==" the
        // digits are 30 and 0, the group is 0x780000, and with two paddings only its top byte
        // 0x78, "x", is kept.
        const unsigned group =
            static_cast<unsigned>(sextets[0] << 18 | sextets[1] << 12 | sextets[2] << 6 | sextets[3]);
        bytes += static_cast<char>(group >> 16 & 0xff);
        if (padding < 2)
            bytes += static_cast<char>(group >> 8 & 0xff);
        if (padding < 1)
            bytes += static_cast<char>(group & 0xff);
        // Several texts could otherwise decode to the same byte: "eB==" also starts with 0x78 but
        // leaves 0x1000 in the group, so it is refused here.
        if ((padding == 1 && (group & 0xff) != 0) || (padding == 2 && (group & 0xffff) != 0))
            return std::nullopt; // bits that no encoder leaves set
    }
    return bytes;
}

// Base64 as Windows itself writes it (standard alphabet, padded, no line breaks).
std::string windows_base64(const std::string& bytes) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const auto size = static_cast<DWORD>(bytes.size());
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    // The first call, without a buffer, only reports the length needed, terminating null included.
    // The second call fills the buffer and sets the length without that null, so the resize
    // afterwards drops it. The text returned on failure holds parentheses and blanks, so it can
    // never pass for base64.
    if (!CryptBinaryToStringA(data, size, flags, nullptr, &length))
        return "(CryptBinaryToStringA failed)";
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(data, size, flags, text.data(), &length))
        return "(CryptBinaryToStringA failed)";
    text.resize(length);
    return text;
}

// The error is filled in only when ok is false, the bytes and the description only when it is
// true. Both are copies that outlive the buffers Windows handed out.
struct Unprotected {
    bool ok = false;
    DWORD error = 0;
    std::string bytes;
    std::wstring description;
};

// CryptUnprotectData asked for the description as well, which the program's own reader does not ask for.
Unprotected unprotect_with_description(const std::string& blob) {
    // DATA_BLOB has no const variant, hence the cast; the call only reads its input.
    DATA_BLOB input{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB output{0, nullptr};
    LPWSTR description = nullptr;
    Unprotected result;
    // No entropy is passed, so this succeeds only for a blob that was protected without any.
    result.ok = CryptUnprotectData(&input, &description, nullptr, nullptr, nullptr, 0, &output) != FALSE;
    if (!result.ok) {
        // Read directly after the failed call, before another API call can replace the error code.
        result.error = GetLastError();
        return result;
    }
    result.bytes.assign(reinterpret_cast<const char*>(output.pbData), output.cbData);
    if (description != nullptr)
        result.description = description;
    // Windows allocates both buffers and the caller has to release them, after the copies above
    // are made. LocalFree accepts the null pointer of a missing description.
    LocalFree(output.pbData);
    LocalFree(description);
    return result;
}

// A blob made with CryptProtectData directly, for texts the program itself would never write.
std::string protect_directly(const std::string& bytes, const std::string& entropy) {
    DATA_BLOB input{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
    DATA_BLOB extra{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(const_cast<char*>(entropy.data()))};
    DATA_BLOB output{0, nullptr};
    // Empty entropy is passed as a null pointer, meaning none at all. The description is the one
    // round_trips expects of the program's own blobs, so it is not what sets these blobs apart.
    if (!CryptProtectData(&input, L"Tavimosto - Billit", entropy.empty() ? nullptr : &extra, nullptr, nullptr, 0,
                          &output))
        return {};
    std::string blob(reinterpret_cast<const char*>(output.pbData), output.cbData);
    LocalFree(output.pbData);
    return blob;
}

// The outcome of a call that ought to throw. The checks read code 0 as a refusal by the program's
// own validation and any other code as one by Windows. Without a throw, returned shows what came
// back instead.
struct Failure {
    bool thrown = false;
    std::uint32_t code = 0;
    std::string message;
    std::string returned;
};

// Only SecretError is turned into a result; any other exception passes on to the caller and ends
// the group of checks.
Failure unprotect_failure(const std::string& text) {
    Failure failure;
    try {
        failure.returned = unprotect_secret(text);
    } catch (const SecretError& error) {
        failure.thrown = true;
        failure.code = error.code();
        failure.message = error.what();
    }
    return failure;
}

std::string describe(const Failure& failure) {
    if (!failure.thrown)
        return "no SecretError; returned \"" + failure.returned + "\"";
    return "code " + std::to_string(failure.code) + ", \"" + failure.message + "\"";
}

bool starts_with(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal rather than going out of range, because
    // compare cuts the length to what is there.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A failure reported by Windows: a SecretError with Windows' error code and "Windows-fout <code>: <message>".
bool is_windows_failure(const Failure& failure) {
    const std::string prefix = "Windows-fout " + std::to_string(failure.code) + ": ";
    // With code 13 the message has to start with "Windows-fout 13: " and go on after it, so a
    // prefix with no explanation behind it fails too.
    return failure.thrown && failure.code != 0 && starts_with(failure.message, prefix) &&
           failure.message.size() > prefix.size();
}

void round_trips(CheckReport& report) {
    struct Case {
        const char* name;
        std::string secret;
    };
    // Forty pieces of 20 or 21 bytes in UTF-8, 830 bytes together, with characters of one to four
    // bytes throughout.
    std::string long_key;
    for (int i = 0; i < 40; ++i)
        long_key += "sleutel-é€🔑-" + std::to_string(i) + ";";
    const std::vector<Case> cases = {
        {"plain ASCII key", "0123456789abcdefABCDEF-_.~"},
        {"accents, euro sign and a blank", "sleutel éèêëç ß € – ok"},
        {"CJK and four-byte UTF-8 (emoji)", "鍵キー🔑🧾"},
        {"one character (padding)", "x"},
        {"long key (over 600 bytes)", long_key},
    };
    for (const Case& c : cases) {
        const std::string label = std::string("secret: ") + c.name;
        std::string stored;
        try {
            stored = protect_secret(c.secret);
        } catch (const SecretError& error) {
            report.check(false, label + ": protect_secret", error.what());
            continue;
        }
        std::string back;
        try {
            back = unprotect_secret(stored);
        } catch (const SecretError& error) {
            // The error text takes the place of the key, so the comparison below fails and its
            // detail shows the reason.
            back = std::string("SecretError: ") + error.what();
        }
        report.check(back == c.secret, label + ": unprotect_secret gives the key back", "got \"" + back + "\"");

        // The round trip alone would also succeed if writer and reader shared the same mistake.
        // From here on the stored text is therefore judged without unprotect_secret.
        const std::optional<std::string> blob = strict_base64_decode(stored);
        if (!report.check(blob.has_value(), label + ": stored text is strict padded standard base64", stored))
            continue;
        report.check(windows_base64(*blob) == stored, label + ": stored text equals Windows' own base64 of the blob",
                     "Windows: " + windows_base64(*blob));
        // Long enough that finding it in the blob by chance is out of the question.
        if (c.secret.size() >= 8)
            report.check(blob->find(c.secret) == std::string::npos,
                         label + ": the blob does not hold the key in clear");

        const Unprotected direct = unprotect_with_description(*blob);
        report.check(direct.ok && direct.bytes == c.secret,
                     label + ": the blob is a data protection blob holding the UTF-8 bytes",
                     direct.ok ? "bytes differ" : "CryptUnprotectData error " + std::to_string(direct.error));
        report.check(direct.ok && direct.description == L"Tavimosto - Billit",
                     label + ": data description is \"Tavimosto - Billit\"",
                     "got \"" + utf8(direct.description) + "\"");
    }
}

void damaged_texts(CheckReport& report) {
    // A long run of one letter is easy to recognise, so the checks below can tell whether an error
    // message repeats the key.
    std::string long_key(120, 'k');
    const std::string stored = protect_secret(long_key);
    const std::string short_stored = protect_secret("kort");
    const std::optional<std::string> decoded = strict_base64_decode(stored);
    // The size matters as well: one case below changes the byte 100 places before the end, which
    // must exist.
    if (!report.check(decoded.has_value() && decoded->size() > 100, "secret: a stored key to damage", stored))
        return;
    const std::string& blob = *decoded;

    struct Case {
        const char* name;
        std::string blob;
    };
    std::vector<Case> cases;
    std::string flipped = blob;
    // XOR with a nonzero mask changes the byte whatever its value was, so the blob is certain to
    // differ.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x01);
    cases.push_back({"last byte (signature) changed", flipped});
    // Starting again from the intact blob keeps each case to a single kind of damage.
    flipped = blob;
    flipped[blob.size() - 100] = static_cast<char>(flipped[blob.size() - 100] ^ 0x80);
    cases.push_back({"a byte of the encrypted key changed", flipped});
    cases.push_back({"last byte cut off", blob.substr(0, blob.size() - 1)});
    cases.push_back({"only the first half", blob.substr(0, blob.size() / 2)});
    cases.push_back({"protected with other entropy (another program's blob)", protect_directly(long_key, "ander")});
    for (const Case& c : cases) {
        // The damaged bytes are encoded afresh, so the text itself is valid base64 and the refusal
        // has to come from Windows, with its error code.
        const Failure failure = unprotect_failure(windows_base64(c.blob));
        report.check(is_windows_failure(failure) && failure.message.find(long_key) == std::string::npos,
                     std::string("secret: tampered blob refused cleanly: ") + c.name, describe(failure));
    }

    // The stored text itself malformed: refused by the base64 reader before Windows is asked.
    struct TextCase {
        const char* name;
        std::string text;
    };
    // A stored text without "=" has nothing to strip. The case then appends an "A" instead, which
    // makes the length one more than a multiple of four.
    std::string no_padding = short_stored;
    while (!no_padding.empty() && no_padding.back() == '=')
        no_padding.pop_back();
    std::string url_safe = short_stored;
    // If the text holds neither "+" nor "/", this changes nothing, and the case below puts "-_"
    // over its fifth and sixth characters so that the foreign alphabet is still tested.
    for (char& c : url_safe)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    const std::vector<TextCase> text_cases = {
        {"not base64 at all", "dit is geen sleutel!"},
        {"padding left off", no_padding == short_stored ? short_stored + "A" : no_padding},
        {"line break inside", short_stored.substr(0, 8) + "\r\n" + short_stored.substr(8)},
        {"blank at the end", short_stored + " "},
        {"URL-safe alphabet",
         url_safe == short_stored ? short_stored.substr(0, 4) + "-_" + short_stored.substr(6) : url_safe},
    };
    for (const TextCase& c : text_cases) {
        const Failure failure = unprotect_failure(c.text);
        // Code 0 together with the exact message shows that the base64 check refused the text, and
        // not Windows.
        report.check(failure.thrown && failure.code == 0 &&
                         failure.message == "De opgeslagen sleutel is geen geldige base64-tekst.",
                     std::string("secret: malformed stored text refused: ") + c.name, describe(failure));
    }

    // An empty blob is not a data protection blob: Windows refuses it.
    const Failure empty = unprotect_failure("");
    report.check(is_windows_failure(empty), "secret: empty stored text refused by Windows", describe(empty));
}

void invalid_utf8(CheckReport& report) {
    // Filled in by hand because unprotect_failure wraps only the reading direction. The bytes 0xff
    // and 0xfe occur nowhere in valid UTF-8.
    Failure refused;
    try {
        refused.returned = protect_secret("sleutel\xff\xfe");
    } catch (const SecretError& error) {
        refused.thrown = true;
        refused.code = error.code();
        refused.message = error.what();
    }
    report.check(refused.thrown && refused.code == 0 &&
                     refused.message == "De sleutel is geen geldige UTF-8-tekst en kan niet worden beveiligd.",
                 "secret: protect_secret refuses text that is not UTF-8", describe(refused));

    // A genuine blob whose contents are not UTF-8 (a truncated two-byte sequence, an overlong form).
    for (const std::string& bytes : {std::string("abc\xc3"), std::string("\xc0\xaf")}) {
        // Protected without entropy, so Windows can open the blob and only the check of its
        // contents is left to refuse it. The second text, 0xc0 0xaf, spells "/" in two bytes where
        // UTF-8 allows only one.
        const Failure failure = unprotect_failure(windows_base64(protect_directly(bytes, "")));
        report.check(failure.thrown && failure.code == 0 &&
                         failure.message == "De opgeslagen sleutel is geen geldige UTF-8-tekst.",
                     "secret: unprotect_secret refuses a blob that holds no UTF-8 text", describe(failure));
    }
}

} // namespace

void test_secret_protection(CheckReport& report) {
    // One handler covers all three groups: an exception that escapes from one is reported as a
    // failed check, and the groups after it are not run.
    try {
        round_trips(report);
        damaged_texts(report);
        invalid_utf8(report);
    } catch (const std::exception& error) {
        report.check(false, "secret: unexpected exception", error.what());
    }
}
