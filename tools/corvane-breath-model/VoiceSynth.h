#pragma once

#include "SoundShapes.h"

namespace breathmodel
{

/** The first four formants of a vowel: centre frequencies and bandwidths in Hz. */
struct Vowel
{
    double hz[4];
    double bandwidthHz[4];
};

/** A handful of vowels from open to close, front to back. */
const std::vector<Vowel>& vowels();

/** One voiced stretch: a glottal source whose F0 moves from start to end (with a little vibrato and jitter) through
    formants that glide from one vowel to another, with some breathy noise in the same tract. */
struct VoicedStretch
{
    double f0StartHz = 140.0;
    double f0EndHz = 140.0;
    Vowel from;
    Vowel to;
    double breathiness = 0.05; // RMS of the aspiration noise beside the pulses, whose own RMS is about 1.85
    double vibratoCents = 0.0;
    double vibratoHz = 5.0;
};

/** The stretch at unit RMS. */
Samples voiced (ModelRandom& random, double rate, int numSamples, const VoicedStretch& stretch);

/** A stretch of a random vowel at a random pitch; `glide` lets pitch and vowel move within it. */
VoicedStretch randomStretch (ModelRandom& random, bool glide);

} // namespace breathmodel
