#!/usr/bin/env bash
# Starts the real program on a virtual screen with a database file it cannot use: one that is not SQLite, a
# truncated one, a read-only one, and one that another process keeps locked past the busy time-out. Each time
# the program must show an error box that names the file and the reason, end with a non-zero status, and
# leave the data folder exactly as it was (same files, same bytes).
#
#   bad_store_e2e.sh <program>
#
# Needs Xvfb, xdotool, xclip (to read the box's text from the clipboard) and sqlite3.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
immutable=()
source "$(dirname "$0")/virtual_screen.sh"
cleanup() {
    for path in "${immutable[@]}"; do chattr -i "$path" 2>/dev/null || true; done
    [ -z "${holder:-}" ] || kill "$holder" 2>/dev/null || true
    stop_virtual_screen
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_screen
failures=0

# Everything the program might write besides its store stays inside the work folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
mkdir -p "$HOME"

# A sound store with enough entries to span many pages, written by SQLite itself.
make_store() {
    local db=$1
    mkdir -p "$(dirname "$db")"
    sqlite3 "$db" <<'SQL'
CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, color TEXT NOT NULL DEFAULT '#0f766e', active INTEGER NOT NULL DEFAULT 1);
CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE COLLATE NOCASE, active INTEGER NOT NULL DEFAULT 1, vat_number TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', hourly_rate_cents INTEGER NOT NULL DEFAULT 0);
CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id INTEGER NOT NULL REFERENCES projects(id), work_date TEXT NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL, description TEXT NOT NULL, billable INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL, customer_id INTEGER REFERENCES customers(id), billit_order_id INTEGER, billed_at TEXT, mobile_source_id TEXT, mobile_employee TEXT, mobile_company TEXT, mobile_employee_role TEXT, mobile_employee_number TEXT);
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO projects (name, color) VALUES ('Klantwerk', '#0f766e'), ('Overleg & voorbereiding', '#3b82f6'), ('Administratie', '#8b5cf6');
INSERT INTO customers (name) VALUES ('Acme BV');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO entries (project_id, work_date, start_time, end_time, description, created_at, customer_id)
SELECT 1 + i % 3, '2024-06-03', '09:00', '17:00', 'Werk aan de keuken, deel ' || i, '2024-06-03T18:00:00', 1 FROM n;
SQL
}

