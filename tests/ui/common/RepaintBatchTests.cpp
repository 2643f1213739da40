/*
 * Feeds rectangles into RepaintAreas and checks what comes out: which ones are joined, that no
 * area is lost, and what happens when more arrive than it can hold. The table test runs its cases
 * through merged, which adds, merges and sorts, and compares both sides as text so a failure
 * prints the rectangles. The random trials go through merged too, but check coverage and waste
 * instead of exact results. The last test puts a RepaintBatch on a component without a window and
 * watches its parent for the repaint.
 */
#include <gtest/gtest.h>

#include "ui/common/RepaintBatch.h"
#include "ui/rig/RepaintLog.h"

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace
{
using Areas = std::vector<juce::Rectangle<int>>;

// Sorts by x, y, width and height, so expectations do not depend on the order in which the areas
// are kept. Adding more areas than the capacity already joins some of them, before merge and its
// allowance come into play.
Areas merged (const Areas& taken, std::int64_t wastedPixels)
{
    RepaintAreas areas;
    for (const auto& area : taken)
        areas.add (area);
    areas.merge (wastedPixels);
    Areas result;
    for (int i = 0; i < areas.size(); ++i)
        result.push_back (areas[i]);
    std::sort (result.begin(), result.end(), [] (auto a, auto b)
               { return std::make_tuple (a.getX(), a.getY(), a.getWidth(), a.getHeight()) < std::make_tuple (b.getX(), b.getY(), b.getWidth(), b.getHeight()); });
    return result;
}

juce::String text (const Areas& areas)
{
    juce::StringArray parts;
    for (const auto& area : areas)
        parts.add (area.toString());
    return parts.joinIntoString (" | ");
}

/** A component whose repaints go through a batch, as the editor's do. */
struct Batched : juce::Component
{
    // The component takes ownership of the batch, which is built on a reference to it. Clearing it
    // in the destructor deletes the batch while this object is still whole.
    Batched() { setCachedComponentImage (new RepaintBatch (*this)); }
    ~Batched() override { setCachedComponentImage (nullptr); }
};
} // namespace

