/*
 * Exercises the de-room processor both through whole process calls and by calling its correction
 * EQ and tail suppressor directly. Without an analyzer, or with an empty map, it runs in general
 * mode with two EQs. With a non-empty published map, one gain follows the depth at the timeline
 * position set before each chunk. Both modes share one 2048-sample delay line, so many tests
 * compare the output with the delayed input, while others read gains, peaks and coefficients
 * between chunks. Ramped values are mostly set with a jump, so the next chunk sees them at full
 * size.
 */
#include "dsp/clean/ProDeroom.h"
#include "dsp/engine/DspEngineCore.h"

#include "dsp/clean/DeroomFixture.h"
#include "support/ChunkInvariance.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace DeroomFixture;
using ZuvovIvez::ProDeroom;

namespace
{
// The -300 dB floor keeps a magnitude of zero finite, so a comparison never meets minus infinity.
double bandDb (const CookbookBiquad::FilterSet& band, double hz)
{
    return juce::Decibels::gainToDecibels (band.state->getMagnitudeForFrequency (hz, rate), -300.0);
}

// Evaluates the section's transfer function on the unit circle, in nested form with a0 taken as 1.
// At 0 Hz z is 1 and the gain is (b0 + b1 + b2) / (1 + a1 + a2); at half the sample rate z is -1
// and b1 and a1 change sign.
double bandDb (const BiquadSection::Coefficients& c, double hz)
{
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate); // z^-1
    const auto response = ((double) c.b0 + z * ((double) c.b1 + z * (double) c.b2)) / (1.0 + z * ((double) c.a1 + z * (double) c.a2));
    return Measures::decibels (std::abs (response));
}

// Returns a snapshot by value, so a later rebuild of the band can't alter what a test stored. A
// second-order JUCE filter keeps five coefficients with a0 divided out; the sixth element stays 0
// and has no effect on comparisons.
std::array<float, 6> coefficientsOf (const CookbookBiquad::FilterSet& band)
{
    std::array<float, 6> values {};
    std::copy_n (band.state->getRawCoefficients(), 5, values.begin());
    return values;
}

/** The map gain after every sample of a run in one-sample chunks from timeline position firstPosition. */
std::vector<float> mapGainPerSample (ProDeroom& deroom, juce::AudioBuffer<float> input, int64_t firstPosition)
{
    // With one sample per chunk, the gain read in the callback belongs to exactly that sample, so
    // gains[i] goes with input sample i. The buffer is a by-value copy, which leaves the caller's
    // signal untouched.
    std::vector<float> gains;
    run (deroom, input, 1, firstPosition, [&] (int, int)
         { gains.push_back (deroom.mapGain); });
    return gains;
}

/** The map-gain target that a map depth gives at an amount, held at the 0.6 floor. */
float mapTarget (float amount, float depth)
{
    // Depth 1 at full amount asks for -4.5 dB, a factor of 0.596, which the floor lifts to 0.6.
    // Depth 0.5 gives -2.25 dB or 0.772, above the floor. A depth of 0.01 or less counts as no
    // room at all.
    return depth > 0.01f ? std::max (0.6f, std::pow (10.0f, -4.5f * amount * depth / 20.0f)) : 1.0f;
}
} // namespace

TEST (DeroomGeneralMode, AtRestIsAPureDelayOfExactly2048Samples)
{
    ZuvovIvez::RoomAnalyzer emptyMap;
    publishRoomMap (emptyMap, {});

    // The cast gives both list entries the same pointer type, which the braced list needs to
    // deduce its element type. A null analyzer and an empty map have to behave alike.
    for (const ZuvovIvez::RoomAnalyzer* analyzer : { (ZuvovIvez::RoomAnalyzer*) nullptr, &emptyMap })
        for (const int chunkSize : { 1, 17, 512 })
        {
            // A chunk of 17 does not divide 2048, so the delay is also tested where chunk borders
            // never line up with it at first. Exact equality below means that even rounding from
            // an idle filter would fail.
            auto deroom = makeDeroom (512, 2, 0.0f, 200.0f);
            deroom->roomAnalyzer = analyzer;
            const auto input = Signals::speechLikeBursts (2, 12000, rate, 3);
            auto output = input;

            run (*deroom, output, chunkSize);

            EXPECT_EQ (largestDelayError (input, output), 0.0f) << chunkSize;
            EXPECT_EQ (deroom->reductionDb, 0.0f);
        }
}

