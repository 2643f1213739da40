#pragma once

#include "ui/widgets/ScopeFeed.h"
#include "ui/widgets/SectionID.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/** The base of every section panel: the brushed-metal frame with its header plate, icon and embossed title; the
    power LED with its hover glow, tooltip and click; while the section is switched off, the veil over its body, the
    "OFF" pill and greyed controls. It reports presses, drags and wheel turns anywhere on the panel (its controls
    included) as section focus, and sends its controls' readouts to the scope.

    Subclasses add their controls and layout, set onParam and onLedClicked; the editor sets sectionId, onSectionFocus
    and onScopeEvent. Message thread only. */
class SectionBase : public juce::Component,
                    public juce::TooltipClient
{
public:
    explicit SectionBase (const juce::String& title);
    ~SectionBase() override;

    const juce::String& getTitle() const noexcept { return title; }

    SectionID sectionId = SectionID::input;

    /** Fired first on every press on the panel. */
    std::function<void (SectionID)> onSectionPressed;
    /** Fired on every press (after onSectionPressed), drag and wheel turn on the panel or one of its controls. */
    std::function<void (SectionID)> onSectionFocus;
    /** Receives the reports of emitScopeEventTyped and emitScopeEvent. */
    std::function<void (const ScopeFeed::FocusEvent&)> onScopeEvent;
    /** Fired when a press and its release both land on the power LED or on its "ON"/"OFF" word. */
    std::function<void()> onLedClicked;

    /** The section's on/off parameter (its raw value, read only); null: the panel is always live. */
    const std::atomic<float>* onParam = nullptr;

    /** There is an on-parameter and it reads at least 0.5. */
    bool isSectionOn() const;
    /** There is no on-parameter, or the section is on. */
    bool isSectionLive() const;

    /** Greys the controls while the section is not live: labels stay enabled at alpha 0.84, every other child is
        disabled; back to live, alpha 1 and enabled. Touches nothing while the live state stays as it was. Both paint
        routines call it first; subclasses add their own rules and call it from their periodic updates. */
    virtual void updateSectionInteractivityAndLook();

    /** A hook for subclasses; the base does nothing. */
    virtual void onFocusChanged (bool focused);

    /** The LED's state and what a click does, while the mouse is over the LED or its word; empty otherwise. */
    juce::String getTooltip() override;

    /** Sends the scope a report of this section's control: frequencies below 0 become 0, the value is limited to
        0..1, stamped with the time. Nothing without a receiver. */
    void emitScopeEventTyped (ScopeFeed::OverlayKind kind, juce::String label, float loHz, float hiHz, float norm);
    /** The same, of the kind that the scope shows as text. */
    void emitScopeEvent (juce::String label, float loHz, float hiHz, float norm);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

protected:
    /** Where the switch's drawn word lies (the "ON"/"OFF" pill beside the LED), which a click switches as the LED
        does; empty without an on-parameter, when no pill is drawn. A panel that draws the word elsewhere says where. */
    virtual juce::Rectangle<int> switchWordBounds() const;

    /** The live state the controls were last greyed or restored for. */
    bool wasLive() const noexcept { return live; }

    /** Whether the clip reaches anything the panel paints, its shadow included. Its painting is unclipped, so the
        framework asks it to paint whenever the bounds of everything being repainted at once meet it, also when only
        far-apart areas on either side of it changed: whatever a section paints itself starts with this. */
    bool clipReachesPanel (juce::Graphics&) const;

private:
    /** The LED's square or the switch's word: what takes the switch's clicks. */
    bool inSwitchZone (const juce::MouseEvent&) const;
    void updateLedTooltip (bool hovered);
    void repaintHeader();
    void focus();

    juce::String title;
    // The brushed texture's rows, fixed for the panel, so that every painting of it is the same.
    int textureSeed;
    bool live = true;
    bool ledHovered = false;
    bool ledPressed = false;
    juce::String tooltipText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionBase)
};
