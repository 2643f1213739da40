/*
 * Turns stretches of captured audio, or spectra handed in directly, into one de-esser proposal.
 * beginPass clears the statistics and starts listening; beginAnalysis copies audio, and
 * analyseFrames windows and transforms it a few frames at a time, passing each spectrum to
 * feedSpectrum. There the band levels give a score, salience finds the peak, and the resulting
 * estimate goes into the shared statistics and histogram. Spectra are ignored before beginPass and
 * after decide, which takes the statistics, resets them, reads the histogram through peakOf and
 * lets accept weigh the outcome against the last result.
 */
#include "ui/sections/DeEsserSibilanceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double lowestSibilanceHz = 3400.0;
constexpr double highestSibilanceHz = 12000.0;
const double logLowest = std::log (lowestSibilanceHz);
const double logSpan = std::log (highestSibilanceHz / lowestSibilanceHz);
// Keeps logarithms and divisions finite on silent bins, and doubles as the limit below which a sum
// or weight counts as nothing.
constexpr double tiny = 1e-12;
constexpr double audibleBand = 2e-6; // a sibilance-band level above this is heard at all

double clamp01 (double x) { return std::clamp (x, 0.0, 1.0); }

/** Rounded to the nearest whole number, halves away from zero, and held within 1 ... count - 1. */
int binIndex (double position, int count) { return std::clamp ((int) std::round (position), 1, count - 1); }

/** How much a frequency counts as a sibilance centre: most around 6.4 kHz, less below 4.3 and above 8.6 kHz. */
double frequencyWeight (double hz)
{
    // At 6400 Hz the two bells give 0.52 + 0.38 + about 0.08, so roughly 0.98.
    auto weight = 0.52 + 0.38 * std::exp (-0.5 * std::pow ((hz - 6400.0) / 1750.0, 2.0)) + 0.1 * std::exp (-0.5 * std::pow ((hz - 7900.0) / 2200.0, 2.0));
    // The factor reaches 1 exactly at 4300 Hz, so the curve has no step there; at 3800 Hz it is
    // 0.775.
    if (hz < 4300.0)
        weight *= hz < 3300.0 ? 0.55 : 0.55 + 0.45 * (hz - 3300.0) / 1000.0;
    if (hz > 8600.0)
        weight *= 1.0 - 0.48 * (std::min (hz, highestSibilanceHz) - 8600.0) / 3400.0;
    // The floor matters at the top of the band: at 12 kHz the product is only about 0.28 and is
    // raised to 0.3.
    return std::min (std::max (weight, 0.3), 1.0);
}
} // namespace

void DeEsserSibilanceAnalysis::PowerSums::of (const std::vector<float>& spectrumPower, int logFirst, int logLast)
{
    // The extra leading zero lets the sum over first..last be one subtraction, power[last + 1] -
    // power[first], even when first is 0.
    power.resize (spectrumPower.size() + 1);
    logPower.resize (spectrumPower.size() + 1);
    power[0] = logPower[0] = 0.0;
    for (size_t k = 0; k < spectrumPower.size(); ++k)
    {
        power[k + 1] = power[k] + spectrumPower[k];
        // Outside the range the running sum stays level, so a flatness asked there would count
        // each skipped bin's logarithm as 0. Callers must keep their ranges inside it.
        const auto logged = (int) k >= logFirst && (int) k <= logLast;
        logPower[k + 1] = logPower[k] + (logged ? std::log ((double) spectrumPower[k] + tiny) : 0.0);
    }
}

double DeEsserSibilanceAnalysis::PowerSums::mean (int first, int last) const
{
    // Leaves out bin 0 and stops at the spectrum's last bin; the sums hold one entry more than the
    // spectrum, hence the 2.
    first = std::max (first, 1);
    last = std::min (last, (int) power.size() - 2);
    if (last < first)
        return 0.0;
    const auto bins = last - first + 1;
    return sum (first, last) / (bins >= 2 ? bins : 1);
}

double DeEsserSibilanceAnalysis::PowerSums::flatness (int first, int last) const
{
    if (last < first)
        return -1.0;
    const auto plain = sum (first, last);
    if (! (plain > 0.0))
        return -1.0;
    const auto bins = (double) (last - first + 1);
    // The geometric mean is the exponential of the mean logarithm. Powers 1 and 4 give 2 against
    // an arithmetic mean of 2.5, so a flatness of 0.8; equal powers give 1.
    const auto geometric = std::exp ((logPower[(size_t) last + 1] - logPower[(size_t) first]) / bins);
    // The same small offset went into each logarithm, so it is added to the plain mean too; the
    // limit of 1 absorbs rounding.
    return std::min (1.0, geometric / ((plain + bins * tiny) / bins));
}

