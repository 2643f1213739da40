#include "dsp/clean/analyzers/RoomReverbTime.h"

#include "dsp/clean/analyzers/RoomFramesFixture.h"
#include "support/HostSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;      // decays are timed over 93 frames of 5.33 ms
constexpr float start = 0.25f; // each band's envelope at the offset
constexpr int flat = 0;        // a band that does not decay

/** The RT60 the estimate reads from a band that falls below 1/e of its offset value after j frames. */
float rt60After (int j)
{
    return (float) (j * 256 / rate * 13.8);
}

/** A capture of speech offsets, each after 5 speech frames: every band falls below 1/e of its value at the offset
    after the given number of frames (flat: never), and stays above 1.5 x its floor until then. */
struct Offsets
{
    std::vector<RoomBands::Bands> bands;
    std::vector<bool> speech;

    Offsets& add (std::array<int, 4> oneOverEFrame)
    {
        for (int f = 0; f < 5; ++f)
        {
            bands.push_back ({ 1.0f, 1.0f, 1.0f, 1.0f });
            speech.push_back (true);
        }

        for (int j = 0; j < 100; ++j)
        {
            RoomBands::Bands b;
            for (size_t k = 0; k < 4; ++k)
                b[k] = oneOverEFrame[k] == flat ? start : start * std::pow (0.368f, (float) j / ((float) oneOverEFrame[k] - 0.5f));
            bands.push_back (b);
            speech.push_back (false);
        }
        return *this;
    }

    RoomReverbTime estimate (const RoomBands::Bands& bandFloor = { 1.0e-6f, 1.0e-6f, 1.0e-6f, 1.0e-6f }, float noiseFloor = 1.0e-4f) const
    {
        RoomLevels levels;
        levels.noiseFloor = noiseFloor;
        levels.bandFloor = bandFloor;
        return estimateReverbTime (RoomFramesFixture::framesOf (bands), speech, levels, rate);
    }
};

void expectBands (const RoomReverbTime& time, std::array<float, 4> expected, const char* what)
{
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (time.bandSeconds[k], expected[k], 1.0e-5f) << what << ", band " << k;
    EXPECT_NEAR (time.averageSeconds, (expected[0] + expected[1] + expected[2] + expected[3]) / 4.0f, 1.0e-5f) << what;
}
} // namespace

TEST (RoomReverbTime, EachBandTimesItsFallToOneOverEAfterTheSpeechOffsets)
{
    constexpr float unmeasured = RoomReverbTime::unmeasuredSeconds;

    expectBands (Offsets().add ({ 5, 10, 20, 30 }).estimate(), { rt60After (5), rt60After (10), rt60After (20), rt60After (30) },
                 "one offset, four rooms");
    expectBands (Offsets().add ({ 5, 5, 5, 5 }).add ({ 20, 20, 20, 20 }).add ({ 10, 10, 10, 10 }).estimate(),
                 { rt60After (10), rt60After (10), rt60After (10), rt60After (10) }, "the middle of three offsets");
    expectBands (Offsets().add ({ 5, 5, 5, 5 }).add ({ 10, 10, 10, 10 }).estimate(),
                 { rt60After (10), rt60After (10), rt60After (10), rt60After (10) }, "the upper middle of two");
    expectBands (Offsets().add ({ 30, 30, 30, 30 }).estimate ({ 0.138f, 1.0e-6f, 1.0e-6f, 1.0e-6f }),
                 { rt60After (6), rt60After (30), rt60After (30), rt60After (30) }, "a band reaching 1.5 x its floor first");
    expectBands (Offsets().add ({ flat, 68, 67, 10 }).estimate(), { unmeasured, unmeasured, rt60After (67), rt60After (10) },
                 "no fall within half a second, or a time of 5 s and more, counts as unmeasured");
    expectBands (Offsets().add ({ 10, 10, 10, 10 }).estimate ({ 1.0e-6f, 1.0e-6f, 1.0e-6f, 1.0e-6f }, 0.5f),
                 { unmeasured, unmeasured, unmeasured, unmeasured }, "an offset no louder than twice the noise floor");
    expectBands (Offsets().estimate(), { unmeasured, unmeasured, unmeasured, unmeasured }, "no speech");
}

TEST (RoomReverbTime, ANewOnsetOrAnInaudibleBandIsNoDecay)
{
    auto onset = Offsets().add ({ 20, 20, 20, 20 });
    onset.bands[5 + 3][0] = onset.bands[5 + 2][0] * 2.6f; // band 0 jumps before it has fallen

    auto inaudible = Offsets().add ({ 20, 20, 20, 20 });
    inaudible.bands[5][1] = 0.9e-8f;

    const auto unmeasured = RoomReverbTime::unmeasuredSeconds;
    expectBands (onset.estimate(), { unmeasured, rt60After (20), rt60After (20), rt60After (20) }, "a new onset");
    expectBands (inaudible.estimate(), { rt60After (20), unmeasured, rt60After (20), rt60After (20) }, "below 1e-8 at the offset");
}
