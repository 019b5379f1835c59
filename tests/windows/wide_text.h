#pragma once

#include <string>

// Conversions between the UTF-16 texts of the Win32 API and the UTF-8 texts of the test report.
std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& utf8_text);
