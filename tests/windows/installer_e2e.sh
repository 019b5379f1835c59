#!/usr/bin/env bash
# The installer under Wine, as a user without administrator rights runs it: installed silently (/S) over an
# older version into the user's own programs folder, with its Start-menu shortcut and its entry under the
# current user's Uninstall key; the installed program starts and finds the user's data; the silent uninstall
# removes the program, the shortcut and the document type keys and keeps the user's data folder as it was.
#
#   installer_e2e.sh <Tavimosto-Setup-<version>.exe> <version> <the tavimosto.exe it holds>
#
# Runs in the Wine prefix ($WINEPREFIX) and on the X screen ($DISPLAY) of its caller (scripts/windows_program.sh),
# after tests/windows/program_e2e.sh has left a store in the prefix. Builds an installer of an older version
# with makensis from the same script to install over.
set -euo pipefail
installer=$(realpath "$1")
version=$2
program=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

windows_folder() { winepath -u "$(wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_appdata=$(windows_folder LOCALAPPDATA)
appdata=$(windows_folder APPDATA)
folder="$local_appdata/Programs/Tavimosto"
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Tavimosto.lnk"
data="$local_appdata/VedoRask"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavimosto'
[ -f "$data/vedo_rask.db" ] || { echo "FAIL: no store in the prefix to keep" >&2; exit 1; }

registry_value() { # key value-name; prints the data of the value
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^[[:space:]]*$2[[:space:]]*REG_[A-Z_]*[[:space:]]*//p"
}

# Runs a Windows program and waits until every process it started has ended (an NSIS uninstaller copies itself
# to the temporary folder and goes on from there).
run_to_end() {
    local status=0
    wine "$@" || status=$?
    wineserver -w
    return "$status"
}

# An older version of the same installer, to install over.
makensis -V1 -DVERSION=0.0.1 -DPUBLISHER=VedoRask -DPROGRAM="$program" \
    -DICON="$here/../../assets/vedo-rask.ico" -DOUTFILE="$work/Tavimosto-Setup-0.0.1.exe" \
    "$here/../../packaging/windows/tavimosto.nsi" >/dev/null || fail "the older installer could not be built"
run_to_end "$work/Tavimosto-Setup-0.0.1.exe" /S || fail "installing the older version failed"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = 0.0.1 ] || fail "the older version is not registered"

run_to_end "$installer" /S || fail "the silent install ended with a failure"
[ -f "$folder/tavimosto.exe" ] || fail "no tavimosto.exe in $folder"
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
[ -f "$folder/translations/qtbase_nl.qm" ] || fail "no Dutch texts for Qt's dialogs in $folder/translations"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(registry_value "$uninstall_key" DisplayName)" = Tavimosto ] || fail "the Uninstall entry has no name"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] ||
    fail "the Uninstall entry says version $(registry_value "$uninstall_key" DisplayVersion), not $version"
[ "$(registry_value "$uninstall_key" Publisher)" = VedoRask ] || fail "the Uninstall entry has no publisher"
installed_windows=$(winepath -w "$folder" 2>/dev/null)
[ "$(registry_value "$uninstall_key" DisplayIcon)" = "$installed_windows\\tavimosto.exe,0" ] ||
    fail "the Uninstall entry's icon is $(registry_value "$uninstall_key" DisplayIcon)"
[ "$(registry_value "$uninstall_key" UninstallString)" = "\"$installed_windows\\uninstall.exe\"" ] ||
    fail "the Uninstall entry's command is $(registry_value "$uninstall_key" UninstallString)"
size=$(registry_value "$uninstall_key" EstimatedSize)
exe_kib=$(($(stat -c %s "$folder/tavimosto.exe") / 1024))
[ -n "$size" ] && [ $((size)) -ge "$exe_kib" ] || fail "the Uninstall entry's size is [$size], the program alone is $exe_kib KiB"
echo "installed into $installed_windows: version $version, Start-menu shortcut, Uninstall entry ($((size)) KiB)"

# The installed program starts, finds the user's data, writes its own document type keys and closes itself.
picture="$work/installed.png"
status=0
TAVIMOSTO_SCREENSHOT=$(winepath -w "$picture") timeout 60 wine "$folder/tavimosto.exe" || status=$?
[ "$status" = 0 ] || fail "the installed program ended with status $status"
[ -f "$picture" ] || fail "the installed program showed no window"
[ "$(sqlite3 "$data/vedo_rask.db" 'SELECT COUNT(*) FROM entries')" = 2 ] || fail "the installed program lost the user's entries"
wine reg query 'HKCU\Software\Classes\Tavimosto.Document\shell\open\command' /ve 2>/dev/null | grep -qF "$installed_windows" ||
    fail "the installed program did not register itself as the documents' program"
data_before=$(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
echo "the installed program started and kept the user's data"

run_to_end "$folder/uninstall.exe" /S || fail "the silent uninstall ended with a failure"
[ ! -e "$folder" ] || fail "the program folder is still there: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the Uninstall entry is still there"
for key in .tavimosto .vedorask Tavimosto.Document; do
    ! wine reg query "HKCU\\Software\\Classes\\$key" >/dev/null 2>&1 || fail "the document type key $key is still there"
done
[ "$(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum)" = "$data_before" ] ||
    fail "the uninstall changed the user's data folder"
echo "uninstalled: program, shortcut and keys removed, the data folder kept"

if [ "$failures" -gt 0 ]; then
    echo "the installer under Wine: $failures failures" >&2
    exit 1
fi
echo "the installer under Wine: all steps passed"
