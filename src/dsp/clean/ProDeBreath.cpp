/*
 * Lowers breaths in a delayed copy of the signal. For each piece of a chunk, process first finds
 * per-sample gains with followMap or detectBreaths, then delays the audio, then applies the gains.
 * mainGains and highGains carry them to applyMainGains or applySplitGains, which also add what was
 * removed to the delta bus. prepare has to run first; until it has sized the delay line, process
 * returns at once.
 */
#include "dsp/clean/ProDeBreath.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>

namespace ZuvovIvez
{

void ProDeBreath::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    const int numChannels = std::max (1, channels);
    const int blockSize = std::max (1, maxBlockSize);
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

    BreathBands::prepare (detectBank, sampleRate, numChannels);
    ToolSetup::prepareLowPass (outputFilter, processSpec, 2000.0f);

    // At 48 kHz this is 7200 samples, and the line holds one sample more than the delay.
    lookahead = (int) (0.15 * sampleRate);
    ToolSetup::prepareLine (delayBuffer, numChannels, lookahead + 1);
    writeIndex = 0;

    historyInterval = std::max (1, (int) (0.01 * sampleRate));
    recentInterval = std::max (1, (int) (0.02 * sampleRate));
    // At 48 kHz a snapshot every 480 samples makes 400 entries for the four seconds.
    historyLength = std::max (8, (int) (4.0 * sampleRate / historyInterval));
    levelHistory.assign ((size_t) historyLength, 1.0e-8f);
    sortScratch.assign ((size_t) historyLength, 0.0f);
    historyIndex = historyCounter = 0;
    // The length is at least 1, because process advances by it and a zero step would never end its
    // loop.
    mainGains.assign ((size_t) blockSize, 1.0f);
    highGains.assign ((size_t) blockSize, 1.0f);

    k.mapAttack = OnePole::decay (0.001, sampleRate);
    k.mapRelease = OnePole::decay (0.015, sampleRate);
    k.envRise = OnePole::decay (0.005, sampleRate);
    k.envFall = OnePole::decay (0.012, sampleRate);
    k.levelRise = OnePole::decay (0.006, sampleRate);
    k.levelFall = OnePole::decay (0.03, sampleRate);
    k.scoreFast = OnePole::decay (0.025, sampleRate);
    k.scoreSlow = OnePole::decay (0.05, sampleRate);
    k.gainFall = OnePole::decay (0.015, sampleRate);
    k.mainRise = OnePole::decay (0.065, sampleRate);
    k.highRise = OnePole::decay (0.08, sampleRate);
    k.history = OnePole::blockDecay (historyInterval, 0.5, sampleRate);
    resumeHoldSamples = (int) (0.3 * sampleRate);
    // Lies outside the 0 to 1 range, so thresholds holding sample counts for the old rate do not
    // pass as current.
    thresholdsSensitivity = -1.0f;

    lowLevel = 1.0e-8f;
    highLevel = 1.0e-4f;
    bandEnv.fill (1.0e-10f);
    level = 1.0e-8f;
    score = 0.0f;
    gapCount = armedCount = inBreath = breathLength = 0;
    recentLevels.fill (0.0f);
    recentIndex = recentCounter = 0;
    refractory = resumeHold = releaseCountdown = 0;
    releaseArmed = false;
    gainMain = gainHigh = 1.0f;
    gainDb = 0.0f;
    mapHold = 0;

    // The ramps keep their targets; only their length follows the new rate.
    ToolSetup::resetRamp (amount, sampleRate, 0.05, amount.getTargetValue());
    ToolSetup::resetRamp (sensitivity, sampleRate, 0.05, sensitivity.getTargetValue());

    mapActive = false;
    peakDepth = 0.0f;
}

void ProDeBreath::clearLookahead() noexcept
{
    // The write index can stay where it is, since an all-silent ring reads the same from any
    // position.
    delayBuffer.clear();
    detectBank.reset();
    outputFilter.reset();
}

void ProDeBreath::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Kept before the position advances at the end of the chunk, so the statistics show where the
    // chunk began.
    statsPosition = timelinePos;
    const int handled = std::min (buffer.getNumChannels(), delayBuffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (handled < 1 || numSamples < 1)
        return;

    // Pinned once for the whole call, so all pieces run in the same mode and read the same map
    // even if the analyzer publishes another.
    const auto map = analyzer != nullptr ? analyzer->pinReadyMap() : PinnedMap<BreathMap> {};
    mapActive = map && ! map->regions.empty();

    // Without a timeline position the map reads as depth 0: the gain relaxes toward 1 while the delay runs on.
    const BreathMap* followed = mapActive && timelinePos >= 0 ? map.get() : nullptr;
    // How far the output lies behind the input position. With a lookahead of 7200 and 1000 samples
    // upstream, a chunk at position 100000 outputs the sample of position 91800 first.
    const int64_t outputOffset = lookahead + upstreamLatency;

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) handled);
    const int pieceLength = (int) mainGains.size();
    float chunkPeak = 0.0f;

    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const int length = std::min (pieceLength, numSamples - start);
        auto piece = block.getSubBlock ((size_t) start, (size_t) length);

        // The detector listens to the undelayed input, so the gains are found before the piece is delayed.
        const bool splitHigh = ! mapActive || gainHigh < 1.0f;

        // splitHigh was read before gainHigh moves, so the piece in which it reaches unity still
        // applies the recorded highGains.
        if (mapActive)
            followMap (followed, timelinePos + start - outputOffset, length, chunkPeak);
        else
            detectBreaths (piece);

        writeIndex = RingDelay::process (piece, delayBuffer, writeIndex, lookahead);

        if (splitHigh)
            applySplitGains (piece, start, numSamples);
        else
            applyMainGains (piece, start, numSamples);
    }

    if (mapActive)
    {
        if (timelinePos >= 0)
            timelinePos += numSamples;

        peakDepth = std::max (peakDepth, chunkPeak);
        gainDb = DecibelGain::fromGain (gainMain);
    }
    else
    {
        // The product is the gain above 2 kHz, the deeper of the two cuts.
        gainDb = DecibelGain::fromGain (gainMain * gainHigh);
    }
}

