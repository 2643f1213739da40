#include <gtest/gtest.h>

#include "dsp/common/DecibelGain.h"
#include "dsp/engine/LimiterProcessor.h"
#include "support/BandLimitedPeak.h"
#include "support/ChunkInvariance.h"
#include "support/SibilantVoice.h"
#include "support/Signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
LimiterProcessor makeLimiter (double rate, bool live, float lookaheadMs, float ceilingDb = -1.0f)
{
    LimiterProcessor limiter;
    limiter.prepare (rate, 2, 512);
    limiter.live = live;
    limiter.lookaheadMs = lookaheadMs;
    limiter.ceilingDb.setCurrentAndTargetValue (ceilingDb);
    return limiter;
}

juce::AudioBuffer<float> stereoSine (int length, double hz, double rate, float amplitude)
{
    return Signals::sine (2, length, hz, rate, amplitude);
}

/** Runs the limiter over a whole buffer in chunks of the given size. */
void runInChunks (LimiterProcessor& limiter, juce::AudioBuffer<float>& buffer, int chunk)
{
    ChunkInvariance::runInChunks (buffer, chunk, [&] (juce::AudioBuffer<float>& view)
                                  { limiter.process (view, view.getNumSamples()); });
}

/** What the frame-by-frame reading of the steps keeps: every input sample of every channel and every wanted gain. */
struct StepRecord
{
    std::vector<std::vector<float>> inputs { 2 };
    std::vector<std::vector<float>> topBandOutputs { 2 };
    std::vector<float> wanted;
};

/** The limiter's steps for one chunk as they read, frame by frame, on plain histories: the estimate of every frame
    (the new sample and the eight points between the ninth and the eighth newest sample, raised by the top band's
    margin; without the lookahead those
    take too, the three points between the two newest samples, and the level is read 0.5 dB high), the wanted gain of
    the knee, its lowest value over the last la + 1 frames, the attack toward that with a time constant of 0.2 ms or
    an eighth of the lookahead left after the estimate's eight samples (immediate without), hold, the release up to
    that wanted gain at most, a gain of 60 dB of reduction at most, and the gain applied to the sample of la frames
    ago. Runs on a limiter prepared like the one under test, whose envelope fields it uses. */
