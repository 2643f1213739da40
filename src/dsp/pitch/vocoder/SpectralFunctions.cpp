#include "dsp/pitch/vocoder/SpectralFunctions.h"

#include "dsp/pitch/vocoder/MatlabFunctions.h"

#include <algorithm>
#include <vector>

namespace vocoder
{
void DCCorrection (const double* input, double f0, int fs, int fft_size, double* output)
{
    const int lastBin = fft_size / 2;
    if (lastBin < 1 || fs <= 0)
        return;

    // The folded part of bin i sits at f0 - i fs / fft_size: on a grid that starts at f0 and runs down by one bin per
    // step, it is the input read at position i. Only the spectrum's own bins are read or corrected.
    const double binWidth = (double) fs / fft_size;
    const double f0Bin = f0 * fft_size / fs;
    const int lastFolded = f0Bin >= 0.0 ? (int) std::min (f0Bin, (double) lastBin) : -1;
    const int corrected = lastFolded + 1;
    const int gridBins = std::min (lastFolded + 3, lastBin + 1);

    std::vector<double> frequencies ((size_t) corrected), replica (frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = (double) i * binWidth;
    interp1Q (f0, -binWidth, input, gridBins, frequencies.data(), corrected, replica.data());

    for (int i = 0; i < corrected; ++i)
        output[i] = input[i] + replica[(size_t) i];
    if (output != input)
        std::copy (input + corrected, input + lastBin + 1, output + corrected);
}

void LinearSmoothing (const double* input, double width, int fs, int fft_size, double* output)
{
    const int lastBin = fft_size / 2;
    if (lastBin < 1 || fs <= 0 || ! (width > 0.0))
        return;

    const double binWidth = (double) fs / fft_size;
    const int margin = (int) std::min (width * fft_size / fs + 1.0, (double) lastBin);

    // The spectrum mirrored about bin 0 and about the last bin: input[margin] ... input[1], input[0] ... input[last],
    // input[last - 1] ... input[last - margin]; then its running integral, each sample at the upper edge of its bin.
    const int mirroredLength = lastBin + 2 * margin + 1;
    std::vector<double> integral ((size_t) mirroredLength);
    for (int j = 0; j < mirroredLength; ++j)
    {
        const int bin = j - margin;
        integral[(size_t) j] = input[bin < 0 ? -bin : (bin > lastBin ? 2 * lastBin - bin : bin)] * binWidth;
    }
    for (size_t j = 1; j < integral.size(); ++j)
        integral[j] += integral[j - 1];

    std::vector<double> lower ((size_t) lastBin + 1), upper (lower.size());
    for (int i = 0; i <= lastBin; ++i)
    {
        lower[(size_t) i] = i * binWidth - width / 2.0;
        upper[(size_t) i] = lower[(size_t) i] + width;
    }

    const double origin = -(margin - 0.5) * binWidth;
    interp1Q (origin, binWidth, integral.data(), mirroredLength, lower.data(), lastBin + 1, lower.data());
    interp1Q (origin, binWidth, integral.data(), mirroredLength, upper.data(), lastBin + 1, upper.data());

    for (int i = 0; i <= lastBin; ++i)
        output[i] = (upper[(size_t) i] - lower[(size_t) i]) / width;
}
} // namespace vocoder
