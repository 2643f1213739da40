#pragma once

#include <vector>

/**
    A light period tracker for the pitch-synchronous shifters: the voice is low-passed and kept at half the rate, and
    once per hop a normalised difference function over the newest stretch finds the first clear dip between 1000 Hz
    and 70 Hz. The period glides toward each new estimate, slowly across an octave-sized jump, and stays where it is
    while no dip is clear.

    Mono. prepare sizes everything; process and reset neither allocate nor lock.
*/
class CoarsePitch
{
public:
    /** Sizes the ring for the rate (44100 when it is not positive) and resets. */
    void prepare (double sampleRate);

    /** The ring, filter and counters back to silence and the period back to rate / 160. */
    void reset() noexcept;

    /** Feeds mono samples (a non-finite one as 0) and returns the period in full-rate samples. */
    float process (const float* samples, int numSamples) noexcept;

    float getPeriod() const noexcept { return period; }

    /** The lags searched, in half-rate samples, and the full-rate samples between two analyses. */
    int getMinimumLag() const noexcept { return minimumLag; }
    int getMaximumLag() const noexcept { return maximumLag; }
    int getHop() const noexcept { return hop; }

private:
    void analyse() noexcept;
    void computeNormalisedDifference() noexcept;
    int findPeriodLag() const noexcept; // 0 when no dip is clear

    double sampleRate = 44100.0;
    double halfRate = 22050.0;
    int minimumLag = 2;
    int maximumLag = 6;
    int analysisLength = 12;
    int writeIndex = 0;
    int fill = 0;
    int samplesSinceAnalysis = 0;
    int hop = 64;
    int decimationPhase = 0;
    float period = 275.625f;
    float lowPassState = 0.0f;
    float lowPassCoefficient = 0.0f;
    std::vector<float> ring;                 // decimated, low-passed input
    std::vector<float> frame;                // the newest analysis length of the ring, oldest first
    std::vector<float> normalisedDifference; // d'(0 ... maximum lag)
};
