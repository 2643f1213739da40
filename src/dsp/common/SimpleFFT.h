#pragma once

#include "dsp/common/ComplexDoubleLanes.h"
#include "dsp/common/RadixFourKernel.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace spectral::linear
{
/** The radix-4 complex FFT of a power-of-two size P, unnormalised: forward uses exp(-2 pi i ...),
    inverse exp(+2 pi i ...), so a forward then an inverse pass returns P times the input.

    The float form works on separate real and imaginary arrays, the double form on arrays of
    std::complex<double>. resize() builds the twiddle table and the working buffer; the transforms
    allocate nothing. Sizes 1 and 2 copy and butterfly. Input and output may be the same array.
*/
template <typename Sample>
class SimpleFFT;

/** The twiddle table both forms share: exp(-2 pi i k / P) for k < 3P / 4 (at least one entry). */
template <typename T>
class RadixFourTwiddles
{
public:
    void build (std::size_t size);

    std::size_t size() const noexcept { return fftSize; }
    const radix4::Complex<T>* data() const noexcept { return table.data(); }
    std::size_t count() const noexcept { return table.size(); }

private:
    std::size_t fftSize = 0;
    std::vector<radix4::Complex<T>> table;
};

template <>
class SimpleFFT<float>
{
public:
    /** Sizes the transform for P points; P must be a power of two (or 0). */
    void resize (std::size_t size);
    std::size_t size() const noexcept { return twiddles.size(); }

    /** Whole transforms of size P at stride 1, through the object's working arrays: the same values as
        fftPass (P, 1, ...), with the last pass four butterflies at a time. */
    void fft (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept
    {
        transform<false> (inReal, inImag, outReal, outImag);
    }

    void ifft (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept
    {
        transform<true> (inReal, inImag, outReal, outImag);
    }

    /** One pass of size S on stride b interleaved transforms (S a power of two up to P). */
    template <bool inverse>
    void fftPass (std::size_t passSize, std::size_t stride, const float* inReal, const float* inImag,
                  float* outReal, float* outImag, float* scratchReal, float* scratchImag) const noexcept
    {
        radix4::fftPass<inverse> (passSize, stride, radix4::SplitView<const float> { inReal, inImag },
                                  radix4::SplitView<float> { outReal, outImag }, radix4::SplitView<float> { scratchReal, scratchImag },
                                  twiddles.data(), size());
    }

    template <bool inverse>
    void combine4 (std::size_t passSize, std::size_t stride, const float* inReal, const float* inImag,
                   float* outReal, float* outImag) const noexcept
    {
        radix4::combine4<inverse> (passSize, stride, radix4::SplitView<const float> { inReal, inImag },
                                   radix4::SplitView<float> { outReal, outImag }, twiddles.data(), size());
    }

private:
    template <bool inverse>
    void transform (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept;

    /** The last pass (size P, stride 1) from the working arrays into out, four values of j at a time. */
    template <bool inverse>
    void combineLastPass (float* outReal, float* outImag) const noexcept;

    RadixFourTwiddles<float> twiddles;
    std::vector<float> workReal, workImag;

    // The last pass's twiddles exp(-2 pi i q j / P) for q = 1, 2, 3 and j < P / 4, in rows of P / 4: the
    // table's values, gathered so that four values of j load at once.
    std::vector<float> lastPassReal, lastPassImag;
};

template <>
class SimpleFFT<double>
{
public:
    using Complex = std::complex<double>;

    /** Sizes the transform for P points; P must be a power of two (or 0). Where the processor has AVX, the merges run
        in its encoding, with the same values. */
    void resize (std::size_t size);
    std::size_t size() const noexcept { return fftSize; }

    /** Whole transforms of size P, through the object's working buffer: the radix-4 recursion of the float form,
        each complex value worked in one register, with the same values bit for bit. */
    void fft (const Complex* input, Complex* output) noexcept { pass<false> (fftSize, 1, input, output, work.data(), 0); }
    void ifft (const Complex* input, Complex* output) noexcept { pass<true> (fftSize, 1, input, output, work.data(), 0); }

    /** The first count values of the inverse transform (when count is at most P / 4; else the whole transform),
        the same values as ifft's; the rest of output holds working values. */
    void ifftFirst (const Complex* input, Complex* output, std::size_t count) noexcept;

private:
    /** One transform of size S on stride b (S / 4 on 4 b into work, then the merge into out), as radix4::fftPass;
        the merges' factors of size S start at passFactors[first]. */
    template <bool inverse>
    void pass (std::size_t passSize, std::size_t stride, const Complex* in, Complex* out, Complex* scratch,
               std::size_t first) const noexcept;

    template <bool inverse>
    void combine4 (std::size_t passSize, std::size_t stride, const Complex* in, Complex* out, std::size_t first) const noexcept;

    std::size_t fftSize = 0;
    bool avxMerges = false;
    std::vector<Complex> work;

    // The table's twiddles exp(-2 pi i q j / S) for each merge of size S (P, P / 4, ... down to 4), rows of q = 1, 2, 3
    // for each j < S / 4, in the layout the products take.
    std::vector<ComplexDoubleLanes::Factor> passFactors;
};
} // namespace spectral::linear
