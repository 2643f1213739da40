/*
 * Feeds an AutoListenWindow scripted levels and clock times, so each verdict depends only on the
 * numbers pushed and not on real time. A window is started once and then pushed one frame at a
 * time; the returned frame tells what that push was judged to be, while totals such as the voice
 * time and the noise floor stay in the window. The tests read those fields before and after a push
 * to measure its effect. Some also overwrite the limits or the floor, to keep other rules away
 * from the one under test.
 */
#include "ui/auto/AutoListenWindow.h"

#include "ui/auto/AutoListenScript.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using Script = AutoListenScript;

// Asks for 4.4 s of voice within at most 10 s; tests that run longer raise these limits
// afterwards.
AutoListenWindow armedWindow (double startSeconds = Script::startSeconds)
{
    AutoListenWindow window;
    window.start (4.4, 10.0, startSeconds);
    return window;
}

AutoListenFrame push (AutoListenWindow& window, const AutoTickInput& input)
{
    return window.push (input.level, input.peak, input.nowSeconds);
}
} // namespace

TEST (AutoListenWindow, SpeechFinishesInTheTickWhereVoiceTimeReachesTheRequiredTime)
{
    auto window = armedWindow();
    std::vector<double> voiceTime;
    int finishedAt = -1;
    // 400 ticks last 13.2 s, beyond the 10 s limit, so a window that never finishes fails the
    // assertion below instead of looping for ever.
    for (int tick = 0; tick < 400 && finishedAt < 0; ++tick)
    {
        const auto frame = push (window, Script::speech (tick));
        EXPECT_TRUE (frame.valid && frame.voiced && frame.counted) << "tick " << tick;
        // One entry per push, so the index is the tick.
        voiceTime.push_back (window.voicedSeconds);
        if (frame.finished)
            finishedAt = tick;
    }

    ASSERT_GT (finishedAt, 0);
    EXPECT_GE (voiceTime[(size_t) finishedAt], 4.4);
    EXPECT_LT (voiceTime[(size_t) finishedAt - 1], 4.4);
    // After tick n the voice time is n times 0.033 s: tick 133 gives 4.389 s and tick 134 gives
    // 4.422 s, so 134 is expected against a quotient of 133.3.
    EXPECT_NEAR (finishedAt, 4.4 / Script::tickSeconds, 1.0); // the first push adds no time
    EXPECT_FALSE (window.armed);
    EXPECT_FALSE (push (window, Script::speech (finishedAt + 1)).valid) << "a finished window hears nothing more";
}

TEST (AutoListenWindow, SilenceFinishesAtTheTimeLimitWithoutVoice)
{
    auto window = armedWindow();
    int finishedAt = -1;
    for (int tick = 0; tick < 400 && finishedAt < 0; ++tick)
    {
        const auto frame = push (window, Script::silence (tick));
        EXPECT_FALSE (frame.valid || frame.voiced || frame.counted);
        if (frame.finished)
            finishedAt = tick;
    }

    ASSERT_GT (finishedAt, 0);
    // Tick 303 lies 9.999 s after the start and tick 304 lies 10.032 s after it, so the window
    // finishes at 304.
    EXPECT_GE (Script::timeOfTick (finishedAt) - Script::startSeconds, 10.0);
    EXPECT_LT (Script::timeOfTick (finishedAt - 1) - Script::startSeconds, 10.0);
    EXPECT_EQ (window.voicedSeconds, 0.0);
}

TEST (AutoListenWindow, VoiceTimeHangsOverForSixTenthsOfASecondAfterTheLastVoicedFrame)
{
    auto window = armedWindow();
    // Both limits are moved out of reach, so that the window stays armed for all 100 ticks.
    window.requiredVoicedSeconds = 100.0;
    window.maxSeconds = 100.0;
    int tick = 0;
    for (; tick < 40; ++tick)
        ASSERT_TRUE (push (window, Script::speech (tick)).voiced);

    // The loop leaves tick at 40, so the last voiced frame was tick 39.
    const double lastVoiced = Script::timeOfTick (tick - 1);
    const double atStop = window.voicedSeconds;
    double grown = 0.0;
    for (; tick < 100; ++tick)
    {
        const double before = window.voicedSeconds;
        const auto frame = push (window, Script::silence (tick));
        // Ticks 40 to 57 count, the last of them 0.594 s after the voice; tick 58, at 0.627 s,
        // adds nothing, not even a part of its time. The growth is therefore 0.594 s.
        const bool withinHangOver = Script::timeOfTick (tick) - lastVoiced <= 0.6;
        EXPECT_EQ (frame.counted, withinHangOver) << "tick " << tick;
        EXPECT_NEAR (window.voicedSeconds - before, withinHangOver ? frame.dt : 0.0, 1.0e-12);
        grown = window.voicedSeconds - atStop;
    }
    EXPECT_NEAR (grown, 0.6, Script::tickSeconds);
}

