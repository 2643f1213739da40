#pragma once

#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/displays/CrtScreenLayers.h"
#include "ui/displays/CrtTextPicture.h"
#include "ui/theme/CvCrt.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The small glass-covered screen at the top of the meter strip: the headroom of the selected meter point (the
    distance between a smoothed peak level and 0 dBFS) over the word "HEADROOM", or "CLIP" in red while the level
    reaches 0 dBFS or for a while after a peak above the clip threshold. A click clears a latched CLIP. The strip's
    tick moves it; its own timer only runs the screen's power-on static. Message thread only. */
class StatusPanelComponent : public juce::Component,
                             public juce::SettableTooltipClient,
                             private UiTimer
{
public:
    /** Reads the clip threshold (CV_STATUS_CLIP_DB, -0.1 dB) and hold (CV_STATUS_CLIP_HOLD_MS, 1500 ms) and starts
        the power-on static unless CV_SCREEN_BOOT reads 0 or safe mode is on. */
    StatusPanelComponent();
    ~StatusPanelComponent() override;

    /** One tick of the strip: the selected point's block peaks (linear) and the tick length in seconds. A peak that
        is not finite counts as a clip. */
    void update (float leftPeak, float rightPeak, float dt);
    /** What lies beneath the panel (CrtScreenLayers::setBackground). */
    void setBackground (std::function<void (juce::Graphics&)> paintBeneath) { layers.setBackground (*this, std::move (paintBeneath)); }

    /** What the screen shows. */
    struct Display
    {
        juce::String text;
        juce::Colour colour;

        bool operator== (const Display&) const = default;
    };

    /** The headroom text and its colour for a smoothed level (dB), or CLIP. */
    static Display displayFor (float smoothedDb, bool clipLatched);
    Display getDisplay() const { return displayFor (smoothedDb, clipLatched); }

    float getSmoothedDb() const noexcept { return smoothedDb; }
    bool isClipLatched() const noexcept { return clipLatched; }
    bool isBooting() const noexcept { return boot.active; }

    /** Any button anywhere clears a latched CLIP. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr float lowestDb = -100.0f;
    static constexpr float highestDb = 24.0f;

private:
    friend struct ::UiTick;
    void timerCallback() override;
    /** Where the text goes on a screen area: the dark field behind it, the value's and the label's lines and sizes. */
    struct ValuePlace
    {
        juce::Rectangle<float> content, value, label;
        float cornerRadius = 0.0f, valueSize = 0.0f, labelSize = 0.0f;
    };
    static ValuePlace valuePlace (juce::Rectangle<float> area);

    /** The screen within the component. */
    juce::Rectangle<float> screenArea() const;
    /** Repaints the value and its label when what the screen shows is no longer what it showed at that level. */
    void repaintIfShownDifferently (float levelBefore, bool latchedBefore);
    void paintValue (juce::Graphics&, juce::Rectangle<float> area);

    float smoothedDb = lowestDb;
    float clipDb = -0.1f;
    float clipHoldMs = 1500.0f;
    bool clipLatched = false;
    double clipHoldRemaining = 0.0; // seconds
    CvCrt::BootStatic boot;
    CrtScreenLayers layers;
    CrtTextPicture valuePicture, labelPicture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusPanelComponent)
};
