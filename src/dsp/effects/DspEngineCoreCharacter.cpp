#include "dsp/engine/DspEngineCore.h"

#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"
#include "dsp/effects/CharacterVoicing.h"

#include <algorithm>
#include <cmath>

// Character: the voice re-pitched by up to an octave either way, its formants moved by the shift and the body, with
// drive and a sub-octave underneath. Two engines shift it at once, the pitch-synchronous shifter and the chain's
// vocoder pitch worker, blended by how far the pitch goes down; both come out the worker's latency late, and the dry
// voice waits as long. The sub-octave alone adds nothing late.

namespace
{
constexpr int workerVoice = 0;

/** The worker's share of the shifted voice: none above -9.1 semitones, all from -9.9 down. */
float workerShare (float pitchSemitones) noexcept
{
    return std::clamp ((-9.1f - pitchSemitones) / 0.8f, 0.0f, 1.0f);
}

/** Soft saturation that grows with drive (0 ... 1), a little louder as it grows. */
void applyDrive (float* wet, int numSamples, float drive) noexcept
{
    const float g = 1.0f + 3.5f * drive;
    const float amount = 0.62f * drive;
    const float makeup = 1.0f + 0.22f * drive;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = wet[i];
        wet[i] = (x + (std::tanh (g * x) / g - x) * amount) * makeup;
    }
}
} // namespace

void DspEngineCore::prepareCharacter (double baseRate, int maxBlock)
{
    auto& c = suite.character;
    c.coefficients = CharacterState::Coefficients (baseRate);
    if (liveChain)
    {
        // As with Harmony: nothing of Character runs here but its level match, on time.
        suite.characterLatencySamples = 0;
        characterReference.prepare (0, maxBlock);
        return;
    }

    vocoderShifter.setUp (baseRate); // stopped by the chain's preparation
    c.tracker.prepare (baseRate);
    c.shifter.prepare (baseRate);
    c.subsonicCut.prepare (baseRate);
    for (auto& sub : c.subOctaves)
        sub.prepare (baseRate);

    const int workerLatency = vocoderShifter.latencySamples;
    suite.characterLatencySamples = workerLatency;
    c.alignmentDelay = std::max (0, workerLatency - c.shifter.getLatencySamples());
    ToolSetup::prepareTouched (c.alignmentRing, 1, c.alignmentDelay + maxBlock + 4);
    ToolSetup::prepareTouched (c.dryRings, CharacterState::maxChannels, workerLatency + maxBlock + 4);
    characterReference.prepare (workerLatency, maxBlock);
}

void DspEngineCore::restartCharacterShift() noexcept
{
    auto& c = suite.character;
    c.tracker.reset();
    c.shifter.reset();
    c.alignmentRing.clear();
    c.alignmentWriteIndex = 0;
    c.dryRings.clear();
    c.dryWriteIndices = {};
    c.subsonicCut.reset();
    if (c.workerFed)
    {
        vocoderShifter.dropQueuedOutput();
        vocoderShifter.requestReset();
        c.workerFed = false;
    }
    c.shiftBehind = false;
}

void DspEngineCore::clearCharacterEffectState() noexcept
{
    auto& c = suite.character;
    characterLevelMatch.resetState();
    characterReference.reset();
    restartCharacterShift();
    c.bodyStates = {};
    for (auto& sub : c.subOctaves)
        sub.reset();
}

float DspEngineCore::subOctaveSample (float x, int channel, float lowPass, float smoothing) noexcept
{
    return suite.character.subOctaves[(size_t) std::clamp (channel, 0, CharacterState::maxChannels - 1)].process (
        x, lowPass, smoothing);
}

