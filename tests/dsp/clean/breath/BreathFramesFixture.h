#pragma once

#include "dsp/clean/breath/BreathProbes.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** Frames set by hand for the classification pass: a noise floor and gap ambient of 0.001 and valid speech at 0.1,
    every frame silent and outside the gaps until the test says otherwise. */
struct BreathFramesFixture
{
    BreathFrames frames;
    std::vector<bool> gap;
    BreathLevels levels;
    float gapAmbient = 0.001f;
    double sampleRate;

    BreathFramesFixture (int64_t numFrames, double rate) : sampleRate (rate)
    {
        frames.resizeFor (numFrames * 256);
        gap.assign ((size_t) numFrames, false);
        levels.noiseFloor = 0.001f;
        levels.speechLevel = 0.1f;
        levels.speechValid = true;
    }

    /** Frames [first, end) at an energy, in a gap or not, with a breath-like score and zero-crossing rate. */
    BreathFramesFixture& set (int64_t first, int64_t end, float energy, bool inGap = true)
    {
        for (auto f = first; f < end; ++f)
        {
            frames.energy[(size_t) f] = energy;
            frames.score[(size_t) f] = 0.5f;
            frames.zcr[(size_t) f] = 0.1f;
            gap[(size_t) f] = inGap;
        }
        return *this;
    }

    BreathProbeInputs inputs() const { return { frames, gap, levels, gapAmbient, sampleRate }; }
};

} // namespace ZuvovIvez
