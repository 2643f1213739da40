#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small CRT screen at the right of the Vocal Tools header: a row of waveform bursts that swell on every beat
    and ripple with the beat's phase while the host plays, and a teal sweep that crosses the screen whatever the
    transport does. It is placed from the header band and left out when the band is narrower than 558 px.

    What never moves (the bezel, the screen's glass and glow, the plot lines and scan lines) is painted apart from
    what the tick moves (the bursts and the sweep, with the glint and the inner rim laid over them), so that the still
    part can be kept in an image. */
class BeatScreen
{
public:
    /** What the tick moves. */
    struct State
    {
        float sweepPhase = 0.0f; // 0..1 across the plot
        bool beatValid = false;
        float pulse = 0.0f;
        double beatPhase = 0.0;
    };

    /** A screen placed in the header band (a screen that is not shown for an empty band). */
    explicit BeatScreen (juce::Rectangle<int> headerBand = {});

    bool isShown() const noexcept { return shown; }
    /** The bezel's width. */
    float getWidth() const noexcept { return width; }
    /** Where the bursts lie, side by side in equal cells. */
    juce::Rectangle<float> getWaveformRow() const noexcept;
    int getBurstCount() const noexcept;
    /** The plot that the sweep crosses. */
    juce::Rectangle<float> getPlot() const noexcept;
    /** Everything the moving part can touch, grown by 8 px (empty when the screen is not shown). */
    juce::Rectangle<int> getRepaintArea() const noexcept;

    /** The bursts as one path: even ones upright, odd ones turned by 180 degrees. */
    juce::Path buildWaveform (const State&) const;

    void paintStill (juce::Graphics&) const;
    void paintMoving (juce::Graphics&, const State&) const;

private:
    juce::Rectangle<float> getScreen() const noexcept;

    bool shown = false;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
};
