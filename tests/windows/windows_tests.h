#pragma once

#include <string>

class CheckReport;

// The groups of checks of the Windows test program; each builds its own state and cleans up after itself.
void test_secret_protection(CheckReport& report);
// `resolved_path` is the program file's path with links resolved, as the registration must write it; empty
// when the program was started by its own path.
void test_document_type(CheckReport& report, const std::wstring& resolved_path);
void test_program_icon(CheckReport& report);