DeEsserSibilanceAnalysis::DeEsserSibilanceAnalysis()
{
    // Dividing by frameSize - 1 makes the window symmetric, with zero at both ends.
    for (int n = 0; n < frameSize; ++n)
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * n / (frameSize - 1)));
}

double DeEsserSibilanceAnalysis::histogramPosition (double hz)
{
    if (hz < lowestSibilanceHz)
        return 0.0;
    // Equal frequency ratios cover equal distances: about 6387 Hz, the geometric middle of the
    // band, lands at 27.5.
    return (std::log (std::min (hz, highestSibilanceHz)) - logLowest) / logSpan * (histogramBins - 1);
}

void DeEsserSibilanceAnalysis::addToHistogram (Histogram& histogram, double hz, double weight)
{
    const auto position = histogramPosition (hz);
    // A position of 27.5 gives half the weight to bin 27 and half to bin 28. At the top position,
    // 55, the fraction is 0 and the neighbour index is held at 55, so nothing is written past the
    // end.
    const auto bin = std::clamp ((int) std::floor (position), 0, histogramBins - 1);
    const auto fraction = position - bin;
    histogram[(size_t) bin] += (float) ((1.0 - fraction) * weight);
    histogram[(size_t) (std::min (bin, histogramBins - 2) + 1)] += (float) (fraction * weight);
}

double DeEsserSibilanceAnalysis::histogramBinCentreHz (int bin)
{
    // Cuts the log span into 56 equal cells and takes the middle of one: bin 0 gives about 3438
    // Hz, bin 55 about 11866 Hz.
    return std::exp ((bin + 0.5) / histogramBins * logSpan + logLowest);
}

DeEsserSibilanceAnalysis::Bands DeEsserSibilanceAnalysis::bandsOf (int count, double sampleRate)
{
    Bands bands;
    const auto nyquist = sampleRate / 2.0;
    // The spectrum is taken to run from 0 Hz up to just below Nyquist. At 48 kHz with 2048 bins
    // each is 11.72 Hz wide, which puts kLow at 290 and kHigh at 1024.
    bands.binHz = nyquist / count;
    bands.lowHz = std::min (0.8 * nyquist, lowestSibilanceHz);
    // With very coarse bins the band is stretched to eight bins even past 12 kHz: 64 bins at 192
    // kHz are 1500 Hz wide, so the edge becomes 15400 Hz. Otherwise it is 12 kHz, or 92 % of
    // Nyquist at low sample rates.
    bands.highHz = bands.lowHz + 8.0 * bands.binHz > highestSibilanceHz ? bands.lowHz + 8.0 * bands.binHz : std::min (0.92 * nyquist, highestSibilanceHz);
    if (bands.binHz > 0.0)
    {
        bands.k120 = binIndex (120.0 / bands.binHz, count);
        bands.k2500 = binIndex (2500.0 / bands.binHz, count);
        bands.kLow = binIndex (bands.lowHz / bands.binHz, count);
        bands.kHigh = binIndex (bands.highHz / bands.binHz, count);
    }
    return bands;
}

void DeEsserSibilanceAnalysis::beginPass()
{
    stats = {};
    listening = true;
    audio.clear(); // what an earlier pass left unanalysed
}

bool DeEsserSibilanceAnalysis::beginAnalysis (const DeEsserCapture& capture, double sampleRate, float weight, double seconds)
{
    // Finishes the frames still waiting from the previous analysis, under that analysis's own rate
    // and weight, before its audio is replaced. It also leaves the audio empty and nextFrame at 0
    // if the capture then proves too short.
    analyseFrames (std::numeric_limits<int>::max());
    if (capture.fill() < shortestAudio)
        return false;

    // Short requests are raised to the minimum and long ones cut to what the capture holds: 0.1 s
    // at 48 kHz asks for 4800 samples and gets 12288, enough for 17 frames.
    const auto wanted = (int) std::round (seconds * sampleRate);
    const auto length = std::min (wanted < shortestAudio + 1 ? shortestAudio : wanted, capture.fill());
    audio.resize ((size_t) length);
    capture.copyNewest (audio.data(), length);
    nextFrame = 0;
    audioRate = sampleRate;
    audioWeight = std::clamp (weight, 0.0f, 1.0f);
    return true;
}

