/*
 * Starts a program as a child process and blocks until it ends or sixty seconds pass.
 */
#include "child_process.h"

#include <windows.h>

long run_program(const std::wstring& program, const std::wstring& arguments) {
    // A local, writable string, because CreateProcessW may modify the command line buffer it is
    // given.
    std::wstring command_line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    // Stays -1 when the wait times out or the exit code can't be read.
    long code = -1;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        DWORD exit_code = 0;
        if (GetExitCodeProcess(process.hProcess, &exit_code))
            code = static_cast<long>(exit_code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}
