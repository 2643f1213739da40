#include "dsp/common/SimpleFFT.h"

#include "dsp/common/ComplexLanes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <numbers>

namespace spectral::linear
{
template <typename T>
void RadixFourTwiddles<T>::build (std::size_t size)
{
    assert ((size & (size - 1)) == 0);

    fftSize = size;
    table.assign (std::max<std::size_t> (1, 3 * size / 4), { 1, 0 });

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

    const auto quarter = size >= smallestLaneSize ? size / 4 : 0;
    lastPassReal.assign (3 * quarter, 0.0f);
    lastPassImag.assign (3 * quarter, 0.0f);

    for (std::size_t q = 1; q <= 3; ++q)
        for (std::size_t j = 0; j < quarter; ++j)
        {
            const auto w = twiddles.data()[q * j];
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
    combineLastPass<inverse> (outReal, outImag);
}

template <bool inverse>
void SimpleFFT<float>::combineLastPass (float* outReal, float* outImag) const noexcept
{
    const auto quarter = size() / 4;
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

    for (std::size_t j = 0; j < quarter; j += 4)
    {
        const auto re = input (workReal.data() + 4 * j), im = input (workImag.data() + 4 * j);
        const ComplexLanes4 x0 { re[0], im[0] };
        const auto x1 = ComplexLanes4 { re[1], im[1] } * twiddle (1, j);
        const auto x2 = ComplexLanes4 { re[2], im[2] } * twiddle (2, j);
        const auto x3 = ComplexLanes4 { re[3], im[3] } * twiddle (3, j);

        const auto sum02 = x0 + x2, diff02 = x0 - x2;
        const auto sum13 = x1 + x3;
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
    work.assign (size, {});

    RadixFourTwiddles<double> table;
    table.build (size);
    passFactors.clear();
    for (auto passSize = size; passSize >= 4; passSize /= 4)
        for (std::size_t j = 0; j < passSize / 4; ++j)
            for (std::size_t q = 1; q <= 3; ++q)
            {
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
            const auto a = Lanes::loadFrom (in + k), b = Lanes::loadFrom (in + k + stride);
            (a + b).storeTo (out + k);
            (a - b).storeTo (out + k + stride);
        }
    }
    else if (passSize == 1)
    {
        std::copy (in, in + stride, out);
    }
}

template <bool inverse>
void SimpleFFT<double>::combine4 (std::size_t passSize, std::size_t stride, const Complex* in, Complex* out,
                                  std::size_t first) const noexcept
{
    using Lanes = ComplexDoubleLanes;
    const auto quarter = passSize / 4;
    const auto spread = stride * quarter;
    const auto* factors = passFactors.data() + first;

    for (std::size_t j = 0; j < quarter; ++j)
    {
        auto t1 = factors[3 * j], t2 = factors[3 * j + 1], t3 = factors[3 * j + 2];
        if constexpr (inverse)
        {
            t1 = t1.conj();
            t2 = t2.conj();
            t3 = t3.conj();
        }

        const Complex* source = in + 4 * stride * j;
        Complex* target = out + stride * j;
        for (std::size_t k = 0; k < stride; ++k)
        {
            // Each value is read before any is written, so the innermost pass may work in place.
            const auto x0 = Lanes::loadFrom (source + k);
            const auto x1 = Lanes::loadFrom (source + stride + k) * t1;
            const auto x2 = Lanes::loadFrom (source + 2 * stride + k) * t2;
            const auto x3 = Lanes::loadFrom (source + 3 * stride + k) * t3;

            const auto sum02 = x0 + x2, diff02 = x0 - x2;
            const auto sum13 = x1 + x3;
            const auto diff13 = inverse ? (x1 - x3).timesI() : (x3 - x1).timesI();

            (sum02 + sum13).storeTo (target + k);
            (diff02 + diff13).storeTo (target + spread + k);
            (sum02 - sum13).storeTo (target + 2 * spread + k);
            (diff02 - diff13).storeTo (target + 3 * spread + k);
        }
    }
}

void SimpleFFT<double>::ifftFirst (const Complex* input, Complex* output, std::size_t count) noexcept
{
    if (fftSize < 8 || count > fftSize / 4)
    {
        ifft (input, output);
        return;
    }

    // As pass does, with only the first quarter's sums of the last merge.
    using Lanes = ComplexDoubleLanes;
    const auto quarter = fftSize / 4;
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

template void SimpleFFT<double>::pass<false> (std::size_t, std::size_t, const Complex*, Complex*, Complex*, std::size_t) const noexcept;
template void SimpleFFT<double>::pass<true> (std::size_t, std::size_t, const Complex*, Complex*, Complex*, std::size_t) const noexcept;
} // namespace spectral::linear
