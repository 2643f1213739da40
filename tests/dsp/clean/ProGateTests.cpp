#include "dsp/clean/ProGate.h"
#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ZuvovIvez::ProGate;

constexpr double rate = 48000.0;
constexpr int chunkSize = 64;

/** The gate's steps as they read, one sample at a time: every ramp advanced, every coefficient and the floor gain
    computed where they are used. Runs on a gate prepared like the one under test. */
void processStepByStep (ProGate& g, juce::AudioBuffer<float>& buffer)
{
    const int numChannels = std::min (buffer.getNumChannels(), g.delayBuffer.getNumChannels());
    const auto fs = (float) g.sampleRate;
    const auto rmsCoef = std::exp (-1.0f / (0.03f * fs));
    const auto coefficient = [fs] (float ms)
    { return std::exp (-1.0f / (ms * fs * 0.001f)); };

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto threshold = g.thresholdDb.getNextValue();
        const auto floorGain = DecibelGain::toGain (g.floorGainDb.getNextValue());
        const auto attack = g.attackMs.getNextValue(), release = g.releaseMs.getNextValue(), hold = g.holdMs.getNextValue();

        float sumSq = 0.0f, sumBand = 0.0f, peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = buffer.getSample (c, i);
            const auto h = g.levelFilter.processSample (c, x);
            sumSq += h * h;
            sumBand += std::abs (g.bandFilter.processSample (c, x));
            peak = std::max (peak, std::abs (h));
        }

        g.rmsEnv = g.rmsEnv * rmsCoef + (1.0f - rmsCoef) * std::sqrt (sumSq / (float) numChannels);
        g.peakEnv = peak > g.peakEnv ? g.peakEnv * g.peakAttackCoef + peak * (1.0f - g.peakAttackCoef) : g.peakEnv * g.peakReleaseCoef;
        g.bandEnv = g.bandCoef * g.bandEnv + (1.0f - g.bandCoef) * sumBand / (float) numChannels;
        const auto level = (0.6f * g.rmsEnv + 0.4f * g.peakEnv) * (1.0f + clamp01 (g.bandEnv / (g.rmsEnv + 1.0e-9f))) + 1.0e-10f;
        const auto levelDb = DecibelGain::fromGain (level);

        g.effectiveThresholdDb = threshold;
        if (g.autoMode)
        {
            const auto c = (levelDb >= g.floorDb + 10.0f && g.outputGain >= 0.45f) ? g.floorSlowCoef : g.floorFastCoef;
            g.floorDb = g.floorDb * c + (1.0f - c) * juce::jlimit (-90.0f, -24.0f, levelDb);
            const auto t = std::max (std::min ((threshold + 70.0f) * 4.0f / 45.0f + 5.0f + g.floorDb, threshold + 4.0f), threshold);
            g.effectiveThresholdDb = juce::jlimit (-70.0f, -28.0f, t);
        }

        const auto T = g.effectiveThresholdDb;
        float target = floorGain;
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
            const auto x = (levelDb - (T - 6.0f)) / 12.0f;
            target = floorGain + (1.0f - floorGain) * (3.0f - 2.0f * x) * x * x;
        }

        auto k = coefficient (release);
        if (g.autoMode && target < g.gain)
            k = coefficient (release * (1.35f - 0.65f * clamp01 (1.0f - target)));
        if (target > g.gain)
            k = coefficient (attack);
        g.gain += (1.0f - k) * (target - g.gain);
        g.outputGain = g.outputCoef * g.outputGain + (1.0f - g.outputCoef) * g.gain;

        const int length = g.delayBuffer.getNumSamples();
        for (int c = 0; c < numChannels; ++c)
        {
            g.delayBuffer.setSample (c, g.writeIndex, buffer.getSample (c, i));
            const auto d = g.delayBuffer.getSample (c, (g.writeIndex - g.lookahead + length) % length);
            buffer.setSample (c, i, g.outputGain * d);
            if (g.deltaBus != nullptr && c < g.deltaBus->getNumChannels())
                g.deltaBus->addSample (c, i, d * (1.0f - g.outputGain));
        }
        g.writeIndex = (g.writeIndex + 1) % length;
    }

    g.gainDb = DecibelGain::fromGain (g.outputGain + 1.0e-10f);
}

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
    // soft knee, the automatic floor and every smoothing coefficient take their turn; in POST (lookahead) and LIVE.
    const auto input = Signals::speechLikeBursts (2, 3 * (int) rate, rate, 5);
    struct Settings
    {
        float amount;
        bool automatic;
        float attackMs, releaseMs;
    };
    const Settings settings[] = { { 0.5f, true, 5.0f, 100.0f }, { 0.9f, false, 0.5f, 60.0f }, { 0.2f, false, 20.0f, 400.0f }, { 0.8f, true, 5.0f, 100.0f }, { 1.0f, false, 3.0f, 20.0f }, { 0.4f, true, 1.0f, 250.0f } };

    for (const bool live : { false, true })
    {
        ProGate gate, stepByStep;
        for (auto* g : { &gate, &stepByStep })
        {
            g->prepare (rate, chunkSize, 2);
            g->lookahead = live ? 0 : g->maxLookahead;
        }

        juce::AudioBuffer<float> chunks[2] { { 2, chunkSize }, { 2, chunkSize } }, deltas[2] { { 2, chunkSize }, { 2, chunkSize } };
        float largest = 0.0f, mostClosedDb = 0.0f;
        for (int start = 0; start + chunkSize <= input.getNumSamples(); start += chunkSize)
        {
            const auto& s = settings[(size_t) (start / ((int) rate / 2)) % std::size (settings)];
            for (int which : { 0, 1 })
            {
                auto& g = which == 0 ? gate : stepByStep;
                for (int c = 0; c < 2; ++c)
                    chunks[which].copyFrom (c, 0, input, c, start, chunkSize);
                deltas[which].clear();
                g.deltaBus = &deltas[which];
                g.setParameters (s.amount, s.automatic, s.attackMs, s.releaseMs);
            }

            gate.process (chunks[0]);
            processStepByStep (stepByStep, chunks[1]);
            largest = std::max ({ largest, largestDifference (chunks[0], chunks[1]), largestDifference (deltas[0], deltas[1]),
                                  std::abs (gate.gainDb - stepByStep.gainDb) });
            mostClosedDb = std::min (mostClosedDb, gate.gainDb);
        }

        EXPECT_LE (largest, 1.0e-6f) << (live ? "LIVE" : "POST");
        EXPECT_LT (mostClosedDb, -30.0f) << "the gate closed between the bursts";
    }
}