// Runs at most the given number of frames and keeps its place in nextFrame for the next call.
// Returns false while a whole frame remains, and true once the audio is used up and dropped; with
// no audio it returns true at once.
bool DeEsserSibilanceAnalysis::analyseFrames (int frames)
{
    const auto length = (int) audio.size();
    passWeight = audioWeight;
    for (; frames > 0 && nextFrame + frameSize <= length; --frames, nextFrame += hopSize)
    {
        // The frame's centre as a fraction of the audio. With 12288 samples the first frame sits
        // at 0.167 and weighs about 0.36, the last at 0.833 and weighs about 0.80.
        const auto position = std::min (1.0, (nextFrame + frameSize / 2) / (double) length);
        frameWeight = (float) (0.34 + 0.66 * position * position); // later frames count more

        juce::FloatVectorOperations::multiply (work.data(), audio.data() + nextFrame, window.data(), frameSize);
        transform.perform (work.data(), magnitudes.data());
        // The fixed thresholds in feedSpectrum, such as audibleBand, are compared with levels on
        // this scale, so changing the factor shifts what counts as audible.
        juce::FloatVectorOperations::multiply (magnitudes.data(), 1.0f / 1024.0f, (int) magnitudes.size());
        for (auto& magnitude : magnitudes)
            if (magnitude < 1e-9f)
                magnitude = 0.0f;
        feedSpectrum (magnitudes.data(), (int) magnitudes.size(), audioRate);
    }
    // Restored so that a spectrum fed directly between calls counts in full.
    frameWeight = 1.0f;
    passWeight = 1.0f;

    if (nextFrame + frameSize <= length)
        return false;
    audio.clear();
    nextFrame = 0;
    return true;
}

