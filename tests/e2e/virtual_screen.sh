# Sourced by the end-to-end scripts: starts a virtual X screen of our own and points DISPLAY at it.
# Xvfb picks a free display number itself (-displayfd), so several scripts can run at the same time.
# -noreset: without it the server resets whenever its last client leaves, and a program started in that moment
# cannot connect ("could not connect to display").
start_virtual_screen() {
    local folder
    folder=$(mktemp -d)
    Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp -noreset 5>"$folder/display" >/dev/null 2>&1 &
    VIRTUAL_SCREEN_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    [ -s "$folder/display" ] || { echo "the virtual screen did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$folder/display")"
    rm -rf "$folder"
}

stop_virtual_screen() {
    [ -n "${VIRTUAL_SCREEN_PID:-}" ] && kill "$VIRTUAL_SCREEN_PID" 2>/dev/null && wait "$VIRTUAL_SCREEN_PID" 2>/dev/null
    return 0
}
