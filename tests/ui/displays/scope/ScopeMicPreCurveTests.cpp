/*
 * Checks the curve that shows how much louder the mic-pre stage's output is than its input, bin by
 * bin. Sine pairs go into the two taps, a tick lets the scope read them, and the tests then look
 * at the curve's magnitudes, gain ratio, smoothed gain, fade and path. The taps must be read in
 * equal amounts, or the ratio would compare different moments. Samples left over from a time when
 * nobody read the taps must not reach the curve, so several tests tick once before feeding.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeSpectrumRig.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Lying on the centre of a bin at both sizes (100 x 48000 / 4096 = 50 x 48000 / 2048), the tone
// can be checked at one bin.
constexpr double toneHz = 1171.875; // bin 100 of 4096 points at 48 kHz, bin 50 of 2048

/** The two mic-pre taps of one voice: the stage's input and its output, gain times louder. */
struct TapPair
{
    float gain = 1.0f;
    SineFeed in { toneHz, 0.1f };
    SineFeed out { toneHz, 0.1f };

    void into (ScopeWithTaps& s, int numSamples)
    {
        // Worked out on each call, so a gain changed between two calls takes effect with the next
        // samples.
        out.amplitude = in.amplitude * gain;
        in.into (*s.micPreIn, numSamples);
        out.into (*s.micPreOut, numSamples);
    }
};

void switchOn (ScopeMicPreCurve& curve, float drive = 1.0f)
{
    curve.micPreEnabled = true;
    curve.micPreDriveValue = drive;
}

float gainDbAt (const ScopeMicPreCurve& curve, int bin)
{
    // The ratio is one of amplitudes, hence 20 and not 10: a ratio of 2 gives 6.02 dB.
    return 20.0f * std::log10 (curve.micPreGainRatio[(size_t) bin]);
}
} // namespace

TEST (ScopeMicPreCurve, TheCurveIsTheOutputsGainOverTheInputUpTo12Decibels)
{
    struct Case
    {
        float gain;
        bool live;
        float db, smoothing;
    };
    // A gain of 4 would be 12.04 dB, which the tolerance of 0.01 refuses, so this row proves the
    // limit at 12.
    for (const auto& c : { Case { 1.0f, false, 0.0f, 0.2f }, Case { 2.0f, false, 6.0206f, 0.2f }, Case { 4.0f, false, 12.0f, 0.2f },
                           Case { 0.5f, false, 0.0f, 0.2f }, // a cut shows as no gain
                           Case { 2.0f, true, 6.0206f, 0.3f } })
    {
        const ScopeSwitches switches;
        ScopeWithTaps s;
        s.spectrum().setLiveFft (c.live);
        switchOn (s.micPre());
        // Ticked before any samples are fed, since a curve that has just come on empties its taps
        // and would drop them.
        s.tick();
        TapPair taps { c.gain };
        taps.into (s, 4096);
        s.tick();

        const auto at = "gain " + juce::String (c.gain) + (c.live ? " LIVE" : " POST");
        const int bin = binOf (s.spectrum(), toneHz);
        const auto& curve = s.micPre();
        EXPECT_NEAR (gainDbAt (curve, bin), c.db, 0.01f) << at;
        // The smoothed gain starts at 0 and moves by its share of the ratio: a gain of 2 gives 0.4
        // after one POST tick and 0.6 after one LIVE tick.
        EXPECT_NEAR (curve.micPreGainSmooth[(size_t) bin], c.smoothing * curve.micPreGainRatio[(size_t) bin], 1.0e-6f) << at << ": one step from 0";
        // The input's magnitude is 0.025 in each row, whatever the gain, because the gain is
        // applied to the output feed alone.
        EXPECT_NEAR (curve.micPreInMagnitudes[(size_t) bin], 0.1f / 4.0f, 0.001f) << at << ": magnitude / size";
        // Two silent bins must read as a ratio of exactly 1, or 0 dB, and not as a division by
        // nothing.
        EXPECT_EQ (curve.micPreGainRatio[(size_t) binOf (s.spectrum(), 15000.0)], 1.0f) << at << ": silence on both sides";
    }
}

TEST (ScopeMicPreCurve, TheSettledCurveRisesAThirdOfThePlotFor12Decibels)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    switchOn (s.micPre());
    TapPair taps { 4.0f };
    // At a smoothing of 0.2 a tick, 40 ticks leave well under a thousandth of the way to the final
    // gain.
    for (int t = 0; t < 40; ++t)
    {
        taps.into (s, 800);
        s.tick();
    }
    const auto plot = s.scope.getPlotBounds().toFloat();
    // Each limit starts at the opposite edge so that the first point replaces it. Y grows
    // downward, so the highest point has the smallest y.
    float highest = plot.getBottom(), lowest = plot.getY();
    int points = 0;
    for (juce::Path::Iterator it (s.micPre().micPreDeltaPath); it.next(); ++points)
    {
        highest = std::min (highest, it.y1);
        lowest = std::max (lowest, it.y1);
    }
    EXPECT_EQ (points, s.scope.getPlotBounds().getWidth());
    EXPECT_NEAR (highest, plot.getBottom() - plot.getHeight() / 3.0f, 0.5f) << "12 dB at the tone";
    EXPECT_EQ (lowest, plot.getBottom()) << "0 dB where there is no voice";
}

