#pragma once

#include "dsp/pitch/vocoder/FftLayer.h"

// The Matlab-style numeric functions the whole vocoder shares, over caller-owned arrays.
namespace vocoder
{
/** The nearest integer, halves away from zero (-2.5 gives -3, 2.5 gives 3). */
int matlab_round (double x) noexcept;

/** Piecewise-linear interpolation of y over the ascending knots x at every xi. Points before x[0] follow
    the first segment and points after x[x_length - 1] the last (linear extrapolation). One knot gives
    its value everywhere; none gives nothing. */
void interp1 (const double* x, const double* y, int x_length, const double* xi, int xi_length, double* yi) noexcept;

/** The same on the grid x0 + k step (step may be negative): base = (int) ((xi - x0) / step),
    yi = y[base] + (y[base + 1] - y[base]) x fraction, with no step after the last sample. A point off
    the grid takes the nearest end of it. */
void interp1Q (double x0, double step, const double* y, int x_length, const double* xi, int xi_length, double* yi) noexcept;

/** For each edge, the 1-based index of the interval of the ascending x that holds it (the number of knots at or
    below it), with 1 before the first knot and x_length - 1 from the last on: the segment interp1 uses. */
void histc (const double* x, int x_length, const double* edges, int edges_length, int* index) noexcept;

/** y[i] = x[i + 1] - x[i]: x_length - 1 values. */
void diff (const double* x, int x_length, double* y) noexcept;

/** The third-order recursive low-pass that decimate runs for a ratio, per sample s = x + a1 w0 + a2 w1 + a3 w2,
    y = b0 s + b1 w0 + b1 w1 + b0 w2, then w2 = w1, w1 = w0, w0 = s. Ratios outside 2 ... 12 get all zeros. */
struct DecimationFilter
{
    double a1, a2, a3, b0, b1;
};

DecimationFilter GetDecimationFilter (int r) noexcept;

/** Zero-phase low-pass and downsampling by r (2 ... 12; any other ratio gives zeros): the signal,
    extended by 9 samples of odd reflection at each end, is filtered forward and backward by the
    third-order recursive filter of the ratio; the outputs are the filtered samples at the signal indices
    (x_length - 1) mod r + k r, so one output falls on the last sample. y receives 1 + x_length / r
    values; those past the end extension (for r of 9 and more when r divides the length) are 0. */
void decimate (const double* x, int x_length, int r, double* y);

/** Swaps the two halves of an even-length x (nothing below 2). */
void fftshift (const double* x, int x_length, double* y) noexcept;

/** The linear convolution of x and h by FFT through the two records (both of fft_size points, which
    should be at least x_length + h_length - 1); y receives fft_size samples. */
void fast_fftfilt (const double* x, int x_length, const double* h, int h_length, int fft_size,
                   ForwardRealFFT* forward_real_fft, InverseRealFFT* inverse_real_fft, double* y) noexcept;

/** The sample standard deviation (divisor x_length - 1); 0 below two values. */
double matlab_std (const double* x, int x_length) noexcept;

/** The 4-term Nuttall window of y_length points, 0 at both ends (a single point is 1). */
void NuttallWindow (int y_length, double* y) noexcept;
} // namespace vocoder