void limitFrameByFrame (LimiterProcessor& l, StepRecord& record, juce::AudioBuffer<float>& buffer)
{
    const auto fs = (float) l.sampleRate;
    const int la = l.computeLookaheadSamples();
    const auto& kernel = LimiterPeakEstimate::kernel();
    const bool newestToo = la < LimiterPeakEstimate::delaySamples;
    const float marginDb = newestToo ? 0.5f : 0.0f;
    const float attackFrames = std::min (0.0002f * fs, (float) std::max (0, la - LimiterPeakEstimate::delaySamples) / 8.0f);
    const float attack = attackFrames > 0.0f ? std::exp (-1.0f / attackFrames) : 0.0f;
    const float fast = std::exp (-1.0f / (std::max (0.5f * l.releaseMs, 30.0f) * 0.001f * fs));
    const float slow = std::exp (-1.0f / (3.0f * l.releaseMs * 0.001f * fs));
    const auto busyWindow = (int32_t) (0.02f * fs);
    float lowest = 1.0f;

    for (int frame = 0; frame < buffer.getNumSamples(); ++frame)
    {
        const float ceiling = l.ceilingDb.getNextValue();
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto& input = record.inputs[(size_t) ch];
            input.push_back (buffer.getSample (ch, frame));
            peak = std::max (peak, std::abs (input.back()));
            const auto pointOf = [&input] (const auto& weightsByTap, size_t point)
            {
                float sum = 0.0f;
                for (size_t j = 0; j < weightsByTap.size() && j < input.size(); ++j)
                    sum += weightsByTap[j][point] * input[input.size() - 1 - j];
                return std::abs (sum);
            };
            std::array<float, LimiterPeakEstimate::taps> newestFirst {};
            for (size_t j = 0; j < newestFirst.size() && j < input.size(); ++j)
                newestFirst[j] = input[input.size() - 1 - j];
            auto& outputs = record.topBandOutputs[(size_t) ch];
            outputs.push_back (LimiterTopBand::outputMagnitude (newestFirst.data()));
            const float topBandMargin = *std::max_element (outputs.end() - std::min ((int) outputs.size(), LimiterTopBand::window), outputs.end());
            for (size_t k = 0; k < (size_t) LimiterPeakEstimate::phases; ++k)
                peak = std::max (peak, pointOf (kernel.byTap, k) + topBandMargin);
            for (size_t k = 0; k < 3 && newestToo; ++k)
                peak = std::max (peak, pointOf (kernel.newestByTap, k));
        }

        const float levelDb = (peak > 0.0f ? std::max (20.0f * std::log10 (peak), -120.0f) : -120.0f) + marginDb;
        record.wanted.push_back (DecibelGain::toGain (LimiterProcessor::gainReductionDb (levelDb, ceiling)));
        const float wanted = *std::min_element (record.wanted.end() - std::min ((int) record.wanted.size(), la + 1), record.wanted.end());
        if (l.gain > wanted)
        {
            l.gain = l.gain * attack + wanted * (1.0f - attack);
            l.holdCounter = (int32_t) (0.002f * fs);
            l.busyCounter = std::min (l.busyCounter + 1, 4 * busyWindow);
        }
        else if (l.holdCounter > 0)
        {
            --l.holdCounter;
            l.busyCounter = std::min (l.busyCounter + 1, 4 * busyWindow);
        }
        else
        {
            const float k = std::clamp ((float) l.busyCounter / (float) std::max (busyWindow, 1), 0.0f, 1.0f);
            const float coefficient = fast + k * (slow - fast);
            l.gain = std::min (l.gain * coefficient + (1.0f - coefficient), wanted);
            l.busyCounter = std::max (l.busyCounter, 1) - 1;
        }
        l.gain = std::clamp (l.gain, 0.001f, 1.0f);
        lowest = std::min (lowest, l.gain);

        const float ceilingGain = DecibelGain::toGain (ceiling);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto& input = record.inputs[(size_t) ch];
            const float delayed = (int) input.size() > la ? input[input.size() - 1 - (size_t) la] : 0.0f;
            buffer.setSample (ch, frame, std::clamp (delayed * l.gain, -ceilingGain, ceilingGain));
        }
    }

    l.reductionDb = DecibelGain::fromGain (lowest, -48.0f);
}

int firstNonZero (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (LimiterProcessor, FullScaleSineNeverExceedsTheCeilingAtAnyBlockSize)
{
    const float ceiling = std::pow (10.0f, -1.0f / 20.0f);
    for (bool live : { true, false })
        for (int chunk : ChunkInvariance::chunkSizes)
        {
            auto limiter = makeLimiter (48000.0, live, 2.0f);
            auto buffer = stereoSine (48000, 997.0, 48000.0, 1.0f);
            runInChunks (limiter, buffer, chunk);

            EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), ceiling) << "chunk " << chunk << " live " << live;
            EXPECT_NEAR (limiter.reductionDb, live ? -1.5f : -1.0f, 0.3f); // LIVE reads levels 0.5 dB high
        }
}

TEST (LimiterProcessor, SoftKneeAroundTheCeiling)
{
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (-1.0f, -1.0f), -0.375f);
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (0.5f, -1.0f), -1.5f);
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (-2.5f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (5.0f, -1.0f), -6.0f);
}

