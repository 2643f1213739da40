#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The reference of a level match around a stage that delays its output: the power of each input sample (the
    mean of its squares over the channels) is kept in a ring, so that the reference is measured over the input that
    lines up with the output block, not over the input block that goes in with it. Otherwise the follower would see
    a voice's onset go in while the stage still puts out what came before, and lift the level for seconds.
    `prepare` allocates; the rest is allocation-free. */
class DelayedReference
{
public:
    /** Room for delays up to maxDelay with blocks up to maxBlock samples; starts from silence. */
    void prepare (int maxDelay, int maxBlock);

    /** Silence from here on back, as after preparation. */
    void reset() noexcept;

    /** Forgets everything before the last `keep` samples pushed, as silence: the stage has started afresh and puts
        out nothing of what came before. */
    void keepOnly (int keep) noexcept;

    /** Appends the power of each sample of the block; a sample that is not finite marks its slot so. */
    void push (const juce::AudioBuffer<float>& stageInput) noexcept;

    /** The mean power of the `numSamples` samples that end `delay` samples before the newest pushed one: the
        stage's input for an output block of that length delayed by that much. 0 when a sample among them was not
        finite, or when the ring cannot hold that far back. */
    double meanSquare (int numSamples, int delay) const noexcept;

private:
    std::vector<double> powers; // per sample, NaN for a sample that was not finite
    int writePos = 0;
};
