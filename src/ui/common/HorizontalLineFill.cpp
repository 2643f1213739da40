#include "ui/common/HorizontalLineFill.h"

#include "ui/common/FractionalRectangleWithin.h"
#include "ui/common/SoftwareRendererState.h"

#include <algorithm>

namespace
{
using LineRendererState = juce::RenderingHelpers::SoftwareRendererSavedState;

/** The rectangle laid with the renderer's solid colour filler for the target's pixel format (its fillShape with a
    colour fill). */
void fillSolid (const LineRendererState& state, const FractionalRectangleWithin& rectangle)
{
    using namespace juce::RenderingHelpers;
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    const auto colour = state.fillType.colour.getPixelARGB();
    if (target.pixelFormat == juce::Image::ARGB)
        EdgeTableFillers::renderSolidFill (rectangle, target, colour, false, (juce::PixelARGB*) nullptr);
    else if (target.pixelFormat == juce::Image::RGB)
        EdgeTableFillers::renderSolidFill (rectangle, target, colour, false, (juce::PixelRGB*) nullptr);
    else
        EdgeTableFillers::renderSolidFill (rectangle, target, colour, false, (juce::PixelAlpha*) nullptr);
}
} // namespace

namespace HorizontalLineFill
{
void drawLine (juce::Graphics& g, float x0, float x1, float y, float thickness)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    const auto* rectangles = state != nullptr ? dynamic_cast<const LineRendererState::RectangleListRegionType*> (state->clip.get()) : nullptr;
    if (state == nullptr || state->transform.isRotated || ! state->fillType.isColour() || (state->clip != nullptr && rectangles == nullptr))
    {
        g.drawLine (x0, y, x1, y, thickness);
        return;
    }
    if (rectangles == nullptr)
        return;

    // The corners of the outline Path::addLineSegment makes of the line (a corner of each end), placed on the target
    // as the renderer's fillPath places a path's points.
    const juce::Line<float> line (x0, y, x1, y);
    const auto half = thickness * 0.5f;
    const auto transform = state->transform.getTransformWith ({});
    auto start = line.getPointAlongLine (0.0f, half), end = line.reversed().getPointAlongLine (0.0f, half);
    if (! transform.isIdentity())
    {
        start.applyTransform (transform);
        end.applyTransform (transform);
    }
    const auto rectangle = FractionalRectangleWithin::asOutline (std::min (start.x, end.x), std::min (start.y, end.y), std::max (start.x, end.x),
                                                                 std::max (start.y, end.y), rectangles->clip);
    if (rectangle.clipTooFragmented())
    {
        g.drawLine (x0, y, x1, y, thickness);
        return;
    }
    fillSolid (*state, rectangle);
}
} // namespace HorizontalLineFill
