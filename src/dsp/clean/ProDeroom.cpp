#include "dsp/clean/ProDeroom.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <cmath>

namespace ZuvovIvez
{
ProDeroom::ProDeroom()
{
    for (auto& set : correctionEq)
        CookbookBiquad::assign (set, CookbookBiquad::identity());

    for (auto& set : presenceEq)
        CookbookBiquad::assign (set, CookbookBiquad::identity());
}

void ProDeroom::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channels);

    ToolSetup::prepareLine (delayRing, numChannels, latencySamples + 1);
    delayIndex = 0;
    lastAmount = lastTailMs = -1.0f;

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), (juce::uint32) numChannels };
    const float splits[] = { 250.0f, 1000.0f, 4000.0f };

    for (size_t i = 0; i < bandSplit.size(); ++i)
        ToolSetup::prepareLowPass (bandSplit[i], processSpec, splits[i]);

    mapDelayLength = latencySamples;
    ToolSetup::prepareLine (mapDelay, numChannels, mapDelayLength + 1);
    mapWriteIndex = 0;
    ToolSetup::resetRamp (amount, sampleRate, 0.05, 0.0f);
    ToolSetup::resetRamp (tailMs, sampleRate, 0.05, 200.0f);
    presence = 0.0f;

    for (auto& set : presenceEq)
        set.prepare (processSpec);

    envAttackCoef = OnePole::increment (0.001, sampleRate);
    envReleaseCoef = OnePole::increment (0.025, sampleRate);
    gainFallCoef = OnePole::increment (0.02, sampleRate);
    gainRiseCoef = OnePole::increment (0.004, sampleRate);
    peakHoldSamples = (int) (0.035 * sampleRate);

    for (auto& set : correctionEq)
        set.prepare (processSpec);

    updateCorrectionEQ (0.0f, 200.0f);
    presenceGainDb.fill (0.0f);
    reductionDb = 0.0f;
}

void ProDeroom::updateCorrectionEQ (float amountValue, float tailMsValue) noexcept
{
    const auto a = (double) amountValue;
    const auto e = (double) clamp01 (tailMsValue / 400.0f);

    CookbookBiquad::assign (correctionEq[0], CookbookBiquad::lowShelf (sampleRate, 350.0, 0.71, -(2.0 + 4.0 * e) * a));
    CookbookBiquad::assign (correctionEq[1], CookbookBiquad::peaking (sampleRate, 150.0, 1.8, -(1.0 + 3.0 * e) * a));
    CookbookBiquad::assign (correctionEq[2], CookbookBiquad::peaking (sampleRate, 350.0, 2.0, -(1.5 + 2.5 * e) * a));
    CookbookBiquad::assign (correctionEq[3], CookbookBiquad::peaking (sampleRate, 700.0, 1.5, -(1.0 + 2.0 * e) * a));
    CookbookBiquad::assign (correctionEq[4], CookbookBiquad::highShelf (sampleRate, 4000.0, 0.71, (0.5 + 1.5 * e) * a));
}

void ProDeroom::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int handled = std::min (numChannels, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (handled < 1 || numSamples < 1)
        return;

    amount.skip (numSamples);
    tailMs.skip (numSamples);

    // General-mode delay line, shared position for all channels.
    delayIndex = RingDelay::process (juce::dsp::AudioBlock<float> (buffer), delayRing, delayIndex, latencySamples);

    reductionDb = 0.0f;
}

} // namespace ZuvovIvez
