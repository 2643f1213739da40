#pragma once

/*  The vocoder's spectral envelope: per frame, the power spectrum under a window three periods long, corrected for
    what folds below 0 Hz, smoothed over two thirds of the F0 and liftered in the cepstrum, so that the harmonics'
    ripple is gone and the formants stay. A row holds fft_size / 2 + 1 powers (bin k at k fs / fft_size Hz), none of
    them 0. The scratch is allocated per call; the noise that keeps the logarithms finite restarts with every call,
    so the same input always gives the same rows.
*/
namespace vocoder
{
struct EnvelopeOption
{
    double q1;       // spectral recovery weight
    double f0_floor; // Hz: the lowest F0 the FFT size must hold a window for
    int fft_size;
};

/** q1 -0.15, F0 floor 71 Hz and the FFT size for that floor at fs. */
void InitializeEnvelopeOption (int fs, EnvelopeOption* option) noexcept;

/** 2^(1 + (int) log2 (3 fs / F0 floor + 1)): the FFT that holds the window of the floor (2048 at 44.1 and 48 kHz with
    71 Hz, 4096 at 88.2 and 96 kHz); 0 for a rate or a floor that gives no usable size. */
int GetFFTSizeForEnvelope (int fs, const EnvelopeOption* option) noexcept;

/** The lowest F0 whose window fits an FFT size: 3 fs / (fft_size - 3). */
double GetF0FloorForEnvelope (int fs, int fft_size) noexcept;

/** One envelope row per frame (time in seconds, F0 in Hz) into spectrogram[i], each of option->fft_size / 2 + 1
    values. A frame whose F0 is at or below GetF0FloorForEnvelope (unvoiced included) is analysed at 500 Hz.
    An empty signal or an FFT size that is not a power of two of at least 4 leaves the rows unchanged. */
void EstimateEnvelope (const double* x, int x_length, int fs, const double* temporal_positions, const double* f0, int f0_length,
                       const EnvelopeOption* option, double** spectrogram);
} // namespace vocoder
