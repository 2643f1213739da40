/*
 * Turns one block of voice into voice plus harmonies, in place. The block is mixed to mono in
 * scratch channel 0, and channels 1 to 3 each take a copy that is pitch-shifted and high-passed,
 * all led by one period from the shared tracker. Meanwhile the block itself is delayed by the
 * shifters' latency, and the shifted channels are then added to it. The delay returned by
 * processHarmony tells runEffectModule how far back to read its level reference, so it must match
 * the path the block took. A flag records that the shifters missed blocks, and they restart before
 * they are heard again.
 */
#include "dsp/engine/DspEngineCore.h"

#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

// Harmony: up to three voices a fixed interval (or, IN KEY, some scale steps) from the sung note, each a
// pitch-synchronous shift of the mono voice, and the Double voice. The dry voice waits as long as the shifters take,
// and the voices come in panned by the width, their gains normalised so that more voices do not grow louder.

namespace
{
constexpr int maxHarmonyChannels = 2;
} // namespace

// Runs within makeWantedSuiteMemory, before the memory is marked ready, so it may allocate. The
// LIVE chain returns early with only its level reference set up.
void DspEngineCore::prepareHarmony (double baseRate, int maxBlock)
{
    auto& h = suite.harmony;
    h.gainCoefficient = OnePole::increment (0.018, baseRate);
    if (liveChain)
    {
        // The voice passes Harmony on time here: its level match compares with the voice as it enters.
        suite.harmonyLatencySamples = 0;
        harmonyReference.prepare (0, maxBlock);
        return;
    }

    h.tracker.prepare (baseRate);
    for (auto& voice : h.voices)
        voice.prepare (baseRate);
    for (auto& cut : h.subsonicCuts)
        cut.prepare (baseRate);
    // Known only after the voices are prepared. All share one rate, so the first one's latency
    // holds for the three, and the rings and the reference are sized from it.
    suite.harmonyLatencySamples = h.voices[0].getLatencySamples();
    ToolSetup::prepareTouched (h.alignmentRings, maxHarmonyChannels, suite.harmonyLatencySamples + maxBlock + 4);
    harmonyReference.prepare (suite.harmonyLatencySamples, maxBlock);
    h.doubleVoice.prepare (baseRate);
}

// Restarts only what the pitched voices depend on. The Double, the voice gains and the level match
// keep their state, so this can run in mid-play without disturbing them.
void DspEngineCore::restartHarmonyVoices() noexcept
{
    auto& h = suite.harmony;
    h.tracker.reset();
    for (auto& voice : h.voices)
        voice.reset();
    for (auto& cut : h.subsonicCuts)
        cut.reset();
    h.alignmentRings.clear();
    h.alignmentWriteIndex = 0;
    h.voicesBehind = false;
}

// Full reset, for a module that has faded out or is newly made. With the gains at zero, the voices
// fade in from silence at the next switch-on.
void DspEngineCore::clearHarmonyEffectState() noexcept
{
    auto& h = suite.harmony;
    harmonyLevelMatch.resetState();
    harmonyReference.reset();
    restartHarmonyVoices();
    h.doubleVoice.reset();
    h.voiceGains = {};
}

