#pragma once

#include "dsp/common/FloatLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/**
    The framework's reverb (juce::Reverb: per side eight damped combs summed and four all-passes in series, with its
    glides of damping, feedback and gains) worked a stretch of frames at a time: a side's combs four to a register of
    float lanes, the sums, the all-passes and the gains along the stretch. Bit for bit what juce::Reverb gives for the
    same calls.

    Every delay line is its length plus a margin long: a stretch reads the samples written a length ago from in front
    of where it writes, so neither wraps within a stretch, and when the margin is used up the last length of each line
    is moved back to its start. A stretch is at most as long as the shortest line.

    The lines can be made apart from the rest (makeLines, off the audio thread), so that a tank is built only for the
    rate it runs at and only once it is needed. prepare and makeLines allocate; process, reset and setParameters
    neither allocate nor lock, and need the lines.
*/
class ReverbTank
{
public:
    ReverbTank();

    /** Like juce::Reverb::setSampleRate: the lines sized for the rate and cleared, the glides at their targets. */
    void prepare (double sampleRate);

    /** The first half of prepare: the rate the lines are to be made for, the glides at their targets. Lets earlier
        lines go. */
    void setRate (double sampleRate);

    /** The second half: the lines for the rate set, silent, every page written. */
    void makeLines();

    /** Like juce::Reverb::reset: the lines cleared; the glides go on. */
    void reset() noexcept;

    void setParameters (const juce::Reverb::Parameters& parameters) noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

private:
    static constexpr int combsPerSide = 8, allPassesPerSide = 4, sides = 2;
    static constexpr int maxStretch = 128;
    static constexpr int slideMargin = 512;

    struct Line
    {
        float* samples = nullptr; // length + slideMargin
        int length = 0;

        const float* read (int fill) const noexcept { return samples + fill; }
        float* write (int fill) const noexcept { return samples + length + fill; }
    };

    struct Side
    {
        std::array<Line, combsPerSide> combs;
        std::array<Line, allPassesPerSide> allPasses;
        std::array<FloatLanes4, combsPerSide / 4> damped; // each comb's low-passed output, four to a register
        int fill = 0;                                     // frames written since the lines' last move
    };

    /** Per frame of a stretch, each value in all four lanes. */
    struct FrameLanes
    {
        FloatLanes4 keep, damp, feedback, input;
    };

    int stretchFor (int numSamples, int numSides) const noexcept;
    void glideCombControls (int count) noexcept;
    void runCombs (Side& side, float* sum, int count) noexcept;
    static void runAllPasses (Side& side, float* samples, int count) noexcept;
    void advance (Side& side, int count) noexcept;
    static void fillGlide (juce::SmoothedValue<float>& glide, float* values, int count) noexcept;

    int intSampleRate = 44100;
    std::vector<float> storage;
    std::array<Side, sides> sidesState;
    int shortestLine = 1;

    float gain = 0.015f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    std::array<FrameLanes, maxStretch> frames {}; // written here, so the audio thread finds its pages touched
    std::array<float, maxStretch> damps {}, feedbacks {}, dryGains {}, wetGains1 {}, wetGains2 {};
    std::array<float, maxStretch> sumLeft {}, sumRight {};
};
