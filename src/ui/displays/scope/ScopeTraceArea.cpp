#include "ui/displays/scope/ScopeTraceArea.h"

#include "ui/common/PixelRows.h"
#include "ui/common/SoftwareRendererState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>

namespace
{
using Scratch = ScopeTraceArea::Scratch;
using AreaRendererState = juce::RenderingHelpers::SoftwareRendererSavedState;
constexpr int subPixels = 256; ///< the edge table's steps per pixel, across and down

/** The rows and columns of the edge table the renderer builds over the clip's bounds, in 1/256 of a pixel. */
struct AreaTable
{
    explicit AreaTable (juce::Rectangle<int> bounds) noexcept
        : top (bounds.getY()), left (subPixels * bounds.getX()), right (subPixels * bounds.getRight()), height (subPixels * bounds.getHeight())
    {
    }

    /** The renderer's x for a step, held within the table's columns. */
    int held (int x) const noexcept { return std::clamp (x, left, right - 1); }

    int top; ///< the first row, in pixels
    int left, right, height;
};

/** Where an edge of the outline places its steps: from its start `from` (its y rounded to `fromY` in the table's
    rows) to its end `to`, as the renderer's edge table works them out. */
struct AreaEdge
{
    AreaEdge (juce::Point<float> from, juce::Point<float> to, int fromY, int toY) noexcept
        : startY (fromY), lowY (std::min (fromY, toY)), highY (std::max (fromY, toY)), direction (fromY > toY ? 1 : -1), startX (256.0f * from.x), multiplier ((to.x - from.x) / (to.y - from.y)), stepSize (juce::jlimit (1, subPixels, subPixels / (1 + (int) std::abs (multiplier))))
    {
    }

    /** The x of the step from y down by `step`, before it is held within the table. */
    int stepX (int y, int step) const noexcept { return juce::roundToInt (startX + multiplier * ((y + (step >> 1)) - startY)); }

    /** The lowest and highest x a step can be placed at, before it is held within the table: a step's middle lies
        between the edge's ends, and x moves with it one way. Far off (a step of a nearly level edge), anywhere. */
    std::pair<int, int> stepXRange() const noexcept
    {
        const auto first = startX + multiplier * (lowY - startY), last = startX + multiplier * (highY - 1 - startY);
        constexpr double farOff = 1.0e9;
        if (! (std::abs (first) < farOff && std::abs (last) < farOff))
            return { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() };
        return { juce::roundToInt (std::min (first, last)), juce::roundToInt (std::max (first, last)) };
    }

    int startY, lowY, highY, direction;
    double startX, multiplier;
    int stepSize;
};

/** The winding summed along a row, as the renderer's table takes it: its magnitude, a whole pixel's worth or more held
    just under full (with the even-odd rule, folded back). */
int heldLevel (int winding, bool nonZero) noexcept
{
    auto level = std::abs (winding);
    if (level / subPixels == 0)
        return level;
    if (nonZero)
        return 255;
    level &= 511;
    return level / subPixels == 0 ? level : 511 - level;
}

/** Blends the gradient's colours over a row's pixels as the renderer's gradient fill does, given each pixel's
    coverage: fully covered pixels take the colour as it is, partly covered ones scaled by their coverage. */
struct CoveredRow
{
    juce::uint8* pixels;            ///< the row's first pixel
    const juce::PixelARGB* colours; ///< the colour for the row's first pixel

    void pixel (int x, int level) const noexcept
    {
        auto& target = *reinterpret_cast<juce::PixelARGB*> (pixels + x * bytesPerPixel);
        if (level >= 255)
            target.blend (colours[x]);
        else if (level > 0)
            target.blend (colours[x], (juce::uint32) level);
    }

    void run (int from, int to, int level) const noexcept
    {
        if (level >= 255)
            PixelRows::blendArgbOver (pixels + from * bytesPerPixel, reinterpret_cast<const juce::uint8*> (colours + from), to - from);
        else if (level > 0)
            for (auto x = from; x < to; ++x)
                pixel (x, level);
    }

