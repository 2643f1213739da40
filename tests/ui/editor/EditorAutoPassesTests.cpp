#include "parameters/ParameterIds.h"
#include "ui/editor/PlayingEditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A voice-like buzz (the first ten harmonics of 150 Hz in phase, a crest of 13 dB) in 400 ms bursts at -22, -20,
// -18 and -20 dB RMS, round and round: a level that moves in 2 dB steps around -20 dB.
float bursts (juce::int64 sample)
{
    static constexpr float levelsDb[] = { -22.0f, -20.0f, -18.0f, -20.0f };
    constexpr int harmonics = 10;
    const auto burst = (size_t) ((sample / (juce::int64) (0.4 * HostSettings::rate)) % 4);
    const float perHarmonic = juce::Decibels::decibelsToGain (levelsDb[burst]) * std::sqrt (2.0f / harmonics);
    const double phase = juce::MathConstants<double>::twoPi * 150.0 * (double) sample / HostSettings::rate;
    float value = 0.0f;
    for (int h = 1; h <= harmonics; ++h)
        value += perHarmonic * (float) std::cos (h * phase);
    return value;
}

struct EditorAutoPasses : PlayingEditorFixture,
                          ::testing::Test
{
    InputSection& input() { return dynamic_cast<InputSection&> (editor().getPanel (0)); }
    CleanSection& clean() { return dynamic_cast<CleanSection&> (editor().getPanel (1)); }
};
} // namespace

TEST_F (EditorAutoPasses, InputAutoFinishesOnceItHeard4_4SecondsOfVoiceAndWritesEachParameterInOneGesture)
{
    input().startAutoAnalyze();
    ASSERT_TRUE (input().autoArmed());
    EXPECT_EQ (editor().getScopeArea().getMode(), ScopePanel::ScopeMode::input);

    ASSERT_TRUE (tickUntil (
        bursts, [this]
        { return ! input().autoArmed(); },
        400));

    const auto heard = input().autoListen().voicedSeconds;
    EXPECT_GE (heard, 4.4);
    EXPECT_LT (heard, 4.4 + 0.034) << "finished in the tick that reached 4.4 s";
    EXPECT_LT (playedSeconds(), 5.0);

    // The buzz's peaks reach -5 dB: the peak limit, -6 dB less the largest peak, gives -1 dB.
    EXPECT_FLOAT_EQ (plain (ParameterIds::inputGainDb), -1.0f);
    EXPECT_EQ (plain (ParameterIds::inputHpfEnable), 1.0f);
    EXPECT_NEAR (plain (ParameterIds::inputHpfHz), 80.0f, 0.01f);
    EXPECT_EQ (plain (ParameterIds::inputLpfEnable), 0.0f);
    EXPECT_EQ (gesturesOn (ParameterIds::inputGainDb), 1);
    for (const auto* id : { ParameterIds::inputEnabled, ParameterIds::inputHpfEnable, ParameterIds::inputHpfHz, ParameterIds::inputLpfEnable,
                            ParameterIds::inputLpfHz })
        EXPECT_LE (gesturesOn (id), 1) << id;
    EXPECT_TRUE (input().getShortcutChip (InputFilterShortcuts::Shortcut::lowCut).getToggleState());
}

TEST_F (EditorAutoPasses, GateAutoShowsItsProgressOnTheChipAndWritesTheGate)
{
    clean().onGateAutoStart(); // as the Gate AUTO chip does
    ASSERT_TRUE (clean().isGateAutoListening());
    EXPECT_FLOAT_EQ (clean().getGateAutoChip().progress, 0.01f);

    std::vector<float> progress;
    ASSERT_TRUE (tickUntil (
        bursts, [&]
        {
                                progress.push_back (clean().getGateAutoChip().progress);
                                return ! clean().isGateAutoListening(); },
        400));

    ASSERT_GT (progress.size(), 100u);
    EXPECT_TRUE (std::is_sorted (progress.begin(), progress.end() - 1)) << "the chip fills as voice is heard";
    EXPECT_GT (progress[progress.size() - 2], 0.99f);
    EXPECT_FLOAT_EQ (clean().getGateAutoChip().progress, 0.0f);

    // Every voiced level lies within -22..-18 dB: the threshold goes to its ceiling, -38 dB.
    EXPECT_NEAR (plain (ParameterIds::cleanGateAmount), 32.0f / 45.0f, 0.0001f);
    EXPECT_NEAR (plain (ParameterIds::cleanGateAttackMs), 2.0f, 0.001f);
    EXPECT_NEAR (plain (ParameterIds::cleanGateReleaseMs), 220.0f, 0.01f);
    EXPECT_EQ (plain (ParameterIds::cleanOn), 1.0f);
    EXPECT_EQ (gesturesOn (ParameterIds::cleanGateAmount), 1);
}
