#!/usr/bin/env bash
# The Windows program under Wine, used as a person uses it:
#   - the first start creates VedoRask\vedo_rask.db under the local application-data folder with the three
#     starting categories, shows the main window and saves a picture of it into the given folder;
#   - the program itself writes the document type keys (read back with `wine reg query`);
#   - an hours document opened through Windows (its registered open command) is imported;
#   - a store file that is no database gives the error box and exit status 1, and the file stays as it was;
#   - the Billit key typed into the connections view and saved is stored protected, is in no file of the Wine
#     prefix in clear, and is read back and sent after a restart (to a test server on 127.0.0.1).
#
#   program_e2e.sh <tavimosto.exe> <folder for the picture> <the program's version>
#
# Runs in the Wine prefix ($WINEPREFIX) and on the X screen ($DISPLAY) of its caller (scripts/windows_program.sh),
# with xdotool for the keyboard and the mouse and sqlite3 to look into the store.
set -euo pipefail
program=$(realpath "$1")
pictures=$(realpath "$2")
version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

windows_path() { winepath -w "$1" 2>/dev/null; }
local_appdata=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
data="$local_appdata/VedoRask"
db="$data/vedo_rask.db"
[ -d "$local_appdata" ] || { echo "FAIL: Wine has no local application-data folder ($local_appdata)" >&2; exit 1; }
echo "local application data: $local_appdata"

# The program's visible windows titled "Tavimosto", one per line.
program_windows() { xdotool search --onlyvisible --name '^Tavimosto$' 2>/dev/null || true; }

# Waits up to $2 seconds for process $1 to end; sets $status to its exit status (or fails when it hangs).
wait_for_end() {
    local pid=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the program did not end within $seconds s"
        kill "$pid" 2>/dev/null || true
    fi
    status=0
    wait "$pid" || status=$?
}

