#pragma once

#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The pill-shaped caption button of the panels (AUTO, DELTA, shortcut and mode chips). Clicking toggles it, unless
    its owner turns that off to make it momentary (lit while held). It glows orange while lit and, while an AUTO pass
    listens, fills from the left with its progress, which the owner writes or lets a timed sweep advance.
    Message thread only. */
class ChipButton : public juce::Button,
                   private UiTimer
{
public:
    explicit ChipButton (const juce::String& caption);
    ~ChipButton() override;

    /** The width a chip needs for the caption: 26, or the caption's width rounded up plus 10 when wider than 16. */
    static int widthForText (const juce::String& caption);
    /** The same for a caption of the measured width. */
    static int widthForMeasuredText (float captionWidth);

    /** The fill, 0..1; strictly between 0.001 and 0.999 it shows as progress. */
    float progress = 0.0f;
    /** How long a sweep takes from 0 to 1. */
    int animationDurationMs = 3000;
    /** When the running sweep began, on the interface's millisecond counter. */
    juce::uint32 animationStartMs = 0;
    /** The caption's colour while not lit; transparent: the default ink. */
    juce::Colour textColour;

    /** Starts a sweep from now: every 33 ms the progress follows the time since, and the sweep stops at 1. */
    void startSweep();
    /** Ends the sweep where it is. */
    void stopSweep();

    /** Lights the chip whatever its own state, for something its owner shows (a pass listening behind a momentary
        chip, which a click must not darken). Repaints when it changes. */
    void setHeldLit (bool lit);
    bool isHeldLit() const noexcept { return heldLit; }

    /** A click of the user's (by the mouse, a key or an accessibility action) is being handled now. False while a
        button attachment sets the chip's state with notification, which runs its listeners and onClick too. */
    bool isOperatedByUser() const noexcept { return userClicking; }

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void internalClickCallback (const juce::ModifierKeys&) override;

private:
    friend struct ::UiTick;

    void timerCallback() override;

    bool heldLit = false;

    bool userClicking = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChipButton)
};
