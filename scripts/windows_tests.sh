#!/usr/bin/env bash
# Builds the Windows layer (the *_win.cpp files) with its own test program, cross-compiled with MinGW-w64,
# and runs it under Wine in a private, temporary Wine prefix. Installs the Debian packages it misses first.
# Prints the test program's results and exits non-zero when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

started=$SECONDS
# The posix threading variant of MinGW-w64, the one the toolchain file takes (Qt needs it, and the whole
# program is built with it). wine gives /usr/bin/wine, wine64 the 64-bit Wine itself.
ensure_packages cmake make g++-mingw-w64-x86-64-posix wine wine64

build=build-windows
cmake -S tests/windows -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DTAVIMOSTO_WERROR=ON >/dev/null
cmake --build "$build" -j"${WINDOWS_BUILD_JOBS:-2}" >/dev/null
program=$(realpath "$build/test_windows_layer.exe")
built=$SECONDS

# A Wine prefix of our own that nobody else uses and that goes away afterwards. No Mono or Gecko: the
# install prompts for them are switched off, and nothing here needs them.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

if ! wine wineboot.exe --init >"$scratch/wineboot.log" 2>&1; then
    cat "$scratch/wineboot.log" >&2
    echo "Wine could not set up its prefix." >&2
    exit 1
fi
prepared=$SECONDS

# The program is started through a symbolic link in another folder: the registration must write the real
# path of the program file (Wine shows the file system root as drive Z:).
mkdir "$scratch/link folder"
ln -s "$program" "$scratch/link folder/Tavimosto link.exe"
resolved="Z:${program//\//\\}"

status=0
wine "$scratch/link folder/Tavimosto link.exe" --resolved-path "$resolved" | tee "$scratch/results.txt" ||
    status=$?
if ! tail -n 1 "$scratch/results.txt" | grep -Eq '^[0-9]+ passed, [0-9]+ failed$'; then
    echo "The Windows test program ended without its summary (exit code $status)." >&2
    [ "$status" -ne 0 ] || status=1
fi
echo "Windows layer under Wine: $((SECONDS - started)) s (packages and build $((built - started)) s," \
    "Wine prefix $((prepared - built)) s, tests $((SECONDS - prepared)) s)"
exit "$status"
