// The cleanup stage of the clean chain: de-click, de-noise, de-breath, de-room and gate in that order, the delta
// bus of what they remove (the clean audition plays it), the statistics and the activity meter.

#include "dsp/engine/DspEngineCore.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/Levels.h"
#include "dsp/common/PageTouch.h"

#include <cmath>

namespace
{
/** The RMS over all channels and samples in dB, floor -100. */
float rmsDecibels (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.hasBeenCleared())
        return DecibelGain::silenceDb;
    return (float) DecibelGain::fromGain (Levels::rms<double> (buffer), (double) DecibelGain::silenceDb);
}
} // namespace

// Sizes the stage's buffers and readies the five tools for a rate, block size and channel count,
// raising sizes below 1 to 1. It must run before processClean, since a chunk longer than the delta
// bus made here is processed with no bus at all.
void DspEngineCore::prepareCleanup (double sampleRate, int maxBlock, int channels)
{
    const int numChannels = std::max (1, channels);
    const int blockSize = std::max (1, maxBlock);

    cleanupStage.sampleRate = sampleRate;
    cleanupStage.dryBuffer.setSize (numChannels, blockSize, false, false, true);
    cleanupStage.deltaBus.setSize (numChannels, blockSize, false, false, true);
    cleanupStage.deltaBus.clear();
    PageTouch::touchChannels (cleanupStage.dryBuffer);
    PageTouch::touchChannels (cleanupStage.deltaBus);
    cleanupStage.activityRate = sampleRate;
    cleanupStage.activityEnv = 0.0f;
    // With both flags down, the first chunk that runs either tool clears that tool's lookahead
    // first.
    cleanupStage.denoiseRan = cleanupStage.debreathRan = false;

    proDeclick.prepare (sampleRate, numChannels);
    proDenoise.prepare (sampleRate, numChannels);
    proDeroom.prepare (sampleRate, blockSize, numChannels);
    proGate.prepare (sampleRate, blockSize, numChannels);
    proDeBreath.prepare (sampleRate, blockSize, numChannels);

    // Read only after the tools are prepared, because proDeBreath.prepare computes its lookahead
    // from the rate. At 48 kHz the 10 ms term adds 480 samples.
    const int laneLength = proDenoise.latencySamples + proDeBreath.lookahead + (int) std::ceil (0.01 * sampleRate) + 2152;

    for (auto& lane : cleanupStage.cleanDeltaLanes)
        lane.prepare (laneLength);
}

// Delays what the bus has gathered so far by the latency of the tool about to run. Each delaying
// tool has its own lane, so one tool's delay memory never mixes with another's.
void DspEngineCore::delayCleanDeltaBus (int lane, int delay, int numChannels, int numSamples) noexcept
{
    cleanupStage.cleanDeltaLanes[(size_t) lane].delay (cleanupStage.deltaBus, delay, numChannels, numSamples);
}

