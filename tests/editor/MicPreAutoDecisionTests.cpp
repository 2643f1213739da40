/*
 * Checks the mic pre's automatic choice of type, focus, drive and mix. Each voice is built as
 * VoicedStatistics, reduced through stats() and handed to decide() with the drive and mix in
 * force, because the result depends on those current values as well as on the voice. Focus is
 * tested apart from this, by filling Scores directly and calling focusFor(). A last sweep over
 * many voices and current values checks that drive and mix keep to their ranges.
 */
#include "editor/MicPreAutoDecision.h"

#include "ui/auto/VoicedStatistics.h"

#include <gtest/gtest.h>

namespace
{

// Only five fields are set here. The mean level and level spread keep the defaults of
// VoicedStatistics, so a test that depends on them sets them on the returned value before calling
// stats().
VoicedStatistics micPreVoice (float meanCrest, float maxCrest, float meanPeak, int voiced, int counted)
{
    VoicedStatistics v;
    v.meanCrest = meanCrest;
    v.maxCrest = maxCrest;
    v.meanPeak = meanPeak;
    v.voiced = voiced;
    v.counted = counted;
    return v;
}
} // namespace

TEST (MicPreAutoDecision, TheTypeFollowsCrestThenHotSteadyPeaks)
{
    // The labelled scores fit Pk = (meanPeak + 10) / 9, so -1.9 dB gives 0.9 and -3 dB gives 0.78.
    // With hot peaks, 65 voiced of 100 (S 0.6) is steady enough for solid state while 60 of 100 (S
    // 0.5) falls back to tube. Exactly 15 dB of mean crest already means transformer, and a
    // largest crest of 19 dB is enough even when the mean is 10.
    const struct
    {
        const char* what;
        VoicedStatistics heard;
        int type;
    } cases[] = {
        { "a mean crest of 16 dB", micPreVoice (16.0f, 17.0f, -14.0f, 100, 100), MicPreAutoDecision::transformer },
        { "a mean crest of 15 dB", micPreVoice (15.0f, 15.0f, -14.0f, 100, 100), MicPreAutoDecision::transformer },
        { "a largest crest of 19 dB", micPreVoice (10.0f, 19.0f, -14.0f, 100, 100), MicPreAutoDecision::transformer },
        { "Pk 0.9 and S 0.6", micPreVoice (10.0f, 14.0f, -1.9f, 65, 100), MicPreAutoDecision::solidState },
        { "Pk 0.9 but S 0.5", micPreVoice (10.0f, 14.0f, -1.9f, 60, 100), MicPreAutoDecision::tube },
        { "Pk 0.78", micPreVoice (10.0f, 14.0f, -3.0f, 100, 100), MicPreAutoDecision::tube },
        { "a crest over 15 dB wins over hot peaks", micPreVoice (16.0f, 17.0f, -1.9f, 100, 100), MicPreAutoDecision::transformer },
        { "moderate speech", micPreVoice (12.0f, 14.0f, -14.0f, 100, 100), MicPreAutoDecision::tube },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MicPreAutoDecision::decide (c.heard.stats(), 0.1f, 0.45f).type, c.type) << c.what;
}

TEST (MicPreAutoDecision, TheFocusTable)
{
    // The first four rows keep quietness at 1 so that crest and peaks decide. A crest of 0.55
    // gives full even at that quietness, while the middle rows fall to low. The later rows then
    // step quietness across 0.65 at one fixed crest and peak.
    const struct
    {
        float crest, peaks, quietness;
        MicPreAutoDecision::Focus focus;
    } cases[] = {
        { 0.40f, 0.80f, 1.0f, MicPreAutoDecision::high },  // little crest, hot peaks
        { 0.40f, 0.72f, 1.0f, MicPreAutoDecision::low },   // peaks not above 0.72
        { 0.45f, 0.90f, 1.0f, MicPreAutoDecision::low },   // crest not below 0.45
        { 0.55f, 0.90f, 1.0f, MicPreAutoDecision::full },  // plenty of crest
        { 0.50f, 0.50f, 0.64f, MicPreAutoDecision::full }, // a level not far under -24 dB
        { 0.50f, 0.50f, 0.65f, MicPreAutoDecision::low },  // a quieter level
        { 0.10f, 0.10f, -1.0f, MicPreAutoDecision::full }, // a level above -24 dB
    };
    for (const auto& c : cases)
    {
        MicPreAutoDecision::Scores scores;
        scores.crest = c.crest;
        scores.peaks = c.peaks;
        scores.quietness = c.quietness;
        EXPECT_EQ (MicPreAutoDecision::focusFor (scores), c.focus) << "C " << c.crest << " Pk " << c.peaks << " q " << c.quietness;
    }
}

