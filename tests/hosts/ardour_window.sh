#!/usr/bin/env bash
# Opens the built VST3 plug-in's window in Ardour 7's own interface, as a user does, and checks the Vocal Tools
# window against the host's plug-in window:
#
#   ardour_window.sh VST3_BUNDLE SNAPSHOT_FOLDER      (under scripts/run-gui-windows.sh)
#
# 1. The plug-in, installed into ~/.vst3 of a private home and indexed by Ardour's scanner, is put on a stereo track
#    of a new session (ardour7-lua, ardour_session.lua's "window" step).
# 2. Ardour opens the session on its Dummy backend (set up in its configuration, so no dialog asks); its mixer
#    (Alt+M) shows the track's strip, and a double click on the plug-in's entry opens the plug-in window, which must
#    show the editor (saved as ardour_plugin_window.png).
# 3. A click on the header's FX button opens the Vocal Tools window: it must be transient for the plug-in window,
#    stacked above it, and below another program's window opened after it (xmessage).
# 4. Closing the plug-in window through the window manager makes Ardour hide it; the Vocal Tools window must leave
#    the screen with it.
#
# Exits 77 (skipped) when Ardour 7, its VST3 scanner, xdotool, xprop, xmessage, wmctrl, xwininfo or scrot is not
# installed (scripts/install-deps.sh installs them). Ardour runs under `timeout` and is stopped at the end.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: ardour_window.sh VST3_BUNDLE SNAPSHOT_FOLDER" >&2
    exit 2
fi
bundle=${1%/}
shots=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/window_checks.sh"
scanner=/usr/lib/ardour7/ardour-vst3-scanner

for tool in ardour ardour7-lua timeout xdotool xprop xmessage; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
[ -x "$scanner" ] || { echo "SKIPPED: Ardour's VST3 scanner is not installed (scripts/install-deps.sh installs ardour)"; exit 77; }
if missing=$(window_tools_missing); then
    echo "SKIPPED: $missing is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
[ -n "${DISPLAY:-}" ] || { echo "FAILED: no display; run it under scripts/run-gui-windows.sh"; exit 1; }
[ -d "$bundle/Contents" ] || { echo "FAILED: no VST3 bundle at $bundle"; exit 1; }
bundle=$(cd "$bundle" && pwd)
mkdir -p "$shots"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-ardour-window.XXXXXX")
stop_all() {
    stop_processes ${ardour_pid:-} ${other_pid:-}
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP

fail() {
    echo "--- ardour.log"
    grep -v -e '^\s*$' -e 'INFO' "$work/ardour.log" 2>/dev/null | tail -n 20
    echo "FAILED: $1"
    exit 1
}

# --- 1. A private home with the plug-in in ~/.vst3, and a session with it on a track ----------------------------
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7"
cp -r "$bundle" "$HOME/.vst3/"
# Ardour takes an index only when it is newer than the module it describes: the copy gets an older time.
find "$HOME/.vst3" -exec touch -d '-1 minute' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 60 "$scanner" -q -f "$HOME/.vst3/$(basename "$bundle")" >"$work/scan.log" 2>&1 \
    || { cat "$work/scan.log"; fail "Ardour's scanner did not index the bundle"; }
CORVANE_STEP=window CORVANE_SESSION_DIR=$work/session timeout -k 5 60 ardour7-lua "$here/ardour_session.lua" \
    >"$work/create.log" 2>&1 || { tail -n 20 "$work/create.log"; fail "ardour7-lua failed to create the session"; }
grep -q '^NOPLUGIN' "$work/create.log" && fail "Ardour did not find the VST3 plug-in"

# Ardour's interface: past its first-run wizard (the marker it leaves), on the Dummy backend with the device the
# session was made with, started without asking.
: >"$XDG_CONFIG_HOME/ardour7/.a7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Sine Wave" input-device="" output-device=""
               sample-rate="48000" buffer-size="256" n-periods="0" input-latency="0" output-latency="0" lm-input=""
               lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML


# --- 2. The session in Ardour's window, the plug-in window from its mixer ------------------------------------------
timeout -k 5 100 ardour "$work/session/corvane.ardour" >"$work/ardour.log" 2>&1 &
ardour_pid=$!
window_titled() { wmctrl -l | awk -v title="$1" 'index($0, title) { print $1; found = 1; exit } END { exit !found }'; }
# A private home's first session finds its VST3 index not yet taken up: Ardour asks to scan, and the answer is yes.
session_or_question() { window_titled "corvane - Ardour" || window_titled "Missing Plugins"; }
wait_until 40 "$ardour_pid" session_or_question || fail "Ardour's session window did not come up"
if question=$(window_titled "Missing Plugins"); then
    wmctrl -i -a "$question"
    xdotool key --window "$question" Return
fi
wait_until 40 "$ardour_pid" window_titled "corvane - Ardour" || fail "Ardour's session window did not come up"
main=$(window_titled "corvane - Ardour")
wmctrl -i -a "$main"
xdotool key --window "$main" alt+m
# The first strip's first processor entry, at 1280x800 in Ardour 7.3's mixer with its default layout.
plugin_window() { window_titled "voice: Corvane"; }
for attempt in 1 2 3; do
    sleep 1
    xdotool mousemove 330 235 click --repeat 2 --delay 80 1
    wait_until 5 "$ardour_pid" plugin_window && break
done
plugin=$(plugin_window) || { scrot --overwrite "$shots/ardour_mixer.png"; fail "no plug-in window came up from the mixer (the screen: $shots/ardour_mixer.png)"; }
wait_until 20 "$ardour_pid" shows_backdrop "$plugin" "$shots/ardour_plugin_window.png" \
    || fail "the plug-in window does not show the editor (the last picture: $shots/ardour_plugin_window.png)"
echo "Ardour's plug-in window shows the editor (picture: $shots/ardour_plugin_window.png)"

# --- 3. FX opens the Vocal Tools window, transient for the plug-in window -----------------------------------------
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk '{ for (i = 5; i <= NF; ++i) print $i }'; }
# The place of a window in the stacking order, bottom first (the window manager's ids have no leading zeros).
place_of() { stacking | grep -nx "$(printf '0x%x' "$1")" | cut -d: -f1; }
# The editor's window: the largest child of the plug-in window (below Ardour's own bar), at its place on the screen.
read -r ew eh ex ey < <(xwininfo -id "$plugin" -children | sed -n 's/^ *0x[0-9a-f]* .*: ()  *\([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]* *+\([-0-9]*\)+\([-0-9]*\)$/\1 \2 \3 \4/p' \
    | sort -k1,1nr -k2,2nr | head -n 1)