TEST (LimiterProcessor, LookaheadDelayOnlyInPost)
{
    struct Case
    {
        double rate;
        bool live;
        float lookaheadMs;
        int expectedDelay;
    };
    for (const auto& c : { Case { 96000.0, false, 5.0f, 480 }, Case { 48000.0, false, 2.0f, 96 },
                           Case { 44100.0, false, 2.0f, 88 }, Case { 96000.0, true, 5.0f, 0 } })
    {
        auto limiter = makeLimiter (c.rate, c.live, c.lookaheadMs);
        EXPECT_EQ (limiter.computeLookaheadSamples(), c.expectedDelay);

        juce::AudioBuffer<float> impulse (2, 1024);
        impulse.clear();
        impulse.setSample (0, 0, 0.25f);
        limiter.process (impulse, 1024);

        EXPECT_EQ (firstNonZero (impulse), c.expectedDelay);
        EXPECT_FLOAT_EQ (impulse.getSample (0, c.expectedDelay), 0.25f); // well below the knee: untouched
    }
}

TEST (LimiterProcessor, TheDelayFollowsTheLookaheadLiveAndTheRateFromChunkToChunk)
{
    // One limiter through changes between chunks: each chunk's impulse comes out after the lookahead then in force.
    struct Step
    {
        double rate; // a new rate prepares the limiter again
        bool live;
        float lookaheadMs;
        int expectedDelay;
    };
    auto limiter = makeLimiter (48000.0, false, 2.0f);
    double preparedRate = 48000.0;
    for (const auto& step : { Step { 48000.0, false, 2.0f, 96 }, Step { 48000.0, false, 1.0f, 48 }, Step { 48000.0, true, 1.0f, 0 },
                              Step { 48000.0, false, 1.0f, 48 }, Step { 96000.0, false, 1.0f, 96 }, Step { 96000.0, false, 5.0f, 480 } })
    {
        if (step.rate != preparedRate)
        {
            limiter.prepare (step.rate, 2, 512);
            preparedRate = step.rate;
        }
        limiter.live = step.live;
        limiter.lookaheadMs = step.lookaheadMs;

        juce::AudioBuffer<float> impulse (2, 1024);
        impulse.clear();
        impulse.setSample (0, 0, 0.25f);
        limiter.process (impulse, 1024);
        EXPECT_EQ (firstNonZero (impulse), step.expectedDelay) << step.rate << " Hz, " << step.lookaheadMs << " ms, live " << step.live;
        EXPECT_EQ (limiter.lookaheadSamples, step.expectedDelay);
    }
}

TEST (LimiterProcessor, LookaheadCatchesThePeakBeforeItArrives)
{
    auto limiter = makeLimiter (48000.0, false, 5.0f);
    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.clear();
    for (int i = 1000; i < 1010; ++i)
        buffer.setSample (0, i, 4.0f); // a 12 dB overshoot
    limiter.process (buffer, 2048);

    // The gain is already down when the burst leaves the delay line; the clamp only trims the rest.
    EXPECT_LE (buffer.getMagnitude (0, 0, 2048), std::pow (10.0f, -1.0f / 20.0f));
    EXPECT_LT (limiter.reductionDb, -6.0f);
    EXPECT_GE (limiter.reductionDb, -48.0f);
}

TEST (LimiterProcessor, SampleCounterKeepsWorkingPastThirtyTwoBits)
{
    auto limiter = makeLimiter (48000.0, false, 5.0f);
    limiter.sampleCounter = std::numeric_limits<int32_t>::max() - 100;

    auto buffer = stereoSine (4800, 997.0, 48000.0, 2.0f);
    runInChunks (limiter, buffer, 256);

    EXPECT_GT (limiter.sampleCounter, (int64_t) std::numeric_limits<int32_t>::max());
    EXPECT_LE (buffer.getMagnitude (0, 0, 4800), std::pow (10.0f, -1.0f / 20.0f));
    EXPECT_LE (limiter.windowCount, limiter.computeLookaheadSamples() + 1); // stale entries still expire
}

TEST (LimiterProcessor, ReleasesBackToUnityAfterTheOverload)
{
    auto limiter = makeLimiter (48000.0, true, 0.0f);
    auto loud = stereoSine (4800, 997.0, 48000.0, 2.0f);
    limiter.process (loud, 4800);
    EXPECT_LT (limiter.gain, 0.6f);

    juce::AudioBuffer<float> quiet (2, 48000);
    quiet.clear();
    limiter.process (quiet, 48000);
    EXPECT_NEAR (limiter.gain, 1.0f, 1e-3f);
    limiter.process (quiet, 480);
    EXPECT_NEAR (limiter.reductionDb, 0.0f, 0.01f);
}

