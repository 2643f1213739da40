#!/usr/bin/env bash
# What the open editor costs: plays a sine through the plug-in in real time with the editor closed, then open, each
# on a display of its own (run-gui-windows.sh), and prints the CPU shares of the message thread, the X server, the
# playing thread and the process's other threads (the framework's timer thread, which paces the window's refreshes).
# The editor fits the display: 1400x1300 (the default) shows it at scale 1, 1280x800 at 0.65.
# --without-scope measures the open editor with its scope hidden and not ticking (the rest of the editor alone).
# --hidden measures the editor open in a window that is then hidden as a host hides its plug-in window.
# --hidden-in-host measures the editor of a VST3 plug-in embedded in a host's window that is then hidden.
# --plain-window PIXELS measures, instead of the editor, a plain window of its size that fills that many pixels anew
# 60 times a second: what the framework, the window and the display cost for that much repainting, none of it the
# editor's own work (the running editor repaints about 40000 pixels at each of its 60 paints a second).
# --refresh HZ gives the virtual display a mode refreshing HZ times a second, as a monitor tells its own: the
# framework paints windows at the display's refresh and, where a display tells none (the virtual display's own
# mode), at 100 Hz.
# --runs N measures the open editor N times (on a display of its own each time) and then prints the median of each
# share: a virtual machine's speed changes from minute to minute, and one run can be half a percent off.
# --set ID=VALUE (repeatable) and --master-auto-working go to every run, closed and open: a section's view while it
# works (the Dynamics stages on, a Clean tool on, ...), the Master AUTO working screen.
#
# Usage: measure-editor-cpu.sh [--screen WIDTHxHEIGHT] [--seconds S] [--without-scope | --hidden | --hidden-in-host | --plain-window PIXELS]
#                              [--refresh HZ] [--runs N] [--set ID=VALUE ...] [--master-auto-working]
#        (needs a built corvane-editor-load)
set -euo pipefail
cd "$(dirname "$0")/.."

screen=1400x1300
seconds=30
open=(--open)
refresh=
runs=1
shown=()
while [ $# -gt 0 ]; do
    case $1 in
        --screen) screen=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --without-scope) open=(--without-scope); shift ;;
        --hidden | --hidden-in-host) open=("$1"); shift ;;
        --plain-window) open=(--plain-window "${2:-}"); shift $(($# > 1 ? 2 : 1)) ;;
        --refresh) refresh=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --set) shown+=(--set "$2"); shift 2 ;;
        --master-auto-working) shown+=(--master-auto-working); shift ;;
        *) echo "usage: measure-editor-cpu.sh [--screen WIDTHxHEIGHT] [--seconds S] [--without-scope | --hidden | --hidden-in-host | --plain-window PIXELS] [--refresh HZ] [--runs N] [--set ID=VALUE ...] [--master-auto-working]" >&2; exit 2 ;;
    esac
done

tool=build/tools/corvane-editor-load/corvane-editor-load
if [ ! -x "$tool" ]; then
    echo "measure-editor-cpu: build the target corvane-editor-load first" >&2
    exit 1
fi
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "measure-editor-cpu: --runs takes a whole number above 0" >&2
    exit 2
fi
if [ "${open[0]}" = --plain-window ] && ! [[ ${open[1]} =~ ^[0-9]+$ ]]; then
    echo "measure-editor-cpu: --plain-window takes a whole number of pixels" >&2
    exit 2
fi
if [ -n "$refresh" ] && ! [[ $refresh =~ ^[0-9]+$ && $screen =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "measure-editor-cpu: --refresh takes a whole number of Hz" >&2
    exit 2
fi
# Runs the command on the display after switching it to a mode of the screen's size at the asked refresh.
at_refresh() {
    if [ -n "$refresh" ]; then
        local w=${screen%x*} h=${screen#*x}
        local clock
        clock=$(awk -v w="$w" -v h="$h" -v r="$refresh" 'BEGIN { printf "%.2f", (w + 160) * (h + 30) * r / 1e6 }')
        xrandr --newmode "measured" "$clock" "$w" $((w + 8)) $((w + 40)) $((w + 160)) "$h" $((h + 3)) $((h + 6)) $((h + 30)) \
            && xrandr --addmode screen measured && xrandr --output screen --mode measured || return 1
    fi
    "$@"
}
measure() {
    local arguments=(--seconds "$seconds" "${shown[@]}")
    [ "$1" != --open ] && arguments+=("$@")
    bash scripts/run-gui-windows.sh --screen "$screen" bash -c "$(declare -p refresh screen); $(declare -f at_refresh); at_refresh \"\$@\"" _ "$tool" "${arguments[@]}" | grep '^editor '
}
measure --closed
open_lines=()
for ((run = 1; run <= runs; ++run)); do
    line=$(measure "${open[@]}")
    echo "$line"
    open_lines+=("$line")
done
# The median of each share over the runs (the middle run's, or the mean of the middle two).
if [ "$runs" -gt 1 ]; then
    printf '%s\n' "${open_lines[@]}" | awk -v runs="$runs" '
        function median(values, n,    i, j, t) {
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && values[j - 1] > values[j]; --j) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
            return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
        }
        function shareOf(label,    at) {
            at = index($0, label " ")
            return at ? substr($0, at + length(label) + 1) + 0 : -1
        }
        { message[NR] = shareOf("message thread"); server[NR] = shareOf("X server"); playing[NR] = shareOf("playing thread"); other[NR] = shareOf("other threads") }
        END { printf "median of %d runs: message thread %.2f %%, X server %.2f %%, playing thread %.2f %%, other threads %.2f %% of one core\n", runs, median(message, runs), median(server, runs), median(playing, runs), median(other, runs) }'
fi
