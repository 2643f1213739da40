#pragma once

#include "SpeechClips.h"

#include <cstdint>

namespace breathmodel
{

/** What a labelled window holds. Breaths are the positives; every other kind is a negative. */
enum class WindowKind : std::uint8_t
{
    breath,       // a breath-like noise burst, alone or over room noise
    vowel,        // voiced syllables
    glide,        // a voiced stretch whose pitch and vowel move
    fricative,    // hissing noise of a consonant, alone or beside vowels
    plosive,      // a burst of a released stop, its aspiration and often the vowel after it
    silence,      // digital silence or the faintest dither
    roomNoise,    // the steady noise of a room, sometimes with hum
    hiss,         // the steady hiss of a microphone chain
    mouthClicks,  // short clicks and smacks over room noise
    speechOnset,  // room noise, then speech begins
    speechOffset, // speech ends, then room noise
    speech,       // a stretch of recorded sentences
    count
};

constexpr int numWindowKinds = static_cast<int> (WindowKind::count);

const char* nameOf (WindowKind kind) noexcept;

/** Draws the kind of a window: breaths make 40 %, the negatives the rest in fixed shares (speech only when there are
    clips to cut it from). */
WindowKind drawWindowKind (ModelRandom& random, bool withSpeech);

/** Draws a window length in frames of 256 samples as the breath analysis makes them at the rate: any length of
    candidate from 0.08 to 1.5 s, or one of the probe lengths (the dense 720 ms probe more often). */
int drawWindowFrames (ModelRandom& random, double rate);

/** The samples of a window of that kind, `numSamples` long, at the rate. The voice it belongs to speaks at an RMS of
    -34 to -12 dBFS; breaths lie 18 to 30 dB below it. */
Samples makeWindow (WindowKind kind, double rate, int numSamples, ModelRandom& random, const SpeechClips& speech);

} // namespace breathmodel