// Takes one of three paths: nothing to add (returns 0), the Double alone (returns 0), or pitched
// voices with the dry voice delayed (returns the latency).
int DspEngineCore::processHarmony (juce::AudioBuffer<float>& block) noexcept
{
    auto& s = suite;
    auto& h = s.harmony;
    const auto& choices = s.effectHarmonyVoices;
    const bool anyPitched = std::any_of (choices.begin(), choices.end(), HarmonyState::isPitched);
    const bool anyDouble = std::find (choices.begin(), choices.end(), HarmonyState::doubleChoice) != choices.end();
    // A Double that is no longer chosen keeps running until its gain has died away.
    const bool doubleSounds = anyDouble || h.doubleVoice.getGain() > VocalSuiteState::silentLevel;

    const int numSamples = block.getNumSamples();
    auto& scratch = s.scratchBuffer;
    // One channel for the mono voice and one for each shifted voice, so at least four are needed.
    const bool fitsScratch = scratch.getNumChannels() > HarmonyState::numVoices && numSamples + 4 <= scratch.getNumSamples();

    if (s.effectHarmonyMix <= 0.001f || ! (anyPitched || doubleSounds) || ! fitsScratch)
    {
        h.voicesBehind = true;
        return 0;
    }

    if (! anyPitched)
    {
        // The Double alone needs no alignment: the voice passes on time.
        processHarmonyDouble (block, choices.data(), s.effectHarmonyLevels.data());
        h.voicesBehind = true;
        return 0;
    }

    if (h.voicesBehind)
    {
        restartHarmonyVoices();
        harmonyReference.keepOnly (numSamples); // the dry voice starts again from silence
    }

    const int numChannels = std::min (block.getNumChannels(), maxHarmonyChannels);
    float* mono = scratch.getWritePointer (0);
    juce::FloatVectorOperations::copy (mono, block.getReadPointer (0), numSamples);
    if (numChannels == 2)
    {
        juce::FloatVectorOperations::add (mono, block.getReadPointer (1), numSamples);
        juce::FloatVectorOperations::multiply (mono, 0.5f, numSamples);
    }

    // The interval becomes a frequency ratio: 7 semitones up give 2^(7/12), about 1.498. A voice
    // just switched off keeps its last ratio while it fades.
    for (int v = 0; v < HarmonyState::numVoices; ++v)
        if (HarmonyState::isPitched (choices[(size_t) v]))
            h.voices[(size_t) v].setRatio (std::pow (2.0f, harmonyIntervalSemis (choices[(size_t) v]) / 12.0f));

    const float period = h.tracker.process (mono, numSamples);
    // Unchosen voices are shifted too, so their rings stay current and a voice that is fading out
    // or newly chosen has valid sound in its scratch channel.
    for (int v = 0; v < HarmonyState::numVoices; ++v)
    {
        auto& voice = h.voices[(size_t) v];
        float* shifted = scratch.getWritePointer (v + 1);
        juce::FloatVectorOperations::copy (shifted, mono, numSamples);
        voice.followPeriod (period);
        voice.setFormant (1.0f);
        voice.process (shifted, numSamples);
        h.subsonicCuts[(size_t) v].process (shifted, numSamples);
    }

    // Must follow the mono mix above: the shifters need the undelayed voice, and this delays the
    // block in place.
    h.alignmentWriteIndex = RingDelay::process (juce::dsp::AudioBlock<float> (block), h.alignmentRings,
                                                h.alignmentWriteIndex, s.harmonyLatencySamples);

    float levelSum = 0.0f;
    for (int v = 0; v < HarmonyState::numVoices; ++v)
        if (choices[(size_t) v] != HarmonyState::off)
            levelSum += s.effectHarmonyLevels[(size_t) v];
    // With full mix and two voices at level 1 this is sqrt (1 + 1.5), about 1.58, so each voice
    // enters at about 0.63. The dry voice is not scaled.
    const float normalisation = std::sqrt (1.0f + 0.75f * s.effectHarmonyMix * levelSum);

    // Placed after the alignment and before the mix, so the Double is handed the delayed dry voice
    // without the shifted ones.
    if (doubleSounds)
        processHarmonyDouble (block, choices.data(), s.effectHarmonyLevels.data());

    mixHarmonyVoices (block, s.effectHarmonyMix / normalisation);
    return s.harmonyLatencySamples;
}

// Adds scratch channels 1 to 3 to the block, each through its own smoothed gain. An unchosen voice
// has target 0 and fades out instead of stopping with a click.
void DspEngineCore::mixHarmonyVoices (juce::AudioBuffer<float>& block, float mixScale) noexcept
{
    auto& s = suite;
    auto& h = s.harmony;
    const int numSamples = block.getNumSamples();
    const int numChannels = std::min (block.getNumChannels(), maxHarmonyChannels);
    const float width = s.effectHarmonyWidth;

    // Voice 1 leans left and voice 2 right as the width grows; voice 3 stays in the middle.
    const float outer = 0.5f * (1.0f + width), inner = 0.5f * (1.0f - width);
    // Each pair sums to 1 at any width: width 0 gives 0.5 and 0.5, width 1 puts voice 1 wholly on
    // the left.
    const std::array<std::array<float, maxHarmonyChannels>, HarmonyState::numVoices> pans { { { outer, inner },
                                                                                              { inner, outer },
                                                                                              { 0.5f, 0.5f } } };

    for (int v = 0; v < HarmonyState::numVoices; ++v)
    {
        const bool pitched = HarmonyState::isPitched (s.effectHarmonyVoices[(size_t) v]);
        const float target = pitched ? s.effectHarmonyLevels[(size_t) v] * mixScale : 0.0f;
        float& gain = h.voiceGains[(size_t) v];
        if (target == 0.0f && gain <= VocalSuiteState::silentLevel)
        {
            gain = 0.0f;
            continue;
        }

        const float* voice = s.scratchBuffer.getReadPointer (v + 1);
        const auto& pan = pans[(size_t) v];
        float* left = block.getWritePointer (0);
        float* right = numChannels == maxHarmonyChannels ? block.getWritePointer (1) : nullptr;
        for (int i = 0; i < numSamples; ++i)
        {
            gain += (target - gain) * h.gainCoefficient;
            const float y = gain * voice[i];
            if (right == nullptr)
            {
                left[i] += y; // mono: no panning
            }
            else
            {
                left[i] += pan[0] * y;
                right[i] += pan[1] * y;
            }
        }

        if (! pitched && gain <= VocalSuiteState::silentLevel)
            gain = 0.0f;
    }
}

// Sums the levels of the voices set to Double into one gain: two at 0.5 with full mix give 0.72.
// With none chosen the sum is 0, which lets the Double fade.
void DspEngineCore::processHarmonyDouble (juce::AudioBuffer<float>& block, const int* voiceChoices, const float* levels) noexcept
{
    float doubleLevels = 0.0f;
    for (int v = 0; v < HarmonyState::numVoices; ++v)
        if (voiceChoices[v] == HarmonyState::doubleChoice)
            doubleLevels += levels[v];

    suite.harmony.doubleVoice.process (block, doubleLevels * suite.effectHarmonyMix * 0.72f, suite.effectHarmonyWidth);
}
