#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Records the areas that a component is asked to repaint, its children's repaints included (in its coordinates),
    without a window: a stand-in for its cached image takes them. A component that shows the log paints nothing while
    it is installed; its children still record their repaints through it once the component is visible. */
class RepaintLog
{
public:
    explicit RepaintLog (juce::Component& component);
    ~RepaintLog();

    RepaintLog (const RepaintLog&) = delete;
    RepaintLog& operator= (const RepaintLog&) = delete;

    /** The areas since the last clear, in order; a repaint of the whole component is its local bounds. */
    const std::vector<juce::Rectangle<int>>& areas() const { return recorded; }
    void clear() { recorded.clear(); }

private:
    juce::Component& component;
    std::vector<juce::Rectangle<int>> recorded;
};