TEST (LimiterProcessor, OutputDoesNotDependOnTheChunkSize)
{
    // Speech-like bursts driven 12 dB into a -6 dB ceiling, with and without the lookahead: bit for bit.
    auto input = Signals::speechLikeBursts (2, 48000, 48000.0, 3);
    input.applyGain (4.0f);
    for (bool live : { true, false })
        ChunkInvariance::expectInvariant (
            input, [live] (int)
            { return makeLimiter (48000.0, live, 3.0f, -6.0f); },
            [] (LimiterProcessor& limiter, juce::AudioBuffer<float>& chunk)
            { limiter.process (chunk, chunk.getNumSamples()); });
}

TEST (LimiterProcessor, ComputesWhatItsStepsComputeFrameByFrame)
{
    // A quarter-rate tone whose samples stay below the knee of the -1 dB ceiling while its peaks between them do not,
    // then speech-like bursts at levels from well below the knee to 12 dB over it with the ceiling moving every
    // 100 ms and the release every 500 ms; in LIVE and with lookaheads of 0.5, 2 and 5 ms, in chunks of 37, 64 and
    // 512 frames, as a host's blocks (a chunk of 512 is worked in whole stretches of 128). At 4 kHz the 5 ms lookahead's delay ring is shorter than
    // the stretches of frames the limiter works in. Bit for bit: the stretches below the knee, held, released and
    // worked in runs, give the gains of the frame-by-frame steps.
    constexpr int toneLength = 24000;
    auto input = Signals::speechLikeBursts (2, 3 * 48000, 48000.0, 9);
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            input.setSample (ch, i, i < toneLength ? 0.9f * std::sin (juce::MathConstants<float>::halfPi * ((float) i + 0.5f)) : input.getSample (ch, i) * (0.25f + 2.0f * (float) ((i / 24000) % 3)));

    struct Case
    {
        bool live;
        float lookaheadMs;
        double rate;
    };
    for (const int chunk : { 37, 64, 512 })
        for (const auto& [live, lookaheadMs, rate] : { Case { true, 0.0f, 48000.0 }, Case { false, 0.5f, 48000.0 }, Case { false, 2.0f, 48000.0 },
                                                       Case { false, 5.0f, 48000.0 }, Case { false, 5.0f, 4000.0 } })
        {
            auto limiter = makeLimiter (rate, live, lookaheadMs);
            auto frameByFrame = makeLimiter (rate, live, lookaheadMs);
            StepRecord record;
            float largest = 0.0f, deepestDb = 0.0f;

            for (int start = 0; start + chunk <= input.getNumSamples(); start += chunk)
            {
                const float ceiling = start < toneLength ? -1.0f : -1.0f - 3.0f * (float) ((start / 4800) % 3);
                limiter.ceilingDb.setTargetValue (ceiling);
                frameByFrame.ceilingDb.setTargetValue (ceiling);
                limiter.releaseMs = frameByFrame.releaseMs = (start / 24000) % 2 == 0 ? 100.0f : 40.0f;

                juce::AudioBuffer<float> a (2, chunk), b (2, chunk);
                for (int ch = 0; ch < 2; ++ch)
                {
                    a.copyFrom (ch, 0, input, ch, start, chunk);
                    b.copyFrom (ch, 0, input, ch, start, chunk);
                }
                limiter.process (a, chunk);
                limitFrameByFrame (frameByFrame, record, b);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < chunk; ++i)
                        largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                largest = std::max (largest, std::abs (limiter.reductionDb - frameByFrame.reductionDb));
                deepestDb = std::min (deepestDb, limiter.reductionDb);
            }

            EXPECT_EQ (largest, 0.0f) << "lookahead " << lookaheadMs << " at " << rate << " in chunks of " << chunk;
            EXPECT_LT (deepestDb, -6.0f) << "the limiter worked hard";
        }
}

