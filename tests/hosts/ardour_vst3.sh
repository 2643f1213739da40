#!/usr/bin/env bash
# Runs the built VST3 plug-in in Ardour 7, a DAW we did not write, through its headless Lua session tool, and
# checks what a user of the DAW relies on:
#
#   ardour_vst3.sh CORVANE_RENDER VST3_BUNDLE PARAMETER_CATALOGUE
#
# 1. Ardour's VST3 scanner indexes the bundle; ardour7-lua (ardour_session.lua) records a second of the Dummy
#    backend's sine input on a stereo track and puts the plug-in on it.
# 2. The DAW lists the automatable parameters: their names must be the catalogue's (PARAMETER_CATALOGUE, the
#    hand-written table the parameter tests use), in its order, without the non-automatable ones.
# 3. Setting Mode to LIVE must change the latency the DAW compensates, to what corvane-render reports for LIVE.
# 4. The session is saved and loaded again in a new process: every parameter and the latency must come back.
# 5. ardour7-export renders the session; corvane-render renders the recorded take with the same settings, and
#    host_audio.py requires every sample to match within 1e-4. Where it does not, the session is exported again:
#    Ardour's export now and then spoils its own output, and the second export must match.
#
# Exits 77 (skipped) only when Ardour 7 or numpy are not installed; scripts/install-deps.sh installs them. Every
# process it starts runs under `timeout`.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: ardour_vst3.sh CORVANE_RENDER VST3_BUNDLE PARAMETER_CATALOGUE" >&2
    exit 2
fi
render=$1
bundle=${2%/}
catalogue=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=/usr/bin/python3
ardour_libraries=/usr/lib/ardour7
scanner=$ardour_libraries/ardour-vst3-scanner

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

for tool in ardour7-lua ardour7-export timeout; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs ardour)"
done
[ -x "$scanner" ] || skip "Ardour's VST3 scanner is not installed (scripts/install-deps.sh installs ardour)"
[ -x "$python" ] && "$python" -c 'import numpy' 2>/dev/null \
    || skip "python3 with numpy is not installed (scripts/install-deps.sh installs python3-numpy)"
