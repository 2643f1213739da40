#include "dsp/pitch/spectral/ResizableStft.h"

#include "dsp/pitch/spectral/FastFftSize.h"
#include "dsp/pitch/spectral/StftWindows.h"

#include <algorithm>
#include <cassert>

namespace spectral::linear
{
namespace
{
// What an output position with no frame on it holds, so that reading it never divides by zero.
constexpr float emptyProduct = 1.0e-30f;
} // namespace

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::configure (std::size_t analysisChannels,
                                                                         std::size_t synthesisChannels,
                                                                         std::size_t newBlockSamples,
                                                                         std::size_t extraInputHistory)
{
    analysisChannelCount = analysisChannels;
    synthesisChannelCount = synthesisChannels;
    blockLength = std::max<std::size_t> (1, newBlockSamples);
    fftLength = 2 * fastRealSize ((blockLength + 1) / 2);
    fft.resize (fftLength);
    binCount = fftLength / 2;
    inputRingLength = blockLength + extraInputHistory;

    inputRing.assign (inputRingLength * analysisChannelCount, 0);
    output.ring.assign (blockLength * synthesisChannelCount, 0);
    output.windowProducts.assign (blockLength, 0);
    analysisWin.assign (blockLength, 0);
    synthesisWin.assign (blockLength, 0);
    spectra.assign (std::max (analysisChannelCount, synthesisChannelCount) * binCount, {});
    timeBuffer.assign (fftLength, 0);

    setInterval (blockLength / 4, WindowShape::approximateConfinedGaussian);
    reset (1);
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::setInterval (std::size_t newInterval, WindowShape shape) noexcept
{
    interval = std::clamp<std::size_t> (newInterval, 1, blockLength);
    const auto bandwidth = (double) blockLength / (double) interval;

    if (shape == WindowShape::kaiser)
        windows::fillKaiser (synthesisWin.data(), blockLength, bandwidth);
    else
        windows::fillApproximateConfinedGaussian (synthesisWin.data(), blockLength, bandwidth);

    if (analysisChannelCount > 0)
    {
        windows::normaliseForPerfectReconstruction (synthesisWin.data(), blockLength, interval);
        std::copy (synthesisWin.begin(), synthesisWin.end(), analysisWin.begin());
    }
    else
    {
        std::fill (analysisWin.begin(), analysisWin.end(), Sample (1));
    }

    analysisPeak = windows::peakIndex (analysisWin.data(), blockLength);
    synthesisPeak = windows::peakIndex (synthesisWin.data(), blockLength);
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::reset (Sample productWeight) noexcept
{
    writePosition = blockLength % std::max<std::size_t> (1, inputRingLength);
    output.readPosition = 0;

    std::fill (inputRing.begin(), inputRing.end(), Sample (0));
    std::fill (output.ring.begin(), output.ring.end(), Sample (0));
    std::fill (output.windowProducts.begin(), output.windowProducts.end(), Sample (0));
    std::fill (spectra.begin(), spectra.end(), Complex {});
    std::fill (timeBuffer.begin(), timeBuffer.end(), Sample (0));

    // One frame's products, folded so that position i holds what the frames at i, i + interval, ...
    // before it would have left there.
    addWindowProducts();

    auto& products = output.windowProducts;

    for (auto i = blockLength - interval; i-- > 0;)
        products[i] += products[i + interval];

    for (auto& product : products)
        product = product * productWeight + Sample (emptyProduct);

    moveOutput (interval);
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::storeInput (std::size_t channel, std::size_t count,
                                                                          const Sample* samples) noexcept
{
    assert (channel < analysisChannelCount);

    // Of more than a ring's worth, only the last ring's worth survives the wrap.
    const auto skipped = count > inputRingLength ? count - inputRingLength : 0;
    samples += skipped;
    count -= skipped;

    auto* ring = inputRing.data() + channel * inputRingLength;
    const auto start = (std::size_t) ((writePosition + skipped) % inputRingLength);
    const auto first = std::min (count, inputRingLength - start);

    std::copy (samples, samples + first, ring + start);
    std::copy (samples + first, samples + count, ring);
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::advanceInput (std::size_t count) noexcept
{
    writePosition = (writePosition + count) % inputRingLength;
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::analyseFrame (std::size_t channel, std::size_t samplesBack) noexcept
{
    assert (channel < analysisChannelCount);

    const auto length = inputRingLength;
    const auto* ring = inputRing.data() + channel * length;
    const auto start = (std::size_t) ((writePosition + 2 * length - blockLength - samplesBack % length) % length);
    const auto peak = analysisPeak;
    auto* time = timeBuffer.data();

    // The window peak goes to time 0; what precedes it wraps to the end negated, because the
    // half-bin transform is anti-periodic over fftSamples.
    for (std::size_t i = 0; i < blockLength; ++i)
    {
        auto index = start + i;

        if (index >= length)
            index -= length;

        const auto v = ring[index] * analysisWin[i];

        if (i >= peak)
            time[i - peak] = v;
        else
            time[i - peak + fftLength] = -v;
    }

    std::fill (time + (blockLength - peak), time + (fftLength - peak), Sample (0));

    fft.fft (time, spectrum (channel));
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::addWindowProducts() noexcept
{
    const auto shift = (std::ptrdiff_t) synthesisPeak - (std::ptrdiff_t) analysisPeak;
    const auto n = (std::ptrdiff_t) blockLength;
    const auto scale = (Sample) fftLength;
    const auto read = (std::size_t) output.readPosition;
    auto& products = output.windowProducts;

    for (auto i = std::max<std::ptrdiff_t> (0, shift); i < std::min (n, n + shift); ++i)
    {
        auto index = read + (std::size_t) i;

        if (index >= blockLength)
            index -= blockLength;

        products[index] += analysisWin[(std::size_t) (i - shift)] * synthesisWin[(std::size_t) i] * scale;
    }
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::synthesiseFrame (std::size_t channel) noexcept
{
    assert (channel < synthesisChannelCount);

    auto* time = timeBuffer.data();
    fft.ifft (spectrum (channel), time);

    auto* ring = output.ring.data() + channel * blockLength;
    const auto read = (std::size_t) output.readPosition;
    const auto peak = synthesisPeak;

    for (std::size_t i = 0; i < blockLength; ++i)
    {
        const auto v = (i >= peak ? time[i - peak] : -time[i - peak + fftLength]) * synthesisWin[i];
        auto index = read + i;

        if (index >= blockLength)
            index -= blockLength;

        ring[index] += v;
    }
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::moveOutput (std::size_t count) noexcept
{
    count = std::min (count, blockLength);

    const auto read = (std::size_t) output.readPosition;
    const auto first = std::min (count, blockLength - read);
    const auto clear = [&] (std::size_t from, std::size_t to)
    {
        for (std::size_t c = 0; c < synthesisChannelCount; ++c)
            std::fill (output.ring.begin() + (std::ptrdiff_t) (c * blockLength + from),
                       output.ring.begin() + (std::ptrdiff_t) (c * blockLength + to), Sample (0));

        std::fill (output.windowProducts.begin() + (std::ptrdiff_t) from, output.windowProducts.begin() + (std::ptrdiff_t) to,
                   Sample (emptyProduct));
    };

    clear (read, read + first);
    clear (0, count - first);
    output.readPosition = (read + count) % blockLength;
}

template class DynamicSTFT<float, false, 1>;
} // namespace spectral::linear
