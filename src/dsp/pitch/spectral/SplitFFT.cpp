/*
 * Computes a complex transform of M = P x Q points as a list of steps that resize() lays out and
 * fftStep() carries out one at a time. For Q above 1 the input is sorted into scratch by index
 * modulo Q, each of the Q blocks is transformed into the output, and the twiddles and the Q-point
 * DFTs then finish the result in the output. The steps hand their results on through scratch and
 * the output, so they have to run in plan order and with the same arrays throughout.
 */
#include "dsp/pitch/spectral/SplitFFT.h"

#include <algorithm>
#include <numbers>

namespace spectral::linear
{
// Replaces the plan and every table, so nothing of an earlier size survives. For M = 12 it finds P
// = 4 and Q = 3 and plans six steps: the transpose, inner transforms at offsets 0, 4 and 8, the
// twiddles and the 3-point DFT.
template <typename Sample, bool splitComputation>
void SplitFFT<Sample, splitComputation>::resize (std::size_t size)
{
    innerSize = 1;
    outerSize = size;

    // Moves factors of two across while the product stays M: 40 x 1 becomes 20 x 2, 10 x 4 and
    // then 5 x 8. Size 0 needs its own test, because 0 % 2 is 0 and the loop would never end.
    while (outerSize > 0 && outerSize % 2 == 0)
    {
        outerSize /= 2;
        innerSize *= 2;
    }

    blockFFT.resize (outerSize > 0 ? innerSize : 0);

    // With Q = 1 the radix-4 kernel does all the work, so scratch and twiddles stay empty.
    const auto blocks = outerSize > 1 ? outerSize : 0;
    scratchReal.assign (blocks * innerSize, 0);
    scratchImag.assign (blocks * innerSize, 0);
    twiddleReal.assign (blocks > 0 ? (blocks - 1) * innerSize : 0, 0);
    twiddleImag.assign (twiddleReal.size(), 0);

    for (std::size_t j = 1; j < blocks; ++j)
        for (std::size_t i = 0; i < innerSize; ++i)
        {
            // The product i x j stays below M, so the angle is less than one full turn. For M =
            // 12, i = 3 and j = 2 it is -pi, which gives the factor -1.
            const auto w = radix4::phasor<Sample> (-2.0 * std::numbers::pi * (double) (i * j) / (double) size);
            twiddleReal[i + innerSize * (j - 1)] = w.re;
            twiddleImag[i + innerSize * (j - 1)] = w.im;
        }

    // The 3-point and 5-point DFTs carry their constants in code, so only a larger Q needs this
    // table.
    outerTable.assign (outerSize > 5 ? outerSize : 0, { 1, 0 });

    for (std::size_t k = 0; k < outerTable.size(); ++k)
        outerTable[k] = radix4::phasor<Sample> (-2.0 * std::numbers::pi * (double) k / (double) outerSize);

    steps.clear();

    // An empty plan makes fft() and ifft() return without touching the output.
    if (outerSize == 0)
        return;

    if (outerSize == 1)
    {
        steps.push_back ({ wholeTransform, 0 });
        return;
    }

    // One transpose, Q inner transforms, one twiddle pass and one outer DFT make Q + 3 steps.
    steps.reserve (outerSize + 3);
    steps.push_back ({ outerSize == 3 ? transposeThree : outerSize == 5 ? transposeFive
                                                                        : transposeAny,
                       0 });
    steps.push_back ({ firstInnerFFT, 0 });

    for (std::size_t j = 1; j < outerSize; ++j)
        steps.push_back ({ innerFFT, j * innerSize });

    steps.push_back ({ twiddle, 0 });
    steps.push_back ({ outerSize == 3 ? outerDftThree : outerSize == 5 ? outerDftFive
                                                                       : outerDftAny,
                       0 });
}

// Only the whole transform and the transposes read the input. Later steps work from scratch and
// the output, which is why, for Q above 1, the input may be overwritten as soon as the transpose
// is done.
template <typename Sample, bool splitComputation>
template <bool inverse>
void SplitFFT<Sample, splitComputation>::fftStep (Step step, const Sample* inReal, const Sample* inImag, Sample* outReal,
                                                  Sample* outImag) noexcept
{
    const auto offset = (std::size_t) step.offset;

    switch (step.kind)
    {
        case wholeTransform:
            if constexpr (inverse)
                blockFFT.ifft (inReal, inImag, outReal, outImag);
            else
                blockFFT.fft (inReal, inImag, outReal, outImag);
            break;

        case transposeThree: transposeInput<3> (inReal, inImag); break;
        case transposeFive: transposeInput<5> (inReal, inImag); break;
        case transposeAny: transposeInput<0> (inReal, inImag); break;

        // Both kinds run the same code, since the first block's offset is 0. A block keeps its
        // offset from scratch to output.
        case firstInnerFFT:
        case innerFFT:
            if constexpr (inverse)
                blockFFT.ifft (scratchReal.data() + offset, scratchImag.data() + offset, outReal + offset, outImag + offset);
            else
                blockFFT.fft (scratchReal.data() + offset, scratchImag.data() + offset, outReal + offset, outImag + offset);
            break;

        case twiddle: applyTwiddles<inverse> (outReal, outImag); break;
        case outerDftThree: dftThreeAcrossBlocks<inverse> (outReal, outImag); break;
        case outerDftFive: dftFiveAcrossBlocks<inverse> (outReal, outImag); break;
        case outerDftAny: dftAcrossBlocks<inverse> (outReal, outImag); break;
        default: break;
    }
}

// Gathers every Q-th sample into one contiguous block, as the inner transforms need. With P = 4
// and Q = 3, block 1 receives inputs 1, 4, 7 and 10. A fixedOuter of 0 takes Q from the plan;
// otherwise the inner loop's length is a compile-time constant.
template <typename Sample, bool splitComputation>
template <std::size_t fixedOuter>
void SplitFFT<Sample, splitComputation>::transposeInput (const Sample* inReal, const Sample* inImag) noexcept
{
    const auto q = fixedOuter > 0 ? fixedOuter : outerSize;

    SPECTRAL_INDEPENDENT_ITERATIONS
    for (std::size_t k = 0; k < innerSize; ++k)
        for (std::size_t j = 0; j < q; ++j)
        {
            scratchReal[j * innerSize + k] = inReal[k * q + j];
            scratchImag[j * innerSize + k] = inImag[k * q + j];
        }
}

// Must run between the inner transforms and the outer DFT. Block 0 is skipped because its factors
// are all 1, and the inverse negates the imaginary part instead of keeping a second table.
template <typename Sample, bool splitComputation>
template <bool inverse>
void SplitFFT<Sample, splitComputation>::applyTwiddles (Sample* outReal, Sample* outImag) const noexcept
{
    const Sample sign = inverse ? -1 : 1;

    for (std::size_t j = 1; j < outerSize; ++j)
    {
        auto* re = outReal + j * innerSize;
        auto* im = outImag + j * innerSize;
        const auto* wr = twiddleReal.data() + (j - 1) * innerSize;
        const auto* wi = twiddleImag.data() + (j - 1) * innerSize;

        SPECTRAL_INDEPENDENT_ITERATIONS
        for (std::size_t i = 0; i < innerSize; ++i)
        {
            const auto r = re[i], m = im[i], c = wr[i], s = sign * wi[i];
            re[i] = r * c - m * s;
            im[i] = r * s + m * c;
        }
    }
}

// Takes element i of each of the three blocks as one 3-point DFT and writes its bins back to the
// same places, which leaves the spectrum in natural order: bin j x P + i sits at that index. Three
// equal values of 1 give s = 2 and d = 0, hence 3, 0 and 0.
template <typename Sample, bool splitComputation>
template <bool inverse>
void SplitFFT<Sample, splitComputation>::dftThreeAcrossBlocks (Sample* outReal, Sample* outImag) const noexcept
{
    // exp(-2 pi i / 3) = -1/2 - i sin(60 degrees); the inverse turns the other way.
    const Sample turn = inverse ? Sample (-0.8660254037844386) : Sample (0.8660254037844386);
    const auto p = innerSize;

    SPECTRAL_INDEPENDENT_ITERATIONS
    for (std::size_t i = 0; i < p; ++i)
    {
        const auto ar = outReal[i], ai = outImag[i];
        const auto sr = outReal[p + i] + outReal[2 * p + i], si = outImag[p + i] + outImag[2 * p + i];
        const auto dr = outReal[p + i] - outReal[2 * p + i], di = outImag[p + i] - outImag[2 * p + i];
        const auto mr = ar - Sample (0.5) * sr, mi = ai - Sample (0.5) * si;

        // -i x turn x d
        const auto rr = turn * di, ri = -turn * dr;

        outReal[i] = ar + sr;
        outImag[i] = ai + si;
        outReal[p + i] = mr + rr;
        outImag[p + i] = mi + ri;
        outReal[2 * p + i] = mr - rr;
        outImag[2 * p + i] = mi - ri;
    }
}

// Pairs blocks 1 with 4 and 2 with 3, whose factors are conjugates: the sums then need only
// cosines and the differences only sines. All five inputs are read before any output is written,
// so it can work in place.
template <typename Sample, bool splitComputation>
template <bool inverse>
void SplitFFT<Sample, splitComputation>::dftFiveAcrossBlocks (Sample* outReal, Sample* outImag) const noexcept
{
    const Sample cos72 = Sample (0.30901699437494745), cos144 = Sample (-0.8090169943749475);
    const Sample sin72 = Sample (inverse ? -0.9510565162951535 : 0.9510565162951535);
    const Sample sin144 = Sample (inverse ? -0.5877852522924731 : 0.5877852522924731);
    const auto p = innerSize;

    SPECTRAL_INDEPENDENT_ITERATIONS
    for (std::size_t i = 0; i < p; ++i)
    {
        const auto x0r = outReal[i], x0i = outImag[i];
        const auto s1r = outReal[p + i] + outReal[4 * p + i], s1i = outImag[p + i] + outImag[4 * p + i];
        const auto d1r = outReal[p + i] - outReal[4 * p + i], d1i = outImag[p + i] - outImag[4 * p + i];
        const auto s2r = outReal[2 * p + i] + outReal[3 * p + i], s2i = outImag[2 * p + i] + outImag[3 * p + i];
        const auto d2r = outReal[2 * p + i] - outReal[3 * p + i], d2i = outImag[2 * p + i] - outImag[3 * p + i];

        // In bin 2, block 2 turns by 288 degrees, whose cosine is that of 72, so the two cosines
        // swap places between a1 and a2.
        const auto a1r = x0r + cos72 * s1r + cos144 * s2r, a1i = x0i + cos72 * s1i + cos144 * s2i;
        const auto a2r = x0r + cos144 * s1r + cos72 * s2r, a2i = x0i + cos144 * s1i + cos72 * s2i;

        // Bins 1 and 4 differ by -i x (sin72 d1 + sin144 d2), bins 2 and 3 by -i x (sin144 d1 - sin72 d2).
        const auto b1r = sin72 * d1r + sin144 * d2r, b1i = sin72 * d1i + sin144 * d2i;
        // The minus comes from the same angle: the sine of 288 degrees is -sin72.
        const auto b2r = sin144 * d1r - sin72 * d2r, b2i = sin144 * d1i - sin72 * d2i;

        outReal[i] = x0r + s1r + s2r;
        outImag[i] = x0i + s1i + s2i;
        outReal[p + i] = a1r + b1i;
        outImag[p + i] = a1i - b1r;
        outReal[4 * p + i] = a1r - b1i;
        outImag[4 * p + i] = a1i + b1r;
        outReal[2 * p + i] = a2r + b2i;
        outImag[2 * p + i] = a2i - b2r;
        outReal[3 * p + i] = a2r - b2i;
        outImag[3 * p + i] = a2i + b2r;
    }
}

// Sums the DFT directly, so its cost grows with Q squared for each i. Every bin needs all Q
// blocks, so the output has to stay intact until the last sum is done.
template <typename Sample, bool splitComputation>
template <bool inverse>
void SplitFFT<Sample, splitComputation>::dftAcrossBlocks (Sample* outReal, Sample* outImag) noexcept
{
    // The transposed input is spent once the blocks are transformed, so the sums build up in scratch.
    const auto p = innerSize, q = outerSize;

    for (std::size_t j = 0; j < q; ++j)
    {
        auto* accReal = scratchReal.data() + j * p;
        auto* accImag = scratchImag.data() + j * p;
        std::fill (accReal, accReal + p, Sample (0));
        std::fill (accImag, accImag + p, Sample (0));

        for (std::size_t l = 0; l < q; ++l)
        {
            // The factors repeat every Q steps, so the exponent wraps: for Q = 7, j = 3 and l = 5
            // give 15, which reads entry 1.
            const auto w = outerTable[(j * l) % q];
            const auto c = w.re, s = inverse ? -w.im : w.im;
            const auto* re = outReal + l * p;
            const auto* im = outImag + l * p;

            SPECTRAL_INDEPENDENT_ITERATIONS
            for (std::size_t i = 0; i < p; ++i)
            {
                accReal[i] += re[i] * c - im[i] * s;
                accImag[i] += re[i] * s + im[i] * c;
            }
        }
    }

    // Scratch holds exactly M values when Q is above 1, so the whole of it is the result.
    std::copy (scratchReal.begin(), scratchReal.end(), outReal);
    std::copy (scratchImag.begin(), scratchImag.end(), outImag);
}

template class SplitFFT<float, false>;
// Instantiating the class does not cover its member templates, so both directions of fftStep() are
// named here for the callers that see only the header.
template void SplitFFT<float, false>::fftStep<false> (Step, const float*, const float*, float*, float*) noexcept;
template void SplitFFT<float, false>::fftStep<true> (Step, const float*, const float*, float*, float*) noexcept;
} // namespace spectral::linear
