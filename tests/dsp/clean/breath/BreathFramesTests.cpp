/*
 * Checks the per-frame measurements taken from a capture in frames of 256 samples, and the
 * stability derived from the frame energies. The helper measure sizes the frames, runs the meter
 * over the capture and expects it to finish. The tests cover the breathiness score, silence with
 * invalid samples, a restart in the middle of a frame, and stopping early through the progress
 * callback.
 */
#include "dsp/clean/breath/BreathFrames.h"
#include "dsp/clean/breath/BreathLevels.h"
#include "support/BreathTake.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;

BreathFrames measure (const std::vector<float>& capture, const std::vector<int64_t>& chunkStarts = { 0 })
{
    BreathFrames frames;
    frames.resizeFor ((int64_t) capture.size());
    EXPECT_TRUE (BreathFrameMeter (rate).measure (capture.data(), (int64_t) capture.size(), chunkStarts, frames, {}));
    return frames;
}

using Signals::samplesOf;

float meanScoreAfterSettling (const std::vector<float>& capture)
{
    const auto frames = measure (capture);
    float sum = 0.0f;
    // Skips the first four frames, 1024 samples, while the followers settle. The captures of 8192
    // samples used here have 32 frames, so 28 enter the mean.
    for (int64_t f = 4; f < frames.size(); ++f)
        sum += frames.score[(size_t) f];
    return sum / (float) (frames.size() - 4);
}
} // namespace

TEST (BreathFrames, BreathinessFavoursBroadDarkNoiseOverBrightSounds)
{
    juce::Random random (3);
    const auto breath = meanScoreAfterSettling (BreathTakes::detail::breathNoise (random, 8192, rate));
    EXPECT_GT (breath, 0.5f) << "a breath's turbulence";

    struct Case
    {
        const char* what;
        std::vector<float> samples;
    };
    const Case notBreaths[] {
        { "white hiss, most of it above 5 kHz", samplesOf (Signals::noise (5, 1, 8192, 0.05f)) },
        { "a 7 kHz tone", samplesOf (Signals::sine (1, 8192, 7000.0, rate, 0.3f)) },
    };
    for (const auto& c : notBreaths)
        EXPECT_LT (meanScoreAfterSettling (c.samples), 0.05f) << c.what;
}

TEST (BreathFrames, SilenceStaysAtTheFloors)
{
    auto silence = std::vector<float> (2048, 0.0f);
    // The NaN falls into frame 2 and the infinity into frame 3. Both must count as silence: one
    // NaN that got into a running follower would stay there and spoil the later frames too.
    silence[700] = std::numeric_limits<float>::quiet_NaN();
    silence[900] = std::numeric_limits<float>::infinity();
    const auto frames = measure (silence);

    ASSERT_EQ (frames.size(), 8);
    for (int64_t f = 0; f < frames.size(); ++f)
    {
        EXPECT_EQ (frames.energy[(size_t) f], 1.0e-8f) << f;
        for (auto band : frames.bands[(size_t) f])
            EXPECT_EQ (band, 1.0e-10f) << f;
        EXPECT_EQ (frames.zcr[(size_t) f], 0.0f);
    }

    const auto levels = BreathLevels::measure (frames.energy, 0.5f);
    EXPECT_EQ (levels.noiseFloor, 1.0e-8f);
    EXPECT_EQ (levels.speechLevel, 1.0e-8f);
    EXPECT_FALSE (levels.speechValid);
}

TEST (BreathFrames, FrameStraddlingAChunkStartKeepsItsGridPlaceAndStartsFromResetFollowers)
{
    // Noise throughout with a chunk start at 1000 (inside frame 3), against silence up to 1000 and the same noise on:
    // from the chunk start on, both must measure alike, on the same grid.
    const auto noise = samplesOf (Signals::noise (11, 1, 2600, 0.3f));
    auto quietBefore = noise;
    std::fill (quietBefore.begin(), quietBefore.begin() + 1000, 0.0f);

    const auto restarted = measure (noise, { 0, 1000 });
    const auto fresh = measure (quietBefore);

    ASSERT_EQ (restarted.size(), 10) << "the trailing 40 samples make no frame";
    // Frame 2 ends before the chunk start, so it holds noise in one capture and zeros in the
    // other, which proves that the two inputs differ. Frame 3 covers samples 768 to 1023 and must
    // match even so: what comes before sample 1000 has no effect on it.
    EXPECT_NE (restarted.energy[2], fresh.energy[2]);
    for (size_t f = 3; f < 10; ++f)
    {
        EXPECT_EQ (restarted.energy[f], fresh.energy[f]) << f;
        EXPECT_EQ (restarted.bands[f], fresh.bands[f]) << f;
        EXPECT_EQ (restarted.zcr[f], fresh.zcr[f]) << f;
        EXPECT_NEAR (restarted.flux[f], fresh.flux[f], 1.0e-6f) << f;
    }
}

TEST (BreathFrames, StabilityComparesEachFrameWithFourEitherSide)
{
    BreathFrames frames;
    frames.resizeFor (1024);
    ASSERT_EQ (frames.size(), 4);
    // The expected 0.125 is the smallest energy in reach divided by the largest, 1 / 8.
    frames.energy = { 1.0f, 2.0f, 4.0f, 8.0f };
    frames.computeStability();
    EXPECT_EQ (frames.stability, (std::vector<float> (4, 0.125f))) << "every frame sees frames 0 to 3";

    frames.resizeFor (12 * 256);
    // Frame 6 looks at frames 2 to 10 and misses the 5; frame 7 looks at 3 to 11 and gets 1 / 5.
    frames.energy = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5 };
    frames.computeStability();
    EXPECT_EQ (frames.stability[6], 1.0f) << "frame 11 is five away";
    EXPECT_EQ (frames.stability[7], 0.2f);

    frames.energy.assign (12, 1.0e-11f);
    frames.computeStability();
    EXPECT_EQ (frames.stability[0], 1.0f) << "silence counts as stable";
}

TEST (BreathFrames, MeasurementStopsWhenTheProgressSaysSo)
{
    const std::vector<float> capture (256 * 1000, 0.1f);
    BreathFrames frames;
    frames.resizeFor ((int64_t) capture.size());
    std::vector<int64_t> reported;

    const bool finished = BreathFrameMeter (rate).measure (capture.data(), (int64_t) capture.size(), { 0 }, frames, [&] (int64_t done)
                                                           {
        reported.push_back (done);
        // The meter reports after each frame here. The answer at 256 lets it go on and the one at
        // 512 ends it, so 998 of the 1000 frames are never reported.
        return done < 512; });

    EXPECT_FALSE (finished);
    EXPECT_EQ (reported, (std::vector<int64_t> { 256, 512 }));
}