TEST (AutoListenWindow, NoFrameAddsMoreThanAQuarterOfASecond)
{
    auto window = armedWindow();
    window.maxSeconds = 100.0;
    for (int tick = 0; tick < 20; ++tick)
        push (window, Script::speech (tick));

    const double before = window.voicedSeconds;
    // The gap of 0.4 s is cut to 0.25 s, yet it is shorter than the 0.6 s hang-over, so the frame
    // counts in any case.
    const auto late = window.push (Script::linear (-20.0f), Script::linear (-10.0f), Script::timeOfTick (19) + 0.4);
    EXPECT_TRUE (late.counted);
    EXPECT_DOUBLE_EQ (late.dt, 0.25);
    EXPECT_DOUBLE_EQ (window.voicedSeconds - before, 0.25);

    const auto backwards = window.push (Script::linear (-20.0f), Script::linear (-10.0f), Script::timeOfTick (19));
    EXPECT_EQ (backwards.dt, 0.0) << "a clock that steps back adds nothing";
}

TEST (AutoListenWindow, ACrestOfTwoDecibelsOrLessNeverVoices)
{
    for (const float crest : { 0.0f, 0.5f, 1.0f, 1.9f, 1.99f, 2.0f, 2.1f, 3.0f, 10.0f })
    {
        auto window = armedWindow();
        for (int tick = 0; tick < 60; ++tick)
        {
            // The level swings by 4 dB so that only the crest decides, even after the first 1.1 s,
            // when a steady level would no longer voice.
            const float levelDb = (tick % 2 == 0) ? -19.0f : -23.0f;
            const auto frame = push (window, Script::tick (tick, levelDb, levelDb + crest));
            // Judged by the crest the window measured: going to linear and back can put 2.0 dB
            // slightly to either side of the limit. For the same reason voice is demanded only
            // from 2.05 dB up.
            if (frame.crestDb <= 2.0f)
                ASSERT_FALSE (frame.voiced) << "crest " << frame.crestDb;
            if (crest > 2.05f)
                ASSERT_TRUE (frame.voiced) << "crest " << frame.crestDb;
        }
    }
}

TEST (AutoListenWindow, ASteadyToneVoicesOnlyWhileTheWindowIsYoung)
{
    struct Case
    {
        const char* name;
        double spacingSeconds;
        double voicedUntil; // seconds after the start; the rest of the run is not voiced
    };
    // At 33 ms the recent second fills with 12 frames long before 1.1 s, so only the first 1.1 s voice; five frames a
    // second never make 12 recent frames, so the window stays young.
    for (const auto& c : { Case { "editor ticks", 0.033, 1.1 }, Case { "sparse ticks", 0.2, 1.0e9 } })
    {
        auto window = armedWindow();
        // The sparse case runs for 23.8 s, which the usual limit of 10 s would cut short.
        window.maxSeconds = 100.0;
        window.requiredVoicedSeconds = 100.0;
        for (int tick = 0; tick < 120; ++tick)
        {
            const double now = Script::startSeconds + c.spacingSeconds * tick;
            const auto frame = window.push (Script::linear (-20.0f), Script::linear (-10.0f), now);
            // At 33 ms, tick 33 (1.089 s) is the last to voice and tick 34 (1.122 s) the first
            // that does not.
            EXPECT_EQ (frame.voiced, now - Script::startSeconds < c.voicedUntil) << c.name << " at " << now;
        }
    }
}