TEST (ScopeMicPreCurve, TheCurveFadesWithTheDriveAndAFadedCurveReadsNothing)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    auto& curve = s.micPre();
    struct Step
    {
        bool on;
        float drive, target;
    };
    float expected = 0.0f;
    for (const auto& step : { Step { true, 0.5f, 1.0f }, Step { true, 0.5f, 1.0f }, Step { true, 0.1f, 0.24f }, Step { true, 0.02f, 0.0f },
                              Step { false, 1.0f, 0.0f } })
    {
        curve.micPreEnabled = step.on;
        curve.micPreDriveValue = step.drive;
        s.tick();
        // The same step as the curve's, towards a target set by the drive: 0.12 after the first
        // tick, then 0.12 + 0.88 x 0.12 = 0.2256.
        expected += (step.target - expected) * 0.12f;
        EXPECT_NEAR (curve.micPreCurveFade, expected, 1.0e-6f) << step.on << " " << step.drive;
    }

    // Off and faded below 0.005: the taps are left alone.
    while (curve.micPreCurveFade >= 0.005f)
        s.tick();
    TapPair taps;
    taps.into (s, 800);
    s.tick();
    EXPECT_EQ (s.micPreIn->getNumReady(), 800);
    EXPECT_EQ (s.micPreOut->getNumReady(), 800);
}

TEST (ScopeMicPreCurve, TheTapsAreReadInStepAndABusyTapLosesTheOthersBatch)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    auto& curve = s.micPre();
    switchOn (curve);
    s.tick();
    TapPair taps;
    taps.into (s, 800);

    // While the test holds this lock the tick cannot read the output tap, though it has already
    // taken a batch from the input.
    ASSERT_TRUE (s.micPreOut->tryLock());
    s.tick();
    s.micPreOut->unlock();
    EXPECT_EQ (s.micPreIn->getNumReady(), 800 - 256) << "the input's first batch was read and dropped";
    EXPECT_EQ (s.micPreOut->getNumReady(), 800);
    EXPECT_EQ (curve.micPreInCount, 0);
    EXPECT_EQ (curve.micPreOutCount, 0);

    // Batches of 256 from each: 256, 256 and 32 kept; the output's unpaired 224 and 32 are read and dropped.
    s.tick();
    // The input has 800 - 256 = 544 samples left, which limits what can be paired; the output's
    // surplus of 256 must go too, or the taps would stay out of step.
    EXPECT_EQ (curve.micPreInCount, 544);
    EXPECT_EQ (curve.micPreOutCount, 544);
    EXPECT_EQ (s.micPreIn->getNumReady(), 0);
    EXPECT_EQ (s.micPreOut->getNumReady(), 0);
}

TEST (ScopeMicPreCurve, UndrainedTapsAreEmptiedSoTheirOldGainNeverShows)
{
    // The taps fill with a 12 dB boost while nobody reads them; the stage then runs flat. At no tick may the curve
    // rise.
    struct Case
    {
        const char* what;
        std::function<void (ScopeWithTaps&)> leaveTaps;
    };
    const Case cases[] = {
        { "filled before the first update after the settle",
          [] (ScopeWithTaps& s)
          {
              TapPair { 4.0f }.into (s, 40000);
              switchOn (s.micPre());
          } },
        { "filled while the curve was faded out",
          [] (ScopeWithTaps& s)
          {
              switchOn (s.micPre());
              TapPair flat;
              for (int t = 0; t < 10; ++t)
              {
                  flat.into (s, 800);
                  s.tick();
              }
              s.micPre().micPreEnabled = false;
              while (s.micPre().micPreCurveFade >= 0.005f)
                  s.tick();
              TapPair { 4.0f }.into (s, 40000);
              // A tick while faded out leaves the taps full, so the old boost is still waiting
              // when the curve is switched on.
              s.tick();
              switchOn (s.micPre());
          } },
    };
    for (const auto& c : cases)
    {
        const ScopeSwitches switches;
        ScopeWithTaps s;
        c.leaveTaps (s);
        TapPair flat;
        // 16 ticks feed 12800 samples, more than three windows of 4096, so a leftover boost would
        // have time to show.
        for (int t = 0; t < 16; ++t)
        {
            flat.into (s, 800);
            s.tick();
            EXPECT_LT (gainDbAt (s.micPre(), 100), 0.1f) << c.what << ", tick " << t;
            EXPECT_LT (s.micPre().micPreGainSmooth[100], 1.01f) << c.what << ", tick " << t;
        }
        // Guards the checks above, which a curve that stayed at 0 would pass as well.
        EXPECT_GT (s.micPre().micPreGainSmooth[100], 0.8f) << c.what << ": the flat curve shows";
    }
}

TEST (ScopeMicPreCurve, HoldStopsOnlyTheSpectrumAndSafeModeComputesNeither)
{
    for (const auto safe : { false, true })
    {
        const ScopeSwitches switches;
        const ScopedEnvironment safeMode ("CV_SAFE_MODE", safe ? std::optional<juce::String> ("1") : std::nullopt);
        ScopeWithTaps s;
        switchOn (s.micPre());
        // Not pressed in safe mode, so that the missing updates there are due to safe mode alone.
        if (! safe)
            scopeButton (s.scope, "HOLD").setToggleState (true, juce::sendNotificationSync);
        TapPair taps { 2.0f };
        SineFeed voice { 3000.0 };
        for (int t = 0; t < 16; ++t)
        {
            taps.into (s, 800);
            voice.into (*s.output, 800);
            s.tick();
        }
        EXPECT_EQ (s.spectrum().getUpdateCount(), 0u) << safe;
        // A gain of 2 takes the smoothed value above 1 when the curve runs; in safe mode it must
        // not get there.
        EXPECT_EQ (s.micPre().micPreGainSmooth[100] > 1.0f, ! safe) << safe;
        EXPECT_EQ (s.micPre().micPreCurveFade > 0.0f, ! safe) << safe;
    }
}
