/*
 * Builds, runs and frees Fourier transform plans over a power-of-two complex FFT. A plan pairs raw
 * pointers to the caller's arrays with a kernel holding the tables and scratch, and the pointers
 * that are set decide which transform fft_execute runs. The record initialisers size their vectors
 * first and build the plan second, because the plan stores the vectors' data addresses; a vector
 * that reallocates later leaves its plan pointing at old storage. A size the kernel cannot take
 * yields a plan without a kernel, which executes as a no-op.
 */
#include "dsp/pitch/vocoder/FftLayer.h"

#include "dsp/common/SimpleFFT.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <numbers>

namespace vocoder
{
/** The transform behind a plan, on the project's power-of-two complex FFT. A real plan of N points
    runs a complex FFT of N / 2 points on the even and odd samples packed as one complex sequence,
    then splits the two half spectra apart (and the reverse on the way back). */
class FftKernel
{
public:
    explicit FftKernel (int complexSize, bool forRealSignal)
    {
        fft.resize ((std::size_t) complexSize);
        work.resize ((std::size_t) complexSize);

        if (forRealSignal)
        {
            rotation.resize ((std::size_t) complexSize);
            // With N = 2 complexSize, -pi k / complexSize is -2 pi k / N: for N = 8, entry 1 is a
            // turn of -45 degrees.
            for (int k = 0; k < complexSize; ++k)
                rotation[(size_t) k] = spectral::linear::radix4::phasor<double> (-std::numbers::pi * k / complexSize);
        }
    }

    void complexTransform (const fft_complex* input, fft_complex* output, int sign) noexcept
    {
        // The plain transforms use exp(-) forward and exp(+) inverse; the plan's signs are the other way round.
        if (sign == FFT_FORWARD)
            fft.ifft (input, output);
        else
            fft.fft (input, output);

        // Conjugating the exp(+) sum gives the exp(-) sum of the conjugated input, so for real
        // input the forward result is the ordinary spectrum. A sign other than FFT_FORWARD counts
        // as backward.
        for (std::size_t k = 0; k < fft.size(); ++k)
            output[k] = std::conj (output[k]);
    }

    // Packing gives Z[k] = E[k] + i O[k], with E and O the spectra of the even and odd samples.
    // Input 1, 2, 3, 4 packs to 1 + 2i, 3 + 4i, transforms to 4 + 6i, -2 - 2i and splits into bins
    // 10, -2 + 2i, -2.
    void realForward (const double* input, fft_complex* output) noexcept
    {
        const auto half = fft.size();

        for (std::size_t m = 0; m < half; ++m)
            work[m] = { input[2 * m], input[2 * m + 1] };

        fft.fft (work.data(), work.data());

        // Bin 0 stays out of the loop because its mirror would be work[half], one past the end.
        // Its real part is the sum of the even samples and its imaginary part that of the odd
        // ones.
        output[0] = { work[0].real() + work[0].imag(), 0.0 };
        output[half] = { work[0].real() - work[0].imag(), 0.0 };

        for (std::size_t k = 1; k < half; ++k)
        {
            const auto z = plain (work[k]);
            const auto mirror = plain (work[half - k]).conj();
            const auto even = (z + mirror) * 0.5;
            const auto odd = (z - mirror).timesI() * -0.5;
            const auto x = even + rotation[k] * odd;
            output[k] = { x.re, x.im };
        }
    }

    void realBackward (const fft_complex* input, double* output) noexcept
    {
        const auto half = fft.size();
        const double first = input[0].real(), last = input[half].real();

        work[0] = { first + last, first - last };

        for (std::size_t k = 1; k < half; ++k)
        {
            const auto x = plain (input[k]);
            const auto mirror = plain (input[half - k]).conj();
            // Undoes the split without the halving, so z is 2 (E[k] + i O[k]). With the unscaled
            // half-size inverse that makes a factor of N in all: bins 10, -2 + 2i, -2 come back as
            // 4, 8, 12, 16 for the samples 1, 2, 3, 4.
            const auto z = (x + mirror) + (rotation[k].conj() * (x - mirror)).timesI();
            work[k] = { z.re, z.im };
        }

        fft.ifft (work.data(), work.data());

        for (std::size_t m = 0; m < half; ++m)
        {
            output[2 * m] = work[m].real();
            output[2 * m + 1] = work[m].imag();
        }
    }

private:
    spectral::linear::SimpleFFT<double> fft;
    std::vector<fft_complex> work;
    using Plain = spectral::linear::radix4::Complex<double>;

    // The split stages' arithmetic, without std::complex's infinity and NaN recovery.
    static Plain plain (fft_complex z) noexcept { return { z.real(), z.imag() }; }

