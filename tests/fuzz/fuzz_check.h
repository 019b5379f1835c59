#pragma once

// A promise of the code under fuzzing that does not hold: printed and turned into a crash, so that libFuzzer
// keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void broken_promise(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

inline void expect(bool condition, const char* what) {
    if (!condition)
        broken_promise(what);
}
