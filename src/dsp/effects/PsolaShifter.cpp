/*
 * Shifts pitch by cutting the input into windowed grains centred on marks one period apart and
 * laying them down again at a different spacing. For each sample, process stores the input, tries
 * to place a mark, adds the grains whose input is complete, and reads one output sample a fixed
 * latency behind. Input, output and window weights sit in rings of equal size, addressed by
 * absolute sample positions that are masked on access. prepare does the allocating and must come
 * first; the period, ratio and formant may then change between blocks.
 */
#include "dsp/effects/PsolaShifter.h"

#include "dsp/common/OnePole.h"
#include "dsp/common/VectorSums.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float periodGlide = 0.05f;     // per sample, toward the expected period
constexpr float trackedGlide = 0.3f;     // per mark, toward the measured mark distance
constexpr float markSearchRadius = 0.4f; // of the expected period, either side of the expected mark
constexpr float markDrift = 0.1f;        // score lost at the edge of the search
constexpr double powerFloor = 1.0e-10;

int64_t nearestInteger (double x) noexcept
{
    return (int64_t) std::llround (x); // halves away from zero
}

/** The 4-point cubic (Catmull-Rom) through p0 ... p3 at fraction f between p1 and p2. */
float catmullRom (float p0, float p1, float p2, float p3, float f) noexcept
{
    return p1 + 0.5f * f * (p2 - p0 + f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + f * (3.0f * (p1 - p2) + p3 - p0)));
}
} // namespace

// At 44100 Hz the periods run from 40 to 588 samples, the latency is 2940, and the ring is 16384,
// the next power of two above 15836.
void PsolaShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maximumPeriod = (int) std::ceil (sampleRate / 75.0);
    minimumPeriod = (int) std::floor (sampleRate / 1100.0);
    if (minimumPeriod < 5)
        minimumPeriod = 4;
    latency = 5 * maximumPeriod;
    ringSize = (int) juce::nextPowerOfTwo (13 * maximumPeriod + 8192);
    // Works as a wrap only because the ring size is a power of two.
    ringMask = ringSize - 1;
    powerCoefficient = OnePole::increment (0.15, sampleRate);

    inputRing.assign ((size_t) ringSize, 0.0f);
    outputRing.assign ((size_t) ringSize, 0.0f);
    weightRing.assign ((size_t) ringSize, 0.0f);
    // Holds the widest search: a radius of up to 0.4 and a half stretch of up to 1 maximum period,
    // on both sides, come to 2.8 periods plus one sample.
    searchScratch.assign ((size_t) (3 * maximumPeriod + 2), 0.0f);
    referenceScratch.assign ((size_t) (2 * maximumPeriod + 1), 0.0f);
    reset();
}

// Ratio and formant are left as set. The period starts again at a 200 Hz guess until followPeriod
// supplies one.
void PsolaShifter::reset() noexcept
{
    std::fill (inputRing.begin(), inputRing.end(), 0.0f);
    std::fill (outputRing.begin(), outputRing.end(), 0.0f);
    std::fill (weightRing.begin(), weightRing.end(), 0.0f);
    markRing.fill (0);

    writePosition = lastMark = integerPeriod = 0;
    expectedMark = synthesisPosition = 0.0;
    markCount = 0;
    markTotal = 0;
    marking = synthesising = false;
    smoothedPeriod = targetPeriod = trackedPeriod = (float) (sampleRate / 200.0);
    inputPower = outputPower = 0.0f;
}

// A period outside the range, or NaN, is ignored and the last good one stays in force. The scratch
// sizes rely on this bound.
void PsolaShifter::followPeriod (float period) noexcept
{
    if (period > (float) minimumPeriod && period < (float) maximumPeriod)
        targetPeriod = period;
}

void PsolaShifter::setRatio (float newRatio) noexcept
{
    if (std::isfinite (newRatio))
        ratio = std::clamp (newRatio, 0.5f, 2.0f);
}

// The formant is the step through the input per output sample within a grain. At 2 a grain
// squeezes twice the input into the same length, which raises the spectral envelope without
// changing the grain spacing.
void PsolaShifter::setFormant (float newFormant) noexcept
{
    if (std::isfinite (newFormant))
        formant = std::clamp (newFormant, 0.5f, 2.0f);
}

void PsolaShifter::process (float* samples, int numSamples) noexcept
{
    if (inputRing.empty())
    {
        std::fill (samples, samples + std::max (0, numSamples), 0.0f);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // A NaN let through would stay in the power followers until the next reset.
        const float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        inputRing[(size_t) (writePosition & ringMask)] = x;
        const float lined = inputLinedUp();
        inputPower += (lined * lined - inputPower) * powerCoefficient;
        smoothedPeriod += (targetPeriod - smoothedPeriod) * periodGlide;

        // The first mark waits for two maximum periods of input, so the reference stretch around
        // it cannot begin before the first sample.
        if (marking)
            placeNextMark();
        else if (writePosition > 2 * maximumPeriod)
            placeFirstMark();

        if (marking)
            synthesise();

        samples[i] = nextOutput();
        ++writePosition;
    }
}

