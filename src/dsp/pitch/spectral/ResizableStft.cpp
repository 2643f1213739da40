/*
 * Cuts buffered input into windowed spectra and builds output from spectra by overlap-add,
 * dividing each sample by the window products gathered at its place. Input enters a ring per
 * channel: storeInput writes at the shared write position and advanceInput then moves it.
 * synthesiseFrame adds a frame to the output rings from the read position, addWindowProducts adds
 * the matching divisors, readOutput divides, and moveOutput clears what was read and moves on.
 * configure sizes the storage and must come first; analysis and synthesis share one time buffer
 * and the spectra, so they cannot run at once.
 */
#include "dsp/pitch/spectral/ResizableStft.h"

#include "dsp/pitch/spectral/FastFftSize.h"
#include "dsp/pitch/spectral/StftWindows.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace spectral::linear
{
namespace
{
// What an output position with no frame on it holds, so that reading it never divides by zero.
constexpr float emptyProduct = 1.0e-30f;

/** Calls piece (begin, end) for the pieces of [0, n) between the two cut points, in order, skipping empty ones.
    Within a piece every ring index and time index the frame loops compute runs on without a wrap or a sign change. */
template <typename Piece>
void forPiecesBetween (std::size_t n, std::size_t cutA, std::size_t cutB, Piece&& piece)
{
    // The cuts may come in either order or lie past n: with n = 10 and cuts 12 and 4, a = 4 and b
    // = 10, which gives [0, 4) and [4, 10) and no third piece.
    const auto a = std::min ({ cutA, cutB, n }), b = std::min (std::max (cutA, cutB), n);

    if (a > 0)
        piece (std::size_t (0), a);

    if (b > a)
        piece (a, b);

    if (n > b)
        piece (b, n);
}

/** A window as setInterval makes it: its length, hop and shape, normalised for perfect reconstruction or not. */
struct WindowKey
{
    std::size_t length, interval;
    int shape;
    bool normalised;

    bool operator<(const WindowKey& other) const noexcept
    {
        return std::tie (length, interval, shape, normalised) < std::tie (other.length, other.interval, other.shape, other.normalised);
    }
};

/** Every transform of a process with the same length, hop and shape has the same window: each is computed once and
    kept, read-only, for the process's life. The first use is guarded (a host may configure instances on several
    threads at once; never the audio thread), and a kept window never moves or changes. */
const std::vector<float>& sharedWindow (const WindowKey& key, bool kaiser)
{
    static std::mutex guard;
    // A std::map never relocates its elements, so a returned reference stays valid after the lock
    // is released and while other windows are added.
    static std::map<WindowKey, std::vector<float>> kept;

    const std::scoped_lock lock (guard);
    auto [entry, made] = kept.try_emplace (key);
    auto& window = entry->second;
    if (made)
    {
        window.assign (key.length, 0.0f);
        const auto bandwidth = (double) key.length / (double) key.interval;
        if (kaiser)
            windows::fillKaiser (window.data(), key.length, bandwidth);
        else
            windows::fillApproximateConfinedGaussian (window.data(), key.length, bandwidth);
        if (key.normalised)
            windows::normaliseForPerfectReconstruction (window.data(), key.length, key.interval);
    }
    return window;
}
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
    // A multiple of 4 and at least blockLength, so a frame fits and the bin count is whole. A
    // block of 1000 halves to 500, whose fast real size is 512, which gives 1024.
    fftLength = 2 * fastRealSize ((blockLength + 1) / 2);
    fft.resize (fftLength);
    binCount = fftLength / 2;
    // The extra history lets a frame end up to that many samples before the write position and
    // still find its whole block in the ring.
    inputRingLength = blockLength + extraInputHistory;

    inputRing.assign (inputRingLength * analysisChannelCount, 0);
    output.ring.assign (blockLength * synthesisChannelCount, 0);
    output.windowProducts.assign (blockLength, 0);
    analysisWin.assign (blockLength, 0);
    synthesisWin.assign (blockLength, 0);
    spectra.assign (std::max (analysisChannelCount, synthesisChannelCount) * binCount, {});
    timeBuffer.assign (fftLength, 0);

    // This comes before reset, which needs the windows, their peaks and the interval to fill in
    // the first products.
    setInterval (blockLength / 4, WindowShape::approximateConfinedGaussian);
    reset (1);
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::setInterval (std::size_t newInterval, WindowShape shape)
{
    interval = std::clamp<std::size_t> (newInterval, 1, blockLength);
    // With analysis channels the window is applied twice, once on each side, and is normalised for
    // that. Without them the analysis window is all ones, so the products come from the synthesis
    // window alone.
    const bool normalised = analysisChannelCount > 0;
    const auto& window = sharedWindow ({ blockLength, interval, (int) shape, normalised }, shape == WindowShape::kaiser);

    std::copy (window.begin(), window.end(), synthesisWin.begin());
    if (normalised)
        std::copy (window.begin(), window.end(), analysisWin.begin());
    else
        std::fill (analysisWin.begin(), analysisWin.end(), Sample (1));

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

    // Running downwards lets each position take a sum that is already complete. With a block of 8
    // and an interval of 2, position 5 takes 7, then 3 takes 5 and 1 takes 3, so 1 ends with the
    // products of 1, 3, 5 and 7.
    for (auto i = blockLength - interval; i-- > 0;)
        products[i] += products[i + interval];

    // With a weight of 1 the first output is divided as if silent frames had gone before, so it
    // fades in; with 0 only the frames really added count.
    for (auto& product : products)
        product = product * productWeight + Sample (emptyProduct);

    // Drops the first interval, so that what remains is what earlier frames would have left; the
    // next frame's own products then complete the sums.
    moveOutput (interval);
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::storeInput (std::size_t channel, std::size_t count,
                                                                          const Sample* samples) noexcept
{
    assert (channel < analysisChannelCount);

    // Of more than a ring's worth, only the last ring's worth survives the wrap.
    const auto skipped = count > inputRingLength ? count - inputRingLength : 0;
    // The start moves on by the skipped samples as well, so each sample kept lands where it would
    // have if all had been written. The caller still advances by the full count.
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
    // Kept apart from storeInput because the position is shared: every channel must be stored at
    // the same place before it moves.
    writePosition = (writePosition + count) % inputRingLength;
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::analyseFrame (std::size_t channel, std::size_t samplesBack) noexcept
{
    assert (channel < analysisChannelCount);

    const auto length = inputRingLength;
    const auto* ring = inputRing.data() + channel * length;
    // Adding two ring lengths keeps the unsigned sum from going below zero. With a ring of 12, a
    // block of 8, the write position at 3 and 2 samples back, 17 % 12 = 5, so the frame takes 5 to
    // 11 and then 0.
    const auto start = (std::size_t) ((writePosition + 2 * length - blockLength - samplesBack % length) % length);
    const auto peak = analysisPeak;
    auto* time = timeBuffer.data();

    // The window peak goes to time 0; what precedes it wraps to the end negated, because the
    // half-bin transform is anti-periodic over fftSamples.
    forPiecesBetween (blockLength, length - start, peak,
                      [&] (std::size_t begin, std::size_t end)
                      {
                          const auto* from = ring + (start + begin < length ? start + begin : start + begin - length);
                          // With a peak of 4 and an FFT length of 16, block sample 4 goes to time
                          // 0 and samples 0 to 3 go to times 12 to 15.
                          auto* to = begin >= peak ? time + (begin - peak) : time + (begin + fftLength - peak);
                          const Sample sign = begin >= peak ? 1 : -1;

                          for (std::size_t i = 0; i < end - begin; ++i)
                              to[i] = from[i] * analysisWin[begin + i] * sign;
                      });

    // The gap between the two parts still holds values from the last transform that used the
    // buffer, so it is cleared for each frame.
    std::fill (time + (blockLength - peak), time + (fftLength - peak), Sample (0));

    fft.fft (time, spectrum (channel));
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::addWindowProducts() noexcept
{
    // Both windows have their peak at time 0 of the frame, so output position i meets analysis
    // sample i - shift. With peaks 3 (analysis) and 5 (synthesis) in a block of 8, shift is 2 and
    // only positions 2 to 7 have both.
    const auto shift = (std::ptrdiff_t) synthesisPeak - (std::ptrdiff_t) analysisPeak;
    const auto n = (std::ptrdiff_t) blockLength;
    // A forward and an inverse transform together multiply by the FFT length; carrying that factor
    // in the products lets the division in readOutput remove it.
    const auto scale = (Sample) fftLength;
    const auto read = (std::size_t) output.readPosition;
    auto& products = output.windowProducts;

    const auto first = (std::size_t) std::max<std::ptrdiff_t> (0, shift);
    const auto last = (std::size_t) std::min (n, n + shift);

    if (last <= first)
        return;

    // No sign changes here, so only the ring's wrap is a real cut; the other is the end of the
    // range. The products are shared by all channels, so a frame's go in once, not once per
    // channel.
    forPiecesBetween (last - first, blockLength - (read + first) % blockLength, last - first,
                      [&] (std::size_t begin, std::size_t end)
                      {
                          auto* to = products.data() + (read + first + begin) % blockLength;
                          const auto* analysis = analysisWin.data() + (std::ptrdiff_t) (first + begin) - shift;
                          const auto* synthesis = synthesisWin.data() + first + begin;

                          for (std::size_t i = 0; i < end - begin; ++i)
                              to[i] += analysis[i] * synthesis[i] * scale;
                      });
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::synthesiseFrame (std::size_t channel) noexcept
{
    assert (channel < synthesisChannelCount);

    auto* time = timeBuffer.data();
    // Overwrites the time buffer with an unnormalised result, which is added to the ring as it is.
    fft.ifft (spectrum (channel), time);

    auto* ring = output.ring.data() + channel * blockLength;
    const auto read = (std::size_t) output.readPosition;
    const auto peak = synthesisPeak;

    forPiecesBetween (blockLength, blockLength - read, peak,
                      [&] (std::size_t begin, std::size_t end)
                      {
                          auto* to = ring + (read + begin < blockLength ? read + begin : read + begin - blockLength);
                          const auto* from = begin >= peak ? time + (begin - peak) : time + (begin + fftLength - peak);
                          // Undoes the negation analyseFrame applied to the part before the peak,
                          // which again sits at the end of the buffer.
                          const Sample sign = begin >= peak ? 1 : -1;

                          for (std::size_t i = 0; i < end - begin; ++i)
                              to[i] += from[i] * sign * synthesisWin[begin + i];
                      });
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::readOutput (std::size_t channel, Sample* samples, std::size_t count) const noexcept
{
    const auto read = (std::size_t) output.readPosition;
    const auto* ring = output.ring.data() + channel * blockLength;
    const auto* products = output.windowProducts.data();
    // The count must not exceed blockLength, since the second loop wraps only once. Nothing is
    // consumed here, so every channel can be read before moveOutput clears the range.
    const auto first = std::min (count, blockLength - read);

    for (std::size_t i = 0; i < first; ++i)
        samples[i] = ring[read + i] / products[read + i];

    for (std::size_t i = first; i < count; ++i)
        samples[i] = ring[i - first] / products[i - first];
}

template <typename Sample, bool splitComputation, std::size_t channelAlignment>
void DynamicSTFT<Sample, splitComputation, channelAlignment>::moveOutput (std::size_t count) noexcept
{
    // Moving by a whole block or more clears the entire ring and leaves the read position where it
    // was.
    count = std::min (count, blockLength);

    const auto read = (std::size_t) output.readPosition;
    const auto first = std::min (count, blockLength - read);
    const auto clear = [&] (std::size_t from, std::size_t to)
    {
        for (std::size_t c = 0; c < synthesisChannelCount; ++c)
            std::fill (output.ring.begin() + (std::ptrdiff_t) (c * blockLength + from),
                       output.ring.begin() + (std::ptrdiff_t) (c * blockLength + to), Sample (0));

        // Set to the tiny value and not to zero, so that a place no frame has reached reads as 0 /
        // 1e-30 = 0 and not as NaN.
        std::fill (output.windowProducts.begin() + (std::ptrdiff_t) from, output.windowProducts.begin() + (std::ptrdiff_t) to,
                   Sample (emptyProduct));
    };

    clear (read, read + first);
    clear (0, count - first);
    output.readPosition = (read + count) % blockLength;
}

// The member templates are defined in this source file, so another combination of arguments needs
// its own instantiation here to link.
template class DynamicSTFT<float, false, 1>;
} // namespace spectral::linear
