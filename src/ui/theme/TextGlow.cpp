#include "ui/theme/TextGlow.h"

#include <cmath>
#include <utility>
#include <vector>

namespace TextGlow
{
namespace
{
/** The text over the area, at the pixel density, in the colour at full strength: its alpha is how much of each pixel
    the text covers as the renderer covers it in that colour. */
juce::Image coverageOf (const juce::GlyphArrangement& text, juce::Colour colour, juce::Rectangle<int> area, float scale)
{
    juce::Image coverage (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) area.getWidth() * scale)),
                          juce::jmax (1, (int) std::ceil ((float) area.getHeight() * scale)), true);
    juce::Graphics mask (coverage);
    mask.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    mask.setColour (colour.withAlpha ((juce::uint8) 0xff));
    text.draw (mask);
    return coverage;
}

/** Where each row of an image holds any alpha: the first column and one past the last (equal when none). */
std::vector<std::pair<int, int>> inkedSpans (const juce::Image::BitmapData& pixels, int width, int height)
{
    std::vector<std::pair<int, int>> spans ((size_t) height, { 0, 0 });
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
        auto first = 0, end = width;
        while (first < end && row[first].getAlpha() == 0)
            ++first;
        while (end > first && row[end - 1].getAlpha() == 0)
            --end;
        spans[(size_t) y] = { first, end };
    }
    return spans;
}

/** The copies laid in turn over nothing, each pixel blended as a glyph's fill blends it (a fully covered pixel takes
    the colour, a partly covered one the colour at its coverage), so that each step rounds as drawing it would. */
juce::Image haloOf (const juce::Image& coverage, std::span<const Layer> layers, juce::Colour colour, float scale)
{
    const auto width = coverage.getWidth(), height = coverage.getHeight();
    juce::Image halo (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData source (coverage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (halo, juce::Image::BitmapData::readWrite);
    const auto spans = inkedSpans (source, width, height);
    for (const auto& layer : layers)
    {
        const auto ink = colour.withAlpha (layer.alpha).getPixelARGB();
        const auto dx = juce::roundToInt ((float) layer.offset.x * scale);
        const auto dy = juce::roundToInt ((float) layer.offset.y * scale);
        for (int y = juce::jmax (0, dy); y < juce::jmin (height, height + dy); ++y)
        {
            const auto [first, end] = spans[(size_t) (y - dy)];
            const auto* covered = reinterpret_cast<const juce::PixelARGB*> (source.getLinePointer (y - dy)) - dx;
            auto* row = reinterpret_cast<juce::PixelARGB*> (target.getLinePointer (y));
            for (int x = juce::jmax (0, first + dx); x < juce::jmin (width, end + dx); ++x)
            {
                const auto level = covered[x].getAlpha();
                if (level == 0xff)
                    row[x].blend (ink);
                else if (level != 0)
                    row[x].blend (ink, level);
            }
        }
    }
    return halo;
}
} // namespace

void draw (juce::Graphics& g, const juce::GlyphArrangement& text, juce::Rectangle<int> area, juce::Colour colour, std::span<const Layer> layers)
{
    if (text.getNumGlyphs() == 0 || area.isEmpty() || layers.empty())
        return;
    int reach = 0;
    for (const auto& layer : layers)
        reach = juce::jmax (reach, std::abs (layer.offset.x), std::abs (layer.offset.y));
    const auto covered = area.expanded (reach);
    if (! g.clipRegionIntersects (covered))
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto coverage = coverageOf (text, colour, covered, scale);
    const auto halo = haloOf (coverage, layers, colour, scale);

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (halo, juce::AffineTransform::scale (1.0f / scale).translated ((float) covered.getX(), (float) covered.getY()));
}
} // namespace TextGlow