TEST (DeroomGeneralMode, CorrectionBandsAtFullAmountFollowTheTail)
{
    // Expected gains at full amount for the two ends of the tail range. The low shelf, for
    // example, goes from -2 dB without a tail to -6 dB at 400 ms, and the high shelf is the one
    // band that lifts.
    struct Band
    {
        const char* what;
        double probeHz; // a peak's centre, or far beyond a shelf's corner
        double longTailDb;
        double noTailDb;
    };
    const Band bands[] = {
        { "low shelf 350 Hz", 0.0, -6.0, -2.0 },
        { "peak 150 Hz", 150.0, -4.0, -1.0 },
        { "peak 350 Hz", 350.0, -4.0, -1.5 },
        { "peak 700 Hz", 700.0, -3.0, -1.0 },
        { "high shelf 4 kHz", 24000.0, 2.0, 0.5 },
    };

    ProDeroom deroom;
    deroom.prepare (rate, 512, 2);

    // Flat coefficients after prepare matter because the bands exist before the first update has
    // computed them.
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR (bandDb (deroom.correctionEq[k], bands[k].probeHz), 0.0, 1.0e-4) << bands[k].what << " is flat when prepared";

    for (const auto& [tail, longTail] : { std::pair { 400.0f, true }, std::pair { 0.0f, false } })
    {
        // Called directly, without audio, so the result depends on just these two arguments and
        // not on the ramps or the rebuild steps.
        deroom.updateCorrectionEQ (1.0f, tail);

        for (size_t k = 0; k < 5; ++k)
            EXPECT_NEAR (bandDb (deroom.correctionEq[k], bands[k].probeHz), longTail ? bands[k].longTailDb : bands[k].noTailDb, 0.05)
                << bands[k].what << ", tail " << tail;
    }
}

TEST (DeroomGeneralMode, CorrectionEqFollowsTheRampsOnlyBeyondItsSteps)
{
    // A chunk of 480 samples is 10 ms. Silence is enough here, since the test looks at
    // coefficients and not at the output.
    auto deroom = makeDeroom (480, 1, 1.0f, 400.0f);
    juce::AudioBuffer<float> chunk (1, 480);
    chunk.clear();
    deroom->process (chunk);
    EXPECT_NEAR (bandDb (deroom->correctionEq[0], 0.0), -6.0, 0.05) << "the first chunk computes the EQ";

    // Peak 150 Hz is compared bit for bit: a tail of 400.4 ms differs from the 400 ms in use by
    // 0.4 ms, too little for a rebuild, and any recomputation would probably show in the
    // coefficients.
    const auto before = coefficientsOf (deroom->correctionEq[1]);
    deroom->tailMs.setCurrentAndTargetValue (400.4f); // within the 0.5 ms step
    deroom->process (chunk);
    EXPECT_EQ (coefficientsOf (deroom->correctionEq[1]), before);

    // Halving the amount is far beyond the step, so the bands are rebuilt: the 150 Hz peak goes
    // from -4 dB to -2 dB, and lastAmount records the amount that the current coefficients were
    // made with.
    deroom->amount.setCurrentAndTargetValue (0.5f);
    deroom->process (chunk);
    EXPECT_NEAR (bandDb (deroom->correctionEq[1], 150.0), -2.0, 0.05);
    EXPECT_FLOAT_EQ (deroom->lastAmount, 0.5f);
}

