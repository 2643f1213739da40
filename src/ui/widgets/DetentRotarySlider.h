#pragma once

#include "ui/common/UiTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's knob: a rotary slider that sticks to its parameter's default while dragged, returns to it from a
    "Reset to default" menu (right click or control-click), a double-click or an alt-click, and shows its value in a
    pill while touched when its owner hides the text box ("cvTransientValueText").

    The default and the parameter's identity come from the properties that KnobMeta::setupKnobMeta writes; a knob
    without them has no detent and no reset. Message thread only. */
class DetentRotarySlider : public juce::Slider
{
public:
    DetentRotarySlider();
    ~DetentRotarySlider() override;

    /** The slider property by which an owner asks for the value pill instead of a visible text box. */
    static const juce::Identifier transientValueText;

    /** The value pill's opacity as the fade has it now, 0..1. */
    float pillOpacity() const noexcept { return pillAlpha; }

    /** What the reset menu does with its result: item 1 returns the knob, if it still exists, to its default, as
        one operation of the user's (a change gesture for the host). */
    static void resetMenuChosen (juce::Component::SafePointer<DetentRotarySlider> knob, int chosenItemId);

    /** The user is operating the knob now: a press or drag, a wheel turn, a double-click, alt-click or menu reset
        is under way. Every change the user makes comes inside such an operation, which the slider announces with
        its drag notifications; a value set by code (a slider attachment delivering its parameter) comes outside. */
    bool isOperatedByUser() const noexcept { return userOperations > 0; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Eases the value pill and the text box again from the next tick: what they follow (hover, press, keyboard
        focus, enablement, the transient property, the text box itself) may have changed. Pointer, focus,
        enablement and child changes call it themselves; an owner that sets the transient property calls it. */
    void easeValuePill();

private:
    friend struct ::UiTick;

    /** The one 50 ms timer that eases the knobs' pills on the same tick: however many knobs a window holds, they
        wake the timer thread and the message thread once per tick. It ticks the knobs whose pill or text box may
        have to move (each new knob, and each one since easeValuePill) until they rest, and stops while none has
        anything to ease. A knob leaves it first thing at destruction. */
    class PillTicker;

    /** The timer that ticks this knob (and every other). */
    UiTimer& sharedTimer() const noexcept;

    void startedDragging() override;
    void stoppedDragging() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void enablementChanged() override;
    void childrenChanged() override;

    void showResetMenu();
    void applyDetent (const juce::ModifierKeys& keys);
    /** One easing step of the pill and the text box's opacity; gives whether the pill is still on its way. */
    bool updateTransientValueLabel();
    /** A step now, on a pointer event, and the tick's steps after it while the pill is on its way. */
    void stepValuePill();

    bool detentLatched = false;
    float pillAlpha = 0.0f;
    // The press that opened the reset menu: its drags and its release are not the slider's.
    bool pressOpenedMenu = false;
    int userOperations = 0;
    juce::SharedResourcePointer<PillTicker> pillTicker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetentRotarySlider)
};
