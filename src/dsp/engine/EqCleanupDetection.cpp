/*
 * Measures a stretch of audio for two low-mid resonances by averaging it into a dB spectrum and
 * searching what rises above its tilt. averageSpectrum takes the samples; its result is meant for
 * analyseSpectrum, which removes the tilt, smooths the residual and runs the same search for each
 * band. The functions share no mutable state: data travels as spectra indexed by bin, together
 * with binHz, the width of a bin, which has to match the rate of the audio. Bin frequencies are
 * handled as log2, so distances and widths are in octaves, and bin 0 stays out of that arithmetic.
 */
#include "dsp/engine/EqCleanupDetection.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace EqCleanupDetection
{
namespace
{
// Excess up to this counts as none in the candidate score, the centroid and the spread alike.
constexpr float excessFloorDb = 0.35f;
constexpr int numCandidates = 72;
constexpr double candidateReach = 2.4;  // kernel widths a candidate looks either side
constexpr double refinementReach = 2.0; // kernel widths the centroid looks either side

// A straight line in dB over log2 frequency, so the slope is in dB per octave. The default line is
// flat at 0 dB, and subtracting it changes nothing.
struct Line
{
    double slope = 0.0, intercept = 0.0;
    double at (double x) const noexcept { return slope * x + intercept; }
};

/** The weighted least-squares line through (log2 f, dB) over bins lo..hi that `include` accepts; the weights rise
    from 0.72 at the ends to 1 in the middle of the range. */
template <typename Include>
Line fitTilt (const Spectrum& spectrum, double binHz, int lo, int hi, Include include)
{
    // A single-bin range has no width, so 1 stands in and the division for t stays finite.
    const double span = hi - lo >= 2 ? hi - lo : 1;
    double w = 0.0, x = 0.0, y = 0.0, xx = 0.0, xy = 0.0;
    for (int b = lo; b <= hi; ++b)
    {
        if (! include (b))
            continue;
        const double t = (b - lo) / span;
        // A bin a quarter of the way in weighs 0.72 + 0.28 x 0.707 = 0.92.
        const double weight = 0.72 + 0.28 * std::sin (juce::MathConstants<double>::pi * std::min (1.0, t));
        const double px = std::log2 (b * binHz), py = spectrum[(size_t) b];
        w += weight;
        x += weight * px;
        y += weight * py;
        xx += weight * px * px;
        xy += weight * px * py;
    }

    const double determinant = w * xx - x * x;
    // With no accepted bin all sums are 0, and so is the determinant; the default line then leaves
    // the spectrum as it was.
    if (determinant == 0.0)
        return {};
    const double slope = (w * xy - x * y) / determinant;
    return { slope, w > 0.0 ? (y - slope * x) / w : 0.0 };
}

Spectrum residualFrom (const Spectrum& spectrum, double binHz, const Line& line)
{
    Spectrum residual ((size_t) numBins, 0.0f);
    for (int b = 1; b < numBins; ++b)
        residual[(size_t) b] = (float) (spectrum[(size_t) b] - line.at (std::log2 (b * binHz)));
    return residual;
}

// Bin 20 gives 0.9 and is raised to 2, bin 100 gives 4.5 and rounds to 4, bin 1000 gives 45 and is
// held at 24.
int smoothingHalfWidth (int bin) noexcept
{
    return std::clamp ((int) std::nearbyint (0.045 * bin), 2, 24); // halves to even
}

// Both edges are cut down to whole bins, so the first bin can lie just under loHz: at 11.72 Hz a
// bin (48 kHz over 4096 points), 140..380 Hz becomes bins 11..32, and bin 11 sits at 129 Hz.
// findCleanupBand therefore clamps its centre back into the range.
BinRange binsOf (const BandSearch& search, double binHz) noexcept
{
    return { std::max (1, (int) (search.loHz / binHz)), std::min (numBins - 1, (int) (search.hiHz / binHz)) };
}

/** How much excess a Gaussian kernel centred at log2 frequency `centre` sees; nothing when it covers no bin. */
std::optional<double> candidateScore (const Spectrum& excess, double binHz, BinRange bins, double centre, double sigma)
{
    double sum = 0.0, total = 0.0, cover = 0.0;
    for (int b = bins.lo; b <= bins.hi; ++b)
    {
        const double z = (std::log2 (b * binHz) - centre) / sigma;
        if (std::abs (z) > candidateReach)
            continue;
        const double g = std::exp (-0.5 * z * z);
        const float e = excess[(size_t) b] - excessFloorDb;
        sum += std::clamp (e, 0.0f, 12.0f) * g;
        total += g;
        if (e > 0.0f)
            cover += g;
    }

    if (total == 0.0)
        return std::nullopt;
    // The kernel-weighted mean above the floor, reduced when little of the kernel is covered. If
    // half the kernel's weight sees 4 dB above the floor and the rest none, the mean is 2 and the
    // score 2 x 0.85 = 1.7; an even 2 dB over the whole kernel scores the full 2.
    return sum / total * (0.7 + 0.3 * std::min (1.0, cover / total));
}

/** The nearest zone to a frequency in octaves (the earlier one on a tie) and its distance. */
std::pair<float, double> nearestZone (std::span<const float> zones, double hz)
{
    // Held at 1 Hz or more so that the logarithm stays finite. The zones must not be empty, as the
    // first one is read unconditionally.
    const double x = std::log2 (std::max (hz, 1.0));
    float nearest = zones.front();
    double distance = std::abs (std::log2 ((double) nearest) - x);
    for (const float zone : zones)
    {
        const double d = std::abs (std::log2 ((double) zone) - x);
        if (d < distance)
        {
            distance = d;
            nearest = zone;
        }
    }
    return { nearest, distance };
}

/** The centre, drawn toward the nearest zone: strongly (0.78) within 0.18 octave of it, else 0.45. */
double snapToZone (double centroidHz, double hiHz)
{
    // The upper edge of the search tells the bands apart: 380 Hz selects the mud zones, 1100 Hz
    // the box zones.
    const auto [zone, distance] = nearestZone (hiHz < 500.0 ? std::span<const float> (mudZones) : std::span<const float> (boxZones), centroidHz);
    const double pull = distance < 0.18 ? 0.78 : 0.45;
    // The blend is made in octaves. A centroid of 200 Hz lies 0.07 octave from the 190 Hz zone, so
    // it is pulled by 0.78 and lands near 192 Hz.
    return std::exp2 (pull * std::log2 ((double) zone) + (1.0 - pull) * std::log2 (centroidHz));
}

/** The Q of a bell as wide as the excess: ratio R = 2^sd between its edges, Q = sqrt R / (R - 1). */
float qFromSpread (double sdOctaves)
{
    // One octave gives R = 2 and Q = 1.41. The limits on the width keep R well above 1, where the
    // divisor R - 1 would vanish.
    const double ratio = sdOctaves < 0.35 ? std::exp2 (0.35) : std::exp2 (std::min (1.45, sdOctaves));
    return (float) std::clamp (std::sqrt (ratio) / (ratio - 1.0), 0.4, 3.5);
}

Band accepted (const Band& found, const BandSearch& search)
{
    // The weak strength is passed on as found, so it still weighs in the shared Q.
    if (found.strength < acceptedStrength)
        return { search.defaultHz, found.strength, 1.0f };
    return { std::clamp (found.centreHz, search.loHz, search.hiHz), found.strength, std::clamp (found.q, 0.55f, 2.4f) };
}
} // namespace

std::optional<Spectrum> averageSpectrum (const std::vector<float>& audio)
{
    if ((int) audio.size() < minimumSamples)
        return std::nullopt;

    const juce::dsp::FFT fft { fftOrder };
    const juce::dsp::WindowingFunction<float> window { (size_t) frameLength, juce::dsp::WindowingFunction<float>::hann, true };

    // Counts whole frames only, so a tail shorter than a hop is ignored. The shortest accepted
    // audio gives (10240 - 4096) / 2048 + 1 = 4 frames, just enough for minimumFrames.
    const int numFrames = ((int) audio.size() - frameLength) / frameHop + 1;
    std::vector<double> frameRms ((size_t) numFrames);
    for (int k = 0; k < numFrames; ++k)
    {
        const float* frame = audio.data() + (size_t) k * frameHop;
        double sum = 0.0;
        for (int i = 0; i < frameLength; ++i)
            sum += (double) frame[i] * frame[i];
        frameRms[(size_t) k] = std::sqrt (sum / frameLength);
    }

    const double maxRms = *std::max_element (frameRms.begin(), frameRms.end());
    const double gate = 0.035 * maxRms;
    // Keeps the weight from dividing 0 by 0 on silence. There the gate is 0 too, so every frame
    // passes with weight 0.15 and the result is a flat -200 dB.
    const double reference = std::max (maxRms, 1.0e-9);

    std::vector<double> sums ((size_t) numBins, 0.0);
    std::vector<float> work ((size_t) (2 * frameLength));
    double weightSum = 0.0;
    int used = 0;
    for (int k = 0; k < numFrames; ++k)
    {
        if (frameRms[(size_t) k] < gate)
            continue;

        const double weight = std::clamp (frameRms[(size_t) k] / reference, 0.15, 1.0);
        // The transform works in place and needs twice the frame length, so the previous frame's
        // output has to be cleared before the new samples go in.
        std::fill (work.begin(), work.end(), 0.0f);
        std::copy_n (audio.data() + (size_t) k * frameHop, frameLength, work.data());
        window.multiplyWithWindowingTable (work.data(), (size_t) frameLength);
        fft.performRealOnlyForwardTransform (work.data());

        // 20 log10 of the magnitude (at least 1e-10), taken as 10 log10 of the power.
        for (int b = 0; b < numBins; ++b)
        {
            const double re = work[(size_t) (2 * b)], im = work[(size_t) (2 * b + 1)];
            sums[(size_t) b] += weight * 10.0 * std::log10 (std::max (re * re + im * im, 1.0e-20));
        }
        weightSum += weight;
        ++used;
    }

    if (used < minimumFrames || weightSum <= 0.0)
        return std::nullopt;

    Spectrum spectrum ((size_t) numBins);
    for (int b = 0; b < numBins; ++b)
        spectrum[(size_t) b] = (float) (sums[(size_t) b] / weightSum);
    return spectrum;
}

BinRange fitRange (double binHz)
{
    return { std::max (1, (int) (60.0 / binHz)), std::min (numBins - 1, (int) (4000.0 / binHz)) };
}

Spectrum firstTiltResidual (const Spectrum& spectrum, double binHz)
{
    const auto range = fitRange (binHz);
    return residualFrom (spectrum, binHz, fitTilt (spectrum, binHz, range.lo, range.hi, [] (int)
                                                   { return true; }));
}

Spectrum tiltResidual (const Spectrum& spectrum, double binHz)
{
    const auto range = fitRange (binHz);
    const auto first = firstTiltResidual (spectrum, binHz);
    // Only peaks are left out; dips below the first line stay in the fit. The new line is taken
    // from the original spectrum, not from the first residual.
    const auto second = fitTilt (spectrum, binHz, range.lo, range.hi, [&first] (int b)
                                 { return first[(size_t) b] <= secondFitCeilingDb; });
    return residualFrom (spectrum, binHz, second);
}

Spectrum smoothResidual (const Spectrum& residual)
{
    Spectrum smoothed ((size_t) numBins, 0.0f);
    for (int b = 1; b < numBins; ++b)
    {
        const int h = smoothingHalfWidth (b);
        double sum = 0.0, weights = 0.0;
        for (int j = std::max (1, b - h); j <= std::min (numBins - 1, b + h); ++j)
        {
            // For h = 2 the weights are 1/3, 2/3, 1, 2/3, 1/3. Near either end of the spectrum
            // some neighbours are missing, and dividing by the weights actually used keeps the
            // average level.
            const double u = 1.0 - std::abs (j - b) / (h + 1.0);
            sum += u * residual[(size_t) j];
            weights += u;
        }
        smoothed[(size_t) b] = weights > 0.0 ? (float) (sum / weights) : residual[(size_t) b];
    }
    return smoothed;
}

Band findCleanupBand (const Spectrum& excess, double binHz, const BandSearch& search)
{
    const auto bins = binsOf (search, binHz);
    const double sigma = search.widthOctaves;
    const double logLo = std::log2 ((double) search.loHz), logHi = std::log2 ((double) search.hiHz);

    double bestScore = -1.0, bestCentre = std::log2 ((double) search.defaultHz);
    for (int j = 0; j < numCandidates; ++j)
    {
        // The candidates are evenly spaced in octaves with both edges included; for the mud range
        // that is a step of about 0.02 octave.
        const double centre = logLo + j / (numCandidates - 1.0) * (logHi - logLo);
        const auto score = candidateScore (excess, binHz, bins, centre, sigma);
        if (score.has_value() && *score > bestScore) // on a tie the lower centre stays
        {
            bestScore = *score;
            bestCentre = centre;
        }
    }

    // No kernel saw anything above the floor, so strength 0 goes with the default centre.
    if (bestScore <= 0.0)
        return { search.defaultHz, 0.0f, 1.0f };

    // The centroid of the excess around the best candidate, each bin weighted by its excess and the kernel.
    int count = 0;
    double sumExcess = 0.0, peak = 0.0, weightSum = 0.0, moment = 0.0;
    // The base must be positive, as a fractional power of a negative number is not a number; both
    // loops below skip bins at or under the floor before calling this.
    auto excessWeight = [&] (int b)
    { return std::pow ((double) excess[(size_t) b] - excessFloorDb, 1.15); };
    for (int b = bins.lo; b <= bins.hi; ++b)
    {
        const double x = std::log2 (b * binHz);
        const double z = (x - bestCentre) / sigma;
        if (std::abs (z) > refinementReach || excess[(size_t) b] <= excessFloorDb)
            continue;
        const double pg = excessWeight (b) * std::exp (-0.5 * z * z);
        ++count;
        sumExcess += excess[(size_t) b];
        peak = std::max (peak, (double) excess[(size_t) b]);
        weightSum += pg;
        moment += pg * x;
    }

    // Possible although a candidate scored: candidates look 2.4 widths out and this pass only 2.0,
    // so the excess may lie wholly between the two.
    if (weightSum <= 0.0)
        return { std::clamp ((float) std::exp2 (bestCentre), search.loHz, search.hiHz), (float) std::min (12.0, bestScore), 1.0f };

    const double mu = moment / weightSum;
    // The spread needs the finished centroid, hence a second pass, with the kernel now centred on
    // mu instead of the best candidate.
    double spread = 0.0;
    for (int b = bins.lo; b <= bins.hi; ++b)
    {
        const double x = std::log2 (b * binHz);
        const double z = (x - mu) / sigma;
        if (std::abs (z) > refinementReach || excess[(size_t) b] <= excessFloorDb)
            continue;
        spread += excessWeight (b) * std::exp (-0.5 * z * z) * (x - mu) * (x - mu);
    }

    const double centroidHz = std::clamp (std::exp2 (mu), (double) search.loHz, (double) search.hiHz);
    const double centre = snapToZone (centroidHz, search.hiHz);
    // For a Gaussian, 2.35 standard deviations span the full width at half height. The lower
    // limit, 0.46 octave for mud, keeps a single-bin peak from asking for a very narrow bell.
    const float q = qFromSpread (std::max (2.35 * std::sqrt (spread / weightSum), 0.85 * sigma));
    const double meanExcess = count > 0 ? sumExcess / count : 0.0;
    // A peak of 6 dB, a mean of 3 dB and a score of 2 give 2.7 + 1.05 + 0.4 = 4.15 dB.
    const double strength = std::clamp (0.45 * peak + 0.35 * meanExcess + 0.2 * bestScore, 0.0, 12.0);
    // Clamped again because a zone can lie outside the range: 1100 Hz is drawn toward 1140 Hz, to
    // about 1131, and comes back to 1100.
    return { (float) std::clamp (centre, (double) search.loHz, (double) search.hiHz), (float) strength, q };
}

Result analyseSpectrum (const Spectrum& spectrum, double binHz)
{
    const auto excess = smoothResidual (tiltResidual (spectrum, binHz));
    const auto mud = accepted (findCleanupBand (excess, binHz, mudSearch), mudSearch);
    const auto box = accepted (findCleanupBand (excess, binHz, boxSearch), boxSearch);

    // The 0.1 keeps the divisor above zero when neither band was found. With Q 1.2 at 4 dB and Q 2
    // at 1 dB the shared Q is (4.8 + 2) / 5 = 1.36.
    const float a = std::max (0.1f, mud.strength), c = std::max (0.1f, box.strength);
    const float q = std::clamp ((mud.q * a + box.q * c) / (a + c), 0.4f, 3.5f);
    return { mud.centreHz, box.centreHz, mud.strength, box.strength, q };
}
} // namespace EqCleanupDetection
