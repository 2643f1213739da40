#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ZuvovIvez
{

/** Mains hum in the noise of a track. */
namespace HumSearch
{
inline constexpr int numHarmonics = 8;

/** The FFT order of the search's windows at a rate: at least 2048 points, and more where needed for bins of at most
    6 Hz, so that the harmonics of a 50 Hz hum (a Hann window's main lobe is four bins wide) stand apart with noise
    between them (at 44.1 and 48 kHz: 8192 points, about 0.18 s). */
int fftOrderFor (double sampleRate);

/** The mean power per bin (0 ... Nyquist) of the capture's noise windows, each at least 1e-20: periodic-Hann windows
    of 2^fftOrderFor points every quarter window whose loudest 256-sample frame level lies within 0.3 ... 4 x the
    noise floor. Nothing when no window is a noise window or the capture is shorter than one window, and when a stop
    is requested. Reports progress from 0.8 to 0.95. */
std::optional<std::vector<float>> noiseWindowSpectrum (const float* samples, int64_t length, const std::vector<float>& frameLevels,
                                                       float noiseFloor, double sampleRate, AnalysisCheckpoint& checkpoint);

/** The hum found in a noise spectrum: fundamental 0 (none), 50 or 60 Hz, and the prominence in dB of harmonics
    1 ... 8 (0 for one not found). */
struct Hum
{
    float fundamentalHz = 0.0f;
    std::array<float, numHarmonics> levelDb {};
};

/** Tests the 50 Hz and the 60 Hz series of harmonics in a power spectrum of bins 0 ... Nyquist. A harmonic is found
    when its peak, near the harmonic's bin and weighted by how far the interpolated peak lies from the harmonic
    (tolerance half a bin plus 1.5 Hz), stands more than 6 dB above the median of the bins 2 ... 12 bins around it;
    a series is valid when it finds at least two harmonics whose prominences add up to 14 dB or more. The 60 Hz
    series must also add up to more than a valid 50 Hz series. */
Hum findHum (const std::vector<float>& noiseSpectrum, double sampleRate);
} // namespace HumSearch

} // namespace ZuvovIvez
