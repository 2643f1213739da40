/*
 * Replaces each chunk with audio 2048 samples older and then lowers its reverb by one of two
 * routes: a broadband gain read from the room map, or tone correction while the map is empty. Both
 * routes run the same tail suppressor, so its band envelopes carry on across a change of route.
 * prepare() has to come first, because it sizes the ring and the gain scratch and turns the time
 * constants into per-sample coefficients. The amount and tail ramps move on by one chunk per call
 * whichever route is taken.
 */
#include "dsp/clean/ProDeroom.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
ProDeroom::ProDeroom()
{
    for (auto& set : correctionEq)
        CookbookBiquad::assign (set, CookbookBiquad::identity());
}

void ProDeroom::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channels);

    ToolSetup::prepareLine (delayRing, numChannels, latencySamples + 1);
    delayIndex = 0;
    // An amount of 0 or more differs from -1 by more than the tolerance in correctRoomTone(), so
    // the first general-mode chunk after a preparation computes the correction EQ.
    lastAmount = lastTailMs = -1.0f;
    gainScratch.assign ((size_t) std::max (1, maxBlockSize), 1.0f);

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), (juce::uint32) numChannels };
    RoomBands::prepare (bandSplit, sampleRate, numChannels);

    ToolSetup::resetRamp (amount, sampleRate, 0.05, 0.0f);
    ToolSetup::resetRamp (tailMs, sampleRate, 0.05, 200.0f);
    presence = 0.0f;
    presenceEq.prepare (numChannels);

    // Two kinds of coefficient are in use: an increment is the share of the distance to the target
    // covered per sample, a decay is the share of the old value kept. Swapping one for the other
    // would turn a slow envelope into an almost instant one.
    envAttackCoef = OnePole::increment (0.001, sampleRate);
    envReleaseCoef = OnePole::increment (0.025, sampleRate);
    gainFallCoef = OnePole::increment (0.02, sampleRate);
    gainRiseCoef = OnePole::increment (0.004, sampleRate);
    peakHoldSamples = (int) (0.035 * sampleRate);
    mapAttackCoef = OnePole::decay (0.08, sampleRate);
    mapReleaseCoef = OnePole::decay (0.25, sampleRate);

    for (auto& set : correctionEq)
        set.prepare (processSpec);

    updateCorrectionEQ (0.0f, 200.0f);
    reductionDb = 0.0f;
}

void ProDeroom::updateCorrectionEQ (float amountValue, float tailMsValue) noexcept
{
    const auto a = (double) amountValue;
    // Tail lengths of 400 ms and more all count as 1. At amount 1 and 200 ms, e is 0.5, which
    // gives -4 dB on the low shelf, -2.5, -2.75 and -2 dB on the peaks and +1.25 dB on the high
    // shelf.
    const auto e = (double) clamp01 (tailMsValue / 400.0f);

    CookbookBiquad::assign (correctionEq[0], CookbookBiquad::lowShelf (sampleRate, 350.0, 0.71, -(2.0 + 4.0 * e) * a));
    CookbookBiquad::assign (correctionEq[1], CookbookBiquad::peaking (sampleRate, 150.0, 1.8, -(1.0 + 3.0 * e) * a));
    CookbookBiquad::assign (correctionEq[2], CookbookBiquad::peaking (sampleRate, 350.0, 2.0, -(1.5 + 2.5 * e) * a));
    CookbookBiquad::assign (correctionEq[3], CookbookBiquad::peaking (sampleRate, 700.0, 1.5, -(1.0 + 2.0 * e) * a));
    CookbookBiquad::assign (correctionEq[4], CookbookBiquad::highShelf (sampleRate, 4000.0, 0.71, (0.5 + 1.5 * e) * a));
}

void ProDeroom::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int handled = std::min (numChannels, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (handled < 1 || numSamples < 1)
        return;

    // Both modes read the one delay line, so a change of mode never replays stale audio.
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) handled);
    delayIndex = RingDelay::process (block, delayRing, delayIndex, latencySamples);

    // The pin is a local of this call, so the map pointer handed to followRoomMap() stays valid
    // until the chunk is done.
    const auto map = roomAnalyzer != nullptr ? roomAnalyzer->pinReadyMap() : PinnedMap<RoomMap> {};

    // Without a timeline position the map reads as depth 0: the gain relaxes toward 1 while the delay runs on.
    if (map && ! map->regions.empty())
        followRoomMap (block, roomPosition >= 0 ? map.get() : nullptr);
    else
        correctRoomTone (block);
}

