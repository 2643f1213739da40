#include "dsp/clean/analyzers/ClickSpectralDetector.h"
#include "support/Signals.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace ZuvovIvez;

TEST (ClickSpectralDetector, TheFirstFrameOfBroadbandAudioStandsOutAgainstAnEnvelopeThatHasJustStarted)
{
    // Flux against zero magnitudes, ratio against 1e-6 + 0.15 (flux - 1e-6): about 1 / 0.15.
    const auto x = Signals::whiteNoise (48000, 0.1f, 9);
    const auto found = detectSpectralClicks (x.data(), (int64_t) x.size(), 6.0f);

    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].position, 128);
    EXPECT_EQ (found[0].width, 2);
    EXPECT_NEAR (found[0].contrast, 1.0f / 0.15f, 0.01f);
    EXPECT_GT (found[0].strength, 0.0f);
    EXPECT_TRUE (detectSpectralClicks (x.data(), (int64_t) x.size(), 7.0f).empty()) << "6.67 is not above 7";
}

TEST (ClickSpectralDetector, FindsEachHighFrequencyBurstOnceNearItsFrame)
{
    // Several frames overlap each burst; after a detection the next five frames are held, so each burst counts once.
    // The onset envelope forgets a burst slowly, so the bursts lie far apart.
    const int bursts[] { 20000, 70000 };
    auto x = Signals::whiteNoise (96000, 1.0e-4f, 9);
    for (int at : bursts)
        for (int k = 0; k < 6; ++k)
            x[(size_t) (at + k)] += k % 2 == 0 ? 0.3f : -0.3f;

    std::vector<int64_t> positions;
    for (const auto& c : detectSpectralClicks (x.data(), (int64_t) x.size(), 6.0f))
        positions.push_back (c.position);

    ASSERT_EQ (positions.size(), 3u);
    EXPECT_EQ (positions[0], 128); // the first frame
    for (size_t i = 1; i < positions.size(); ++i)
    {
        EXPECT_EQ (positions[i] % 64, 0);
        EXPECT_LE (std::abs (positions[i] - bursts[i - 1]), 128);
    }
}

TEST (ClickSpectralDetector, SilenceShortCapturesAndNonFiniteSamplesFindNothing)
{
    const std::vector<float> silence (48000, 0.0f);
    EXPECT_TRUE (detectSpectralClicks (silence.data(), (int64_t) silence.size(), 6.0f).empty());

    const auto shortNoise = Signals::whiteNoise (255, 0.1f, 9);
    EXPECT_TRUE (detectSpectralClicks (shortNoise.data(), (int64_t) shortNoise.size(), 6.0f).empty()) << "no whole frame";

    std::vector<float> broken (4800, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (detectSpectralClicks (broken.data(), (int64_t) broken.size(), 6.0f).empty());
}
