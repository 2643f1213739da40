#pragma once

#include "ui/displays/LevelBarsDrawing.h"
#include "ui/displays/LevelBarsLayout.h"
#include "ui/displays/LevelBarsLook.h"
#include "ui/render/PictureCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The left and right level bars of the meter strip on a -60..+6 dB scale, each with a floating peak marker and a
    slower glow. The strip's tick hands it the selected meter point's block peaks; the bars follow them in dB with
    their own attack and release, the marker holds and then falls, never below its bar.

    It draws a dB scale, the recessed tracks, the lit columns in their zone colours, the markers, a bloom and a glass
    (LevelBarsDrawing). What does not move with the levels is kept in images, drawn again when the size, the pixel
    scale or a look switch changed; a paint lays them and draws the columns, the markers and the bloom between them.
    Message thread only. */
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
        linear amplitudes (silence, non-finite and missing values read as the floor). Repaints where a bar moved. */
    void setLevelsWithDt (float dt, float leftPeak, float rightPeak);

    const ChannelState& getChannel (int index) const noexcept { return channels[(size_t) index]; }

    /** Gives the bars what lies beneath them (their parent's picture at their place, painted in their coordinates):
        they keep it in their images and paint every pixel of theirs, so that nothing beneath them is painted again
        when they repaint (they are then opaque). Empty: the bars are drawn over whatever lies beneath them. */
    void setBackground (std::function<void (juce::Graphics&)> paintBackground);
    /** What lies beneath the bars changed: their images are painted again at the next paint. */
    void backgroundChanged();

    /** What the bars are drawn at: the channels' states, or the forced or test levels of the look. */
    static std::array<EffectiveLevels, 2> effectiveLevels (const LevelBarsLook&, const std::array<ChannelState, 2>&);

    void paint (juce::Graphics&) override;

private:
    /** Repaints what a change of the levels from those moved: per bar, where it drew and where it draws now. */
    void repaintMoved (const std::array<ChannelState, 2>& before);
    void paintFromImages (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);
    void paintBackground (juce::Graphics&) const;
    void invalidateImages();

    std::array<ChannelState, 2> channels;
    /** The look and layout the images were painted with. */
    LevelBarsLook imagesLook;
    LevelBarsLayout imagesLayout;
    PictureCache underneath, bed, top;
    /** The outlines the well's and the glow's rounded corners are clipped by at every paint. */
    LevelBarsDrawing::KeptCornerOutlines wellCorners, glowCorners;
    std::function<void (juce::Graphics&)> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelBarsComponent)
};