TEST (DeroomGeneralMode, PresenceGlidesToItsVoicingAndStopsOnceDecayed)
{
    constexpr int chunkSize = 480;
    const std::array<float, 4> fullDb { 4.0f, 8.0f, 10.0f, 7.0f };
    // Amount 0 keeps the correction and the suppressor at rest, which leaves the presence bands as
    // the part that changes.
    auto deroom = makeDeroom (chunkSize, 2, 0.0f, 200.0f, 1.0f);
    juce::Random random (11);
    auto chunk = Signals::noise (random, 2, chunkSize, 0.1f);

    // Rising with 0.13 s, chunk by chunk, to +4 dB at 700 Hz, +8 dB at 2.5 kHz and shelves of +10 dB at 4.5 kHz and
    // +7 dB at 10 kHz (their full lift shows at Nyquist).
    for (int n = 1; n <= 300; ++n)
    {
        deroom->process (chunk);

        // Checked at two points of the glide: 13 chunks are 0.13 s, one time constant, where the 4
        // dB band has reached about 2.53 dB; 300 chunks are 3 s, where the glide is complete. The
        // condition in the loop header skips the other chunks.
        for (size_t k = 0; k < 4 && (n == 13 || n == 300); ++k)
            EXPECT_NEAR (deroom->presenceEq.presenceDb[k], fullDb[k] * (1.0 - std::exp (-(double) (n * chunkSize) / (0.13 * rate))),
                         1.0e-3 * fullDb[k])
                << "band " << k << " after " << n;
    }

    const std::array<double, 4> probeHz { 700.0, 2500.0, 24000.0, 24000.0 };

    // The smoothed dB values alone don't prove that the filters follow, so the response of the
    // actual coefficients is measured too.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (bandDb (deroom->presenceEq.coefficients[k], probeHz[k]), fullDb[k], 0.05) << "band " << k;

    // Off: once every band has decayed to 0.01 dB or less the EQ stops and the de-room is a plain delay again.
    deroom->presence = 0.0f;

    // These chunks last 2 s. At the 0.13 s constant of the rise, 10 dB would need about 0.9 s to
    // fall to 0.01 dB.
    for (int n = 0; n < 200; ++n)
        deroom->process (chunk);

    const auto rest = deroom->presenceEq.presenceDb;
    EXPECT_LE (*std::max_element (rest.begin(), rest.end()), 0.01f);

    // The first 2048 output samples still come from the noise left in the delay line. The
    // comparison therefore starts at output 4096, which must equal input 2048 exactly.
    const auto input = Signals::speechLikeBursts (2, 3 * latency, rate, 4);
    auto output = input;
    run (*deroom, output, chunkSize, -1);

    // An unchanged residue shows that the glide itself has stopped, since a running one would keep
    // shrinking these values.
    EXPECT_EQ (deroom->presenceEq.presenceDb, rest);
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (output.getSample (0, i + 2 * latency), input.getSample (0, i + latency)) << "the presence bands no longer run";
}

TEST (DeroomMapMode, LooksTheMapUpAtTheTimelineSampleBeingOutput)
{
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (20000, 60000, 1.0f) });
    ZuvovIvez::RoomMap map;
    // A local copy of the published map, from which the expected depths are computed independently
    // of the processor.
    map.regions = { roomTail (20000, 60000, 1.0f) };
    constexpr int64_t firstPosition = 5000;

    for (const int upstream : { 0, 100, 7200 })
    {
        auto deroom = makeDeroom (512, 1, 1.0f, 200.0f);
        deroom->roomAnalyzer = &analyzer;
        deroom->upstreamLatency = upstream;
        const auto gains = mapGainPerSample (*deroom, Signals::constant (1, 30000, 0.1f), firstPosition);

        int expectedFirstCut = -1;

        for (int i = 0; i < (int) gains.size() && expectedFirstCut < 0; ++i)
        {
            // The sample leaving the delay entered latency + upstream samples earlier, so the map
            // is read at that older position. With no upstream latency, input sample 17048 reads
            // timeline 20000 (5000 + 17048 - 2048); with 7200 upstream it takes sample 24248 to
            // get there, still inside the 30000-sample run.
            const auto t = firstPosition + i - (latency + upstream);
            // The deeper of the depths at t and 512 samples before counts, so a cut lasts 512
            // samples longer than its region.
            if (std::max (roomDepthsAt (map, t).maxDepth, roomDepthsAt (map, t - 512).maxDepth) > 0.01f)
                expectedFirstCut = i;
        }

        const auto firstCut = (int) (std::find_if (gains.begin(), gains.end(), [] (float g)
                                                   { return g < 1.0f; })
                                     - gains.begin());
        // Guards against an empty comparison: -1 would mean that the run never reached the region.
        ASSERT_GT (expectedFirstCut, 0);
        EXPECT_EQ (firstCut, expectedFirstCut) << "upstream latency " << upstream;
    }
}