// Runs the enabled tools over one chunk in place. Returns true when the chunk was replaced by the
// audition of what they removed, false when it holds the normal output.
bool DspEngineCore::processClean (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    auto& stage = cleanupStage;
    auto& bus = stage.deltaBus;

    const bool toolsActive = cleanEnabled && (gateEnabled || deroomEnabled || denoiseEnabled || declickEnabled || debreathEnabled);
    // The bus also runs with no tool on while the audition is selected. A chunk longer than the
    // bus turns it off for that chunk, which keeps writes within its length.
    const bool busInUse = (toolsActive || cleanDelta) && bus.getNumSamples() >= numSamples;

    if (busInUse)
    {
        // Removed audio accumulates on the bus, so the last chunk's content has to go first.
        for (int c = 0; c < std::min (numChannels, bus.getNumChannels()); ++c)
            bus.clear (c, 0, numSamples);

        // Copying from a buffer marked clear zeroes the dry channel instead.
        for (int c = 0; c < std::min (numChannels, stage.dryBuffer.getNumChannels()); ++c)
            stage.dryBuffer.copyFrom (c, 0, buffer, c, 0, numSamples);
    }

    auto* const deltaBus = busInUse ? &bus : nullptr;
    proDeclick.deltaBus = deltaBus;
    proDenoise.deltaBus = deltaBus;
    proDeBreath.deltaBus = deltaBus;
    proDeroom.deltaBus = deltaBus;
    proGate.deltaBus = deltaBus;

    pushMonoSummedToFifo (cleanInputFifo, buffer);

    if (numChannels > 0)
        buffer.getWritePointer (0); // from here on the buffer holds audio, not a cleared block

    // Taken before the tools run: the input level belongs to this chunk, while a tool reading such
    // as proDeBreath's gain is what its previous run left.
    writeCleanStats (buffer);

    const bool hasAudio = numChannels > 0 && numSamples > 0;

    if (cleanEnabled && hasAudio)
    {
        // Running sum of the delays already in the signal, handed to de-breath and de-room before
        // they run.
        int upstreamLatency = 0;

        if (declickEnabled)
        {
            proDeclick.process (buffer);
            upstreamLatency += ZuvovIvez::ProDeclick::latencySamples;
        }

        if (denoiseEnabled)
        {
            // Coming back, its lookahead line still holds the audio of the last time it ran.
            if (! stage.denoiseRan)
                proDenoise.clearLookahead();

            // The bus must be delayed before the tool runs: what earlier tools removed then lines
            // up with the delayed signal, and the tool adds its own share on top.
            if (busInUse)
                delayCleanDeltaBus (CleanupStageState::denoiseLane, proDenoise.latencySamples, numChannels, numSamples);

            juce::dsp::AudioBlock<float> block (buffer);
            proDenoise.process (block);
            upstreamLatency += proDenoise.latencySamples;
        }

        stage.denoiseRan = denoiseEnabled;

        if (debreathEnabled)
        {
            if (! stage.debreathRan)
                proDeBreath.clearLookahead();

            // Has to be set before process, which subtracts it from the timeline position when it
            // reads the breath map.
            proDeBreath.upstreamLatency = upstreamLatency;

            if (busInUse)
                delayCleanDeltaBus (CleanupStageState::debreathLane, proDeBreath.lookahead, numChannels, numSamples);

            proDeBreath.process (buffer);
            upstreamLatency += proDeBreath.lookahead;
        }

        stage.debreathRan = debreathEnabled;

        if (deroomEnabled)
        {
            proDeroom.upstreamLatency = upstreamLatency;

            if (busInUse)
                delayCleanDeltaBus (CleanupStageState::deroomLane, ZuvovIvez::ProDeroom::latencySamples, numChannels, numSamples);

            proDeroom.process (buffer);
        }

        if (gateEnabled)
        {
            if (busInUse)
                delayCleanDeltaBus (CleanupStageState::gateLane, proGate.lookahead, numChannels, numSamples);

            proGate.process (buffer);
        }
    }

    // Switching the whole stage off counts as a pause too, so both lookahead lines are cleared
    // when the tools return.
    if (! cleanEnabled)
        stage.denoiseRan = stage.debreathRan = false;

    pushMonoSummedToFifo (cleanOutputFifo, buffer);
    updateCleanupActivity (toolsActive && busInUse, numChannels, numSamples);

    if (! cleanDelta)
        return false;

    // The clean audition: the chunk becomes what the tools removed.
    if (! busInUse || ! cleanEnabled)
    {
        // Nothing was removed or the bus could not take the chunk, so the audition is silent.
        buffer.clear();
        return true;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        if (c < bus.getNumChannels())
            buffer.copyFrom (c, 0, bus, c, 0, numSamples);
        else
            buffer.clear (c, 0, numSamples);
    }

    return true;
}