    std::vector<Plain> rotation; // exp(-2 pi i k / N) for k < N / 2, real plans only
};

// Defaulted here and not in the header, since destroying the unique_ptr needs the complete
// FftKernel.
fft_plan::fft_plan() = default;
fft_plan::fft_plan (fft_plan&&) noexcept = default;
fft_plan& fft_plan::operator= (fft_plan&&) noexcept = default;
fft_plan::~fft_plan() = default;

namespace
{
bool isPowerOfTwo (int n) noexcept
{
    return n > 0 && std::has_single_bit ((unsigned int) n);
}

// Leaves all four array pointers null; each caller sets one input and one output.
fft_plan makePlan (int n, int sign, unsigned int flags, std::unique_ptr<FftKernel> kernel)
{
    fft_plan plan;
    plan.n = n;
    plan.sign = sign;
    plan.flags = flags;
    plan.kernel = std::move (kernel);
    return plan;
}

std::unique_ptr<FftKernel> realKernel (int n)
{
    assert (isPowerOfTwo (n) && n >= 2);
    return isPowerOfTwo (n) && n >= 2 ? std::make_unique<FftKernel> (n / 2, true) : nullptr;
}
} // namespace

fft_plan fft_plan_dft_1d (int n, fft_complex* in, fft_complex* out, int sign, unsigned int flags)
{
    assert (isPowerOfTwo (n));
    auto plan = makePlan (n, sign, flags, isPowerOfTwo (n) ? std::make_unique<FftKernel> (n, false) : nullptr);
    plan.c_in = in;
    plan.c_out = out;
    return plan;
}

fft_plan fft_plan_dft_r2c_1d (int n, double* in, fft_complex* out, unsigned int flags)
{
    auto plan = makePlan (n, FFT_FORWARD, flags, realKernel (n));
    plan.in = in;
    plan.c_out = out;
    return plan;
}

fft_plan fft_plan_dft_c2r_1d (int n, fft_complex* in, double* out, unsigned int flags)
{
    auto plan = makePlan (n, FFT_BACKWARD, flags, realKernel (n));
    plan.c_in = in;
    plan.out = out;
    return plan;
}

void fft_execute (const fft_plan& plan) noexcept
{
    if (plan.kernel == nullptr)
        return;

    // Only the complex transform looks at the sign. The real ones write the kernel's work area
    // even though the plan is const, so one real plan must not run on two threads at once.
    if (plan.c_in != nullptr && plan.c_out != nullptr)
        plan.kernel->complexTransform (plan.c_in, plan.c_out, plan.sign);
    else if (plan.in != nullptr && plan.c_out != nullptr)
        plan.kernel->realForward (plan.in, plan.c_out);
    else if (plan.c_in != nullptr && plan.out != nullptr)
        plan.kernel->realBackward (plan.c_in, plan.out);
}

void fft_destroy_plan (fft_plan& plan)
{
    plan.kernel.reset();
}

void InitializeForwardRealFFT (int fft_size, ForwardRealFFT* forward_real_fft)
{
    forward_real_fft->fft_size = fft_size;
    // Repeating the initialisation with another size may move both vectors, which is why the plan
    // is rebuilt after them.
    forward_real_fft->waveform.assign ((size_t) fft_size, 0.0);
    forward_real_fft->spectrum.assign ((size_t) fft_size, {});
    forward_real_fft->forward_fft = fft_plan_dft_r2c_1d (fft_size, forward_real_fft->waveform.data(),
                                                         forward_real_fft->spectrum.data(), FFT_ESTIMATE);
}

// Also returns fft_size to 0, so fast_fftfilt turns the record away until it is initialised again.
void DestroyForwardRealFFT (ForwardRealFFT* forward_real_fft)
{
    *forward_real_fft = {}; // frees the plan with the buffers
}

void InitializeInverseRealFFT (int fft_size, InverseRealFFT* inverse_real_fft)
{
    inverse_real_fft->fft_size = fft_size;
    inverse_real_fft->waveform.assign ((size_t) fft_size, 0.0);
    inverse_real_fft->spectrum.assign ((size_t) fft_size, {});
    inverse_real_fft->inverse_fft = fft_plan_dft_c2r_1d (fft_size, inverse_real_fft->spectrum.data(),
                                                         inverse_real_fft->waveform.data(), FFT_ESTIMATE);
}

void DestroyInverseRealFFT (InverseRealFFT* inverse_real_fft)
{
    *inverse_real_fft = {}; // frees the plan with the buffers
}

void InitializeInverseComplexFFT (int fft_size, InverseComplexFFT* inverse_complex_fft)
{
    inverse_complex_fft->fft_size = fft_size;
    inverse_complex_fft->input.assign ((size_t) fft_size, {});
    inverse_complex_fft->output.assign ((size_t) fft_size, {});
    inverse_complex_fft->inverse_fft = fft_plan_dft_1d (fft_size, inverse_complex_fft->input.data(),
                                                        inverse_complex_fft->output.data(), FFT_BACKWARD, FFT_ESTIMATE);
}

void DestroyInverseComplexFFT (InverseComplexFFT* inverse_complex_fft)
{
    *inverse_complex_fft = {}; // frees the plan with the buffers
}

int GetSuitableFFTSize (int n) noexcept
{
    // 1000 gives 1024 and 1024 gives 2048; n must stay below 2^30 for the result to fit an int.
    return n < 2 ? 2 : (int) std::bit_floor ((unsigned int) n) * 2;
}
} // namespace vocoder
