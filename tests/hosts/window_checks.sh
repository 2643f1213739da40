# Sourced by the host tests that look at a program's window on the real-window runner's display (bash; the runner,
# scripts/run-gui-windows.sh, sets DISPLAY and runs a window manager). Defines wait_until and wait_for_exit
# (scripts/wait-helpers.sh) and:
#
#   window_tools_missing          prints the first of wmctrl, xwininfo and scrot that is not installed; fails when
#                                 all are
#   window_of PID                 prints the id of the top-level window that process PID has mapped, as the window
#                                 manager lists it; fails while there is none
#   shows_backdrop WINDOW SHOT    saves a picture of the window as SHOT (PNG) and succeeds when it shows the editor
#                                 backdrop's wooden rails: the rail gradient, 0xb28964 to 0x8e6745, over at least 3 %
#                                 of the window (a host's generic controls show none of it)
#   shows_editor_and_closes PID SHOT
#       waits (90 s at most) until process PID, a child of this shell, has a window that shows the editor, saved as
#       SHOT; closes the window through the window manager, as its close button does, and waits (20 s at most) for
#       the process to end by itself. Succeeds when it ended with status 0, else says what went wrong.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wait-helpers.sh"

window_tools_missing() {
    local tool
    for tool in wmctrl xwininfo scrot; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool"; return 0; }
    done
    return 1
}

window_of() {
    wmctrl -lp | awk -v pid="$1" '$3 == pid { print $1; found = 1; exit } END { exit !found }'
}

shows_backdrop() {
    local window=$1 shot=$2 x y width height found
    read -r x y width height < <(xwininfo -id "$window" | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    [ "${width:-0}" -gt 0 ] && [ "${height:-0}" -gt 0 ] || return 1
    scrot --overwrite --autoselect "$x,$y,$width,$height" "${shot%.png}.ppm" || return 1
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/colour_probe.py" "${shot%.png}.ppm" b28964 8e6745 0.03 \
        --png "$shot"
    found=$?
    rm -f "${shot%.png}.ppm"
    return $found
}

shows_editor_and_closes() {
    local pid=$1 shot=$2 window status
    if ! wait_until 90 "$pid" window_of "$pid"; then
        echo "FAILED: no window came up"
        return 1
    fi
    window=$(window_of "$pid")
    if ! wait_until 90 "$pid" shows_backdrop "$window" "$shot"; then
        echo "FAILED: the window does not show the editor's backdrop (the last picture: $shot)"
        return 1
    fi
    echo "the window shows the editor (picture: $shot)"
    wmctrl -i -c "$window"
    wait_for_exit 20 "$pid"
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAILED: still running 20 s after its window was closed"
        return 1
    fi
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED: it ended with status $status after its window was closed"
        return 1
    fi
    echo "closing the window ended it with status 0"
}
