#include "ui/common/SoftwareRendererState.h"

namespace
{
/** The renderer keeps its states in a stack that only its subclasses may reach. */
struct StateOfRenderer final : juce::LowLevelGraphicsSoftwareRenderer
{
    static const juce::RenderingHelpers::SoftwareRendererSavedState* of (juce::LowLevelGraphicsContext& context)
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);
        return renderer == nullptr ? nullptr : &*(renderer->*(&StateOfRenderer::stack));
    }
};
} // namespace

const juce::RenderingHelpers::SoftwareRendererSavedState* softwareRendererState (juce::LowLevelGraphicsContext& context)
{
    return StateOfRenderer::of (context);
}
