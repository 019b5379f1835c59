#!/usr/bin/env bash
# Qt and SQLite for 64-bit Windows, built from Debian's own source packages (qt6-base, sqlite3) with the
# MinGW-w64 posix-threads compilers. Sourced by windows_build.sh; `scripts/windows_deps.sh` alone builds
# both into the cache and prints where they are.
#
# Both live in a cache folder outside the clone, ${TAVIMOSTO_CACHE:-~/.cache/tavimosto}, one folder per
# version and build options, so only the first run on a machine pays for the Qt build (about 15 minutes on
# two cores). Each is built in a temporary folder next to its final place and moved there only when it is
# complete: a broken or interrupted build is never taken for a finished one.

# The compilers, Wine and what building from the source packages needs.
WINDOWS_PACKAGES=(cmake make ninja-build perl dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 wine wine64 nsis xvfb xauth xdotool)

WINDOWS_CACHE=${TAVIMOSTO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavimosto}
WINDOWS_TOOLCHAIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake"

# Only the modules the program and its tests link, static, with the bundled third-party libraries and
# Windows' own TLS (schannel). What each option saves or why it is there:
# - unity build (qt_windows_unity.cmake): sixteen source files to a compiler run, so Windows' and Qt's headers
#   are parsed once per sixteen files; the largest saving by far (about 1,060 compiler runs become about 160);
# - direct2d1_1 off: no Direct2D platform plugin (a second copy of the whole windows plugin, 60 files); the
#   direct2d feature itself stays, as it carries the DirectWrite font engine the windows plugin uses;
# - freetype off: no bundled FreeType (42 files) and with it no offscreen platform plugin; Windows draws
#   text with DirectWrite and GDI;
# - graphicsview, tuiotouch and gif off: graphics view (23 files), the TUIO touch plugin and the GIF image
#   plugin, none of which the program uses; it reads .ico (the ico plugin) and PNG (built in);
# - sql, opengl, dbus, printsupport, concurrent and xml off, no examples or tests;
# - tablet events off because Debian's source leaves out the tablet header the windows platform plugin
#   includes; dynamic GL goes off with OpenGL, as the 6.4 windows plugin does not compile with OpenGL off and
#   dynamic GL on;
# - PCRE2's JIT off: its per-thread stack is freed after MinGW's static run-time has let go of thread-locals,
#   which crashed every thread that had matched a regular expression at its end.
# Accessibility, the Windows Vista style, TLS, the icon and the Dutch dialog texts (translations come from the
# host) are all kept.
WINDOWS_QT_UNITY="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/qt_windows_unity.cmake"
WINDOWS_QT_OPTIONS=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_pkg_config=OFF
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_direct2d1_1=OFF -DFEATURE_freetype=OFF -DFEATURE_graphicsview=OFF -DFEATURE_tuiotouch=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_jpeg=OFF
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DCMAKE_C_FLAGS=-DPCRE2_DISABLE_JIT
)

windows_fail() {
    echo "windows: $*" >&2
    exit 1
}

# Adds the source-package lines (deb-src) for the Debian archive this machine already installs from, once.
enable_source_packages() {
    local sources=/etc/apt/sources.list.d/debian.sources
    local added=/etc/apt/sources.list.d/tavimosto-deb-src
    if grep -qs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
        grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
        return 0
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if [ -f "$sources" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$sources" | "${sudo[@]}" tee "$added.sources" >/dev/null
    elif grep -qs '^deb .*debian' /etc/apt/sources.list; then
        grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo[@]}" tee "$added.list" >/dev/null
    else
        windows_fail "no Debian archive found in /etc/apt to take source packages from"
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
        windows_fail "apt-get update failed after enabling source packages"
}

# Unpacks the source package $1 at version $2 into the folder $3 (its only subfolder afterwards).
fetch_source_package() {
    local package=$1 version=$2 into=$3
    enable_source_packages
    mkdir -p "$into"
    if ! (cd "$into" && apt-get source -qq "$package=$version" >"$into/../apt-source-$package.log" 2>&1); then
        tail -n 5 "$into/../apt-source-$package.log" >&2
        windows_fail "could not fetch the source package $package $version (apt-get source)"
    fi
}

package_version() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || windows_fail "package $1 is not installed"
}

