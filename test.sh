#!/usr/bin/env bash
# Builds Tavimosto and runs every test. Installs the Debian packages it misses first.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_and_build
ctest --test-dir build --output-on-failure -j2
# The core tests again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
TAVIMOSTO_JOBS=2 scripts/sanitizer_tests.sh
# A short run of every fuzz target (libFuzzer, clang).
TAVIMOSTO_JOBS=2 scripts/fuzz_tests.sh
# The Windows-only sources, cross-compiled and run under Wine.
scripts/windows_tests.sh
# The whole program for Windows (Qt for Windows built once per machine into a cache outside the clone), its
# core tests, the program driven end to end and its installer, all under Wine.
scripts/windows_program.sh
