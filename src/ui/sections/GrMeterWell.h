#pragma once

#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/render/PictureCache.h"
#include "ui/theme/HeaderLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The Output panel's small recessed meter of the output limiter's gain reduction: a column that fills from the
    bottom over 0..24 dB, with a peak line that holds for 0.65 s and then falls a third of full scale per second, and
    faint lines at 6, 12 and 24 dB under the caption "GR". At least 26 x 58 px it is drawn as the full well, smaller as
    a compact one.

    The editor's tick writes target, reductionDb, active and enabledLook (and repaints the well after a flag);
    the well smooths the target on a 16 ms timer of its own (rising over 30 ms, falling over 120 ms) and repaints only
    when the shown level or the peak line moved by more than 0.001. The parts that do not move are drawn once into
    an image. Deaf to the mouse; painted without clipping (the compact glow spills 2 px around it). Message thread
    only.
*/
class GrMeterWell : public juce::Component,
                    private UiTimer
{
public:
    explicit GrMeterWell (juce::Colour colour = HeaderLook::accentOrange);
    ~GrMeterWell() override;

    /** The wanted column height, 0..1: the reduction in dB over 24. */
    float target = 0.0f;
    /** The reduction in dB, at most 24. */
    float reductionDb = 0.0f;
    /** The limiter is running. */
    bool active = true;
    /** Drawn in its live colours. */
    bool enabledLook = true;
    /** The column's, its glow's and the peak line's colour. */
    juce::Colour meterColour;

    /** The column height shown, 0..1. */
    float getLevel() const noexcept { return level; }
    /** The peak line, 0..1. */
    float getPeakHold() const noexcept { return peakHold; }
    /** Seconds the peak line still holds before it falls. */
    float getHoldLeft() const noexcept { return holdLeft; }

    /** Whether the well at that size is drawn full (else compact). */
    static bool isFullAt (int width, int height) noexcept { return width >= 26 && height >= 58; }

    /** Where the full well's parts lie at a size: the well, its screen and the bar area the column fills. */
    struct FullLayout
    {
        juce::Rectangle<float> well;
        juce::Rectangle<float> screen;
        float screenCorner = 0.0f;
        juce::Rectangle<float> bars;
    };
    static FullLayout fullLayoutOf (int width, int height) noexcept;

    void paint (juce::Graphics&) override;

private:
    friend struct ::UiTick;

    /** What the still parts of the drawing depend on besides the size. */
    struct Look
    {
        bool full = true;
        bool active = true;
        bool enabledLook = true;
        bool enabled = true;
        bool operator== (const Look& other) const noexcept
        {
            return full == other.full && active == other.active && enabledLook == other.enabledLook && enabled == other.enabled;
        }
    };

    void timerCallback() override;
    void paintFull (juce::Graphics&, float enabledFactor);
    void paintCompact (juce::Graphics&, float enabledFactor);
    void paintFullBackground (juce::Graphics&, float enabledFactor) const;
    void paintCompactFace (juce::Graphics&, float enabledFactor) const;
    void drawStill (juce::Graphics&, const Look&, float enabledFactor);

    float level = 0.0f;
    float peakHold = 0.0f;
    float holdLeft = 0.0f;
    float paintedLevel = 0.0f;
    float paintedPeak = 0.0f;
    double lastTick = 0.0;

    PictureCache still;
    Look stillLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrMeterWell)
};
