/*
 * Runs the voice through a LIVE or a POST chain, crossfades between them when the mode changes,
 * and reports the latency that results. prepare sets up both chains and starts in LIVE; after
 * that, route processes each block with one core, or with both while modeSwitch is fading. A mode
 * change comes either through requestMode, which fades, or through requestModeImmediate, which
 * only posts a value that the next route or requestMode applies without a fade. cleanCore is not
 * run by route: here it is prepared, set up for the mode and counted in the latency. The POST
 * chain may run at twice the host rate, so its own latency is converted back to host samples.
 */
#include "dsp/engine/ModeRouter.h"

#include "dsp/common/PageTouch.h"
#include "dsp/effects/CharacterVoicing.h"

#include <cmath>

namespace
{
// Each atomic here is read for its own value and not to publish other memory, so no stronger
// ordering is asked for.
constexpr auto relaxed = std::memory_order_relaxed;

// Latency of a chain's cleanup tools, with the gate's lookahead in use given separately.
int cleanupLookahead (const DspEngineCore& core, int gateLookahead) noexcept
{
    if (! core.cleanEnabled)
        return 0;

    // The enabled tools' delays add up. The sum is in samples of the core's own rate, which for an
    // oversampled POST chain is not the host's.
    return (core.declickEnabled ? ZuvovIvez::ProDeclick::latencySamples : 0)
           + (core.denoiseEnabled ? core.proDenoise.latencySamples : 0)
           + (core.debreathEnabled ? core.proDeBreath.lookahead : 0)
           + (core.deroomEnabled ? ZuvovIvez::ProDeroom::latencySamples : 0)
           + (core.gateEnabled ? gateLookahead : 0);
}

int cleanupLookahead (const DspEngineCore& core) noexcept
{
    return cleanupLookahead (core, core.proGate.lookahead);
}

int deesserLookahead (const DspEngineCore& core) noexcept
{
    return core.deesser.running ? core.deesser.lookahead : 0;
}

bool harmonyAddsLatency (const VocalSuiteState& suite) noexcept
{
    // A harmony that is switched off still counts while its level is above 0.0005, so the latency
    // does not drop during its fade-out.
    if (! (suite.effectHarmonyOn || suite.harmonyLevel > 0.0005f) || suite.effectHarmonyMix <= 0.001f)
        return false;

    // One voice other than 0 and 7 is enough: voices of 0 and 7 alone add nothing, a 3 among them
    // does.
    for (int voice : suite.effectHarmonyVoices)
        if (voice != 0 && voice != 7) // neither Off nor Double
            return true;

    return false;
}

bool characterAddsLatency (const VocalSuiteState& suite) noexcept
{
    if (! (suite.effectCharacterOn || suite.characterLevel > 0.0005f))
        return false;

    // Taking the larger of the smoothed and the set mix counts the latency as soon as the mix is
    // raised, and keeps it until the smoothed value has come down.
    if (std::max (suite.characterMixSmoothed, suite.effectCharacterMix) <= 0.001f)
        return false;

    // Only the shift path delays the signal, so the same voicing decision is asked for here from
    // the settings.
    return CharacterVoicing::of (suite.effectCharacterPitch, suite.effectCharacterShift, suite.effectCharacterMonster,
                                 suite.effectCharacterDrive, suite.effectCharacterSub)
               .path
           == CharacterVoicing::Path::shift;
}

int effectsLatency (const DspEngineCore& core) noexcept
{
    const auto& suite = core.suite;
    if (core.liveChain || (! suite.effectOn && suite.suiteLevel <= 0.0005f))
        return 0;

    // A module's latency counts from the moment its memory is handed over, when it starts.
    return (harmonyAddsLatency (suite) && suite.harmonyMemory.isReady() ? suite.harmonyLatencySamples : 0)
           + (characterAddsLatency (suite) && suite.characterMemory.isReady() ? suite.characterLatencySamples : 0);
}
} // namespace