TEST (DeroomMapMode, GainStopsAtItsFloorAndHoldsAfterADeepTarget)
{
    ZuvovIvez::RoomMap map;

    // Deep maps: the gain settles at the 0.6 floor and never below, whether the cut is 4.5 dB or 135 dB.
    for (const float depth : { 1.0f, 30.0f })
    {
        // Depth 1 lands just under the floor (0.596) and depth 30 far below it, so both sides of
        // the limit get tested. The minimum has no tolerance, while the settled value has a small
        // one because the gain approaches its target gradually.
        ZuvovIvez::RoomAnalyzer analyzer;
        publishRoomMap (analyzer, { roomTail (4000, 40000, depth) });
        auto deroom = makeDeroom (512, 1, 1.0f, 200.0f);
        deroom->roomAnalyzer = &analyzer;
        const auto gains = mapGainPerSample (*deroom, Signals::constant (1, 40000, 0.1f), 0);

        EXPECT_GE (*std::min_element (gains.begin(), gains.end()), 0.6f) << depth;
        EXPECT_NEAR (gains.back(), 0.6f, 5.0e-4f) << depth;
    }

    // A target of 0.77 (depth 0.5) holds the gain for 16384 samples after the target rises above 0.85.
    ZuvovIvez::RoomAnalyzer analyzer;
    map.regions = { roomTail (4000, 40000, 0.5f) };
    publishRoomMap (analyzer, map.regions);
    auto deroom = makeDeroom (512, 1, 1.0f, 200.0f);
    deroom->roomAnalyzer = &analyzer;
    const auto gains = mapGainPerSample (*deroom, Signals::constant (1, 120000, 0.1f), 0);

    // Finds the last sample whose target is still deep enough to arm the hold. The latency and the
    // 512-sample look-back move it beyond timeline sample 40000.
    int lastDeepTarget = -1;
    for (int i = 0; i < (int) gains.size(); ++i)
    {
        const auto t = (int64_t) i - latency;
        if (mapTarget (1.0f, std::max (roomDepthsAt (map, t).maxDepth, roomDepthsAt (map, t - 512).maxDepth)) < 0.85f)
            lastDeepTarget = i;
    }

    ASSERT_GT (lastDeepTarget, 40000);
    EXPECT_NEAR (gains[(size_t) lastDeepTarget], mapTarget (1.0f, 0.5f), 1.0e-3f);
    // The exact edge of the hold: 16383 samples later the gain is still bit-identical, and one
    // sample after that it has begun to rise. A change of the hold length by a single sample fails
    // one of these two lines.
    EXPECT_EQ (gains[(size_t) lastDeepTarget + 16383], gains[(size_t) lastDeepTarget]);
    EXPECT_GT (gains[(size_t) lastDeepTarget + 16384], gains[(size_t) lastDeepTarget]);
    EXPECT_NEAR (gains.back(), 1.0f, 0.02f) << "then it relaxes toward 1 with 0.25 s";
}

