/*
 * Feeds hand-made frame energies to the speech and tail detectors and compares the flags frame by
 * frame. Inputs and expected flags are both written as runs of equal values, so a case reads as a
 * short timeline. Speech depends on a level threshold and a hangover; a tail depends on low or
 * decaying levels, a settling time and a longest duration.
 */
#include "dsp/clean/analyzers/RoomFlags.h"

#include "dsp/clean/analyzers/RoomFramesFixture.h"
#include "support/HostSettings.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;
using RoomFramesFixture::append;
using RoomFramesFixture::framesOfEnergy;

namespace
{
using HostSettings::rate; // hangover 7 frames, tails settle after 2 and last 168

/** Runs of (frame count, energy). */
using Runs = std::vector<std::pair<size_t, float>>;

// The order of the runs is the order of the frames; { { 2, 0.5f }, { 12, 0.05f } } becomes 14
// frames.
std::vector<float> energyOf (const Runs& runs)
{
    std::vector<float> energy;
    for (const auto& [count, value] : runs)
        append (energy, count, value);
    return energy;
}

/** Runs of (frame count, flag). */
std::vector<bool> flagsOf (const std::vector<std::pair<size_t, bool>>& runs)
{
    std::vector<bool> flags;
    for (const auto& [count, value] : runs)
        flags.insert (flags.end(), count, value);
    return flags;
}
} // namespace

// 40 ms at 48 kHz is 1920 samples, or 7.5 frames of 256, cut to 7. In the second case the loud
// frame at index 6 restarts the count, so the flag lasts through index 13: 14 frames set, then 2
// clear.
TEST (RoomFlags, SpeechFramesHoldTheirFlagFor40Milliseconds)
{
    const struct
    {
        const char* what;
        Runs energy;
        float sensitivity;
        std::vector<std::pair<size_t, bool>> speech;
    } cases[] = {
        { "two loud frames, then seven frames of hangover", { { 2, 0.5f }, { 12, 0.05f } }, 0.5f, { { 9, true }, { 5, false } } },
        { "every speech frame arms the hangover anew", { { 1, 0.5f }, { 5, 0.05f }, { 1, 0.5f }, { 9, 0.05f } }, 0.5f, { { 14, true }, { 2, false } } },
        { "0.09 of the speech level is speech at sensitivity 1 (above 0.08)", { { 1, 0.09f } }, 1.0f, { { 1, true } } },
        { "... but not at sensitivity 0 (below 0.12)", { { 1, 0.09f } }, 0.0f, { { 1, false } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findSpeechFrames (framesOfEnergy (energyOf (c.energy)), 1.0f, c.sensitivity, rate), flagsOf (c.speech)) << c.what;
}

TEST (RoomFlags, TailFramesFollowLowOrDecayingStretches)
{
    // Speech level 1; at sensitivity 0.5 "low" is below 0.185, "decaying" 10 dB under the held peak.
    const struct
    {
        const char* what;
        float noiseFloor;
        Runs energy;
        // In the third case the tail begins at index 4, the second low frame, and holds for 168
        // more (0.9 s is 168.75 frames), so 169 are set. The count runs from the tail's beginning,
        // not from the last low frame. For the decay case, 10 dB under a peak of 1 is about 0.316:
        // 0.3 counts as a decay and 0.4 does not.
        std::vector<std::pair<size_t, bool>> tail;
    } cases[] = {
        { "a low stretch is flagged from its second frame", 0.001f, { { 3, 1.0f }, { 4, 0.1f } }, { { 4, false }, { 3, true } } },
        { "a loud frame ends the tail at once", 0.001f, { { 3, 1.0f }, { 3, 0.1f }, { 1, 0.6f }, { 1, 0.4f } }, { { 4, false }, { 2, true }, { 2, false } } },
        { "after the tail begins, 0.9 s of middling frames stay flagged", 0.001f, { { 3, 1.0f }, { 3, 0.1f }, { 200, 0.4f } }, { { 4, false }, { 169, true }, { 33, false } } },
        { "a level 10 dB under the held peak is a decay", 0.001f, { { 3, 1.0f }, { 4, 0.3f } }, { { 4, false }, { 3, true } } },
        { "... but not near the noise floor", 0.3f, { { 3, 1.0f }, { 4, 0.3f } }, { { 7, false } } },
    };

    for (const auto& c : cases)
    {
        RoomLevels levels;
        // Only the floor varies between cases; with a floor of 0.3, the 0.3 frames that counted as
        // a decay before are no longer flagged.
        levels.noiseFloor = c.noiseFloor;
        levels.speechLevel = 1.0f;
        EXPECT_EQ (findTailFrames (framesOfEnergy (energyOf (c.energy)), levels, 0.5f, rate), flagsOf (c.tail)) << c.what;
    }
}