TEST (RepaintAreas, MergesAreasOnlyWhereTheRectangleAroundThemWastesLittle)
{
    struct Case
    {
        const char* what;
        Areas taken;
        std::int64_t wastedPixels;
        Areas expected;
    };
    // The waste is the surrounding rectangle less what the areas cover. The meter columns give 48
    // x 300 = 14400 less 2 x 6600, so 1200 px: within 4096 but over 1000. In the chain, the first
    // two bands join to 80 x 80 at a cost of 640 px, and the third widens that to 96 x 80 for
    // another 640.
    const std::vector<Case> cases {
        { "two meter columns 4 px apart: 1200 px between them", { { 0, 0, 22, 300 }, { 26, 0, 22, 300 } }, 4096, { { 0, 0, 48, 300 } } },
        { "the same with a smaller allowance", { { 0, 0, 22, 300 }, { 26, 0, 22, 300 } }, 1000, { { 0, 0, 22, 300 }, { 26, 0, 22, 300 } } },
        { "a logo and a burst far apart", { { 54, 47, 120, 126 }, { 215, 107, 262, 28 } }, 4096, { { 54, 47, 120, 126 }, { 215, 107, 262, 28 } } },
        { "two text lines one above the other", { { 682, 1016, 83, 29 }, { 685, 1047, 80, 29 } }, 4096, { { 682, 1016, 83, 60 } } },
        { "an area inside another adds nothing", { { 0, 0, 100, 100 }, { 10, 10, 5, 5 } }, 0, { { 0, 0, 100, 100 } } },
        { "an area around others takes their place", { { 10, 10, 5, 5 }, { 300, 300, 5, 5 }, { 0, 0, 100, 100 } }, 0, { { 0, 0, 100, 100 }, { 300, 300, 5, 5 } } },
        { "overlapping areas: what both cover counts once", { { 0, 0, 60, 10 }, { 40, 0, 60, 10 } }, 0, { { 0, 0, 100, 10 } } },
        { "bands side by side merge in a chain", { { 188, 40, 32, 60 }, { 220, 30, 48, 80 }, { 268, 50, 16, 40 } }, 4096, { { 188, 30, 96, 80 } } },
        { "empty areas are ignored", { {}, { 5, 5, 0, 10 }, { 1, 1, 2, 2 } }, 4096, { { 1, 1, 2, 2 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (merged (c.taken, c.wastedPixels)), text (c.expected)) << c.what;
}

TEST (RepaintAreas, EveryAreaTakenInStaysCoveredAndNoMergeWastesMoreThanAllowed)
{
    // The fixed seed repeats the same trials on each run with one standard library; another
    // library's distributions may draw different numbers from it.
    std::mt19937 random (7);
    std::uniform_int_distribution<int> place (0, 400), size (1, 60), howMany (1, 40);
    for (int trial = 0; trial < 300; ++trial)
    {
        Areas taken;
        for (int i = howMany (random); --i >= 0;)
            taken.push_back ({ place (random), place (random), size (random), size (random) });
        const auto result = merged (taken, 2000);
        ASSERT_LE (result.size(), (size_t) RepaintAreas::capacity);
        for (const auto& area : taken)
        {
            // Starts as the whole area and loses what each result covers; anything left over would
            // be a part that never gets repainted.
            juce::RectangleList<int> uncovered (area);
            for (const auto& out : result)
                uncovered.subtract (out);
            ASSERT_TRUE (uncovered.isEmpty()) << "trial " << trial << ": " << area.toString() << " lost";
        }
        // Beyond the capacity areas must be joined whatever they waste, so the allowance is a
        // promise only for trials that fit.
        if (taken.size() <= (size_t) RepaintAreas::capacity)
            for (const auto& out : result)
            {
                // The list keeps its rectangles free of overlap, so pixels shared by several areas
                // count once in the covered sum.
                juce::RectangleList<int> inside;
                for (const auto& area : taken)
                    inside.add (area.getIntersection (out));
                std::int64_t covered = 0;
                for (const auto& part : inside)
                    covered += (std::int64_t) part.getWidth() * part.getHeight();
                EXPECT_LE ((std::int64_t) out.getWidth() * out.getHeight() - covered, 2000) << "trial " << trial << ": " << out.toString();
            }
    }
}

TEST (RepaintAreas, MoreAreasThanItKeepsMergeTheClosestWhileFarOnesStayApart)
{
    // A row of small areas along the top, and one far below them: the row's neighbours merge to make room, the far one
    // is never drawn into a rectangle with them.
    RepaintAreas areas;
    const juce::Rectangle<int> far { 0, 1000, 10, 10 };
    areas.add (far);
    // Joining two neighbours wastes 30 x 10 - 200 = 100 px, joining the far area with the first of
    // the row 10 x 1010 - 200 = 9900. No call to merge follows: add has to make the room itself.
    for (int i = 0; i < 3 * RepaintAreas::capacity; ++i)
        areas.add ({ 20 * i, 0, 10, 10 });
    ASSERT_EQ (areas.size(), RepaintAreas::capacity);
    juce::RectangleList<int> kept;
    int farOnes = 0;
    for (int i = 0; i < areas.size(); ++i)
    {
        kept.add (areas[i]);
        farOnes += areas[i].intersects (far) ? 1 : 0;
        // The far area must come through unchanged, and the row's rectangles must keep to the top
        // 10 px.
        if (areas[i].intersects (far))
            EXPECT_EQ (areas[i], far);
        else
            EXPECT_LE (areas[i].getBottom(), 10) << areas[i].toString();
    }
    EXPECT_EQ (farOnes, 1);
    for (int i = 0; i < 3 * RepaintAreas::capacity; ++i)
        EXPECT_TRUE (kept.containsRectangle ({ 20 * i, 0, 10, 10 })) << i;
}

TEST (RepaintBatch, OffScreenRepaintsPassOnAtOnceAndPaintingIsTheComponentsOwn)
{
    juce::Component parent;
    parent.setSize (200, 200);
    parent.setVisible (true);
    Batched batched;
    struct Child : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    } child;
    // Both the child and the batched component have to be visible, since a hidden component's
    // repaint is dropped.
    batched.addAndMakeVisible (child);
    child.setBounds (10, 10, 20, 20);
    parent.addAndMakeVisible (batched);
    batched.setBounds (50, 50, 100, 100);

    RepaintLog log (parent);
    // Drops whatever was logged before the repaint under test, so exactly one area is expected.
    log.clear();
    child.repaint (2, 3, 4, 5);
    ASSERT_EQ (log.areas().size(), 1u);
    // The child's offset and the batched component's add up: 50 + 10 + 2 = 62 and 50 + 10 + 3 =
    // 63, with the size unchanged.
    EXPECT_EQ (log.areas()[0], juce::Rectangle<int> (62, 63, 4, 5)) << "in the parent's coordinates, with no window to wait for";

    juce::Image picture (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (picture);
    batched.paintEntireComponent (g, false);
    // The child covers 10 to 30 in both directions, so (15, 15) is red, while (5, 5) shows that
    // the batch adds no background of its own.
    EXPECT_EQ (picture.getPixelAt (15, 15), juce::Colours::red);
    EXPECT_EQ (picture.getPixelAt (5, 5).getAlpha(), 0);
}
