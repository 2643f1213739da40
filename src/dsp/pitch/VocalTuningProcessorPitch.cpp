#include "dsp/pitch/VocalTuningProcessor.h"

#include "dsp/common/DoubleLanes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>
#include <utility>

namespace
{
constexpr float troughThreshold = 0.15f; // the first normalised difference below it marks the period
constexpr double minorThird = 1.1892071;
constexpr double semitone = 1.0594631;
constexpr double stepApart = 1.0204264; // 0.35 semitone: further than a vibrato pulls the estimate from the pitch
constexpr int leapConfirmations = 3;    // clear periods in a row, within a semitone of each other, that make a step

template <typename T>
T broadcast (double x) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return x;
    else
        return T::all (x);
}

// Unpacks the spectra of the even and the odd samples at bin k from the packed spectrum at k and at its mirror
// N / 2 - k, forms the power at bins k and k + N / 2, and packs it for the inverse transform the same way: its even
// samples come from their sum, its odd samples from their difference. For one bin (double) or two (DoubleLanes2).
// (Written out in real arithmetic: std::complex's products guard against infinities at a high price.)
template <typename T>
std::pair<T, T> packedPower (T packedRe, T packedIm, T mirroredRe, T mirroredIm, T cosine, T sine) noexcept
{
    const T half = broadcast<T> (0.5), minusHalf = broadcast<T> (-0.5);
    const T evenRe = half * (packedRe + mirroredRe), evenIm = half * (packedIm - mirroredIm);
    const T oddRe = half * (packedIm + mirroredIm), oddIm = minusHalf * (packedRe - mirroredRe);
    const T turnedRe = cosine * oddRe - sine * oddIm, turnedIm = cosine * oddIm + sine * oddRe;
    const T lower = (evenRe + turnedRe) * (evenRe + turnedRe) + (evenIm + turnedIm) * (evenIm + turnedIm);
    const T upper = (evenRe - turnedRe) * (evenRe - turnedRe) + (evenIm - turnedIm) * (evenIm - turnedIm);
    const T difference = lower - upper; // times exp(+2 pi i k / N)
    return { lower + upper + sine * difference, cosine * difference };
}
} // namespace

void VocalTuningProcessor::analysePitch() noexcept
{
    takeWindow();
    while (nextPart != AnalysisPart::none)
        runAnalysisPart();
}

void VocalTuningProcessor::runAnalysisPart() noexcept
{
    static_assert ((int) AnalysisPart::search == spreadSteps, "one part a step after the window's");
    const auto part = nextPart;
    if (part == AnalysisPart::none)
        return;

    nextPart = part == AnalysisPart::search ? AnalysisPart::none : (AnalysisPart) ((int) part + 1);
    if (quietWindow) // nothing to work out: its verdict lands when a voiced window's pitch would
    {
        if (part == AnalysisPart::search)
            decayConfidence (0.75f);
        return;
    }

    switch (part)
    {
        case AnalysisPart::transform:
            transformFrame();
            break;
        case AnalysisPart::power:
            powerSpectrum();
            break;
        case AnalysisPart::inverse:
            fft.ifftFirst (fftTime.data(), fftSpectrum.data(), (size_t) lagRange().longest / 2 + 1); // the autocorrelation
            break;
        case AnalysisPart::search:
            searchPeriod();
            break;
        case AnalysisPart::none:
            break;
    }
}

void VocalTuningProcessor::takeWindow() noexcept
{
    while (nextPart != AnalysisPart::none) // not before the last analysis has landed
        runAnalysisPart();

    const int w = windowSize;
    if (inputRing.empty())
        return;

    // The ring unrolled from its oldest sample, the next one to be written.
    const int firstPart = w - writePos;
    std::copy_n (inputRing.begin() + writePos, firstPart, frame.begin());
    std::copy_n (inputRing.begin(), writePos, frame.begin() + firstPart);

    // The running sums of squares, in order (two squares worked at once), serve the difference function too; their
    // last is the window's.
    double runningSum = 0.0;
    energyPrefix[0] = 0.0;
    int k = 0;
    for (; k + 2 <= w; k += 2)
    {
        const auto samples = DoubleLanes2::fromFloats (frame.data() + k);
        const auto squares = samples * samples;
        runningSum += squares.first();
        energyPrefix[(size_t) k + 1] = runningSum;
        runningSum += squares.second();
        energyPrefix[(size_t) k + 2] = runningSum;
    }
    if (k < w)
        energyPrefix[(size_t) k + 1] = runningSum + (double) frame[(size_t) k] * frame[(size_t) k];

    int crossings = 0;
    for (int i = 1; i < w; ++i)
        crossings += (frame[(size_t) i - 1] < 0.0f) != (frame[(size_t) i] < 0.0f) ? 1 : 0;

    const double length = std::max (1, w);
    frameCrossingRate = crossings / length;

    quietWindow = energyPrefix[(size_t) w] / length < 1.0e-7 || frameCrossingRate > 0.28; // silence or noise
    if (! quietWindow && lagRange().longest >= (int) cmnd.size())
        return;

    nextPart = AnalysisPart::transform;
}

