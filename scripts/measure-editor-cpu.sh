#!/usr/bin/env bash
# What the open editor costs: plays a sine through the plug-in in real time with the editor closed, then open, each
# on a display of its own (run-gui-windows.sh), and prints the CPU shares of the message thread, the X server and the
# playing thread. The editor fits the display: 1400x1300 (the default) shows it at scale 1, 1280x800 at 0.65.
# --without-scope measures the open editor with its scope hidden and not ticking (the rest of the editor alone).
#
# Usage: measure-editor-cpu.sh [--screen WIDTHxHEIGHT] [--seconds S] [--without-scope]
#        (needs a built corvane-editor-load)
set -euo pipefail
cd "$(dirname "$0")/.."

screen=1400x1300
seconds=30
open=--open
while [ $# -gt 0 ]; do
    case $1 in
        --screen) screen=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --without-scope) open=--without-scope; shift ;;
        *) echo "usage: measure-editor-cpu.sh [--screen WIDTHxHEIGHT] [--seconds S] [--without-scope]" >&2; exit 2 ;;
    esac
done

tool=build/tools/corvane-editor-load/corvane-editor-load
if [ ! -x "$tool" ]; then
    echo "measure-editor-cpu: build the target corvane-editor-load first" >&2
    exit 1
fi
for state in --closed "$open"; do
    arguments=(--seconds "$seconds")
    [ "$state" != --open ] && arguments+=("$state")
    bash scripts/run-gui-windows.sh --screen "$screen" "$tool" "${arguments[@]}" | grep '^editor '
done
