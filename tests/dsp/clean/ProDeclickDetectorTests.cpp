#include "DeclickFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DeclickFixture;
using ZuvovIvez::ProDeclick;

// Detector mode (no map): which runs of steep samples become repairs, when the repairs run, and the hold-off.

namespace
{
constexpr int clickAt = 3000;

/** Quiet noise, or a quiet tone at half the sample rate (steep on every sample, so only sharp bends stand out). */
juce::AudioBuffer<float> background (int numSamples, bool nyquistTone)
{
    auto audio = Signals::noise (5, 1, numSamples, 0.002f);
    if (nyquistTone)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (0, i, i % 2 == 0 ? 0.01f : -0.01f);
    return audio;
}

/** Adds a shape at a sample; a shape that ends away from zero is held at its last value (a step). */
void addShape (juce::AudioBuffer<float>& audio, int at, const std::vector<float>& shape, bool hold = false)
{
    for (int i = at; i < audio.getNumSamples(); ++i)
    {
        const auto k = (size_t) (i - at);
        if (k < shape.size())
            audio.setSample (0, i, audio.getSample (0, i) + shape[k]);
        else if (hold)
            audio.setSample (0, i, audio.getSample (0, i) + shape.back());
        else
            break;
    }
}

const std::vector<float> sharpClick { 0.15f, 0.4f, 0.6f, -0.6f, -0.4f, -0.15f };
const std::vector<float> doublet { 0.4f, -0.4f };

/** What happened, sample by sample, while the audio ran through in one-sample chunks. */
struct Trace
{
    std::vector<int> scheduledAt, scheduledWidth; // input sample at which a repair was scheduled, its width
    std::vector<int> repairedAt;                  // input sample at which a repair ran
    int longestRun = 0;
};

Trace trace (ProDeclick& declick, juce::AudioBuffer<float>& audio)
{
    Trace t;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const int pendingBefore = declick.pendingRepairs[0].count;
        juce::AudioBuffer<float> one (audio.getArrayOfWritePointers(), audio.getNumChannels(), i, 1);
        declick.process (one);

        const int repairs = declick.clicksLastChunk - declick.dipCount;
        for (int n = 0; n < repairs; ++n)
            t.repairedAt.push_back (i);

        const auto& pending = declick.pendingRepairs[0];
        if (pending.count > pendingBefore - repairs)
        {
            t.scheduledAt.push_back (i);
            t.scheduledWidth.push_back (pending.items[(size_t) ((pending.first + pending.count - 1) % ProDeclick::maxPendingRepairs)].width);
        }
        t.longestRun = std::max (t.longestRun, declick.runLength[0]);
    }
    return t;
}
} // namespace