TEST (LimiterProcessor, TruePeakStaysAtTheCeiling)
{
    // Speech-like bursts driven until their peaks reach +6 dBFS, and a quarter-rate tone sampled 45 degrees off its
    // peaks (every sample 3 dB below them) 6 dB over full scale, through ceilings of 0 and -3 dB, measured at 16
    // points per sample on the band-limited signal. With a lookahead the output reaches the ceiling and stays within
    // 0.01 dB of it (0.05 dB where the tone starts and stops at full level). LIVE cannot see the samples after the one it sends, which the points between it and the one
    // before depend on: it reads levels 0.5 dB high and keeps these voiced bursts below the ceiling.
    const auto quarterRateTone = [] (int length, double rate)
    {
        // Silence at the end, so that the meter measures how the limiter ends the tone, not a cut of its own.
        juce::AudioBuffer<float> tone (2, length);
        tone.clear();
        for (int i = 0; i < length - (int) (0.1 * rate); ++i)
            for (int ch = 0; ch < 2; ++ch)
                tone.setSample (ch, i, 2.0f * std::sin (juce::MathConstants<float>::halfPi * (float) i + 0.25f * juce::MathConstants<float>::pi));
        return tone;
    };
    const auto hotSpeech = [] (int length, double rate)
    {
        auto bursts = Signals::speechLikeBursts (2, length, rate, 94);
        bursts.applyGain (4.0f);
        return bursts;
    };
    struct Case
    {
        const char* signal;
        std::function<juce::AudioBuffer<float> (int, double)> make;
        bool live;
        float lookaheadMs;
        double toleranceDb;
    };

    for (const auto& c : { Case { "hot speech", hotSpeech, true, 0.0f, 0.0 }, Case { "hot speech", hotSpeech, false, 0.5f, 0.01 },
                           Case { "hot speech", hotSpeech, false, 2.0f, 0.01 }, Case { "hot speech", hotSpeech, false, 5.0f, 0.01 },
                           Case { "quarter-rate tone", quarterRateTone, false, 0.5f, 0.05 },
                           Case { "quarter-rate tone", quarterRateTone, false, 2.0f, 0.05 },
                           Case { "quarter-rate tone", quarterRateTone, false, 5.0f, 0.05 } })
        for (const double rate : { 44100.0, 48000.0 })
            for (const float ceilingDb : { 0.0f, -3.0f })
            {
                auto limiter = makeLimiter (rate, c.live, c.lookaheadMs, ceilingDb);
                auto buffer = c.make ((int) (2.0 * rate), rate);
                runInChunks (limiter, buffer, 256);

                const double truePeakDb = 20.0 * std::log10 (BandLimitedPeak::ofChannel (buffer, 0)); // both channels alike
                const auto where = juce::String (c.signal) + " at " + juce::String (rate) + (c.live ? " LIVE " : " POST ")
                                   + juce::String (c.lookaheadMs) + " ms, ceiling " + juce::String (ceilingDb);
                EXPECT_LE (truePeakDb, ceilingDb + c.toleranceDb) << where;
                EXPECT_GE (truePeakDb, ceilingDb - (c.live ? 0.8 : 0.3)) << where;
            }
}

namespace
{
/** Hot speech: speech-like voiced bursts with peaks near +6 dBFS and a sibilant's hiss (noise around a centre, or
    white without one, rising and falling over half a second) over them, low-passed at 18 kHz (eight second-order
    sections) as a recording's converter leaves a voice, or left to reach the top of the band as a synthesiser's hiss
    does; both channels alike. */
juce::AudioBuffer<float> hotSpeechWithSibilants (int length, double rate, double hissCentreHz, float drive, bool lowPassed = true)
{
    auto speech = Signals::speechLikeBursts (2, length, rate, 94);
    auto hiss = SibilantVoice::bandNoise (7, length, rate, hissCentreHz, 0.5f);
    const int halfSecond = (int) (0.5 * rate);
    for (int i = 0; i < length; ++i)
    {
        const float swell = (float) std::pow (std::sin (juce::MathConstants<double>::pi * (i % (2 * halfSecond)) / (2.0 * halfSecond)), 2.0);
        hiss[(size_t) i] = 2.0f * speech.getSample (0, i) + swell * hiss[(size_t) i];
    }
    for (int section = 0; section < (lowPassed ? 8 : 0); ++section)
    {
        juce::IIRFilter lowPass;
        lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, 18000.0));
        lowPass.processSamples (hiss.data(), length);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            speech.setSample (ch, i, drive * hiss[(size_t) i]);
    return speech;
}
} // namespace

