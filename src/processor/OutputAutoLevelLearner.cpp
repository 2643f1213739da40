/*
 * Sums the energy entering and leaving the chain over a timed pass and turns the difference into a
 * new trim. In each chunk of a pass beginChunk comes first, then measureInput, then endChunk,
 * which adds both measurements to the accumulator and files it as a segment once it is long
 * enough. When the countdown reaches zero, endChunk hands the segments to evaluate. A stop request
 * ends the pass without a result.
 */
#include "processor/OutputAutoLevelLearner.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/Levels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double segmentSeconds = 0.4;
constexpr double passSeconds = 4.0;
constexpr double floorDb = -80.0;
constexpr double voiceThresholdDb = -40.0;
constexpr int minSamplesPerSegment = 100;
constexpr int minVoicedSegments = 3;
constexpr int64_t minPooledSamples = 1000;

struct Level
{
    float peak = 0.0f;
    double sumSquares = 0.0;
};

Level measure (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, buffer.getNumChannels());
    numSamples = std::min (numSamples, buffer.getNumSamples());
    return { Levels::peak (buffer, numChannels, numSamples), Levels::sumOfSquares<double> (buffer, numChannels, numSamples) };
}

/** Level in dB of a mean square; floorDb for silence. */
double meanSquareDb (double sumSquares, double count) noexcept
{
    // The count must be above zero; each caller checks it against a minimum first. An RMS of 0.01
    // gives -40 dB.
    return DecibelGain::fromGain (std::sqrt (sumSquares / count), floorDb);
}
} // namespace

float OutputAutoLevelLearner::clampTrim (float trim) noexcept
{
    return std::clamp (trim, minTrim, maxTrim);
}

void OutputAutoLevelLearner::prepare (double sampleRate) noexcept
{
    windowSamples = (int32_t) (segmentSeconds * sampleRate);
    passSamples = (int32_t) (passSeconds * sampleRate);
}

void OutputAutoLevelLearner::requestStart (float currentTrim) noexcept
{
    // The trim is stored before the request, so a beginChunk that sees the start also finds its
    // trim.
    requestedStartTrim.store (currentTrim);
    request.store (start);
}

void OutputAutoLevelLearner::requestStop() noexcept
{
    request.store (stop);
}

bool OutputAutoLevelLearner::beginChunk() noexcept
{
    // Taking the request also clears it, so it is applied once. A later request replaces one not
    // yet taken, and a start during a pass begins again from nothing.
    switch (request.exchange (none))
    {
        case start:
            segmentCount = 0;
            accumulator = {};
            startTrim = clampTrim (requestedStartTrim.load());
            countdown.store (passSamples);
            active.store (true);
            break;

        case stop:
            active.store (false);
            countdown.store (0);
            break;

        default:
            break;
    }

    // Cleared per chunk, so that endChunk cannot add an earlier chunk's input again.
    chunkInputSumSquares = 0.0;
    chunkInputPeak = 0.0f;
    return active.load();
}

void OutputAutoLevelLearner::measureInput (const juce::AudioBuffer<float>& input, int numChannels, int numSamples) noexcept
{
    const auto level = measure (input, numChannels, numSamples);
    chunkInputPeak = level.peak;
    chunkInputSumSquares = level.sumSquares;
}

void OutputAutoLevelLearner::storeSegment (int32_t sampleCount) noexcept
{
    segments[(size_t) segmentCount++] = { accumulator.inputSumSquares, accumulator.outputSumSquares,
                                          accumulator.inputPeak, accumulator.outputPeak, sampleCount };
    accumulator = {};
}

bool OutputAutoLevelLearner::endChunk (const juce::AudioBuffer<float>& output, int numChannels, int numSamples,
                                       float& learnedTrim) noexcept
{
    const auto outputLevel = measure (output, numChannels, numSamples);

    channels = numChannels;
    accumulator.inputSumSquares += chunkInputSumSquares;
    accumulator.outputSumSquares += outputLevel.sumSquares;
    accumulator.inputPeak = std::max (accumulator.inputPeak, chunkInputPeak);
    accumulator.outputPeak = std::max (accumulator.outputPeak, outputLevel.peak);
    accumulator.frames += numSamples;

    // Segments close only at chunk ends. At 48 kHz with 512-frame chunks the 19200-frame window
    // closes after 38 chunks, at 19456 frames. The stored count is frames times channels, as the
    // sums run over the channels too.
    if (accumulator.frames >= windowSamples && segmentCount < maxSegments)
        storeSegment (accumulator.frames * channels);

    const int32_t left = std::max (countdown.load() - numSamples, 0);
    countdown.store (left);
    if (left > 0)
        return false;

    // A remainder counts only if longer than a quarter window, 4800 frames at 48 kHz; a shorter
    // one is dropped.
    if (accumulator.frames > windowSamples / 4 && segmentCount < maxSegments)
        storeSegment (accumulator.frames * channels);

    learnedTrim = evaluate (segments.data(), segmentCount, startTrim);
    finished.store (true);
    active.store (false);
    countdown.store (0);
    return true;
}

float OutputAutoLevelLearner::evaluate (const Segment* segmentList, int numSegments, float trimAtStart) noexcept
{
    const float unchanged = clampTrim (trimAtStart);

    double voicedSum = 0.0;
    int voicedCount = 0;
    for (int i = 0; i < numSegments; ++i)
    {
        const auto& s = segmentList[i];
        // Too short a segment is given the floor level, so it never counts as voiced.
        const double level = s.sampleCount >= minSamplesPerSegment ? meanSquareDb (s.inputSumSquares, s.sampleCount) : floorDb;
        if (level > voiceThresholdDb)
        {
            voicedSum += level;
            ++voicedCount;
        }
    }

    if (voicedCount < minVoicedSegments)
        return unchanged;

    // The gate sits 10 dB under the mean voiced level but never below -40 dB. Voiced levels of
    // -18, -18, -18 and -38 dB average -23, so the gate is -33 and the last segment is left out.
    const double gateDb = std::max (voicedSum / voicedCount - 10.0, voiceThresholdDb);

    double pooledInput = 0.0, pooledOutput = 0.0;
    int64_t pooledCount = 0;
    for (int i = 0; i < numSegments; ++i)
    {
        const auto& s = segmentList[i];
        if (s.sampleCount >= minSamplesPerSegment && meanSquareDb (s.inputSumSquares, s.sampleCount) >= gateDb)
        {
            pooledInput += s.inputSumSquares;
            pooledOutput += s.outputSumSquares;
            pooledCount += s.sampleCount;
        }
    }

    // Too little material or a silent output gives no usable ratio, so the starting trim stays.
    if (pooledCount < minPooledSamples || pooledOutput <= 0.0)
        return unchanged;

    const double inputDb = meanSquareDb (pooledInput, (double) pooledCount);
    const double outputDb = meanSquareDb (pooledOutput, (double) pooledCount);
    if (inputDb < -70.0 || outputDb < -70.0)
        return unchanged;

    // Input at -20 dB and output at -26 dB give +6 dB, which takes a starting trim of 0.5 to about
    // 1.0.
    const double correctionDb = std::clamp (inputDb - outputDb, -24.0, 24.0);
    return clampTrim ((float) (unchanged * DecibelGain::toGain (correctionDb)));
}