void ProDeBreath::followMap (const BreathMap* map, int64_t firstOutputPosition, int length, float& chunkPeak) noexcept
{
    for (int i = 0; i < length; ++i)
    {
        const auto a = amount.getNextValue();
        // The value is not needed here, but the ramp has to keep advancing so that it is up to
        // date when the detector takes over.
        sensitivity.getNextValue();

        float depth = 0.0f;

        // Also looking a little behind keeps the depth until the breath's fade has left the output.
        if (map != nullptr)
        {
            const auto position = firstOutputPosition + i;
            depth = std::max (breathDepthAt (*map, position), breathDepthAt (*map, position - mapLookBehind));
        }

        mainGains[(size_t) i] = nextMapGain (a, depth);
        chunkPeak = std::max (chunkPeak, depth);

        // The map cuts the whole band: a cut the detector left above 2 kHz lets go as the detector would.
        if (gainHigh < 1.0f)
        {
            gainHigh = k.highRise * gainHigh + (1.0f - k.highRise);

            // A one-pole never quite arrives; within 0.01 dB of unity the split is no longer needed.
            if (gainHigh > 0.999f)
                gainHigh = 1.0f;
        }

        highGains[(size_t) i] = gainHigh;
    }
}

// Moves the map gain by one sample: a fast attack while it is above the target, then a hold, then
// a slow release. Amount 0.5 and depth 0.5 ask for -9 dB, a gain of about 0.355. Full amount and
// depth give about 0.016, still above the floor.
float ProDeBreath::nextMapGain (float amountValue, float depth) noexcept
{
    float target = 1.0f;

    if (amountValue > 0.001f && depth > 0.01f)
        target = std::max (DecibelGain::toGain (-mapDepthDb * amountValue * depth), mapGainFloor);

    // The gain never falls below the floor, so one attack time serves all the way down.
    if (gainMain > target)
    {
        gainMain = gainMain * k.mapAttack + target * (1.0f - k.mapAttack);
        // Refilled on each falling sample, so the hold counts from the last one; 512 samples last
        // about 10.7 ms at 48 kHz.
        mapHold = mapHoldSamples;
    }
    else if (mapHold > 0)
    {
        --mapHold;
    }
    else
    {
        gainMain = gainMain * k.mapRelease + target * (1.0f - k.mapRelease);
    }

    return gainMain;
}

void ProDeBreath::applyMainGains (juce::dsp::AudioBlock<float>& piece, int start, int chunkLength) noexcept
{
    const int length = (int) piece.getNumSamples();

    for (int c = 0; c < (int) piece.getNumChannels(); ++c)
    {
        float* samples = piece.getChannelPointer ((size_t) c);
        float* delta = deltaChannel (c, chunkLength);

        // The delta takes d - d x gain, so that output and delta add up to the delayed sample.
        if (delta != nullptr)
            juce::FloatVectorOperations::add (delta + start, samples, length);

        // A delayed sample of 0.5 with a gain of 0.2 leaves 0.1 in the output and adds 0.4 to the
        // delta.
        juce::FloatVectorOperations::multiply (samples, mainGains.data(), length);

        if (delta != nullptr)
            juce::FloatVectorOperations::subtract (delta + start, samples, length);
    }
}

// Applies the main gain to the whole signal and the high gain on top to what the low-pass leaves
// over. With every high gain at 1 the sum is main x d, the same as applyMainGains, which is why
// process can change between the two paths.
void ProDeBreath::applySplitGains (juce::dsp::AudioBlock<float>& piece, int start, int chunkLength) noexcept
{
    const int length = (int) piece.getNumSamples();

    for (int c = 0; c < (int) piece.getNumChannels(); ++c)
    {
        float* samples = piece.getChannelPointer ((size_t) c);
        float* delta = deltaChannel (c, chunkLength);

        for (int i = 0; i < length; ++i)
        {
            const auto d = samples[i];
            const auto low = outputFilter.processSample (c, d);
            const auto main = mainGains[(size_t) i];
            // Taking the high part as d - low makes both parts add up to d exactly. For d 0.5, low
            // 0.3, main 0.5 and high gain 0.4, y is 0.15 + 0.04 = 0.19 and the delta gets 0.31.
            const auto y = main * low + main * highGains[(size_t) i] * (d - low);
            samples[i] = y;

            if (delta != nullptr)
                delta[start + i] += d - y;
        }
    }
}

float* ProDeBreath::deltaChannel (int channel, int chunkLength) const noexcept
{
    // Tests the length of the whole chunk, not of the piece, so a bus that is too short is refused
    // from the first piece on and never filled in part.
    const bool present = deltaBus != nullptr && channel < deltaBus->getNumChannels() && chunkLength <= deltaBus->getNumSamples();
    return present ? deltaBus->getWritePointer (channel) : nullptr;
}

} // namespace ZuvovIvez
