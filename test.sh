#!/usr/bin/env bash
# Builds Tavimosto and runs every test. Installs the Debian packages it misses first.
# Exits non-zero when anything fails.
#   ./test.sh          everything (what CI runs): the Linux tests, sanitizers, fuzzing, the Windows parts
#   ./test.sh --quick  the Linux build and its tests only (the house rules among them)
set -euo pipefail
cd "$(dirname "$0")"
quick=false
case "${1:-}" in
    --quick) quick=true ;;
    "") ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_and_build
ctest --test-dir build --output-on-failure -j2
if $quick; then
    exit 0
fi
# The core tests again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
TAVIMOSTO_JOBS=2 scripts/sanitizer_tests.sh
# A short run of every fuzz target (libFuzzer, clang).
TAVIMOSTO_JOBS=2 scripts/fuzz_tests.sh
# The Windows-only sources, cross-compiled and run under Wine.
scripts/windows_tests.sh
# The whole program for Windows (Qt for Windows built once per machine into a cache outside the clone), its
# core tests, the program driven end to end and its installer, all under Wine.
scripts/windows_program.sh
