#include "dsp/pitch/spectral/RealFFT.h"

#include "dsp/common/ComplexLanes.h"

#include <cassert>
#include <numbers>

namespace spectral::linear
{
template <typename Sample, bool splitComputation, bool halfBinShift>
void RealFFT<Sample, splitComputation, halfBinShift>::resize (std::size_t size)
{
    assert (size % 2 == 0);

    const auto half = size / 2;
    complexFFT.resize (half);
    workReal.assign (half, 0);
    workImag.assign (half, 0);
    splitTable.resize (size > 0 ? size / 4 + 1 : 0);
    rotationTable.resize (half);

    for (std::size_t k = 0; k < splitTable.size(); ++k)
        splitTable[k] = radix4::phasor<Sample> (-((double) k + 0.5) * 2.0 * std::numbers::pi / (double) size - 0.5 * std::numbers::pi);

    for (std::size_t m = 0; m < half; ++m)
        rotationTable[m] = radix4::phasor<Sample> (-2.0 * std::numbers::pi * (double) m / (double) size);
}

/*  With z[m] = (x[2m] + i x[2m+1]) r[m] and Z its complex FFT, the even and odd halves A and B of X
    satisfy A[M-1-k] = conj (A[k]) (likewise B), so u = Z[k] and v = conj (Z[M-1-k]) give
    A[k] = (u + v) / 2 and B[k] = -i (u - v) / 2, and X[k] = A[k] + exp(-2 pi i (k + 0.5) / N) B[k]:

        X[k]       = S + D,  X[M-1-k] = conj (S - D),  with S = (u + v) / 2, D = t[k] (u - v) / 2.

    The inverse solves these for u and v (without the halves, which gives the factor N overall). */
template <typename Sample, bool splitComputation, bool halfBinShift>
void RealFFT<Sample, splitComputation, halfBinShift>::fft (const Sample* time, Complex* bins) noexcept
{
    const auto half = workReal.size();

    SPECTRAL_INDEPENDENT_ITERATIONS
    for (std::size_t m = 0; m < half; ++m)
    {
        const auto rotationReal = rotationTable[m].re, rotationImag = rotationTable[m].im;
        const auto even = time[2 * m], odd = time[2 * m + 1];
        workReal[m] = even * rotationReal - odd * rotationImag;
        workImag[m] = even * rotationImag + odd * rotationReal;
    }

    complexFFT.fft (workReal.data(), workImag.data(), workReal.data(), workImag.data());

    const auto* re = workReal.data();
    const auto* im = workImag.data();
    const auto* split = splitTable.data();
    auto* out = reinterpret_cast<Sample*> (bins);
    std::size_t k = 0;

    // Four values of k at a time while their mirrors lie wholly above them, the rest one by one.
    for (; k + 4 <= half / 2; k += 4)
    {
        const auto mirror = half - 4 - k;
        const auto halves = FloatLanes4::all (Sample (0.5));
        const ComplexLanes4 u { FloatLanes4::loadFrom (re + k), FloatLanes4::loadFrom (im + k) };
        const auto v = ComplexLanes4 { FloatLanes4::loadFrom (re + mirror), FloatLanes4::loadFrom (im + mirror) }.reversed().conj();
        const auto sum = (u + v) * halves;
        const auto diff = ComplexLanes4::loadFrom (&split[k].re) * (u - v) * halves;

        (sum + diff).storeTo (bins + k);
        (sum - diff).conj().reversed().storeTo (bins + mirror);
    }

    for (; 2 * k < half; ++k)
    {
        const auto mirror = half - 1 - k;
        const radix4::Complex<Sample> u { re[k], im[k] };
        const radix4::Complex<Sample> v { re[mirror], -im[mirror] };
        const radix4::Complex<Sample> t { split[k].re, split[k].im };
        const auto sum = (u + v) * Sample (0.5);
        const auto diff = t * (u - v) * Sample (0.5);
        const auto low = sum + diff, high = (sum - diff).conj();

        out[2 * k] = low.re;
        out[2 * k + 1] = low.im;
        out[2 * mirror] = high.re;
        out[2 * mirror + 1] = high.im;
    }
}

template <typename Sample, bool splitComputation, bool halfBinShift>
void RealFFT<Sample, splitComputation, halfBinShift>::ifft (const Complex* bins, Sample* time) noexcept
{
    const auto half = workReal.size();

    std::size_t k = 0;

    // Four values of k at a time while their mirrors lie wholly above them, the rest one by one.
    for (; k + 4 <= half / 2; k += 4)
    {
        const auto mirror = half - 4 - k;
        const auto a = ComplexLanes4::loadFrom (bins + k);
        const auto b = ComplexLanes4::loadFrom (bins + mirror).reversed().conj();
        const auto sum = a + b;
        const auto diff = (a - b) * ComplexLanes4::loadFrom (&splitTable[k].re).conj();
        const auto u = sum + diff, v = (sum - diff).conj().reversed();

        u.re.storeTo (workReal.data() + k);
        u.im.storeTo (workImag.data() + k);
        v.re.storeTo (workReal.data() + mirror);
        v.im.storeTo (workImag.data() + mirror);
    }

    for (; 2 * k < half; ++k)
    {
        const auto mirror = half - 1 - k;
        const radix4::Complex<Sample> a { bins[k].real(), bins[k].imag() };
        const radix4::Complex<Sample> b { bins[mirror].real(), -bins[mirror].imag() };
        const auto sum = a + b;
        const auto diff = (a - b) * splitTable[k].conj();
        const auto u = sum + diff, v = sum - diff;

        workReal[k] = u.re;
        workImag[k] = u.im;
        workReal[mirror] = v.re;
        workImag[mirror] = -v.im;
    }

    complexFFT.ifft (workReal.data(), workImag.data(), workReal.data(), workImag.data());

    SPECTRAL_INDEPENDENT_ITERATIONS
    for (std::size_t m = 0; m < half; ++m)
    {
        const auto rotationReal = rotationTable[m].re, rotationImag = rotationTable[m].im;
        const auto zr = workReal[m], zi = workImag[m];
        time[2 * m] = zr * rotationReal + zi * rotationImag;
        time[2 * m + 1] = zi * rotationReal - zr * rotationImag;
    }
}

template class RealFFT<float, false, true>;
} // namespace spectral::linear