    static constexpr int bytesPerPixel = 4;
};

/** Walks a row from x = `from` to `to` (in 1/256 of a pixel, both on pixel edges) as the renderer walks a row of its
    edge table: the level between two steps covers the pixels wholly between them as it is, and a pixel a step falls
    in gets the sum of each level times the share of the pixel it covers, divided down (rounding down). `next
    (level)` gives the x of the next step left of `to` (with `level` set to the level from it on), or `to`. */
template <typename NextStep>
void walkRow (const CoveredRow& row, int from, int to, int level, NextStep&& next) noexcept
{
    auto x = from;
    auto gathered = 0; // in the pixel x lies in, from its left edge up to x
    while (x < to)
    {
        auto nextLevel = level;
        const auto at = next (nextLevel);
        const auto pixel = x / subPixels, atPixel = at / subPixels;
        if (atPixel == pixel)
            gathered += (at - x) * level;
        else
        {
            row.pixel (pixel, (gathered + (subPixels - (x & (subPixels - 1))) * level) / subPixels);
            row.run (pixel + 1, atPixel, level);
            gathered = (at & (subPixels - 1)) * level;
        }
        x = at;
        level = nextLevel;
    }
}

/** The fill's outline and what is known of its edges for one frame. */
struct AreaOutline
{
    Scratch& scratch;
    AreaTable table;
    bool nonZero;

    size_t numEdges() const noexcept { return scratch.corners.size() - 1; }

    AreaEdge edge (size_t k) const noexcept
    {
        return { scratch.corners[k], scratch.corners[k + 1], scratch.cornerLevels[k], scratch.cornerLevels[k + 1] };
    }

    /** The winding the edges from corner `from` to corner `to` add up to along a row: only their rise within the row
        counts, and it follows from where the two corners lie. */
    int windingBetween (size_t from, size_t to, int row) const noexcept
    {
        const auto within = [row] (int y)
        { return std::clamp (y, row * subPixels, (row + 1) * subPixels); };
        return within (scratch.cornerLevels[from]) - within (scratch.cornerLevels[to]);
    }

    /** Works out where each edge can place its steps, and the running extremes the rectangles look them up in. */
    void measureEdges()
    {
        const auto n = numEdges();
        auto& upTo = scratch.rightmostUpTo;
        auto& from = scratch.leftmostFrom;
        auto& unheldFrom = scratch.leftmostUnheldFrom;
        upTo.resize (n);
        from.resize (n);
        unheldFrom.resize (n);
        for (size_t k = 0; k < n; ++k)
        {
            auto low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
            if (scratch.cornerLevels[k] != scratch.cornerLevels[k + 1]) // a level edge places no steps
                std::tie (low, high) = edge (k).stepXRange();
            unheldFrom[k] = low;
            from[k] = low == std::numeric_limits<int>::max() ? low : table.held (low);
            upTo[k] = high == std::numeric_limits<int>::min() ? high : table.held (high);
        }
        for (size_t k = 1; k < n; ++k)
            upTo[k] = std::max (upTo[k], upTo[k - 1]);
        for (auto k = n - 1; k-- > 0;)
        {
            from[k] = std::min (from[k], from[k + 1]);
            unheldFrom[k] = std::min (unheldFrom[k], unheldFrom[k + 1]);
        }
    }

