#pragma once

// The spectral functions the envelope and the aperiodicity share, over power spectra of fft_size / 2 + 1 bins (bin k
// at k fs / fft_size Hz). Both may work in place (input and output the same array).
namespace vocoder
{
/** Adds back the part of the spectrum that a window folds below 0 Hz: for the bins i = 0 ... (int) (f0 fft_size / fs),
    output[i] = input[i] + the input interpolated at f0 - i fs / fft_size Hz. The bins above are copied unchanged. */
void DCCorrection (const double* input, double f0, int fs, int fft_size, double* output);

/** A moving average of width Hz on the linear frequency axis, each bin the mean of the spectrum (held constant over
    each bin's width) from its centre - width / 2 to its centre + width / 2. The spectrum is mirrored about 0 Hz and
    about fs / 2 for the bins whose average reaches past either end. */
void LinearSmoothing (const double* input, double width, int fs, int fft_size, double* output);
} // namespace vocoder
