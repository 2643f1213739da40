#include "dsp/clean/ProDenoise.h"

#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

namespace ZuvovIvez
{

ProDenoise::ProDenoise()
{
    for (auto& set : presenceFilters)
        CookbookBiquad::assign (set, CookbookBiquad::identity());
}

void ProDenoise::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channels);
    segmentLength = (int) (sampleRate * (double) 0.06f);

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), (juce::uint32) numChannels };
    const float splits[] = { 80.0f, 300.0f, 1200.0f, 3500.0f, 9000.0f };

    for (auto* bank : { &detectBank, &synthBank })
        for (size_t i = 0; i < bank->size(); ++i)
            ToolSetup::prepareLowPass ((*bank)[i], processSpec, splits[i]);

    latencySamples = (int) (sampleRate * 0.025);
    ToolSetup::prepareLine (delayBuffer, numChannels, latencySamples + 1);
    writeIndex = 0;

    bandTrackers.fill (BandTracker {});
    ToolSetup::resetRamp (amount, sampleRate, 0.03, 0.0f);
    ToolSetup::resetRamp (smoothMs, sampleRate, 0.03, 40.0f);
    presence = 0.0f;

    for (auto& set : presenceFilters)
        set.prepare (processSpec);

    presenceDb.fill (0.0f);
    reductionDb = 0.0f;
    resetHistory();
}

void ProDenoise::resetHistory() noexcept
{
    profileEnv.fill (1.0e-10f);
    profileGain.fill (1.0f);
}

void ProDenoise::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    amount.skip ((int) block.getNumSamples());
    smoothMs.skip ((int) block.getNumSamples());
    writeIndex = RingDelay::process (block, delayBuffer, writeIndex, latencySamples);
    reductionDb = 0.0f;
}

} // namespace ZuvovIvez