void DeEsserSibilanceAnalysis::feedSpectrum (const float* v, int count, double fs)
{
    // The negated comparison also turns away a sample rate that is not a number.
    if (! (fs > 0.0) || count < 64 || v == nullptr || ! listening)
        return;

    const auto bands = bandsOf (count, fs);
    power.resize ((size_t) count);
    for (int k = 0; k < count; ++k)
    {
        const auto magnitude = std::max (v[k], 0.0f);
        power[(size_t) k] = magnitude * magnitude;
    }
    // Logarithms are taken only in the sibilance band, the one place where flatness is asked.
    sums.of (power, bands.kLow, std::max (bands.kHigh, bands.kLow));

    // The body, presence and sibilance bands' levels, and the rise of the sibilance band since the last frame.
    const auto r1 = std::sqrt (sums.mean (bands.k120, std::max (bands.k2500, bands.k120)) + tiny);
    const auto r2 = std::sqrt (sums.mean (bands.k2500, std::max (bands.kLow, bands.k2500)) + tiny);
    const auto r3 = std::sqrt (sums.mean (bands.kLow, std::max (bands.kHigh, bands.kLow)) + tiny);
    // The first frame has no predecessor; without this test its whole level would pass for a rise
    // from silence. The counter must therefore go up after this line.
    const auto flux = stats.framesAnalysed > 0 ? std::max (r3 - (double) stats.previousBandLevel, 0.0) : 0.0;
    stats.previousBandLevel = (float) r3;
    ++stats.framesAnalysed;

    const auto level = clamp01 ((r3 - audibleBand) / 2e-5);
    // Maps the sibilance level relative to the lower bands linearly: 0.16 or less gives 0, 0.48
    // gives 0.5, and 0.8 or more gives 1. The share and flatness below are scaled in the same way.
    const auto ratio = clamp01 ((r3 / (0.65 * r1 + 0.85 * r2 + tiny) - 0.16) / 0.64);
    const auto share = clamp01 ((r3 * r3 / (r1 * r1 + r2 * r2 + r3 * r3 + tiny) - 0.08) / 0.3);
    const auto bandFlatness = sums.flatness (bands.kLow, std::max (bands.kHigh, bands.kLow));
    const auto flat = clamp01 ((bandFlatness < 0.0 ? -0.12 : bandFlatness - 0.12) / 0.33);
    // The four weights add up to 1, so the score keeps the 0 to 1 range of its parts.
    const auto score = clamp01 (0.34 * ratio + 0.3 * share + 0.24 * flat + 0.12 * level);
    // The part of the present level that is new: a rise from 0.002 to 0.008 gives 0.75.
    const auto onset = r3 > audibleBand ? std::min (1.0, flux / (r3 + tiny)) : 0.0;

    const auto sibilant = score >= 0.18 && flat >= 0.12 && ratio >= 0.10 && share >= 0.06;
    // Stricter than the sibilance test. One such frame lets decide accept a pass with fewer than
    // two events, given enough evidence frames.
    if (ratio >= 0.18 && flat >= 0.18 && score >= 0.3 && onset >= 0.12)
        stats.strongOnsetSeen = true;

    if (sibilant && ! stats.inEvent)
    {
        // An event is counted only if none was counted in the nine frames before it, so a brief
        // dropout doesn't make two events of one. A restart within that time still becomes active
        // and gathers its own sums, which closeEvent left at zero.
        if (stats.eventHold <= 0)
        {
            ++stats.eventCount;
            stats.eventHold = 10;
            stats.eventPeakEstimate = stats.eventEnergy = stats.eventPeakStrength = 0.0f;
            stats.eventLogFrequencySum = stats.eventWeightSum = 0.0;
        }
        stats.inEvent = true;
    }
    else if (! sibilant && stats.inEvent)
    {
        closeEvent();
        stats.inEvent = false;
    }
    if (stats.eventHold > 0)
        --stats.eventHold;

    // Looser than the sibilance test, so weaker frames still add evidence. It comes after the
    // event and level tracking, which must advance on quiet frames as well.
    if (! (r3 > audibleBand && score >= 0.08 && flat >= 0.04))
        return;

    int peakBin = 0;
    float peakContrast = 1.0f;
    const auto best = salience (bands, r3, peakBin, peakContrast);
    if (best <= tiny)
        return;

    // The peak, refined by a parabola through the logarithms of its salience and its neighbours'.
    auto position = (double) peakBin;
    // At the band's edges one neighbour lies outside the range that salience fills, so the peak
    // stays on its bin.
    if (peakBin > bands.kLow && peakBin < bands.kHigh)
    {
        const auto left = salienceA[(size_t) peakBin - 1], centre = salienceA[(size_t) peakBin], right = salienceA[(size_t) peakBin + 1];
        if (left > tiny && centre > tiny && right > tiny)
        {
            const auto l = std::log ((double) left), c = std::log ((double) centre), r = std::log ((double) right);
            const auto denominator = l - 2.0 * c + r;
            // Log saliences of -1, 0 and -0.5 move the peak by 0.17 bin toward the stronger right
            // side. The half-bin limit keeps it nearest to the bin that won.
            if (std::abs (denominator) > 1e-9)
                position += std::clamp (0.5 * (l - r) / denominator, -0.5, 0.5);
        }
    }
    const auto peakHz = position * bands.binHz;

    // The estimate: the salient bins near the peak, their log frequencies weighted, drawn toward the peak.
    const auto lowestNear = std::max (peakHz / 1.28, bands.lowHz), highestNear = std::min (1.28 * peakHz, bands.highHz);
    const auto contributes = [&] (int k)
    {
        const auto hz = k * bands.binHz;
        return salienceA[(size_t) k] >= 0.2 * best && hz >= lowestNear && hz <= highestNear;
    };
    double logSum = 0.0, weightSum = 0.0, contributingSalience = 0.0;
    for (int k = bands.kLow; k <= bands.kHigh; ++k)
    {
        if (! contributes (k))
            continue;
        // The exponent below 1 keeps a few strong bins from ruling the average. Since
        // frequencyWeight is at most 1, salienceB is the larger of the two, which softens the
        // frequency preference here.
        const auto weight = std::pow ((double) std::max (salienceA[(size_t) k], salienceB[(size_t) k]), 0.72);
        logSum += weight * std::log (k * bands.binHz);
        weightSum += weight;
        contributingSalience += salienceA[(size_t) k];
    }
    if (weightSum <= tiny)
        return;
    // An average of 7000 Hz with a peak at 6400 Hz gives 6772 Hz.
    const auto estimate = std::clamp (0.62 * std::exp (logSum / weightSum) + 0.38 * peakHz, bands.lowHz, bands.highHz);

    auto stability = 1.0;
    // Zero means there is no earlier estimate. A move from 6000 to 9000 Hz, x1.5, cuts the weight
    // to 0.78.
    if (stats.previousEstimate > 0.0f)
    {
        const auto jump = std::abs (std::log (estimate / stats.previousEstimate));
        stability = jump > 0.53062826 ? 0.58 : (jump > 0.29266962 ? 0.78 : 1.0); // beyond x1.7, beyond x1.34
    }
    // Stored even after a jump, so a lasting move is penalised once and then serves as the new
    // reference.
    stats.previousEstimate = (float) estimate;

    const auto contrastTerm = clamp01 ((peakContrast - 0.9) / 2.6);
    // Level drives the weight and the other factors scale it. The contrast, score and flatness
    // factors have a floor above 0, so one poor measure weakens a frame without silencing it; a
    // sudden rise adds up to 55 %.
    const auto weight = r3 * (0.3 + 0.7 * score) * (0.5 + 0.5 * contrastTerm) * (0.45 + 0.55 * flat) * (1.0 + std::min (0.55, flux / (r3 + tiny))) * stability * frameWeight * passWeight;
    if (weight <= tiny)
        return;

    ++stats.evidenceFrames;
    stats.weightedFrequencySum += (float) (estimate * weight);
    stats.weightSum += (float) weight;
    // Not multiplied by the frame's weight, so this sum grows with the number of good frames
    // rather than with loudness.
    stats.scoreContrastSum += (float) (score * (0.5 + 0.5 * contrastTerm));
    stats.bestContrastScore = std::max (stats.bestContrastScore, (float) (contrastTerm * score));
    stats.meanWeightSum += (float) weight;
    stats.contrastSum += (float) (weight * contrastTerm);
    stats.flatnessSum += (float) (weight * flat);
    stats.scoreSum += (float) (weight * score);
    stats.shareSum += (float) (weight * share);

    if (sibilant)
    {
        const auto strength = (0.8 + 0.2 * onset) * (0.5 + 0.5 * contrastTerm) * score;
        stats.eventEnergy += (float) weight;
        const auto eventWeight = (0.45 + 0.55 * strength) * weight;
        stats.eventLogFrequencySum += std::log (estimate) * eventWeight;
        stats.eventWeightSum += eventWeight;
        // Remembers the estimate of the strongest frame, the first on ties, which closeEvent falls
        // back on when there is no weighted mean.
        if (strength > stats.eventPeakStrength)
        {
            stats.eventPeakStrength = (float) strength;
            stats.eventPeakEstimate = (float) estimate;
        }
    }

    addToHistogram (stats.histogram, estimate, weight);
    // Visits about 120 bins however fine the spectrum: 734 bins across the band give a step of 6.
    // With a step of 1 the spread adds at most 0.3 of the frame's weight in total; larger steps
    // add less.
    const auto step = std::max (1, (bands.kHigh - bands.kLow) / 120);
    const auto norm = contributingSalience > tiny ? contributingSalience : (double) best;
    for (int k = bands.kLow; k <= bands.kHigh; k += step)
    {
        if (! contributes (k))
            continue;
        const auto spread = salienceA[(size_t) k] / norm * 0.3 * weight;
        if (spread > tiny)
            addToHistogram (stats.histogram, k * bands.binHz, spread);
    }
}

