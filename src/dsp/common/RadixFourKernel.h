#pragma once

#include "dsp/common/LoopHints.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <type_traits>

/*  The power-of-two FFT of the split array forms (SimpleFFT<double> works the same recursion on
    interleaved complex values in registers): a decimation-in-time recursion that splits a
    transform of size S into four interleaved transforms of size S / 4, then merges them with one
    radix-4 pass. Arrays are reached through small views, so the same code runs on split real and
    imaginary arrays of any precision (whose butterflies vectorise across interleaved transforms).

    Layout: a pass of size S and stride b works on b interleaved transforms; element n of transform t
    sits at n x b + t, in the input and in the output. The twiddle table of a top-level size P holds
    exp(-2 pi i k / P) for k < 3P / 4.
*/
namespace spectral::linear::radix4
{
/** A complex value whose arithmetic skips std::complex's infinity and NaN recovery. */
template <typename T>
struct Complex
{
    T re, im;

    Complex operator+ (Complex o) const noexcept { return { re + o.re, im + o.im }; }
    Complex operator- (Complex o) const noexcept { return { re - o.re, im - o.im }; }
    Complex operator* (Complex o) const noexcept { return { re * o.re - im * o.im, re * o.im + im * o.re }; }
    Complex operator* (T s) const noexcept { return { re * s, im * s }; }
    Complex conj() const noexcept { return { re, -im }; }
    Complex timesI() const noexcept { return { -im, re }; }
};

/** exp(i angle): the angle is computed in double by the caller and evaluated in the table's precision. */
template <typename T>
Complex<T> phasor (double angle) noexcept
{
    return { std::cos ((T) angle), std::sin ((T) angle) };
}

/** Separate real and imaginary arrays (Element is T or const T). */
template <typename Element>
struct SplitView
{
    using Value = std::remove_const_t<Element>;

    Element* re;
    Element* im;

    Complex<Value> get (std::size_t i) const noexcept { return { re[i], im[i] }; }

    void set (std::size_t i, Complex<Value> v) const noexcept
    {
        re[i] = v.re;
        im[i] = v.im;
    }
};

/** Merges the four quarter transforms of size S / 4 read from in into one transform of size S in out. */
template <bool inverse, typename In, typename Out, typename T>
void combine4 (std::size_t size, std::size_t stride, In in, Out out, const Complex<T>* twiddles, std::size_t tableSize) noexcept
{
    const auto quarter = size / 4;
    const auto step = tableSize / size;

    for (std::size_t j = 0; j < quarter; ++j)
    {
        auto t1 = twiddles[step * j], t2 = twiddles[2 * step * j], t3 = twiddles[3 * step * j];

        if constexpr (inverse)
        {
            t1 = t1.conj();
            t2 = t2.conj();
            t3 = t3.conj();
        }

        const auto source = 4 * stride * j;
        const auto target = stride * j;
        const auto spread = stride * quarter;

        SPECTRAL_INDEPENDENT_ITERATIONS
        for (std::size_t k = 0; k < stride; ++k)
        {
            const auto x0 = in.get (source + k);
            const auto x1 = in.get (source + stride + k) * t1;
            const auto x2 = in.get (source + 2 * stride + k) * t2;
            const auto x3 = in.get (source + 3 * stride + k) * t3;

            const auto sum02 = x0 + x2, diff02 = x0 - x2;
            const auto sum13 = x1 + x3;
            const auto diff13 = inverse ? (x1 - x3).timesI() : (x3 - x1).timesI();

            out.set (target + k, sum02 + sum13);
            out.set (target + spread + k, diff02 + diff13);
            out.set (target + 2 * spread + k, sum02 - sum13);
            out.set (target + 3 * spread + k, diff02 - diff13);
        }
    }
}

/** One transform of size S (a power of two) on stride b: recurses into work, then merges into out.
    out and work alternate as destination and scratch from level to level; in is read only by the
    innermost pass, element by element in place, so in may be the same array as out.
*/
template <bool inverse, typename In, typename Out, typename T>
void fftPass (std::size_t size, std::size_t stride, In in, Out out, Out work, const Complex<T>* twiddles, std::size_t tableSize) noexcept
{
    if (size >= 8)
    {
        fftPass<inverse> (size / 4, stride * 4, in, work, out, twiddles, tableSize);
        combine4<inverse> (size, stride, work, out, twiddles, tableSize);
    }
    else if (size == 4)
    {
        combine4<inverse> (size, stride, in, out, twiddles, tableSize);
    }
    else if (size == 2)
    {
        SPECTRAL_INDEPENDENT_ITERATIONS
        for (std::size_t k = 0; k < stride; ++k)
        {
            const auto a = in.get (k), b = in.get (k + stride);
            out.set (k, a + b);
            out.set (k + stride, a - b);
        }
    }
    else if (size == 1)
    {
        for (std::size_t k = 0; k < stride; ++k)
            out.set (k, in.get (k));
    }
}
} // namespace spectral::linear::radix4
