/*
 * Runs bursts and silences through a gate and compares the result with a plain per-sample
 * reference that works directly on a second gate's members. Both gates are prepared and set alike,
 * so audio, delta bus and reported gain must agree after each call, while filter, envelope and
 * delay state carry over from one call to the next. A second test spoils one input sample and
 * compares that run with an unspoiled one to show that the detector recovers.
 */
#include "dsp/clean/ProGate.h"
#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ZuvovIvez::ProGate;

using HostSettings::rate;
constexpr int chunkSize = 64;

/** The detector's filters as the framework makes them, for the gate's prepared rate and channels. */
struct DetectorFilters
{
    // Both carry state per channel between calls, so one instance must serve a whole run and never
    // be shared by two gates.
    juce::dsp::StateVariableTPTFilter<float> level, band;

    DetectorFilters (double sampleRate, int numChannels)
    {
        // The block size does not limit the calls of 150 samples, because the filters are only
        // driven through processSample.
        const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) chunkSize, (juce::uint32) numChannels };
        level.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        level.setCutoffFrequency (80.0f);
        level.prepare (processSpec);
        band.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
        band.setCutoffFrequency (3500.0f);
        band.setResonance (0.5f);
        band.prepare (processSpec);
    }
};

/** The gate's steps as they read, one sample at a time: every ramp advanced, every coefficient and the floor gain
    computed where they are used. Runs on a gate prepared like the one under test, with the framework's filters. */
void processStepByStep (ProGate& g, DetectorFilters& filters, juce::AudioBuffer<float>& buffer)
{
    const int numChannels = std::min (buffer.getNumChannels(), g.delayBuffer.getNumChannels());
    const auto fs = (float) g.sampleRate;
    const auto rmsCoef = std::exp (-1.0f / (0.03f * fs));
    const auto coefficient = [fs] (float ms)
    { return std::exp (-1.0f / (ms * fs * 0.001f)); };

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The ramps advance once per sample even where a value goes unused, such as hold below the
        // threshold; otherwise they would fall out of step with the gate under test.
        const auto threshold = g.thresholdDb.getNextValue();
        const auto floorGain = DecibelGain::toGain (g.floorGainDb.getNextValue());
        const auto attack = g.attackMs.getNextValue(), release = g.releaseMs.getNextValue(), hold = g.holdMs.getNextValue();

        float sumSq = 0.0f, sumBand = 0.0f, peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = buffer.getSample (c, i);
            const auto h = filters.level.processSample (c, x);
            sumSq += h * h;
            sumBand += std::abs (filters.band.processSample (c, x));
            peak = std::max (peak, std::abs (h));
        }

        g.rmsEnv = g.rmsEnv * rmsCoef + (1.0f - rmsCoef) * std::sqrt (sumSq / (float) numChannels);
        // Rising peaks are blended in with the attack coefficient; otherwise the envelope just
        // decays by the release factor and ignores the current peak.
        g.peakEnv = peak > g.peakEnv ? g.peakEnv * g.peakAttackCoef + peak * (1.0f - g.peakAttackCoef) : g.peakEnv * g.peakReleaseCoef;
        g.bandEnv = g.bandCoef * g.bandEnv + (1.0f - g.bandCoef) * sumBand / (float) numChannels;
        // The band share lifts the level by a factor of 1 to 2, at most about 6 dB. The tiny
        // constants keep the division and the logarithm defined in digital silence.
        const auto level = (0.6f * g.rmsEnv + 0.4f * g.peakEnv) * (1.0f + clamp01 (g.bandEnv / (g.rmsEnv + 1.0e-9f))) + 1.0e-10f;
        const auto levelDb = DecibelGain::fromGain (level);

        g.effectiveThresholdDb = threshold;
        if (g.autoMode)
        {
            // The floor follows slowly while the gate is at least partly open on a signal 10 dB
            // above it, so that a burst does not drag the floor up with it.
            const auto c = (levelDb >= g.floorDb + 10.0f && g.outputGain >= 0.45f) ? g.floorSlowCoef : g.floorFastCoef;
            g.floorDb = g.floorDb * c + (1.0f - c) * juce::jlimit (-90.0f, -24.0f, levelDb);
            // The result stays between threshold and threshold + 4 before the final clamp. For a
            // threshold of -50 the offset is about 6.8, so a floor of -60 gives -53.2, raised to
            // -50; a floor of -54 gives -47.2; a floor of -50 gives -43.2, cut to -46.
            const auto t = std::max (std::min ((threshold + 70.0f) * 4.0f / 45.0f + 5.0f + g.floorDb, threshold + 4.0f), threshold);
            g.effectiveThresholdDb = juce::jlimit (-70.0f, -28.0f, t);
        }

        const auto T = g.effectiveThresholdDb;
        float target = floorGain;
        // Each sample this loud reloads the hold, so counting down starts only once the level
        // drops below T + 2. A 50 ms hold at 48 kHz is about 2400 samples.
        if (levelDb >= T + 2.0f)
        {
            g.holdCounter = (int) (hold * fs * 0.001f);
            target = 1.0f;
        }
        else if (g.holdCounter >= 1)
        {
            --g.holdCounter;
            target = 1.0f;
        }
        else if (levelDb > T - 6.0f)
        {
            // Smoothstep over 12 dB, of which only the first 8 are reached: x is 0.5 at T, and
            // just below T + 2 it is nearly 0.667, giving about 0.74 of the way from floor gain to
            // 1. From T + 2 the branch above jumps to 1.
            const auto x = (levelDb - (T - 6.0f)) / 12.0f;
            target = floorGain + (1.0f - floorGain) * (3.0f - 2.0f * x) * x * x;
        }

        auto k = coefficient (release);
        // The deeper the target, the faster the automatic release: with 100 ms set, a target of 0
        // uses 70 ms and a target near 1 uses almost 135 ms.
        if (g.autoMode && target < g.gain)
            k = coefficient (release * (1.35f - 0.65f * clamp01 (1.0f - target)));
        if (target > g.gain)
            k = coefficient (attack);
        // k is the share of the old gain that is kept. The output gain below smooths this result a
        // second time, and the floor tracking above reads it on the next sample.
        g.gain += (1.0f - k) * (target - g.gain);
        g.outputGain = g.outputCoef * g.outputGain + (1.0f - g.outputCoef) * g.gain;

        const int length = g.delayBuffer.getNumSamples();
        for (int c = 0; c < numChannels; ++c)
        {
            g.delayBuffer.setSample (c, g.writeIndex, buffer.getSample (c, i));
            // The write comes first, so a lookahead of 0 returns the sample just stored. Adding
            // length keeps the remainder from going negative: index 3, lookahead 10 and length 100
            // read slot 93.
            const auto d = g.delayBuffer.getSample (c, (g.writeIndex - g.lookahead + length) % length);
            buffer.setSample (c, i, g.outputGain * d);
            // Adds the part the gate removed, so output plus delta equals the delayed input.
            if (g.deltaBus != nullptr && c < g.deltaBus->getNumChannels())
                g.deltaBus->addSample (c, i, d * (1.0f - g.outputGain));
        }
        g.writeIndex = (g.writeIndex + 1) % length;
    }

    g.gainDb = DecibelGain::fromGain (g.outputGain + 1.0e-10f);
}

