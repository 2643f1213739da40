/*
 * Computes complex FFTs of power-of-two size by radix-4 recursion: four interleaved quarter-size
 * transforms are made first, then a merge multiplies them by twiddles and joins them with
 * butterflies. The float form leaves the quarter transforms to the shared kernel and does its last
 * merge here, four butterflies at a time; the double form runs the whole recursion here. In both,
 * the output array doubles as scratch until the last merge fills it. resize has to come first, as
 * it builds the tables and working arrays. Transforms write to those arrays, so one object cannot
 * run two at once.
 */
#include "dsp/common/SimpleFFT.h"

#include "dsp/common/ComplexLanes.h"
#include "platform/ProcessorFeatures.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <numbers>

#if CORVANE_FLOAT_LANES_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 // The target attribute further down is a GCC and Clang extension, and AVX belongs to x86, so
 // other builds get the plain merge alone. The macro is 0 there instead of undefined because
 // resize also uses it as a value.
 #define WIDE_MERGES 1
#else
 #define WIDE_MERGES 0
#endif

namespace spectral::linear
{
template <typename T>
void RadixFourTwiddles<T>::build (std::size_t size)
{
    assert ((size & (size - 1)) == 0);

    fftSize = size;
    // The largest index a merge needs is 3 (P / 4 - 1), below 3 P / 4: for P = 16 that is 9 of 12
    // entries. Sizes 0 and 1 would give an empty table, so the maximum keeps one entry, the factor
    // 1.
    table.assign (std::max<std::size_t> (1, 3 * size / 4), { 1, 0 });

    // Each angle comes straight from k in double, so rounding errors do not build up along the
    // table.
    for (std::size_t k = 1; k < 3 * size / 4; ++k)
        table[k] = radix4::phasor<T> (-2.0 * std::numbers::pi * (double) k / (double) size);
}

template class RadixFourTwiddles<float>;
template class RadixFourTwiddles<double>;

namespace
{
/** The smallest size whose last pass runs in lanes: a quarter of it is a whole number of fours. */
constexpr std::size_t smallestLaneSize = 16;
} // namespace

void SimpleFFT<float>::resize (std::size_t size)
{
    twiddles.build (size);
    workReal.assign (size, 0.0f);
    workImag.assign (size, 0.0f);

    // Below 16 points a quarter is no whole group of four, so the rows stay empty and transform
    // must not reach combineLastPass.
    const auto quarter = size >= smallestLaneSize ? size / 4 : 0;
    lastPassReal.assign (3 * quarter, 0.0f);
    lastPassImag.assign (3 * quarter, 0.0f);

    for (std::size_t q = 1; q <= 3; ++q)
        for (std::size_t j = 0; j < quarter; ++j)
        {
            const auto w = twiddles.data()[q * j];
            // Row q starts at (q - 1) * quarter. For P = 16, q = 3 and j = 2 the slot is 2 * 4 + 2
            // = 10, holding table entry 6.
            lastPassReal[(q - 1) * quarter + j] = w.re;
            lastPassImag[(q - 1) * quarter + j] = w.im;
        }
}

template <bool inverse>
void SimpleFFT<float>::transform (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept
{
    if (size() < smallestLaneSize)
    {
        fftPass<inverse> (size(), 1, inReal, inImag, outReal, outImag, workReal.data(), workImag.data());
        return;
    }

    // As fftPass does: the quarter transforms into the working arrays (out as their scratch), then the last pass.
    fftPass<inverse> (size() / 4, 4, inReal, inImag, workReal.data(), workImag.data(), outReal, outImag);
    // From here on the working arrays are the source, so out may be overwritten even when it is
    // also the input.
    combineLastPass<inverse> (outReal, outImag);
}

template <bool inverse>
void SimpleFFT<float>::combineLastPass (float* outReal, float* outImag) const noexcept
{
    const auto quarter = size() / 4;
    // The rows hold forward twiddles; negating the imaginary parts conjugates them for the
    // inverse.
    const auto twiddleSign = FloatLanes4::all (inverse ? -1.0f : 1.0f);
    const auto input = [] (const float* values)
    {
        // Rows of (x0, x1, x2, x3) for four values of j, transposed into x0 ... x3 across them.
        auto a = FloatLanes4::loadFrom (values), b = FloatLanes4::loadFrom (values + 4);
        auto c = FloatLanes4::loadFrom (values + 8), d = FloatLanes4::loadFrom (values + 12);
        transpose (a, b, c, d);
        return std::array<FloatLanes4, 4> { a, b, c, d };
    };
    const auto twiddle = [&] (std::size_t q, std::size_t j) -> ComplexLanes4
    {
        return { FloatLanes4::loadFrom (lastPassReal.data() + (q - 1) * quarter + j),
                 FloatLanes4::loadFrom (lastPassImag.data() + (q - 1) * quarter + j) * twiddleSign };
    };

    // The quarter is a power of two of at least 4, so steps of four end exactly on it. For P = 16
    // there is one step, reading 16 values and storing four each at 0, 4, 8 and 12.
    for (std::size_t j = 0; j < quarter; j += 4)
    {
        const auto re = input (workReal.data() + 4 * j), im = input (workImag.data() + 4 * j);
        const ComplexLanes4 x0 { re[0], im[0] };
        const auto x1 = ComplexLanes4 { re[1], im[1] } * twiddle (1, j);
        const auto x2 = ComplexLanes4 { re[2], im[2] } * twiddle (2, j);
        const auto x3 = ComplexLanes4 { re[3], im[3] } * twiddle (3, j);

        const auto sum02 = x0 + x2, diff02 = x0 - x2;
        const auto sum13 = x1 + x3;
        // The forward transform needs x1 - x3 turned by -i, the inverse by +i. Swapping the
        // operands gives the first from the same turn: i (x3 - x1) = -i (x1 - x3).
        const auto diff13 = inverse ? (x1 - x3).timesI() : (x3 - x1).timesI();

        const auto store = [&] (std::size_t at, ComplexLanes4 v)
        {
            v.re.storeTo (outReal + at);
            v.im.storeTo (outImag + at);
        };
        store (j, sum02 + sum13);
        store (j + quarter, diff02 + diff13);
        store (j + 2 * quarter, sum02 - sum13);
        store (j + 3 * quarter, diff02 - diff13);
    }
}

template void SimpleFFT<float>::transform<false> (const float*, const float*, float*, float*) noexcept;
template void SimpleFFT<float>::transform<true> (const float*, const float*, float*, float*) noexcept;

void SimpleFFT<double>::resize (std::size_t size)
{
    fftSize = size;
    // Asked once here, so that each merge tests just a flag. Running the AVX merge on a processor
    // without AVX would fault.
    avxMerges = WIDE_MERGES && ProcessorFeatures::hasAvx();
    work.assign (size, {});

    RadixFourTwiddles<double> table;
    table.build (size);
    // The offsets handed down by pass count from 0, so factors of an earlier size must go.
    passFactors.clear();
    for (auto passSize = size; passSize >= 4; passSize /= 4)
        for (std::size_t j = 0; j < passSize / 4; ++j)
            for (std::size_t q = 1; q <= 3; ++q)
            {
                // The table is for P, so a merge of size S steps through it by P / S. With P = 64,
                // S = 16, q = 3 and j = 3 the index is 3 * 4 * 3 = 36, and 36 / 64 is the wanted 9
                // / 16 of a turn.
                const auto w = table.data()[q * (size / passSize) * j];
                passFactors.push_back (ComplexDoubleLanes::Factor::of (w.re, w.im));
            }
}

template <bool inverse>
void SimpleFFT<double>::pass (std::size_t passSize, std::size_t stride, const Complex* in, Complex* out, Complex* scratch,
                              std::size_t first) const noexcept
{
    using Lanes = ComplexDoubleLanes;

    if (passSize >= 8)
    {
        // Out and scratch swap roles at each level, so that every merge reads one array and writes
        // the other. For P = 64 the size 4 merge goes from in to out, size 16 from out to work and
        // size 64 from work to out. The factor blocks are 48, 12 and 3 long, hence the starts 0,
        // 48 and 60.
        pass<inverse> (passSize / 4, stride * 4, in, scratch, out, first + 3 * (passSize / 4));
        combine4<inverse> (passSize, stride, scratch, out, first);
    }
    else if (passSize == 4)
    {
        combine4<inverse> (passSize, stride, in, out, first);
    }
    else if (passSize == 2)
    {
        for (std::size_t k = 0; k < stride; ++k)
        {
            // Both values are loaded before either is stored, since in and out can be the same
            // array here.
            const auto a = Lanes::loadFrom (in + k), b = Lanes::loadFrom (in + k + stride);
            (a + b).storeTo (out + k);
            (a - b).storeTo (out + k + stride);
        }
    }
    else if (passSize == 1)
    {
        // Reached just for a whole transform of one point: larger sizes end at 4 or 2, as in 64,
        // 16, 4 or 32, 8, 2.
        std::copy (in, in + stride, out);
    }
}

namespace
{
/** One radix-4 butterfly of a merge: the four values stride apart from source, times their factors, into the four
    values spread apart from target. Each value is read before any is written, so the innermost pass may work in
    place. */
template <bool inverse>
[[gnu::always_inline]] inline void mergeFour (const std::complex<double>* source, std::complex<double>* target, std::size_t stride, std::size_t spread,
                                              const ComplexDoubleLanes::Factor& t1, const ComplexDoubleLanes::Factor& t2,
                                              const ComplexDoubleLanes::Factor& t3) noexcept
{
    using Lanes = ComplexDoubleLanes;
    const auto x0 = Lanes::loadFrom (source);
    const auto x1 = Lanes::loadFrom (source + stride) * t1;
    const auto x2 = Lanes::loadFrom (source + 2 * stride) * t2;
    const auto x3 = Lanes::loadFrom (source + 3 * stride) * t3;

    const auto sum02 = x0 + x2, diff02 = x0 - x2;
    const auto sum13 = x1 + x3;
    const auto diff13 = inverse ? (x1 - x3).timesI() : (x3 - x1).timesI();

    (sum02 + sum13).storeTo (target);
    (diff02 + diff13).storeTo (target + spread);
    (sum02 - sum13).storeTo (target + 2 * spread);
    (diff02 - diff13).storeTo (target + 3 * spread);
}

template <bool inverse>
ComplexDoubleLanes::Factor factorFor (const ComplexDoubleLanes::Factor& forward) noexcept
{
    return inverse ? forward.conj() : forward;
}

/** One merge of size 4 x quarter on stride b: the quarter transforms read from in into one transform in out. */
template <bool inverse>
[[gnu::always_inline]] inline void mergeQuarters (const ComplexDoubleLanes::Factor* factors, std::size_t quarter, std::size_t stride,
                                                  const std::complex<double>* in, std::complex<double>* out) noexcept
{
    const auto spread = stride * quarter;

    // The last merge (stride 1) has one butterfly for each j.
    if (stride == 1)
    {
        for (std::size_t j = 0; j < quarter; ++j)
            mergeFour<inverse> (in + 4 * j, out + j, 1, quarter, factorFor<inverse> (factors[3 * j]),
                                factorFor<inverse> (factors[3 * j + 1]), factorFor<inverse> (factors[3 * j + 2]));
        return;
    }

    for (std::size_t j = 0; j < quarter; ++j)
    {
        const auto t1 = factorFor<inverse> (factors[3 * j]), t2 = factorFor<inverse> (factors[3 * j + 1]),
                   t3 = factorFor<inverse> (factors[3 * j + 2]);
        // With stride 4 and quarter 4, j = 2 reads from 32, 36, 40 and 44 and writes to 8, 24, 40
        // and 56, each plus k. Sources and targets differ, so beyond quarter 1 the two arrays must
        // not overlap.
        const auto* source = in + 4 * stride * j;
        auto* target = out + stride * j;
        for (std::size_t k = 0; k < stride; ++k)
            mergeFour<inverse> (source + k, target + k, stride, spread, t1, t2, t3);
    }
}

template <bool inverse>
void mergeQuartersPlainly (const ComplexDoubleLanes::Factor* factors, std::size_t quarter, std::size_t stride,
                           const std::complex<double>* in, std::complex<double>* out) noexcept
{
    mergeQuarters<inverse> (factors, quarter, stride, in, out);
}

#if WIDE_MERGES
// The same operations in the AVX encoding, whose three operands spare the register copies of the older one: the
// values do not change (nothing is fused).
template <bool inverse>
__attribute__ ((target ("avx"))) void mergeQuartersInAvx (const ComplexDoubleLanes::Factor* factors, std::size_t quarter,
                                                          std::size_t stride, const std::complex<double>* in,
                                                          std::complex<double>* out) noexcept
{
    // The body has to be inlined here to be compiled for AVX; as an ordinary call it would keep
    // the file's default encoding.
    mergeQuarters<inverse> (factors, quarter, stride, in, out);
}
#endif
} // namespace

template <bool inverse>
void SimpleFFT<double>::combine4 (std::size_t passSize, std::size_t stride, const Complex* in, Complex* out,
                                  std::size_t first) const noexcept
{
#if WIDE_MERGES
    if (avxMerges)
    {
        mergeQuartersInAvx<inverse> (passFactors.data() + first, passSize / 4, stride, in, out);
        return;
    }
#endif
    mergeQuartersPlainly<inverse> (passFactors.data() + first, passSize / 4, stride, in, out);
}

void SimpleFFT<double>::ifftFirst (const Complex* input, Complex* output, std::size_t count) noexcept
{
    // The shortcut yields no more than the first quarter of the output, and below 8 points there
    // is too little recursion to split off.
    if (fftSize < 8 || count > fftSize / 4)
    {
        ifft (input, output);
        return;
    }

    // As pass does, with only the first quarter's sums of the last merge.
    using Lanes = ComplexDoubleLanes;
    const auto quarter = fftSize / 4;
    // The factors of the skipped last merge fill the first 3 * quarter places, so the quarter
    // transforms start after them. Output is their scratch and needs room for all P values,
    // however small count is.
    pass<true> (quarter, 4, input, work.data(), output, 3 * quarter);
    for (std::size_t j = 0; j < count; ++j)
    {
        const auto* t = passFactors.data() + 3 * j;
        const auto* source = work.data() + 4 * j;
        const auto x0 = Lanes::loadFrom (source);
        const auto x1 = Lanes::loadFrom (source + 1) * t[0].conj();
        const auto x2 = Lanes::loadFrom (source + 2) * t[1].conj();
        const auto x3 = Lanes::loadFrom (source + 3) * t[2].conj();
        ((x0 + x2) + (x1 + x3)).storeTo (output + j);
    }
}

// The inline fft and ifft in the header call pass, whose body is visible only here, so both
// directions are instantiated for other translation units to link against.
template void SimpleFFT<double>::pass<false> (std::size_t, std::size_t, const Complex*, Complex*, Complex*, std::size_t) const noexcept;
template void SimpleFFT<double>::pass<true> (std::size_t, std::size_t, const Complex*, Complex*, Complex*, std::size_t) const noexcept;
} // namespace spectral::linear
