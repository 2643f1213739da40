/*
 * Synthesises voiced sound: a glottal pulse train with some noise drives four parallel band-pass
 * resonators, whose weighted sum is scaled to unit RMS. Pitch and formants move from the start to
 * the end of a stretch, with vibrato and jitter on top of the pitch. randomStretch draws the
 * settings and voiced renders them; both use the caller's random stream, so the order of calls
 * affects the sound.
 */
#include "VoiceSynth.h"

#include <algorithm>
#include <cmath>

namespace breathmodel
{
namespace
{
/** The derivative of a Rosenberg glottal pulse at phase 0..1 of a period: opening over 40 %, closing over 16 %. */
double glottalSlope (double phase) noexcept
{
    // The slope reaches 1.25 at phase 0.2 and nears -6.25 just before phase 0.56, then jumps to 0.
    // That abrupt end gives the source its strong upper harmonics.
    constexpr double opening = 0.4, closing = 0.16;
    if (phase < opening)
        return 0.5 * std::sin (3.141592653589793 * phase / opening) / opening;
    if (phase < opening + closing)
        return -std::sin (0.5 * 3.141592653589793 * (phase - opening) / closing) / closing;
    return 0.0;
}

/** Formant gains of the parallel resonators, falling with the formant number. */
constexpr double formantGains[4] = { 1.0, 0.5, 0.25, 0.12 };
constexpr int coefficientHop = 32; // samples between updates of gliding formants
} // namespace

// Each row holds four formant frequencies, then their four bandwidths, in Hz. The table is built
// once, on the first call, and the reference stays valid.
const std::vector<Vowel>& vowels()
{
    static const std::vector<Vowel> table {
        { { 730, 1090, 2440, 3400 }, { 90, 110, 160, 250 } }, // a
        { { 530, 1840, 2480, 3500 }, { 60, 100, 140, 250 } }, // e
        { { 270, 2290, 3010, 3700 }, { 50, 100, 180, 250 } }, // i
        { { 570, 840, 2410, 3400 }, { 70, 90, 150, 250 } },   // o
        { { 300, 870, 2240, 3300 }, { 50, 80, 140, 250 } },   // u
        { { 660, 1720, 2410, 3500 }, { 80, 110, 160, 250 } }, // ae
        { { 500, 1500, 2500, 3500 }, { 70, 100, 150, 250 } }, // schwa
    };
    return table;
}

Samples voiced (ModelRandom& random, double rate, int numSamples, const VoicedStretch& stretch)
{
    Samples out ((size_t) numSamples, 0.0f);
    BiquadSection::Coefficients resonators[4];
    BiquadSection::State states[4];
    double phase = random.uniform(), jitter = 0.0;
    const auto vibratoStart = random.uniform();

    for (int i = 0; i < numSamples; ++i)
    {
        // Runs from 0 at the first sample to 1 at the last; a single sample stays at 0 and avoids
        // a division by zero.
        const auto progress = numSamples > 1 ? (double) i / (numSamples - 1) : 0.0;

        // True at sample 0, so the resonators are set before their first use. Only the
        // coefficients change later; the filter states run on, which keeps the sound continuous.
        if (i % coefficientHop == 0)
            for (int k = 0; k < 4; ++k)
            {
                // The cap keeps the centre below half the sample rate. At 8000 Hz it would be 3600
                // Hz, pulling down a formant at 3700.
                const auto hz = std::min (0.45 * rate, stretch.from.hz[k] + progress * (stretch.to.hz[k] - stretch.from.hz[k]));
                const auto bandwidth = stretch.from.bandwidthHz[k] + progress * (stretch.to.bandwidthHz[k] - stretch.from.bandwidthHz[k]);
                resonators[k] = BiquadSection::fromCookbook (CookbookBiquad::bandPass (rate, hz, hz / bandwidth));
            }

        // Jitter: a slow random walk of the period, held within a percent.
        jitter = std::clamp (0.98 * jitter + 0.002 * random.gaussian(), -0.01, 0.01);
        const auto vibrato = std::pow (2.0, stretch.vibratoCents / 1200.0 * std::sin (twoPi * (vibratoStart + stretch.vibratoHz * i / rate)));
        // The pitch glides by equal ratios, so 100 to 200 Hz passes 141 Hz halfway; both ends must
        // be above zero. Vibrato of 40 cents moves it by at most about 2.3 percent.
        const auto f0 = stretch.f0StartHz * std::pow (stretch.f0EndHz / stretch.f0StartHz, progress) * vibrato * (1.0 + jitter);
        phase += f0 / rate;
        // Keeps only the fraction, as glottalSlope expects a phase within one period.
        phase -= std::floor (phase);

        // The slope is per period; f0 / rate turns it into a change per sample, so the source
        // grows as the pitch rises within a stretch.
        const auto source = (glottalSlope (phase) + stretch.breathiness * random.gaussian()) * f0 / rate;
        double y = 0.0;
        for (int k = 0; k < 4; ++k)
            y += formantGains[k] * BiquadSection::process (resonators[k], states[k], (float) source);
        out[(size_t) i] = (float) y;
    }

    scaleToRms (out, 1.0);
    return out;
}

VoicedStretch randomStretch (ModelRandom& random, bool glide)
{
    const auto& table = vowels();
    VoicedStretch stretch;
    // Drawn evenly on a logarithmic scale, so each octave is equally likely and half of the
    // pitches lie below about 162 Hz.
    stretch.f0StartHz = std::exp (random.between (std::log (80.0), std::log (330.0)));
    stretch.from = table[random.below (table.size())];
    // A glide may draw the same vowel again, and then only its pitch moves, by up to seven
    // semitones either way. Without a glide the vowel is held and the pitch drifts by at most half
    // a semitone.
    stretch.to = glide ? table[random.below (table.size())] : stretch.from;
    stretch.f0EndHz = glide ? stretch.f0StartHz * std::pow (2.0, random.between (-7.0, 7.0) / 12.0) : stretch.f0StartHz * std::pow (2.0, random.between (-0.5, 0.5) / 12.0);
    stretch.breathiness = random.between (0.0, 0.3);
    stretch.vibratoCents = random.chance (0.3) ? random.between (5.0, 40.0) : 0.0;
    stretch.vibratoHz = random.between (4.0, 6.5);
    return stretch;
}

} // namespace breathmodel