    /** Adds the steps of edge k within rows firstRow..endRow (of the table) to the scratch. */
    void addSteps (size_t k, int firstRow, int endRow) const
    {
        if (scratch.cornerLevels[k] == scratch.cornerLevels[k + 1])
            return;
        const auto e = edge (k);
        auto y = std::max ({ e.lowY, 0, firstRow * subPixels });
        const auto end = std::min ({ e.highY, table.height, endRow * subPixels });
        for (; y < end;)
        {
            const auto step = std::min ({ e.stepSize, end - y, subPixels - (y & (subPixels - 1)) });
            scratch.steps.push_back ({ y / subPixels, table.held (e.stepX (y, step)), e.direction * step });
            y += step;
        }
    }
};

/** Lays the fill within one rectangle of the clip (in the target's pixels, within the table). */
void layRectangle (const AreaOutline& outline, juce::Rectangle<int> area, const juce::Image::BitmapData& target, const juce::PixelARGB* colours)
{
    auto& s = outline.scratch;
    const auto& table = outline.table;
    const auto left = area.getX() * subPixels, right = area.getRight() * subPixels;
    const auto firstRow = area.getY() - table.top, endRow = area.getBottom() - table.top;

    // The edges up to `before` place every step at or left of the rectangle, those from `after` on every step right
    // of it, and those from `heldRight` on every step right of the table, where each is held in its last column.
    const auto n = outline.numEdges();
    const auto before = (size_t) (std::upper_bound (s.rightmostUpTo.begin(), s.rightmostUpTo.begin() + (long) n, left) - s.rightmostUpTo.begin());
    const auto after = (size_t) (std::lower_bound (s.leftmostFrom.begin(), s.leftmostFrom.begin() + (long) n, right) - s.leftmostFrom.begin());
    const auto heldRight = (size_t) (std::lower_bound (s.leftmostUnheldFrom.begin(), s.leftmostUnheldFrom.begin() + (long) n, table.right) - s.leftmostUnheldFrom.begin());

    s.steps.clear();
    for (auto k = before; k < std::min (after, heldRight); ++k)
        outline.addSteps (k, firstRow, endRow);
    const auto rows = endRow - firstRow;
    if (heldRight < after) // this rectangle reaches the table's last column
        for (auto row = firstRow; row < endRow; ++row)
            s.steps.push_back ({ row, table.right - 1, outline.windingBetween (heldRight, n, row) });

    // The steps row by row, then by x within a row.
    s.rowStarts.assign ((size_t) rows + 1, 0);
    for (const auto& step : s.steps)
        ++s.rowStarts[(size_t) (step.row - firstRow) + 1];
    for (size_t r = 1; r < s.rowStarts.size(); ++r)
        s.rowStarts[r] += s.rowStarts[r - 1];
    s.stepsByRow.resize (s.steps.size());
    {
        auto next = s.rowStarts;
        for (const auto& step : s.steps)
            s.stepsByRow[(size_t) next[(size_t) (step.row - firstRow)]++] = step;
    }

    for (auto row = firstRow; row < endRow; ++row)
    {
        const auto first = s.stepsByRow.begin() + s.rowStarts[(size_t) (row - firstRow)];
        const auto last = s.stepsByRow.begin() + s.rowStarts[(size_t) (row - firstRow) + 1];
        std::sort (first, last, [] (const Scratch::Step& a, const Scratch::Step& b)
                   { return a.x < b.x; });

        // The winding at the rectangle's left edge: the edges before it rise through the row as their corners say,
        // and the steps of the rest placed at or left of it add theirs.
        auto winding = outline.windingBetween (0, before, row);
        auto step = first;
        for (; step != last && step->x <= left; ++step)
            winding += step->winding;
        const CoveredRow covered { static_cast<juce::uint8*> (target.getLinePointer (table.top + row)), colours };
        walkRow (covered, left, right, heldLevel (winding, outline.nonZero), [&] (int& level)
                 {
                     if (step == last || step->x >= right)
                         return right;
                     const auto at = step->x;
                     for (; step != last && step->x == at; ++step)
                         winding += step->winding;
                     level = heldLevel (winding, outline.nonZero);
                     return at; });
    }
}

/** The gradient's colour for each column of the target as the renderer's gradient fill looks it up, where the
    gradient runs across the target (the same colour down each column); false where it does not. */
bool lookUpColours (const AreaRendererState& state, const juce::ColourGradient& gradient, float opacity, Scratch& scratch)
{
    // As the renderer prepares a gradient fill: its opacity as the fill keeps it (a byte), the gradient placed half a
    // pixel up and left, moved with the points where only a shift is left.
    auto placed = gradient;
    placed.multiplyOpacity (juce::Colours::black.withAlpha (opacity).getFloatAlpha());
    auto transform = state.transform.getTransformWith ({}).translated (-0.5f, -0.5f);
    if (transform.isOnlyTranslation())
    {
        placed.point1.applyTransform (transform);
        placed.point2.applyTransform (transform);
        transform = {};
    }
    const auto width = state.image.getWidth();
    if (placed == scratch.coloursGradient && transform == scratch.coloursTransform && (int) scratch.colours.size() == width)
        return true;

    juce::HeapBlock<juce::PixelARGB> table;
    const auto entries = placed.createLookupTable (transform, table);
    const juce::RenderingHelpers::GradientPixelIterators::Linear across (placed, transform, table, entries - 1);
    if (placed.isRadial || ! across.horizontal)
        return false;
    scratch.colours.resize ((size_t) width);
    for (int x = 0; x < width; ++x)
        scratch.colours[(size_t) x] = across.getPixel (x);
    scratch.coloursGradient = placed;
    scratch.coloursTransform = transform;
    return true;
}

/** The outline's corners in the target's pixels, as the renderer transforms the path's points; false where the trace
    is more than one run of line segments. */
bool placeCorners (const AreaRendererState& state, const juce::Path& trace, juce::Rectangle<int> plot, Scratch& scratch)
{
    const auto transform = state.transform.getTransformWith ({});
    const auto moves = ! transform.isIdentity();
    auto& corners = scratch.corners;
    corners.clear();
    const auto place = [&] (float x, float y)
    {
        if (moves)
            transform.transformPoint (x, y);
        corners.push_back ({ x, y });
    };
    const juce::Point<float> bottomLeft ((float) plot.getX(), (float) plot.getBottom());
    place (bottomLeft.x, bottomLeft.y);
    for (juce::Path::Iterator i (trace); i.next();)
    {
        const auto opens = i.elementType == juce::Path::Iterator::startNewSubPath;
        if (! (opens ? corners.size() == 1 : i.elementType == juce::Path::Iterator::lineTo))
            return false;
        place (i.x1, i.y1);
    }
    place ((float) plot.getRight(), (float) plot.getBottom());
    place (bottomLeft.x, bottomLeft.y);
    return corners.size() > 3;
}
} // namespace

