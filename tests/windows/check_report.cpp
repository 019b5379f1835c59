/*
 * Tallies check results and prints each one at once; the same two counters give the closing line
 * and the exit code.
 */
#include "check_report.h"

#include <cstdio>

bool CheckReport::check(bool passed, const std::string& name, const std::string& detail) {
    if (passed) {
        ++passed_;
        std::printf("PASS %s\n", name.c_str());
    } else {
        ++failed_;
        std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    std::fflush(stdout);
    return passed;
}

int CheckReport::finish() const {
    std::printf("%d passed, %d failed\n", passed_, failed_);
    std::fflush(stdout);
    // A run without a single check gives 1 as well.
    return failed_ == 0 && passed_ > 0 ? 0 : 1;
}
