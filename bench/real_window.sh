#!/usr/bin/env bash
# Times the real window from outside, as a user waits for it: input through XTest on a private Xvfb screen,
# up to the last repaint (X Damage), with the floor scan of the same store in the same run. It drives the
# program built in build/ with the probe tools (xdprobe, floor_scan, the store and document generators and
# the interaction script) from a probe folder, by default ../shared/probe beside this repository.
#
# Usage: bench/real_window.sh [--probe DIR] [--rounds N] [--session CYCLES] [--out DIR] [SIZE...]
#   SIZE: entries in the store (default 10000 100000 1000000); stores are made once and kept in OUT/stores.
#   --session CYCLES: after the rounds at the largest size, CYCLES rounds of ten mixed interactions, with the
#   memory between them (the peak of a long session).
# Output in OUT (default bench-real-window/): interact-SIZE.txt and startup.txt as the probe prints them,
# floors.txt (a commit at each size, a plain dialog and question box), list.txt (the whole list after the first
# paint, from 100k on), and summary.txt with the medians (lowest–highest) per action.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
probe_dir="$repo/../shared/probe"
rounds=7
session=0
out="$repo/bench-real-window"
sizes=()
while [ $# -gt 0 ]; do
    case $1 in
        --probe) probe_dir=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --session) session=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
        *) sizes+=("$1"); shift ;;
    esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
[ -f "$probe_dir/xdprobe.c" ] || { echo "no probe tools in $probe_dir (give --probe DIR)" >&2; exit 2; }
probe_dir=$(cd "$probe_dir" && pwd)

missing=()
for package in xvfb libx11-dev libxdamage-dev libxtst-dev libxfixes-dev libsqlite3-dev python3 xdotool; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing what the probe needs: ${missing[*]}"
    sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y "${missing[@]}" >/dev/null
fi

app="$repo/build/src/tavimosto"
if [ ! -x "$app" ]; then
    cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$repo/build" -j2 --target tavimosto >/dev/null

