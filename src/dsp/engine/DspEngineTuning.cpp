#include "bridge/MeterDataBus.h"
#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/engine/DspEngine.h"
#include "dsp/pitch/LiveSafeShifter.h"

#include <algorithm>
#include <cmath>

// The tuning road of the block callback: the detector is fed every chunk, and analyses while something reads it; the
// correction is heard through the Live Safe shifter in LIVE and through the stretcher in POST. Audio thread only;
// everything was sized by prepare.

namespace
{
constexpr float leastAmount = 0.001f;
constexpr float leastAudibleCorrection = 0.02f; // semitones: smaller ones close the Live Safe shifter's wet
constexpr float leastWet = 0.001f;
constexpr double fadeSeconds = 0.14; // correction and wet fade-out while nothing corrects
constexpr float stretchTonalityLimit = 0.18f;

/** How strongly a correction shows, 0 ... 1: full from half a semitone on. */
float activityOf (float correction) noexcept
{
    return clamp01 (2.0f * std::abs (correction));
}
} // namespace

void DspEngine::processTuningChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    auto& tuning = tuningProcessor;
    const int numChannels = chunk.getNumChannels();
    const int numSamples = chunk.getNumSamples();

    if (tuning.findKeyRequest->exchange (false))
        tuning.findKeyReset();

    const bool post = tuning.enabled && ! tuning.live;
    const bool feeding = feedStretcher && ! post;
    if (tuningOn || feeding)
    {
        // A stretcher that starts afresh puts out silence first, and so does the input that lines up with it.
        if ((post || feeding) && ! stretcherRunning)
            tuningReference.reset();
        tuningReference.push (chunk);
    }

    // The chunk goes through in slices that end on the detector's steps, so the correction is heard as it moves
    // whatever the host's block: one value for a whole block of 4096 samples would lag the voice by most of a tenth
    // of a second. A chunk too long for the stretcher's buffers goes through whole, and passes unchanged; so does one
    // that nothing analyses.
    const bool detecting = detectionWanted();
    const bool whole = (post && ! fitsStretcher (numSamples)) || ! detecting;
    bool stretched = feeding && feedStretcherAhead (chunk);
    if (whole)
    {
        if (numSamples > 0)
            stretched = tuneSlice (chunk, post, detecting, stretched);
    }
    else
    {
        for (int start = 0; start < numSamples;)
        {
            const int length = std::min (numSamples - start, tuning.samplesToNextStep());
            juce::AudioBuffer<float> slice (chunk.getArrayOfWritePointers(), numChannels, start, length);
            start += length;
            stretched = tuneSlice (slice, post, detecting, stretched);
        }
    }

    if (tuningOn)
        tuningLevelMatch.pendingReferencePower = tuningReference.meanSquare (numSamples, post && stretched ? stretchLatency : 0);
}

bool DspEngine::tuneSlice (juce::AudioBuffer<float>& slice, bool post, bool detecting, bool stretched) noexcept
{
    const auto& tuning = tuningProcessor;
    if (tuning.enabled && tuning.live && tuning.amount > leastAmount)
        correctLive (slice);
    else if (post)
        stretched = correctPost (slice);
    else
        analyseOnly (slice, detecting);
    stretcherRunning = stretched;
    return stretched;
}

bool DspEngine::detectionWanted() const noexcept
{
    return tuningOn || tuningProcessor.enabled || feedStretcher || detectionReaders.any()
           || router.postCore.harmonyFollowsPitch();
}

void DspEngine::stepTuning (const juce::AudioBuffer<float>& chunk, bool correcting) noexcept
{
    auto& tuning = tuningProcessor;
    const int numChannels = chunk.getNumChannels();
    const float* first = numChannels > 0 ? chunk.getReadPointer (0) : nullptr;
    const float* second = numChannels >= 2 ? chunk.getReadPointer (1) : nullptr;
    if (correcting)
        tuning.updateCorrection (first, second, chunk.getNumSamples());
    else
        tuning.updateDetectionOnly (first, second, chunk.getNumSamples());
}

bool DspEngine::fitsStretcher (int numSamples) const noexcept
{
    return numSamples <= (int) std::min (stretchInput.size(), stretchOutput.size());
}

