#pragma once

#include <string>

// Counts and prints the checks of the Windows test program: one line per check ("PASS name" or
// "FAIL name: detail") and a closing line "N passed, N failed". Texts are UTF-8.
class CheckReport {
public:
    // Records one check; returns `passed` so a caller can stop a chain of checks that depend on it.
    bool check(bool passed, const std::string& name, const std::string& detail = {});
    // Prints the closing line; the program's exit code: 0 when every check passed.
    int finish() const;

private:
    int passed_ = 0;
    int failed_ = 0;
};