// Anchors the marks on the largest peak of the last maximum period, a span that holds at least one
// full cycle of any supported pitch. Of equal peaks the earliest wins.
void PsolaShifter::placeFirstMark() noexcept
{
    int64_t mark = writePosition - maximumPeriod;
    for (int64_t p = mark + 1; p < writePosition; ++p)
        if (std::abs (inputAt (p)) > std::abs (inputAt (mark)))
            mark = p;

    lastMark = mark;
    markRing[(size_t) (markTotal % markCapacity)] = mark;
    ++markTotal;
    markCount = 1;
    trackedPeriod = smoothedPeriod;
    integerPeriod = (int64_t) smoothedPeriod;
    expectedMark = (double) smoothedPeriod + (double) mark;
    marking = true;
}

// Finds the stretch near the expected mark that best resembles the one around the last mark, by
// normalised correlation less a penalty for drifting. With both periods at 200, the radius is 80
// and the half stretch 100, so 161 candidates are tried once the write position is more than 182
// past the expected mark.
void PsolaShifter::placeNextMark() noexcept
{
    const int64_t expected = nearestInteger (expectedMark);
    const float period = targetPeriod;
    const int radius = (int) (markSearchRadius * period);
    const int half = std::clamp ((int) (0.5f * trackedPeriod), 8, maximumPeriod);

    // Every candidate stretch must lie in input already written; reaching past it would read the ring's oldest
    // samples, from one ring length earlier.
    if (expected + radius + half + 2 >= writePosition)
        return;

    // The reference stretch around the last mark, and every sample the candidates cover, side by side.
    const int length = 2 * half + 1;
    const int64_t firstCandidate = expected - radius;
    copyInput (lastMark - half, length, referenceScratch.data());
    copyInput (firstCandidate - half, 2 * radius + length, searchScratch.data());
    const float* reference = referenceScratch.data();
    const float* candidates = searchScratch.data();

    const double referenceNorm = std::sqrt ((double) VectorSums::dot (reference, reference, length)) + 1.0e-9;

    // The candidate's energy slides along with it: one sample in, one sample out.
    double candidateEnergy = VectorSums::dot (candidates, candidates, length);

    double bestScore = -1.0e30;
    int64_t best = expected;
    for (int c = 0; c <= 2 * radius; ++c)
    {
        if (c > 0)
        {
            const float in = candidates[c + length - 1], out = candidates[c - 1];
            // Rounding in the running sum could leave a tiny negative energy, whose square root
            // would be NaN.
            candidateEnergy = std::max (0.0, candidateEnergy + (double) in * in - (double) out * out);
        }

        const float product = VectorSums::dot (candidates + c, reference, length);
        const double drift = (double) (c - radius) / std::max (radius, 1);
        // In silence the product is 0 and only the penalty counts, so the mark lands on the
        // expected place and marking carries on at the target period.
        const double score = product / ((std::sqrt (candidateEnergy) + 1.0e-9) * referenceNorm) - markDrift * drift * drift;
        if (score > bestScore)
        {
            bestScore = score;
            best = firstCandidate + c;
        }
    }

    const int64_t distance = best - lastMark;
    lastMark = best;
    markRing[(size_t) (markTotal % markCapacity)] = best;
    ++markTotal;
    markCount = std::min (markCount + 1, markCapacity);

    // An implausible distance still moves the mark but does not touch the tracked period.
    if (distance > minimumPeriod && distance < maximumPeriod)
    {
        integerPeriod = distance;
        trackedPeriod += ((float) distance - trackedPeriod) * trackedGlide;
    }
    // Follows a jump of the target at once: if it goes from 200 to 400, a tracked period of 200 is
    // lifted to 320.
    trackedPeriod = std::clamp (trackedPeriod, 0.8f * period, 1.25f * period);
    trackedPeriod = std::clamp (trackedPeriod, (float) minimumPeriod, (float) maximumPeriod);
    expectedMark = (double) period + (double) best;
}

