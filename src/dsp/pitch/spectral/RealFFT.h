#pragma once

#include "dsp/pitch/spectral/SplitFFT.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace spectral::linear
{
/** The half-bin-shifted real FFT of an even size N, unnormalised:

        forward  X[k] = sum over n < N of x[n] exp(-2 pi i (k + 0.5) n / N),   k < N / 2
        inverse  y[n] = 2 Re (sum over k < N / 2 of X[k] exp(+2 pi i (k + 0.5) n / N))

    so a forward then an inverse transform returns N times the input. Bin k is centred on
    (k + 0.5) / N cycles per sample; there is no DC or Nyquist bin to treat apart. Both directions run
    a complex FFT of N / 2 points between a pre-rotation and a final split stage. resize() builds
    everything; the transforms allocate nothing.
*/
template <typename Sample, bool splitComputation, bool halfBinShift>
class RealFFT
{
    static_assert (halfBinShift, "only the half-bin-shifted form is built");

public:
    using Complex = std::complex<Sample>;

    /** Sizes the transform for N real samples (N even; 0 leaves it empty). */
    void resize (std::size_t size);

    std::size_t size() const noexcept { return 2 * complexFFT.size(); }
    const SplitFFT<Sample, splitComputation>& complexTransform() const noexcept { return complexFFT; }

    /** N real samples to N / 2 bins. */
    void fft (const Sample* time, Complex* bins) noexcept;

    /** N / 2 bins to N real samples. */
    void ifft (const Complex* bins, Sample* time) noexcept;

private:
    SplitFFT<Sample, splitComputation> complexFFT;
    std::vector<Sample> workReal, workImag;
    std::vector<radix4::Complex<Sample>> splitTable;    // exp(i (-(k + 0.5) 2 pi / N - pi / 2)), k <= N / 4
    std::vector<radix4::Complex<Sample>> rotationTable; // exp(-2 pi i m / N), m < N / 2
};
} // namespace spectral::linear
