/*
 * Holds repaint requests in a fixed array of rectangles until the display refreshes, then merges
 * them and repaints the component with what is left. Returning false from invalidate keeps a
 * request back, and returning true lets it go on to the window. passOn relies on this: its own
 * repaints come back through invalidate and must not be gathered again.
 */
#include "ui/common/RepaintBatch.h"

#include "ui/common/UiTimer.h"

#include <limits>

RepaintAreas::Area RepaintAreas::joined (const Area& a, const Area& b) noexcept
{
    // Where the two overlap, what they cover is counted once; the overlap may hold pixels neither covers, so the sum
    // can come out low, never high: a merge is never thought cheaper than it is.
    const auto bounds = a.bounds.getUnion (b.bounds);
    const auto overlap = pixels (a.bounds.getIntersection (b.bounds));
    // Two 10 by 10 areas sharing 5 by 10 cover 100 + 100 - 50 = 150 pixels.
    return { bounds, juce::jmax (a.covered + b.covered - overlap, a.covered, b.covered) };
}

void RepaintAreas::removeAt (int index) noexcept
{
    // The last area fills the gap, so indices are not stable across a removal.
    areas[(size_t) index] = areas[(size_t) (count - 1)];
    --count;
}

void RepaintAreas::add (juce::Rectangle<int> area) noexcept
{
    if (area.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        if (areas[(size_t) i].bounds.contains (area))
            return;
    // Walks downwards because removeAt moves the last area into the gap, and that one has already
    // been checked here.
    for (int i = count; --i >= 0;)
        if (area.contains (areas[(size_t) i].bounds))
            removeAt (i);

    // With no limit on the waste a pair is always found, which frees the slot written below.
    if (count == capacity)
        mergeCheapestPair (std::numeric_limits<std::int64_t>::max());
    areas[(size_t) count++] = { area, pixels (area) };
}

bool RepaintAreas::mergeCheapestPair (std::int64_t wastedPixels) noexcept
{
    int first = -1, second = -1;
    auto leastWaste = wastedPixels;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
        {
            const auto both = joined (areas[(size_t) i], areas[(size_t) j]);
            if (const auto waste = pixels (both.bounds) - both.covered; waste <= leastWaste)
            {
                leastWaste = waste;
                first = i;
                second = j;
            }
        }
    if (first < 0)
        return false;
    areas[(size_t) first] = joined (areas[(size_t) first], areas[(size_t) second]);
    // second is always the higher index, so filling its slot leaves the joined area at first
    // untouched.
    removeAt (second);
    return true;
}

void RepaintAreas::merge (std::int64_t wastedPixels) noexcept
{
    // Ends because each merge leaves one area fewer.
    while (mergeCheapestPair (wastedPixels))
    {
    }
}

RepaintBatch::RepaintBatch (juce::Component& owner)
    : component (owner), refresh (&owner, [this]
                                  {
                                      UiTimer::displayRefreshed (juce::Time::getMillisecondCounterHiRes());
                                      passOn(); })
{
}

void RepaintBatch::paint (juce::Graphics& g)
{
    component.paintEntireComponent (g, false);
}

bool RepaintBatch::invalidateAll()
{
    return invalidate (component.getLocalBounds());
}

bool RepaintBatch::invalidate (const juce::Rectangle<int>& area)
{
    if (passing || component.getPeer() == nullptr)
        return true;
    pending.add (area);
    return false;
}

void RepaintBatch::passOn()
{
    if (pending.isEmpty())
        return;
    pending.merge (wastedPixels);
    // While this is set invalidate adds nothing to pending, so the list keeps its size and order
    // under the loop.
    passing = true;
    for (int i = 0; i < pending.size(); ++i)
        component.repaint (pending[i]);
    passing = false;
    pending.clear();
}
