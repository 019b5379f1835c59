#!/usr/bin/env bash
# Starts the real program with an hours document on its command line, as the file manager does: the entries
# are imported after start-up and an information box says so; the same document again adds nothing; a file
# that is not an hours document gives an error box while the window stays open. A first argument that looks
# like one of Qt's own options is still the document path: Qt neither takes it out nor acts on it.
set -euo pipefail
program=$1
data=$(mktemp -d)
source "$(dirname "$0")/virtual_screen.sh"
start_virtual_screen
trap 'stop_virtual_screen; rm -rf "$data"' EXIT
export LOCALAPPDATA=$data
export XDG_DATA_HOME=$data/data-home XDG_CONFIG_HOME=$data/config-home
db="$data/VedoRask/vedo_rask.db"

cat >"$data/uren.tavimosto" <<'JSON'
{"version": 2, "employeeName": "Piet", "entries": [
 {"id": "e2e-1", "date": "2025-03-06", "start": "08:00", "end": "12:00", "customer": "Acme", "task": "Montage"},
 {"id": "e2e-2", "date": "2025-03-07", "start": "13:00", "end": "17:30", "customer": "Acme", "task": "Afwerking",
  "category": "Montage"}]}
JSON
echo "geen uren" >"$data/notitie.txt"
cat >"$data/later.tavimosto" <<'JSON'
{"version": 2, "employeeName": "Piet", "entries": [
 {"id": "e2e-3", "date": "2025-03-10", "start": "08:00", "end": "09:00", "customer": "Acme", "task": "Later"}]}
JSON

# Runs the program with the given arguments, waits for its box next to the main window, presses Enter in the
# box, checks that the main window is still there, then closes it with Ctrl+Q.
run_with_box() {
    bash -s "$program" "$@" <<'INNER'
set -euo pipefail
"$@" &
pid=$!
box=""
for _ in $(seq 1 150); do
    for window in $(xdotool search --onlyvisible --name '^Tavimosto$' 2>/dev/null); do
        width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
        [ "$width" != "1180" ] && box=$window
    done
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || { echo "no box appeared"; kill "$pid"; exit 1; }
# On a loaded machine a key may reach a window before it has the focus: each step is retried until it shows.
box_open() { xdotool search --onlyvisible --name '^Tavimosto$' 2>/dev/null | grep -qx "$box"; }
for _ in $(seq 1 10); do
    xdotool windowfocus "$box" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 20); do
        box_open || break
        sleep 0.1
    done
    box_open || break
done
box_open && { echo "the box did not close"; kill "$pid"; exit 1; }
main=$(xdotool search --onlyvisible --name '^Tavimosto$' | head -n 1)
[ -n "$main" ] || { echo "the main window is gone"; kill "$pid"; exit 1; }
kill -0 "$pid" || { echo "the program ended"; exit 1; }
for _ in $(seq 1 10); do
    xdotool windowfocus "$main" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null || break
done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not close"; kill "$pid"; exit 1; fi
wait "$pid"
INNER
}

count() { sqlite3 "$db" "SELECT COUNT(*) FROM entries"; }

run_with_box "$data/uren.tavimosto" "ignored second argument"
[ "$(count)" = 2 ] || { echo "expected 2 entries, found $(count)"; exit 1; }
[ "$(sqlite3 "$db" "SELECT group_concat(mobile_source_id || ' ' || description, '|') FROM (SELECT * FROM entries ORDER BY mobile_source_id)")" = "e2e-1 Montage|e2e-2 Afwerking" ] ||
    { echo "unexpected entries"; exit 1; }
echo "end-to-end: the document's two entries were imported at start-up"

run_with_box "$data/uren.tavimosto"
[ "$(count)" = 2 ] || { echo "the same document added entries: $(count)"; exit 1; }
echo "end-to-end: the same document again added nothing"

run_with_box "$data/notitie.txt"
[ "$(count)" = 2 ] || { echo "a text file changed the entries"; exit 1; }
echo "end-to-end: a text file gave an error box and the window stayed open"

# "-reverse" and "-style" are Qt options; here they are the document path, which is no hours document, so
# the error box appears and the document after them is not imported.
cd "$data"
run_with_box -reverse "$data/later.tavimosto"
[ "$(count)" = 2 ] || { echo "the document after -reverse was imported: $(count)"; exit 1; }
run_with_box -style fusion "$data/later.tavimosto"
[ "$(count)" = 2 ] || { echo "the document after -style fusion was imported: $(count)"; exit 1; }
echo "end-to-end: a first argument that looks like a Qt option is the document path"
