#pragma once

#include "ui/theme/CustomLookAndFeel.h"
#include "ui/theme/HeaderLook.h"

#include <functional>
#include <memory>
#include <vector>

/** The light metal of the panels on which most of the editor's widgets sit. */
inline const juce::Colour panelBackdrop = HeaderLook::metalBaseTop;

/** A card whose widgets are drawn by the editor's look and feel, which the card owns and sets on itself, so that its
    widgets inherit it as the editor's children do. */
class ThemedCard : public juce::Component
{
public:
    ThemedCard() { setLookAndFeel (&lookAndFeel); }
    ~ThemedCard() override
    {
        widgets.clear();
        setLookAndFeel (nullptr);
    }

    /** Shows the widget at the bounds and keeps it. */
    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget, juce::Rectangle<int> bounds)
    {
        auto& added = *widget;
        added.setBounds (bounds);
        addAndMakeVisible (added);
        widgets.push_back (std::move (widget));
        return added;
    }

    /** Drawing over the widgets, with the look and feel at hand. */
    std::function<void (juce::Graphics&, CustomLookAndFeel&)> paintOver;

    void paintOverChildren (juce::Graphics& g) override
    {
        if (paintOver != nullptr)
            paintOver (g, lookAndFeel);
    }

    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };

private:
    std::vector<std::unique_ptr<juce::Component>> widgets;
};