// Lays grains one hop apart up to the newest mark. Closer spacing raises the pitch; since each
// grain takes the input mark nearest its own position, marks are repeated or skipped and the
// duration stays the same.
void PsolaShifter::synthesise() noexcept
{
    const int64_t newest = newestMark();
    if (! synthesising)
    {
        synthesisPosition = (double) newest;
        synthesising = true;
    }
    // After falling too far behind, it jumps to one period before the newest mark instead of
    // working through old grains.
    if ((double) newest - synthesisPosition > 2.0 * maximumPeriod)
        synthesisPosition = (double) newest - trackedPeriod;
    if (synthesisPosition >= (double) newest)
        return;

    // Grains shrink when packed closely and grow when spread out. For a period of 200, ratio 1.5
    // gives a half length of 150 and a hop of 133; ratio 0.5 gives 240 and 400, so neighbours
    // still overlap.
    float grain = trackedPeriod;
    if (ratio > 1.02f)
        grain *= std::max (1.0f / ratio, 0.75f);
    else if (ratio < 0.8f)
        grain *= 1.2f;
    const int halfLength = (int) std::clamp<int64_t> (nearestInteger (grain), 8, 2 * maximumPeriod);
    // The floor of one sample guarantees that the loop below moves forward.
    const double hop = std::max ((double) trackedPeriod / ratio, 1.0);
    // How far past its mark a grain reads; the cubic interpolation looks up to two samples
    // further, hence the extra 2 in the check below.
    const auto reach = (int64_t) std::ceil ((double) halfLength * formant);

    while (synthesisPosition < (double) newest)
    {
        const int64_t centre = nearestInteger (synthesisPosition);
        const int64_t mark = markNearest (centre);

        // A grain waits until all the input it reads has been written.
        if (mark + reach + 2 >= writePosition)
            break;

        // The rounding remainder shifts the read point instead, so a position of 1133.33 is
        // written around 1133 but keeps its exact timing.
        addGrain (centre, halfLength, synthesisPosition - (double) centre, mark);
        synthesisPosition += hop;
    }
}

// Adds the windowed grain to the output ring and its window to the weight ring, so that nextOutput
// can divide out the overlap. The window is 0 at both ends and 1 at the centre.
void PsolaShifter::addGrain (int64_t centre, int halfLength, double fraction, int64_t mark) noexcept
{
    // Output positions already read out are left alone: writing them would sound one ring length later.
    const int64_t firstUnread = std::max<int64_t> (0, writePosition - latency);

    // The Hann window by rotation: cos (pi l / K) from cos (pi (l - 1) / K).
    const double step = juce::MathConstants<double>::pi / halfLength;
    const double cosStep = std::cos (step), sinStep = std::sin (step);
    double cosine = 1.0, sine = 0.0;

    for (int l = 0; l <= 2 * halfLength; ++l)
    {
        const int64_t t = centre - halfLength + l;
        const double source = (double) (l - halfLength) * formant + (double) mark - fraction;

        // Reads that would need input from before the first sample are skipped, along with their
        // weight.
        if (t >= firstUnread && std::floor (source) > 0.0)
        {
            const auto weight = (float) (0.5 - 0.5 * cosine);
            const auto index = (size_t) (t & ringMask);
            outputRing[index] += weight * interpolatedInput (source);
            weightRing[index] += weight;
        }

        const double nextCosine = cosine * cosStep - sine * sinStep;
        sine = sine * cosStep + cosine * sinStep;
        cosine = nextCosine;
    }
}

// With marks at 1000, 1200 and 1400 and position 1133, it passes 1400, keeps 1200 and stops at
// 1000. On a tie the newer mark wins.
int64_t PsolaShifter::markNearest (int64_t position) const noexcept
{
    // Marks are stored in increasing order: walk back from the newest until they only get farther away.
    int64_t best = newestMark();
    for (int n = 1; n < markCount; ++n)
    {
        const int64_t mark = markRing[(size_t) ((markTotal - 1 - (uint64_t) n) % markCapacity)];
        if (std::abs (mark - position) < std::abs (best - position))
            best = mark;
        else if (mark < position)
            break;
    }
    return best;
}

// Copies in two pieces where the stretch crosses the ring's end; otherwise the second is empty.
// The count must not exceed the ring size.
void PsolaShifter::copyInput (int64_t from, int count, float* destination) const noexcept
{
    const auto start = (int) (from & ringMask);
    const int first = std::min (count, ringSize - start);
    std::copy_n (inputRing.data() + start, first, destination);
    std::copy_n (inputRing.data(), count - first, destination + first);
}

float PsolaShifter::interpolatedInput (double position) const noexcept
{
    const double whole = std::floor (position);
    const auto i = (int64_t) whole;
    return catmullRom (inputAt (i - 1), inputAt (i), inputAt (i + 1), inputAt (i + 2), (float) (position - whole));
}

float PsolaShifter::nextOutput() noexcept
{
    const int64_t readPosition = writePosition - latency;
    if (readPosition < 0)
        return 0.0f;

    const auto index = (size_t) (readPosition & ringMask);
    // Overlaps that sum to more than 1 are evened out, while thinner spots keep their window's
    // fade instead of being boosted.
    float y = outputRing[index] / std::max (weightRing[index], 1.0f);
    // Emptied once read, because the next lap of the ring adds to these same slots.
    outputRing[index] = weightRing[index] = 0.0f;

    // Measured before the correction below, so the gain does not feed back into itself.
    outputPower += (y * y - outputPower) * powerCoefficient;
    // Brings the output level toward the input's, by no more than a factor of two either way, and
    // leaves near-silence alone.
    if (inputPower > powerFloor && outputPower > powerFloor)
        y *= std::clamp (std::sqrt (inputPower / outputPower), 0.5f, 2.0f);
    return y;
}