TEST (DeroomMapMode, WithoutATimelinePositionTheDelayRunsOnAndTheGainRelaxes)
{
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (0, 1 << 30, 1.0f) });

    // At amount 0 the map gain stays 1 and the suppressor rests: whatever the positions, a pure 2048-sample delay.
    auto resting = makeDeroom (512, 2, 0.0f, 200.0f);
    resting->roomAnalyzer = &analyzer;
    const auto input = Signals::speechLikeBursts (2, 20 * 512, rate, 5);
    auto output = input;
    int chunkIndex = 0;
    ChunkInvariance::runInChunks (output, 512, [&] (juce::AudioBuffer<float>& chunk)
                                  {
                                      // Four chunks with a position alternate with four at -1,
                                      // which means no position, so the delay has to survive every
                                      // switch in both directions.
                                      resting->roomPosition = (chunkIndex / 4) % 2 == 0 ? 512 * chunkIndex : -1;
                                      ++chunkIndex;
                                      resting->process (chunk); });
    EXPECT_EQ (largestDelayError (input, output), 0.0f);

    // At full amount the gain reaches the floor with positions, then relaxes without them as if the depth were 0.
    auto deroom = makeDeroom (512, 1, 1.0f, 200.0f);
    deroom->roomAnalyzer = &analyzer;
    auto voice = Signals::constant (1, 48000, 0.1f);
    run (*deroom, voice, 512, 0);
    ASSERT_NEAR (deroom->mapGain, 0.6f, 5.0e-4f);

    // The run covers the 16384-sample hold plus one second of relaxing. Four time constants of
    // 0.25 s bring the gain from 0.6 to about 0.99, and the sorted check also rules out any dip on
    // the way.
    const auto gains = mapGainPerSample (*deroom, Signals::constant (1, 16384 + 48000, 0.1f), -1);
    EXPECT_EQ (gains[16000], gains[0]) << "held first";
    EXPECT_GT (gains.back(), 0.95f);
    EXPECT_TRUE (std::is_sorted (gains.begin(), gains.end()));
}

TEST (DeroomModes, BothModesReadOneContinuouslyWrittenDelayLine)
{
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (0, 1 << 30, 1.0f) });
    auto deroom = makeDeroom (700, 2, 0.0f, 200.0f);
    const auto input = Signals::speechLikeBursts (2, 30 * 700, rate, 6);
    auto output = input;
    int chunkIndex = 0;

    ChunkInvariance::runInChunks (output, 700, [&] (juce::AudioBuffer<float>& chunk)
                                  {
                                      // Three chunks in map mode alternate with three in general
                                      // mode. At amount 0 both are pure delays, so a mode that
                                      // skipped writing the line would leave a gap that shows
                                      // after the next switch.
                                      deroom->roomAnalyzer = (chunkIndex / 3) % 2 == 0 ? &analyzer : nullptr;
                                      // The index is advanced here, after the mode choice above
                                      // has used it; swapping the two lines would shift the
                                      // alternation by a chunk.
                                      deroom->roomPosition = 700 * chunkIndex++;
                                      deroom->process (chunk); });

    EXPECT_EQ (largestDelayError (input, output), 0.0f);
}

