#!/usr/bin/env bash
# Pictures of the running timer in the window title and the system tray, in both languages, under Xvfb with
# IceWM (a window manager that draws title bars and has a tray). Installs the Debian packages it misses.
#   scripts/tray_screenshots.sh [folder]     (default: shots/tray; needs build/tests/tray_screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages xvfb xauth icewm

out=${1:-shots/tray}
tool=build/tests/tray_screenshots
[ -x "$tool" ] || { echo "Build $tool first." >&2; exit 1; }
mkdir -p "$out"
for language in nl en; do
    xvfb-run -a -s "-screen 0 1700x1060x24" bash -c '
        icewm >/dev/null 2>&1 &
        wm=$!
        sleep 2
        QT_QPA_PLATFORM=xcb "$0" "$1" "$2"
        kill "$wm"' "$tool" "$out" "$language"
done
ls "$out"
