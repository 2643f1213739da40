#include "dsp/clean/ProDeBreath.h"

#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

namespace ZuvovIvez
{

void ProDeBreath::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), (juce::uint32) std::max (1, channels) };
    const float splits[] = { 80.0f, 500.0f, 2000.0f, 5000.0f, 10000.0f };

    for (size_t i = 0; i < detectBank.size(); ++i)
        ToolSetup::prepareLowPass (detectBank[i], processSpec, splits[i]);

    ToolSetup::prepareLowPass (outputFilter, processSpec, 2000.0f);

    lookahead = (int) (0.15 * sampleRate);
    ToolSetup::prepareLine (delayBuffer, channels, lookahead + 1);
    writeIndex = 0;

    historyInterval = std::max (1, (int) (0.01 * sampleRate));
    recentInterval = std::max (1, (int) (0.02 * sampleRate));
    historyLength = std::max (8, (int) (4.0 * sampleRate / historyInterval));
    levelHistory.assign ((size_t) historyLength, 1.0e-8f);
    sortScratch.resize ((size_t) historyLength);
    historyIndex = historyCounter = 0;

    lowLevel = 1.0e-8f;
    highLevel = 1.0e-4f;
    bandEnv.fill (1.0e-10f);
    level = 1.0e-8f;
    score = 0.0f;
    gapCount = armedCount = inBreath = breathLength = 0;
    recentLevels.fill (0.0f);
    recentIndex = recentCounter = 0;
    refractory = resumeHold = releaseCountdown = 0;
    releaseArmed = false;
    gainMain = gainHigh = 1.0f;
    gainDb = 0.0f;
    mapHold = 0;

    // The ramps keep their targets; only their length follows the new rate.
    ToolSetup::resetRamp (amount, sampleRate, 0.05, amount.getTargetValue());
    ToolSetup::resetRamp (sensitivity, sampleRate, 0.05, sensitivity.getTargetValue());

    mapActive = false;
    peakDepth = 0.0f;
}

void ProDeBreath::process (juce::AudioBuffer<float>& buffer) noexcept
{
    statsPosition = timelinePos;
    mapActive = false;
    amount.skip (buffer.getNumSamples());
    sensitivity.skip (buffer.getNumSamples());

    writeIndex = RingDelay::process (juce::dsp::AudioBlock<float> (buffer), delayBuffer, writeIndex, lookahead);
    gainDb = 0.0f;
}

} // namespace ZuvovIvez
