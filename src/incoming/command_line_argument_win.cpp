#include "incoming/command_line_argument.h"

#include <windows.h>

#include <shellapi.h>

std::optional<std::u16string> first_command_line_argument(int, char**) {
    // argv holds the arguments in the ANSI code page, which loses any character outside it; the wide command
    // line, split by the shell's own rules, keeps them.
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr)
        return std::nullopt;
    std::optional<std::u16string> first;
    if (count >= 2)
        first.emplace(reinterpret_cast<const char16_t*>(list[1]));
    LocalFree(list);
    return first;
}
