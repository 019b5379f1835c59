#pragma once

#include <string>

class CheckReport;

// The groups of checks of the Windows test program; each builds its own state and cleans up after itself.
void test_secret_protection(CheckReport& report);
// `resolved_path` is the program file's path with links resolved, as the registration must write it; empty
// when the program was started by its own path.
void test_document_type(CheckReport& report, const std::wstring& resolved_path);
void test_program_icon(CheckReport& report);
// The session's idle time (GetLastInputInfo) before and after input.
void test_session_idle(CheckReport& report);
// Checks the first command-line argument in a copy of this program started with an awkward path.
void test_command_line(CheckReport& report);
// The last argument that makes this program only compare its first argument with that path (exit code 0 when
// equal); test_command_line starts the copy that way.
inline constexpr const wchar_t* FIRST_ARGUMENT_CHECK = L"--first-argument-check";
int check_first_argument_in_copy();
