/*
 * Drives the reverb with impulses, noise and speech-like bursts and checks its settings, its
 * timing and its stability. A small rig owns the reverb and its scratch buffer and renders whole
 * buffers in place in blocks. The impulse tests build on it by taking the dry impulse away and
 * comparing what is left between settings or starting times. The scratch must be large enough for
 * the block, or the reverb leaves the block as it is. Exact comparisons are used where nothing may
 * differ, and tolerances where modulation or rounding comes in.
 */
#include "dsp/effects/VocalReverb.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using HostSettings::rate;

struct Rig
{
    VocalReverb reverb;
    // Has the four channels the reverb works with and room for the 512-sample blocks of render.
    // With less of either, blocks would pass unprocessed and the tests would measure the dry
    // signal.
    juce::AudioBuffer<float> scratch { 4, 516 };

    // The default mix equals the one allWet sets, so the mix does not change while a response is
    // being measured.
    explicit Rig (float mix = 1.0f) { reverb.prepare (rate, mix); }

    /** Runs a whole buffer through the reverb in blocks of 512 samples. */
    void render (juce::AudioBuffer<float>& buffer, const VocalReverb::Params& params)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            std::min (512, buffer.getNumSamples() - start));
            reverb.process (block, scratch, params);
        }
    }
};

VocalReverb::Params allWet (int mode, float predelayMs = 0.0f)
{
    VocalReverb::Params p;
    p.mode = mode;
    p.predelayMs = predelayMs;
    p.mix = 1.0f;
    return p;
}

/** The reverb of one impulse at `at` (after 50 ms of silence that lets the reverb's own smoothing settle), with
    the dry impulse taken away. */
juce::AudioBuffer<float> wetImpulseResponse (const VocalReverb::Params& params, int at, int length, int numChannels = 1)
{
    Rig rig;
    const int settle = 2400;
    // `at` moves the impulse, and the part copied out below moves with it. Responses with
    // different `at` therefore line up sample by sample and differ only by what the reverb itself
    // was doing at the time.
    auto buffer = Signals::impulse (numChannels, settle + at + length, settle + at);
    rig.render (buffer, params);
    // The dry impulse is still there at full level with a mix of 1, so exactly 1 is subtracted at
    // its position.
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.setSample (ch, settle + at, buffer.getSample (ch, settle + at) - 1.0f);

    juce::AudioBuffer<float> response (numChannels, length);
    for (int ch = 0; ch < numChannels; ++ch)
        response.copyFrom (ch, 0, buffer, ch, settle + at, length);
    return response;
}
} // namespace

TEST (VocalReverb, ModesSetRoomSizeDampingAndWidthFromTheirTable)
{
    struct Row
    {
        float roomAtZero, roomAtFull, dampingBase, widthScale;
    };
    const Row rows[] = { { 0.035f, 0.34f, 0.74f, 0.55f }, // Room
                         { 0.34f, 0.98f, 0.4f, 1.0f },    // Hall
                         { 0.22f, 0.88f, 0.2f, 1.0f },    // Plate
                         { 0.1f, 0.62f, 0.56f, 0.78f } }; // Chamber

    // Mode 4 lies outside the table on purpose, to test the fallback.
    for (int mode = 0; mode < 5; ++mode)
        for (float size : { 0.0f, 0.5f, 1.0f })
            for (float tone : { 0.0f, 0.5f, 1.0f })
            {
                const auto& row = rows[mode < 4 ? mode : 1]; // any other index is a Hall
                VocalReverb::Params p;
                p.mode = mode;
                p.size = size;
                p.tone = tone;
                p.width = 0.8f;

                const auto parameters = VocalReverb::reverbParametersFor (p);
                SCOPED_TRACE (testing::Message() << "mode " << mode << " size " << size << " tone " << tone);
                // Linear in size between the row's two ends: a Hall at 0.5 gives 0.34 + 0.5 x 0.64
                // = 0.66.
                EXPECT_NEAR (parameters.roomSize, std::min (row.roomAtZero + size * (row.roomAtFull - row.roomAtZero), 0.98f), 1.0e-6);
                // Both limits are reached: a Room at size 1 and tone 0 comes to 0.08 + 0.31 + 0.74
                // = 1.13 and is held at 0.92, while a Plate at size 0 and tone 1 comes to 0.2 -
                // 0.31 = -0.11 and is raised to 0.03.
                EXPECT_NEAR (parameters.damping, std::clamp (0.08f * size + (0.5f - tone) * 0.62f + row.dampingBase, 0.03f, 0.92f), 1.0e-6);
                EXPECT_NEAR (parameters.width, 0.8f * row.widthScale, 1.0e-6);
                // The inner reverb must give the wet signal alone, whatever the mix in the
                // settings.
                EXPECT_EQ (parameters.wetLevel, 1.0f);
                EXPECT_EQ (parameters.dryLevel, 0.0f);
                EXPECT_EQ (parameters.freezeMode, 0.0f);
            }
}

