/*
 * Each layer's shape is painted once into an image that later frames only lay down again. A place
 * splits into a whole device pixel, which just moves the image, and a half-pixel phase, which
 * picks one of the layer's four images. Places must come from wordPlace, because an image painted
 * at one phase is reused for every place that falls in the same slot.
 */
#include "ui/displays/scope/ScopeMasterAutoWordLayers.h"

#include "ui/render/ImageBlit.h"
#include "ui/render/InkedParts.h"

#include <cmath>

juce::Point<float> ScopeMasterAutoWordLayers::wordPlace (juce::Point<float> place, float pixelScale) noexcept
{
    // At a scale of 1.5, 10.2 gives round (30.6) / 3 = 10.333, which is device pixel 15.5.
    const auto halves = [pixelScale] (float v)
    { return std::round (2.0f * v * pixelScale) / (2.0f * pixelScale); };
    return { halves (place.x), halves (place.y) };
}

void ScopeMasterAutoWordLayers::forget()
{
    for (auto& layer : pictures)
        for (auto& picture : layer)
            picture = {};
}

void ScopeMasterAutoWordLayers::lay (juce::Graphics& g, int layer, int shapes, const juce::Path& shape, juce::Point<float> place, juce::Point<float> offset,
                                     juce::Colour colour, float alpha)
{
    jassert (layer >= 0 && layer < maxLayers);
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (shapes != shapesMadeFrom || std::abs (scale - pixelScale) > 1.0e-4f * scale)
    {
        forget();
        shapesMadeFrom = shapes;
        pixelScale = scale;
    }
    const auto device = place * scale;
    // Floor, not truncation, keeps the phase from going negative: -0.5 gives pixel -1 and phase
    // 0.5.
    const juce::Point<int> whole ((int) std::floor (device.x), (int) std::floor (device.y));
    const auto phase = device - whole.toFloat(); // 0 or a half, across and down
    auto& picture = pictures[(size_t) layer][(phase.x > 0.25f ? 1u : 0u) + (phase.y > 0.25f ? 2u : 0u)];
    const auto opaque = colour.withAlpha (1.0f);
    if (! picture.image.isValid() || picture.colour != opaque)
    {
        // Only the phase goes in, not the whole pixel, so the picture stays usable wherever the
        // word moves.
        const auto toPicture = juce::AffineTransform::scale (scale).translated (phase + offset * scale);
        const auto pixels = shape.getBoundsTransformed (toPicture).getSmallestIntegerContainer().expanded (1);
        picture.corner = pixels.getPosition();
        picture.colour = opaque;
        picture.image = juce::Image (juce::Image::ARGB, std::max (pixels.getWidth(), 1), std::max (pixels.getHeight(), 1), true);
        {
            juce::Graphics canvas (picture.image);
            canvas.setColour (opaque);
            canvas.fillPath (shape, toPicture.translated (-picture.corner.toFloat()));
        }
        picture.inked = inkedParts (picture.image);
        ++timesPainted;
    }
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Dividing by the scale cancels the context's own, so one image pixel covers one device pixel.
    const auto corner = (whole + picture.corner).toFloat() / scale;
    layInkedImage (g, picture.image, juce::AffineTransform::scale (1.0f / scale).translated (corner), picture.inked);
}
