#include "dsp/engine/DeEsserProcessor.h"

#include <algorithm>

void DeEsserProcessor::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    maxBlockSize = (int) processSpec.maximumBlockSize;
    numChannels = processSpec.numChannels >= 2 ? (int) processSpec.numChannels : 1;

    preparedLookahead = 0;
    lookahead = preparedLookahead;

    highDelay.assign ((size_t) numChannels, std::vector<float> ((size_t) preparedLookahead + 1, 0.0f));
    lowDelay.assign ((size_t) numChannels, std::vector<float> ((size_t) preparedLookahead + 1, 0.0f));
    writeIndex = 0;
}

void DeEsserProcessor::process (juce::AudioBuffer<float>&) noexcept
{
}

void DeEsserProcessor::useLookahead (bool useIt) noexcept
{
    lookahead = useIt ? preparedLookahead : 0;
    writeIndex = 0;

    for (auto* lines : { &highDelay, &lowDelay })
        for (auto& line : *lines)
            std::fill (line.begin(), line.end(), 0.0f);
}