void ModeRouter::prepare (double sampleRate, int maxBlock, int channels, int factor)
{
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels };

    oversamplingFactor = factor;
    cleanCore.prepareCleanup (sampleRate, maxBlock, channels);
    liveCore.liveChain = true; // before its preparation, which leaves out what only the POST chain runs
    postCore.liveChain = false;
    liveCore.suiteMemoryOnDemand = postCore.suiteMemoryOnDemand = suiteMemoryOnDemand;
    liveCore.prepare (processSpec, processSpec);
    // The POST chain gets two specs, its own and the host's. At 48 kHz with blocks of 512 and a
    // factor of 2, its own is 96 kHz with blocks of 1024.
    postCore.prepare ({ sampleRate * factor, (juce::uint32) (maxBlock * factor), (juce::uint32) channels }, processSpec);

    postOversampler.prepare (sampleRate, channels);
    postOversampler.factor = factor == 2 ? OversamplingManager::twoTimes : OversamplingManager::off;

    // Room for twice the announced block even when oversampled: with maxBlock 512 this holds 2048
    // samples, which is 1024 host samples at two each.
    oversampledScratch.setSize (channels, 4 * maxBlock);
    oversampledScratch.clear();
    modeSwitch.prepare (sampleRate);
    liveFadeScratch.setSize (channels, 4 * maxBlock);
    postFadeScratch.setSize (channels, 4 * maxBlock);
    for (const auto* scratch : { &oversampledScratch, &liveFadeScratch, &postFadeScratch })
        PageTouch::touchChannels (*scratch);

    liveCore.setUpForMode (true);
    postCore.setUpForMode (false);
    cleanCore.setUpForMode (true);

    // Drops a switch posted before the preparation, then brings both modes and the fader to LIVE,
    // matching the set-up of cleanCore just above.
    postedImmediateMode.store (noModePosted, relaxed);
    currentMode.store (LIVE, relaxed);
    targetMode.store (LIVE, relaxed);
    modeSwitch.selectImmediately (false);
}

bool ModeRouter::makeWantedSuiteMemory()
{
    // Both calls are made before the results are joined; written directly into the ||, the second
    // would be skipped whenever the first returned true.
    const bool liveMade = liveCore.makeWantedSuiteMemory();
    const bool postMade = postCore.makeWantedSuiteMemory();
    return liveMade || postMade;
}

void ModeRouter::setModeImmediate (int mode) noexcept
{
    // Clears an older post, which would otherwise undo this switch at the next route.
    postedImmediateMode.store (noModePosted, relaxed);

    cleanCore.setUpForMode (mode == LIVE);
    targetMode.store (mode, relaxed);
    currentMode.store (mode, relaxed);
    modeSwitch.selectImmediately (mode == POST);
}

void ModeRouter::requestModeImmediate (int mode) noexcept
{
    // Nothing else changes here, so the cores are left alone until the post is applied. A later
    // post replaces an earlier one, while getLatencySamples already counts it.
    postedImmediateMode.store (mode, relaxed);
}

void ModeRouter::applyPostedModeSwitch() noexcept
{
    // The exchange reads and clears in one step, so a posted switch is applied once and not again
    // on the next block.
    const int posted = postedImmediateMode.exchange (noModePosted, relaxed);
    if (posted != noModePosted)
        setModeImmediate (posted);
}

void ModeRouter::requestMode (int mode) noexcept
{
    // A posted switch goes first, so that the comparison below sees the target it sets.
    applyPostedModeSwitch();

    // Repeating the present target changes nothing and does not restart a fade.
    if (mode == targetMode.load (relaxed))
        return;

    // cleanCore has no second copy to fade from, so it changes over at the start of the fade.
    cleanCore.setUpForMode (mode == LIVE);
    targetMode.store (mode, relaxed);

    const bool towardPost = mode == POST;
    if (modeSwitch.towardB == towardPost)
    {
        // currentMode normally follows at the end of a fade, in routeCrossfade. With no fade
        // running that would not happen, so it is set here.
        if (! modeSwitch.fading.load (relaxed))
            currentMode.store (mode, relaxed);
        return;
    }

    modeSwitch.fadeTo (towardPost);
}

void ModeRouter::route (juce::AudioBuffer<float>& buffer) noexcept
{
    // Applied before the choice below, so an immediate switch already decides this block.
    applyPostedModeSwitch();

    if (modeSwitch.fading.load (relaxed))
        routeCrossfade (buffer);
    else if (currentMode.load (relaxed) == POST)
        processPost (buffer);
    else
        liveCore.process (buffer);
}

void ModeRouter::routeCrossfade (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = std::min (buffer.getNumChannels(), liveFadeScratch.getNumChannels());
    const int numSamples = std::min (buffer.getNumSamples(), liveFadeScratch.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Both chains work in place, so each needs its own copy of the unprocessed input.
        liveFadeScratch.copyFrom (ch, 0, buffer, ch, 0, numSamples);
        postFadeScratch.copyFrom (ch, 0, buffer, ch, 0, numSamples);
    }

    juce::AudioBuffer<float> liveView (liveFadeScratch.getArrayOfWritePointers(), numChannels, numSamples);
    juce::AudioBuffer<float> postView (postFadeScratch.getArrayOfWritePointers(), numChannels, numSamples);
    liveCore.process (liveView);
    processPost (postView);

    juce::dsp::AudioBlock<float> liveBlock (liveView), postBlock (postView), outBlock (buffer);
    modeSwitch.processMix (liveBlock, postBlock, outBlock);

    // processMix may have ended the fade in this block. Only then does currentMode take the
    // target, and the next route runs a single chain again.
    if (! modeSwitch.fading.load (relaxed))
        currentMode.store (targetMode.load (relaxed), relaxed);
}

