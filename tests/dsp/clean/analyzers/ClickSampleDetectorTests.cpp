#include "dsp/clean/analyzers/ClickSampleDetector.h"
#include "support/HostSettings.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <vector>

using namespace ZuvovIvez;

// The per-sample click detector over hand-made signals: a quiet noise floor with clicks placed on it.

namespace
{
using HostSettings::rate;
const auto settings = ClickSampleDetectorSettings::make (rate, 0.5f);

std::vector<float> quietNoise (int length, float rms = 5.0e-4f, juce::int64 seed = 5)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = rms * 1.7320508f * (random.nextFloat() * 2.0f - 1.0f);
    return x;
}

/** A burst of n samples alternating between +amplitude and -amplitude from `at`: n + 1 steep steps. */
void addAlternatingBurst (std::vector<float>& x, int at, int n, float amplitude)
{
    for (int k = 0; k < n; ++k)
        x[(size_t) (at + k)] += k % 2 == 0 ? amplitude : -amplitude;
}

std::vector<ClickCandidate> detect (const std::vector<float>& x, PassDirection direction = PassDirection::forward,
                                    const std::vector<int64_t>& segmentStarts = {})
{
    return detectSampleClicks (x.data(), (int64_t) x.size(), direction, segmentStarts, settings);
}
} // namespace

TEST (ClickSampleDetector, AnEventOfMoreThanTenSamplesIsNeverAClickHoweverStrong)
{
    // A burst of n alternating samples makes an event of n + 1 steep samples.
    for (int n = 1; n <= 12; ++n)
    {
        auto x = quietNoise (4800);
        addAlternatingBurst (x, 2400, n, 0.5f);
        const auto found = detect (x);

        if (n + 1 <= 10)
        {
            ASSERT_EQ (found.size(), 1u) << "burst of " << n;
            EXPECT_EQ (found[0].width, n + 1);
            EXPECT_EQ (found[0].position, 2400 + (n + 1) / 2);
            EXPECT_NEAR (found[0].strength, n == 1 ? 0.5f : 1.0f, 0.01f);
        }
        else
        {
            EXPECT_TRUE (found.empty()) << "burst of " << n;
        }
    }
}

TEST (ClickSampleDetector, BackwardPassPlacesTheClickFromItsOtherSide)
{
    auto x = quietNoise (4800);
    addAlternatingBurst (x, 2400, 4, 0.3f); // steep from 2400 to 2404

    const auto forward = detect (x, PassDirection::forward);
    const auto backward = detect (x, PassDirection::backward);
    ASSERT_EQ (forward.size(), 1u);
    ASSERT_EQ (backward.size(), 1u);
    EXPECT_EQ (forward[0].position, 2400 + 5 / 2);
    EXPECT_EQ (backward[0].position, 2403 - 5 / 2); // going down, the event starts at the last burst sample
    EXPECT_EQ (backward[0].width, 5);
}

TEST (ClickSampleDetector, AfterAClickOfWidthUTheNextFourUPlusTwentyFourSamplesStartNoEvent)
{
    // An impulse at 1000 is an event of width 2 that ends at 1002; the hold covers 1003 .. 1034. The second click is a
    // step that stays up, so it is steep at one sample only.
    for (const auto& [stepAt, seen] : { std::pair { 1034, false }, std::pair { 1035, true } })
    {
        auto x = quietNoise (4800, 1.0e-5f);
        x[1000] += 0.05f;
        for (size_t i = (size_t) stepAt; i < x.size(); ++i)
            x[i] += 0.2f;

        const auto found = detect (x);
        ASSERT_FALSE (found.empty());
        EXPECT_EQ (found[0].width, 2);
        EXPECT_EQ (found.size(), seen ? 2u : 1u) << "step at " << stepAt;
    }
}

TEST (ClickSampleDetector, ALoudClickStandsOutAgainstTheLevelBeforeIt)
{
    // However loud, an impulse on a quiet floor is a click: the level it is measured against is the floor's.
    for (float amplitude : { 0.01f, 0.1f, 0.5f, 0.99f })
    {
        auto x = quietNoise (9600);
        x[4800] += amplitude;
        for (auto direction : { PassDirection::forward, PassDirection::backward })
        {
            const auto found = detect (x, direction);
            ASSERT_EQ (found.size(), 1u) << amplitude;
            EXPECT_NEAR ((double) found[0].position, 4800.0, 1.0) << amplitude;
        }
    }
}

TEST (ClickSampleDetector, StartsFromRestAtTheCaptureEndsAndWhereTheTimelineJumps)
{
    // Two stretches of a quiet floor, one of them lifted by 0.05, joined at 2400: a jump in the capture, not in the
    // track. Each pass sees the join as a step up from the quiet side, and one of the capture's ends starts high.
    const struct
    {
        const char* what;
        float before, after;
        PassDirection direction;
        int64_t join; // where the pass steps up
    } cases[] = {
        { "forward, up at the join", 0.0f, 0.05f, PassDirection::forward, 2400 },
        { "backward, up at the join", 0.05f, 0.0f, PassDirection::backward, 2399 },
    };

    for (const auto& c : cases)
    {
        auto x = quietNoise (4800);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += i < 2400 ? c.before : c.after;

        for (auto direction : { PassDirection::forward, PassDirection::backward })
            EXPECT_TRUE (detect (x, direction, { 2400 }).empty()) << c.what << ": at rest at the join and the ends";

        const auto across = detect (x, c.direction);
        ASSERT_EQ (across.size(), 1u) << c.what << ": without the join the step is a click";
        EXPECT_EQ (across[0].position, c.join);
    }
}

TEST (ClickSampleDetector, ReportsProgressAndStopsEarlyWhenAsked)
{
    auto x = quietNoise (200000);
    for (int at : { 1000, 100000, 150000 })
        x[(size_t) at] += 0.2f;

    std::atomic<float> progress { 0.0f };
    std::vector<float> seen;
    int asked = 0;
    const StopRequest stopAtThird = [&]
    { seen.push_back (progress.load()); return ++asked == 3; };
    AnalysisCheckpoint checkpoint (progress, stopAtThird);
    const ClickPassProgress pass { checkpoint, 0.05f, 0.25f };

    const auto found = detectSampleClicks (x.data(), (int64_t) x.size(), PassDirection::forward, {}, settings, &pass);

    // Checkpoints at 0, 65536 and 131072: the third stops the pass before the click at 150000.
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_FLOAT_EQ (seen[0], 0.05f);
    EXPECT_NEAR (seen[1], 0.05f + 0.25f * 65536.0f / 200000.0f, 1e-6f);
    EXPECT_NEAR (seen[2], 0.05f + 0.25f * 131072.0f / 200000.0f, 1e-6f);
    ASSERT_EQ (found.size(), 2u);
    EXPECT_TRUE (checkpoint.stopRequested());
}

TEST (ClickSampleDetector, NonFiniteSamplesCountAsSilence)
{
    auto x = quietNoise (4800);
    x[100] = std::numeric_limits<float>::quiet_NaN();
    x[101] = std::numeric_limits<float>::infinity();
    x[2400] += 0.2f;

    const auto found = detect (x);
    ASSERT_FALSE (found.empty());
    EXPECT_NEAR ((double) found.back().position, 2400.0, 1.0);
}
