/*
 * Paints a drawing callback by wrapping it in a short-lived component for Painting::of.
 */
#include "ui/rig/Drawing.h"

namespace
{
class Drawn final : public juce::Component
{
public:
    explicit Drawn (const std::function<void (juce::Graphics&)>& drawWith) : draw (drawWith) {}
    void paint (juce::Graphics& g) override { draw (g); }

private:
    // Not a copy: the callback must outlive the component, as it does within drawing().
    const std::function<void (juce::Graphics&)>& draw;
};
} // namespace

Painting drawing (int width, int height, const std::function<void (juce::Graphics&)>& draw, juce::Colour background, float scale)
{
    Drawn component (draw);
    component.setSize (width, height);
    return Painting::of (component, scale, background);
}
