#pragma once

#include "dsp/common/SimpleFFT.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace spectral::linear
{
/** A complex FFT of size M = P x Q on separate real and imaginary arrays, unnormalised: P is the
    largest power of two dividing M and runs on the radix-4 kernel, the odd part Q (1, 3, 5 for the
    fast sizes, any odd number otherwise) runs as Q-point DFTs across the blocks. resize() builds the
    plan and its tables; the transforms allocate nothing. Input and output may be the same arrays.

    The transforms run to completion in one call (splitComputation false, the only form built).
*/
template <typename Sample, bool splitComputation>
class SplitFFT
{
    static_assert (std::is_same_v<Sample, float> && ! splitComputation, "only the float, unsplit form is built");

public:
    /** What a plan step does. Q is odd, because P takes every factor of two, so the even-Q kinds
        (1 and 3 for the transpose, 9 and 11 for the outer DFT) never reach a plan. */
    enum Kind : int
    {
        wholeTransform = 0, // Q = 1: the radix-4 transform of size P, input to output
        transposeThree = 2, // scratch[j x P + k] = input[k x Q + j], unrolled for Q = 3
        transposeFive = 4,  // the same for Q = 5
        transposeAny = 5,   // the same for larger Q
        firstInnerFFT = 6,  // size-P transform of scratch block 0 into output block 0
        innerFFT = 7,       // the same for the block at the step's offset
        twiddle = 8,        // output[P x j + i] times exp(-2 pi i x i x j / M) for j >= 1
        outerDftThree = 10, // 3-point DFT across the blocks
        outerDftFive = 12,  // 5-point DFT across the blocks
        outerDftAny = 13    // Q-point DFT across the blocks, from the Q-point table
    };

    struct Step
    {
        int kind;
        std::uint64_t offset;
    };

    /** Plans the transform of size M (0 leaves it empty). */
    void resize (std::size_t size);

    std::size_t size() const noexcept { return innerSize * outerSize; }
    std::size_t inner() const noexcept { return innerSize; }
    std::size_t outer() const noexcept { return outerSize; }
    const std::vector<Step>& plan() const noexcept { return steps; }

    void fft (const Sample* inReal, const Sample* inImag, Sample* outReal, Sample* outImag) noexcept
    {
        for (const auto& step : steps)
            fftStep<false> (step, inReal, inImag, outReal, outImag);
    }

    void ifft (const Sample* inReal, const Sample* inImag, Sample* outReal, Sample* outImag) noexcept
    {
        for (const auto& step : steps)
            fftStep<true> (step, inReal, inImag, outReal, outImag);
    }

    /** Runs one plan step; the inverse uses conjugate twiddles and butterflies. */
    template <bool inverse>
    void fftStep (Step step, const Sample* inReal, const Sample* inImag, Sample* outReal, Sample* outImag) noexcept;

private:
    template <std::size_t fixedOuter>
    void transposeInput (const Sample* inReal, const Sample* inImag) noexcept;

    template <bool inverse>
    void applyTwiddles (Sample* outReal, Sample* outImag) const noexcept;

    template <bool inverse>
    void dftThreeAcrossBlocks (Sample* outReal, Sample* outImag) const noexcept;

    template <bool inverse>
    void dftFiveAcrossBlocks (Sample* outReal, Sample* outImag) const noexcept;

    template <bool inverse>
    void dftAcrossBlocks (Sample* outReal, Sample* outImag) noexcept;

    std::size_t innerSize = 1, outerSize = 0;
    std::vector<Step> steps;
    SimpleFFT<Sample> blockFFT;
    std::vector<Sample> scratchReal, scratchImag;
    std::vector<Sample> twiddleReal, twiddleImag;    // P x (Q - 1): block j >= 1 at (j - 1) x P
    std::vector<radix4::Complex<Sample>> outerTable; // exp(-2 pi i k / Q), for Q > 5
};
} // namespace spectral::linear
