#include "ui/displays/ScopeHistoryStrokes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr int bandColumns = 8; ///< the width of the bands the layer is cleared and drawn over the area in
constexpr float infinite = std::numeric_limits<float>::max();

/** A chord of the curve between two of its samples: where it starts, its direction and its length. */
struct Chord
{
    Chord (juce::Point<float> from, juce::Point<float> to) noexcept : start (from), length (from.getDistanceFrom (to))
    {
        if (length > 0.0f)
            direction = (to - from) / length;
    }

    /** The squared distance from (x, y) to the nearest point of the chord. */
    float squaredDistanceTo (float x, float y) const noexcept
    {
        const auto offset = juce::Point<float> (x, y) - start;
        const auto along = juce::jlimit (0.0f, length, offset.x * direction.x + offset.y * direction.y);
        return offset.getDistanceSquaredFrom (direction * along);
    }

    juce::Point<float> start, direction;
    float length;
};

/** How much of a pixel at that distance from the curve a stroke of that half width covers: the overlap of the
    stroke's band with the pixel's width, both measured across the curve. */
float cover (float distance, float halfWidth) noexcept
{
    return std::max (0.0f, std::min (distance + halfWidth, 0.5f) - std::max (distance - halfWidth, -0.5f));
}
} // namespace

namespace ScopeHistoryStrokes
{
float heightAt (const Trace& trace, float x) noexcept
{
    const auto n = trace.count;
    const auto* h = trace.heights;
    const auto at = [h, n] (int j)
    { return h[juce::jlimit (0, n - 1, j)]; };
    const auto u = juce::jlimit (0.0f, (float) (n - 1), (x - trace.left) / trace.width * (float) (n - 1));
    const auto j = std::min ((int) u, n - 2);
    const auto t = u - (float) j, s = 1.0f - t;
    const auto p0 = at (j), p3 = at (j + 1);
    const auto p1 = p0 + (p3 - at (j - 1)) / 6.0f, p2 = p3 - (at (j + 2) - p0) / 6.0f;
    return s * s * s * p0 + 3.0f * s * s * t * p1 + 3.0f * s * t * t * p2 + t * t * t * p3;
}

void Layer::begin (juce::Graphics& g, juce::Rectangle<int> newArea)
{
    area = newArea;
    scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = std::max (1, juce::roundToInt ((float) area.getWidth() * scale));
    const auto height = std::max (1, juce::roundToInt ((float) area.getHeight() * scale));
    if (! image.isValid() || image.getWidth() != width || image.getHeight() != height)
    {
        image = juce::Image (juce::Image::ARGB, width, height, true);
        nearest.assign ((size_t) width * (size_t) height, infinite);
        touchedTop.assign ((size_t) width, height);
        touchedBottom.assign ((size_t) width, -1);
        vertices.reserve ((size_t) width + 2);
        bands.assign ((size_t) (width + bandColumns - 1) / bandColumns, {});
        return;
    }
    for (auto& band : bands)
        if (const auto drawn = std::exchange (band, {}); ! drawn.isEmpty())
            image.clear (drawn);
}

void Layer::stroke (const Trace& trace, const Stroke* strokes, size_t strokeCount)
{
    if (trace.count < 2 || trace.width <= 0.0f || area.isEmpty() || strokeCount == 0)
        return;
    const auto width = image.getWidth(), height = image.getHeight();
    const auto toLayerX = [this] (float x)
    { return (x - (float) area.getX()) * scale; };
    const auto toLayerY = [this] (float y)
    { return (y - (float) area.getY()) * scale; };

    // The curve from its start through every column's centre to its end.
    const auto from = toLayerX (trace.left), to = toLayerX (trace.left + trace.width);
    vertices.clear();
    vertices.push_back ({ from, toLayerY (trace.heights[0]) });
    for (auto column = std::max (0, (int) std::floor (from + 0.5f)); column < width; ++column)
    {
        const auto centre = (float) column + 0.5f;
        if (centre <= from)
            continue;
        if (centre >= to)
            break;
        vertices.push_back ({ centre, toLayerY (heightAt (trace, (float) area.getX() + centre / scale)) });
    }
    vertices.push_back ({ to, toLayerY (trace.heights[trace.count - 1]) });

    auto widest = 0.0f;
    for (size_t i = 0; i < strokeCount; ++i)
        widest = std::max (widest, strokes[i].width);
    const auto reach = 0.5f * widest * scale + 0.5f; // no stroke covers a pixel whose centre is further away

    // Each segment measures the pixels within reach of it, column by column: the rows of its box that a column's
    // distance from the segment's ends still leaves within reach.
    for (size_t k = 0; k + 1 < vertices.size(); ++k)
    {
        const auto a = vertices[k], b = vertices[k + 1];
        const Chord chord (a, b);
        const auto lowY = std::min (a.y, b.y), highY = std::max (a.y, b.y);
        const auto left = std::max (0, (int) std::floor (a.x - reach));
        const auto right = std::min (width - 1, (int) std::ceil (b.x + reach));
        for (int column = left; column <= right; ++column)
        {
            const auto x = (float) column + 0.5f;
            const auto gap = std::max ({ 0.0f, a.x - x, x - b.x });
            if (gap >= reach)
                continue;
            const auto rise = std::sqrt (reach * reach - gap * gap);
            const auto top = std::max (0, (int) std::floor (lowY - rise));
            const auto bottom = std::min (height - 1, (int) std::ceil (highY + rise));
            if (top > bottom)
                continue;
            auto& first = touchedTop[(size_t) column];
            auto& last = touchedBottom[(size_t) column];
            first = std::min (first, top);
            last = std::max (last, bottom);
            auto* distances = nearest.data() + (size_t) column * (size_t) height;
            for (int row = top; row <= bottom; ++row)
                distances[row] = std::min (distances[row], chord.squaredDistanceTo (x, (float) row + 0.5f));
        }
    }

    // Then every measured pixel takes the strokes laid over it in turn, and its distance is put back.
    struct Laid
    {
        float halfWidth;
        juce::PixelARGB colour;
    };
    Laid laid[8];
    const auto count = std::min (strokeCount, std::size (laid));
    for (size_t i = 0; i < count; ++i)
        laid[i] = { 0.5f * strokes[i].width * scale, strokes[i].colour.getPixelARGB() };

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int column = 0; column < width; ++column)
    {
        auto& first = touchedTop[(size_t) column];
        auto& last = touchedBottom[(size_t) column];
        if (first > last)
            continue;
        auto& band = bands[(size_t) (column / bandColumns)];
        const juce::Rectangle<int> measured (column, first, 1, last + 1 - first);
        band = band.isEmpty() ? measured : band.getUnion (measured);
        auto* distances = nearest.data() + (size_t) column * (size_t) height;
        for (int row = first; row <= last; ++row)
        {
            const auto distance = std::sqrt (std::exchange (distances[row], infinite));
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));
            for (size_t i = 0; i < count; ++i)
            {
                const auto level = juce::roundToInt (255.0f * cover (distance, laid[i].halfWidth));
                if (level >= 255)
                    pixel->blend (laid[i].colour);
                else if (level > 0)
                    pixel->blend (laid[i].colour, (juce::uint32) level);
            }
        }
        first = height;
        last = -1;
    }
}

void Layer::end (juce::Graphics& g)
{
    // Neighbouring bands are drawn as one box while that adds little; each box is the layer's part under it.
    const auto drawBox = [&] (juce::Rectangle<int> box)
    {
        g.drawImageTransformed (image.getClippedImage (box),
                                juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX() + (float) box.getX() / scale, (float) area.getY() + (float) box.getY() / scale));
    };
    const auto size = [] (juce::Rectangle<int> r)
    { return r.getWidth() * r.getHeight(); };
    juce::Rectangle<int> box;
    for (const auto& band : bands)
    {
        if (band.isEmpty())
            continue;
        if (box.isEmpty() || size (box.getUnion (band)) <= (size (box) + size (band)) * 5 / 4)
            box = box.isEmpty() ? band : box.getUnion (band);
        else
            drawBox (std::exchange (box, band));
    }
    if (! box.isEmpty())
        drawBox (box);
}

} // namespace ScopeHistoryStrokes
