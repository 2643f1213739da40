/*
 * Measures detection from end to end: synthetic voice with clicks at known places is captured into
 * an analyzer and analysed, and the regions found are matched against the clicks. Each run yields
 * a Score of counts, and runs are added up before a ratio is taken. The tests hold the ratios to
 * limits over mono and stereo at 44.1 and 48 kHz, and print them so that a drift within the limits
 * can be seen.
 */
#include "support/ClickMaterial.h"

#include <gtest/gtest.h>

#include <cstdio>

using Recipe = ClickMaterial::Recipe;
using Where = Recipe::Where;

// How well the click analysis finds known clicks in synthetic voice material captured the way the block callback
// captures played audio: recall within 32 samples of each click, and false alarms per second.

namespace
{
// A sample count, the same at both rates, where the capture begins on the timeline. Regions are
// compared as timeline positions while click centres are relative to the material, so analyse adds
// this to the centres.
constexpr int64_t materialStart = 3 * 48000;
constexpr double seconds = 30.0;

struct Score
{
    int clicks = 0, found = 0, falseAlarms = 0;
    double seconds = 0.0;

    // No clicks counts as full recall, so a test that relies on recall must also check that there
    // were clicks.
    double recall() const { return clicks > 0 ? (double) found / clicks : 1.0; }
    double falseAlarmsPerSecond() const { return falseAlarms / seconds; }

    // Adds counts, not ratios, so each click weighs the same: 9 of 10 and 10 of 30 give 19 of 40,
    // or 0.475, not the mean of 0.9 and 0.333.
    Score& operator+= (const Score& other)
    {
        clicks += other.clicks;
        found += other.found;
        falseAlarms += other.falseAlarms;
        seconds += other.seconds;
        return *this;
    }
};

bool near (int64_t a, int64_t b)
{
    return std::abs (a - b) <= 32;
}

Score analyse (int channels, double rate, const Recipe& recipe, juce::int64 seed)
{
    const auto material = ClickMaterial::make (channels, seconds, rate, recipe, seed);
    auto analyzer = ClickMaterial::captured (material.audio, rate, materialStart);
    analyzer->runAnalysis (0.5f);
    // Expected rather than asserted, because a fatal assertion can only stand in a function
    // returning void.
    EXPECT_EQ (analyzer->state.load(), ZuvovIvez::AnalyzerState::Ready);
    const auto regions = ClickMaterial::regions (*analyzer);

    Score score;
    score.seconds = seconds;
    score.clicks = (int) material.clicks.size();

    // Counted per click: several regions near one click find it once.
    for (const auto& click : material.clicks)
        score.found += std::any_of (regions.begin(), regions.end(), [&] (const auto& r)
                                    { return near (r.position, materialStart + click.centre); })
                           ? 1
                           : 0;

    // Counted per region: a second region near the same click is no false alarm, but each region
    // more than 32 samples from every click is one.
    for (const auto& r : regions)
        score.falseAlarms += std::none_of (material.clicks.begin(), material.clicks.end(), [&] (const auto& click)
                                           { return near (r.position, materialStart + click.centre); })
                                 ? 1
                                 : 0;

    return score;
}

/** Two stretches of material of one recipe, scored together. */
Score analyseTwoSeeds (int channels, double rate, const Recipe& recipe, juce::int64 firstSeed)
{
    auto score = analyse (channels, rate, recipe, firstSeed);
    score += analyse (channels, rate, recipe, firstSeed + 1);
    return score;
}

struct Setting
{
    int channels;
    double rate;
};

const Setting channelsAndRates[] { { 1, 44100.0 }, { 1, 48000.0 }, { 2, 44100.0 }, { 2, 48000.0 } };
} // namespace

TEST (ClickDetectionAccuracy, FindsClicksWhoseStepIsTwentyTimesTheLocalLevelInPausesAndAtOnsets)
{
    for (const auto& s : channelsAndRates)
    {
        const auto score = analyseTwoSeeds (s.channels, s.rate, Recipe { Where::quietPlaces, 20.0f, 60.0f }, 11);
        std::printf ("clicks of 20 to 60 x the local level, %d ch at %.0f Hz: recall %.3f of %d, %.2f false alarms/s\n",
                     s.channels, s.rate, score.recall(), score.clicks, score.falseAlarmsPerSecond());
        EXPECT_GE (score.clicks, 30);
        EXPECT_GE (score.recall(), 0.9) << s.channels << " channels at " << s.rate;
        // Two runs of 30 s make 60 s per setting, so 0.5 per second allows 30 false alarms.
        EXPECT_LE (score.falseAlarmsPerSecond(), 0.5) << s.channels << " channels at " << s.rate;
    }
}

TEST (ClickDetectionAccuracy, FewFalseAlarmsOnClickFreeVoice)
{
    for (const auto& s : channelsAndRates)
    {
        const auto score = analyseTwoSeeds (s.channels, s.rate, Recipe {}, 21);
        std::printf ("click-free, %d ch at %.0f Hz: %.2f false alarms/s\n", s.channels, s.rate, score.falseAlarmsPerSecond());
        EXPECT_LE (score.falseAlarmsPerSecond(), 0.5) << s.channels << " channels at " << s.rate;
    }
}

TEST (ClickDetectionAccuracy, QuieterClicksOverSustainedVowels)
{
    // Clicks whose step is only six times the vowel's level lie below the per-sample detector's level trigger; the
    // spectral detector and the channel passes find some of them. Guarded at the measured recall.
    Score total;
    for (const auto& s : channelsAndRates)
    {
        // False alarms are only printed here. The limits apply to the pooled score, so one setting
        // may fall below 0.48 if the others make up for it.
        const auto score = analyseTwoSeeds (s.channels, s.rate, Recipe { Where::sustainedVowels, 6.0f, 6.0f }, 31);
        std::printf ("clicks of 6 x the level over vowels, %d ch at %.0f Hz: recall %.3f of %d, %.2f false alarms/s\n",
                     s.channels, s.rate, score.recall(), score.clicks, score.falseAlarmsPerSecond());
        total += score;
    }
    std::printf ("clicks of 6 x the level over vowels, all settings: recall %.3f of %d\n", total.recall(), total.clicks);
    EXPECT_GE (total.clicks, 150);
    EXPECT_GE (total.recall(), 0.48);
}
