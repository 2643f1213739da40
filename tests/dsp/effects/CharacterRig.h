#pragma once

#include "dsp/engine/DspEngineCore.h"
#include "support/ChainWithoutOversampling.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <memory>

/** A POST chain prepared at a rate, run through its Character alone (no frame, no level match): on, mix 1 (the
    follower already there), every setting neutral until a test chooses. The pitch worker renders offline unless a
    test enables it, so the audio thread runs its chunks and every run is repeatable. */
struct CharacterRig
{
    std::unique_ptr<DspEngineCore> core = std::make_unique<DspEngineCore>();
    VocalSuiteState& suite = core->suite;
    VocoderPitchShifter& worker = core->vocoderShifter;
    double rate;
    int maxBlock;

    explicit CharacterRig (double sampleRate = 48000.0, int maxBlockSize = 512, int numChannels = 2)
        : rate (sampleRate), maxBlock (maxBlockSize)
    {
        prepareWithoutOversampling (*core, rate, maxBlock, numChannels);
        core->setUpForMode (false);
        worker.workerEnabled = false;
        suite.effectOn = suite.effectCharacterOn = true;
        suite.effectCharacterMix = suite.characterMixSmoothed = 1.0f;
    }

    void set (float pitch, float shift = 0.0f, float body = 0.0f, float drive = 0.0f, float sub = 0.0f)
    {
        suite.effectCharacterPitch = pitch;
        suite.effectCharacterShift = shift;
        suite.effectCharacterMonster = body;
        suite.effectCharacterDrive = drive;
        suite.effectCharacterSub = sub;
    }

    /** The signal through processCharacter in blocks of the given length, in place; returns the latency the last
        block reported. */
    int run (juce::AudioBuffer<float>& audio, int blockLength = -1)
    {
        const int length = blockLength > 0 ? blockLength : maxBlock;
        int reported = 0;
        for (int start = 0; start < audio.getNumSamples(); start += length)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                            std::min (length, audio.getNumSamples() - start));
            reported = core->processCharacter (block);
        }
        return reported;
    }

    int latency() const { return worker.latencySamples; }
};
