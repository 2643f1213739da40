#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

/** The scope's plot as a component of its own, laid exactly over the plot. It is opaque, so a frame's repaint of the
    plot paints nothing beneath it (neither the case around the plot nor the editor's backdrop), and it lets every
    mouse event through to the panel, which handles them. Message thread only. */
class ScopePlotSurface final : public juce::Component
{
public:
    /** `paintPlot` paints the plot in the panel's coordinates. */
    explicit ScopePlotSurface (std::function<void (juce::Graphics&)> paintPlot) : paintPlotInPanel (std::move (paintPlot))
    {
        setOpaque (true);
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        g.setOrigin (-getPosition());
        paintPlotInPanel (g);
    }

private:
    std::function<void (juce::Graphics&)> paintPlotInPanel;
};
