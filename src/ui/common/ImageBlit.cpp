#include "ui/common/ImageBlit.h"

#include "ui/common/DrawWithinEach.h"
#include "ui/common/PixelRows.h"
#include "ui/common/SoftwareRendererState.h"

#include <cmath>
#include <optional>

namespace
{
using RendererState = juce::RenderingHelpers::SoftwareRendererSavedState;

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

/** Whether the renderer's laying of the image's pixels over its target's is one that `copyRows` does: an ARGB
    image over a premultiplied ARGB target, at any opacity. */
bool copiesRowsItself (const RendererState& state, const juce::Image& image) noexcept
{
    return state.image.getFormat() == juce::Image::ARGB && image.getFormat() == juce::Image::ARGB;
}

/** How the renderer scales an ARGB image's pixels at an opacity (its alpha, 0 to 255) when it lays them through a
    rectangle: the first pixel of each row by the alpha plus one, the rest of the row by 255 times that over 256, and
    either as a whole (256) once that is 254 or more. */
struct RowScaling
{
    juce::uint32 first, rest;

    static RowScaling of (juce::uint8 alpha) noexcept
    {
        const auto first = (juce::uint32) alpha + 1, rest = (255 * first) >> 8;
        return { first, rest < 0xfe ? rest : 256 };
    }
};

/** Lays the image's `from` area on the target's pixels at `to` as the renderer would, row by row: an opaque image at
    full opacity replaces the target's pixels (the renderer's blend of a pixel of alpha 255 leaves nothing of the one
    beneath), which is a copy of its rows, in one piece where both images' rows follow on from each other. The area's
    first column is the first of the renderer's rows through the clip only where `startsRows`; elsewhere (a part of
    them left of which only clear pixels lie) it is scaled as the rest. */
void copyRows (const RendererState& state, const juce::Image& image, ImageAlpha alpha, juce::Rectangle<int> from, juce::Point<int> to, bool startsRows)
{
    auto targetImage = state.image;
    const juce::Image::BitmapData target (targetImage, to.x, to.y, from.getWidth(), from.getHeight(), juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (image, from.getX(), from.getY(), from.getWidth(), from.getHeight());
    auto scaling = RowScaling::of (state.fillType.colour.getAlpha());
    if (! startsRows)
        scaling.first = scaling.rest;
    if (alpha == ImageAlpha::opaque && scaling.first == 256 && scaling.rest == 256)
    {
        PixelRows::copyPixels (source, target);
        return;
    }
    for (int y = 0; y < from.getHeight(); ++y)
    {
        auto* row = target.getLinePointer (y);
        const auto* pixels = source.getLinePointer (y);
        if (scaling.first == scaling.rest)
        {
            PixelRows::blendArgbOver (row, pixels, from.getWidth(), scaling.rest);
            continue;
        }
        PixelRows::blendArgbOver (row, pixels, 1, scaling.first);
        PixelRows::blendArgbOver (row + target.pixelStride, pixels + source.pixelStride, from.getWidth() - 1, scaling.rest);
    }
}
} // namespace

std::optional<juce::AffineTransform> nearestWholePixelPlacement (juce::Graphics& g)
{
    const auto device = uprightDeviceTransform (g.getInternalContext());
    if (! device.has_value())
        return std::nullopt;
    // The renderer's rounding of a shift to whole pixels, in 256ths of a pixel.
    const auto nearest = [] (float at)
    { return (float) (((int) (at * 256.0f) + 128) >> 8); };
    return juce::AffineTransform::translation (nearest (device->mat02), nearest (device->mat12)).followedBy (device->inverted());
}

void layInkedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, const juce::RectangleList<int>& inked)
{
    if (inked.isEmpty() || blitImageWithinClip (g, image, placement, ImageAlpha::any, &inked))
        return;
    juce::RectangleList<int> around;
    for (const auto& part : inked)
        around.add (part.toFloat().transformedBy (placement).getSmallestIntegerContainer());
    drawWithinEach (g, around, [&] (juce::Graphics& within)
                    { within.drawImageTransformed (image, placement); });
}

bool blitImageWithinClip (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, ImageAlpha alpha, const juce::RectangleList<int>* inked)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || ! image.isValid())
        return false;
    const auto origin = wholeShift (placement.followedBy (state->transform.getTransform()));
    if (! origin.has_value())
        return false;
    if (state->clip == nullptr)
        return true;

    // A clip of rectangles gives each its own parts, which lie wholly within it: where the renderer's laying of them is
    // one copyRows does, their rows are laid here directly. Any other clip (a path's) is met by the part within its
    // bounds, drawn through the clip.
    const auto* rectangles = dynamic_cast<const RendererState::RectangleListRegionType*> (state->clip.get());
    const bool ownRows = rectangles != nullptr && copiesRowsItself (*state, image)
                         && state->image.getBounds().contains (state->clip->getClipBounds());
    const juce::Rectangle<int> imageArea (origin->x, origin->y, image.getWidth(), image.getHeight());
    const auto layPart = [&] (juce::Rectangle<int> inImage, bool fromClipEdge)
    {
        if (ownRows)
            copyRows (*state, image, alpha, inImage, inImage.getPosition() + *origin, fromClipEdge);
        else
            g.drawImageTransformed (image.getClippedImage (inImage), juce::AffineTransform::translation ((float) inImage.getX(), (float) inImage.getY()).followedBy (placement));
    };
    const auto copyPart = [&] (juce::Rectangle<int> part)
    {
        if (part.isEmpty())
            return;
        const auto inImage = part - *origin;
        if (inked == nullptr)
        {
            layPart (inImage, true);
            return;
        }
        // The renderer's rows through this part of the clip start at its left edge, whatever is clear there.
        for (const auto& inkedArea : *inked)
            if (const auto laid = inImage.getIntersection (inkedArea); ! laid.isEmpty())
                layPart (laid, laid.getX() == inImage.getX());
    };
    if (rectangles != nullptr)
        for (const auto& clipArea : rectangles->clip)
            copyPart (clipArea.getIntersection (imageArea));
    else
        copyPart (state->clip->getClipBounds().getIntersection (imageArea));
    return true;
}

void layImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement)
{
    if (! blitImageWithinClip (g, image, placement))
        g.drawImageTransformed (image, placement);
}

std::optional<PixelTarget> PixelTarget::of (juce::Graphics& g, const juce::AffineTransform& placement)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || state->clip == nullptr)
        return std::nullopt;
    // As layImage copies the image's rows within rectangles itself: the image's pixels on the target's, shifted by
    // whole pixels.
    const auto device = state->transform.getTransform();
    const auto origin = wholeShift (placement.followedBy (device));
    const auto* rectangles = dynamic_cast<const RendererState::RectangleListRegionType*> (state->clip.get());
    if (! origin.has_value() || rectangles == nullptr || state->image.getFormat() != juce::Image::ARGB || state->fillType.colour.getAlpha() != 0xff
        || ! state->image.getBounds().contains (state->clip->getClipBounds()))
        return std::nullopt;
    return PixelTarget { state->image, *origin, &rectangles->clip };
}
