#!/usr/bin/env bash
# Builds the tests of the core library (those that link tavimosto_core only, no widgets) with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer in a build folder of their own, and runs them. Any report fails
# the run: the first report ends the program that made it, and a report written by a program whose exit
# status nobody looks at (a child process) is found in the report folder afterwards.
#
#   scripts/sanitizer_tests.sh [build folder]     (default: build-asan)
#
# TAVIMOSTO_JOBS sets the number of parallel compile and test jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-asan}
jobs=${TAVIMOSTO_JOBS:-2}

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVIMOSTO_WERROR=ON -DTAVIMOSTO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null

# The core tests, as the test folders declare them: tavimosto_test(name tavimosto_core ...).
mapfile -t tests < <(sed -n 's/^[[:space:]]*tavimosto_test(\([A-Za-z0-9_]*\)[[:space:]]\{1,\}tavimosto_core[[:space:]].*/\1/p' \
    tests/*/CMakeLists.txt | sort -u)
[ ${#tests[@]} -gt 0 ] || { echo "sanitizers: no core tests found" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target "${tests[@]}"

reports="$root/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files as well as ending the program, so that one in a child process is not lost.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

regex="^($(IFS='|'; echo "${tests[*]}"))\$"
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" -R "$regex" || status=$?

if compgen -G "$reports/*" >/dev/null; then
    echo "sanitizers: reports were written:" >&2
    for report in "$reports"/*; do
        echo "==== $report" >&2
        cat "$report" >&2
    done
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "sanitizers: tests failed" >&2
    exit "$status"
fi
echo "sanitizers: ${#tests[@]} core test programs ran clean under ASan, LSan and UBSan"
