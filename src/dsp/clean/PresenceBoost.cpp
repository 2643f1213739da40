/*
 * Glides four filter boosts once per block, rebuilds the coefficients from them and runs the
 * filters in series over each channel. The boosts stay constant within a block. prepare must come
 * first because it creates the per-channel states, and channels without a state are left
 * untouched.
 */
#include "dsp/clean/PresenceBoost.h"

#include "dsp/common/CookbookBiquad.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
void PresenceBoost::prepare (int numChannels)
{
    states.assign ((size_t) std::max (1, numChannels), {});
    presenceDb.fill (0.0f);
    coefficients.fill ({});
}

void PresenceBoost::process (juce::dsp::AudioBlock<float>& block, int numChannels, float presence, double sampleRate) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    if (presence > 0.001f)
    {
        // The steps follow the block's duration, so the glide takes the same time at different
        // block sizes: 480 samples at 48 kHz close about 7.4 % of the gap upward and 0.4 %
        // downward.
        const auto seconds = (double) numSamples / sampleRate;
        const auto up = (float) (1.0 - std::exp (-seconds / 0.13));
        const auto down = (float) (1.0 - std::exp (-seconds / 2.6));

        for (size_t i = 0; i < presenceDb.size(); ++i)
        {
            const auto target = presence * voicing[i].fullBoostDb;
            presenceDb[i] += (target - presenceDb[i]) * (target > presenceDb[i] ? up : down);
        }
    }
    else
    {
        // Once every boost has faded the block passes unfiltered, and no coefficients are
        // computed.
        if (std::all_of (presenceDb.begin(), presenceDb.end(), [] (float db)
                         { return db <= 0.01f; }))
            return;

        const auto decay = (float) std::exp (-(double) numSamples / (0.2 * sampleRate));
        for (auto& db : presenceDb)
            db *= decay;
    }

    for (size_t i = 0; i < presenceDb.size(); ++i)
    {
        // Held below the rate's Nyquist band, so the shelves stay stable at low rates.
        const auto& filter = voicing[i];
        const auto hz = std::min (filter.hz, 0.45 * sampleRate);
        coefficients[i] = BiquadSection::fromCookbook (filter.shelf ? CookbookBiquad::highShelf (sampleRate, hz, filter.q, presenceDb[i])
                                                                    : CookbookBiquad::peaking (sampleRate, hz, filter.q, presenceDb[i]));
    }

    const int channels = std::min ({ numChannels, (int) block.getNumChannels(), (int) states.size() });

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = block.getChannelPointer ((size_t) c);
        auto& channelStates = states[(size_t) c];

        // One filter runs over the whole block before the next, which therefore reads the previous
        // one's output.
        for (size_t i = 0; i < coefficients.size(); ++i)
            for (int n = 0; n < numSamples; ++n)
                samples[n] = BiquadSection::process (coefficients[i], channelStates[i], samples[n]);
    }
}

} // namespace ZuvovIvez