TEST (VocalReverb, PredelayIsTheModesShareOfTheSetting)
{
    Rig rig;
    // 100 ms are 4800 samples at 48 kHz. The Room takes 0.18 of them (864), the Chamber 0.55
    // (2640), the Hall all and the Plate none. A negative setting counts as 0, and a huge one
    // stops at 9599, one sample short of the ring's 9600.
    const struct
    {
        int mode;
        float predelayMs;
        int expected;
    } cases[] = { { VocalReverb::room, 100.0f, 864 }, { VocalReverb::hall, 100.0f, 4800 }, { VocalReverb::plate, 150.0f, 0 }, { VocalReverb::chamber, 100.0f, 2640 }, { VocalReverb::hall, 150.0f, 7200 }, { VocalReverb::hall, -5.0f, 0 }, { VocalReverb::hall, 1.0e6f, 9599 } }; // never beyond the 0.2 s ring
    for (const auto& c : cases)
        EXPECT_EQ (rig.reverb.predelaySamples (allWet (c.mode, c.predelayMs)), c.expected) << c.mode << " " << c.predelayMs;

    // The Room's reverb arrives 0.18 x 100 ms later; the Plate's is the same whatever the predelay.
    const auto roomNow = wetImpulseResponse (allWet (VocalReverb::room, 0.0f), 0, 12000);
    const auto roomLater = wetImpulseResponse (allWet (VocalReverb::room, 100.0f), 0, 12000);
    // The search reaches 1500 samples, comfortably past the expected 864.
    EXPECT_EQ (Measures::delayByCrossCorrelation (roomNow.getReadPointer (0), roomLater.getReadPointer (0), 12000, 1500), 864);

    const auto plateNow = wetImpulseResponse (allWet (VocalReverb::plate, 0.0f), 0, 12000);
    const auto plateLater = wetImpulseResponse (allWet (VocalReverb::plate, 150.0f), 0, 12000);
    // Not a single sample may differ, since the Plate's predelay is 0 in both runs.
    EXPECT_EQ (Measures::largestDifference (plateNow, plateLater), 0.0f);
}

TEST (VocalReverb, RoomIsNotModulatedAndTheOtherModesAre)
{
    // Without modulation the reverb is the same whenever the impulse comes; with it, the response moves.
    for (int mode = 0; mode < 4; ++mode)
    {
        const auto early = wetImpulseResponse (allWet (mode), 0, 24000, 2);
        // The impulse comes 7777 samples later, when a running modulation has moved to another
        // phase.
        const auto late = wetImpulseResponse (allWet (mode), 7777, 24000, 2);
        const float peak = early.getMagnitude (0, early.getNumSamples());
        // Divided by the peak, so that the same bounds suit modes of different loudness. The gap
        // between 0.001 and 0.01 keeps rounding apart from real modulation.
        const float change = Measures::largestDifference (early, late) / peak;
        if (mode == VocalReverb::room)
            EXPECT_LT (change, 1.0e-3f) << mode;
        else
            EXPECT_GT (change, 1.0e-2f) << mode;
    }
}

