#include "dsp/clean/ProDeclick.h"

#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <cmath>

namespace ZuvovIvez
{

void ProDeclick::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    numChannels = juce::jlimit (0, maxChannels, channels);

    energyAttackCoef = OnePole::increment (0.002, sampleRate);
    energyReleaseCoef = OnePole::increment (0.2, sampleRate);
    slopeAttackCoef = OnePole::increment (0.008, sampleRate);
    slopeReleaseCoef = OnePole::increment (0.12, sampleRate);
    curveAttackCoef = OnePole::increment (0.012, sampleRate);
    curveReleaseCoef = OnePole::increment (0.12, sampleRate);

    const auto fc = std::min (3000.0, 0.45 * sampleRate);
    const auto g = std::tan (juce::MathConstants<double>::pi * fc / sampleRate);
    svfG = (float) g;
    svfK = 1.41421f;
    svfH = (float) (1.0 / (1.0 + g * (g + (double) svfK)));

    gainCoefs = { OnePole::increment (0.0002, sampleRate), OnePole::increment (0.004, sampleRate), OnePole::increment (0.08, sampleRate), OnePole::increment (0.0008, sampleRate) };
    highGainRiseCoef = OnePole::increment (0.008, sampleRate);
    broadGainCoefs = { OnePole::increment (0.001, sampleRate), OnePole::increment (0.01, sampleRate) };
    latchLimit = (int) (0.02 * sampleRate);
    levelCoefs = { OnePole::increment (0.002, sampleRate), OnePole::increment (0.2, sampleRate) };
    slowCoef = OnePole::increment (0.09, sampleRate);
    trendCoefs = { OnePole::increment (0.4, sampleRate), OnePole::increment (4.0, sampleRate) };

    for (auto* ring : { &inputRing, &removedRing })
        for (auto& channel : *ring)
            channel.fill (0.0f);

    for (auto* ring : { &highGainRing, &broadGainRing })
        for (auto& channel : *ring)
            channel.fill (1.0f);

    for (size_t c = 0; c < (size_t) maxChannels; ++c)
    {
        writeIndex[c] = 0;
        prevSample[c] = prevSlope[c] = 0.0f;
        energyEnv[c] = slopeEnv[c] = curveEnv[c] = 1.0e-6f;
        runLength[c] = 0;
        runPeakSlope[c] = runPeakCurve[c] = 0.0f;
        repairCenter[c] = -1;
        pendingWidth[c] = 0;
        pending[c] = false;
        countdown[c] = holdoff[c] = 0;
        hpFastEnv[c] = 0.0f;
        hpSlowEnv[c] = 1.0e-6f;
        hpRun[c] = 0;
        hpLatched[c] = false;
        highGainEnv[c] = broadGainEnv[c] = 1.0f;
        prevHighGain[c] = prevBroadGain[c] = 1.0f;
        levelEnv[c] = levelTrend[c] = fastEnv[c] = 0.0f;
        slowEnv[c] = 1.0e-6f;
        broadRun[c] = 0;
    }

    for (auto& states : splitState)
        states.fill (0.0f);

    for (auto& states : detectState)
        states.fill (0.0f);

    dipCount = 0;
    ToolSetup::resetRamp (clickSensitivity, sampleRate, 0.02, 0.5f);
    clicksLastChunk = 0;
}

void ProDeclick::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int handled = std::min (numChannels, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    clicksLastChunk = 0;

    if (handled < 1 || numSamples < 1)
        return;

    clickSensitivity.skip (numSamples);

    for (int c = 0; c < handled; ++c)
        writeIndex[(size_t) c] = RingDelay::process (buffer.getWritePointer (c), numSamples, inputRing[(size_t) c].data(), ringSize,
                                                     writeIndex[(size_t) c], latencySamples);
}

} // namespace ZuvovIvez