# A fingerprint of the data folder: every file with its size and checksum.
fingerprint() {
    (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

# Runs the program with LOCALAPPDATA=$1, reads the error box's text into $work/box.txt, closes the box and
# sets $status to the program's exit status and $seconds to how long the box took to appear. Further
# arguments are a command prefix to start the program with (a private mount namespace, for one).
run_program() {
    local data=$1
    shift
    rm -f "$work/box.txt" "$work/timing"
    status=0
    LOCALAPPDATA=$data "$@" bash -s "$program" "$work" <<'INNER' || status=$?
set -uo pipefail
program=$1 work=$2
started=$(date +%s.%N)
"$program" &
pid=$!
box=$(timeout 40 xdotool search --sync --onlyvisible --name '^Tavimosto$' | head -n 1)
if [ -z "$box" ]; then
    echo "no window appeared"; kill "$pid" 2>/dev/null; wait "$pid"; exit 99
fi
echo "$started $(date +%s.%N)" > "$work/timing"
eval "$(xdotool getwindowgeometry --shell "$box")"
if [ "$WIDTH" -ge 900 ]; then
    echo "the main window opened instead of an error box (${WIDTH}x${HEIGHT})"
fi
xdotool windowfocus --sync "$box"
sleep 0.5
# The box's text is selectable: click into its first line (right of the icon), select all, copy.
for dy in 25 20 32; do
    xdotool mousemove $((X + 90)) $((Y + dy)) click 1
    sleep 0.2
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    timeout 5 xclip -selection clipboard -o > "$work/box.txt" 2>/dev/null
    grep -q "Bestand:" "$work/box.txt" && break
done
xdotool key --clearmodifiers Escape
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after its error box"; kill "$pid"; wait "$pid"; exit 98
fi
wait "$pid"
INNER
    seconds=$(awk '{ printf "%.1f", $2 - $1 }' "$work/timing" 2>/dev/null || echo "?")
}

# Checks what run_program saw: a non-zero status, a box that names the file and gives `reason`, and the
# folder unchanged.
check() {
    local name=$1 data=$2 before=$3 reason=$4
    local db=$data/VedoRask/vedo_rask.db problems=()
    [ "$status" -ne 0 ] || problems+=("the program ended with status 0")
    [ "$status" -ne 98 ] && [ "$status" -ne 99 ] || problems+=("no error box was handled (status $status)")
    if [ ! -s "$work/box.txt" ]; then
        problems+=("the box's text could not be read")
    else
        grep -qF "De gegevens konden niet worden geopend." "$work/box.txt" || problems+=("the box does not say the data could not be opened")
        grep -qF "Bestand: $db" "$work/box.txt" || problems+=("the box does not name $db")
        grep -qiF "Reden: $reason" "$work/box.txt" || problems+=("the box does not give the reason \"$reason\"")
    fi
    [ "$(fingerprint "$data")" = "$before" ] || problems+=("the data folder was changed")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "bad store: $name: error box after ${seconds}s, status $status, file untouched"
        printf '    %s\n' "$(grep -F 'Reden:' "$work/box.txt")"
    else
        echo "bad store: $name: FAILED"
        printf '    %s\n' "${problems[@]}"
        [ ! -s "$work/box.txt" ] || sed 's/^/    box: /' "$work/box.txt"
        failures=$((failures + 1))
    fi
}

# 1. Not SQLite at all.
data=$work/not-sqlite
mkdir -p "$data/VedoRask"
head -c 16384 /dev/urandom > "$data/VedoRask/vedo_rask.db"
before=$(fingerprint "$data")
run_program "$data"
check "not a database" "$data" "$before" "file is not a database"

# 2. A sound store cut short: at half its length, and just past its first two pages.
for cut in half pages; do
    data=$work/truncated-$cut
    make_store "$data/VedoRask/vedo_rask.db"
    size=$(stat -c %s "$data/VedoRask/vedo_rask.db")
    [ "$cut" = half ] && length=$((size / 2)) || length=$((2 * 4096 + 1000))
    truncate -s "$length" "$data/VedoRask/vedo_rask.db"
    before=$(fingerprint "$data")
    run_program "$data"
    check "truncated ($cut: $size to $length bytes)" "$data" "$before" "database disk image is malformed"
done

# 3. Read-only. As root the file mode does not stop writes, so the folder is mounted read-only in a
#    private mount namespace; failing that, the file is made immutable; a user other than root gets mode 0444.
data=$work/read-only
make_store "$data/VedoRask/vedo_rask.db"
before=$(fingerprint "$data")
folder=$data/VedoRask
if [ "$(id -u)" -ne 0 ]; then
    chmod 0444 "$folder/vedo_rask.db"
    chmod 0555 "$folder"
    before=$(fingerprint "$data")
    run_program "$data"
    chmod 0755 "$folder"
    check "read-only (mode 0444, folder 0555)" "$data" "$before" "attempt to write a readonly database"
elif mkdir -p "$work/ro-probe" &&
    unshare -m --propagation private sh -c "mount --bind -o ro '$work/ro-probe' '$work/ro-probe' && ! touch '$work/ro-probe/x'" 2>/dev/null; then
    run_program "$data" unshare -m --propagation private sh -c "mount --bind -o ro '$folder' '$folder' && exec \"\$0\" \"\$@\""
    check "read-only (folder mounted read-only)" "$data" "$before" "attempt to write a readonly database"
elif chattr +i "$folder/vedo_rask.db" 2>/dev/null; then
    immutable+=("$folder/vedo_rask.db")
    chattr +i "$folder" && immutable+=("$folder")
    run_program "$data"
    check "read-only (file and folder immutable)" "$data" "$before" "attempt to write a readonly database"
else
    echo "bad store: read-only: SKIPPED: running as root without a read-only mount or chattr, nothing makes the file read-only"
fi

# 4. Locked by another process for longer than the busy time-out (5 s): SQLite's own shell holds an
#    exclusive lock until the program has ended. The program must wait for it first, then give up.
data=$work/locked
make_store "$data/VedoRask/vedo_rask.db"
before=$(fingerprint "$data")
mkfifo "$work/lock-input"
sqlite3 "$data/VedoRask/vedo_rask.db" < "$work/lock-input" > /dev/null 2>&1 &
holder=$!
exec 3> "$work/lock-input"
echo "BEGIN EXCLUSIVE;" >&3
# Ready once a reader without a busy time-out is turned away.
for _ in $(seq 1 50); do
    sqlite3 "$data/VedoRask/vedo_rask.db" "SELECT count(*) FROM projects" 2>&1 | grep -q locked && break
    sleep 0.1
done
run_program "$data"
exec 3>&-
wait "$holder" || true
holder=
check "locked by another process" "$data" "$before" "database is locked"
awk -v s="$seconds" 'BEGIN { exit !(s >= 4.5) }' || {
    echo "bad store: locked: the box came after ${seconds}s, without waiting for the busy time-out"
    failures=$((failures + 1))
}

if [ "$failures" -ne 0 ]; then
    echo "bad store: $failures case(s) failed"
    exit 1
fi
echo "bad store: every unusable store is reported, left untouched, and ends the program with a failure status"