[ "${ew:-0}" -gt 0 ] || fail "the plug-in window holds no editor window"
# The header's FX button, at its place in the editor whatever the editor's scale.
xdotool mousemove $((ex + ew * 929 / 1000)) $((ey + eh * 59 / 1000)) click 1
# Its title is a UTF-8 WM_NAME alone, which wmctrl does not read: the window manager's clients are asked one by one.
tools_window() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | tr -d ',' | awk '{ for (i = 5; i <= NF; ++i) print $i }'); do
        xprop -id "$id" WM_NAME 2>/dev/null | grep -q '= "Vocal Tools"$' && { echo "$id"; return 0; }
    done
    return 1
}
wait_until 10 "$ardour_pid" tools_window || fail "FX did not open the Vocal Tools window"
tools=$(tools_window)
scrot --overwrite "$shots/ardour_vocal_tools.png"
transient=$(xprop -id "$tools" WM_TRANSIENT_FOR | awk '{ print $NF }')
[ "$((transient))" -eq "$((plugin))" ] || fail "the Vocal Tools window is transient for $transient, not for the plug-in window $plugin"
[ "$(place_of "$tools")" -gt "$(place_of "$plugin")" ] || fail "the Vocal Tools window is not stacked above the plug-in window"
xmessage -title corvane-other "another program" &
other_pid=$!
wait_until 10 "$other_pid" window_titled "corvane-other" || fail "the other program's window did not come up"
other=$(window_titled "corvane-other")
[ "$(place_of "$other")" -gt "$(place_of "$tools")" ] || fail "the Vocal Tools window stays above another program's window"
echo "the Vocal Tools window is transient for the plug-in window, above it and below another program's window"
stop_processes "$other_pid"
other_pid=

# --- 4. Ardour hides the plug-in window; the Vocal Tools window goes with it ---------------------------------------
wmctrl -i -c "$plugin"
unmapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped' || ! xwininfo -id "$1" >/dev/null 2>&1; }
wait_until 10 "$ardour_pid" unmapped "$plugin" || fail "Ardour did not hide its plug-in window"
wait_until 10 "$ardour_pid" unmapped "$tools" || fail "the Vocal Tools window stays on screen with the plug-in window hidden"
echo "PASSED: the Vocal Tools window hides with Ardour's plug-in window"