void VocalTuningProcessor::searchPeriod() noexcept
{
    const auto [minLag, maxLag] = lagRange();
    computeNormalisedDifference (maxLag);

    int period = -1;
    for (int lag = minLag; lag < maxLag; ++lag)
    {
        if (cmnd[(size_t) lag] < troughThreshold)
        {
            period = lag;
            break;
        }
    }

    if (period >= 0)
    {
        // The deepest point from there to half as far again: a strong formant ripples the dip with shallow minima
        // about one formant period apart, and stopping at the first of them would read the pitch up to a semitone
        // sharp. The next multiple of the period lies beyond that reach.
        const auto reach = cmnd.begin() + std::min (maxLag, period + period / 2) + 1;
        period = (int) (std::min_element (cmnd.begin() + period, reach) - cmnd.begin());
    }
    else
    {
        period = (int) (std::min_element (cmnd.begin() + minLag, cmnd.begin() + maxLag + 1) - cmnd.begin());
        if (cmnd[(size_t) period] > 0.5f) // no clear period
        {
            decayConfidence (0.7f);
            return;
        }
    }

    double lag = period;
    if (period > minLag && period < maxLag)
    {
        const double before = cmnd[(size_t) period - 1], at = cmnd[(size_t) period], after = cmnd[(size_t) period + 1];
        const double curvature = before - 2.0 * at + after;
        if (std::abs (curvature) > 1.0e-6)
            lag += std::clamp (0.5 * (before - after) / curvature, -0.5, 0.5);
    }

    const double estimate = sampleRate / std::max (lag, 1.0);
    const double previous = detectedF0;
    const bool clearPeriod = cmnd[(size_t) period] < troughThreshold;
    if (previous > 20.0 && ! isConfirmedLeap (estimate, clearPeriod))
    {
        const double lowest = previous / minorThird, highest = previous * minorThird;
        const bool withinReach = estimate >= lowest && estimate <= highest;
        detectedF0 = (float) (previous + (std::clamp (estimate, lowest, highest) - previous) * (withinReach ? 0.2 : 0.08));
    }
    else
    {
        detectedF0 = (float) estimate;
        pitchInTransit = false;
    }

    const double voicing = std::clamp (1.0 - 4.0 * frameCrossingRate, 0.0, 1.0) * std::clamp (1.0 - (double) cmnd[(size_t) period], 0.0, 1.0);
    confidence += 0.4f * ((float) voicing - confidence);
}

VocalTuningProcessor::LagRange VocalTuningProcessor::lagRange() const noexcept
{
    const int shortest = std::min (std::max (2, (int) std::floor (sampleRate / 900.0)), windowSize - 2);
    const int longestPeriod = (int) std::ceil (sampleRate / 70.0);
    return { shortest, shortest >= longestPeriod ? shortest + 1 : std::min (windowSize / 2, longestPeriod) };
}

// A lone estimate beyond a minor third of the pitch is most likely a slip to a wrong period, which the glide
// toward the limit rides out. But a singer leaps further than that, and a window that held the onset of a note
// can be taken for it: the pitch would then lag the voice by half a second and more. And a step to a nearer note,
// followed by the glide, would be read for a tenth of a second as pitches the voice never sang. So an estimate more
// than a vibrato's reach away that a few clear periods in a row agree on is a new note, and the pitch goes there at
// once; until then the pitch is in transit, and nothing may correct toward it.
bool VocalTuningProcessor::isConfirmedLeap (double estimate, bool clearPeriod) noexcept
{
    const double previous = detectedF0;
    pitchInTransit = estimate < previous / stepApart || estimate > previous * stepApart;
    if (! pitchInTransit || ! clearPeriod)
    {
        leapCandidateF0 = 0.0f;
        leapCount = 0;
        return false;
    }

    const bool sameLeap = leapCandidateF0 > 0.0f && estimate >= leapCandidateF0 / semitone && estimate <= leapCandidateF0 * semitone;
    leapCount = sameLeap ? leapCount + 1 : 1;
    leapCandidateF0 = (float) estimate;
    if (leapCount < leapConfirmations)
        return false;

    leapCandidateF0 = 0.0f;
    leapCount = 0;
    pitchInTransit = false;
    return true;
}