float DeEsserSibilanceAnalysis::salience (const Bands& bands, double r3, int& peakBin, float& peakContrast)
{
    const auto count = (int) power.size();
    // Refilled with zeros, so bins outside the band or skipped below read as no salience.
    salienceA.assign ((size_t) count, 0.0f);
    salienceB.assign ((size_t) count, 0.0f);
    float best = 0.0f;
    peakBin = (bands.kLow + bands.kHigh) / 2;
    peakContrast = 1.0f;

    for (int k = bands.kLow; k <= bands.kHigh; ++k)
    {
        const auto p = (double) power[(size_t) k];
        // Both windows widen in proportion to frequency: bin 290 looks 5 bins and 39 bins to each
        // side, bin 1024 looks 18 and 138.
        auto narrow = (int) std::floor (0.018 * k);
        if (narrow < 3)
            narrow = 2;
        const auto wide = std::max ((int) std::floor (0.135 * k), narrow + 4);

        const auto near = sums.mean (k - narrow, k + narrow);
        // The wide window less the near one: the ring around the bin.
        const auto nearFirst = std::max (k - narrow, 1), nearLast = std::min (k + narrow, count - 1);
        const auto wideFirst = std::max (k - wide, 1), wideLast = std::min (k + wide, count - 1);
        const auto allSum = sums.sum (wideFirst, wideLast);
        const auto allBins = wideLast - wideFirst + 1;
        const auto ringBins = allBins - (nearLast - nearFirst + 1);
        const auto allMean = allSum / (allBins >= 2 ? allBins : 1);
        const auto ring = (allSum - sums.sum (nearFirst, nearLast)) / (ringBins >= 2 ? ringBins : 1);

        // A bin must rise above its surroundings and above a small part of the whole band's power.
        // In a perfectly even band of power 1 the floor is 0.58, leaving 0.42.
        const auto floor = std::max (0.035 * r3 * r3, 0.58 * allMean);
        const auto s0 = std::max (0.55 * p + 0.45 * near - floor, 0.0);
        if (s0 <= tiny)
            continue;

        // Noise-like energy is wanted, so a lone tone is marked down: from 9 times the ring's
        // power the factor falls, to 0.82 at 24 times and 0.64 from 39 times.
        const auto tonal = (p / (ring + tiny) - 9.0) / 30.0;
        const auto tonalPenalty = tonal < 0.0 ? 1.0 : 1.0 - 0.36 * std::min (1.0, tonal);
        // Clipped to the band because no logarithms were summed outside it.
        const auto localFlatness = sums.flatness (std::max (k - narrow, bands.kLow), std::min (k + narrow, bands.kHigh));
        const auto flatnessFactor = 0.58 + 0.42 * clamp01 ((localFlatness < 0.0 ? -0.08 : localFlatness - 0.08) / 0.32);
        const auto peakiness = (p / (near + tiny) - 5.0) / 28.0;
        const auto narrowPenalty = peakiness < 0.0 ? 1.0 : (peakiness > 1.0 ? 0.7 : 1.0 - 0.3 * peakiness);
        const auto fw = frequencyWeight (k * bands.binHz);
        const auto contrast = (0.35 * p + 0.65 * near + tiny) / (ring + tiny);
        // Only the factor is limited; the contrast handed back for the winning bin keeps its full
        // value.
        const auto contrastFactor = std::sqrt (std::clamp (contrast, 0.35, 6.0));

        const auto s = s0 * contrastFactor * tonalPenalty * narrowPenalty * flatnessFactor;
        salienceA[(size_t) k] = (float) (s * fw);
        salienceB[(size_t) k] = (float) (s * std::sqrt (fw));
        // The strict comparison gives a tie to the lower bin.
        if (salienceA[(size_t) k] > best)
        {
            best = salienceA[(size_t) k];
            peakBin = k;
            peakContrast = (float) contrast;
        }
    }
    return best;
}

