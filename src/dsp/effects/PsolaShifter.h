#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/**
    A pitch-synchronous overlap-add shifter: analysis marks follow the voice period by period (each found by
    correlating the stretch around the expected mark with the one around the previous mark), and Hann-windowed grains
    cut around the marks are laid down again at the period divided by the ratio, stretched in time by the formant
    factor. The output comes `getLatencySamples()` late (five of the longest periods, 75 Hz) and keeps the power of the
    input it was made from within 0.5 ... 2.

    The caller sets the expected period (from a tracker), the ratio and the formant factor before each block.

    Mono. prepare sizes everything; process and reset neither allocate nor lock.
*/
class PsolaShifter
{
public:
    /** Sizes the rings for the rate (44100 when it is not positive) and resets. */
    void prepare (double sampleRate);

    /** Rings, marks, positions and powers back to silence, the periods back to rate / 200. The ratio and the formant
        factor stay as they are. */
    void reset() noexcept;

    /** Shifts mono samples in place (a non-finite one is taken as 0); silence until the latency has passed. */
    void process (float* samples, int numSamples) noexcept;

    /** A tracked period (full-rate samples) becomes the expected one when it lies strictly inside the range this
        shifter can follow; any other leaves the expected period as it is. */
    void followPeriod (float period) noexcept;

    /** The pitch ratio, clamped to 0.5 ... 2. */
    void setRatio (float newRatio) noexcept;

    /** The grains' time scale: above 1 they are read faster (formants up), below 1 slower. Clamped to 0.5 ... 2. */
    void setFormant (float newFormant) noexcept;

    int getLatencySamples() const noexcept { return latency; }
    int getMaximumPeriod() const noexcept { return maximumPeriod; }
    int getMinimumPeriod() const noexcept { return minimumPeriod; }
    int getRingSize() const noexcept { return ringSize; }
    float getExpectedPeriod() const noexcept { return targetPeriod; }
    float getTrackedPeriod() const noexcept { return trackedPeriod; }
    float getRatio() const noexcept { return ratio; }

private:
    static constexpr int markCapacity = 128;

    void placeFirstMark() noexcept;
    void placeNextMark() noexcept;
    void synthesise() noexcept;
    void addGrain (int64_t centre, int halfLength, double fraction, int64_t mark) noexcept;
    int64_t markNearest (int64_t position) const noexcept;
    int64_t newestMark() const noexcept { return markRing[(size_t) ((markTotal - 1) % markCapacity)]; }
    float nextOutput() noexcept;
    /** The input sample the output about to be read is made from, one latency back (silence before the start): the
        output's level is matched to it, not to the voice that has only just come in. */
    float inputLinedUp() const noexcept { return writePosition >= latency ? inputAt (writePosition - latency) : 0.0f; }
    float inputAt (int64_t position) const noexcept { return inputRing[(size_t) (position & ringMask)]; }
    float interpolatedInput (double position) const noexcept;
    void copyInput (int64_t from, int count, float* destination) const noexcept; // oldest first

    double sampleRate = 44100.0;
    int maximumPeriod = 588;
    int minimumPeriod = 40;
    int latency = 2940;
    int ringSize = 16384;
    int ringMask = 16383;
    int64_t writePosition = 0;
    int64_t lastMark = 0;
    double expectedMark = 0.0;
    int markCount = 0;
    uint64_t markTotal = 0;
    bool marking = false;
    bool synthesising = false;
    double synthesisPosition = 0.0;
    float smoothedPeriod = 220.5f;
    float targetPeriod = 220.5f;
    float trackedPeriod = 220.5f;
    float ratio = 1.0f;
    float formant = 1.0f;
    int64_t integerPeriod = 0;
    float inputPower = 0.0f;
    float outputPower = 0.0f;
    float powerCoefficient = 0.0f;
    std::vector<float> inputRing, outputRing, weightRing;
    std::vector<float> searchScratch, referenceScratch; // the mark search's stretches, unrolled from the ring
    std::array<int64_t, markCapacity> markRing {};
};
