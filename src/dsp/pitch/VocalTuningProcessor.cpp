/*
 * Feeds the mono input into a ring and cuts each block at fixed 64-sample steps, so that analysis
 * and the correction or detection law run at the same input positions at any block size. prepare
 * must size the buffers first. In takeInput each step lets advanceHop refresh the pitch before the
 * law uses it. updateIdle fills the ring but only counts steps and hops, leaving both countdowns
 * where takeInput would have left them.
 */
#include "dsp/pitch/VocalTuningProcessor.h"

#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <cmath>
#include <numbers>

VocalTuningProcessor::VocalTuningProcessor()
    : findKeyRequest (std::make_shared<std::atomic<bool>> (false))
{
}

void VocalTuningProcessor::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    // At 48 kHz this gives 2208 samples and a hop of 552. The lag range and the hop depend on it,
    // so it is set before them.
    windowSize = (int) std::clamp (std::round (0.046 * sampleRate), 512.0, 4096.0);

    // The input goes in up to each step, which analyses the window that ends there: the ring holds that window.
    inputRing.assign ((size_t) windowSize, 0.0f);
    frame.assign ((size_t) windowSize, 0.0f);
    cmnd.assign ((size_t) (windowSize / 2 + 2), 0.0f);

    // With W = 2208 and lags of at most half of it, the loop stops at 4096.
    fftSize = 2;
    while (fftSize < windowSize + lagRange().longest)
        fftSize *= 2;
    const auto half = (size_t) fftSize / 2;
    fft.resize (half);
    fftTime.assign (half, {});
    fftSpectrum.assign (half, {});
    realPackTwiddles.resize (half);
    for (size_t k = 0; k < half; ++k)
        realPackTwiddles[k] = std::polar (1.0, -2.0 * std::numbers::pi * (double) k / fftSize);
    energyPrefix.assign ((size_t) windowSize + 1, 0.0);

    writePos = 0;
    stepCountdown = stepLength;
    hopCountdown = 0;
    spreadAnalysis = sampleRate > 64000.0;
    // A part left from an analysis of the old buffers must not run on the new ones.
    nextPart = AnalysisPart::none;

    const auto ringLength = (size_t) std::max (4096.0, std::round (0.14 * sampleRate));
    for (auto& channel : channelStates)
    {
        channel.ring.assign (ringLength, 0.0f);
        channel.writeIndex = 0;
        channel.phase = 0.0f;
        channel.windowLength = (float) (0.012 * sampleRate);
    }
}

void VocalTuningProcessor::resetRunningState() noexcept
{
    detectedF0 = confidence = correction = 0.0f;
    leapCandidateF0 = 0.0f;
    leapCount = 0;
    pitchInTransit = false;
    targetNote = heldTarget = candidateTarget = noteCentre = lastTarget = smoothedNote = -1.0f;
    candidateCount = holdCount = 0;
    heldCorrection = lowConfidenceTime = 0.0f;
    appliedCorrection = liveSafeWet = activity = 0.0f;

    pitchClassHistogram.fill (0.0f);
    noteHistogram.fill (0.0f);
    historyWeight = noteCountTotal = 0.0f;
    scoreCounter = runLength = 0;
    runPitchClass = -1;
    detectedKey = detectedScale = 0; // read only together with keyValid
    keyValid = false;
    keyStability = 0;
}

void VocalTuningProcessor::writeInput (const float* first, const float* second, int numSamples) noexcept
{
    if (inputRing.empty() || first == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = second != nullptr ? 0.5f * (first[i] + second[i]) : first[i];
        // A NaN would otherwise stay in the window until overwritten and could lodge in the
        // smoothed values.
        inputRing[(size_t) writePos] = std::isfinite (x) ? x : 0.0f;
        if (++writePos == (int) inputRing.size())
            writePos = 0;
    }
}

