#include "dsp/pitch/VocalTuningProcessor.h"
#include "support/HostSettings.h"

#include <gtest/gtest.h>

#include <cmath>

// The correction law, driven by a sung note and a confidence set directly (the analysis is held off), in 64-sample
// blocks at 48 kHz.

namespace
{
constexpr int block = 64;
using HostSettings::rate;

int blocksFor (double seconds)
{
    return (int) std::lround (seconds * rate / block);
}

struct SungNote
{
    SungNote() { tuner.prepare (rate); }

    /** Sings a MIDI note with a confidence for a number of blocks through the correction step. */
    void sing (float note, int blocks = 1, float confidence = 0.96f)
    {
        for (int b = 0; b < blocks; ++b)
        {
            tuner.detectedF0 = (float) (440.0 * std::exp2 ((note - 69.0) / 12.0));
            tuner.confidence = confidence;
            tuner.hopCountdown = 1 << 30;
            tuner.updateCorrection (nullptr, nullptr, block);
        }
    }

    VocalTuningProcessor tuner;
};

constexpr int autoMode = VocalTuningProcessor::autoTargets;
constexpr int scaleOnly = VocalTuningProcessor::scaleOnlyTargets;
constexpr int chromatic = VocalTuningProcessor::chromaticTargets;
constexpr int major = 0, majorPentatonic = 8, dorian = 4, minorPentatonic = 9, chromaticScale = 10;
} // namespace

TEST (VocalTuningCorrection, TheTargetIsTheNearestNoteOfTheScaleInForce)
{
    struct Case
    {
        const char* what;
        int mode, key, scale;
        float sung, target;
    };
    const Case cases[] = {
        { "Auto keeps a clearly sung passing semitone", autoMode, 0, major, 61.05f, 61.0f },
        { "Scale Only snaps it to the nearer scale note", scaleOnly, 0, major, 61.05f, 62.0f },
        { "or to the lower one when that is nearer", scaleOnly, 0, major, 60.95f, 60.0f },
        { "Auto snaps a note sung between semitones", autoMode, 0, major, 61.3f, 62.0f },
        { "Chromatic takes the nearest semitone", chromatic, 0, major, 61.3f, 61.0f },
        { "so does the chromatic scale", scaleOnly, 0, chromaticScale, 61.4f, 61.0f },
        { "a scale note in the octave above", scaleOnly, 0, major, 71.6f, 72.0f },
        { "a scale note in the octave below", scaleOnly, 0, major, 59.7f, 60.0f },
        { "A minor pentatonic", scaleOnly, 9, minorPentatonic, 65.2f, 64.0f },
        { "D dorian", scaleOnly, 2, dorian, 66.3f, 67.0f },
    };

    for (const auto& c : cases)
    {
        SungNote voice;
        voice.tuner.autoKey = false;
        voice.tuner.targetMode = c.mode;
        voice.tuner.key = c.key;
        voice.tuner.scale = c.scale;
        voice.sing (c.sung);
        EXPECT_EQ (voice.tuner.targetNote, c.target) << c.what;
    }
}

TEST (VocalTuningCorrection, AnAutomaticKeyIsFollowedOnlyOnceItIsStable)
{
    for (int stability : { 4, 5 })
    {
        SungNote voice;
        voice.tuner.targetMode = scaleOnly;
        voice.tuner.detectedKey = 2; // D minor
        voice.tuner.detectedScale = 1;
        voice.tuner.keyValid = true;
        voice.tuner.historyWeight = 300.0f;
        voice.tuner.keyStability = stability;
        voice.sing (61.3f); // C# is not in D minor: D is nearer than C
        EXPECT_EQ (voice.tuner.targetNote, stability > 4 ? 62.0f : 61.0f) << stability;
    }
}

TEST (VocalTuningCorrection, HumanizeAndRangeShapeTheSettledCorrection)
{
    struct Case
    {
        float humanize, range, amount;
        int scale;
        float sung, correction;
    };
    const Case cases[] = {
        { 1.0f, 12.0f, 0.6f, chromaticScale, 60.3f, 0.0f },         // 30 cents lie inside the 35-cent dead band
        { 1.0f, 12.0f, 0.6f, chromaticScale, 60.4f, -0.4f * 0.6f }, // 40 cents do not
        { 0.0f, 12.0f, 0.6f, chromaticScale, 60.3f, -0.3f * 0.6f }, // no dead band
        { 0.0f, 1.0f, 1.0f, majorPentatonic, 65.4f, -1.0f },        // E is 1.4 semitones away: clamped to the range
        { 0.0f, 2.0f, 1.0f, majorPentatonic, 65.4f, -1.4f },
    };

    for (const auto& c : cases)
    {
        SungNote voice;
        voice.tuner.autoKey = false;
        voice.tuner.targetMode = scaleOnly;
        voice.tuner.scale = c.scale;
        voice.tuner.humanize = c.humanize;
        voice.tuner.rangeSemitones = c.range;
        voice.tuner.amount = c.amount;
        voice.sing (c.sung, blocksFor (0.5));
        EXPECT_NEAR (voice.tuner.correction, c.correction, 1.0e-3f) << c.sung << " humanize " << c.humanize << " range " << c.range;
    }
}

