// Minimal stand-in for the cleanup stage of the clean chain: its preparation sets the lookaheads
// and latencies that the mode router counts; processing passes the chunk through. The cleanup
// engine replaces this file.

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::prepareCleanup (double sampleRate, int /*maxBlock*/, int channels)
{
    proDenoise.latencySamples = (int) (0.025 * sampleRate);

    proGate.maxLookahead = (int) (0.003 * sampleRate);
    proGate.lookahead = proGate.maxLookahead;
    proGate.delayBuffer.setSize (std::max (channels, 1), proGate.maxLookahead + 1);
    proGate.delayBuffer.clear();
    proGate.writeIndex = 0;

    proDeBreath.lookahead = (int) (0.15 * sampleRate);
}

bool DspEngineCore::processClean (juce::AudioBuffer<float>&) noexcept
{
    return false;
}