TEST (MicPreAutoDecision, DriveAndMixAreQuantisedAndHeldNearTheCurrentValues)
{
    // C 0.25, Pk 0, D 0, S 1: drive 0.10, mix 0.485 quantised to 0.48.
    const auto heard = micPreVoice (11.75f, 14.0f, -14.0f, 100, 100).stats();
    // A current value stays when the new one is within 0.025 of it, which stops small changes from
    // moving the control: 0.12 against 0.10 is held, 0.13 is replaced. Drive and mix are judged
    // separately.
    const struct
    {
        float currentDrive, currentMix, drive, mix;
    } cases[] = {
        { 0.0f, 0.0f, 0.10f, 0.48f },
        { 0.12f, 0.50f, 0.12f, 0.50f }, // both within 0.025
        { 0.13f, 0.51f, 0.10f, 0.48f }, // both further
        { 0.5f, 1.0f, 0.10f, 0.48f },   // far outside their ranges
        { 0.2f, 0.46f, 0.10f, 0.46f },  // only the mix held
    };
    for (const auto& c : cases)
    {
        const auto result = MicPreAutoDecision::decide (heard, c.currentDrive, c.currentMix);
        EXPECT_NEAR (result.drive, c.drive, 1e-6f) << "current drive " << c.currentDrive;
        EXPECT_NEAR (result.mix, c.mix, 1e-6f) << "current mix " << c.currentMix;
    }

    // Hot, dynamic peaks (Pk 1, D 1) ask for less drive than the floor: 0.06. A current 0.04 is held, then pulled
    // into the range.
    auto hot = micPreVoice (9.0f, 10.0f, -1.0f, 100, 100);
    hot.levelSpread = 11.5f;
    const auto floored = MicPreAutoDecision::decide (hot.stats(), 0.04f, 0.42f);
    EXPECT_NEAR (floored.drive, 0.06f, 1e-6f);
    EXPECT_NEAR (floored.mix, 0.42f, 1e-6f) << "0.435 quantises to 0.44; 0.42 is held";
    // The scope amount is the product of drive and mix, here 0.0576.
    EXPECT_NEAR (MicPreAutoDecision::scopeAmount ({ MicPreAutoDecision::tube, MicPreAutoDecision::full, 0.12f, 0.48f }), 0.12f * 0.48f, 1e-6f);
}

TEST (MicPreAutoDecision, OverAGridOfVoicesDriveAndMixStayInTheirRanges)
{
    int decisions = 0;
    // One current value serves as both drive and mix. 0.05, 0.17 and 0.56 lie just outside a range
    // but within 0.025 of its edge, so a value that is held must still be pulled back inside.
    for (const float meanLevel : { -60.0f, -40.0f, -24.0f, -12.0f, 0.0f })
        for (const float levelSpread : { 0.0f, 4.0f, 12.0f, 30.0f })
            for (const float meanPeak : { -60.0f, -10.0f, -5.0f, 0.0f })
                for (const float meanCrest : { 0.0f, 9.0f, 14.0f, 20.0f, 36.0f })
                    for (const int voiced : { 10, 50, 100 })
                        for (const float current : { 0.0f, 0.05f, 0.1f, 0.17f, 0.4f, 0.56f, 1.0f })
                        {
                            auto v = micPreVoice (meanCrest, meanCrest, meanPeak, voiced, 100);
                            v.meanLevel = meanLevel;
                            v.levelSpread = levelSpread;
                            const auto result = MicPreAutoDecision::decide (v.stats(), current, current);
                            ASSERT_GE (result.drive, 0.06f);
                            ASSERT_LE (result.drive, 0.16f);
                            ASSERT_GE (result.mix, 0.38f);
                            ASSERT_LE (result.mix, 0.55f);
                            ++decisions;
                        }
    // 8400 combinations. A failed ASSERT leaves the test at once, so this count shows that the
    // loops really ran to their end.
    EXPECT_EQ (decisions, 5 * 4 * 4 * 5 * 3 * 7);
}
