#!/usr/bin/env bash
# Starts the Standalone app on the real-window runner's display: it must show the editor (the backdrop's rails in a
# picture of its window), and closing its window through the window manager, as its close button does, must end it
# by itself with status 0.
#
#   standalone_window.sh [--jack] STANDALONE SNAPSHOT_FOLDER      (under scripts/run-gui-windows.sh)
#
# The app gets a home folder of its own (it keeps its audio settings in ~/.config) and an empty ALSA configuration,
# so it finds no sound card whatever the machine has. Without --jack it is given the name of a JACK server that no
# one runs: it has no audio device at all. With --jack it runs on a private dummy JACK server: it must take JACK as
# its device type and register its two inputs and two outputs there (as jack_lsp lists them). Exits 77 (skipped) only
# when wmctrl, xwininfo, scrot or, with --jack, JACK is not installed (scripts/install-deps.sh installs them).
set -uo pipefail

jack=
if [ "${1:-}" = --jack ]; then
    jack=1
    shift
fi
if [ $# -ne 2 ]; then
    echo "usage: standalone_window.sh [--jack] STANDALONE SNAPSHOT_FOLDER" >&2
    exit 2
fi
app=$1
shots=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/window_checks.sh"
source "$here/dummy_jack.sh"

if missing=$(window_tools_missing); then
    echo "SKIPPED: $missing is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
if [ -n "$jack" ]; then
    for tool in jackd jack_lsp timeout; do
        command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
    done
fi
[ -n "${DISPLAY:-}" ] || { echo "FAILED: no display; run it under scripts/run-gui-windows.sh"; exit 1; }
[ -x "$app" ] || { echo "FAILED: no Standalone app at $app"; exit 1; }
mkdir -p "$shots"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-standalone.XXXXXX")
stop_all() {
    stop_processes ${app_pid:-} ${jackd_pid:-}
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP

fail() {
    show_logs "$work"
    echo "FAILED: $1"
    exit 1
}

if [ -n "$jack" ]; then
    start_dummy_jack "$work" 48000 512 || fail "the JACK server did not start"
    shot=standalone_jack.png
else
    export JACK_DEFAULT_SERVER="corvane-none-$$" JACK_NO_START_SERVER=1
    shot=standalone_window.png
fi

mkdir "$work/home"
: >"$work/no-devices.conf"
HOME="$work/home" ALSA_CONFIG_PATH="$work/no-devices.conf" "$app" >"$work/app.log" 2>&1 &
app_pid=$!

if [ -n "$jack" ]; then
    ports_registered() {
        local ports
        ports=$(jack_lsp) || return 1
        grep -qx 'Corvane:in_1' <<<"$ports" && grep -qx 'Corvane:in_2' <<<"$ports" \
            && grep -qx 'Corvane:out_1' <<<"$ports" && grep -qx 'Corvane:out_2' <<<"$ports"
    }
    if ! wait_until 90 "$app_pid" ports_registered; then
        jack_lsp
        fail "the app did not register its two inputs and two outputs with the JACK server"
    fi
    echo "the app registered its ports on the JACK server:"
    jack_lsp | grep '^Corvane:'
fi

shows_editor_and_closes "$app_pid" "$shots/$shot" || fail "see above"
app_pid=

if [ -n "$jack" ]; then
    echo "PASSED: the app took JACK, registered its ports, showed the editor and quit cleanly"
else
    echo "PASSED: the app showed the editor without a sound card and quit cleanly"
fi
