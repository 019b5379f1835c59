/*
 * Converts text between UTF-16 and UTF-8 in two Win32 calls each way: one measures, the next fills
 * a string of that size.
 */
#include "wide_text.h"

#include <windows.h>

std::string utf8(const std::wstring& text) {
    // The API rejects a source length of 0, so empty text returns early.
    if (text.empty())
        return {};
    // The explicit length leaves out a terminator: L"é" measures 2 bytes.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring wide(const std::string& utf8_text) {
    if (utf8_text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, 0);
    // Counts wchar_t units, not bytes; a failed measurement gives 0 and an empty result.
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), result.data(), size);
    return result;
}