// Moves the map gain by one sample: down at the attack rate, then a hold, then up at the slower
// release rate. It must be called once per sample, since both the smoothing and the hold count
// calls.
float ProDeroom::nextMapGain (float amountValue, float depth) noexcept
{
    float target = 1.0f;

    if (amountValue > 0.001f && depth > 0.01f)
    {
        // Amount x depth of 1 asks for 4.5 dB, a gain of 0.596, which the floor below lifts to
        // 0.6.
        const auto cutDb = 4.5f * amountValue * depth;
        target = cutDb < 100.0f ? std::pow (10.0f, -cutDb / 20.0f) : 0.0f;

        // Renews the hold even when the gain has already settled at its target. The limit of 0.85
        // is a cut of about 1.4 dB, reached once amount x depth passes 0.31.
        if (target < mapGainHoldBelow)
            mapHold = mapHoldSamples;

        target = std::max (target, mapGainFloor);
    }

    if (target < mapGain)
    {
        // A falling gain arms the hold however shallow the cut, so short gaps between reverberant
        // spots do not make the level pump.
        mapHold = mapHoldSamples;
        mapGain = mapGain * mapAttackCoef + target * (1.0f - mapAttackCoef);
    }
    else if (mapHold > 0)
    {
        --mapHold;
    }
    else
    {
        mapGain = mapGain * mapReleaseCoef + target * (1.0f - mapReleaseCoef);
    }

    mapGain = std::clamp (mapGain, mapGainFloor, 1.0f);
    return mapGain;
}

void ProDeroom::followRoomMap (juce::dsp::AudioBlock<float>& block, const RoomMap* map) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const int channels = (int) block.getNumChannels();
    // The sample being output entered the chain this many samples ago. With roomPosition 10000 and
    // no upstream latency, the first output sample belongs to timeline position 7952, and the map
    // is read there and at 7440.
    const int64_t delay = latencySamples + upstreamLatency;
    const int pieceLength = (int) gainScratch.size();
    float smallestGain = 1.0f;

    const auto depthAt = [map] (int64_t t) noexcept
    {
        // Taking the deeper of the two readings keeps the cut in force for 512 samples after a
        // region ends.
        return map != nullptr ? std::max (roomDepthsAt (*map, t).maxDepth, roomDepthsAt (*map, t - mapLookBehind).maxDepth) : 0.0f;
    };

    // A chunk longer than the prepared block size is worked off in pieces as long as the scratch,
    // so nothing is allocated here.
    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const int length = std::min (pieceLength, numSamples - start);
        float* gains = gainScratch.data();

        for (int i = 0; i < length; ++i)
        {
            const auto a = amount.getNextValue();
            // The value is dropped, but the ramp has to keep pace with the chunk because its end
            // value goes to the suppressor below.
            tailMs.getNextValue();
            gains[i] = nextMapGain (a, depthAt (roomPosition + start + i - delay));
            smallestGain = std::min (smallestGain, gains[i]);
        }

        for (int c = 0; c < channels; ++c)
        {
            float* samples = block.getChannelPointer ((size_t) c) + start;
            float* delta = deltaChannel (c, numSamples);

            // The delta takes d - d x gain, so that output and delta add up to the delayed sample.
            if (delta != nullptr)
                juce::FloatVectorOperations::add (delta + start, samples, length);

            juce::FloatVectorOperations::multiply (samples, gains, length);

            if (delta != nullptr)
                juce::FloatVectorOperations::subtract (delta + start, samples, length);
        }
    }

    applyTailSuppression (block, amount.getCurrentValue(), tailMs.getCurrentValue());
    // The readout takes the deeper of the two reductions, not their sum. The 0.03 limits the
    // suppressor's part to about -30.5 dB.
    reductionDb = std::min (DecibelGain::fromGain (std::max (0.03f, lastGain)), DecibelGain::fromGain (smallestGain));
}

void ProDeroom::correctRoomTone (juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const auto a = amount.skip (numSamples);
    const auto tail = tailMs.skip (numSamples);

    // The comparison is with the values last used, not with those of the previous chunk, so a slow
    // drift still adds up to an update while a resting control costs no filter design.
    if (std::abs (a - lastAmount) > 0.001f || std::abs (tail - lastTailMs) > 0.5f)
    {
        updateCorrectionEQ (a, tail);
        lastAmount = a;
        lastTailMs = tail;
    }

    // Runs ahead of the EQs, so that the band levels and the delta bus relate to the delayed audio
    // before any tone change.
    applyTailSuppression (block, a, tail);

    if (a > 0.001f)
    {
        // The framework's filter sets every state of magnitude 1e-8 or less to 0 after each pass, so a band that
        // falls silent never runs on denormal values.
        const juce::dsp::ProcessContextReplacing<float> context (block);

        for (auto& band : correctionEq)
            band.process (context);

        reductionDb = DecibelGain::fromGain (std::max (0.03f, lastGain));
    }
    else
    {
        reductionDb = 0.0f;
    }

    presenceEq.process (block, (int) block.getNumChannels(), presence, sampleRate);
}

// All or nothing: a bus shorter than the chunk takes no samples. Callers working in pieces
// therefore pass the length of the whole chunk.
float* ProDeroom::deltaChannel (int channel, int numSamples) const noexcept
{
    const bool present = deltaBus != nullptr && channel < deltaBus->getNumChannels() && numSamples <= deltaBus->getNumSamples();
    return present ? deltaBus->getWritePointer (channel) : nullptr;
}