TEST (DeclickDetector, OnlyShortCurvedRunsAreRepairedWhenTheirCentreIs80SamplesBehind)
{
    struct Case
    {
        const char* what;
        std::vector<float> shape;
        bool step, nyquistTone;
        bool repaired;
    };
    const Case cases[] = {
        { "a sharp click", sharpClick, false, false, true },
        { "a step over 8 samples", { 0.08f, 0.16f, 0.24f, 0.32f, 0.40f, 0.48f, 0.56f, 0.64f }, true, false, true },
        { "a step over 12 samples: too long", { 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f }, true, false, false },
        { "a step over 4 samples on a bending tone: not curved enough", { 0.16f, 0.32f, 0.48f, 0.64f }, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto declick = make();
        auto audio = background (4000, c.nyquistTone);
        addShape (audio, clickAt, c.shape, c.step);
        const auto t = trace (*declick, audio);

        EXPECT_GE (t.longestRun, 4) << "the run is seen as steep";

        if (! c.repaired)
        {
            EXPECT_TRUE (t.repairedAt.empty());
            continue;
        }

        ASSERT_EQ (t.scheduledAt.size(), 1u);
        ASSERT_EQ (t.repairedAt.size(), 1u);
        EXPECT_GE (t.scheduledAt[0], clickAt + (int) c.shape.size() / 2);

        // The run ended on the scheduling sample; the click's centre is half its width before that.
        const int centre = t.scheduledAt[0] - (t.scheduledWidth[0] + 1) / 2;
        EXPECT_EQ (t.repairedAt[0], centre + ProDeclick::repairDistance);
    }
}

TEST (DeclickDetector, AClickOnASteadyVoiceIsMeasuredAgainstTheLevelBeforeIt)
{
    // A voice at 0.05 (-26 dBFS); a one-sample click whose step is ten to fourteen times the voice's RMS. Were the
    // click's own square already in the level it is compared with, its step could never reach ten times that level
    // at the default sensitivity (the level would hold a tenth of the click).
    struct Case
    {
        std::vector<float> shape;
        const char* what;
    };
    const Case cases[] = { { { 0.5f }, "an impulse of 0.5" }, { { 0.4f, -0.4f }, "a doublet of 0.4" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto declick = make();
        auto audio = Signals::sine (1, 4000, 220.0, rate, 0.05f);
        addShape (audio, clickAt, c.shape);
        const auto t = trace (*declick, audio);

        ASSERT_EQ (t.scheduledAt.size(), 1u);
        EXPECT_NEAR (t.scheduledAt[0], clickAt + 2, 2);
        EXPECT_EQ (t.repairedAt.size(), 1u);
    }
}

// A click lifts the detector's 200 ms energy envelope, which hides a second one of the same size at the default
// sensitivity; the tests of click pairs listen more keenly.
constexpr float keen = 0.8f;

TEST (DeclickDetector, AfterARepairIsScheduledTheNextWaitsFourWidthsAnd24Samples)
{
    auto probe = make (1, keen);
    auto single = background (4000, false);
    addShape (single, clickAt, doublet);
    const auto first = trace (*probe, single);
    ASSERT_EQ (first.scheduledAt.size(), 1u);
    const int holdoff = 4 * first.scheduledWidth[0] + 24;

    for (const int gap : { holdoff - 1, holdoff, holdoff + 40 })
    {
        auto declick = make (1, keen);
        auto audio = background (4000, false);
        addShape (audio, clickAt, doublet);
        addShape (audio, clickAt + gap, doublet);
        const auto t = trace (*declick, audio);
        EXPECT_EQ (t.repairedAt.size(), gap >= holdoff ? 2u : 1u) << "second click " << gap << " samples later";
    }
}

TEST (DeclickDetector, ClicksCloserThanTheRepairDelayAreAllRepaired)
{
    // Three clicks within 80 samples: each waits its turn.
    auto declick = make (1, keen);
    auto audio = background (4000, false);
    for (int k = 0; k < 3; ++k)
        addShape (audio, clickAt + 45 * k, sharpClick);

    const auto t = trace (*declick, audio);
    EXPECT_EQ (t.scheduledAt.size(), 3u);
    EXPECT_EQ (t.repairedAt.size(), 3u);
}

TEST (DeclickDetector, SensitivityOffPassesTheInputThroughBitExactly)
{
    auto declick = make (2, 0.0f);
    juce::AudioBuffer<float> bus (2, 4000);
    bus.clear();
    declick->deltaBus = &bus;

    auto audio = background (4000, false);
    addShape (audio, clickAt, sharpClick);
    juce::AudioBuffer<float> stereo (2, 4000);
    stereo.copyFrom (0, 0, audio, 0, 0, 4000);
    stereo.copyFrom (1, 0, audio, 0, 0, 4000);
    stereo.applyGain (1, 0, 4000, -0.5f);
    const auto input = stereo;

    run (*declick, stereo, -1, 4000);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ (stereo.getSample (ch, i), i < 96 ? 0.0f : input.getSample (ch, i - 96)) << ch << ", " << i;

    EXPECT_EQ (bus.getMagnitude (0, 4000), 0.0f);
    EXPECT_EQ (declick->clicksLastChunk, 0);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (declick->splitState[ch], ZuvovIvez::StateVariableSplit::SplitState {}) << "no crossover ran";
        for (int k = 0; k < ProDeclick::ringSize; ++k)
            ASSERT_TRUE (declick->highGainRing[ch][(size_t) k] == 1.0f && declick->broadGainRing[ch][(size_t) k] == 1.0f);
    }
}

TEST (DeclickDetector, ARepairNeverReadsASlotNotYetWritten)
{
    // Two de-clicks get the same audio, but the ring slots ahead of the newest sample (audio from 1024 samples ago,
    // back to 224 samples behind the newest) are overwritten with opposite garbage before every sample. Identical
    // outputs mean no repair read them. Both modes, with prediction repairs and cubic bridges.
    auto audio = background (33000, false);
    addShape (audio, 3000, sharpClick);
    addShape (audio, 17000, doublet);
    addShape (audio, 31000, sharpClick);
    auto analyzer = readyAnalyzer ({ { 3003, 6, 1.0f, 1.0f, 0 }, { 17001, 3, 1.0f, 1.0f, 0 }, { 31003, 24, 1.0f, 1.0f, 0 } });

    for (const bool mapMode : { false, true })
    {
        SCOPED_TRACE (mapMode ? "map mode" : "detector mode");
        auto a = make();
        auto b = make();
        a->clickAnalyzer = b->clickAnalyzer = analyzer.get();
        auto outA = audio, outB = audio;
        int repairs = 0, widest = 0;

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            for (auto* declick : { a.get(), b.get() })
            {
                const float garbage = declick == a.get() ? 0.9f : -0.9f;
                for (int k = 0; k < 800; ++k)
                    declick->inputRing[0][(size_t) ((declick->writeIndex[0] + k) & ProDeclick::ringMask)] = garbage * (k % 3 == 0 ? 1.0f : -0.5f);
                declick->clickPosition = mapMode ? i : -1;
            }

            juce::AudioBuffer<float> oneA (outA.getArrayOfWritePointers(), 1, i, 1), oneB (outB.getArrayOfWritePointers(), 1, i, 1);
            a->process (oneA);
            b->process (oneB);
            repairs += a->clicksLastChunk - a->dipCount;
            if (a->pendingRepairs[0].count > 0)
                widest = std::max (widest, a->pendingRepairs[0].front().width);
            ASSERT_EQ (outA.getSample (0, i), outB.getSample (0, i)) << "sample " << i;
        }

        EXPECT_EQ (repairs, 3);
        if (! mapMode)
        {
            EXPECT_GE (widest, 4) << "a prediction repair ran";
        }
    }
}

TEST (DeclickDetector, NonFiniteInputEntersAsZeroAndHugeInputLeavesNothingBroken)
{
    auto withZeros = background (3000, false);
    addShape (withZeros, 1000, sharpClick);
    auto withGarbage = withZeros;
    const int at[] = { 500, 1001, 1500, 2200 };
    const float garbage[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN() };
    for (int k = 0; k < 4; ++k)
    {
        withZeros.setSample (0, at[k], 0.0f);
        withGarbage.setSample (0, at[k], garbage[k]);
    }

    auto a = make();
    auto b = make();
    run (*a, withZeros);
    run (*b, withGarbage);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (withGarbage.getSample (0, i), withZeros.getSample (0, i)) << i;

    // A sample so large that its square overflows: the envelopes and filters restart, the output stays finite.
    auto huge = background (3000, false);
    huge.setSample (0, 1000, 3.0e38f);
    auto c = make();
    run (*c, huge);
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE (std::isfinite (huge.getSample (0, i))) << i;
    EXPECT_TRUE (std::isfinite (c->energyEnv[0]));
    EXPECT_TRUE (std::isfinite (c->splitState[0][0]));
}
