#include "dsp/engine/MicPreModel.h"
#include "support/ChunkInvariance.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
// The model of both channels with their own state and noise, as the mic pre stage keeps them.
struct TwoChannelMicPre
{
    MicPreModel::Voicing voicing;
    std::array<MicPreChannelState, 2> states {};
    std::array<std::uint32_t, 2> noise { 1u, 2u };

    void process (juce::AudioBuffer<float>& block) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
            MicPreModel::processChannel (block.getWritePointer (ch), block.getNumSamples(), states[(size_t) ch],
                                         noise[(size_t) ch], voicing);
    }
};
} // namespace

// The model drives each stretch of samples point by point before the rest of each sample runs; its state has to pass
// across stretches and blocks alike.
TEST (MicPreModelChunks, EveryModelAndFocusGivesTheSameSamplesHoweverTheBlockIsCut)
{
    const auto input = Signals::speechLikeBursts (2, 9000, 48000.0, 7);
    for (const int type : { MicPreModel::tube, MicPreModel::transformer, MicPreModel::solidState })
        for (const int focus : { MicPreModel::low, MicPreModel::full, MicPreModel::high })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << ", focus " << focus);
            const auto voicing = MicPreModel::Voicing::make (type, focus, 0.8f, 0.7f, 48000.0);
            ChunkInvariance::expectInvariant (
                input, [&] (int)
                { return TwoChannelMicPre { voicing }; },
                [] (TwoChannelMicPre& stage, juce::AudioBuffer<float>& block)
                { stage.process (block); });
        }
}
