/*
 * Listens to a component's repaints by standing in as its cached image: the recorder writes each
 * invalidated area into the log's own vector.
 */
#include "ui/rig/RepaintLog.h"

namespace
{
class Recorder final : public juce::CachedComponentImage
{
public:
    Recorder (juce::Component& c, std::vector<juce::Rectangle<int>>& areas) : component (c), recorded (areas) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        recorded.push_back (component.getLocalBounds());
        // False tells the component to take the repaint no further.
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        recorded.push_back (area);
        return false;
    }
    void releaseResources() override {}

private:
    juce::Component& component;
    std::vector<juce::Rectangle<int>>& recorded;
};
} // namespace

RepaintLog::RepaintLog (juce::Component& c) : component (c)
{
    component.setCachedComponentImage (new Recorder (component, recorded));
}

RepaintLog::~RepaintLog()
{
    // The component owns the recorder, so this deletes it while the vector it refers to still
    // exists.
    component.setCachedComponentImage (nullptr);
}
