#pragma once

#include "dsp/clean/breath/RawRegion.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <span>
#include <vector>

namespace ZuvovIvez
{

constexpr int64_t breathFrameSamples = 256;   // capture samples per analysis frame
constexpr double breathFeatureRate = 44100.0; // the rate the classifier's features are defined at

/** Capture samples [begin, end) of a candidate's window. */
struct SampleSpan
{
    int64_t begin = 0;
    int64_t end = 0;

    int64_t length() const noexcept { return end > begin ? end - begin : 0; }
};

/** The candidate's frames as capture samples, each bound clamped to 0 .. captureLen; empty when the candidate starts
    at or beyond the end of the capture or has no frames. */
SampleSpan candidateWindow (const RawRegion& candidate, int64_t captureLen) noexcept;

/** Windows are brought to breathFeatureRate when the analysis rate differs from it by 1 Hz or more. */
bool needsResampling (double sampleRate) noexcept;

/** Brings candidate windows from the analysis rate to breathFeatureRate with the framework's five-point Lagrange
    interpolator, reset for every window. Off the audio thread: grows its output buffer as needed. */
class CandidateResampler
{
public:
    static constexpr int64_t minOutputSamples = 8;

    explicit CandidateResampler (double sourceRate);

    /** Samples a window of `numSamples` becomes: floor(numSamples / (sourceRate / breathFeatureRate)); 0 for a rate
        that is not a positive number. */
    static int64_t outputLength (int64_t numSamples, double sourceRate) noexcept;

    /** The resampled window, or an empty span when it would be shorter than minOutputSamples or longer than
        maxOutputSamples. The span stays valid until the next call. */
    std::span<const float> resample (const float* window, int64_t numSamples);

    static constexpr int64_t maxOutputSamples = int64_t { 1 } << 25;

private:
    double sourceRate;
    juce::LagrangeInterpolator interpolator;
    std::vector<float> output;
};

} // namespace ZuvovIvez