TEST (VocalTuningCorrection, ANewTargetIsTakenOnTheFourthProposalOrAtOnceWhenFarAway)
{
    for (float smoothing : { 0.35f, 0.0f })
    {
        SungNote voice;
        voice.tuner.targetMode = chromatic;
        voice.tuner.smoothing = smoothing;
        voice.sing (60.0f, 10);
        ASSERT_EQ (voice.tuner.targetNote, 60.0f);

        // One semitone up: proposals 1 to 3 are young; without smoothing there is no hold at all.
        for (int proposal = 1; proposal <= 4; ++proposal)
        {
            voice.sing (61.0f);
            const bool taken = proposal == 4 || smoothing < 0.05f;
            EXPECT_EQ (voice.tuner.targetNote, taken ? 61.0f : 60.0f) << "proposal " << proposal << " smoothing " << smoothing;
        }
        EXPECT_FLOAT_EQ (voice.tuner.noteCentre, 61.0f); // the correction restarts from the sung pitch

        // Two semitones from the held target: at once.
        voice.sing (63.0f);
        EXPECT_EQ (voice.tuner.targetNote, 63.0f);
    }
}

TEST (VocalTuningCorrection, AHeldTargetGivesWayOnceTheProposedOneIsClearlyNearer)
{
    // E held, then F sung 30 cents flat (a scale step of a semitone): F is 0.4 semitone nearer than E, and from the
    // fourth proposal on it is the target, so the voice is not pulled down toward the note it left. Within 0.05
    // semitone past the midpoint the held target stays.
    const struct
    {
        float sung, target;
    } cases[] = { { 64.7f, 65.0f }, { 64.56f, 65.0f }, { 64.53f, 64.0f } };

    for (const auto& x : cases)
    {
        SungNote voice;
        voice.tuner.autoKey = false;
        voice.tuner.targetMode = scaleOnly;
        voice.tuner.key = 0;
        voice.tuner.scale = major;
        voice.sing (64.0f, 10);
        ASSERT_EQ (voice.tuner.targetNote, 64.0f);
        voice.sing (x.sung, blocksFor (0.5)); // the 70 ms smoothing of the sung note has long arrived
        EXPECT_EQ (voice.tuner.targetNote, x.target) << x.sung;
    }
}

TEST (VocalTuningCorrection, WhenTheVoiceStopsTheCorrectionHoldsThenGlidesBackWithTheRelease)
{
    SungNote voice;
    voice.tuner.targetMode = chromatic;
    voice.tuner.amount = 1.0f;
    voice.tuner.humanize = 0.0f;
    voice.tuner.release = 0.4f;
    voice.sing (60.4f, blocksFor (0.5));
    ASSERT_NEAR (voice.tuner.correction, -0.4f, 1.0e-3f);

    voice.sing (60.4f, blocksFor (0.21), 0.3f); // below the confidence ramp: the voice has ended
    EXPECT_NEAR (voice.tuner.correction, -0.4f, 1.0e-3f);
    EXPECT_EQ (voice.tuner.targetNote, -1.0f);

    const double tau = 0.3 * 0.4 + 0.01;
    voice.sing (60.4f, blocksFor (0.01 + tau), 0.3f);
    EXPECT_NEAR (voice.tuner.correction, -0.4f * std::exp (-1.0f), 0.02f);
    voice.sing (60.4f, blocksFor (5.0 * tau), 0.3f);
    EXPECT_NEAR (voice.tuner.correction, 0.0f, 0.005f);
}

TEST (VocalTuningCorrection, TheAttackSetsHowFastACorrectionArrives)
{
    for (float attack : { 0.0f, 0.5f, 1.0f })
    {
        SungNote voice;
        voice.tuner.targetMode = chromatic;
        voice.tuner.amount = 1.0f;
        voice.tuner.humanize = 0.0f;
        voice.tuner.attack = attack;
        voice.tuner.smoothing = 0.0f;
        const double tau = attack < 0.02f ? 0.0008 : 0.32 * attack * attack + 0.003;
        voice.sing (60.4f, blocksFor (tau));
        // Block steps of 1.33 ms: the fastest reaches its target within the first block.
        EXPECT_NEAR (voice.tuner.correction, -0.4f * (1.0f - std::exp (-(float) (blocksFor (tau) * block / rate / tau))), 0.01f)
            << attack;
    }
}

TEST (VocalTuningCorrection, WithoutCorrectionTheDetectorStillFeedsTheKeyAndTheCorrectionDecays)
{
    SungNote voice;
    voice.tuner.correction = 1.0f;
    for (int b = 0; b < blocksFor (0.14); ++b)
    {
        voice.tuner.detectedF0 = 277.18f; // C#4, note 61
        voice.tuner.confidence = 0.9f;
        voice.tuner.hopCountdown = 1 << 30;
        voice.tuner.updateDetectionOnly (nullptr, nullptr, block);
    }
    EXPECT_NEAR (voice.tuner.correction, std::exp (-1.0f), 0.01f);
    EXPECT_GT (voice.tuner.pitchClassHistogram[1], 100.0f);
    EXPECT_EQ (voice.tuner.runPitchClass, 1);

    // The voice ends: the run was long enough to count as a held note.
    voice.tuner.confidence = 0.0f;
    voice.tuner.updateDetectionOnly (nullptr, nullptr, block);
    EXPECT_FLOAT_EQ (voice.tuner.noteHistogram[1], 1.0f);
    EXPECT_FLOAT_EQ (voice.tuner.noteCountTotal, 1.0f);
    EXPECT_EQ (voice.tuner.runLength, 0);
    EXPECT_EQ (voice.tuner.runPitchClass, -1);
}
