#pragma once

// Minimal stand-in for the POST tuning shifter: the configuration and latency the engine reads.
// The pitch engine replaces it with the phase-vocoder stretcher.

namespace spectral::stretch
{
template <typename Sample>
class SpectralStretch
{
public:
    void configure (int channels, int newBlockSamples, int newIntervalSamples) noexcept
    {
        numChannels = channels;
        blockSamples = newBlockSamples;
        intervalSamples = newIntervalSamples;
    }

    void reset() noexcept {}

    int inputLatency() const noexcept { return blockSamples / 2; }
    int outputLatency() const noexcept { return blockSamples - blockSamples / 2; }

    int numChannels = 0;
    int blockSamples = 0;
    int intervalSamples = 0;
};
} // namespace spectral::stretch