int DspEngineCore::processCharacter (juce::AudioBuffer<float>& block) noexcept
{
    auto& s = suite;
    auto& c = s.character;
    const int numSamples = block.getNumSamples();
    auto& scratch = s.scratchBuffer;
    const bool fitsScratch = scratch.getNumChannels() >= 2 + CharacterState::maxChannels
                             && numSamples + 4 <= scratch.getNumSamples();

    const auto voicing = CharacterVoicing::of (s.effectCharacterPitch, s.effectCharacterShift, s.effectCharacterMonster,
                                               s.effectCharacterDrive, s.effectCharacterSub);
    const bool runs = ! liveChain && std::max (s.characterMixSmoothed, s.effectCharacterMix) > 0.001f
                      && block.getNumChannels() >= 1 && fitsScratch && voicing.path != CharacterVoicing::Path::none;

    if (! runs || voicing.path != CharacterVoicing::Path::shift)
        c.shiftBehind = true; // what the shift path's rings hold is no longer the voice before the next block

    if (! runs)
        return 0;

    const auto& k = c.coefficients;
    const int numChannels = std::min (block.getNumChannels(), CharacterState::maxChannels);
    const float subGain = 0.34f * voicing.sub;
    const float mixTarget = s.effectCharacterMix;
    const float mixStart = s.characterMixSmoothed;
    float mixEnd = mixStart;

    if (voicing.path == CharacterVoicing::Path::subOnly)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* x = block.getWritePointer (ch);
            float m = mixStart;
            for (int i = 0; i < numSamples; ++i)
            {
                m += (mixTarget - m) * k.mix;
                x[i] += subGain * subOctaveSample (x[i], ch, k.subLowPass, k.subSmooth) * m;
            }
            mixEnd = m;
        }
        s.characterMixSmoothed = mixEnd;
        return 0; // the sub-octave alone adds nothing late
    }

    if (c.shiftBehind)
    {
        restartCharacterShift();
        characterReference.keepOnly (numSamples); // the dry voice starts again from silence
    }

    // The mono voice into scratch channels 0 (for the shifter) and 1 (for the worker).
    float* shifted = scratch.getWritePointer (0);
    float* mono = scratch.getWritePointer (1);
    juce::FloatVectorOperations::copy (mono, block.getReadPointer (0), numSamples);
    if (numChannels == 2)
    {
        juce::FloatVectorOperations::add (mono, block.getReadPointer (1), numSamples);
        juce::FloatVectorOperations::multiply (mono, 0.5f, numSamples);
    }
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (mono[i]))
            mono[i] = 0.0f; // the worker's analyses take only finite samples
    juce::FloatVectorOperations::copy (shifted, mono, numSamples);

    c.shifter.followPeriod (c.tracker.process (mono, numSamples));
    c.shifter.setRatio (voicing.pitchRatio);
    c.shifter.setFormant (voicing.formantRatio);
    c.shifter.process (shifted, numSamples);
    c.alignmentWriteIndex = RingDelay::process (shifted, numSamples, c.alignmentRing.getWritePointer (0),
                                                c.alignmentRing.getNumSamples(), c.alignmentWriteIndex, c.alignmentDelay);

    vocoderShifter.setVoiceRatios (workerVoice, std::clamp (voicing.pitchRatio, 0.25f, 4.0f), voicing.formantRatio);
    vocoderShifter.pushInput (mono, numSamples);
    vocoderShifter.workOnInput();
    vocoderShifter.readVoice (workerVoice, mono, numSamples);
    c.workerFed = true;

    c.blend += (workerShare (voicing.pitchSemitones) - c.blend) * (1.0f - OnePole::blockDecay (numSamples, 0.03, k.rate));
    juce::FloatVectorOperations::multiply (mono, c.blend, numSamples);
    juce::FloatVectorOperations::addWithMultiply (mono, shifted, 1.0f - c.blend, numSamples);
    c.subsonicCut.process (mono, numSamples);

    const float bodyBoost = 0.18f * std::max (voicing.body, 0.0f) - 0.15f * std::max (-voicing.body, 0.0f);
    const float quarterTurn = juce::MathConstants<float>::halfPi;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* wet = scratch.getWritePointer (2 + ch);
        juce::FloatVectorOperations::copy (wet, mono, numSamples);
        if (voicing.drive > 0.001f)
            applyDrive (wet, numSamples, voicing.drive);

        float* x = block.getWritePointer (ch);
        if (c.dryRings.getNumSamples() <= 3)
            continue;
        c.dryWriteIndices[(size_t) ch] = RingDelay::process (x, numSamples, c.dryRings.getWritePointer (ch),
                                                             c.dryRings.getNumSamples(), c.dryWriteIndices[(size_t) ch],
                                                             s.characterLatencySamples);

        float& bodyState = c.bodyStates[(size_t) ch];
        float m = mixStart;
        for (int i = 0; i < numSamples; ++i)
        {
            const float dry = x[i];
            const float w = std::isfinite (wet[i]) ? wet[i] : 0.0f; // keeps the body filter finite
            bodyState += (w - bodyState) * k.body;
            float y = w + bodyState * bodyBoost;
            if (voicing.sub > 0.001f)
                y += subGain * subOctaveSample (dry, ch, k.subLowPass, k.subSmooth);
            y = std::isfinite (y) ? std::clamp (y, -1.25f, 1.25f) : 0.0f;

            m += (mixTarget - m) * k.mix;
            const float theta = std::clamp (m, 0.0f, 1.0f) * quarterTurn;
            x[i] = dry * std::cos (theta) + y * std::sin (theta);
        }
        mixEnd = m;
    }
    s.characterMixSmoothed = mixEnd;
    return s.characterLatencySamples;
}