TEST (AutoListenWindow, TheNoiseFloorIsSetByTheFirstUnvoicedFrameThenFallsFastAndRisesSlowly)
{
    // Unvoiced frames: a crest of 1 dB never voices.
    struct Step
    {
        float levelDb;
        float expectedFloorDb;
    };
    // The order matters, as each floor starts from the one before: -40, -47, then -46.28 because
    // the rise of 27 dB is capped at 12, then about -46.14.
    const Step steps[] = {
        { -40.0f, -40.0f },                  // the first unvoiced frame sets the floor
        { -60.0f, -47.0f },                  // a 20 dB drop moves it 35 %: 7 dB
        { -20.0f, -47.0f + 0.06f * 12.0f },  // a rise moves 6 % of at most 12 dB
        { -44.0f, -46.28f + 0.06f * 2.28f }, // a small rise: 6 % of the distance
    };
    auto window = armedWindow();
    int tick = 0;
    for (const auto& step : steps)
    {
        push (window, Script::tick (tick++, step.levelDb, step.levelDb + 1.0f));
        EXPECT_NEAR (window.noiseFloorDb, step.expectedFloorDb, 1.0e-4f) << "after " << step.levelDb << " dB";
    }

    // Voice must stand 6 dB clear of the floor (and above -58 dB).
    window.noiseFloorDb = -30.0f;
    window.startTime = 0.5; // young: the level spread does not matter
    // This level is only 5.5 dB above the floor. Being unvoiced, the frame lifts the floor by 6 %
    // of that to -29.67 dB, and the next one, at -23 dB, still stands 6.67 dB clear.
    EXPECT_FALSE (push (window, Script::tick (tick++, -24.5f, -10.0f)).voiced);
    EXPECT_TRUE (push (window, Script::tick (tick++, -23.0f, -10.0f)).voiced);
}

TEST (AutoListenWindow, AFrameWithoutLevelMovesOnlyTheTimeBookkeeping)
{
    auto window = armedWindow();
    window.requiredVoicedSeconds = 100.0;
    int tick = 0;
    for (; tick < 10; ++tick)
        push (window, Script::speech (tick));
    push (window, Script::tick (tick++, -50.0f, -49.0f)); // an unvoiced frame: the floor is measured

    // The peak pushed with each of these is a usable one, so the level alone makes the frame
    // invalid.
    for (const float level : { 0.0f, std::nanf (""), 1.0e-7f, std::numeric_limits<float>::infinity() })
    {
        // A copy of the whole window, to compare field by field after the push.
        const auto before = window;
        const auto frame = window.push (level, Script::linear (-10.0f), Script::timeOfTick (tick++));

        EXPECT_FALSE (frame.valid || frame.voiced) << level;
        EXPECT_EQ (frame.levelDb, -100.0f);
        EXPECT_EQ (window.levelsDb, before.levelsDb);
        EXPECT_EQ (window.times, before.times);
        EXPECT_EQ (window.writeIndex, before.writeIndex);
        EXPECT_EQ (window.count, before.count);
        EXPECT_EQ (window.noiseFloorDb, before.noiseFloorDb);
        EXPECT_EQ (window.hasVoiced, before.hasVoiced);
        EXPECT_EQ (window.lastVoicedTime, before.lastVoicedTime);
        // The push above has already advanced tick, hence the minus one.
        EXPECT_EQ (window.lastTime, Script::timeOfTick (tick - 1));
        // The last voiced frame was tick 9 and these are ticks 11 to 14, at most 0.165 s later.
        EXPECT_TRUE (frame.counted) << "still within the hang-over";
        EXPECT_DOUBLE_EQ (window.voicedSeconds, before.voicedSeconds + frame.dt);
    }

    const auto before = window;
    EXPECT_FALSE (window.push (Script::linear (-20.0f), std::nanf (""), Script::timeOfTick (tick)).valid) << "nor a peak";
    EXPECT_EQ (window.noiseFloorDb, before.noiseFloorDb);
}

TEST (AutoListenWindow, AStartTimeOfZeroIsTakenFromTheFirstPush)
{
    // Zero stands for a start not yet known; the first push, at 1.0 s, supplies it.
    auto window = armedWindow (0.0);
    push (window, Script::speech (0));
    EXPECT_EQ (window.startTime, Script::timeOfTick (0));

    // The time limit counts from there, not from zero.
    for (int tick = 1; tick < 10; ++tick)
        EXPECT_FALSE (push (window, Script::silence (tick)).finished);
}