namespace ScopeTraceArea
{
void closeAlongBottom (juce::Path& area, const juce::Path& trace, juce::Rectangle<int> plot)
{
    area = trace;
    area.lineTo ((float) plot.getRight(), (float) plot.getBottom());
    area.lineTo ((float) plot.getX(), (float) plot.getBottom());
    area.closeSubPath();
}

void fill (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<int> plot, const juce::ColourGradient& gradient, float opacity, Scratch& scratch)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state != nullptr && state->clip == nullptr)
        return;
    const auto* rectangles = state == nullptr ? nullptr : dynamic_cast<const AreaRendererState::RectangleListRegionType*> (state->clip.get());
    const auto bounds = rectangles == nullptr ? juce::Rectangle<int>() : rectangles->getClipBounds();
    const auto laidHere = rectangles != nullptr && state->image.getFormat() == juce::Image::ARGB && state->image.getBounds().contains (bounds)
                          && placeCorners (*state, trace, plot, scratch) && lookUpColours (*state, gradient, opacity, scratch);
    if (! laidHere)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setGradientFill (gradient);
        g.setOpacity (opacity);
        closeAlongBottom (scratch.outline, trace, plot);
        g.fillPath (scratch.outline);
        return;
    }

    const AreaTable table (bounds);
    scratch.cornerLevels.clear();
    for (const auto& corner : scratch.corners)
        scratch.cornerLevels.push_back (juce::roundToInt (corner.y * 256.0f) - subPixels * table.top);
    AreaOutline outline { scratch, table, trace.isUsingNonZeroWinding() };
    outline.measureEdges();
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    for (const auto& area : rectangles->clip)
        layRectangle (outline, area, target, scratch.colours.data());
}
} // namespace ScopeTraceArea
