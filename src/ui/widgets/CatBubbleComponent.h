#pragma once

#include "ui/common/UiTimer.h"
#include "ui/theme/CatSpeech.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct UiTick;

/** The mascot's speech bubble: a light card with an orange outline whose tail points at an anchor (the logo mark). It
    shows at once, stays for a given time and then fades out over about a third of a second. It takes no mouse clicks
    and sits on top of its parent's other children. Message thread only. */
class CatBubbleComponent : public juce::Component,
                           private UiTimer
{
public:
    CatBubbleComponent();

    /** Shows the text with the tail's tip at the anchor (in the parent's coordinates) for the duration, replacing
        whatever the bubble showed or was fading out: the size is taken from the text, the bubble is kept 4 px inside
        its parent, the opacity is full and the timer restarts. */
    void show (const juce::String& text, int durationMs, juce::Point<int> anchor);

    /** Starts the fade-out at the next tick, whatever time the bubble had left; the next show cancels the request. */
    void fadeNow();

    /** Where the bubble goes for a text of the given size: above the anchor with the tail's end 2 px above its
        bottom edge; where that would reach above the parent's area less 4 px, below the anchor with the tail's end
        2 px below its top edge instead. Constrained to the parent's area less 4 px on every side (unconstrained
        without a parent). */
    struct Place
    {
        juce::Rectangle<int> bounds;
        bool tailUp = false;

        bool operator== (const Place&) const = default;
    };
    static Place placeFor (juce::Point<int> textSize, juce::Point<int> anchor, const juce::Component* parent);

    const juce::String& getText() const noexcept { return bubbleText; }
    juce::Point<float> getTailTip() const noexcept { return tailTip; }
    /** Whether the bubble stands below its anchor, its tail rising from its top edge. */
    bool isTailUp() const noexcept { return tailUp; }
    float getFadeAlpha() const noexcept { return fadeAlpha; }
    /** How many times the bubble has been painted anew rather than copied from its picture. */
    int getPaints() const noexcept { return picture.getPaints(); }

    void paint (juce::Graphics&) override;

    static constexpr int tickIntervalMs = 33;
    /** What the bubble adds to its text's size: margins and the 80 px beside the body (below it, or above it when the
        tail points up) that hold the tail. */
    static constexpr int extraWidth = 46;
    static constexpr int extraHeight = 102;

private:
    friend struct ::UiTick;
    void timerCallback() override;
    bool hideTimeHasPassed() const;

    juce::String bubbleText;
    juce::Point<float> tailTip;
    bool tailUp = false;
    juce::uint32 hideAtMs = 0;
    float fadeAlpha = 0.0f;
    bool fadeRequested = false;
    // Things beneath the bubble that repaint (the logo's beat) repaint it too: it is copied from its picture.
    catspeech::KeptBubble picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatBubbleComponent)
};