# Waits for the main window (the widest); prints its id.
main_window() {
    local window width
    for _ in $(seq 1 300); do
        for window in $(program_windows); do
            width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
            [ "$width" -ge 900 ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Waits for a message box (a narrower "Tavimosto" window beside the main window); prints its id.
message_box() {
    local window width
    for _ in $(seq 1 300); do
        for window in $(program_windows); do
            width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
            [ "$width" -lt 900 ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

press() {
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers "$2"
}

# Clicks at a point given in the main window's own coordinates.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.5
}

# Closes the box, if one is asked for, and then the main window with Ctrl+Q; sets $status.
close_program() {
    local pid=$1 main
    main=$(main_window) || { fail "no main window to close"; kill "$pid"; status=1; return; }
    press "$main" ctrl+q
    wait_for_end "$pid" 20
}

# 0. The program file carries its version (Explorer's Details tab): the version resource's ProductVersion.
python3 - "$program" "$version" <<'PY' || fail "tavimosto.exe carries no version resource with version $version"
import sys
data = open(sys.argv[1], "rb").read()
key = "ProductVersion\0".encode("utf-16-le")
at = data.find(key)
sys.exit(0 if at >= 0 and (sys.argv[2] + "\0").encode("utf-16-le") in data[at + len(key):at + len(key) + 64] else 1)
PY

# 1. The first start: the store with its three starting categories, the window, a picture of it.
picture="$pictures/tavimosto-windows.png"
rm -f "$picture"
begun=$(date +%s%N)
TAVIMOSTO_SCREENSHOT=$(windows_path "$picture") wine "$program" &
pid=$!
if window=$(main_window); then
    echo "the main window showed after $((($(date +%s%N) - begun) / 1000000)) ms"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = 1180 ] && [ "$HEIGHT" = 760 ] || fail "the main window is ${WIDTH}x$HEIGHT, not 1180x760"
else
    fail "no main window appeared"
fi
wait_for_end "$pid" 30
[ "$status" = 0 ] || fail "the first start ended with status $status"
[ -f "$db" ] || fail "no store at $db"
seeds=$(sqlite3 "$db" "SELECT group_concat(id || ' ' || name || ' ' || color, '|') FROM (SELECT * FROM projects ORDER BY id)" || true)
[ "$seeds" = "1 Klantwerk #0f766e|2 Overleg & voorbereiding #3b82f6|3 Administratie #8b5cf6" ] ||
    fail "unexpected starting categories: $seeds"
[ "$(sqlite3 "$db" 'PRAGMA integrity_check' || true)" = ok ] || fail "the new store is damaged"
if [ -f "$picture" ]; then
    # Width and height from the PNG header; a picture of a painted window is far from empty.
    size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$picture")
    [ "$size" = 1180x760 ] || fail "the picture is $size, not 1180x760"
    [ "$(stat -c %s "$picture")" -gt 20000 ] || fail "the picture is nearly empty"
    echo "picture of the main window: $picture"
else
    fail "no picture of the main window was saved"
fi
echo "first start: store with the three starting categories at $(windows_path "$db")"

# 2. The document type keys, written by the program at its start.
registry_value() { # key [value name]; prints the REG_SZ data
    local name=("/ve")
    [ $# -lt 2 ] || name=("/v" "$2")
    wine reg query "$1" "${name[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^.*REG_SZ[[:space:]]*//p'
}
classes='HKCU\Software\Classes'
expected_command="\"$(windows_path "$program")\" \"%1\""
for extension in .tavimosto .vedorask; do
    [ "$(registry_value "$classes\\$extension")" = Tavimosto.Document ] || fail "$extension does not name Tavimosto.Document"
    [ "$(registry_value "$classes\\$extension" "Content Type")" = application/vnd.tavimosto+json ] ||
        fail "$extension has no content type"
done
command=$(registry_value "$classes\\Tavimosto.Document\\shell\\open\\command")
[ "$command" = "$expected_command" ] || fail "open command is [$command], expected [$expected_command]"
[ "$(registry_value "$classes\\Tavimosto.Document\\DefaultIcon")" = "$(windows_path "$program")" ] ||
    fail "the document icon is not the program's"
echo "document type keys: open command $command"

# 3. An hours document opened as Explorer opens it (ShellExecute through `start`, which follows the registered
# open command): the entries are imported and an information box says so. Windows shows the user's own keys
# under HKEY_CLASSES_ROOT; Wine 8 does not, so the keys the program wrote are copied there as they are.
# Wine's reg now and then fails a step without saying why (one CI run in many), so each key gets three tries
# and the last try's output is shown.
copy_to_classes_root() { # key
    local try output user="$work/user $1.reg" root="$work/root $1.reg"
    for try in 1 2 3; do
        rm -f "$user" "$root"
        if output=$(wine reg export "$classes\\$1" "$(windows_path "$work")\\user $1.reg" /y 2>&1) && [ -s "$user" ]; then
            # reg writes UTF-16.
            iconv -f UTF-16 -t UTF-8 "$user" | sed 's/HKEY_CURRENT_USER\\Software\\Classes/HKEY_CLASSES_ROOT/' |
                iconv -f UTF-8 -t UTF-16 >"$root"
            if output=$(wine reg import "$(windows_path "$work")\\root $1.reg" 2>&1) &&
                [ -n "$(wine reg query "HKCR\\$1" 2>/dev/null)" ]; then
                return 0
            fi
        fi
        sleep 1
    done
    fail "cannot copy $1 to HKEY_CLASSES_ROOT: $(echo "$output" | tr -d '\r' | tail -3)"
}
for key in .tavimosto .vedorask Tavimosto.Document; do
    copy_to_classes_root "$key"
done
cat >"$work/uren week 10.tavimosto" <<'JSON'
{"version": 2, "employeeName": "Piet", "entries": [
 {"id": "win-1", "date": "2025-03-06", "start": "08:00", "end": "12:00", "customer": "Acme", "task": "Montage"},
 {"id": "win-2", "date": "2025-03-07", "start": "13:00", "end": "17:30", "customer": "Acme", "task": "Afwerking"}]}
JSON
wine start /wait "$(windows_path "$work/uren week 10.tavimosto")" &
pid=$!
if box=$(message_box); then
    press "$box" Return
else
    fail "no box after opening the hours document"
fi
close_program "$pid"
[ "$status" = 0 ] || fail "opening the hours document ended with status $status"
entries=$(sqlite3 "$db" "SELECT group_concat(mobile_source_id || ' ' || description, '|') FROM (SELECT * FROM entries ORDER BY mobile_source_id)" || true)
[ "$entries" = "win-1 Montage|win-2 Afwerking" ] || fail "the opened document's entries were not imported: [$entries]"
echo "hours document opened through its open command: entries [$entries]"
for key in .tavimosto .vedorask Tavimosto.Document; do
    wine reg delete "HKCR\\$key" /f >/dev/null 2>&1 || true
done

# 4. A store file that is no database: the error box, exit status 1, the file unchanged.
mv "$db" "$work/good.db"
head -c 8192 /dev/urandom >"$db"
before=$(sha256sum <"$db")
# The earlier starts made the day's backup beside the store; nothing may be added to what is there now.
files_before=$(find "$data" -type f | sort)
wine "$program" &
pid=$!
if box=$(message_box); then
    press "$box" Return
else
    fail "no error box for a broken store"
fi
wait_for_end "$pid" 20
[ "$status" = 1 ] || fail "a broken store ended the program with status $status, not 1"
[ "$(sha256sum <"$db")" = "$before" ] || fail "the broken store file was changed"
[ "$(find "$data" -type f | sort)" = "$files_before" ] || fail "files were added beside the broken store: $(find "$data" -type f)"
mv "$work/good.db" "$db"
echo "broken store: error box, status $status, file unchanged"

# 5. The Billit key, typed into the connections view and saved, then read back at the next start.
python3 "$here/billit_test_server.py" "$work/port" "$work/requests" &
server=$!
for _ in $(seq 1 50); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
TAVIMOSTO_BILLIT_API="http://127.0.0.1:$(cat "$work/port")"
export TAVIMOSTO_BILLIT_API
touch "$work/requests"
key="sk_live-Wq7Zt3Kp9Xm2Lr8Vn4Bc6Hy1Df5Ja"
party=424242
# Where the sidebar's "Koppelingen" item and the connections view's fields and buttons lie in the 1180 x 760
# main window (the window's own coordinates). The sidebar items lie about 45.5 px apart, from Overzicht at y 117;
# Koppelingen is the eighth.
nav_connections=(100 436)
party_field=(600 342)
key_field=(600 408)
save_button=(345 485)
test_button=(492 485)

wine "$program" &
pid=$!
if main=$(main_window); then
    sleep 1
    click "$main" "${nav_connections[@]}"
    click "$main" "${party_field[@]}"
    xdotool type --delay 20 "$party"
    click "$main" "${key_field[@]}"
    xdotool type --delay 20 "$key"
    click "$main" "${save_button[@]}"
    if box=$(message_box); then press "$box" Return; else fail "no box after saving the Billit settings"; fi
fi
close_program "$pid"
stored=$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'billit_api_key'" || true)
[ -n "$stored" ] || fail "no Billit key was stored"
case "$stored" in *"$key"* | *"${key:8:16}"*) fail "the stored Billit key is in clear" ;; esac
[ "$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'billit_party_id'" || true)" = "$party" ] ||
    fail "the Billit PartyID was not stored"
# No file of the prefix (the store, the registry files, anything else) holds the key in clear in any usual form.
holders=$(python3 - "$WINEPREFIX" "$key" <<'PY'
import base64, os, stat, sys
root, key = sys.argv[1], sys.argv[2].encode()
forms = [key, key.decode().encode("utf-16-le"), base64.b64encode(key), key.hex().encode(), key[8:24]]
# Regular files only: the prefix's dosdevices links lead out of it, and a pipe would never end.
for folder, _, files in os.walk(root):
    for name in files:
        path = os.path.join(folder, name)
        if not stat.S_ISREG(os.lstat(path).st_mode):
            continue
        try:
            with open(path, "rb") as f:
                content = f.read()
        except OSError:
            continue
        if any(form in content for form in forms):
            print(path)
PY
)
[ -z "$holders" ] || fail "files of the prefix hold the Billit key in clear: $holders"
[ ! -s "$work/requests" ] || fail "saving the settings already sent requests"

wine "$program" &
pid=$!
if main=$(main_window); then
    sleep 1
    click "$main" "${nav_connections[@]}"
    click "$main" "${test_button[@]}"
    if box=$(message_box); then press "$box" Return; else fail "no box after testing the Billit connection"; fi
fi
close_program "$pid"
sent=$(cut -d' ' -f3 "$work/requests" | head -n 1)
[ "$sent" = "$(printf '%s' "$key" | od -An -tx1 | tr -d ' \n')" ] ||
    fail "after a restart the connection test did not send the stored key (requests: $(wc -l <"$work/requests"))"
echo "Billit key: stored protected (${#stored} characters), in no file of the prefix in clear, sent after a restart"

if [ "$failures" -gt 0 ]; then
    echo "the program under Wine: $failures failures" >&2
    exit 1
fi
echo "the program under Wine: all steps passed"