// Turns the running event into one weighted frequency, added to the closed-event sums and again to
// the histogram, so sustained sibilance counts beyond its single frames. An event without usable
// frames adds nothing.
void DeEsserSibilanceAnalysis::closeEvent()
{
    const auto hz = stats.eventWeightSum > tiny ? std::exp (stats.eventLogFrequencySum / stats.eventWeightSum) : (double) stats.eventPeakEstimate;
    if (hz > 0.0 && stats.eventEnergy > tiny)
    {
        // The event's energy counts 1.65 to 2.75 times, by its peak strength: a strength of 0.5
        // gives 2.2.
        const auto weight = stats.eventEnergy * (stats.eventPeakStrength < 0.0f ? 1.65 : 1.65 + 1.1 * std::min (1.0f, stats.eventPeakStrength));
        stats.closedFrequencySum += (float) (hz * weight);
        stats.closedWeightSum += (float) weight;
        ++stats.closedEvents;
        addToHistogram (stats.histogram, hz, weight);
    }
    stats.eventPeakEstimate = stats.eventEnergy = stats.eventPeakStrength = 0.0f;
    stats.eventLogFrequencySum = stats.eventWeightSum = 0.0;
}

namespace
{
/** Where the histogram's evidence gathers: its centre, how sure that is, how far a second cluster reaches and how
    widely the main one spreads. */
struct HistogramPeak
{
    // Stays 0 when the histogram is empty, which tells decide to use the plain weighted mean
    // instead.
    double hz = 0.0;
    double confidence = 0.0;
    double secondRatio = 1.0;
    double spreadOctaves = 0.0;
    bool concentrated = false;
};

HistogramPeak peakOf (const DeEsserSibilanceAnalysis::Histogram& histogram)
{
    constexpr int bins = DeEsserSibilanceAnalysis::histogramBins;
    const auto top = std::max_element (histogram.begin(), histogram.end()); // the first on ties
    const auto peak = (int) (top - histogram.begin());
    const double highest = *top;
    double total = 0.0;
    for (auto value : histogram)
        total += value;
    if (! (highest > 0.0) || ! (total > 0.0))
        return {};

    // Bins closer than three to the peak belong to its own shoulder and don't count as a second
    // cluster.
    double second = 0.0;
    for (int i = 0; i < bins; ++i)
        if (std::abs (i - peak) >= 3)
            second = std::max (second, (double) histogram[(size_t) i]);
    const auto secondRatio = second / std::max (highest, 1e-12);
    // A strong rival lowers the threshold, letting more of the main cluster's skirts into the
    // centre and the spread.
    const auto threshold = (secondRatio > 0.62 ? 0.12 : 0.18) * highest;

    int low = peak, high = peak;
    while (low > 0 && histogram[(size_t) low - 1] >= threshold)
        --low;
    while (high < bins - 1 && histogram[(size_t) high + 1] >= threshold)
        ++high;
    // At most four bins to each side, so a broad plateau can't drag the centre far from the peak.
    low = std::max (low, peak - 4);
    high = std::min (high, peak + 4);

    double logSum = 0.0, weightSum = 0.0;
    for (int i = low; i <= high; ++i)
        if (histogram[(size_t) i] >= threshold)
        {
            logSum += histogram[(size_t) i] * std::log2 (DeEsserSibilanceAnalysis::histogramBinCentreHz (i));
            weightSum += histogram[(size_t) i];
        }
    if (low > high || ! (weightSum > 0.0))
        return {};
    const auto centreOctaves = logSum / weightSum;
    double spread = 0.0;
    for (int i = low; i <= high; ++i)
        if (histogram[(size_t) i] >= threshold)
            spread += histogram[(size_t) i] * std::pow (std::log2 (DeEsserSibilanceAnalysis::histogramBinCentreHz (i)) - centreOctaves, 2.0);

    HistogramPeak result;
    result.hz = std::exp2 (centreOctaves);
    result.spreadOctaves = std::sqrt (spread / weightSum);
    result.secondRatio = secondRatio;
    const auto concentration = highest / total;
    result.concentrated = concentration >= 0.18;
    // A tall bin, a weak rival and a narrow cluster each raise it. Concentration 0.3, second ratio
    // 0.5 and spread 0.1 octave give 0.174 + 0.12 + 0.148, about 0.44.
    result.confidence = clamp01 (0.58 * concentration + 0.24 * (1.0 - clamp01 (secondRatio)) + 0.18 * clamp01 (1.0 - 1.8 * result.spreadOctaves));
    return result;
}

/** Moves `from` the fraction of the way toward `to` in the log domain (both taken as at least 1). */
double logTowards (double from, double to, double fraction)
{
    // Halfway from 4000 to 9000 Hz is 6000 Hz, the geometric middle. The lower limit of 1 keeps
    // the logarithms defined.
    const auto logFrom = std::log (std::max (from, 1.0));
    return std::exp (logFrom + fraction * (std::log (std::max (to, 1.0)) - logFrom));
}
} // namespace

