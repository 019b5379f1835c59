#!/usr/bin/env bash
# The whole program for Windows, built on Linux and tried under Wine:
#   1. Qt and SQLite for Windows from Debian's source packages (scripts/windows_deps.sh; cached outside the clone),
#   2. one self-contained tavimosto.exe, the test programs of the core library and the installer
#      Tavimosto-Setup-<version>.exe, cross-built with MinGW-w64 into build-windows-program,
#   3. the core tests under Wine, the program under Wine driven end to end (tests/windows/program_e2e.sh) and the
#      installer installed, started and uninstalled (tests/windows/installer_e2e.sh).
# Everything under Wine runs in a temporary Wine prefix and on a virtual X screen of its own; both go away at the
# end, and nothing is left running. Exits non-zero when anything fails.
#
# WINDOWS_BUILD_JOBS sets the number of parallel compile jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/windows_deps.sh

started=$SECONDS
ensure_packages "${WINDOWS_PACKAGES[@]}" qt6-base-dev qt6-translations-l10n libsqlite3-dev sqlite3 python3 ||
    windows_fail "installing the packages for the Windows build failed"
ensure_windows_sqlite
ensure_windows_qt
dependencies=$SECONDS

build="build-windows-program"
jobs=${WINDOWS_BUILD_JOBS:-2}
# The test programs of the core library, as the test folders declare them: tavimosto_test(name tavimosto_core ...).
mapfile -t tests < <(sed -n 's/^[[:space:]]*tavimosto_test(\([A-Za-z0-9_]*\)[[:space:]]\{1,\}tavimosto_core[[:space:]].*/\1/p' \
    tests/*/CMakeLists.txt | sort -u)
[ ${#tests[@]} -gt 0 ] || windows_fail "no core tests found"
# A build folder made with another Qt for Windows (other options or another version) is configured anew: its
# cache would otherwise keep the Qt it found first.
fresh=()
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "Qt6_DIR:PATH=$WINDOWS_QT/lib/cmake/Qt6" "$build/CMakeCache.txt"; then
    fresh=(--fresh)
fi
if ! cmake "${fresh[@]}" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIMOSTO_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DTAVIMOSTO_WINDOWS_PREFIXES="$WINDOWS_QT;$WINDOWS_SQLITE" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DSQLite3_INCLUDE_DIR="$WINDOWS_SQLITE/include" -DSQLite3_LIBRARY="$WINDOWS_SQLITE/lib/libsqlite3.a" \
    -DTAVIMOSTO_QT_TRANSLATIONS=/usr/share/qt6/translations \
    >"$build.configure.log" 2>&1; then
    tail -n 30 "$build.configure.log" >&2
    windows_fail "configuring the Windows build failed"
fi
rm -f "$build.configure.log"
# Only those the Windows build declares (some are for Linux alone).
mapfile -t declared < <(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
mapfile -t tests < <(printf '%s\n' "${tests[@]}" | grep -Fxf <(printf '%s\n' "${declared[@]}"))
[ ${#tests[@]} -gt 0 ] || windows_fail "the Windows build declares none of the core tests"
nice -n 19 cmake --build "$build" -j"$jobs" --target tavimosto installer "${tests[@]}" ||
    windows_fail "building the Windows program, its core tests or its installer failed"
program=$(realpath "$build/src/tavimosto.exe")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
installer=$(realpath "$build/Tavimosto-Setup-$version.exe")
built=$SECONDS

# A Wine prefix of our own that nobody else uses and a virtual screen for its windows; both go at the end. No
# Mono or Gecko (their install prompts are switched off, nothing here needs them), and no menu entries or file
# associations copied to the Linux desktop.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The program must find the folders Wine gives it, not ones meant for Linux programs.
unset LOCALAPPDATA
source tests/e2e/virtual_screen.sh
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    stop_virtual_screen
    rm -rf "$scratch"
}
trap cleanup EXIT
start_virtual_screen
if ! wine wineboot.exe --init >"$scratch/wineboot.log" 2>&1; then
    cat "$scratch/wineboot.log" >&2
    windows_fail "Wine could not set up its prefix"
fi
prepared=$SECONDS

failed=()
# Each test program writes its report to a file (Qt Test's output to the console does not come through Wine),
# which is printed without the passes.
mkdir -p "$scratch/reports"
for test in "${tests[@]}"; do
    executable=$(realpath "$(find "$build/tests" -name "$test.exe" | head -n 1)")
    report="$scratch/reports/$test.txt"
    status=0
    (cd "$(dirname "$executable")" && wine "$executable" -o "$(winepath -w "$report" 2>/dev/null),txt") || status=$?
    grep -v '^PASS ' "$report" 2>/dev/null || echo "$test wrote no report"
    [ "$status" = 0 ] && [ -s "$report" ] || failed+=("$test under Wine (status $status)")
done
core=$SECONDS
tests/windows/program_e2e.sh "$program" "$build" "$version" || failed+=("the program under Wine")
driven=$SECONDS
tests/windows/installer_e2e.sh "$installer" "$version" "$program" || failed+=("the installer under Wine")
installed=$SECONDS

echo "Windows program: $((SECONDS - started)) s (packages, Qt and SQLite $((dependencies - started)) s," \
    "build $((built - dependencies)) s, Wine prefix $((prepared - built)) s, core tests $((core - prepared)) s," \
    "program $((driven - core)) s, installer $((installed - driven)) s)"
if [ ${#failed[@]} -gt 0 ]; then
    printf 'windows: failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "windows: $(du -h "$program" | cut -f1) tavimosto.exe, ${#tests[@]} core test programs, the program and" \
    "its installer all passed under Wine"
