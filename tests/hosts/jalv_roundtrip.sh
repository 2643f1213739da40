#!/usr/bin/env bash
# Runs the built LV2 plug-in in jalv, a host we did not write, and checks that it sounds exactly as it does in
# corvane-render with the same settings.
#
#   jalv_roundtrip.sh CORVANE_RENDER LV2_BUNDLE PLUGIN_URI
#
# 1. corvane-render renders the test signal with an input gain of -6 dB and saves its state chunk; a second
#    render with default settings tells whether those settings change the sound at all.
# 2. The chunk becomes an LV2 state directory (lv2_state_dir.py) that jalv loads with -l, so the settings reach
#    the plug-in through JUCE's LV2 state restore, the way a session reload in any LV2 host does.
# 3. A private dummy JACK server runs jalv and ecasound; ecasound plays the signal into the plug-in and records
#    its output in the same JACK cycles.
# 4. host_audio.py aligns the recording with corvane-render's output by cross-correlation and requires every
#    sample to match within 1e-4.
#
# What the match proves grows with the plug-in: it always shows that the LV2 build processes audio as our own
# host does (channel order, block handling, latency is only an offset); once the settings change the output
# (the block callback applies the input gain) it also proves that jalv restored the saved state, since the default-settings render then differs from the reference by far more than the
# tolerance; and every stage that lands in the chain is compared sample by sample too. Until then the
# missing parts are reported as NOTE lines, not passed over in silence. The half second of silence before the
# signal lets smoothed settings and any other start-up state settle the same way in both hosts, which start
# the signal after different amounts of silence.
#
# Exits 77 (skipped) only when jalv, JACK, ecasound or numpy are not installed; scripts/install-deps.sh
# installs them all. Every process it starts runs under `timeout` and is stopped on exit.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: jalv_roundtrip.sh CORVANE_RENDER LV2_BUNDLE PLUGIN_URI" >&2
    exit 2
fi
render=$1
bundle=${2%/}
plugin_uri=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=/usr/bin/python3   # Debian's own, where python3-numpy installs
client=corvane-under-test
sample_rate=48000
period=512

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

for tool in jalv jackd jack_wait jack_lsp ecasound timeout; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ -x "$python" ] && "$python" -c 'import numpy' 2>/dev/null \
    || skip "python3 with numpy is not installed (scripts/install-deps.sh installs python3-numpy)"
[ -x "$render" ] || fail "corvane-render not found at $render"
[ -f "$bundle/manifest.ttl" ] || fail "no LV2 bundle at $bundle"
bundle=$(cd "$bundle" && pwd)   # LV2_PATH takes absolute paths only

source "$here/dummy_jack.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-jalv.XXXXXX")
pids=()

stop_all() {
    exec 3>&- 2>/dev/null || true   # jalv leaves by itself when its command input closes
    [ -n "${jalv_pid:-}" ] && wait_for_exit 3 "$jalv_pid"
    local pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    wait_for_exit 5 "${pids[@]}"
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP

# --- 1. Reference renders and the saved state -------------------------------------------------------------
input=$work/input.wav
signal_seconds=$("$python" "$here/host_audio.py" make "$input")

"$render" "$input" "$work/default.wav" >"$work/render-default.log" 2>&1 \
    || { show_logs "$work"; fail "corvane-render failed with default settings"; }

"$render" "$input" "$work/reference.wav" --set inputGainDb=-6 --save-state "$work/state.bin" \
    >"$work/render-reference.log" 2>&1 || { show_logs "$work"; fail "corvane-render failed to render and save the settings"; }
"$python" "$here/lv2_state_dir.py" "$work/state.bin" "$plugin_uri" "$work/state"

# --- 2. A private JACK server, jalv with the state, ecasound playing and recording --------------------------
export LV2_PATH="$(dirname "$bundle")"
start_dummy_jack "$work" $sample_rate $period || { pids+=("$jackd_pid"); show_logs "$work"; fail "the JACK server did not start"; }
pids+=("$jackd_pid")

# jalv reads commands from its standard input and leaves at end of file: a FIFO held open keeps it running.
mkfifo "$work/jalv-commands"
timeout -k 5 280 jalv -n "$client" -x -l "$work/state" <"$work/jalv-commands" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=("$jalv_pid")
exec 3>"$work/jalv-commands"

has_all_ports() {
    local port
    for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
        timeout 5 jack_lsp "$client:$port" | grep -qx "$client:$port" || return 1
    done
}
wait_until 90 "$jalv_pid" has_all_ports || { show_logs "$work"; fail "jalv did not load the plug-in"; }

# Play and record in one ecasound client; record a second longer than the signal to cover any latency.
seconds=$(awk -v signal="$signal_seconds" 'BEGIN { print signal + 1 }')
timeout -k 5 120 ecasound -q -G:jack,corvane-player,notransport -f:f32_le,2,$sample_rate \
    -a:play -i:"$input" -o:jack,"$client" \
    -a:record -i:jack,"$client" -o:"$work/recorded.wav" \
    -t:"$seconds" >"$work/ecasound.log" 2>&1 \
    || { show_logs "$work"; fail "ecasound did not play and record through jalv"; }
kill -0 "$jalv_pid" 2>/dev/null || { show_logs "$work"; fail "jalv stopped while the signal played"; }

# --- 3. Compare ----------------------------------------------------------------------------------------------
"$python" "$here/host_audio.py" compare "$work/reference.wav" "$work/recorded.wav" \
    --default "$work/default.wav" --input "$input" \
    || { show_logs "$work"; fail "jalv's output does not match corvane-render's"; }
echo "PASSED: jalv's output matches corvane-render's"
