#pragma once

#include <array>

namespace ZuvovIvez
{

/** The measured signal-to-noise ratio in dB: 20 log10 (speech level / noise floor), at least -100; 60 when either
    level is 1e-10 or less (nothing to compare). */
float signalToNoiseDb (float speechLevel, float noiseFloor) noexcept;

/** The de-noise settings the Clean panel proposes for a track (cleanDenoiseAmount, cleanDenoisePresence,
    cleanDenoiseSmoothMs). */
struct DenoiseSuggestions
{
    float amount = 0.0f;
    float presence = 0.0f;
    float smoothMs = 40.0f;
};

/** The settings for a measured SNR and the six band weights: the noisier the track, the more amount (0.05 above
    45 dB up to 0.35 at 12 dB and below, more where the noise is steady, at most 0.38, held to 0.14 above 42 dB and
    0.2 above 34 dB), presence that gives back what a stronger amount takes from the steady middle bands (at most
    0.1), and slower smoothing (65 ms above 35 dB up to 140 ms at 18 dB and below). */
DenoiseSuggestions suggestDenoiseSettings (float snrDb, const std::array<float, 6>& bandWeight) noexcept;

} // namespace ZuvovIvez
