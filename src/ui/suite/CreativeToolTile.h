#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of the Vocal Tools window's four tool tiles: a dark card with its module's name, a subtitle and a dot that
    lights while the module is on, outlined and underlined in the module's accent while its module is the one shown.
    Triggered on mouse-down; never takes the keyboard focus. Message thread only. */
class CreativeToolTile : public juce::Button
{
public:
    CreativeToolTile (const juce::String& title, const juce::String& subtitle, const juce::String& tooltip);
    ~CreativeToolTile() override;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    bool isSelected() const noexcept { return selected; }
    bool isModuleActive() const noexcept { return moduleActive; }

    /** Each repaints the tile only when the flag changed. */
    void setSelected (bool shouldBeSelected);
    void setModuleActive (bool active);

    /** The tile's accent: orange for "Delay", ff8fb4ff for "Reverb", teal for any other. */
    juce::Colour accent() const;

    void paintButton (juce::Graphics&, bool hovered, bool pressed) override;

private:
    void paintText (juce::Graphics&, bool hasHalo) const;

    juce::String title;
    juce::String subtitle;
    bool selected = false;
    bool moduleActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreativeToolTile)
};
