#pragma once

#include <cstdint>

namespace ZuvovIvez
{

/** What the breath analysis derives from its sensitivity (clamped to 0..1, 0.5 when it is not a number; higher finds
    more) and the capture's sample rate. Frame counts are in frames of 256 samples. */
struct BreathAnalysisSettings
{
    double sampleRate = 44100.0;
    float sensitivity = 0.5f;

    float floorMult = 0.0f;         // a breath frame's energy over the noise floor
    float breathContrastMin = 0.0f; // a breath frame's energy over the ambient level of the gaps
    float speechRelFloor = 0.0f;    // a breath frame's least energy, relative to the speech level
    float leastConfidence = 0.0f;   // of a candidate

    int64_t minGapFrames = 1;      // quiet frames in a row that open a speech gap
    int64_t holdFrames = 1;        // frames a gap holds after its quiet run
    int64_t shortestCandidate = 1; // frames
    int64_t longestCandidate = 0;  // frames
    int64_t leastCoreFrames = 1;   // frames of full depth a probe or trimmed region keeps
    int64_t longCandidateFrames = 0;
    int64_t onsetSearchMinFrames = 0; // regions shorter than this are not searched for a speech onset
    int64_t onsetBackOffFrames = 2;   // frames kept clear before a speech onset

    int64_t probeGuardSamples = 0;       // probes starting earlier in the capture are dropped
    int64_t largestOnsetTrimSamples = 0; // the most a speech onset cuts off a region
    int64_t longestRegionSamples = 0;

    static BreathAnalysisSettings make (float sensitivity, double sampleRate);

    /** Frames of a duration, to the nearest (halves away from zero). */
    int64_t framesNearest (double seconds) const noexcept;

    /** Frames a probe's core ends before its end, by the probe's length. */
    int64_t probeCoreTrimFrames (int64_t lengthFrames) const noexcept;
};

} // namespace ZuvovIvez
