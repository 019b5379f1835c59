#!/usr/bin/env bash
# Starts the real program on a virtual screen with an empty data folder, waits for its window, closes it
# with the keyboard as a person would, and checks what it left in the database.
set -euo pipefail
program=$1
data=$(mktemp -d)
source "$(dirname "$0")/virtual_screen.sh"
start_virtual_screen
trap 'stop_virtual_screen; rm -rf "$data"' EXIT
export LOCALAPPDATA=$data
export XDG_DATA_HOME=$data/data-home XDG_CONFIG_HOME=$data/config-home

bash -s "$program" <<'INNER'
set -euo pipefail
"$1" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tavimosto$' | head -n 1)
echo "window $window is mapped"
xdotool windowfocus "$window"
sleep 0.5
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not close"; kill "$pid"; exit 1
fi
wait "$pid"
INNER

db="$data/VedoRask/vedo_rask.db"
[ -f "$db" ] || { echo "no database at $db"; exit 1; }
seeds=$(sqlite3 "$db" "SELECT group_concat(id || ' ' || name || ' ' || color, '|') FROM (SELECT * FROM projects ORDER BY id)")
expected="1 Klantwerk #0f766e|2 Overleg & voorbereiding #3b82f6|3 Administratie #8b5cf6"
if [ "$seeds" != "$expected" ]; then
    echo "unexpected categories: $seeds"; exit 1
fi
check=$(sqlite3 "$db" "PRAGMA integrity_check")
[ "$check" = "ok" ] || { echo "integrity: $check"; exit 1; }
echo "end-to-end: window opened and closed, store holds the three seed categories"

# A data file that is not a database: an error box names the file, the program ends with a failure
# status, and the file is left exactly as it was.
broken=$(mktemp -d)
trap 'stop_virtual_screen; rm -rf "$data" "$broken"' EXIT
mkdir -p "$broken/VedoRask"
head -c 8192 /dev/urandom > "$broken/VedoRask/vedo_rask.db"
before=$(sha256sum "$broken/VedoRask/vedo_rask.db")
status=0
LOCALAPPDATA=$broken bash -s "$program" <<'INNER' || status=$?
"$1" &
pid=$!
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tavimosto$' | head -n 1)
xdotool windowfocus "$box"
sleep 0.5
xdotool key --clearmodifiers Return
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
wait "$pid"
INNER
[ "$status" -ne 0 ] || { echo "the program ended with status 0 on a broken store"; exit 1; }
[ "$(sha256sum "$broken/VedoRask/vedo_rask.db")" = "$before" ] || { echo "the broken file was changed"; exit 1; }
echo "end-to-end: a broken store is reported, left untouched, and the program fails (status $status)"
