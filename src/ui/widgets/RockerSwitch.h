#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The header's two-position rocker: a metal body with two keys, the selected one lit in its accent colour, engraved
    captions. A release on the other half switches it; presses and drags do nothing. Its owner writes the labels,
    colours, variant and position directly and repaints. Message thread only. */
class RockerSwitch : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    RockerSwitch() = default;
    ~RockerSwitch() override = default;

    /** Called with the new position (true = left) after a change by the mouse. */
    std::function<void (bool)> onChange;

    juce::String leftLabel { "L" };
    juce::String rightLabel { "R" };
    bool isLeft = true;
    /** 0: the channel style; 1: the mode style, with larger captions and a status dot on the right key. */
    int variant = 0;
    juce::Colour leftColour { 0xff14cdc0 };
    juce::Colour rightColour { 0xffff961e };

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void paintBody (juce::Graphics&, juce::Rectangle<float> body, float corner) const;
    void paintKey (juce::Graphics&, juce::Rectangle<int> key, bool lit, juce::Colour colour) const;
    void paintCaption (juce::Graphics&, juce::Rectangle<int> key, const juce::String& caption, bool lit) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RockerSwitch)
};
