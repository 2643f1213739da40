#include "dsp/engine/DspEngineCore.h"

#include "dsp/common/DryWetGlide.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

// The Vocal Suite frame: Harmony, Character, Delay and Reverb in that order, each faded in and out over 14 ms
// against the signal that entered it and kept running while its tail dies away, and the whole suite faded over 8 ms
// when it is switched.

namespace
{
/** The block's first channels and samples into a copy; false when the copy cannot hold them. */
bool copyInto (juce::AudioBuffer<float>& copy, const juce::AudioBuffer<float>& block) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    if (copy.getNumChannels() < numChannels || copy.getNumSamples() < numSamples)
        return false;

    for (int ch = 0; ch < numChannels; ++ch)
        copy.copyFrom (ch, 0, block, ch, 0, numSamples);
    return true;
}

bool isGliding (float level, float target) noexcept
{
    return target < 0.999f || std::abs (level - target) > 0.001f;
}

/** Moves a level toward its target: per sample, blending the block against its dry copy, while it glides; at
    once when it has arrived. */
void glideLevel (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& dry, float& level, float target,
                 float coefficient) noexcept
{
    if (isGliding (level, target))
        level = DryWetGlide::apply (block, dry, block.getNumChannels(), block.getNumSamples(), level, target, coefficient);
    else
        level = target;
}
} // namespace

void DspEngineCore::prepareEffects (const juce::dsp::ProcessSpec& baseSpec)
{
    const double rate = baseSpec.sampleRate > 0.0 ? baseSpec.sampleRate : 44100.0;
    const int numChannels = std::max (1, (int) baseSpec.numChannels);
    const int maxBlock = std::max (1, (int) baseSpec.maximumBlockSize);

    suite.sampleRate = rate;
    suite.maxBlock = maxBlock;
    suite.suiteFadeCoefficient = OnePole::increment (0.008, rate);
    suite.moduleFadeCoefficient = OnePole::increment (0.014, rate);

    ToolSetup::prepareTouched (suite.dryBuffer, numChannels, maxBlock);
    ToolSetup::prepareTouched (suite.moduleDryBuffer, numChannels, maxBlock);
    ToolSetup::prepareTouched (suite.scratchBuffer, std::max (4, numChannels), maxBlock + 4);

    // The LIVE chain's Harmony and Character hold no more than a level-match reference: theirs is made here.
    suite.harmonyMemory.withdraw (suiteMemoryOnDemand && ! liveChain);
    suite.characterMemory.withdraw (suiteMemoryOnDemand && ! liveChain);
    suite.harmonyLatencySamples = suite.characterLatencySamples = 0;
    suite.delay.prepare (rate, (int) baseSpec.numChannels, suite.delayParams.mix, suiteMemoryOnDemand);
    suite.reverb.prepare (rate, suite.reverbParams.mix, suiteMemoryOnDemand);
    makeWantedSuiteMemory();
    suite.characterMixSmoothed = suite.effectCharacterMix;

    // Cleared here, the suite is at rest: the chain's first block, the POST chain's the moment it is first switched
    // on while playing, clears nothing on the audio thread.
    clearEffects();
}

void DspEngineCore::askForSuiteMemory (SuiteModules on) noexcept
{
    if (on.harmony)
        suite.harmonyMemory.ask();
    if (on.character)
        suite.characterMemory.ask();
    if (on.delay)
        suite.delay.wantLines();
    if (on.reverb)
        suite.reverb.wantMemory();
}

bool DspEngineCore::makeWantedSuiteMemory()
{
    const double rate = suite.sampleRate;
    const int maxBlock = suite.maxBlock;
    // Each module's memory starts clear, as a switch-off leaves it: the audio thread clears only what it was handed.
    const bool harmonyMade = suite.harmonyMemory.makeIfAsked ([&]
                                                              {
                                                                  prepareHarmony (rate, maxBlock);
                                                                  clearHarmonyEffectState(); });
    const bool characterMade = suite.characterMemory.makeIfAsked ([&]
                                                                  {
                                                                      prepareCharacter (rate, maxBlock);
                                                                      clearCharacterEffectState();
                                                                      if (! liveChain) // after its set-up
                                                                          vocoderShifter.startWorker(); });
    const bool delayMade = suite.delay.makeLines();
    const bool reverbMade = suite.reverb.makeMemory();
    return harmonyMade || characterMade || delayMade || reverbMade;
}