bool DspEngine::feedStretcherAhead (const juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = std::min (chunk.getNumChannels(), stretchFeedScratch.getNumChannels());
    const int numSamples = chunk.getNumSamples();
    if (numChannels == 0 || numSamples > std::min (stretchFeedScratch.getNumSamples(), (int) stretchInput.size()))
        return false;

    for (int ch = 0; ch < numChannels; ++ch)
        stretchFeedScratch.copyFrom (ch, 0, chunk, ch, 0, numSamples);
    juce::AudioBuffer<float> fed (stretchFeedScratch.getArrayOfWritePointers(), numChannels, numSamples);
    stretchChunk (fed, tuningProcessor.correction); // what it puts out is not heard
    return true;
}

void DspEngine::analyseOnly (juce::AudioBuffer<float>& chunk, bool detecting) noexcept
{
    auto& tuning = tuningProcessor;
    const int numSamples = chunk.getNumSamples();

    if (detecting)
        stepTuning (chunk, false); // the correction fades with 0.14 s
    else
        tuning.updateIdle (chunk.getNumChannels() > 0 ? chunk.getReadPointer (0) : nullptr,
                           chunk.getNumChannels() >= 2 ? chunk.getReadPointer (1) : nullptr, numSamples);
    tuning.appliedCorrection = tuning.correction;
    if (tuning.liveSafeWet != 0.0f) // once faded out it stays at zero
        tuning.liveSafeWet *= OnePole::blockDecay (numSamples, fadeSeconds, tuning.sampleRate);
    tuning.activity = tuning.liveSafeWet;

    writeShifterHistory (chunk);
}

void DspEngine::correctLive (juce::AudioBuffer<float>& chunk) noexcept
{
    auto& tuning = tuningProcessor;
    const int numSamples = chunk.getNumSamples();

    const float previous = tuning.appliedCorrection;
    stepTuning (chunk, true);
    const float correction = tuning.correction;

    // A correction too small to hear closes the wet, and the shifter lets go of the chunk only once the wet has
    // closed: cut off at once, the output would jump from the taps' delayed signal to the input (a hard-tuned vibrato
    // crosses its note twice per swing, and each crossing was a burst of noise).
    const float wetBefore = tuning.liveSafeWet;
    const float wetTarget = std::abs (correction) < leastAudibleCorrection ? 0.0f : LiveSafeShifter::wetTarget (tuning.confidence, correction);
    const float wetAfter = LiveSafeShifter::followWet (wetBefore, wetTarget, tuning.attack, numSamples, tuning.sampleRate);
    tuning.liveSafeWet = wetAfter;
    tuning.appliedCorrection = correction;
    tuning.activity = activityOf (correction) * wetAfter;

    if (std::max (wetBefore, wetAfter) <= leastWet)
    {
        writeShifterHistory (chunk);
        tuning.activity *= 0.9f;
        return;
    }

    const float window = LiveSafeShifter::windowTarget (tuning.detectedF0, tuning.sampleRate);
    for (int ch = 0; ch < std::min (chunk.getNumChannels(), 2); ++ch)
        LiveSafeShifter::shift (tuning.channelStates[(size_t) ch], chunk.getWritePointer (ch), numSamples, window,
                                { previous, correction }, { wetBefore, wetAfter });
}

bool DspEngine::correctPost (juce::AudioBuffer<float>& chunk) noexcept
{
    auto& tuning = tuningProcessor;
    const int numSamples = chunk.getNumSamples();

    // Without amount the correction fades out while the stretcher keeps running, so the latency stays.
    stepTuning (chunk, tuning.amount > leastAmount);
    const float correction = tuning.correction;

    // The Live Safe rings stay current too, so a switch to LIVE never replays old audio.
    writeShifterHistory (chunk);

    if (! fitsStretcher (numSamples))
        return false; // longer than the stretcher's buffers: the chunk passes unchanged

    stretchChunk (chunk, correction);
    tuning.appliedCorrection = correction;
    tuning.activity = activityOf (correction);
    return true;
}

