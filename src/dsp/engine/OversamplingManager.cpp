#include "dsp/engine/OversamplingManager.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace
{
// The design: transition width (share of the rate) and stop band of the upsampling and of the downsampling filter.
constexpr float upTransition = 0.05f, upStopbandDb = -90.0f;
constexpr float downTransition = 0.06f, downStopbandDb = -75.0f;

// Where a pair's lanes keep their own values when a section belongs to the direct path only, or when the pair's
// second channel is not processed.
const auto directLanes = FloatLanes4::lanes (true, true, false, false);
const auto firstChannelLanes = FloatLanes4::lanes (true, false, true, false);
} // namespace

void OversamplingManager::Sections::design (float transitionWidth, float stopbandDb, int pairs)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);

    // The framework's sections: its direct path's, then its delayed path's after the plain delay that leads it.
    std::vector<float> direct, delayed;
    for (auto* section : structure.directPath)
        direct.push_back (section->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        delayed.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    jassert ((direct.size() == delayed.size() || direct.size() == delayed.size() + 1) && direct.size() <= (size_t) maxCount);

    shared = (int) delayed.size();
    coefficients.clear();
    for (size_t n = 0; n < direct.size(); ++n)
    {
        const float other = n < delayed.size() ? delayed[n] : 0.0f;
        coefficients.push_back (FloatLanes4::of (direct[n], direct[n], other, other));
    }
    states.assign (coefficients.size() * (size_t) pairs, FloatLanes4::all (0.0f));
}

FloatLanes4 OversamplingManager::Sections::run (FloatLanes4 input, FloatLanes4* pairStates) const noexcept
{
    const int count = (int) coefficients.size();
    for (int n = 0; n < count; ++n)
    {
        const auto alpha = coefficients[(size_t) n];
        const auto output = alpha * input + pairStates[n];
        pairStates[n] = input - alpha * output;
        input = n < shared ? output : select (directLanes, output, input);
    }
    return input;
}

void OversamplingManager::Sections::snapStatesToZero() noexcept
{
    const auto above = FloatLanes4::all (1.0e-8f), below = FloatLanes4::all (-1.0e-8f), zero = FloatLanes4::all (0.0f);
    for (auto& state : states)
        state = select ((state < below) | (state > above), state, zero);
}

void OversamplingManager::prepare (double newSampleRate, int maxBlock, int channels)
{
    juce::ignoreUnused (maxBlock);
    sampleRate = newSampleRate;
    numChannels = std::max (channels, 1);

    const int pairs = pairsFor (numChannels);
    upSections.design (upTransition, upStopbandDb, pairs);
    downSections.design (downTransition, downStopbandDb, pairs);
    downDelays.assign ((size_t) pairs, FloatLanes4::all (0.0f));

    // The latency as the framework's class reports it for the same design.
    juce::dsp::Oversampling<float> framework ((size_t) numChannels);
    framework.clearOversamplingStages();
    framework.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, upTransition, upStopbandDb,
                                    downTransition, downStopbandDb);
    latency = framework.getLatencyInSamples();
    latencySamples = (int) latency;
}

int OversamplingManager::pairsFor (int channels) const noexcept
{
    return (std::min (channels, numChannels) + 1) / 2;
}

template <typename RunPair>
void OversamplingManager::eachPair (Sections& sections, const float* const* input, float* const* output, int channels,
                                    RunPair&& runPair) noexcept
{
    channels = std::min (channels, numChannels);
    for (int pair = 0; pair < pairsFor (channels); ++pair)
    {
        const int left = 2 * pair;
        const bool bothChannels = left + 1 < channels;
        const PairChannels pairChannels { input[left], bothChannels ? input[left + 1] : input[left], output[left],
                                          bothChannels ? output[left + 1] : nullptr };

        FloatLanes4* const pairStates = sections.statesOfPair (pair);
        const auto sectionCount = sections.coefficients.size();
        std::array<FloatLanes4, Sections::maxCount> kept;
        if (! bothChannels)
            std::copy (pairStates, pairStates + sectionCount, kept.begin());

        runPair (pair, pairChannels, pairStates);

        if (! bothChannels) // the second channel's states, where prepared, stay as they were
            for (size_t n = 0; n < sectionCount; ++n)
                pairStates[n] = select (firstChannelLanes, pairStates[n], kept[n]);
    }
    sections.snapStatesToZero();
}

void OversamplingManager::upsample (const float* const* input, float* const* output, int channels, int numSamples) noexcept
{
    // Lanes: the direct path of both channels, then their delayed path; the direct one gives the even samples.
    eachPair (upSections, input, output, channels, [this, numSamples] (int, const PairChannels& c, FloatLanes4* states)
              {
                  for (int i = 0; i < numSamples; ++i)
                  {
                      const auto out = upSections.run (FloatLanes4::of (c.inLeft[i], c.inRight[i], c.inLeft[i], c.inRight[i]), states);
                      std::array<float, 4> lanes;
                      out.storeTo (lanes.data());
                      c.outLeft[2 * i] = lanes[0];
                      c.outLeft[2 * i + 1] = lanes[2];
                      if (c.outRight != nullptr)
                      {
                          c.outRight[2 * i] = lanes[1];
                          c.outRight[2 * i + 1] = lanes[3];
                      }
                  } });
}

void OversamplingManager::downsample (const float* const* input, float* const* output, int channels, int numSamples) noexcept
{
    // Lanes: the even samples of both channels through the direct path, the odd ones through the delayed path; a
    // frame's output is the mean of its direct output and the delayed output of the frame before.
    eachPair (downSections, input, output, channels, [this, numSamples] (int pair, const PairChannels& c, FloatLanes4* states)
              {
                  const auto half = FloatLanes4::all (0.5f);
                  const auto kept = downDelays[(size_t) pair];
                  auto delayed = kept;
                  for (int i = 0; i < numSamples; ++i)
                  {
                      const auto out = downSections.run (FloatLanes4::of (c.inLeft[2 * i], c.inRight[2 * i], c.inLeft[2 * i + 1], c.inRight[2 * i + 1]), states);
                      const auto mean = (delayed.secondPairTwice() + out) * half;
                      c.outLeft[i] = mean.first();
                      if (c.outRight != nullptr)
                          c.outRight[i] = mean.pairsSwapped().first();
                      delayed = out;
                  }
                  downDelays[(size_t) pair] = c.outRight != nullptr ? delayed : select (firstChannelLanes, delayed, kept); });
}
