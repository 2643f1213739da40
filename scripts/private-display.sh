# Sourced by scripts that need an X display of their own (bash). Defines wait_until and wait_for_exit
# (wait-helpers.sh) and:
#
#   start_private_display FOLDER [XVFB OPTIONS...]
#       starts Xvfb on a display number of our choosing and waits until it takes clients; sets display_pid and
#       display_number, or returns 1 with Xvfb's log on standard error. FOLDER holds its notes.
#
# The number is chosen away from the low ones: a program started without DISPLAY (the framework then tries ":0.0")
# must never reach this server, nor its windows appear on it. Xvfb writes the number once it accepts connections; it
# exits when another server holds the number (a parallel run, another user), and the next number is tried. It runs
# with -noreset: otherwise the server resets when its last client leaves (the readiness probe) and refuses the next
# client for a moment.

source "$(dirname "${BASH_SOURCE[0]}")/wait-helpers.sh"

start_private_display() {
    local folder=$1 first candidate
    shift
    first=$((100 + RANDOM % 800))
    display_pid=
    display_number=
    for candidate in $(seq "$first" $((first + 49))); do
        : >"$folder/display"
        Xvfb ":$candidate" -displayfd 3 -nolisten tcp -noreset "$@" 3>"$folder/display" 2>"$folder/xvfb.log" &
        display_pid=$!
        if wait_until 60 "$display_pid" test -s "$folder/display"; then
            display_number=$(tr -d '[:space:]' <"$folder/display")
            # The number comes when the server listens; clients are taken a moment later.
            wait_until 60 "$display_pid" xprop -display ":$display_number" -root && return 0
            break
        fi
        kill "$display_pid" 2>/dev/null
        wait "$display_pid" 2>/dev/null
    done
    kill "$display_pid" 2>/dev/null
    wait "$display_pid" 2>/dev/null
    display_pid=
    echo "Xvfb did not start on any of the displays :$first to :$((first + 49)):" >&2
    cat "$folder/xvfb.log" >&2
    return 1
}