TEST (DeroomMapMode, NeitherEqRunsAndBothKeepTheirStateUntilGeneralModeReturns)
{
    constexpr int chunkSize = 480;
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (0, 1 << 30, 0.3f) });
    auto deroom = makeDeroom (chunkSize, 2, 1.0f, 300.0f, 1.0f);
    juce::Random random (12);
    auto chunk = Signals::noise (random, 2, chunkSize, 0.1f);

    // No analyzer is attached yet, so these 0.2 s run in general mode and let both EQs reach a
    // state worth preserving.
    for (int n = 0; n < 20; ++n)
        deroom->process (chunk);

    const auto presence = deroom->presenceEq.presenceDb;
    const auto correction = coefficientsOf (deroom->correctionEq[0]);
    ASSERT_GT (presence[1], 1.0f);

    // Amount and tail change together with the mode, by more than the rebuild steps. If the
    // correction EQ ran in map mode, its coefficients and lastAmount would move.
    deroom->roomAnalyzer = &analyzer;
    deroom->amount.setCurrentAndTargetValue (0.4f);
    deroom->tailMs.setCurrentAndTargetValue (100.0f);

    for (int n = 0; n < 20; ++n)
    {
        deroom->roomPosition = n * chunkSize;
        deroom->process (chunk);
    }

    EXPECT_EQ (deroom->presenceEq.presenceDb, presence);
    EXPECT_EQ (coefficientsOf (deroom->correctionEq[0]), correction);
    EXPECT_FLOAT_EQ (deroom->lastAmount, 1.0f);
    EXPECT_LT (deroom->mapGain, 1.0f);

    // The analyzer stays attached; publishing an empty map is enough to leave map mode.
    publishRoomMap (analyzer, {}); // an empty map: general mode again
    deroom->process (chunk);
    // Presence continues upward from its frozen value and does not restart at 0. The low shelf is
    // rebuilt with the new settings: a 100 ms tail is a quarter of 400 ms, so the cut is 0.4 x (2
    // + 4 x 0.25) = 1.2 dB.
    EXPECT_GT (deroom->presenceEq.presenceDb[1], presence[1]);
    EXPECT_NEAR (bandDb (deroom->correctionEq[0], 0.0), -0.4 * (2.0 + 4.0 * 0.25), 0.05);
}

TEST (DeroomMapMode, OutputPlusDeltaIsTheInputDelayedByTheLatency)
{
    constexpr int blockSize = 512;
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (8000, 30000, 0.8f), roomTail (50000, 70000, 0.4f) });

    // Runs through the whole engine, because its cleanup stage owns the delta bus that collects
    // what was removed.
    DspEngineCore core;
    core.prepareCleanup (rate, blockSize, 2);
    core.setUpForMode (false);
    core.cleanEnabled = core.deroomEnabled = true;
    core.proDeroom.roomAnalyzer = &analyzer;
    core.proDeroom.amount.setTargetValue (1.0f);

    const auto input = Signals::speechLikeBursts (2, 160 * blockSize, rate, 8);
    auto output = input;
    juce::AudioBuffer<float> delta (2, input.getNumSamples());
    int start = 0;

    ChunkInvariance::runInChunks (output, blockSize, [&] (juce::AudioBuffer<float>& chunk)
                                  {
                                      core.proDeroom.roomPosition = start;
                                      EXPECT_FALSE (core.processClean (chunk));
                                      // The bus is read from sample 0 after each chunk, so its
                                      // content is copied to the running position before the next
                                      // chunk is processed.
                                      for (int c = 0; c < 2; ++c)
                                          delta.copyFrom (c, start, core.cleanupStage.deltaBus, c, 0, chunk.getNumSamples());
                                      start += chunk.getNumSamples(); });

    for (int c = 0; c < 2; ++c)
        output.addFrom (c, 0, delta, c, 0, output.getNumSamples());

    // The tolerance covers float rounding in the subtraction and the sum. The checks that follow
    // keep the test meaningful, since a stage that removed nothing would also add up to the input.
    EXPECT_LE (largestDelayError (input, output), 2.0e-6f);
    EXPECT_LT (core.proDeroom.reductionDb, -1.0f);
    EXPECT_GT (delta.getMagnitude (0, input.getNumSamples()), 0.01f) << "the map gain and the suppressor removed something";
}

