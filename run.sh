#!/usr/bin/env bash
# Builds Tavimosto and starts it. Installs the Debian packages it misses first.
# On a machine without a screen it runs the program on a virtual one, saves a picture of the main window,
# prints where, and ends the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth
    configure_and_build
    screenshot="$PWD/build/tavimosto-window.png"
    rm -f "$screenshot"
    TAVIMOSTO_SCREENSHOT="$screenshot" xvfb-run -a -s "-screen 0 1280x900x24" ./build/src/tavimosto "$@"
    [ -f "$screenshot" ] || { echo "No screenshot was made." >&2; exit 1; }
    echo "No screen here: the main window ran on a virtual screen; its picture is at $screenshot"
    exit 0
fi
ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build
exec ./build/src/tavimosto "$@"