TEST (LimiterProcessor, TruePeakHoldsAgainstABandLimitedReference)
{
    // Hot speech with sibilants around 4, 8, 12 and 16 kHz or white hiss up to the top of the band (peaks +5 ... +6
    // dBFS), and the same driven 30 dB further, past any level a voice reaches, measured at 16 points per sample on
    // the band-limited signal. With a lookahead the true peak stays within 0.05 dB of the ceiling (0.2 dB driven 30 dB
    // further, where the gain swings fast); LIVE, which cannot see what follows the sample it sends, within 0.5 dB (1
    // dB driven further, or with hiss around 16 kHz, whose newest points it reads lowest), so never above 0 dBTP at a
    // ceiling of -1 dB.
    struct Case
    {
        double hissHz; // 0: white
        bool lowPassed;
        float drive;
        bool live;
        float lookaheadMs, ceilingDb;
        double overDb;
    };
    for (const auto& c : { Case { 4000.0, true, 1.0f, false, 2.0f, -1.0f, 0.05 }, Case { 8000.0, true, 1.0f, false, 2.0f, -1.0f, 0.05 },
                           Case { 12000.0, true, 1.0f, false, 0.5f, -3.0f, 0.05 }, Case { 8000.0, true, 1.0f, false, 5.0f, 0.0f, 0.05 },
                           Case { 16000.0, false, 1.0f, false, 2.0f, -1.0f, 0.05 }, Case { 0.0, false, 1.0f, false, 2.0f, -1.0f, 0.05 },
                           Case { 0.0, false, 1.0f, false, 0.5f, -3.0f, 0.05 }, Case { 8000.0, true, 1.0f, true, 0.0f, -1.0f, 0.5 },
                           Case { 12000.0, true, 1.0f, true, 0.0f, -3.0f, 0.5 }, Case { 16000.0, false, 1.0f, true, 0.0f, -1.0f, 1.0 },
                           Case { 0.0, false, 1.0f, true, 0.0f, -1.0f, 0.5 }, Case { 8000.0, true, 32.0f, false, 2.0f, -1.0f, 0.2 },
                           Case { 0.0, false, 32.0f, false, 2.0f, -1.0f, 0.2 }, Case { 8000.0, true, 32.0f, true, 0.0f, -1.0f, 1.0 } })
    {
        auto limiter = makeLimiter (48000.0, c.live, c.lookaheadMs, c.ceilingDb);
        auto buffer = hotSpeechWithSibilants (96000, 48000.0, c.hissHz, c.drive, c.lowPassed);
        runInChunks (limiter, buffer, 256);

        const double truePeakDb = 20.0 * std::log10 (BandLimitedPeak::ofChannel (buffer, 0)); // both channels alike
        const auto where = (c.hissHz > 0.0 ? juce::String (c.hissHz) + " Hz" : juce::String ("white")) + " hiss"
                           + (c.lowPassed ? " to 18 kHz" : " to the top") + " x" + juce::String (c.drive)
                           + (c.live ? " LIVE " : " POST ") + juce::String (c.lookaheadMs) + " ms, ceiling " + juce::String (c.ceilingDb);
        EXPECT_LE (truePeakDb, c.ceilingDb + c.overDb) << where;
        EXPECT_GE (truePeakDb, c.ceilingDb - 0.5) << where;
    }
}

