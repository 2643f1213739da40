#pragma once

#include "ui/common/PictureCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The left and right level bars of the meter strip on a -60..+6 dB scale, each with a floating peak marker and a
    slower glow. The strip's tick hands it the selected meter point's block peaks; the bars follow them in dB with
    their own attack and release, the marker holds and then falls, never below its bar. Message thread only. */
class LevelBarsComponent : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    static constexpr float floorDb = -60.0f;
    static constexpr float ceilingDb = 6.0f;

    /** The moving state of one bar, in dB within floorDb..ceilingDb. */
    struct ChannelState
    {
        float barDb = floorDb;        ///< a one-pole follower of the channel's block peak
        float peakDb = floorDb;       ///< the marker: rises with the bar, holds, then falls at a fixed rate
        float holdRemainingMs = 0.0f; ///< hold time left for the marker, never negative
        float glowDb = floorDb;       ///< a slower follower of the bar that drives the glow

        bool operator== (const ChannelState&) const = default;
    };

    LevelBarsComponent() = default;

    /** One tick: dt in seconds (zero, negative or non-finite reads 1/30 s; at least 1/240 s), the block peaks as
        linear amplitudes (silence, non-finite and missing values read as the floor). Repaints when a bar moved. */
    void setLevelsWithDt (float dt, float leftPeak, float rightPeak);

    const ChannelState& getChannel (int index) const noexcept { return channels[(size_t) index]; }

    void paint (juce::Graphics&) override;

private:
    std::array<ChannelState, 2> channels;
    PictureCache well;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelBarsComponent)
};
