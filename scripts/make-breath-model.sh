#!/usr/bin/env bash
# Regenerates the breath classifier's tables, src/dsp/clean/breath/BreathForestModel.cpp, with corvane-breath-model:
# synthetic labelled windows, and espeak-ng sentences as further non-breaths where espeak-ng and sox are installed.
# The same seed and the same espeak-ng give the same file, byte for byte.
#
# Usage: make-breath-model.sh [--seed N] [--threads N]   builds the tool in build/ (configured as scripts/build.sh
#                                                         does) and rewrites the tables
#        make-breath-model.sh --speech-only DIR [PART]    only speaks the sentences into DIR/training and
#                                                         DIR/held-out, or into the one PART
set -euo pipefail
cd "$(dirname "$0")/.."

# Sentences rich in the sounds a breath detector must leave alone: vowels and glides, hissing and breathy
# consonants, stops. The held-out ones, in other voices, are never trained on.
training_sentences=(
    "She sells sea shells by the sea shore, and the shells she sells are surely seashells."
    "Fresh fish from the harbour should be fried for five minutes with a pinch of salt."
    "The quick brown fox jumps over the lazy dog while the cat sleeps in the sun."
    "Peter picked a peck of pickled peppers, but the pepper pot was empty."
    "How high the hawk flies over the hills, hunting for its hidden supper."
    "We were away all week, wandering where the willows bend over the water."
    "Thank you for coming; this session starts with a short warm up for the voice."
    "Please speak slowly and clearly, so that every syllable can be heard."
    "Six thick thistle sticks stood still in the chilly breeze of the afternoon."
    "Our engineer checks the levels, then the singer begins the second verse again."
    "Whispering voices fill the hall as the house lights slowly fade to black."
    "A big black bug bit a big black bear, and the big black bear bled blood."
)
held_out_sentences=(
    "Hollow echoes hover over the harbour as the ferry heads for home."
    "Stop the tape, take a breath, and try the chorus one more time."
    "Yesterday the shop sold shiny shoes and soft socks to several customers."
    "Every evening we rehearse the harmonies until the whole song feels easy."
)
training_voices=("en-us" "en-us+f2" "en-gb-x-rp+m3" "en-gb-scotland+f4")
held_out_voices=("en-029+m1" "en-us+f5")

# speak DIR VOICES... -- SENTENCES...: each sentence in each voice at two speeds, at both window rates.
speak() {
    local dir=$1; shift
    local voices=()
    while [ "$1" != "--" ]; do voices+=("$1"); shift; done
    shift
    mkdir -p "$dir/44100" "$dir/48000"
    local s=0
    for sentence in "$@"; do
        for voice in "${voices[@]}"; do
            for speed in 140 175; do
                local name
                name=$(printf 's%02d-%s-%d' "$s" "${voice//+/_}" "$speed")
                espeak-ng -v "$voice" -s "$speed" -w "$dir/$name.wav" "$sentence"
                for rate in 44100 48000; do
                    sox "$dir/$name.wav" -r "$rate" -c 1 -b 24 "$dir/$rate/$name.wav" gain -6
                done
                rm "$dir/$name.wav"
            done
        done
        s=$((s + 1))
    done
}

# make_speech DIR [PART]: both parts, or only "training" or "held-out".
make_speech() {
    local part=${2:-both}
    [[ $part =~ ^(training|held-out|both)$ ]] || { echo "unknown part: $part" >&2; exit 2; }
    [ "$part" = held-out ] || speak "$1/training" "${training_voices[@]}" -- "${training_sentences[@]}"
    [ "$part" = training ] || speak "$1/held-out" "${held_out_voices[@]}" -- "${held_out_sentences[@]}"
}

if [ "${1:-}" = "--speech-only" ]; then
    make_speech "${2:?usage: make-breath-model.sh --speech-only DIR [training|held-out]}" "${3:-both}"
    exit 0
fi

seed=1
threads=3
while [ $# -gt 0 ]; do
    case $1 in
        --seed) seed=$2; shift 2 ;;
        --threads) threads=$2; shift 2 ;;
        *) echo "usage: make-breath-model.sh [--seed N] [--threads N] | --speech-only DIR [PART]" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
speech=()
if command -v espeak-ng > /dev/null && command -v sox > /dev/null; then
    make_speech "$work/speech"
    speech=(--speech "$work/speech")
else
    echo "note: espeak-ng or sox is missing, so the model is trained without spoken sentences"
fi

[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target corvane-breath-model -j2
build/tools/corvane-breath-model/corvane-breath-model --out src/dsp/clean/breath/BreathForestModel.cpp \
    --seed "$seed" --threads "$threads" "${speech[@]}"
