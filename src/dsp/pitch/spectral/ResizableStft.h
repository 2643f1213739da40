#pragma once

#include "dsp/pitch/spectral/RealFFT.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace spectral::linear
{
/** A short-time Fourier transform with an input ring, an output ring and the running sum of window
    products that normalises the overlap-add.

    Input is stored into the ring and advanced; analyseFrame() windows the last block of a channel's
    input into its spectrum (bins centred on (b + 0.5) / fftSamples, with the window peak at time 0);
    synthesiseFrame() turns a channel's spectrum back and adds it, windowed, into the output ring at
    the read position. The output at the read position is the ring divided by the window products.
    configure() sizes everything; the frame and ring operations allocate nothing.

    Frames are computed whole (splitComputation false) and channel rings are packed back to back
    (channelAlignment 1): the only forms built.
*/
template <typename Sample, bool splitComputation, std::size_t channelAlignment>
class DynamicSTFT
{
    static_assert (channelAlignment == 1, "only packed channel rings are built");

public:
    using Complex = std::complex<Sample>;

    enum class WindowShape : int
    {
        approximateConfinedGaussian = 1,
        kaiser = 2
    };

    /** The synthesis side: output ring and window products, both indexed modulo blockSamples. */
    struct Output
    {
        std::uint64_t readPosition = 0;
        std::vector<Sample> ring;           // blockSamples x synthesis channels, channel-major
        std::vector<Sample> windowProducts; // blockSamples
    };

    /** Sizes the transform and every buffer, then sets a quarter-block interval with the ACG window and
        resets with weight 1. The FFT length is twice the fast real size at or above half the block. */
    void configure (std::size_t analysisChannels, std::size_t synthesisChannels, std::size_t blockSamples,
                    std::size_t extraInputHistory = 0);

    /** Stores the hop and rebuilds both windows and their peak offsets. With analysis channels the
        windows are normalised for perfect reconstruction at this hop and equal. The process computes each
        window once and keeps it (allocates the first time). */
    void setInterval (std::size_t interval, WindowShape shape);

    /** Clears every ring and buffer and pre-loads the window products that earlier frames would have
        left, scaled by the weight: 1 reads the first outputs as if the signal had been silent before,
        smaller weights let the first frames come out attenuated and fade in over one block. */
    void reset (Sample productWeight = 1) noexcept;

    /** Writes count samples into the channel's input ring from the write position, wrapping. */
    void storeInput (std::size_t channel, std::size_t count, const Sample* samples) noexcept;

    /** Moves the write position on by count samples. */
    void advanceInput (std::size_t count) noexcept;

    /** Transforms the channel's last blockSamples input samples, ending samplesBack before the write
        position, into its spectrum. */
    void analyseFrame (std::size_t channel, std::size_t samplesBack = 0) noexcept;

    /** Adds one frame of window products from the read position: once per block, before the block's
        synthesiseFrame() calls. */
    void addWindowProducts() noexcept;

    /** Transforms the channel's spectrum back and adds it, windowed, into its output ring from the read position. */
    void synthesiseFrame (std::size_t channel) noexcept;

    /** The normalised output of a channel at the read position. */
    Sample readOutput (std::size_t channel) const noexcept
    {
        const auto position = (std::size_t) output.readPosition;
        return output.ring[channel * blockLength + position] / output.windowProducts[position];
    }

    /** The normalised output of a channel at count (at most blockSamples) positions from the read position on. */
    void readOutput (std::size_t channel, Sample* samples, std::size_t count) const noexcept;

    /** Advances the read position by count (at most blockSamples), clearing what it passes. */
    void moveOutput (std::size_t count) noexcept;

    Complex* spectrum (std::size_t channel) noexcept { return spectra.data() + channel * binCount; }
    const Complex* spectrum (std::size_t channel) const noexcept { return spectra.data() + channel * binCount; }

    const Output& outputState() const noexcept { return output; }
    const std::vector<Sample>& analysisWindow() const noexcept { return analysisWin; }
    const std::vector<Sample>& synthesisWindow() const noexcept { return synthesisWin; }

    std::size_t blockSamples() const noexcept { return blockLength; }
    std::size_t fftSamples() const noexcept { return fftLength; }
    std::size_t bins() const noexcept { return binCount; }
    std::size_t inputLength() const noexcept { return inputRingLength; }
    std::size_t defaultInterval() const noexcept { return interval; }
    std::size_t analysisOffset() const noexcept { return analysisPeak; }
    std::size_t synthesisOffset() const noexcept { return synthesisPeak; }
    std::uint64_t inputWritePosition() const noexcept { return writePosition; }

private:
    RealFFT<Sample, splitComputation, true> fft;

    std::uint64_t writePosition = 0;
    std::vector<Sample> inputRing; // inputLength x analysis channels, channel-major

    Output output;

    std::size_t analysisChannelCount = 0, synthesisChannelCount = 0;
    std::size_t inputRingLength = 0, blockLength = 0, fftLength = 0, binCount = 0, interval = 0;

    std::vector<Sample> analysisWin, synthesisWin;
    std::size_t analysisPeak = 0, synthesisPeak = 0;

    std::vector<Complex> spectra;   // max (analysis, synthesis channels) x bins, channel-major
    std::vector<Sample> timeBuffer; // fftSamples
};
} // namespace spectral::linear
