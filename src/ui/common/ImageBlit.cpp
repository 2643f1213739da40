#include "ui/common/ImageBlit.h"

#include "ui/common/DrawWithinEach.h"

#include <cmath>
#include <optional>

namespace
{
using RendererState = juce::RenderingHelpers::SoftwareRendererSavedState;

/** The software renderer keeps its clip and transform in a stack of states that only its subclasses may read. */
struct SoftwareRendererState final : juce::LowLevelGraphicsSoftwareRenderer
{
    static const RendererState* of (juce::LowLevelGraphicsContext& context)
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);
        return renderer == nullptr ? nullptr : &*(renderer->*(&SoftwareRendererState::stack));
    }
};

bool isWhole (float value) noexcept
{
    return std::abs (value - std::round (value)) < 1.0e-3f;
}

/** The whole-pixel shift a transform is, if it is one: its linear part is the identity closely enough that no pixel
    of an image thousands of pixels wide lands a tenth of a pixel away. */
std::optional<juce::Point<int>> wholeShift (const juce::AffineTransform& t) noexcept
{
    constexpr float tolerance = 1.0e-5f;
    if (std::abs (t.mat00 - 1.0f) > tolerance || std::abs (t.mat11 - 1.0f) > tolerance || std::abs (t.mat01) > tolerance || std::abs (t.mat10) > tolerance
        || ! isWhole (t.mat02) || ! isWhole (t.mat12))
        return std::nullopt;
    return juce::Point<int> (juce::roundToInt (t.mat02), juce::roundToInt (t.mat12));
}

/** Maps logical rectangles to device pixels where the context is a whole-number scale and a whole-pixel shift. */
struct WholeDeviceMapping
{
    int scale = 1;
    juce::Point<int> shift;

    static std::optional<WholeDeviceMapping> of (const juce::AffineTransform& device) noexcept
    {
        const auto scale = std::round (device.mat00);
        if (scale < 1.0f)
            return std::nullopt;
        const auto shift = wholeShift (device.followedBy (juce::AffineTransform::scale (1.0f / scale, 1.0f / scale, device.mat02, device.mat12)));
        if (! shift.has_value())
            return std::nullopt;
        return WholeDeviceMapping { (int) scale, *shift };
    }

    juce::Rectangle<int> operator() (juce::Rectangle<int> logical) const noexcept
    {
        return { logical.getX() * scale + shift.x, logical.getY() * scale + shift.y, logical.getWidth() * scale, logical.getHeight() * scale };
    }
};
} // namespace

bool blitImageWithinClip (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, const juce::RectangleList<int>* within)
{
    const auto* state = SoftwareRendererState::of (g.getInternalContext());
    if (state == nullptr || ! image.isValid())
        return false;
    const auto device = state->transform.getTransform();
    const auto origin = wholeShift (placement.followedBy (device));
    const auto mapping = within == nullptr ? std::optional<WholeDeviceMapping> (WholeDeviceMapping {}) : WholeDeviceMapping::of (device);
    if (! origin.has_value() || ! mapping.has_value())
        return false;
    if (state->clip == nullptr)
        return true;

    const juce::Rectangle<int> imageArea (origin->x, origin->y, image.getWidth(), image.getHeight());
    const auto copyPart = [&] (juce::Rectangle<int> part)
    {
        if (part.isEmpty())
            return;
        const auto inImage = part - *origin;
        g.drawImageTransformed (image.getClippedImage (inImage), juce::AffineTransform::translation ((float) inImage.getX(), (float) inImage.getY()).followedBy (placement));
    };
    const auto copyWithin = [&] (juce::Rectangle<int> clipArea)
    {
        const auto visible = clipArea.getIntersection (imageArea);
        if (within == nullptr)
            copyPart (visible);
        else if (! visible.isEmpty())
            for (const auto& area : *within)
                copyPart (visible.getIntersection ((*mapping) (area)));
    };

    // A clip of rectangles gives each its own parts; any other clip (a path's) is met by the part within its bounds.
    if (const auto* rectangles = dynamic_cast<const RendererState::RectangleListRegionType*> (state->clip.get()))
        for (const auto& clipArea : rectangles->clip)
            copyWithin (clipArea);
    else
        copyWithin (state->clip->getClipBounds());
    return true;
}

void layImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, const juce::RectangleList<int>* within)
{
    if (blitImageWithinClip (g, image, placement, within))
        return;
    if (within == nullptr)
        g.drawImageTransformed (image, placement);
    else
        drawWithinEach (g, *within, [&] (juce::Graphics& area)
                        { area.drawImageTransformed (image, placement); });
}