template <typename Process, typename Clear>
void DspEngineCore::runEffectModule (juce::AudioBuffer<float>& block, bool on, float& level,
                                     const ModuleLevelMatch* levelMatch, Process&& process, Clear&& clear) noexcept
{
    if (! on && level <= VocalSuiteState::silentLevel)
    {
        level = 0.0f;
        return;
    }

    if (! copyInto (suite.moduleDryBuffer, block))
        return;

    if (levelMatch != nullptr)
        levelMatch->reference.push (block);

    const int delay = process (block);

    if (levelMatch != nullptr)
    {
        levelMatch->follower.pendingReferencePower = levelMatch->reference.meanSquare (block.getNumSamples(), delay);
        levelMatch->follower.matchOutput (block, true);
    }

    glideLevel (block, suite.moduleDryBuffer, level, on ? 1.0f : 0.0f, suite.moduleFadeCoefficient);

    if (! on && level <= VocalSuiteState::silentLevel)
    {
        clear();
        level = 0.0f;
    }
}

void DspEngineCore::processEffects (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
        return;

    auto& s = suite;
    const bool active = s.effectHarmonyOn || s.effectCharacterOn || s.effectDelayOn || s.effectReverbOn
                        || std::max ({ s.harmonyLevel, s.characterLevel, s.delayLevel, s.reverbLevel }) > VocalSuiteState::silentLevel;
    const float target = s.effectOn && active ? 1.0f : 0.0f;

    if (active && (s.effectOn || s.suiteLevel > VocalSuiteState::silentLevel))
    {
        s.atRest = false;
        const bool fading = isGliding (s.suiteLevel, target);
        if (fading && ! copyInto (s.dryBuffer, buffer))
            return;

        const bool voiceModules = ! liveChain; // Harmony and Character work only on the POST chain
        const ModuleLevelMatch harmonyMatch { harmonyLevelMatch, harmonyReference };
        const ModuleLevelMatch characterMatch { characterLevelMatch, characterReference };
        runEffectModule (
            buffer, s.effectHarmonyOn && s.harmonyMemory.isReady(), s.harmonyLevel, &harmonyMatch,
            [this, voiceModules] (juce::AudioBuffer<float>& b)
            { return voiceModules ? processHarmony (b) : 0; },
            [this]
            { clearHarmonyEffectState(); });
        runEffectModule (
            buffer, s.effectCharacterOn && s.characterMemory.isReady(), s.characterLevel, &characterMatch,
            [this, voiceModules] (juce::AudioBuffer<float>& b)
            { return voiceModules ? processCharacter (b) : 0; },
            [this]
            { clearCharacterEffectState(); });
        runEffectModule (
            buffer, s.effectDelayOn, s.delayLevel, nullptr,
            [&s] (juce::AudioBuffer<float>& b)
            {
                s.delay.process (b, s.delayParams, s.hostTempoBpm);
                return 0;
            },
            [&s]
            { s.delay.reset(); });
        runEffectModule (
            buffer, s.effectReverbOn, s.reverbLevel, nullptr,
            [&s] (juce::AudioBuffer<float>& b)
            {
                s.reverb.process (b, s.scratchBuffer, s.reverbParams);
                return 0;
            },
            [&s]
            { s.reverb.reset(); });

        if (fading)
            glideLevel (buffer, s.dryBuffer, s.suiteLevel, target, s.suiteFadeCoefficient);
        else
            s.suiteLevel = target;

        if (target == 1.0f || s.suiteLevel > VocalSuiteState::silentLevel)
            return;
    }

    // Clearing the modules' rings takes far longer than a block: once is enough until a module runs again.
    if (! s.atRest)
        clearEffects();
}

void DspEngineCore::clearEffects() noexcept
{
    if (suite.harmonyMemory.isReady())
        clearHarmonyEffectState();
    if (suite.characterMemory.isReady())
        clearCharacterEffectState();
    suite.delay.reset();
    suite.reverb.reset();
    suite.harmonyLevel = suite.characterLevel = suite.delayLevel = suite.reverbLevel = 0.0f;
    suite.suiteLevel = 0.0f;
    suite.atRest = true;
}