void ProDeroom::applyTailSuppression (juce::dsp::AudioBlock<float>& block, float amountValue, float tailMsValue) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const int channels = std::min ({ (int) block.getNumChannels(), maxSuppressedChannels, bandSplit.getNumChannels() });

    if (numSamples < 1 || channels < 1 || amountValue <= 0.001f)
    {
        lastGain = 1.0f;
        return;
    }

    static constexpr std::array<double, 4> decayScale { 1.25, 1.0, 0.9, 0.6 };
    // Sets how fast a held peak sinks. A tail of 200 ms gives 0.48 s, scaled to 0.6 s in the first
    // band and 0.288 s in the last; a slower peak keeps a decaying band below its reference for
    // longer.
    const auto tau = std::clamp (0.0024 * (double) tailMsValue, 0.2, 1.0);
    std::array<float, 4> peakDecay {};

    for (size_t k = 0; k < peakDecay.size(); ++k)
        peakDecay[k] = OnePole::decay (decayScale[k] * tau, sampleRate);

    // At amount 1 the depth is 16 dB, so the four bands may fall by 8, 16, 16 and 12 dB, and the
    // exponent is 1.8.
    const auto depthDb = 13.0f * amountValue + 3.0f;
    const std::array<float, 4> gainFloor { DecibelGain::toGain (-0.5f * depthDb), DecibelGain::toGain (-depthDb),
                                           DecibelGain::toGain (-depthDb), DecibelGain::toGain (-0.75f * depthDb) };
    const auto exponent = 1.1f * amountValue + 0.7f;

    std::array<float*, maxSuppressedChannels> samples {};
    std::array<float*, maxSuppressedChannels> delta {};

    for (int c = 0; c < channels; ++c)
    {
        samples[(size_t) c] = block.getChannelPointer ((size_t) c);
        delta[(size_t) c] = deltaChannel (c, numSamples);
    }

    float smallest = 1.0f;
    std::array<RoomBands::Bands, maxSuppressedChannels> bands;

    for (int i = 0; i < numSamples; ++i)
    {
        std::array<float, 4> level {};

        for (int c = 0; c < channels; ++c)
        {
            auto& b = bands[(size_t) c];
            b = bandSplit.process (c, samples[(size_t) c][i]);

            for (size_t k = 0; k < level.size(); ++k)
                level[k] += std::abs (b[k]);
        }

        for (size_t k = 0; k < level.size(); ++k)
        {
            // The level is averaged over the channels and yields one gain per band for all of
            // them, so the suppressor does not shift the stereo image.
            const auto bandLevel = level[k] / (float) channels;
            bandEnv[k] += (bandLevel - bandEnv[k]) * (bandLevel > bandEnv[k] ? envAttackCoef : envReleaseCoef);

            // A new maximum restarts the 35 ms hold; only when that has run out does the peak
            // sink, so the short dips inside speech are still measured against the full peak.
            if (bandPeak[k] <= bandEnv[k])
            {
                peakHold[k] = peakHoldSamples;
                bandPeak[k] = bandEnv[k];
            }
            else if (peakHold[k] < 1)
            {
                bandPeak[k] *= peakDecay[k];
            }
            else
            {
                --peakHold[k];
            }

            // Keeps the divisor above zero and stops the decay in silence, where the ratio is 0
            // and the gain heads for its floor.
            bandPeak[k] = std::max (1.0e-8f, bandPeak[k]);

            // A band at or above 63 % of its held peak is speech, not tail, and keeps its level.
            const auto ratio = bandEnv[k] / (0.63f * bandPeak[k] + 1.0e-12f);
            // With the envelope at 0.315 of the peak the ratio is 0.5. At amount 1 that gives
            // 0.5^1.8 = 0.287, which holds in the second band (floor 0.158) but is raised to 0.398
            // in the first.
            const auto target = ratio < 1.0f ? std::max (std::pow (ratio, exponent), gainFloor[k]) : 1.0f;
            bandGain[k] += (target - bandGain[k]) * (target < bandGain[k] ? gainFallCoef : gainRiseCoef);

            // Bands below about -90 dB are left out, as their gain rests at the floor in silence
            // and would show a reduction nobody hears.
            if (bandGain[k] < smallest && bandEnv[k] > 3.0e-5f)
                smallest = bandGain[k];
        }

        for (int c = 0; c < channels; ++c)
        {
            const auto& b = bands[(size_t) c];
            float kept = 0.0f, removed = 0.0f;

            for (size_t k = 0; k < b.size(); ++k)
            {
                kept += b[k] * bandGain[k];
                removed += b[k] * (1.0f - bandGain[k]);
            }

            samples[(size_t) c][i] = kept;

            if (delta[(size_t) c] != nullptr)
                delta[(size_t) c][i] += removed;
        }
    }

    lastGain = smallest;
}

} // namespace ZuvovIvez