std::optional<DeEsserProposal> DeEsserSibilanceAnalysis::decide (bool analysed, const DeEsserLastResult& last)
{
    // A pass may end in the middle of a sibilant; closing it first keeps its evidence in the copy
    // taken next.
    if (stats.inEvent)
        closeEvent();
    const auto s = stats;
    // Reset even when no proposal follows, so afterwards analysedAnyFrame reports false until a
    // new pass feeds frames.
    stats = {};
    listening = false;
    audio.clear();

    // Two events suffice; otherwise one strong onset must be backed by at least ten evidence
    // frames.
    const auto enoughEvents = s.eventCount >= 2 || (s.strongOnsetSeen && s.evidenceFrames >= 10);
    if (! (analysed && enoughEvents && s.evidenceFrames >= 6 && s.weightSum > 0.0f && s.scoreContrastSum > 1.05f && s.bestContrastScore > 0.08f))
        return std::nullopt;

    const auto peak = peakOf (s.histogram);
    const auto mean = (double) s.weightedFrequencySum / s.weightSum;
    auto hz = peak.hz > 0.0 ? 0.9 * peak.hz + 0.1 * mean : mean;
    // Few closed events leave a thin histogram, so their own mean pulls harder: 58 % of the way
    // below three events, 32 % from three on.
    if (s.closedWeightSum > 1e-12f)
        hz = logTowards (hz, (double) s.closedFrequencySum / s.closedWeightSum, s.closedEvents < 3 ? 0.58 : 0.32);
    hz = std::clamp (hz, 2000.0, 12000.0);

    // Each sum was built with the frame weights, so dividing by their total gives a weighted
    // average.
    const auto meanOf = [&s] (float sum)
    { return clamp01 (sum / std::max ((double) s.meanWeightSum, 1e-12)); };
    const auto contrast = meanOf (s.contrastSum), flat = meanOf (s.flatnessSum), score = meanOf (s.scoreSum), share = meanOf (s.shareSum);
    const auto evidenceShare = clamp01 ((double) s.evidenceFrames / std::max (s.framesAnalysed, 1));

    const auto amount0 = std::clamp (0.1 + 0.06 * score + 0.04 * share + 0.025 * evidenceShare + 0.012 * flat, 0.1, 0.25);
    // Noisy, low-contrast sibilance gets a wider band: flatness 0.5 and contrast 0.6 give 0.592.
    // The next steps narrow it for a distinct peak and widen it toward either end of the range.
    auto width = 0.46 + 0.16 * flat + 0.13 * (1.0 - contrast);
    if (flat < 0.45 && contrast > 0.78)
        width -= 0.07;
    if (hz < 5200.0)
        width += 0.07;
    else if (hz > 9000.0)
        width += 0.04;
    width = std::clamp (width, 0.4, 0.74);
    // An ambiguous or spread histogram widens the band further, by 0.16 at most: a second ratio of
    // 0.5 and a spread of 0.1 octave add 0.086.
    width = std::clamp (width + std::clamp (0.12 * clamp01 (peak.secondRatio) + 0.26 * peak.spreadOctaves, 0.0, 0.16), 0.4, 0.76);
    const auto amount = std::clamp (width > 0.68 ? amount0 - 0.1 * (width - 0.68) : amount0, 0.11, 0.32);
    const auto sensitivity = std::clamp (0.24 + 0.1 * score + 0.06 * evidenceShare + 0.03 * flat + 0.03 * share, 0.24, 0.48);
    // With evidence share, flatness and score at 0.5 and width at 0.6 this gives 92.4 ms.
    auto releaseMs = 58.0 + 34.0 * evidenceShare + 24.0 * width + 16.0 * flat - 10.0 * score;
    if (hz < 5200.0)
        releaseMs += 12.0;
    else if (hz > 9000.0)
        releaseMs -= 6.0;
    releaseMs = std::clamp (releaseMs, 48.0, 135.0);

    Finding finding;
    // Filled by position, so the order must match the members of DeEsserProposal.
    finding.proposal = { (float) amount, (float) hz, (float) width, (float) sensitivity, (float) releaseMs, (float) peak.confidence };
    finding.secondRatio = peak.secondRatio;
    finding.concentrated = peak.concentrated;
    finding.evidenceFrames = s.evidenceFrames;
    finding.meanScore = score;
    finding.meanFlatness = flat;
    finding.bestContrastScore = s.bestContrastScore;
    return accept (finding, last);
}

