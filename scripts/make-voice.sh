#!/usr/bin/env bash
# Makes the project's spoken test file: espeak-ng speech at 48 kHz stereo with a little room hum and hiss,
# so that the chain has something to clean up. Usage: make-voice.sh OUT.wav
set -euo pipefail
out=${1:?usage: make-voice.sh OUT.wav}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
espeak-ng -v en-us -s 150 -w "$work/speech.wav" \
    "Welcome to Corvane: a voice-first chain for cleanup, tone, dynamics, tape, tuning, and produced vocal space. \
     This short test file checks the whole road from input to output."
sox "$work/speech.wav" -r 48000 -c 2 -b 24 "$work/voice.wav" gain -3
duration=$(soxi -D "$work/voice.wav")
sox -n -r 48000 -c 2 -b 24 "$work/bed.wav" synth "$duration" sine 60 whitenoise gain -48
sox -m "$work/voice.wav" "$work/bed.wav" "$out"
