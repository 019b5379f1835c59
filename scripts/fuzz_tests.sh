#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -DTAVIMOSTO_FUZZ=ON) in a build folder of their own and runs each one
# for a short while on its seed corpus (tests/fuzz/corpus/<name without fuzz_>) and its dictionary
# (tests/fuzz/<name without fuzz_>.dict) when there is one. A crash, a sanitizer report, a leak, a slow input
# or a broken promise of the code under test fails the run; the input that did it is kept in the build folder.
#
#   scripts/fuzz_tests.sh [build folder] [seconds per target]     (defaults: build-fuzz-tests, 20)
#
# TAVIMOSTO_JOBS sets the number of parallel compile jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-fuzz-tests}
seconds=${2:-20}
jobs=${TAVIMOSTO_JOBS:-2}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIMOSTO_WERROR=ON \
    -DTAVIMOSTO_FUZZ=ON >/dev/null

# Every fuzz target the build knows (Makefile or Ninja listing).
mapfile -t targets < <(cmake --build "$build" --target help |
    sed -n -e 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\)$/\1/p' -e 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' |
    grep -v '_autogen' | sort -u)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: the build has no fuzz targets (is TAVIMOSTO_FUZZ wired?)" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# The fuzzers are built with ASan and UBSan; any report ends the run with a failure.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset LSAN_OPTIONS

failed=()
for target in "${targets[@]}"; do
    binary=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
    [ -n "$binary" ] || { echo "fuzz: $target was not built" >&2; failed+=("$target"); continue; }
    name=${target#fuzz_}
    work="$root/$build/fuzz-run/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$work/")
    [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
    seeds=()
    [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
    # New inputs go to the build folder's corpus; the seeds are only read.
    if "$binary" "${options[@]}" "$work/corpus" "${seeds[@]}" > "$work/log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
        echo "fuzz: $target ran clean for ${seconds}s (${runs:-?} executions)"
    else
        echo "fuzz: $target FAILED; the end of its log ($work/log):" >&2
        tail -n 60 "$work/log" >&2
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean"
