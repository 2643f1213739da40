/*
 * Tests how measured levels lead to denoise settings: two levels give a signal-to-noise ratio in
 * dB, and that ratio with six band weights gives the amount, presence and smoothing time. Several
 * cases sit on or just beside the points where a rule changes, so a limit that moves shows up.
 */
#include "dsp/clean/analyzers/DenoiseSuggestions.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
const std::array<float, 6> noSteadyBand {};
const std::array<float, 6> allSteady { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
} // namespace

TEST (DenoiseSuggestions, SignalToNoiseRatioOfTheBroadbandLevels)
{
    EXPECT_FLOAT_EQ (signalToNoiseDb (1.0f, 0.01f), 40.0f);
    EXPECT_FLOAT_EQ (signalToNoiseDb (0.02f, 0.02f), 0.0f);
    // 1e-9 still counts as a signal level and gives -180 dB before the limit; a signal of zero or
    // a noise of 1e-10 gives the fixed 60 dB instead.
    EXPECT_EQ (signalToNoiseDb (1.0e-9f, 1.0f), -100.0f) << "held at -100";
    EXPECT_EQ (signalToNoiseDb (0.0f, 0.01f), 60.0f) << "nothing to compare";
    EXPECT_EQ (signalToNoiseDb (1.0f, 1.0e-10f), 60.0f);
}

TEST (DenoiseSuggestions, AmountFollowsTheSnrAndIsCappedOnCleanTracks)
{
    // 37.5 dB lies halfway from 30 to 45 dB and gives the middle of their amounts, (0.16 + 0.05) /
    // 2 = 0.105. The caps apply strictly above their limits: 34 dB still gets 0.38, 35 dB gets
    // 0.2.
    const struct
    {
        float snrDb;
        const std::array<float, 6>& weights;
        float amount;
    } cases[] = {
        // Without a steady band the SNR alone sets the amount.
        { 60.0f, noSteadyBand, 0.05f },
        { 45.0f, noSteadyBand, 0.05f },
        { 37.5f, noSteadyBand, 0.105f },
        { 30.0f, noSteadyBand, 0.16f },
        { 20.0f, noSteadyBand, 0.26f },
        { 16.0f, noSteadyBand, 0.305f },
        { 12.0f, noSteadyBand, 0.35f },
        { -100.0f, noSteadyBand, 0.35f },
        // Steady noise everywhere asks for the most, 0.38, held to 0.14 above 42 dB and to 0.2 above 34 dB.
        { 30.0f, allSteady, 0.38f },
        { 34.0f, allSteady, 0.38f },
        { 35.0f, allSteady, 0.2f },
        { 42.0f, allSteady, 0.2f },
        { 43.0f, allSteady, 0.14f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (suggestDenoiseSettings (c.snrDb, c.weights).amount, c.amount, 1.0e-6f) << c.snrDb << " dB";
}

TEST (DenoiseSuggestions, PresenceGivesBackWhatTheAmountTakesFromTheSteadyMiddleBands)
{
    const std::array<float, 6> middle { 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f };
    // Presence grows with the amount: at 30 dB, 0.05 x (0.183 + 0.45) is about 0.032; at 12 dB the
    // larger amount and the factor 1.15 give about 0.049.
    const struct
    {
        float snrDb;
        const std::array<float, 6>& weights;
        float presence;
    } cases[] = {
        { 30.0f, noSteadyBand, 0.0f },
        { 30.0f, middle, 0.05f * (0.16f * 0.4f / 0.35f + 0.45f) },         // amount 0.16
        { 12.0f, middle, 0.05f * 1.15f * (0.35f * 0.4f / 0.35f + 0.45f) }, // below 25 dB a little more, amount 0.35
        { 30.0f, allSteady, 0.1f },                                        // at most 0.1
    };

    for (const auto& c : cases)
        EXPECT_NEAR (suggestDenoiseSettings (c.snrDb, c.weights).presence, c.presence, 1.0e-6f) << c.snrDb << " dB";
}

TEST (DenoiseSuggestions, SmoothingSlowsDownOnNoisierTracks)
{
    // The times change in steps, so they are compared exactly. A limit belongs to the noisier
    // side: 36 dB gives 65 ms, 35 dB already 85 ms.
    const std::pair<float, float> cases[] = { { 60.0f, 65.0f }, { 36.0f, 65.0f }, { 35.0f, 85.0f }, { 30.0f, 85.0f }, { 25.0f, 110.0f }, { 20.0f, 110.0f }, { 18.0f, 140.0f }, { -100.0f, 140.0f } };

    for (const auto& [snrDb, smoothMs] : cases)
        EXPECT_EQ (suggestDenoiseSettings (snrDb, allSteady).smoothMs, smoothMs) << snrDb << " dB";
}