[ -x "$render" ] || fail "corvane-render not found at $render"
[ -d "$bundle/Contents" ] || fail "no VST3 bundle at $bundle"
bundle=$(cd "$bundle" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-ardour.XXXXXX")
trap 'rm -rf "$work"' EXIT

show_log() { echo "--- $1"; grep -v '^\s*$' "$work/$1" | tail -n 30; }

# A private home: Ardour's configuration and plug-in cache stay inside the work folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME" "$work/vst3"
cp -r "$bundle" "$work/vst3/"
# Ardour takes an index only when it is newer than the module it describes: the copy gets an older time.
find "$work/vst3" -exec touch -d '-1 minute' {} +
export VST3_PATH=$work/vst3
export CORVANE_SESSION_DIR=$work/session

# The latencies corvane-render reports for POST and LIVE: the session script waits for Ardour to show them.
"$python" "$here/host_audio.py" make "$work/probe.wav" >/dev/null
render_live=$("$render" "$work/probe.wav" "$work/probe-live.wav" --set mode=LIVE | sed -n 's/^latency \([0-9]*\) samples$/\1/p')
render_post=$("$render" "$work/probe.wav" "$work/probe-post.wav" --set mode=POST | sed -n 's/^latency \([0-9]*\) samples$/\1/p')
[ -n "$render_live" ] && [ -n "$render_post" ] || fail "corvane-render did not report its latencies"
export CORVANE_LATENCY_POST=$render_post CORVANE_LATENCY_LIVE=$render_live

# --- 1. Index the bundle, record, load the plug-in, list, switch the mode, set values, save ----------------------
LD_LIBRARY_PATH=$ardour_libraries timeout -k 5 60 "$scanner" -q -f "$work/vst3/$(basename "$bundle")" \
    >"$work/scan.log" 2>&1 || { show_log scan.log; fail "Ardour's scanner did not index the bundle"; }
CORVANE_STEP=create timeout -k 5 120 ardour7-lua "$here/ardour_session.lua" >"$work/create.log" 2>&1 \
    || { show_log create.log; fail "ardour7-lua failed to create the session"; }
grep -q '^NOPLUGIN' "$work/create.log" && { show_log create.log; fail "Ardour did not find the VST3 plug-in"; }
grep -q '^RECORDED 0 ' "$work/create.log" || { show_log create.log; fail "Ardour recorded no take at the start"; }

# --- 2. The automatable parameters, in catalogue order ------------------------------------------------------------
sed -n 's/^PARAM //p' "$work/create.log" >"$work/listed.txt"
"$python" - "$catalogue" >"$work/expected.txt" <<'PY'
import re, sys
rows = re.findall(r'\{ \d+, "\w+", "([^"]*)", Kind::\w+,.*Flag::(\w+) \}', open(sys.argv[1]).read())
print("\n".join(name for name, flag in rows if flag != "notAutomatable"))
PY
[ "$(wc -l <"$work/expected.txt")" -gt 100 ] || fail "could not read the parameter catalogue $catalogue"
diff -u "$work/expected.txt" "$work/listed.txt" >"$work/names.diff" \
    || { cat "$work/names.diff" | head -40; fail "Ardour's parameter list differs from the catalogue's automatable parameters"; }
echo "Ardour lists the $(wc -l <"$work/listed.txt") automatable parameters in catalogue order"

# --- 3. Latency follows Mode --------------------------------------------------------------------------------------
post=$(sed -n 's/^LATENCY POST //p' "$work/create.log")
live=$(sed -n 's/^LATENCY LIVE //p' "$work/create.log")
echo "latency in Ardour: POST $post, LIVE $live; corvane-render reports POST $render_post, LIVE $render_live"
[ "$post" = "$render_post" ] && [ "$live" = "$render_live" ] && [ "$post" != "$live" ] \
    || fail "the latency Ardour sees does not follow Mode as corvane-render reports it"

# --- 4. The session comes back in a new process ------------------------------------------------------------------
CORVANE_STEP=restore timeout -k 5 120 ardour7-lua "$here/ardour_session.lua" >"$work/restore.log" 2>&1 \
    || { show_log restore.log; fail "ardour7-lua failed to load the saved session"; }
grep '^VALUE ' "$work/create.log" >"$work/saved.txt"
grep '^VALUE ' "$work/restore.log" >"$work/restored.txt"
[ "$(wc -l <"$work/saved.txt")" -eq "$(wc -l <"$work/listed.txt")" ] || fail "the values were not all printed"
diff -u "$work/saved.txt" "$work/restored.txt" >"$work/values.diff" \
    || { head -40 "$work/values.diff"; fail "the reloaded session lost parameter values"; }
restored=$(sed -n 's/^LATENCY RESTORED //p' "$work/restore.log")
[ "$restored" = "$live" ] || fail "the reloaded session reports latency $restored instead of $live"
echo "the reloaded session keeps all $(wc -l <"$work/saved.txt") values and the LIVE latency"

# --- 5. Ardour's export against corvane-render -------------------------------------------------------------------
# Debian's ardour7-export 7.3 often crashes in its own export code, with or without any plug-in in the session: its
# export thread frees the export channels while the main thread does too. Mostly glibc sees the heap corruption and
# aborts with its message (a double free or corrupted size); now and then free() itself faults first (a segmentation
# fault without a message; a debugger shows it in ExportGraphBuilder::reset), and rarely the export stops moving (a
# one-second take takes seconds to export; it is stopped after a minute). The abort is tried again; a fault or a
# stall at most twice in one export, as their cause shows only in a debugger. Any other failure fails the test at once, and
# so does an export that never gets through.
heap_message='double free or corruption|corrupted size vs\. prev_size|free\(\): invalid|munmap_chunk\(\): invalid pointer|malloc\(\): '
# Exports the session into the file given.
export_session() {
    local out=$1 attempt status unexplained=0
    for attempt in $(seq 20); do
        rm -f "$out"
        status=0
        timeout -k 5 60 ardour7-export -b float -o "$out" "$work/session" corvane >"$work/export.log" 2>&1 || status=$?
        if [ "$status" -eq 0 ]; then
            echo "ardour7-export rendered the session (attempt $attempt)"
            return 0
        elif [ "$status" -eq 134 ] && grep -aqE "$heap_message" "$work/export.log"; then
            echo "ardour7-export aborted on its own heap corruption (attempt $attempt); trying again"
        elif { [ "$status" -eq 139 ] || [ "$status" -eq 124 ]; } && [ $((unexplained += 1)) -le 2 ]; then
            echo "ardour7-export $([ "$status" -eq 124 ] && echo stalled || echo faulted) (attempt $attempt); trying again"
        else
            show_log export.log
            fail "ardour7-export failed with status $status"
        fi
    done
    show_log export.log
    fail "ardour7-export crashed in all $attempt attempts"
}
export_session "$work/export.wav"
take=("$work"/session/interchange/*/audiofiles/*%L.wav)
"$python" "$here/host_audio.py" stereo "${take[0]}" "${take[0]/\%L.wav/%R.wav}" "$work/take.wav"
"$render" "$work/take.wav" "$work/reference.wav" --set mode=LIVE --set inputGainDb=-12 --set "bodyType=Low Shelf" \
    --set "tapeBias=OVER 50%" >"$work/render.log" 2>&1 || { show_log render.log; fail "corvane-render failed"; }
# A tenth of a second at each end is left out: Ardour fades the take in and out.
matches() { "$python" "$here/host_audio.py" compare "$work/reference.wav" "$1" --input "$work/take.wav" --skip 0.1; }
if ! matches "$work/export.wav"; then
    # The same heap corruption can also spoil an export without stopping it: once in a few dozen runs on a busy
    # machine, a constant lands on one sample of every export period of one channel. Exporting the same session
    # again tells the host's fault from the plug-in's, which renders the same samples every time.
    echo "Ardour's export differs from corvane-render's; exporting the same session again"
    export_session "$work/export-again.wav"
    matches "$work/export-again.wav" || fail "Ardour's export does not match corvane-render's"
    echo "NOTE: Ardour's second export of the same session matches corvane-render's: its first was its own fault"
fi
echo "PASSED: Ardour hosts the VST3 as corvane-render does"
