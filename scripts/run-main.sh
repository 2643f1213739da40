#!/usr/bin/env bash
# The main job: install what is missing, build the plug-in and corvane-render, and render a spoken test file twice:
# with the defaults, where every section is off and the speech stays below the limiter's ceiling, so the file passes
# unchanged, and through the factory preset for a spoken voice-over with its de-noise following the noise analysis.
# Each render prints the integrated loudness and the true peak of what went in and what came out. Extra arguments go
# to both renders.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "" Corvane_All corvane-render
mkdir -p out
bash scripts/make-voice.sh out/voice.wav
render=build/tools/corvane-render/corvane-render
"$render" --info
analyses=(--analyse breath,room,noise,click)

echo "== defaults: every section off =="
"$render" out/voice.wav out/voice-corvane.wav --block 512 "${analyses[@]}" "$@"

echo "== factory preset \"Broadcast Voiceover\", de-noise on its map =="
"$render" out/voice.wav out/voice-voiceover.wav --block 512 "${analyses[@]}" \
    --preset "Broadcast Voiceover" --set cleanDenoiseAmount=50 "$@"

echo "wrote out/voice-corvane.wav and out/voice-voiceover.wav"
