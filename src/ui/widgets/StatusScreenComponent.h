#pragma once

#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small glowing screen in the header's pocket: two centred lines (the processing quality), briefly the
    channel-mode overlay in place of the first, a click that toggles oversampling while clickable, and a short
    power-on animation. Its timer runs only while something moves. Message thread only.

    The header writes the two texts, clickable, the cursor and the tooltip and then repaints; the pocket writes the
    tag and shows the overlay through showOverlay. */
class StatusScreenComponent : public juce::Component,
                              public juce::SettableTooltipClient,
                              private UiTimer
{
public:
    StatusScreenComponent();
    ~StatusScreenComponent() override;

    /** Called on a completed click while clickable. */
    std::function<void()> onClick;

    juce::String primaryText { "LOW LATENCY" };
    juce::String secondaryText { "OS OFF" };
    /** The channel-mode tag ("MONO" / "STEREO"), shown at the right when it has room beside the lines. */
    juce::String tagText;
    bool clickable = false;

    /** Replaces the first line with the text for the duration, from now, and runs the animation until it is over. */
    void showOverlay (const juce::String& text, int durationMs);

    /** What a paint at that moment shows. */
    struct Frame
    {
        juce::String firstLine;
        float firstLineOpacity = 0.0f;
        float secondLineOpacity = 0.0f;
        float staticAmount = 0.0f;
        bool rampRunning = false;
    };
    Frame frameAt (double nowMs) const;

    /** The length of the power-on ramp (CV_CRT_BOOT_MS, 180..260 ms, default 220). */
    static double rampLengthMs();

    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    friend struct ::UiTick;
    void timerCallback() override;

    bool overlayActive (double nowMs) const;
    bool staticRunning (double nowMs) const;
    void startAnimation();
    void paintScreen (juce::Graphics&, const Frame&, double nowMs);
    void paintTag (juce::Graphics&, juce::Rectangle<float> content, const Frame&, float big, float small);

    juce::String overlayText;
    double overlayStartMs = 0.0;
    int overlayDurationMs = 0;
    double bootStartMs = 0.0;
    bool bootArmed = false;
    bool hovered = false;
    bool pressed = false;
    double staticStartSeconds = 0.0;
    bool staticActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusScreenComponent)
};