std::optional<DeEsserProposal> DeEsserSibilanceAnalysis::accept (const Finding& finding, const DeEsserLastResult& last)
{
    auto proposal = finding.proposal;
    const auto confidence = proposal.confidence;
    if (! last.valid)
    {
        // Any one of three routes suffices: confidence alone, a concentrated histogram with a weak
        // rival, or good frame scores whatever the histogram says.
        const auto sure = confidence >= 0.27f
                          || (finding.concentrated && finding.evidenceFrames >= 10 && confidence >= 0.22f && finding.secondRatio <= 0.72)
                          || (finding.meanScore >= 0.18 && finding.meanFlatness >= 0.12 && finding.bestContrastScore >= 0.105f && finding.evidenceFrames >= 8);
        return sure ? std::optional (proposal) : std::nullopt;
    }
    // The limit is ln 1.1. This branch asks for no minimum confidence: a last result of 6000 Hz
    // and a new 6400 Hz give about 6137 Hz.
    if (std::abs (std::log ((double) proposal.frequencyHz / last.frequencyHz)) < 0.0953102) // within about 10 %
    {
        proposal.frequencyHz = (float) logTowards (last.frequencyHz, proposal.frequencyHz, 0.35);
        return proposal;
    }
    if (confidence < 0.27f && last.confidence > confidence + 0.08f)
    {
        proposal.frequencyHz = last.frequencyHz;
        proposal.width = std::max (last.width, proposal.width);
        // A last confidence of 0.5 against a new 0.2 is kept as 0.475.
        proposal.confidence = std::max (0.95f * last.confidence, confidence);
        return proposal;
    }
    // A far move that didn't fall back on the last result takes the new frequency in full, or is
    // dropped when its confidence is below 0.22.
    return confidence >= 0.22f ? std::optional (proposal) : std::nullopt;
}
