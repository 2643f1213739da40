#!/usr/bin/env bash
# Opens the LV2 build's own editor in jalv.gtk3, a host we did not write, on a private dummy JACK server and the
# real-window runner's display: jalv embeds the editor's X11 window in its GTK window, which must show the editor's
# backdrop (its rails in a picture of the window, which jalv's generic controls would not show), and closing the
# window through the window manager must end jalv by itself with status 0.
#
#   jalv_editor.sh LV2_BUNDLE PLUGIN_URI SNAPSHOT_FOLDER      (under scripts/run-gui-windows.sh)
#
# Exits 77 (skipped) only when jalv.gtk3, JACK, wmctrl, xwininfo or scrot is not installed (scripts/install-deps.sh
# installs them).
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: jalv_editor.sh LV2_BUNDLE PLUGIN_URI SNAPSHOT_FOLDER" >&2
    exit 2
fi
bundle=${1%/}
plugin_uri=$2
shots=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/dummy_jack.sh"
source "$here/window_checks.sh"

for tool in jalv.gtk3 jackd jack_lsp timeout; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
if missing=$(window_tools_missing); then
    echo "SKIPPED: $missing is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
[ -n "${DISPLAY:-}" ] || { echo "FAILED: no display; run it under scripts/run-gui-windows.sh"; exit 1; }
[ -f "$bundle/manifest.ttl" ] || { echo "FAILED: no LV2 bundle at $bundle"; exit 1; }
bundle=$(cd "$bundle" && pwd) # LV2_PATH takes absolute paths only
mkdir -p "$shots"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-jalv-editor.XXXXXX")
stop_all() {
    stop_processes ${jalv_pid:-} ${jackd_pid:-}
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP

if ! start_dummy_jack "$work" 48000 512; then
    show_logs "$work"
    echo "FAILED: the JACK server did not start"
    exit 1
fi

LV2_PATH="$(dirname "$bundle")" jalv.gtk3 -n corvane-editor "$plugin_uri" </dev/null >"$work/jalv.log" 2>&1 &
jalv_pid=$!

if ! shows_editor_and_closes "$jalv_pid" "$shots/jalv_editor.png"; then
    show_logs "$work"
    exit 1
fi
jalv_pid=
echo "PASSED: jalv showed the plug-in's own editor and closed cleanly"
