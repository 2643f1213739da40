/*
 * Times the spectral transforms at three levels: a real transform pair, a complex double pair and
 * a whole overlapping STFT frame. Each benchmark builds its engine, input and buffers before the
 * timed loop, so setup and allocation stay out of the result. All of them draw on one
 * deterministic signal, which keeps runs comparable.
 */
#include "dsp/common/SimpleFFT.h"
#include "dsp/pitch/spectral/RealFFT.h"
#include "dsp/pitch/spectral/ResizableStft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace spectral::linear;

namespace
{
// Sums two sines with periods of about 483 and 37 samples; the amplitudes 0.5 and 0.25 keep every
// value within 0.75 of zero.
std::vector<float> testSignal (std::size_t n)
{
    std::vector<float> values (n);

    for (std::size_t i = 0; i < n; ++i)
        values[i] = 0.5f * std::sin (0.013f * (float) i) + 0.25f * std::sin (0.171f * (float) i);

    return values;
}

/** One forward and one inverse half-bin real transform of N samples (the stretcher's 3072 and 6144). */
void halfBinRealForwardInverse (benchmark::State& state)
{
    const auto size = (std::size_t) state.range (0);
    RealFFT<float, false, true> fft;
    fft.resize (size);
    const auto input = testSignal (size);
    std::vector<float> time (size);
    // Half-bin spacing has no separate DC or Nyquist bin, so size / 2 complex values hold the
    // spectrum: 1536 for 3072 samples.
    std::vector<std::complex<float>> bins (size / 2);

    for (auto _ : state)
    {
        fft.fft (input.data(), bins.data());
        fft.ifft (bins.data(), time.data());
        benchmark::DoNotOptimize (time.data());
    }

    state.SetItemsProcessed (state.iterations() * 2); // transforms
}
BENCHMARK (halfBinRealForwardInverse)->Arg (3072)->Arg (6144);

/** One forward and one inverse complex double transform: the tuner's 8192 points above 64 kHz. */
void complexDoubleForwardInverse (benchmark::State& state)
{
    const auto size = (std::size_t) state.range (0);
    SimpleFFT<double> fft;
    fft.resize (size);
    const auto signal = testSignal (size);
    // The floats widen to complex doubles with a zero imaginary part.
    std::vector<std::complex<double>> time (signal.begin(), signal.end()), spectrum (size), back (size);

    for (auto _ : state)
    {
        fft.fft (time.data(), spectrum.data());
        fft.ifft (spectrum.data(), back.data());
        benchmark::DoNotOptimize (back.data());
    }

    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (complexDoubleForwardInverse)->Arg (8192);

/** One STFT frame at 48 kHz as the stretcher runs it: store a hop, analyse, synthesise, read the hop. */
void stftFrameAt48k (benchmark::State& state)
{
    // Blocks overlap fourfold (2880 / 720). A hop lasts 15 ms at 48 kHz, so real time needs about
    // 67 frames a second per channel.
    constexpr std::size_t block = 2880, hop = 720;
    DynamicSTFT<float, false, 1> stft;
    stft.configure (1, 1, block, hop + 1);
    stft.setInterval (hop, DynamicSTFT<float, false, 1>::WindowShape::kaiser);
    stft.reset (0.1f);
    const auto input = testSignal (hop);
    std::vector<float> output (hop);

    for (auto _ : state)
    {
        stft.storeInput (0, hop, input.data());
        stft.advanceInput (hop);
        stft.analyseFrame (0);
        stft.addWindowProducts();
        stft.synthesiseFrame (0);

        for (std::size_t n = 0; n < hop; ++n)
        {
            // The read offset stays 0, so the output must move one sample after each read; 720
            // moves match the hop the input advanced.
            output[n] = stft.readOutput (0);
            stft.moveOutput (1);
        }

        benchmark::DoNotOptimize (output.data());
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (stftFrameAt48k);
} // namespace
