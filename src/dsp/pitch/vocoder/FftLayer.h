#pragma once

#include <complex>
#include <memory>
#include <vector>

/*  The vocoder's Fourier transforms: a small plan interface and the three FFT records through which
    the analysis and synthesis code holds its buffers and plans. With N the plan's size and
    e(x) = exp(2 pi i x / N):

        real forward      out[k] = sum over j of in[j] e(-jk), k = 0 ... N / 2; bins 0 and N / 2
                          have no imaginary part; bins above N / 2 are not written
        real backward     out[j] = sum over k < N of X[k] e(jk), X being bins 0 ... N / 2 extended
                          by X[N - k] = conj (X[k]); only the real parts of bins 0 and N / 2 are read;
                          no 1 / N (callers divide)
        complex forward   out[k] = conj (sum over j of in[j] e(jk))
        complex backward  out[k] = conj (sum over j of in[j] e(-jk))

    The complex results are conjugated after the transform: the minimum-phase analysis relies on it.
    Sizes are powers of two (at least 2 for real plans). A plan refers to the caller's arrays and
    owns its tables and work area; building one allocates, executing one does not.

    Everything of the vocoder library lives in this namespace and stays inside the plug-in: its
    generic names (interp1, diff, decimate, ...) are never exported.
*/
namespace vocoder
{
using fft_complex = std::complex<double>;

inline constexpr int FFT_FORWARD = 1;
inline constexpr int FFT_BACKWARD = 2;
inline constexpr unsigned int FFT_ESTIMATE = 3; // the flags every vocoder plan passes; they change nothing

class FftKernel;

struct fft_plan
{
    fft_plan();
    fft_plan (fft_plan&&) noexcept;
    fft_plan& operator= (fft_plan&&) noexcept;
    ~fft_plan();

    int n = 0;
    int sign = FFT_FORWARD;
    unsigned int flags = 0;
    fft_complex* c_in = nullptr;
    double* in = nullptr;
    fft_complex* c_out = nullptr;
    double* out = nullptr;
    std::unique_ptr<FftKernel> kernel; // null for a destroyed plan or an unusable size
};

fft_plan fft_plan_dft_1d (int n, fft_complex* in, fft_complex* out, int sign, unsigned int flags);
fft_plan fft_plan_dft_r2c_1d (int n, double* in, fft_complex* out, unsigned int flags);
fft_plan fft_plan_dft_c2r_1d (int n, fft_complex* in, double* out, unsigned int flags);

/** Reads the plan's input and overwrites its output; a destroyed plan does nothing. */
void fft_execute (const fft_plan& plan) noexcept;

/** Frees the plan's tables and work area; the caller's arrays stay. */
void fft_destroy_plan (fft_plan& plan);

/** Real samples in `waveform` to bins 0 ... fft_size / 2 of `spectrum`. */
struct ForwardRealFFT
{
    int fft_size = 0;
    std::vector<double> waveform;
    std::vector<fft_complex> spectrum;
    fft_plan forward_fft;
};

/** Bins 0 ... fft_size / 2 of `spectrum` to fft_size real samples in `waveform` (unscaled). */
struct InverseRealFFT
{
    int fft_size = 0;
    std::vector<double> waveform;
    std::vector<fft_complex> spectrum;
    fft_plan inverse_fft;
};

/** A complex backward transform of `input` into `output`. */
struct InverseComplexFFT
{
    int fft_size = 0;
    std::vector<fft_complex> input;
    std::vector<fft_complex> output;
    fft_plan inverse_fft;
};

void InitializeForwardRealFFT (int fft_size, ForwardRealFFT* forward_real_fft);
void DestroyForwardRealFFT (ForwardRealFFT* forward_real_fft);
void InitializeInverseRealFFT (int fft_size, InverseRealFFT* inverse_real_fft);
void DestroyInverseRealFFT (InverseRealFFT* inverse_real_fft);
void InitializeInverseComplexFFT (int fft_size, InverseComplexFFT* inverse_complex_fft);
void DestroyInverseComplexFFT (InverseComplexFFT* inverse_complex_fft);

/** The power of two above n: 2^(1 + floor (log2 n)), so a power of two gives the next one (2 for n below 2). */
int GetSuitableFFTSize (int n) noexcept;
} // namespace vocoder
