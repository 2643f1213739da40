/*
 * Checks how long the effects are expected to ring on, and the settings that answer is computed
 * from. TailLength builds TailSettings by hand and passes them to tailLengthSeconds, without any
 * parameters. TailSettings reads the same struct from the fixture's cache at the range ends and
 * the defaults.
 */
#include <gtest/gtest.h>

#include "processor/settings/TailSettings.h"
#include "support/RawParameterFixture.h"

namespace
{
struct TailCase
{
    const char* what;
    TailSettings settings;
    double expectedSeconds;
    double tolerance;
};

// The reverb fields keep TailSettings' own defaults, so a case that wants the reverb sets them
// afterwards.
TailSettings delayOnly (float timeMs, float feedback, bool sync = false)
{
    TailSettings s;
    s.effectOn = true;
    s.delayOn = true;
    s.delaySync = sync;
    s.delayTimeMs = timeMs;
    s.delayFeedback = feedback;
    return s;
}
} // namespace

TEST (TailLength, FollowsTheEffectSettings)
{
    // Delay and reverb are both on with long tails, so only effectOn can bring the result to 0.
    TailSettings everythingButTheSwitch = delayOnly (1000.0f, 0.9f);
    everythingButTheSwitch.effectOn = false;
    everythingButTheSwitch.reverbOn = true;
    everythingButTheSwitch.reverbSize = 1.0f;

    TailSettings reverbOnly;
    reverbOnly.effectOn = true;
    reverbOnly.reverbOn = true;
    reverbOnly.reverbSize = 0.5f;

    TailSettings longReverbShortDelay = delayOnly (100.0f, 0.0f);
    longReverbShortDelay.reverbOn = true;
    longReverbShortDelay.reverbSize = 1.0f;

    // The delay rings until its repeats have fallen by 60 dB, which takes ln(0.001) / ln(feedback)
    // repeats: for 0.35 that is 6.5799, times 0.3 s about 1.97 s. Without feedback one delay time
    // remains. A feedback of 2 has a positive logarithm and would give a negative time, so it has
    // to be limited before the formula.
    const TailCase cases[] = {
        { "effects off", everythingButTheSwitch, 0.0, 0.0 },
        { "reverb only, size 0.5", reverbOnly, 6.0, 1e-9 },
        { "delay 300 ms, feedback 0.35", delayOnly (300.0f, 0.35f), 0.3 * 6.5799, 1e-3 },
        { "delay without feedback is its base time", delayOnly (300.0f, 0.0f), 0.3, 1e-6 },
        { "negative feedback counts as none", delayOnly (300.0f, -0.5f), 0.3, 1e-6 },
        { "sync uses a 3 s base", delayOnly (5.0f, 0.0f, true), 3.0, 1e-9 },
        { "long feedback is clamped to 60 s", delayOnly (1000.0f, 0.95f), 60.0, 1e-9 },
        { "feedback above 0.95 is clamped", delayOnly (1000.0f, 2.0f), 60.0, 1e-9 },
        { "the longer of reverb and delay", longReverbShortDelay, 10.0, 1e-9 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tailLengthSeconds (c.settings), c.expectedSeconds, c.tolerance) << c.what;
}

TEST (TailLength, HighFeedbackTailBeforeTheClampIsAbout135Seconds)
{
    // 1000 ms at 0.95 feedback needs about 134.7 s to fall by 60 dB; a 100 ms delay shows it below the clamp.
    EXPECT_NEAR (tailLengthSeconds (delayOnly (100.0f, 0.95f)), 13.47, 0.01);
}

TEST (TailSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool effectOn, reverbOn;
        float reverbSize;
        bool delayOn, delaySync;
        float delayTimeMs, delayFeedback;
    };
    // The delay time and feedback match the figures SuiteSettings is expected to read, so a change
    // to those ranges or defaults touches both tables.
    const Case cases[] = { { Setting::minimum, false, false, 0.0f, false, false, 10.0f, 0.0f },
                           { Setting::maximum, true, true, 1.0f, true, true, 1000.0f, 0.95f },
                           { Setting::byDefault, false, false, 0.5f, false, false, 300.0f, 0.35f } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = TailSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.effectOn, c.effectOn);
        EXPECT_EQ (s.reverbOn, c.reverbOn);
        EXPECT_FLOAT_EQ (s.reverbSize, c.reverbSize);
        EXPECT_EQ (s.delayOn, c.delayOn);
        EXPECT_EQ (s.delaySync, c.delaySync);
        EXPECT_FLOAT_EQ (s.delayTimeMs, c.delayTimeMs);
        EXPECT_FLOAT_EQ (s.delayFeedback, c.delayFeedback);
    }
}
