// The mic pre stage of the chain: taps before and after itself, the preamp model on the first two
// channels and its auto gain.

#include "dsp/engine/DspEngineCore.h"
#include "dsp/engine/MicPreModel.h"

#include <algorithm>

namespace
{
constexpr float minimumDrive = 0.001f; // below it the stage leaves the voice alone
} // namespace

void DspEngineCore::processMicPre (juce::AudioBuffer<float>& block) noexcept
{
    pushMonoSummedToFifo (micPreInputFifo, block);
    micPreLevelMatch.measureReference (block);

    const int numSamples = block.getNumSamples();
    const int numShaped = std::min (block.getNumChannels(), 2);

    if (numShaped > 0 && numSamples > 0 && micPre.drive >= minimumDrive)
    {
        const auto voicing = MicPreModel::Voicing::make (micPre.type, micPre.mode, micPre.drive,
                                                         micPre.mix, micPreSampleRate);
        for (int ch = 0; ch < numShaped; ++ch)
            MicPreModel::processChannel (block.getWritePointer (ch), numSamples, micPreChannels[(size_t) ch],
                                         micPreNoiseStates[(size_t) ch], voicing);
    }

    micPreLevelMatch.matchOutput (block, micPre.autoGainOn);

    pushMonoSummedToFifo (micPreTapRing, block);
    pushMonoSummedToFifo (micPreOutputFifo, block);
}
