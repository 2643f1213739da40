#pragma once

#include <array>

struct AutoListenFrame;

/**
    What the Gate AUTO pass keeps beside the shared pass statistics: how often each level was heard in voiced frames
    and in quiet ones (valid unvoiced frames between -86 and -46 dB), one bin per dB from -80 dB (bin 0, which also
    takes everything lower) to 0 dB (bin 80). All zero at the start of a pass.
*/
struct GateLevelHistograms
{
    static constexpr int bins = 81;
    using Histogram = std::array<int, bins>;

    Histogram voiced {};
    Histogram quiet {};
    int quietFrames = 0;

    /** Adds a frame of the pass to the histogram it belongs in, if any. */
    void add (const AutoListenFrame& frame);

    /** The bin of a level: the nearest whole dB above -80, within 0..80. */
    static int binOf (float levelDb);
    /** The level a bin stands for, in dB. */
    static float levelOf (int bin) { return (float) bin - 80.0f; }

    /** A quiet frame is a valid unvoiced one strictly between these levels. */
    static constexpr float quietAboveDb = -86.0f;
    static constexpr float quietBelowDb = -46.0f;
};
