/*
 * Interpolates, differentiates, decimates, convolves and windows plain arrays that the caller
 * sizes. The functions keep no state between calls; fast_fftfilt alone works in buffers handed to
 * it, the two FFT records, and overwrites their contents. interp1 finds its segment through histc,
 * while interp1Q computes the position directly from an even grid. decimate takes its coefficients
 * from a table by ratio and runs the same recursive pass forward and then backward over an
 * extended copy of the signal.
 */
#include "dsp/pitch/vocoder/MatlabFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vocoder
{
int matlab_round (double x) noexcept
{
    // The cast truncates toward zero, so the half is added away from zero: -0.4 becomes -0.9 and
    // then 0. x must lie within the range of int.
    return x > 0.0 ? (int) (x + 0.5) : (int) (x - 0.5);
}

void histc (const double* x, int x_length, const double* edges, int edges_length, int* index) noexcept
{
    // At least 1, since std::clamp needs its lower bound not above its upper one even for one knot
    // or none.
    const int last = std::max (1, x_length - 1);

    for (int i = 0; i < edges_length; ++i)
    {
        // For knots 0, 10, 20 the edge 10 counts two knots and gives 2, 25 counts three and is
        // held to 2, and -5 counts none and is raised to 1.
        const auto knotsAtOrBelow = (int) (std::upper_bound (x, x + x_length, edges[i]) - x);
        index[i] = std::clamp (knotsAtOrBelow, 1, last);
    }
}

void interp1 (const double* x, const double* y, int x_length, const double* xi, int xi_length, double* yi) noexcept
{
    if (x_length < 2)
    {
        if (x_length == 1)
            std::fill_n (yi, xi_length, y[0]);
        return;
    }

    for (int i = 0; i < xi_length; ++i)
    {
        int segment = 0;
        histc (x, x_length, xi + i, 1, &segment);
        const int base = segment - 1;
        const double width = x[base + 1] - x[base];
        // Equal knots at either end can give a segment of zero width; a flat slope avoids dividing
        // by it. With knots 0, 10, 20 and values 0, 1, 4, the point 25 uses base 1 and slope 0.3
        // and gives 5.5.
        const double slope = width != 0.0 ? (y[base + 1] - y[base]) / width : 0.0;
        yi[i] = y[base] + slope * (xi[i] - x[base]);
    }
}

void interp1Q (double x0, double step, const double* y, int x_length, const double* xi, int xi_length, double* yi) noexcept
{
    if (x_length < 1)
        return;

    const double lastPosition = x_length - 1;

    for (int i = 0; i < xi_length; ++i)
    {
        const double position = (xi[i] - x0) / step;
        // Limiting the position before the cast keeps base a valid index. A NaN position fails the
        // comparison and takes the first sample.
        const double onGrid = position > 0.0 ? std::min (position, lastPosition) : 0.0;
        const auto base = (int) onGrid;
        const double next = base + 1 < x_length ? y[base + 1] : y[base];
        yi[i] = y[base] + (next - y[base]) * (onGrid - base);
    }
}

void diff (const double* x, int x_length, double* y) noexcept
{
    // Walking upward lets y be x itself, as each element is overwritten only after its last read.
    for (int i = 0; i + 1 < x_length; ++i)
        y[i] = x[i + 1] - x[i];
}

namespace
{
/** One pass of the decimation filter over a range, in place. */
template <typename Iterator>
void filterPass (const DecimationFilter& c, Iterator begin, Iterator end) noexcept
{
    double w0 = 0.0, w1 = 0.0, w2 = 0.0;

    for (auto v = begin; v != end; ++v)
    {
        // w0 is the newest of the three past states. They start at zero in each pass, so nothing
        // carries over from the forward run to the backward one.
        const double s = *v + c.a1 * w0 + c.a2 * w1 + c.a3 * w2;
        *v = c.b0 * s + c.b1 * w0 + c.b1 * w1 + c.b0 * w2;
        w2 = w1;
        w1 = w0;
        w0 = s;
    }
}

// Row r - 2 serves ratio r, so the rows must stay consecutive. Each b0 is nonzero, which decimate
// relies on to tell a real filter from an unsupported ratio.
constexpr DecimationFilter decimationFilters[] = {
    { 0.041156734567757189, -0.42599112459189636, 0.041037215479961225, 0.16797464681802227, 0.50392394045406674 },
    { 0.95039378983237421, -0.67429146741526791, 0.15412211621346475, 0.071221945171178636, 0.21366583551353591 },
    { 1.4499664446880227, -0.98943497080950582, 0.24578252340690215, 0.036710750339322612, 0.11013225101796784 },
    { 1.7610939654280557, -1.2554914843859768, 0.3237186507788215, 0.021334858522387423, 0.06400457556716227 },
    { 1.9715352749512141, -1.4686795689225347, 0.3893908434965701, 0.013469181309343825, 0.040407543928031475 },
    { 2.1225239019534703, -1.6395144861046302, 0.44469707800587366, 0.0090366882681608418, 0.027110064804482525 },
    { 2.2357462340187593, -1.7780899984041358, 0.49152555365968692, 0.0063522763407111993, 0.019056829022133598 },
    { 2.3236003491759578, -1.8921545617463598, 0.53148928133729068, 0.0046331164041389372, 0.013899349212416812 },
    { 2.3936475118069387, -1.9873904075111861, 0.5658879979027055, 0.0034818622251927556, 0.010445586675578267 },
    { 2.450743295230728, -2.06794904601978, 0.59574774438332101, 0.0026822508007163792, 0.0080467524021491377 },
    { 2.4981398605924205, -2.1368928194784025, 0.62187513816221485, 0.0021097275904709001, 0.0063291827714127002 },
};

constexpr int firstDecimationRatio = 2;
constexpr int reflectionLength = 9;
} // namespace

DecimationFilter GetDecimationFilter (int r) noexcept
{
    const int table = r - firstDecimationRatio;
    return table >= 0 && table < (int) std::size (decimationFilters) ? decimationFilters[table] : DecimationFilter {};
}

void decimate (const double* x, int x_length, int r, double* y)
{
    if (x_length < 1 || r < 1)
        return;

    const int outputs = 1 + x_length / r;
    // y must not overlap x, because these zeros are written before x is read.
    std::fill_n (y, outputs, 0.0);

    const auto filter = GetDecimationFilter (r);
    if (filter.b0 == 0.0)
        return; // no filter for this ratio: the output is 0

    // Odd reflection about each end; a signal shorter than the reflection holds its far end instead.
    const auto at = [&] (int i)
    { return x[std::clamp (i, 0, x_length - 1)]; };
    std::vector<double> extended ((size_t) (x_length + 2 * reflectionLength));

    for (int i = 0; i < reflectionLength; ++i)
    {
        // Reflecting through the end value continues the slope: a signal starting 5, 6 is preceded
        // by 2 x 5 - 6 = 4. This softens the jump the filter meets from its zero state.
        extended[(size_t) i] = 2.0 * x[0] - at (reflectionLength - i);
        extended[(size_t) (x_length + reflectionLength + i)] = 2.0 * x[x_length - 1] - at (x_length - 2 - i);
    }
    std::copy_n (x, x_length, extended.begin() + reflectionLength);

    filterPass (filter, extended.begin(), extended.end());
    // The reverse run cancels the phase shift of the first and applies the filter's attenuation a
    // second time.
    filterPass (filter, extended.rbegin(), extended.rend());

    int k = 0;
    // Length 10 with r = 3 reads indices 0, 3, 6, 9. Length 12 has five outputs and reads 2, 5, 8,
    // 11, 14, the last from the end extension.
    for (int index = (x_length - 1) % r; index < x_length + reflectionLength - 1 && k < outputs; index += r)
        y[k++] = extended[(size_t) (index + reflectionLength)];
}

void fftshift (const double* x, int x_length, double* y) noexcept
{
    const int half = x_length / 2;

    for (int i = 0; i < half; ++i)
    {
        // Holding the first value allows y to be x. An odd length leaves the last element of y
        // unwritten.
        const double first = x[i];
        y[i] = x[i + half];
        y[i + half] = first;
    }
}

void fast_fftfilt (const double* x, int x_length, const double* h, int h_length, int fft_size,
                   ForwardRealFFT* forward_real_fft, InverseRealFFT* inverse_real_fft, double* y) noexcept
{
    if (fft_size < 2 || forward_real_fft->fft_size != fft_size || inverse_real_fft->fft_size != fft_size)
        return;

    auto& forward = *forward_real_fft;
    auto& inverse = *inverse_real_fft;
    const auto transform = [&] (const double* signal, int length)
    {
        // Longer signals are cut to fft_size. If the full convolution exceeds fft_size, its tail
        // wraps onto the start: lengths 4 and 2 need 5 points, so with 4 the fifth sample adds to
        // y[0].
        const int used = std::clamp (length, 0, fft_size);
        std::copy_n (signal, used, forward.waveform.begin());
        std::fill (forward.waveform.begin() + used, forward.waveform.end(), 0.0);
        fft_execute (forward.forward_fft);
    };

    const int bins = fft_size / 2 + 1;
    transform (x, x_length);
    // Saved now because transforming h overwrites the forward record.
    std::copy_n (forward.spectrum.begin(), bins, inverse.spectrum.begin());

    // The inverse transform is unscaled: one division by the size makes the product a plain convolution.
    transform (h, h_length);
    for (int k = 0; k < bins; ++k)
        inverse.spectrum[(size_t) k] *= forward.spectrum[(size_t) k] / (double) fft_size;

    fft_execute (inverse.inverse_fft);
    std::copy_n (inverse.waveform.begin(), fft_size, y);
}

double matlab_std (const double* x, int x_length) noexcept
{
    if (x_length < 2)
        return 0.0;

    double mean = 0.0;
    for (int i = 0; i < x_length; ++i)
        mean += x[i];
    mean /= x_length;

    double squares = 0.0;
    for (int i = 0; i < x_length; ++i)
        squares += (x[i] - mean) * (x[i] - mean);

    return std::sqrt (squares / (x_length - 1));
}

void NuttallWindow (int y_length, double* y) noexcept
{
    // A single point would divide 0 by 0 below.
    if (y_length == 1)
    {
        y[0] = 1.0;
        return;
    }

    constexpr double twoPi = 2.0 * std::numbers::pi;

    for (int i = 0; i < y_length; ++i)
    {
        const double t = (double) i / (y_length - 1);
        // The terms cancel at t = 0 and 1 and add up to 1 at t = 0.5, which only an odd length
        // samples.
        y[i] = 0.355768 - 0.487396 * std::cos (twoPi * t) + 0.144232 * std::cos (2.0 * twoPi * t)
               - 0.012604 * std::cos (3.0 * twoPi * t);
    }
}
} // namespace vocoder