void VocalTuningProcessor::takeInput (const float* first, const float* second, int numSamples, bool correcting) noexcept
{
    followSettings();
    idle = false;

    for (int done = 0; done < numSamples;)
    {
        // With 64 samples to go, a block of 100 writes 64, steps, then writes 36 and leaves 28 to
        // the next step.
        const int length = std::min (numSamples - done, stepCountdown);
        writeInput (first != nullptr ? first + done : nullptr, second != nullptr ? second + done : nullptr, length);
        done += length;
        stepCountdown -= length;
        if (stepCountdown > 0)
            continue;

        stepCountdown = stepLength;
        advanceHop();
        if (correcting)
            correctionStep();
        else
            detectionStep();
    }
}

void VocalTuningProcessor::followSettings() noexcept
{
    if (glides.rate == sampleRate && glides.smoothing == smoothing && glides.attack == attack && glides.release == release)
        return;

    const double n = stepLength;
    const auto glide = [this, n] (double seconds)
    { return clamp01 ((float) (1.0 - std::exp (-n / (std::max (seconds, 1.0e-4) * sampleRate)))); };

    glides = { sampleRate, smoothing, attack, release };
    // Smoothing 0.35 gives about 59 ms, so at 48 kHz one step moves the centre about 2.2 % of the
    // way.
    glides.noteCentre = glide (std::max (0.45 * smoothing * smoothing + 0.004, 0.006));
    glides.smoothedNote = (float) (1.0 - std::exp (-n / (0.07 * sampleRate)));
    glides.released = glide (0.3 * release + 0.01);
    glides.fastest = glide (0.0008);
    glides.attacked = glide (0.32 * attack * attack + 0.003 + 0.04 * smoothing * smoothing);
    glides.detectionDecay = (float) std::exp (-n / (0.14 * sampleRate));
}

void VocalTuningProcessor::advanceHop() noexcept
{
    // Runs before a new window is taken, so the first part waits one step. Above 64 kHz a hop
    // spans at least 11 steps, enough for the four parts to finish before the next window.
    runAnalysisPart(); // of an analysis taken at an earlier step, if any

    hopCountdown -= stepLength;
    if (hopCountdown > 0)
        return;

    // From a full countdown, a hop of 552 is reached at the ninth step, 24 samples late; the next
    // countdown then starts at 528.
    hopCountdown += hopSize(); // the remainder carries, so analyses come once a hop on average at any block size
    if (spreadAnalysis)
        takeWindow();
    else
        analysePitch();
}

void VocalTuningProcessor::updateIdle (const float* first, const float* second, int numSamples) noexcept
{
    if (! idle)
        forgetVoice();
    idle = true;

    writeInput (first, second, numSamples);
    countSteps (numSamples);
}

void VocalTuningProcessor::countSteps (int numSamples) noexcept
{
    // The steps' and the hops' phases move on as in takeInput, so they stay where they would be at any block size.
    const int steps = (stepLength - stepCountdown + std::max (0, numSamples)) / stepLength;
    // With 10 samples to go, a block of 200 holds three steps and leaves 2 to the next; the
    // countdown stays within 1 ... 64.
    stepCountdown -= numSamples - steps * stepLength;
    if (steps == 0)
        return;

    const int hop = hopSize();
    hopCountdown -= steps * stepLength;
    // Adds enough whole hops to end above 0: -600 with a hop of 552 gains 1104 and becomes 504.
    if (hopCountdown <= 0)
        hopCountdown += ((-hopCountdown) / hop + 1) * hop;
}

void VocalTuningProcessor::forgetVoice() noexcept
{
    nextPart = AnalysisPart::none; // an analysis under way would bring the pitch back
    decayConfidence (0.0f);        // no pitch either
    closeNoteRun();
    correction = 0.0f;
}

void VocalTuningProcessor::updateDetectionOnly (const float* first, const float* second, int numSamples) noexcept
{
    takeInput (first, second, numSamples, false);
}

void VocalTuningProcessor::detectionStep() noexcept
{
    if (detectedF0 > 20.0f && confidence > 0.5f && ! pitchInTransit)
        accumulateKeyHistory (noteOfFrequency (detectedF0), confidence);

    // The ramp falls below 0.05 at a confidence of about 0.386, so a voice between that and 0.5
    // adds nothing to the history here, yet its note run is not closed.
    if (voicingRamp() < 0.05f)
        closeNoteRun();

    correction *= glides.detectionDecay;
}