void VocalTuningProcessor::decayConfidence (float factor) noexcept
{
    leapCandidateF0 = 0.0f;
    leapCount = 0;
    pitchInTransit = false;
    confidence *= factor;
    if (confidence < 0.08f)
        detectedF0 = 0.0f;
}

// d(t) = sum over the overlap of (x[j] - x[j + t])^2, from the energies of the two overlapping parts and the
// autocorrelation r(t).
void VocalTuningProcessor::computeNormalisedDifference (int maxLag) noexcept
{
    const int w = windowSize;
    const double total = energyPrefix[(size_t) w];
    const double inverseSize = 1.0 / fftSize;
    double runningSum = 0.0;
    cmnd[0] = 1.0f;

    for (int lag = 1; lag <= maxLag; ++lag)
    {
        const auto& pair = fftSpectrum[(size_t) lag / 2]; // lags 2m and 2m + 1
        const double autocorrelation = (lag % 2 == 0 ? pair.real() : pair.imag()) * inverseSize;
        const double difference = std::max (0.0, (total - energyPrefix[(size_t) lag]) + energyPrefix[(size_t) (w - lag)] - 2.0 * autocorrelation);
        runningSum += difference;
        const double mean = runningSum / lag;
        cmnd[(size_t) lag] = mean > 1.0e-12 ? (float) (difference / mean) : 1.0f;
    }
}

// The power spectrum of the zero-padded frame, transformed back, is its autocorrelation (times N). Both transforms
// are of real sequences of N points, so each runs as one complex transform of N / 2 points on the sequence packed
// in pairs (even samples real, odd samples imaginary). transformFrame leaves the frame's packed spectrum in
// fftSpectrum (takeWindow left the running energies in energyPrefix), powerSpectrum the packed power in fftTime, and the inverse
// transform r(2m) + i r(2m + 1), times N, in fftSpectrum[m] for the lags the search reads.
void VocalTuningProcessor::transformFrame() noexcept
{
    const int w = windowSize;
    const int pairs = w / 2;
    for (int m = 0; m < pairs; ++m)
        fftTime[(size_t) m] = { (double) frame[(size_t) (2 * m)], (double) frame[(size_t) (2 * m + 1)] };
    std::fill (fftTime.begin() + pairs, fftTime.end(), std::complex<double> {});
    if (w % 2 != 0)
        fftTime[(size_t) pairs] = { (double) frame[(size_t) (w - 1)], 0.0 };
    fft.fft (fftTime.data(), fftSpectrum.data());
}

void VocalTuningProcessor::powerSpectrum() noexcept
{
    const int half = fftSize / 2;

    // Bins k and N / 2 - k mirror each other, so each pair runs side by side in two lanes; bins 0 and N / 4 are
    // their own mirrors.
    const auto* twiddles = realPackTwiddles.data();
    for (const int k : { 0, half / 2 })
    {
        const auto at = fftSpectrum[(size_t) k];
        const auto turn = twiddles[k];
        const auto [re, im] = packedPower<double> (at.real(), at.imag(), at.real(), at.imag(), turn.real(), turn.imag());
        fftTime[(size_t) k] = { re, im };
    }
    for (int k = 1; k < half / 2; ++k)
    {
        const int mirror = half - k;
        DoubleLanes2 packedRe, packedIm, cosine, sine;
        DoubleLanes2::split (fftSpectrum[(size_t) k], fftSpectrum[(size_t) mirror], packedRe, packedIm);
        DoubleLanes2::split (twiddles[k], twiddles[mirror], cosine, sine);
        const auto [re, im] = packedPower (packedRe, packedIm, packedRe.swapped(), packedIm.swapped(), cosine, sine);
        DoubleLanes2::join (re, im, fftTime[(size_t) k], fftTime[(size_t) mirror]);
    }
}