# One line on where a Qt build's time went, from ninja's log: the steps, and the seconds they took per part of
# Qt (two steps at a time, so their sum is about twice the wall time).
qt_build_steps() {
    # A step with several outputs has a line per output; they share start, end and command.
    awk -F '\t' 'NR > 1 && !seen[$1 " " $2 " " $5]++ {
            part = $4
            sub(/^src\/(plugins\/)?/, "", part); sub(/\/.*/, "", part)
            if ($4 !~ /^src\//) part = "other"
            if ($4 ~ /_autogen\//) part = "moc"
            seconds[part] += ($2 - $1) / 1000; total += ($2 - $1) / 1000; steps++
        }
        END {
            printf "%d steps taking %d s between them:", steps, total
            for (part in seconds) printf " %s %d s,", part, seconds[part]
        }' "$1" | sed 's/,$//'
}

# Sets WINDOWS_QT to the Qt for Windows in the cache, building it first when it is not there.
ensure_windows_qt() {
    # The host Qt's moc, rcc and uic are used, so the Windows Qt is built from the very source version of the
    # host Qt (the same Debian archive ships both).
    local version
    version=$(package_version qt6-base-dev)
    local upstream=${version%%+*}
    local key
    key=$(printf '%s\n' "$version" "${WINDOWS_QT_OPTIONS[@]}" "$(x86_64-w64-mingw32-g++-posix --version | head -n 1)" |
        cat - "$WINDOWS_TOOLCHAIN" "$WINDOWS_QT_UNITY" | sha256sum | cut -c1-12)
    WINDOWS_QT="$WINDOWS_CACHE/qt-$upstream-mingw64-static-$key"
    [ -f "$WINDOWS_QT/lib/cmake/Qt6/Qt6Config.cmake" ] && return 0

    echo "Building Qt $upstream for Windows into $WINDOWS_QT (once per machine, about 15 minutes on two cores)"
    mkdir -p "$WINDOWS_CACHE"
    local work
    work=$(mktemp -d "$WINDOWS_CACHE/.qt-build.XXXXXX")
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$work'" EXIT
    local started=$SECONDS
    fetch_source_package qt6-base "$version" "$work/source"
    local source
    source=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$source" ] || windows_fail "the qt6-base source package unpacked to nothing"

    if ! nice -n 19 cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$WINDOWS_QT" -DCMAKE_PROJECT_INCLUDE="$WINDOWS_QT_UNITY" "${WINDOWS_QT_OPTIONS[@]}" \
        >"$work/configure.log" 2>&1; then
        tail -n 30 "$work/configure.log" >&2
        windows_fail "configuring Qt for Windows failed (cmake)"
    fi
    echo "Qt fetched and configured in $((SECONDS - started)) s; building"
    local compiling=$SECONDS
    if ! nice -n 19 cmake --build "$work/build" --parallel "${WINDOWS_QT_JOBS:-2}" >"$work/build.log" 2>&1; then
        grep -B 5 -A 15 -m 3 'error' "$work/build.log" >&2 || tail -n 30 "$work/build.log" >&2
        windows_fail "building Qt for Windows failed"
    fi
    echo "Qt compiled in $((SECONDS - compiling)) s; $(qt_build_steps "$work/build/.ninja_log")"
    # Installed under a staging folder with the final prefix inside it, then moved into place in one step.
    if ! DESTDIR="$work/stage" cmake --install "$work/build" >"$work/install.log" 2>&1; then
        tail -n 30 "$work/install.log" >&2
        windows_fail "installing Qt for Windows failed"
    fi
    mv "$work/stage$WINDOWS_QT" "$WINDOWS_QT" || windows_fail "could not move the built Qt into $WINDOWS_QT"
    rm -rf "$work"
    trap - EXIT
    echo "Qt for Windows built in $((SECONDS - started)) s"
}

# Sets WINDOWS_SQLITE to a folder with include/sqlite3.h and lib/libsqlite3.a for Windows, building it from
# the sqlite3 source package's amalgamation when it is not in the cache.
ensure_windows_sqlite() {
    local version
    version=$(package_version libsqlite3-dev)
    WINDOWS_SQLITE="$WINDOWS_CACHE/sqlite-$version-mingw64-static"
    [ -f "$WINDOWS_SQLITE/lib/libsqlite3.a" ] && return 0

    echo "Building SQLite $version for Windows into $WINDOWS_SQLITE"
    mkdir -p "$WINDOWS_CACHE"
    local work
    work=$(mktemp -d "$WINDOWS_CACHE/.sqlite-build.XXXXXX")
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$work'" EXIT
    fetch_source_package sqlite3 "$version" "$work/source"
    local source
    source=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    # The amalgamation (one sqlite3.c) is generated on the build machine; only it is compiled for Windows.
    if ! (cd "$source" && ./configure --disable-tcl && make sqlite3.c) >"$work/amalgamation.log" 2>&1; then
        tail -n 30 "$work/amalgamation.log" >&2
        windows_fail "making the SQLite amalgamation failed"
    fi
    mkdir -p "$work/out/include" "$work/out/lib"
    if ! (nice -n 19 x86_64-w64-mingw32-gcc-posix -O2 -c "$source/sqlite3.c" -o "$work/sqlite3.o" &&
        x86_64-w64-mingw32-ar rcs "$work/out/lib/libsqlite3.a" "$work/sqlite3.o") >"$work/compile.log" 2>&1; then
        tail -n 30 "$work/compile.log" >&2
        windows_fail "compiling SQLite for Windows failed"
    fi
    cp "$source/sqlite3.h" "$source/sqlite3ext.h" "$work/out/include/"
    mv "$work/out" "$WINDOWS_SQLITE" || windows_fail "could not move the built SQLite into $WINDOWS_SQLITE"
    rm -rf "$work"
    trap - EXIT
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    cd "$(dirname "$0")/.."
    source scripts/packages.sh
    ensure_packages "${WINDOWS_PACKAGES[@]}" qt6-base-dev libsqlite3-dev ||
        windows_fail "installing the packages for the Windows build failed"
    ensure_windows_sqlite
    ensure_windows_qt
    echo "Qt: $WINDOWS_QT"
    echo "SQLite: $WINDOWS_SQLITE"
fi
