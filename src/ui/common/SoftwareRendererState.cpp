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
#if defined(CORVANE_PLAIN_RENDERING) && CORVANE_PLAIN_RENDERING
    // Built to draw through juce::Graphics alone: every fast path finds no renderer of its kind and takes its plain
    // drawing.
    juce::ignoreUnused (context);
    return nullptr;
#else
    return StateOfRenderer::of (context);
#endif
}

std::optional<juce::AffineTransform> uprightDeviceTransform (juce::LowLevelGraphicsContext& context)
{
    const auto* state = softwareRendererState (context);
    if (state == nullptr)
        return std::nullopt;
    const auto device = state->transform.getTransform();
    if (device.mat01 != 0.0f || device.mat10 != 0.0f || device.mat00 <= 0.0f || device.mat00 != device.mat11)
        return std::nullopt;
    return device;
}