TEST (DeroomMapMode, ChunkingDoesNotChangeTheResult)
{
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (6000, 15000, 0.9f), roomTail (30000, 36000, 0.5f) });
    const auto input = Signals::speechLikeBursts (2, 48000, rate, 9);

    // Position travels with its processor, so each chunking starts from timeline 0 with its own
    // fresh state.
    struct Stage
    {
        std::unique_ptr<ProDeroom> deroom;
        int64_t position = 0;
    };

    ChunkInvariance::expectInvariant (
        input,
        [&] (int maxBlock)
        {
            Stage stage { makeDeroom (maxBlock, 2, 0.8f, 250.0f) };
            stage.deroom->roomAnalyzer = &analyzer;
            return stage;
        },
        [] (Stage& stage, juce::AudioBuffer<float>& chunk)
        {
            // The position must be set before processing and advanced by the actual chunk length,
            // otherwise different chunk sizes would read the map at different places.
            stage.deroom->roomPosition = stage.position;
            stage.deroom->process (chunk);
            stage.position += chunk.getNumSamples();
        });
}

TEST (DeroomModes, NonFiniteInputLeavesAsSilenceInEitherMode)
{
    ZuvovIvez::RoomAnalyzer analyzer;
    publishRoomMap (analyzer, { roomTail (0, 1 << 30, 0.7f) });

    for (const ZuvovIvez::RoomAnalyzer* map : { (ZuvovIvez::RoomAnalyzer*) nullptr, &analyzer })
    {
        auto deroom = makeDeroom (512, 2, 1.0f, 400.0f, 1.0f);
        deroom->roomAnalyzer = map;
        auto buffer = Signals::speechLikeBursts (2, 8192, rate, 10);
        // Both bad samples arrive in the first chunk and are due at the output 2048 samples later,
        // well within the 8192 samples, so the check covers their way through the delay as well.
        buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        buffer.setSample (1, 200, std::numeric_limits<float>::infinity());

        run (*deroom, buffer, 512);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << (map != nullptr ? "map mode" : "general mode");
    }
}

TEST (DeroomTailSuppressor, PeaksDecayWithTheTimeConstantOfTheTail)
{
    struct Case
    {
        float tailMs;
        double tauSeconds;
    };
    // The values fit 2.4 times the tail, limited to 0.2 to 1 s: 200 ms gives 0.48 s, while 30 ms
    // (0.072 s) and 1000 ms (2.4 s) end at the limits.
    const Case cases[] = { { 30.0f, 0.2 }, { 200.0f, 0.48 }, { 400.0f, 0.96 }, { 1000.0f, 1.0 } };
    // Each band scales that constant. At a tail of 200 ms the last band decays with 0.6 x 0.48 =
    // 0.288 s.
    const std::array<double, 4> bandScale { 1.25, 1.0, 0.9, 0.6 };

    for (const auto& c : cases)
    {
        ProDeroom deroom;
        deroom.prepare (rate, 4800, 1);
        auto burst = Signals::noise (13, 1, 4800, 0.3f);
        juce::dsp::AudioBlock<float> burstBlock (burst);
        deroom.applyTailSuppression (burstBlock, 0.5f, c.tailMs);

        juce::AudioBuffer<float> silence (1, 4800);
        silence.clear();
        juce::dsp::AudioBlock<float> silenceBlock (silence);
        // The first 100 ms of silence outlast the hold, so the next 100 ms contain pure
        // exponential decay.
        deroom.applyTailSuppression (silenceBlock, 0.5f, c.tailMs); // past the 35 ms hold
        const auto before = deroom.bandPeak;
        deroom.applyTailSuppression (silenceBlock, 0.5f, c.tailMs);

        for (size_t k = 0; k < 4; ++k)
        {
            // Over 0.1 s a peak shrinks by exp(-0.1 / tau). Solving for tau and dividing by the
            // band's scale leaves the constant that all four bands share.
            const auto tau = 0.1 / std::log ((double) before[k] / (double) deroom.bandPeak[k]) / bandScale[k];
            EXPECT_NEAR (tau, c.tauSeconds, 5.0e-3 * c.tauSeconds) << "tail " << c.tailMs << " ms, band " << k;
        }
    }
}