// Takes its dimensions from a, so b must have at least as many channels and samples.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}
} // namespace

TEST (ProGate, ComputesWhatItsStepsComputeSampleBySample)
{
    // Speech-like bursts between silences, with settings that move every half second, so the ramps, the hold, the
    // soft knee, the automatic floor and every smoothing coefficient take their turn; in POST (lookahead) and LIVE,
    // one to three channels, in calls of the gate's own chunk length and of a longer one.
    const auto input = Signals::speechLikeBursts (3, 3 * (int) rate, rate, 5);
    struct Settings
    {
        float amount;
        bool automatic;
        float attackMs, releaseMs;
    };
    // One row for each half second of the three-second input. Changing rows in mid-signal makes
    // the parameters ramp while envelopes and hold are already running.
    const Settings settings[] = { { 0.5f, true, 5.0f, 100.0f }, { 0.9f, false, 0.5f, 60.0f }, { 0.2f, false, 20.0f, 400.0f }, { 0.8f, true, 5.0f, 100.0f }, { 1.0f, false, 3.0f, 20.0f }, { 0.4f, true, 1.0f, 250.0f } };
    struct Case
    {
        bool live;
        int channels, callLength;
    };

    for (const auto [live, channels, callLength] : { Case { false, 2, chunkSize }, Case { true, 2, chunkSize }, Case { false, 1, 150 }, Case { true, 3, 150 } })
    {
        ProGate gate, stepByStep;
        DetectorFilters filters (rate, channels);
        for (auto* g : { &gate, &stepByStep })
        {
            g->prepare (rate, callLength, channels);
            g->lookahead = live ? 0 : g->maxLookahead;
        }

        juce::AudioBuffer<float> chunks[2] { { channels, callLength }, { channels, callLength } };
        juce::AudioBuffer<float> deltas[2] { { channels, callLength }, { channels, callLength } };
        float largest = 0.0f, mostClosedDb = 0.0f;
        for (int start = 0; start + callLength <= input.getNumSamples(); start += callLength)
        {
            // The row is chosen by the call's first sample, so a call that straddles a half-second
            // mark keeps the earlier row to its end.
            const auto& s = settings[(size_t) (start / ((int) rate / 2)) % std::size (settings)];
            for (int which : { 0, 1 })
            {
                auto& g = which == 0 ? gate : stepByStep;
                for (int c = 0; c < channels; ++c)
                    chunks[which].copyFrom (c, 0, input, c, start, callLength);
                // The delta bus is added to, not overwritten, so the previous call's content has
                // to go first.
                deltas[which].clear();
                g.deltaBus = &deltas[which];
                g.setParameters (s.amount, s.automatic, s.attackMs, s.releaseMs);
            }

            gate.process (chunks[0]);
            processStepByStep (stepByStep, filters, chunks[1]);
            largest = std::max ({ largest, largestDifference (chunks[0], chunks[1]), largestDifference (deltas[0], deltas[1]),
                                  std::abs (gate.gainDb - stepByStep.gainDb) });
            // Guards against an empty success: two gates that never closed would also agree with
            // each other.
            mostClosedDb = std::min (mostClosedDb, gate.gainDb);
        }

        EXPECT_LE (largest, 1.0e-6f) << (live ? "LIVE " : "POST ") << channels << " channels, calls of " << callLength;
        EXPECT_LT (mostClosedDb, -30.0f) << "the gate closed between the bursts";
    }
}

