#pragma once

#include "dsp/engine/DspEngineCore.h"
#include "support/ChainWithoutOversampling.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

/** A POST chain prepared at a rate with Harmony's settings at hand, run through its Harmony alone (no frame, no level
    match): mix 1, every level 1, width 1, IN KEY off, every voice Off until a test chooses. At width 1 in stereo the
    first voice sounds only on the left, so left minus right is that voice alone. */
struct HarmonyRig
{
    std::unique_ptr<DspEngineCore> core = std::make_unique<DspEngineCore>();
    VocalSuiteState& suite = core->suite;
    int maxBlock;

    explicit HarmonyRig (double rate, int maxBlockSize = 512, int numChannels = 2) : maxBlock (maxBlockSize)
    {
        prepareWithoutOversampling (*core, rate, maxBlock, numChannels);
        core->setUpForMode (false);
        suite.effectOn = suite.effectHarmonyOn = true;
        suite.effectHarmonyMix = 1.0f;
        suite.effectHarmonyLevels = { 1.0f, 1.0f, 1.0f };
        suite.effectHarmonyWidth = 1.0f;
        suite.effectHarmonyScaleAware = false;
        suite.effectHarmonyVoices = { 0, 0, 0 };
    }

    /** The signal through processHarmony in blocks of the given length, in place. */
    void run (juce::AudioBuffer<float>& audio, int blockLength = -1)
    {
        const int length = blockLength > 0 ? blockLength : maxBlock;
        for (int start = 0; start < audio.getNumSamples(); start += length)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                            std::min (length, audio.getNumSamples() - start));
            core->processHarmony (block);
        }
    }

    /** Left minus right of a stereo output: the first voice at width 1. */
    static std::vector<float> firstVoice (const juce::AudioBuffer<float>& output)
    {
        std::vector<float> voice ((size_t) output.getNumSamples());
        for (size_t i = 0; i < voice.size(); ++i)
            voice[i] = output.getSample (0, (int) i) - output.getSample (1, (int) i);
        return voice;
    }
};