TEST (DeroomTailSuppressor, OnlyLowersAndLeavesABandNearItsPeakAlone)
{
    ProDeroom deroom;
    deroom.prepare (rate, 48000, 2);

    // A steady tone keeps every band at or above 63 % of its held peak: once the gains stand at 1 they stay there.
    auto warmUp = Signals::sine (2, 24000, 1000.0, rate, 0.3f);
    juce::dsp::AudioBlock<float> warmUpBlock (warmUp);
    deroom.applyTailSuppression (warmUpBlock, 1.0f, 400.0f);
    // The onset of the tone may have lowered the gains, so they are set to 1 by hand once the
    // peaks have settled.
    deroom.bandGain.fill (1.0f);

    // The warm-up holds 500 whole cycles of 1 kHz, so this tone joins it without a phase jump that
    // could disturb the bands.
    auto tone = Signals::sine (2, 24000, 1000.0, rate, 0.3f, 24000);
    const auto toneInput = tone;
    juce::dsp::AudioBlock<float> toneBlock (tone);
    deroom.applyTailSuppression (toneBlock, 1.0f, 400.0f);

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (deroom.bandGain[k], 1.0f) << k;
    EXPECT_EQ (deroom.lastGain, 1.0f);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        ASSERT_NEAR (tone.getSample (0, i), toneInput.getSample (0, i), 1.0e-6f) << "the bands add up to the input";

    // Speech with gaps: gains fall in the tails, never rise above 1, and lastGain is the smallest audible band's.
    const auto speech = Signals::speechLikeBursts (2, 96000, rate, 14);
    float smallest = 1.0f;

    // Pieces of 64 samples let the test see lastGain often enough to catch the dips between
    // bursts; 96000 is a multiple of 64, so no copy runs past the end.
    for (int start = 0; start < speech.getNumSamples(); start += 64)
    {
        juce::AudioBuffer<float> piece (2, 64);
        for (int c = 0; c < 2; ++c)
            piece.copyFrom (c, 0, speech, c, start, 64);
        juce::dsp::AudioBlock<float> block (piece);
        deroom.applyTailSuppression (block, 1.0f, 400.0f);

        for (size_t k = 0; k < 4; ++k)
            ASSERT_LE (deroom.bandGain[k], 1.0f);
        ASSERT_LE (deroom.lastGain, 1.0f);
        smallest = std::min (smallest, deroom.lastGain);
    }

    EXPECT_LT (smallest, 0.5f);
}

TEST (DeroomTailSuppressor, HandlesEightChannelsAndLeavesTheRestAlone)
{
    ProDeroom deroom;
    deroom.prepare (rate, 16000, 10);
    const auto input = Signals::speechLikeBursts (10, 16000, rate, 15);
    auto output = input;
    juce::dsp::AudioBlock<float> block (output);

    deroom.applyTailSuppression (block, 1.0f, 400.0f);

    for (int c = 0; c < 10; ++c)
    {
        float difference = 0.0f;
        for (int i = 0; i < input.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (output.getSample (c, i) - input.getSample (c, i)));

        // The first eight channels must change audibly, and the last two must come through bit for
        // bit.
        if (c < 8)
            EXPECT_GT (difference, 1.0e-3f) << c;
        else
            EXPECT_EQ (difference, 0.0f) << c;
    }
}

TEST (DeroomTailSuppressor, RestsAtAmountZero)
{
    ProDeroom deroom;
    deroom.prepare (rate, 4800, 2);
    // Preset to a value other than 1, so the check proves that the resting call resets it.
    deroom.lastGain = 0.5f;
    const auto input = Signals::speechLikeBursts (2, 4800, rate, 16);
    auto output = input;
    juce::dsp::AudioBlock<float> block (output);

    // An amount of 0.001 already counts as zero. The block is processed in place without delay, so
    // input and output are compared at the same index.
    deroom.applyTailSuppression (block, 0.001f, 400.0f);

    EXPECT_EQ (deroom.lastGain, 1.0f);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i));
}
