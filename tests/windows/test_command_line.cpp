// The first command-line argument as the program reads it before Qt starts: taken from the wide command line,
// so that a document path with characters outside the ANSI code page, or one that looks like a Qt option,
// arrives as given. A copy of this program is started with such an argument and compares what it reads.
#include "check_report.h"
#include "child_process.h"
#include "incoming/command_line_argument.h"
#include "windows_tests.h"

#include <windows.h>

#include <string>

namespace {

// A path that starts like Qt's "-reverse" option and holds letters that no single ANSI code page has.
const wchar_t* const AWKWARD_PATH = L"-reverse \u03A9\u0434 \u00FCren.tavimosto";

} // namespace

int check_first_argument_in_copy() {
    const std::optional<std::u16string> first = first_command_line_argument(0, nullptr);
    const std::u16string expected(reinterpret_cast<const char16_t*>(AWKWARD_PATH));
    return first && *first == expected ? 0 : 1;
}

void test_command_line(CheckReport& report) {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    const std::wstring program(buffer, length);
    const long code = run_program(program, L"\"" + std::wstring(AWKWARD_PATH) + L"\" " + FIRST_ARGUMENT_CHECK);
    report.check(code == 0, "command line: the first argument arrives as given, wide characters included",
                 "exit code " + std::to_string(code));
}