void DspEngine::stretchChunk (juce::AudioBuffer<float>& chunk, float correction) noexcept
{
    const int numSamples = chunk.getNumSamples();
    const bool stereo = chunk.getNumChannels() >= 2;

    if (! stretcherRunning && ! stretcherCleared)
    {
        // Its rings still hold the voice of the last time it ran: it starts afresh instead of replaying that. After
        // preparation they are clear already, so the first switch to POST while playing spends no block clearing them.
        stretcher.reset();
        std::fill (stretchSideRing.begin(), stretchSideRing.end(), 0.0f);
        stretchSideWriteIndex = 0;
    }
    stretcherCleared = false;

    float* left = chunk.getWritePointer (0);
    float* input = stretchInput.data();
    if (stereo)
    {
        // The mid goes through the stretcher; the side waits as long in its ring and is kept in the left channel.
        float* right = chunk.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            input[i] = (left[i] + right[i]) * 0.5f;
            left[i] = (left[i] - right[i]) * 0.5f;
        }
        stretchSideWriteIndex = RingDelay::process (left, numSamples, stretchSideRing.data(), (int) stretchSideRing.size(),
                                                    stretchSideWriteIndex, stretchLatency);
    }
    else
    {
        juce::FloatVectorOperations::copy (input, left, numSamples);
    }

    stretcher.setPitchFactor (std::exp2 (correction / 12.0f), stretchTonalityLimit);
    const auto formant = formantSetting (tuningProcessor.formant);
    stretcher.setFormantScale (formant.factor, formant.compensate);

    const float* inputs[] = { input };
    float* outputs[] = { stretchOutput.data() };
    stretcher.process (inputs, numSamples, outputs, numSamples);

    const float* mid = stretchOutput.data();
    if (stereo)
    {
        float* right = chunk.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            const float side = left[i];
            left[i] = mid[i] + side;
            right[i] = mid[i] - side;
        }
    }
    else
    {
        juce::FloatVectorOperations::copy (left, mid, numSamples);
    }
}

void DspEngine::writeShifterHistory (const juce::AudioBuffer<float>& chunk) noexcept
{
    const int numSamples = chunk.getNumSamples();
    if (chunk.getNumChannels() == 0 || numSamples == 0)
        return;

    LiveSafeShifter::writeHistory (tuningProcessor.channelStates[0], chunk.getReadPointer (0), numSamples);
    if (chunk.getNumChannels() >= 2)
        LiveSafeShifter::writeHistory (tuningProcessor.channelStates[1], chunk.getReadPointer (1), numSamples);
}

DspEngine::FormantSetting DspEngine::formantSetting (float formant) noexcept
{
    if (formant < 0.05f)
        return { 1.0f, false };
    return { std::clamp (std::exp2 ((formant - 0.5f) * 0.85f), 0.7f, 1.4f), true };
}

void DspEngine::publishTuningReadout() noexcept
{
    if (meterDataBus == nullptr)
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& tuning = tuningProcessor;
    auto& bus = *meterDataBus;
    bus.tuningPitchHz.store (tuning.confidence > 0.12f ? tuning.detectedF0 : 0.0f, relaxed);
    bus.tuningTargetNote.store (tuningOn ? tuning.targetNote : -1.0f, relaxed);
    bus.tuningConfidence.store (tuning.confidence, relaxed);
    bus.tuningCorrection.store (tuningOn ? tuning.correction : 0.0f, relaxed);
    bus.tuningActivity.store (tuningOn ? tuning.activity : 0.0f, relaxed);
    bus.detectedKey.store (std::clamp (tuning.detectedKey, 0, 11), relaxed); // the window names keys by it
    bus.detectedScale.store (tuning.detectedScale, relaxed);
    bus.keyStable.store (tuning.keyIsStable(), relaxed);
}

InKeyFeed DspEngine::inKeyFeed() const noexcept
{
    const auto& tuning = tuningProcessor;
    InKeyFeed feed { tuning.detectedF0, tuning.confidence, manualKey, manualScale, false };

    if ((unsigned) manualKey < 12u) // a negative key counts as automatic too
    {
        feed.keyKnown = true;
    }
    else if (tuning.keyIsStable())
    {
        feed.key = tuning.detectedKey;
        feed.scale = tuning.detectedScale;
        feed.keyKnown = true;
    }

    feed.key = std::clamp (feed.key, 0, 11);
    feed.scale = std::clamp (feed.scale, 0, VocalTuningProcessor::numScales - 1);
    return feed;
}

void DspEngine::feedInKey() noexcept
{
    const auto feed = inKeyFeed();
    router.liveCore.suite.inKey = feed;
    router.postCore.suite.inKey = feed;
}
