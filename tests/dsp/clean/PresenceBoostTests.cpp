#include "dsp/clean/PresenceBoost.h"
#include "dsp/clean/ProDenoise.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;

/** Runs `blocks` blocks of noise through the boost; returns the last block's input and output. */
std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>> run (ZuvovIvez::PresenceBoost& boost, float presence, int blocks)
{
    juce::Random random (4);
    juce::AudioBuffer<float> input, output;

    for (int n = 0; n < blocks; ++n)
    {
        input = Signals::noise (random, 2, tenMsBlock, 0.3f);
        output = input;
        juce::dsp::AudioBlock<float> block (output);
        boost.process (block, 2, presence, rate);
    }

    return { input, output };
}
} // namespace

TEST (PresenceBoost, GlidesUpToItsFullBoostAndTheFiltersLiftThePresenceRange)
{
    ZuvovIvez::PresenceBoost boost { ZuvovIvez::ProDenoise::presenceVoicing };
    boost.prepare (2);
    const float full[] = { 3.0f, 8.0f, 10.0f, 7.0f };

    run (boost, 1.0f, 13); // 0.13 s: one time constant of the rise
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (boost.presenceDb[i], full[i] * (1.0f - std::exp (-1.0f)), 0.01f * full[i]) << i;

    run (boost, 1.0f, 200);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (boost.presenceDb[i], full[i], 1.0e-3f) << i;

    // At full presence a 2.5 kHz tone comes out more than 8 dB louder, a 100 Hz tone within 0.1 dB.
    for (const auto& [hz, lowest, highest] : { std::tuple { 2500.0, 8.0, 14.0 }, std::tuple { 100.0, -0.1, 0.1 } })
    {
        auto tone = Signals::sine (2, 48000, hz, rate, 0.1f);
        juce::dsp::AudioBlock<float> block (tone);
        boost.process (block, 2, 1.0f, rate);
        const auto gainDb = Measures::decibels (Measures::amplitudeAt (tone, 0, 24000, 24000, hz, rate) / 0.1);
        EXPECT_GT (gainDb, lowest) << hz;
        EXPECT_LT (gainDb, highest) << hz;
    }
}

TEST (PresenceBoost, OffItDecaysWithAFifthOfASecondAndThenStops)
{
    ZuvovIvez::PresenceBoost boost { ZuvovIvez::ProDenoise::presenceVoicing };
    boost.prepare (2);
    run (boost, 1.0f, 300);
    const auto before = boost.presenceDb;

    run (boost, 0.0f, 20); // 0.2 s
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (boost.presenceDb[i], before[i] * std::exp (-1.0f), 1.0e-3f) << i;

    // Decayed to 0.01 dB or less, the filters stop: the audio passes bit for bit.
    run (boost, 0.0f, 200);
    for (const auto db : boost.presenceDb)
        EXPECT_LE (db, 0.01f);

    const auto [input, output] = run (boost, 0.0f, 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tenMsBlock; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));
}
