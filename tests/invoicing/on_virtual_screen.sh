#!/usr/bin/env bash
# Runs a test program on a virtual X screen of its own, with Qt's X11 platform: for what only a real window
# system has, such as the primary selection.
set -euo pipefail
source "$(dirname "$0")/../e2e/virtual_screen.sh"
start_virtual_screen
trap stop_virtual_screen EXIT
QT_QPA_PLATFORM=xcb "$@"