TEST (VocalReverb, MonoRunsTheMonoReverbAndResetSilencesTheTail)
{
    const auto mono = wetImpulseResponse (allWet (VocalReverb::hall), 0, 24000, 1);
    // Guards against a mono path that gives nothing, which the silence check below could not tell
    // from a working one.
    EXPECT_GT (Measures::rms (mono, 0, 0, 24000), 1.0e-4);

    Rig rig;
    auto buffer = Signals::noise (9, 2, 4800, 0.5f);
    rig.render (buffer, allWet (VocalReverb::hall));
    rig.reverb.reset();
    juce::AudioBuffer<float> silence (2, 24000);
    silence.clear();
    rig.render (silence, allWet (VocalReverb::hall));
    // Exactly zero: anything left in the tank, the predelay or the filters would show up here.
    EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f);
}

TEST (VocalReverb, ScratchTooShortLeavesTheBlockAlone)
{
    VocalReverb reverb;
    reverb.prepare (rate, 1.0f);
    // The first has enough channels but only 256 samples for a block of 512, and the second is
    // long enough but two channels short. Each must be turned away for its own reason.
    juce::AudioBuffer<float> scratch (4, 256), tooFewChannels (2, 1024);
    auto block = Signals::noise (10, 2, 512, 0.5f);
    const auto before = Signals::noise (10, 2, 512, 0.5f);

    reverb.process (block, scratch, allWet (VocalReverb::hall));
    reverb.process (block, tooFewChannels, allWet (VocalReverb::hall));
    EXPECT_EQ (Measures::largestDifference (block, before), 0.0f);
}

TEST (VocalReverb, StaysFiniteAndBoundedAtEveryExtremeAndWithNonFiniteInput)
{
    for (int mode = 0; mode < 4; ++mode)
        for (int extreme = 0; extreme < 2; ++extreme)
        {
            const auto high = (float) extreme;
            VocalReverb::Params p;
            p.mode = mode;
            // One value sets five controls to the same end of their range, and the predelay goes
            // from 0 to 150 ms along with them.
            p.size = p.tone = p.saturation = p.duck = p.width = high;
            p.predelayMs = 150.0f * high;
            p.mix = 1.0f;

            Rig rig;
            auto buffer = Signals::noise (11, 2, 96000, 1.0f);
            // The bad samples come within the first block, so nearly two seconds remain in which a
            // NaN caught in the reverb's feedback would show.
            buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, 300, -std::numeric_limits<float>::infinity());
            rig.render (buffer, p);

            bool finite = true;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
            EXPECT_TRUE (finite) << "mode " << mode << " extreme " << extreme;
            EXPECT_LT (std::max (buffer.getMagnitude (0, 0, 96000), buffer.getMagnitude (1, 0, 96000)), 5.0f)
                << "mode " << mode << " extreme " << extreme;
        }
}

TEST (VocalReverb, DoesNotDependOnHowTheBlocksAreCut)
{
    // The modulated modes turn their modulation's phase sample by sample from each block's stored phase: cut into
    // blocks of 1 to 4096 samples, half a second of voice comes out as it does in one block, also on the second
    // channel (a quarter turn ahead).
    struct Stage
    {
        // Unlike Rig, the scratch is sized for each cutting, as the blocks here can be longer than
        // 516 samples.
        VocalReverb reverb;
        juce::AudioBuffer<float> scratch;
    };
    const auto input = Signals::speechLikeBursts (2, 24000, rate, 5);
    for (const int mode : { VocalReverb::hall, VocalReverb::plate, VocalReverb::chamber })
    {
        SCOPED_TRACE (mode);
        ChunkInvariance::expectInvariant (
            input,
            [] (int maxBlockSize)
            {
                // A new stage for each cutting, so that each run starts from the same modulation
                // phase and an empty tail.
                auto stage = std::make_unique<Stage>();
                stage->reverb.prepare (rate, 0.5f);
                // Exactly as long as the largest block, with nothing to spare, so the reverb has
                // to manage with that.
                stage->scratch.setSize (VocalReverb::scratchChannelsNeeded, maxBlockSize);
                return stage;
            },
            [mode] (std::unique_ptr<Stage>& stage, juce::AudioBuffer<float>& chunk)
            {
                // Some predelay and saturation are switched on so that their state, too, has to
                // carry across the cuts.
                auto params = allWet (mode, 20.0f);
                params.saturation = 0.3f;
                stage->reverb.process (chunk, stage->scratch, params);
            },
            1.0e-5f);
    }
}
