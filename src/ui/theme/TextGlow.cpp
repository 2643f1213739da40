#include "ui/theme/TextGlow.h"

#include "ui/render/ClearedImage.h"
#include "ui/render/PixelRows.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace TextGlow
{
namespace
{
/** Clear ARGB images kept from one glow to the next, a few sizes of them (a screen's lines come in a few sizes): making
    them afresh for every line, allocated and cleared, cost a good part of the glow. */
class KeptImages
{
public:
    /** A clear image of that size: a kept one cleared, or a new one in place of the one asked for longest ago. */
    juce::Image& clear (int width, int height)
    {
        const auto fits = [width, height] (const juce::Image& image)
        { return image.getWidth() == width && image.getHeight() == height && image.getReferenceCount() == 1; };
        auto* chosen = &kept.front();
        for (auto& entry : kept)
        {
            if (fits (entry.image))
            {
                chosen = &entry;
                break;
            }
            if (entry.lastAsked < chosen->lastAsked)
                chosen = &entry;
        }
        chosen->lastAsked = ++asked;
        return clearedImage (chosen->image, juce::Image::ARGB, width, height);
    }

private:
    struct Entry
    {
        juce::Image image;
        std::uint64_t lastAsked = 0;
    };
    std::array<Entry, 4> kept;
    std::uint64_t asked = 0;
};

/** What a glow is worked out in, kept for the next (glows are drawn on the message thread alone). */
struct Workspace
{
    KeptImages coverages, halos;
    std::vector<std::pair<int, int>> spans;
    std::vector<juce::uint32> ink;
};

Workspace& workspace()
{
    static Workspace kept;
    return kept;
}

/** The text over the area, at the pixel density, in the colour at full strength: its alpha is how much of each pixel
    the text covers as the renderer covers it in that colour. */
const juce::Image& coverageOf (const juce::GlyphArrangement& text, juce::Colour colour, juce::Rectangle<int> area, float scale)
{
    auto& coverage = workspace().coverages.clear (juce::jmax (1, (int) std::ceil ((float) area.getWidth() * scale)),
                                                  juce::jmax (1, (int) std::ceil ((float) area.getHeight() * scale)));
    juce::Graphics mask (coverage);
    mask.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    mask.setColour (colour.withAlpha ((juce::uint8) 0xff));
    text.draw (mask);
    return coverage;
}

/** Where each row of an image holds any alpha: the first column and one past the last (equal when none). */
void inkedSpans (std::vector<std::pair<int, int>>& spans, const juce::Image::BitmapData& pixels, int width, int height)
{
    spans.assign ((size_t) height, { 0, 0 });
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
}

/** The ink at each pixel's coverage as a glyph's fill lays it there: the colour itself where the text covers the
    pixel fully, else each of its channels scaled by the coverage (juce::PixelARGB::blend's extra alpha), none where
    the text does not reach. Premultiplied ARGB pixels, `width` to a row, made only within each row's inked span. */
void inkAtCoverage (std::vector<juce::uint32>& ink, const juce::Image::BitmapData& coverage, const std::vector<std::pair<int, int>>& spans, int width, juce::Colour colour)
{
    constexpr juce::uint32 evenBytes = 0x00ff00ff;
    const auto full = colour.getPixelARGB().getNativeARGB();
    ink.resize ((size_t) width * spans.size());
    for (int y = 0; y < (int) spans.size(); ++y)
    {
        const auto* covered = reinterpret_cast<const juce::PixelARGB*> (coverage.getLinePointer (y));
        auto* row = ink.data() + (size_t) y * (size_t) width;
        for (int x = spans[(size_t) y].first; x < spans[(size_t) y].second; ++x)
        {
            const juce::uint32 level = covered[x].getAlpha();
            row[x] = level == 0xff ? full : ((((full & evenBytes) * level) >> 8) & evenBytes) | ((((full >> 8) & evenBytes) * level) & ~evenBytes);
        }
    }
}

/** The copies laid in turn over nothing, each pixel blended as a glyph's fill blends it (a fully covered pixel takes
    the colour, a partly covered one the colour at its coverage), so that each step rounds as drawing it would. */
const juce::Image& haloOf (const juce::Image& coverage, std::span<const Layer> layers, juce::Colour colour, float scale)
{
    const auto width = coverage.getWidth(), height = coverage.getHeight();
    auto& kept = workspace();
    auto& halo = kept.halos.clear (width, height);
    auto& spans = kept.spans;
    auto& ink = kept.ink;
    const juce::Image::BitmapData source (coverage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (halo, juce::Image::BitmapData::readWrite);
    inkedSpans (spans, source, width, height);
    std::optional<juce::uint8> inkAlpha;
    for (const auto& layer : layers)
    {
        if (inkAlpha != layer.alpha)
        {
            inkAtCoverage (ink, source, spans, width, colour.withAlpha (layer.alpha));
            inkAlpha = layer.alpha;
        }
        const auto dx = juce::roundToInt ((float) layer.offset.x * scale);
        const auto dy = juce::roundToInt ((float) layer.offset.y * scale);
        for (int y = juce::jmax (0, dy); y < juce::jmin (height, height + dy); ++y)
        {
            const auto [first, end] = spans[(size_t) (y - dy)];
            const auto from = juce::jmax (0, first + dx), to = juce::jmin (width, end + dx);
            if (from < to)
                PixelRows::blendArgbOver (target.getPixelPointer (from, y),
                                          reinterpret_cast<const juce::uint8*> (ink.data() + (size_t) (y - dy) * (size_t) width + (size_t) (from - dx)), to - from);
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
    const auto& coverage = coverageOf (text, colour, covered, scale);
    const auto& halo = haloOf (coverage, layers, colour, scale);

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (halo, juce::AffineTransform::scale (1.0f / scale).translated ((float) covered.getX(), (float) covered.getY()));
}
} // namespace TextGlow