void DspEngineCore::writeCleanStats (const juce::AudioBuffer<float>& input) noexcept
{
    auto& stats = cleanupStage.stats;
    stats.gateThresholdDb = proGate.effectiveThresholdDb;

    if (! cleanEnabled)
    {
        // The threshold is reported as it is, and the activity meter keeps falling from where it was.
        const auto threshold = stats.gateThresholdDb;
        const auto activity = stats.cleanupActivity;
        stats = CleanStats {};
        stats.gateThresholdDb = threshold;
        stats.cleanupActivity = activity;
        return;
    }

    stats.gateGainDb = proGate.gainDb;
    stats.inputLevelDb = rmsDecibels (input);
    stats.gateGain = proGate.outputGain;
    stats.denoiseReductionDb = denoiseEnabled ? proDenoise.reductionDb : 0.0f;
    stats.deroomReductionDb = deroomEnabled ? proDeroom.reductionDb : 0.0f;
    stats.debreathGainDb = debreathEnabled ? proDeBreath.gainDb : 0.0f;
    stats.clicksRepaired = declickEnabled ? proDeclick.clicksLastChunk : 0;
    // Three clicks read as 0.5, six or more as 1.
    stats.clickActivity = declickEnabled ? std::min (1.0f, (float) proDeclick.clicksLastChunk / 6.0f) : 0.0f;
    stats.debreathMapActive = debreathEnabled && proDeBreath.mapActive;
    stats.debreathPosition = proDeBreath.statsPosition;
    stats.debreathPeakDepth = proDeBreath.peakDepth;

    const auto* breath = proDeBreath.analyzer;
    stats.breathRegionCount = breath != nullptr ? breath->regionCount.load() : 0;
    // The value -1 sets a missing analyzer apart from one that has verified no region.
    stats.breathVerifiedCount = breath != nullptr ? breath->verifiedRegionCount.load() : -1;
    stats.firstBreathStart = stats.lastBreathEnd = -1;

    if (breath != nullptr)
    {
        const auto map = breath->pinMap();

        if (! map->regions.empty())
        {
            stats.firstBreathStart = map->regions.front().start;
            stats.lastBreathEnd = map->regions.back().end;
        }
    }
}

// Turns this chunk's removed audio into one activity value of 0 to 24. It has to follow the tools,
// when the bus holds what they removed and dryBuffer still holds the input.
void DspEngineCore::updateCleanupActivity (bool measured, int numChannels, int numSamples) noexcept
{
    auto& stage = cleanupStage;
    const auto rate = stage.activityRate > 0.0 ? stage.activityRate : 44100.0;
    const auto length = (float) std::max (1, numSamples);

    if (measured)
    {
        const int m = std::min ({ stage.deltaBus.getNumChannels(), numChannels, stage.dryBuffer.getNumChannels() });
        const auto peakDelta = Levels::peak (stage.deltaBus, m, numSamples);
        const auto meanSquare = Levels::sumOfSquares<double> (stage.dryBuffer, m, numSamples) / ((double) numSamples * (double) std::max (1, m));
        // The peak of the removed audio against the RMS of the input, with a small term that
        // prevents a division by zero on silence. A peak of 0.01 over an RMS of 0.1 gives about
        // 0.1, hence targets of 0.35 for de-noise, 0.32 for de-room and 0.5 for de-click.
        const auto r = clamp01 (peakDelta / (1.0e-6f + (float) std::sqrt (meanSquare)));

        // The largest reading wins. A gate gain of -12 dB gives 0.5; writeCleanStats copied that
        // gain before the gate processed this chunk.
        const auto target = std::max ({ gateEnabled ? clamp01 (stage.stats.gateGainDb / -24.0f) : 0.0f,
                                        denoiseEnabled ? clamp01 (3.5f * r) : 0.0f,
                                        deroomEnabled ? clamp01 (3.2f * r) : 0.0f,
                                        declickEnabled ? clamp01 (5.0f * r) : 0.0f });

        const auto time = target > stage.activityEnv ? 0.01f : 0.12f;
        // The exponent uses the chunk's duration, so the meter's speed does not depend on the
        // block size: 480 samples at 48 kHz last 10 ms, in which a rising meter covers about 63 %
        // of the distance.
        stage.activityEnv = target + (stage.activityEnv - target) * std::exp (-length / ((float) rate * time));
    }
    else if (stage.activityEnv != 0.0f) // once fallen to zero it stays there
    {
        stage.activityEnv *= std::exp (-length / ((float) rate * 0.12f));
    }

    stage.stats.cleanupActivity = juce::jlimit (0.0f, 24.0f, 24.0f * stage.activityEnv);
}
