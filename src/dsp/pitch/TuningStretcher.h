#pragma once

// Minimal stand-in for the POST tuning shifter: the configuration and latency the engine reads. Audio
// passes through it undelayed, so it reports no latency. The pitch engine replaces it with the
// phase-vocoder stretcher, whose latencies follow its block.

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

    int inputLatency() const noexcept { return inputLatencySamples; }
    int outputLatency() const noexcept { return outputLatencySamples; }

    int inputLatencySamples = 0;
    int outputLatencySamples = 0;
    int numChannels = 0;
    int blockSamples = 0;
    int intervalSamples = 0;
};
} // namespace spectral::stretch