TEST (ProGate, ASampleThatIsNotFiniteIsForgottenByTheEndOfItsChunk)
{
    // A NaN or an infinity used to stay in the detector for good: the level read as silence and the gate never opened
    // again. Now the chunk that holds it comes out finite but for that sample's place, and a second later the gate
    // works as one that never met it.
    const auto input = Signals::speechLikeBursts (2, 3 * (int) rate, rate, 5);
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        for (const int channels : { 1, 2 })
        {
            // Builds a new gate per run, so both runs start from the same state and differ only in
            // the spoiled sample.
            auto run = [&] (bool spoil)
            {
                ProGate gate;
                gate.prepare (rate, chunkSize, channels);
                gate.lookahead = gate.maxLookahead;
                gate.setParameters (0.5f, true, 5.0f, 100.0f);
                juce::AudioBuffer<float> output (channels, input.getNumSamples());
                for (int c = 0; c < channels; ++c)
                    output.copyFrom (c, 0, input, c, 0, input.getNumSamples());
                // Picks the last channel, so with two channels a spoiled channel 1 must not upset
                // channel 0 through the shared detector.
                if (spoil)
                    output.setSample (channels - 1, (int) rate / 2 + 10, bad);
                for (int start = 0; start + chunkSize <= output.getNumSamples(); start += chunkSize)
                {
                    // Refers to output's own memory, so processing happens in place and the result
                    // needs no copying back.
                    juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), channels, start, chunkSize);
                    gate.process (chunk);
                    // Covers the spoiled chunk as well. A fatal assertion cannot be used here,
                    // since the lambda returns a value.
                    EXPECT_TRUE (std::isfinite (gate.gainDb) && std::isfinite (gate.effectiveThresholdDb)) << start;
                }
                return output;
            };
            const auto clean = run (false), spoiled = run (true);

            float largest = 0.0f;
            for (int c = 0; c < channels; ++c)
                for (int i = (int) rate / 2 + chunkSize; i < clean.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (spoiled.getSample (c, i))) << "channel " << c << " sample " << i;
                    // Comparison waits one second from the spoiled position, because the envelopes
                    // and the floor converge gradually; the tolerance below leaves room for what
                    // remains.
                    if (i >= 3 * (int) rate / 2)
                        largest = std::max (largest, std::abs (spoiled.getSample (c, i) - clean.getSample (c, i)));
                }
            EXPECT_LT (largest, 1.0e-3f) << channels << " channels, " << bad;
        }
}