void ModeRouter::processPost (juce::AudioBuffer<float>& buffer) noexcept
{
    if (oversamplingFactor <= 1)
    {
        postCore.process (buffer);
        return;
    }

    // Up into the scratch, the chain over it in place, and back down: at twice the host rate, or at the host rate
    // where the oversampler is not prepared.
    const bool oversampled = postOversampler.isActive();
    const int numChannels = std::min (buffer.getNumChannels(), oversampledScratch.getNumChannels());
    // Upsampling writes two samples for each host sample, so only half the scratch length can be
    // taken from the host.
    const int hostSamples = std::min (buffer.getNumSamples(), oversampledScratch.getNumSamples() / 2);
    float* const* const channels = buffer.getArrayOfWritePointers(); // also marks the buffer as holding audio
    float* const* const scratch = oversampledScratch.getArrayOfWritePointers();
    if (oversampled)
        postOversampler.upsample (channels, scratch, numChannels, hostSamples);
    else
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (scratch[ch], channels[ch], hostSamples);

    // Oversampled, the chain runs over every prepared channel (a channel the buffer lacks keeps what it last held).
    juce::AudioBuffer<float> oversampledView (scratch, oversampled ? oversampledScratch.getNumChannels() : numChannels,
                                              oversampled ? 2 * hostSamples : hostSamples);
    postCore.process (oversampledView);

    if (oversampled)
        postOversampler.downsample (scratch, channels, numChannels, hostSamples);
    else
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (channels[ch], scratch[ch], hostSamples);
}

void ModeRouter::applyEffects (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& core = coreOfModeInForce();

    // The snapshot is passed as a function, so its fields are read only if countCall invokes it.
    effectsTrace.countCall (
        [this, &core]
        {
            const auto& suite = core.suite;
            return EffectsTrace::Snapshot { currentMode.load (relaxed), targetMode.load (relaxed), modeSwitch.fading.load (relaxed),
                                            &core, core.liveChain, suite.effectOn, suite.effectCharacterOn,
                                            suite.effectCharacterPitch, suite.effectCharacterMix, suite.effectCharacterMonster,
                                            suite.suiteLevel };
        });

    core.processEffects (buffer);
}

int ModeRouter::getModeInForce() const noexcept
{
    // During a fade currentMode still names the chain being left, so the target counts.
    return modeSwitch.fading.load (relaxed) ? targetMode.load (relaxed) : currentMode.load (relaxed);
}

int ModeRouter::getLatencySamples() const noexcept
{
    // A posted immediate switch is counted as done, so callers that post it see its latency at once.
    const int posted = postedImmediateMode.load (relaxed);
    const int mode = posted != noModePosted ? posted : getModeInForce();
    // Until a posted switch is applied, cleanCore's gate still has the old mode's lookahead. The
    // value it will have is used instead: 0 for LIVE, the maximum for POST.
    const int cleanGateLookahead = posted != noModePosted ? (posted == LIVE ? 0 : cleanCore.proGate.maxLookahead)
                                                          : cleanCore.proGate.lookahead;
    const int cleanLatency = cleanupLookahead (cleanCore, cleanGateLookahead);

    if (mode == POST)
    {
        const int f = oversamplingFactor;
        // These delays are in samples of the POST chain's rate; adding f / 2 rounds to the nearest
        // host sample. With f at 2, 101 becomes 51 and 100 becomes 50.
        const int chainLatency = (deesserLookahead (postCore) + cleanupLookahead (postCore) + f / 2) / f;
        const int oversamplerLatency = postOversampler.factor == OversamplingManager::twoTimes ? postOversampler.latencySamples : 0;
        // The other three terms are added undivided, as they are counted in host samples.
        return cleanLatency + chainLatency + oversamplerLatency + effectsLatency (postCore);
    }

    // liveCore is prepared at the host rate, so nothing needs converting.
    return cleanLatency + deesserLookahead (liveCore) + cleanupLookahead (liveCore) + effectsLatency (liveCore);
}

int ModeRouter::cleanLatencySamples() const noexcept
{
    // Reads the gate's lookahead as it is now, so unlike getLatencySamples this does not
    // anticipate a posted switch.
    return cleanupLookahead (cleanCore);
}