mkdir -p "$out/tools" "$out/stores" "$out/scratch"
tools="$out/tools"
cp "$probe_dir"/*.sh "$probe_dir"/*.py "$tools/"
cc -O2 -o "$tools/xdprobe" "$probe_dir/xdprobe.c" -lX11 -lXdamage -lXtst -lXfixes
cc -O2 -o "$tools/floor_scan" "$probe_dir/floor_scan.c" -lsqlite3
cc -O2 -o "$tools/commit_floor" "$probe_dir/commit_floor.c" -lsqlite3
c++ -O2 -fPIC -o "$tools/minimal_window" "$probe_dir/minimal_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
c++ -O2 -fPIC -o "$tools/dialog_floor" "$repo/bench/dialog_floor.cpp" $(pkg-config --cflags --libs Qt6Widgets)

# A screen of our own: the first free display number from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=":$display"
sleep 1

for size in "${sizes[@]}"; do
    [ -f "$out/stores/s$size.db" ] || python3 "$tools/gen_store.py" "$out/stores/s$size.db" "$size"
done

# A private data folder DIR holding a copy of STORE; and a command run with DIR as its home and data folders.
fresh_data() { rm -rf "$1"; mkdir -p "$1/VedoRask" "$1/run"; chmod 700 "$1/run"; cp "$2" "$1/VedoRask/vedo_rask.db"; }
with_data() {
    local d=$1
    shift
    env HOME="$d" LOCALAPPDATA="$d" XDG_CONFIG_HOME="$d" XDG_DATA_HOME="$d" XDG_RUNTIME_DIR="$d/run" \
        QT_QPA_PLATFORM=xcb "$@"
}
# Starts the program in the background on a fresh copy of STORE in DIR; its pid in `started`.
start_on_copy() {
    fresh_data "$1" "$2"
    with_data "$1" "$app" >/dev/null 2>&1 &
    started=$!
}

# The probe's screen places are those of a window at 0,0. The window opens centred on the screen, so each place
# moves by where it opened (dialogs open centred on the window, so theirs move alike); the sidebar has the week
# between the entries and the reports, so Rapporten and Inkomende uren are one item lower than the probe has them.
origin_data="$out/scratch/origin"
start_on_copy "$origin_data" "$out/stores/s${sizes[0]}.db"
origin_app=$started
origin=""
for _ in $(seq 1 100); do
    for window in $(xdotool search --onlyvisible --name '^Tavimosto$' 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$window")
        [ "$(echo "$geometry" | sed -n 's/^WIDTH=//p')" = 1180 ] &&
            origin="$(echo "$geometry" | sed -n 's/^X=//p') $(echo "$geometry" | sed -n 's/^Y=//p')"
    done
    [ -n "$origin" ] && break
    sleep 0.2
done
kill "$origin_app" 2>/dev/null; wait "$origin_app" 2>/dev/null || true
[ -n "$origin" ] || { echo "the window did not open at 1180 px wide" >&2; exit 1; }
echo "the window opens at $origin"
python3 - "$tools/interact.sh" $origin <<'PLACES'
import re, sys
path, dx, dy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
text = open(path).read()
text = text.replace("NAV_REPORTS=90,208", "NAV_REPORTS=90,254").replace("NAV_INCOMING=101,253", "NAV_INCOMING=101,299")
lines = []
for line in text.split("\n"):
    if re.match(r"^[A-Z][A-Z_0-9]*=\d+,\d+( |$)", line):
        line = re.sub(r"\b([A-Z][A-Z_0-9]*)=(\d+),(\d+)",
                      lambda m: "%s=%d,%d" % (m.group(1), int(m.group(2)) + dx, int(m.group(3)) + dy), line)
    lines.append(line)
open(path, "w").write("\n".join(lines))
PLACES
grep -E '^[A-Z][A-Z_0-9]*=[0-9]+,[0-9]+' "$tools/interact.sh"
largest=${sizes[${#sizes[@]}-1]}
files=()
for size in "${sizes[@]}"; do
    echo "interactions at $size entries, $rounds rounds"
    extra=()
    [ "$session" -gt 0 ] && [ "$size" = "$largest" ] && extra=(session "$session")
    (cd "$tools" && ./interact.sh ./xdprobe "$app" ./floor_scan ./gen_document.py "$out/stores/s$size.db" \
        "$out/scratch/i$size" "$rounds" "${extra[@]}") >"$out/interact-$size.txt" 2>/dev/null
    files+=("$out/interact-$size.txt")
done
# The floors of what commits and of what opens a window: one write committed by SQLite itself at each size, and
# a plain dialog and a plain question box that Qt shows over a plain window (bench/dialog_floor.cpp).
echo "floors: commits and dialogs, $rounds rounds"
{
    for size in "${sizes[@]}"; do
        cp "$out/stores/s$size.db" "$out/scratch/commit-$size.db"
        echo "commit_floor_$size 0 $("$tools/commit_floor" "$out/scratch/commit-$size.db" 7)"
        rm -f "$out/scratch/commit-$size.db"
    done
    started=$("$tools/xdprobe" startup --keep 1500 20000 -- "$tools/dialog_floor" 2>/dev/null)
    floor_pid=$(echo "$started" | awk '/^pid/{print $2}')
    for r in $(seq 1 "$rounds"); do
        echo "dialog_floor_open $r $("$tools/xdprobe" act "$floor_pid" 500 20000 click:600,400 -- key:Return)"
        echo "dialog_floor_close $r $("$tools/xdprobe" act "$floor_pid" 500 20000 -- key:Escape)"
        echo "box_floor_ask $r $("$tools/xdprobe" act "$floor_pid" 500 20000 click:600,400 -- key:Delete)"
        echo "box_floor_yes $r $("$tools/xdprobe" act "$floor_pid" 500 20000 -- key:Return)"
    done
    kill "$floor_pid" 2>/dev/null
} >"$out/floors.txt"
# The whole list after the first paint, at the sizes whose window paints before it has the list: a click on
# Registraties 700 ms after the start shows "Laden…", then the list once it is there; the last paint (before
# 3 s without one) less the first is the time the list took after the first paint (or the click, when the list
# came before it).
echo "the whole list after the first paint, $rounds rounds"
read -r ox oy <<<"$origin"
{
    for size in "${sizes[@]}"; do
        [ "$size" -ge 100000 ] || continue
        # One folder for every round, after an uncounted start that made the day's backup (as a user's second
        # start of the day).
        list_data="$out/scratch/list-$size"
        start_on_copy "$list_data" "$out/stores/s$size.db"
        warm=$started
        backups="$list_data/VedoRask/backups"
        for _ in $(seq 1 1200); do
            [ -f "$backups/made-backups.tsv" ] && ! ls "$backups"/*.part* >/dev/null 2>&1 && break
            sleep 0.1
        done
        sleep 0.5
        kill "$warm" 2>/dev/null; wait "$warm" 2>/dev/null || true
        for r in $(seq 1 "$rounds"); do
            (sleep 0.7; xdotool mousemove $((ox + 90)) $((oy + 162)) click 1) &
            clicker=$!
            line=$(with_data "$list_data" "$tools/xdprobe" startup 3000 120000 -- "$app" 2>/dev/null)
            wait "$clicker" 2>/dev/null || true
            echo "$size $r $line $("$tools/floor_scan" "$out/stores/s$size.db" 3)"
        done
    done
} >"$out/list.txt"
echo "start-up, $rounds rounds"
(cd "$tools" && ./startup_series.sh ./xdprobe "$app" ./minimal_window "$out/stores" "$out/scratch/peers" \
    "$out/scratch/startup" "$rounds" app "${sizes[@]}") >"$out/startup.txt" 2>/dev/null
{
    python3 "$tools/summarize.py" interact "${files[@]}"
    # commit_floor_SIZE lines hold the median, lowest and highest of seven commits.
    echo "== $out/floors.txt"
    awk '/^commit_floor_/ {printf "  %-20s wall %.1f (%.1f–%.1f) n=7\n", $1, $3, $4, $5}' "$out/floors.txt"
    grep -v '^commit_floor_' "$out/floors.txt" >"$out/scratch/dialog-floors.txt"
    python3 "$tools/summarize.py" interact "$out/scratch/dialog-floors.txt" | tail -n +2
    python3 "$tools/summarize.py" startup "$out/startup.txt"
    # size round ms_last ms_first cpu damage windows rss hwm floor_median floor_low floor_high rows=N
    echo "== $out/list.txt (the whole list after the first paint, against the floor scan of the same run)"
    python3 - "$out/list.txt" <<'LIST'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    f = line.split()
    if len(f) >= 10 and float(f[2]) >= 0:
        rows.setdefault(f[0], []).append((float(f[2]) - float(f[3]), float(f[9]), float(f[2])))
for size, values in rows.items():
    after = sorted(v[0] for v in values)
    floor = statistics.median(v[1] for v in values)
    last = statistics.median(v[2] for v in values)
    if last < 800:
        # The last paint is the click's own: the list was there before it.
        print("  %8s the whole list was there before the click 0.7 s after the start (floor scan %.0f)"
              % (size, floor))
        continue
    print("  %8s list after first paint %.0f (%.0f–%.0f) n=%d, floor scan %.0f, ×floor %.2f"
          % (size, statistics.median(after), after[0], after[-1], len(after), floor, statistics.median(after) / floor))
LIST
} | tee "$out/summary.txt"
