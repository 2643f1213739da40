#include "dsp/pitch/vocoder/F0Analysis.h"

#include "dsp/pitch/vocoder/FftLayer.h"
#include "dsp/pitch/vocoder/MatlabFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace vocoder
{
namespace
{
/** Options whose bands and frames can be formed at all. */
bool isUsable (const F0EstimateOption& option) noexcept
{
    return option.f0_floor > 0.0 && option.f0_ceil >= option.f0_floor && option.channels_in_octave > 0.0 && option.frame_period > 0.0;
}

/** The crossings of sign x x from above 0 to 0 or below, as in ZeroCrossingEngine. */
int intervalsBetweenCrossings (const double* x, int x_length, double sign, double fs, double* locations, double* f0) noexcept
{
    int crossings = 0;
    double previous = 0.0;

    for (int i = 0; i + 1 < x_length; ++i)
    {
        const double before = sign * x[i], after = sign * x[i + 1];
        if (! (before > 0.0 && after <= 0.0))
            continue;

        const double crossing = i + before / (before - after);
        if (crossings > 0)
        {
            locations[crossings - 1] = 0.5 * (previous + crossing) / fs;
            f0[crossings - 1] = fs / (crossing - previous);
        }
        previous = crossing;
        ++crossings;
    }

    return std::max (0, crossings - 1);
}

/** The frames the contour's stability check spans (7 with the defaults). */
int stabilitySpan (const F0EstimateOption& option) noexcept
{
    return 2 * (int) (1000.0 / option.frame_period / option.f0_floor + 0.5) + 1;
}

constexpr double rejectedScore = 100000.0;
constexpr int seriesCount = 4; // zero crossings, negated zero crossings, peaks, dips

/** The per-frame candidates of every band, band after band. */
struct BandCandidates
{
    BandCandidates (int bandCount, int frameCount)
        : bands (bandCount), frames (frameCount), f0 ((size_t) (bands * frames), 0.0), score (f0.size(), rejectedScore)
    {
    }

    int bands, frames;
    std::vector<double> f0, score;

    double& f0At (int band, int frame) { return f0[(size_t) (band * frames + frame)]; }
    double& scoreAt (int band, int frame) { return score[(size_t) (band * frames + frame)]; }
};

/** One call of EstimateF0 up to the bands' candidates: the low-cut spectrum of the signal, then per band a
    low-passed signal and the F0 its crossing and peak intervals agree on at every frame. */
class F0Estimator
{
public:
    F0Estimator (const double* x, int x_length, int fs, const F0EstimateOption& settings, const double* frameTimes, int frameCount)
        : option (settings), times (frameTimes), frames (frameCount), boundaries (GetF0BandBoundaries (&settings))
    {
        ratio = std::clamp (option.speed, 1, 12);
        decimatedLength = 1 + x_length / ratio;
        actualFs = (double) fs / ratio;

        lowCutTaps = 2 * matlab_round (actualFs / 50.0) + 1;
        fftSize = GetSuitableFFTSize (decimatedLength + lowCutTaps + 4 * (int) (1.0 + actualFs / boundaries[0] / 2.0));
        InitializeForwardRealFFT (fftSize, &forward);
        InitializeInverseRealFFT (fftSize, &inverse);

        signalSpectrum = lowCutSignalSpectrum (x, x_length);
    }

    BandCandidates candidates()
    {
        BandCandidates result ((int) boundaries.size(), frames);

        std::vector<double> band ((size_t) decimatedLength), slope ((size_t) decimatedLength);
        for (int i = 0; i < result.bands; ++i)
        {
            bandLimitedSignal (boundaries[(size_t) i], band.data());
            diff (band.data(), decimatedLength, slope.data());
            bandCandidates (band.data(), slope.data(), boundaries[(size_t) i], result, i);
        }
        return result;
    }

private:
    /** The signal's spectrum after the mean is removed and the 50 Hz low cut applied (bins 0 ... N / 2). */
    std::vector<fft_complex> lowCutSignalSpectrum (const double* x, int x_length)
    {
        auto& waveform = forward.waveform;
        const int bins = fftSize / 2 + 1;

        // The low cut: a unit impulse minus a normalised Hann low-pass, centred circularly on sample 0.
        std::fill (waveform.begin(), waveform.end(), 0.0);
        double sum = 0.0;
        for (int i = 1; i <= lowCutTaps; ++i)
            sum += waveform[(size_t) (i - 1)] = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / (lowCutTaps + 1));
        for (int i = 0; i < lowCutTaps; ++i)
            waveform[(size_t) i] /= -sum;
        std::rotate (waveform.begin(), waveform.begin() + (lowCutTaps - 1) / 2, waveform.end());
        waveform[0] += 1.0;

        fft_execute (forward.forward_fft);
        std::vector<fft_complex> lowCut (forward.spectrum.begin(), forward.spectrum.begin() + bins);

        std::fill (waveform.begin(), waveform.end(), 0.0);
        if (ratio > 1)
            decimate (x, x_length, ratio, waveform.data());
        else
            std::copy_n (x, x_length, waveform.begin());

        double mean = 0.0;
        for (int i = 0; i < decimatedLength; ++i)
            mean += waveform[(size_t) i];
        mean /= decimatedLength;
        for (int i = 0; i < decimatedLength; ++i)
            waveform[(size_t) i] -= mean;

        fft_execute (forward.forward_fft);
        for (int k = 0; k < bins; ++k)
            lowCut[(size_t) k] *= forward.spectrum[(size_t) k];
        return lowCut;
    }

    /** The signal through a Nuttall low-pass just above the band's boundary, delay-compensated. Only
        the sign pattern of the result matters, so the transform's scale is left in. */
    void bandLimitedSignal (double boundary, double* band)
    {
        const int half = matlab_round (actualFs / boundary / 2.0);
        std::fill (forward.waveform.begin(), forward.waveform.end(), 0.0);
        NuttallWindow (4 * half, forward.waveform.data());
        fft_execute (forward.forward_fft);

        for (int k = 0; k <= fftSize / 2; ++k)
            inverse.spectrum[(size_t) k] = signalSpectrum[(size_t) k] * forward.spectrum[(size_t) k];
        fft_execute (inverse.inverse_fft);

        std::copy_n (inverse.waveform.begin() + 2 * half, decimatedLength, band);
    }

    /** One band's candidates: its four interval series read at the frame times, their mean and spread. */
    void bandCandidates (const double* band, const double* slope, double boundary, BandCandidates& result, int bandIndex)
    {
        struct Series
        {
            const double* signal;
            int length;
            double sign;
        };
        const std::array<Series, seriesCount> series { { { band, decimatedLength, 1.0 },
                                                         { band, decimatedLength, -1.0 },
                                                         { slope, decimatedLength - 1, 1.0 },
                                                         { slope, decimatedLength - 1, -1.0 } } };

        locations.resize ((size_t) decimatedLength);
        intervalF0.resize ((size_t) decimatedLength);
        atFrames.resize ((size_t) (seriesCount * frames));

        for (int s = 0; s < seriesCount; ++s)
        {
            const int count = intervalsBetweenCrossings (series[(size_t) s].signal, series[(size_t) s].length,
                                                         series[(size_t) s].sign, actualFs, locations.data(), intervalF0.data());
            if (count < 3)
                return; // the band stays rejected

            interp1 (locations.data(), intervalF0.data(), count, times, frames, atFrames.data() + s * frames);
        }

        for (int i = 0; i < frames; ++i)
        {
            double mean = 0.0;
            for (int s = 0; s < seriesCount; ++s)
                mean += atFrames[(size_t) (s * frames + i)] / seriesCount;

            double squares = 0.0;
            for (int s = 0; s < seriesCount; ++s)
                squares += std::pow (atFrames[(size_t) (s * frames + i)] - mean, 2.0);

            const bool plausible = mean <= boundary && mean >= boundary / 2.0 && mean <= option.f0_ceil && mean >= option.f0_floor;
            result.f0At (bandIndex, i) = plausible ? mean : 0.0;
            result.scoreAt (bandIndex, i) = plausible ? std::sqrt (squares / (seriesCount - 1)) : rejectedScore;
        }
    }

    const F0EstimateOption& option;
    const double* times;
    int frames;
    std::vector<double> boundaries;

    int ratio = 1, decimatedLength = 0, lowCutTaps = 0, fftSize = 0;
    double actualFs = 0.0;
    ForwardRealFFT forward;
    InverseRealFFT inverse;
    std::vector<fft_complex> signalSpectrum;
    std::vector<double> locations, intervalF0, atFrames;
};

/** Per frame, the candidate of the band whose spread is smallest relative to its F0 (the lowest band wins ties). */
std::vector<double> bestContour (BandCandidates& candidates)
{
    std::vector<double> best ((size_t) candidates.frames, 0.0);

    for (int i = 0; i < candidates.frames; ++i)
    {
        double bestScore = 0.0;
        for (int b = 0; b < candidates.bands; ++b)
        {
            const double score = candidates.scoreAt (b, i) / (candidates.f0At (b, i) + 1.0e-12);
            if (b == 0 || score < bestScore)
            {
                bestScore = score;
                best[(size_t) i] = candidates.f0At (b, i);
            }
        }
    }
    return best;
}

/** Keeps the stable part of the best contour and extends its voiced sections forward and backward
    through the bands' candidates. */
class ContourFix
{
public:
    ContourFix (BandCandidates& bandCandidates, const F0EstimateOption& option)
        : candidates (bandCandidates), allowedRange (option.allowed_range), frames (candidates.frames), span (stabilitySpan (option))
    {
    }

    /** The stable frames, then each voiced section walked on past its end (up to the next section's end) and back
        before its start (down to the previous section's start, at most to frame 1): each step takes the candidate
        nearest the straight line through the last two frames, and a walk stops at the first frame without one. */
    std::vector<double> fix (const std::vector<double>& best)
    {
        auto contour = widenGaps (stableSteps (best));

        std::vector<int> ends, starts;
        for (int i = 1; i < frames; ++i)
        {
            if (contour[(size_t) i] == 0.0 && contour[(size_t) (i - 1)] != 0.0)
                ends.push_back (i - 1);
            if (contour[(size_t) i] != 0.0 && contour[(size_t) (i - 1)] == 0.0)
                starts.push_back (i);
        }

        for (size_t n = 0; n < ends.size(); ++n)
        {
            const int limit = n + 1 < ends.size() ? ends[n + 1] : frames - 1;
            for (int j = std::max (1, ends[n]); j + 1 <= limit; ++j)
                if (! extend (contour, j + 1, 1.5 * contour[(size_t) j] - 0.5 * contour[(size_t) (j - 1)]))
                    break;
        }

        for (auto n = (int) starts.size() - 1; n >= 0; --n)
        {
            const int limit = n > 0 ? starts[(size_t) n - 1] : 1;
            for (int j = std::min (starts[(size_t) n], frames - 2); j - 1 >= limit; --j)
                if (! extend (contour, j - 1, 1.5 * contour[(size_t) j] - 0.5 * contour[(size_t) (j + 1)]))
                    break;
        }

        return contour;
    }

private:
    /** The contour with its edges cleared, and every frame that jumps from its predecessor by the allowed range or more. */
    std::vector<double> stableSteps (const std::vector<double>& best) const
    {
        auto base = best;
        for (int i = 0; i < std::min (span, frames); ++i)
        {
            base[(size_t) i] = 0.0;
            base[(size_t) (frames - 1 - i)] = 0.0;
        }

        std::vector<double> stable ((size_t) frames, 0.0);
        for (int i = span; i < frames; ++i)
        {
            const double step = (base[(size_t) i] - base[(size_t) (i - 1)]) / (base[(size_t) i] + 1.0e-12);
            stable[(size_t) i] = std::abs (step) < allowedRange ? base[(size_t) i] : 0.0;
        }
        return stable;
    }

    /** Every frame within half the span of an unvoiced frame becomes unvoiced. */
    std::vector<double> widenGaps (const std::vector<double>& stable) const
    {
        const int half = (span - 1) / 2;
        auto widened = stable;

        for (int i = half; i < frames - half; ++i)
            for (int j = i - half; j <= i + half; ++j)
                if (stable[(size_t) j] == 0.0)
                    widened[(size_t) i] = 0.0;

        return widened;
    }

    /** Sets a frame to the candidate nearest the reference when one lies within the allowed range. */
    bool extend (std::vector<double>& contour, int frame, double reference)
    {
        if (reference <= 0.0)
            return false;

        double nearest = 0.0;
        for (int b = 0; b < candidates.bands; ++b)
        {
            const double candidate = candidates.f0At (b, frame);
            if (b == 0 || std::abs (candidate - reference) < std::abs (nearest - reference))
                nearest = candidate;
        }

        if (nearest == 0.0 || std::abs (1.0 - nearest / reference) > allowedRange)
            return false;

        contour[(size_t) frame] = nearest;
        return true;
    }

    BandCandidates& candidates;
    double allowedRange;
    int frames;
    int span;
};
} // namespace

