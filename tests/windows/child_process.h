#pragma once

#include <string>

// Starts `program` with `arguments` (already quoted as the command line wants them), waits up to a minute
// for it and gives its exit code, or -1 when it could not be started or did not end.
long run_program(const std::wstring& program, const std::wstring& arguments);
