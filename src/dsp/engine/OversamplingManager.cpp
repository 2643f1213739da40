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

template <int Count, int Shared>
void OversamplingManager::Sections<Count, Shared>::design (float transitionWidth, float stopbandDb, int pairs)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);

    // The framework's sections: its direct path's, then its delayed path's after the plain delay that leads it.
    std::vector<float> direct, delayed;
    for (auto* section : structure.directPath)
        direct.push_back (section->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        delayed.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    designed = direct.size() == (size_t) Count && delayed.size() == (size_t) Shared;
    jassert (designed); // the counts above are those of this design

    for (size_t n = 0; designed && n < (size_t) Count; ++n)
    {
        const float other = n < (size_t) Shared ? delayed[n] : 0.0f;
        coefficients[n] = FloatLanes4::of (direct[n], direct[n], other, other);
    }
    States silent;
    silent.fill (FloatLanes4::all (0.0f));
    states.assign ((size_t) pairs, silent);
}

template <int Count, int Shared>
FloatLanes4 OversamplingManager::Sections<Count, Shared>::run (FloatLanes4 input, States& pairStates) const noexcept
{
    for (size_t n = 0; n < (size_t) Count; ++n)
    {
        const auto alpha = coefficients[n];
        const auto output = alpha * input + pairStates[n];
        pairStates[n] = input - alpha * output;
        input = n < (size_t) Shared ? output : select (directLanes, output, input);
    }
    return input;
}

template <int Count, int Shared>
void OversamplingManager::Sections<Count, Shared>::snapStatesToZero() noexcept
{
    const auto above = FloatLanes4::all (1.0e-8f), below = FloatLanes4::all (-1.0e-8f), zero = FloatLanes4::all (0.0f);
    for (auto& pairStates : states)
        for (auto& state : pairStates)
            state = select ((state < below) | (state > above), state, zero);
}

void OversamplingManager::prepare (double newSampleRate, int channels)
{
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

template <typename SectionsOfFilter, typename RunPair>
void OversamplingManager::eachPair (SectionsOfFilter& sections, const float* const* input, float* const* output, int channels,
                                    RunPair&& runPair) noexcept
{
    channels = std::min (channels, numChannels);
    for (int pair = 0; pair < pairsFor (channels); ++pair)
    {
        const int left = 2 * pair;
        const bool bothChannels = left + 1 < channels;
        const PairChannels pairChannels { input[left], bothChannels ? input[left + 1] : input[left], output[left],
                                          bothChannels ? output[left + 1] : nullptr };

        auto& kept = sections.states[(size_t) pair];
        auto states = kept; // in locals while the pair runs
        runPair (pair, pairChannels, states);

        // Without the second channel its states, where prepared, stay as they were.
        for (size_t n = 0; n < states.size(); ++n)
            kept[n] = bothChannels ? states[n] : select (firstChannelLanes, states[n], kept[n]);
    }
    sections.snapStatesToZero();
}

void OversamplingManager::upsample (const float* const* input, float* const* output, int channels, int numSamples) noexcept
{
    // Lanes: the direct path of both channels, then their delayed path; the direct one gives the even samples.
    eachPair (upSections, input, output, channels, [this, numSamples] (int, const PairChannels& c, auto& states)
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
    eachPair (downSections, input, output, channels, [this, numSamples] (int pair, const PairChannels& c, auto& states)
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
