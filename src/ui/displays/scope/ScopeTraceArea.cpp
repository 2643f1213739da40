#include "ui/displays/scope/ScopeTraceArea.h"

namespace ScopeTraceArea
{
void closeAlongBottom (juce::Path& area, const juce::Path& trace, juce::Rectangle<int> plot)
{
    area = trace;
    area.lineTo ((float) plot.getRight(), (float) plot.getBottom());
    area.lineTo ((float) plot.getX(), (float) plot.getBottom());
    area.closeSubPath();
}

void fill (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<int> plot, const juce::ColourGradient& gradient, float opacity, juce::Path& outline)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setGradientFill (gradient);
    g.setOpacity (opacity);
    closeAlongBottom (outline, trace, plot);
    g.fillPath (outline);
}
} // namespace ScopeTraceArea
