// The test program of the Windows layer, run under Wine or on Windows: data protection of the API key,
// registration of the hours document type, the program icon as a resource, the session's idle time and the first
// command-line argument. Without Qt; prints one line per check and a closing "N passed, N failed", and exits non-zero
// when a check fails.
//
// It writes the document type into the current user's registry (and removes it again at the end), so it is
// meant for a throwaway Wine prefix or a test account. Arguments:
//   --register              only register the document type, as the program does at start-up (the checks
//                           start a copy of this program that way)
//   --resolved-path <path>  the program file's real path, when it is started through a link
//   ... --first-argument-check  only compare the first argument with the path test_command_line gives it
#include "check_report.h"
#include "incoming/document_type.h"
#include "windows_tests.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> arguments() {
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    for (int i = 1; list != nullptr && i < count; ++i)
        result.emplace_back(list[i]);
    LocalFree(list);
    return result;
}

} // namespace

int main() {
    const std::vector<std::wstring> args = arguments();
    if (!args.empty() && args.back() == FIRST_ARGUMENT_CHECK)
        return check_first_argument_in_copy();
    if (!args.empty() && args[0] == L"--register") {
        register_document_type();
        return 0;
    }
    std::wstring resolved_path;
    if (args.size() == 2 && args[0] == L"--resolved-path") {
        resolved_path = args[1];
    } else if (!args.empty()) {
        std::fprintf(stderr, "usage: test_windows_layer [--register | --resolved-path <path>]\n");
        return 2;
    }

    // Plain "\n" line ends, so the closing line reads the same to whoever collects the output.
    _setmode(_fileno(stdout), _O_BINARY);
    CheckReport report;
    try {
        test_secret_protection(report);
        test_document_type(report, resolved_path);
        test_program_icon(report);
        test_session_idle(report);
        test_command_line(report);
    } catch (const std::exception& error) {
        report.check(false, "unexpected exception", error.what());
    }
    return report.finish();
}
