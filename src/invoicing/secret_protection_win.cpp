// Protection of secrets on Windows: Windows data protection (DPAPI) bound to the current Windows user
// account. Only the Win32 API and the C++ standard library are used here, so this file can be built and
// tested without Qt.
#include "invoicing/secret_protection.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <wincrypt.h>

#include <limits>
#include <string>

namespace {

// A buffer that Windows allocated for us: released with LocalFree in every case, also when copying its
// contents throws. When `wipe` is set, the contents are cleared first (decrypted secrets).
class LocalBuffer {
public:
    LocalBuffer(void* memory, std::size_t size, bool wipe) : memory_(memory), size_(size), wipe_(wipe) {}
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;
    ~LocalBuffer() {
        if (memory_ == nullptr)
            return;
        if (wipe_)
            SecureZeroMemory(memory_, size_);
        LocalFree(memory_);
    }

private:
    void* memory_;
    std::size_t size_;
    bool wipe_;
};

std::string utf8_from_wide(const wchar_t* text, int length) {
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The error code and the system's message for it, as in "Windows-fout 13: De gegevens zijn ongeldig."
SecretError windows_error(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const LocalBuffer release(buffer, 0, false);
    std::string message = length > 0 && buffer != nullptr ? utf8_from_wide(buffer, static_cast<int>(length)) : "";
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    if (message.empty())
        message = "onbekende fout";
    return SecretError("Windows-fout " + std::to_string(code) + ": " + message, static_cast<std::uint32_t>(code));
}

DATA_BLOB blob_of(const std::string& bytes) {
    if (static_cast<std::uint64_t>(bytes.size()) > std::numeric_limits<DWORD>::max())
        throw SecretError("De tekst is te lang om te beveiligen.");
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return blob;
}

} // namespace

std::string protect_bytes(const std::string& bytes) {
    DATA_BLOB input = blob_of(bytes);
    DATA_BLOB output{0, nullptr};
    // Flags 0: the protection is bound to the current Windows user account.
    if (!CryptProtectData(&input, L"Tavimosto - Billit", nullptr, nullptr, nullptr, 0, &output))
        throw windows_error(GetLastError());
    const LocalBuffer release(output.pbData, output.cbData, false);
    return std::string(reinterpret_cast<const char*>(output.pbData), output.cbData);
}

std::string unprotect_bytes(const std::string& blob) {
    DATA_BLOB input = blob_of(blob);
    DATA_BLOB output{0, nullptr};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output))
        throw windows_error(GetLastError());
    const LocalBuffer release(output.pbData, output.cbData, true);
    return std::string(reinterpret_cast<const char*>(output.pbData), output.cbData);
}
