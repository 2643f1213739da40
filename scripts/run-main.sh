#!/usr/bin/env bash
# The main job: install what is missing, build, and render a spoken test file through the whole chain.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p out
bash scripts/make-voice.sh out/voice.wav
render=build/tools/corvane-render/corvane-render
"$render" --info
"$render" out/voice.wav out/voice-corvane.wav --block 512 --analyse breath,room,noise,click "$@"
echo "input:  $(soxi -d out/voice.wav), $(sox out/voice.wav -n stat 2>&1 | awk '/RMS     amplitude/ {print "RMS " $3}')"
echo "output: $(soxi -d out/voice-corvane.wav), $(sox out/voice-corvane.wav -n stat 2>&1 | awk '/RMS     amplitude/ {print "RMS " $3}')"
echo "wrote out/voice-corvane.wav"
