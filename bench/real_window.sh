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
# Output in OUT (default bench-real-window/): interact-SIZE.txt and startup.txt as the probe prints them, and
# summary.txt with the medians (lowest–highest) per action.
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
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        *) sizes+=("$1"); shift ;;
    esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
[ -f "$probe_dir/xdprobe.c" ] || { echo "no probe tools in $probe_dir (give --probe DIR)" >&2; exit 2; }
probe_dir=$(cd "$probe_dir" && pwd)

missing=()
for package in xvfb libx11-dev libxdamage-dev libxtst-dev libxfixes-dev libsqlite3-dev python3; do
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
c++ -O2 -fPIC -o "$tools/minimal_window" "$probe_dir/minimal_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)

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
echo "start-up, $rounds rounds"
(cd "$tools" && ./startup_series.sh ./xdprobe "$app" ./minimal_window "$out/stores" "$out/scratch/peers" \
    "$out/scratch/startup" "$rounds" app "${sizes[@]}") >"$out/startup.txt" 2>/dev/null
{
    python3 "$tools/summarize.py" interact "${files[@]}"
    python3 "$tools/summarize.py" startup "$out/startup.txt"
} | tee "$out/summary.txt"