TEST (LimiterProcessor, EstimatesStayWithinTheirSmoothBound)
{
    // The limiter estimates only the frames whose bound reaches the knee, so no point, no point of the newest interval
    // and no top-band output may read above its bound: on white noise, a tone near the top of the band, a voice's
    // tone and speech-like bursts, at every frame. On the voice's tone the bound lies within 1 % of its samples.
    const auto& kernel = LimiterPeakEstimate::kernel();
    const auto& topBand = LimiterTopBand::filter();
    const auto noise = Signals::whiteNoise (4096, 1.0f, 3);
    const auto nearTop = Signals::sine (1, 4096, 21500.0, 48000.0);
    const auto voiceTone = Signals::sine (1, 4096, 700.0, 48000.0);
    const auto bursts = Signals::speechLikeBursts (1, 4096, 48000.0, 11);
    const std::vector<std::pair<const char*, std::vector<float>>> signals {
        { "noise", noise },
        { "tone near the top", { nearTop.getReadPointer (0), nearTop.getReadPointer (0) + 4096 } },
        { "voice's tone", { voiceTone.getReadPointer (0), voiceTone.getReadPointer (0) + 4096 } },
        { "bursts", { bursts.getReadPointer (0), bursts.getReadPointer (0) + 4096 } }
    };

    for (const auto& [name, x] : signals)
    {
        double worstPointsRatio = 0.0;
        for (size_t newest = 15; newest < x.size(); ++newest)
        {
            std::array<float, LimiterPeakEstimate::taps> newestFirst {};
            for (size_t j = 0; j < newestFirst.size(); ++j)
                newestFirst[j] = x[newest - j];
            double largestBend = 0.0, largestLevel = 0.0;
            for (size_t j = 0; j < newestFirst.size(); ++j)
                largestLevel = std::max (largestLevel, (double) std::abs (newestFirst[j]));
            const auto boundOf = [&] (const LimiterPeakEstimate::SmoothBound& bound, size_t nearer, size_t span)
            {
                double bend = 0.0;
                for (size_t j = 0; j + 2 < span; ++j)
                    bend = std::max (bend, (double) std::abs (newestFirst[j] - 2.0f * newestFirst[j + 1] + newestFirst[j + 2]));
                largestBend = std::max (largestBend, bend);
                return bound.nearGain * std::max (std::abs (newestFirst[nearer]), std::abs (newestFirst[nearer + 1])) + bound.curvatureGain * bend
                       + bound.levelGain * largestLevel;
            };
            const double pointsBound = boundOf (kernel.pointsBound, LimiterPeakEstimate::delaySamples - 1, LimiterPeakEstimate::taps);
            const double newestBound = boundOf (kernel.newestBound, 0, 4);
            const double topBandBound = boundOf (topBand.bound, LimiterTopBand::taps / 2, LimiterPeakEstimate::taps);
            for (size_t k = 0; k < (size_t) LimiterPeakEstimate::phases; ++k)
            {
                double point = 0.0;
                for (size_t j = 0; j < (size_t) LimiterPeakEstimate::taps; ++j)
                    point += (double) kernel.byTap[j][k] * newestFirst[j];
                EXPECT_LE (std::abs (point), pointsBound + 1e-6) << name << " at " << newest << ", point " << k;
                worstPointsRatio = std::max (worstPointsRatio, pointsBound / std::max (largestLevel, 1e-9));
            }
            for (size_t k = 0; k < 4; ++k)
            {
                double point = 0.0;
                for (size_t j = 0; j < 4; ++j)
                    point += (double) kernel.newestByTap[j][k] * newestFirst[j];
                EXPECT_LE (std::abs (point), newestBound + 1e-6) << name << " at " << newest << ", newest point " << k;
            }
            EXPECT_LE (LimiterTopBand::outputMagnitude (newestFirst.data()), topBandBound + 1e-6) << name << " at " << newest;
        }
        if (std::string (name) == "voice's tone")
            EXPECT_LT (worstPointsRatio, 1.01) << name;
    }
}