void InitializeF0EstimateOption (F0EstimateOption* option) noexcept
{
    option->f0_floor = 71.0;
    option->f0_ceil = 800.0;
    option->channels_in_octave = 2.0;
    option->frame_period = 5.0;
    option->speed = 1;
    option->allowed_range = 0.1;
}

int GetFrameCountForF0 (int fs, int x_length, double frame_period) noexcept
{
    if (fs <= 0 || frame_period <= 0.0)
        return 0;

    return (int) (x_length * 1000.0 / fs / frame_period) + 1;
}

std::vector<double> GetF0BandBoundaries (const F0EstimateOption* option)
{
    if (! isUsable (*option))
        return {};

    const int bandCount = 1 + (int) (std::log2 (option->f0_ceil / option->f0_floor) * option->channels_in_octave);
    std::vector<double> boundaries;

    for (int i = 0; i < bandCount; ++i)
        boundaries.push_back (option->f0_floor * std::pow (2.0, (i + 1) / option->channels_in_octave));

    return boundaries;
}

int ZeroCrossingEngine (const double* x, int x_length, double fs, double* interval_locations, double* interval_based_f0) noexcept
{
    return intervalsBetweenCrossings (x, x_length, 1.0, fs, interval_locations, interval_based_f0);
}

void EstimateF0 (const double* x, int x_length, int fs, const F0EstimateOption* option, double* temporal_positions, double* f0)
{
    const int frames = GetFrameCountForF0 (fs, x_length, option->frame_period);
    for (int i = 0; i < frames; ++i)
        temporal_positions[i] = i * option->frame_period / 1000.0;

    if (! isUsable (*option) || frames <= stabilitySpan (*option))
    {
        std::fill_n (f0, frames, 0.0);
        return;
    }

    auto candidates = F0Estimator (x, x_length, fs, *option, temporal_positions, frames).candidates();
    const auto contour = ContourFix (candidates, *option).fix (bestContour (candidates));
    std::copy (contour.begin(), contour.end(), f0);
}
} // namespace vocoder
