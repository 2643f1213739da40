/*
 * Drives the tooltip bubble through content whose clock and pointer move only by hand, so waits
 * and distances are exact. Pointing::tick advances the clock, places the pointer and then runs one
 * UiTick on the content; the tests read the outcome back from its LocalTooltip. The timing,
 * repaint and painting tests go that way, while placement, the bubble's shape and the component
 * search are called directly with plain numbers. Expected sizes come from laying out the same
 * text, since they depend on the font.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/ManualUiPointer.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
/** A patch of the window that gives a tooltip. */
struct Tip : juce::Component,
             juce::SettableTooltipClient
{
    explicit Tip (const juce::String& text) { setTooltip (text); }
};

/** The Vocal Tools content with a pointer and a clock that move only when the test moves them. */
struct Pointing
{
    ManualUiClock clock { 100000.0 };
    ManualUiPointer pointer;
    VocalToolsContent tools;
    // Taken from tools, so it has to be declared after it: members are built in declaration order.
    EffectsWindowContent& content = tools.open();

    Tip& add (const juce::String& text, juce::Rectangle<int> bounds, juce::Component* parent = nullptr)
    {
        auto& tip = *tips.emplace_back (std::make_unique<Tip> (text));
        tip.setBounds (bounds);
        (parent != nullptr ? *parent : static_cast<juce::Component&> (content)).addAndMakeVisible (tip);
        return tip;
    }

    /** Moves the clock on, puts the pointer at a point of the content and runs a tick. */
    void tick (juce::Point<int> at, double afterMs, bool touch = false)
    {
        // The clock moves first, so afterMs is the time between the previous tick and this one.
        clock.advance (afterMs);
        pointer.moveTo (content, at);
        pointer.touch = touch;
        UiTick::run (content);
    }

    const LocalTooltip& bubble() const { return content.getLocalTooltip(); }

    // Declared last and so destroyed first: the patches leave their parent while the content still
    // exists.
    std::vector<std::unique_ptr<Tip>> tips;
};

int textWidth (const juce::String& text)
{
    return (int) std::ceil (LocalTooltip::layOutText (text, juce::Colours::white).getWidth());
}

int textHeight (const juce::String& text)
{
    return (int) std::ceil (LocalTooltip::layOutText (text, juce::Colours::white).getHeight());
}

const juce::String longText = "Correction strength - higher moves farther toward the target note; lower retains more original intonation, "
                              "and the longest of texts wraps onto several lines.";
} // namespace

TEST (LocalTooltip, ShowsAfterTheRestFollowsSmallMovesAndHidesOnALargeMoveALeaveOrATouch)
{
    Pointing p;
    auto& content = p.content;
    const auto knob = content.amountKnob.getBounds().getCentre();
    // Kept in a local because the steps hold raw pointers into its UTF-8 text, which must live as
    // long as they do.
    const auto amount = content.amountKnob.getTooltip();
    ASSERT_TRUE (amount.isNotEmpty());

    // Two patches with the same text side by side; a space-only patch over one with a text; a space-only patch on
    // the content, which gives none.
    p.add ("Twin", { 600, 420, 20, 20 });
    p.add ("Twin", { 620, 420, 20, 20 });
    auto& parent = p.add ("Behind the spaces", { 600, 460, 60, 30 });
    p.add ("   ", { 10, 5, 20, 20 }, &parent);
    p.add ("  ", { 700, 460, 30, 30 });
    const juce::Rectangle<int> doomedBounds { 600, 520, 40, 30 };
    p.add ("Gone soon", doomedBounds);

    struct Step
    {
        const char* what;
        juce::Point<int> at;
        double afterMs;
        const char* shows;    // the bubble's text; null: no bubble
        juce::String waitsOn; // the text under the pointer
        bool touch = false;
        // Run before the step's tick, so that tick already sees the change.
        std::function<void()> meanwhile = nullptr;
    };
    const auto twinLeft = juce::Point<int> (617, 430);
    // Only 5 px from twinLeft, well inside the distance that is followed, so a new wait here can
    // come only from the change of component.
    const auto twinRight = juce::Point<int> (622, 430);
    // Each step carries on from the state the one before left, so their order matters. The offset
    // (7, 10) is about 12.2 px from the knob's centre and is followed; (5, 12) is 13 px from it
    // and hides the bubble, though it is under 3 px from the previous point. The distance is thus
    // measured from where the pointer came to rest, not from the last tick.
    const Step steps[] {
        { "comes to rest over AMOUNT", knob, 0.0, nullptr, amount },
        { "449 ms later", knob, 449.0, nullptr, amount },
        { "450 ms later", knob, 1.0, amount.toRawUTF8(), amount },
        { "a 12 px move is followed", knob + juce::Point<int> (7, 10), 50.0, amount.toRawUTF8(), amount },
        { "13 px from where it rested hides it", knob + juce::Point<int> (5, 12), 50.0, nullptr, amount },
        { "and the wait starts there: 449 ms", knob + juce::Point<int> (5, 12), 449.0, nullptr, amount },
        { "450 ms", knob + juce::Point<int> (5, 12), 1.0, amount.toRawUTF8(), amount },
        { "outside the content", { -1, 40 }, 50.0, nullptr, {} },
        { "back over AMOUNT", knob, 50.0, nullptr, amount },
        { "at rest again", knob, 450.0, amount.toRawUTF8(), amount },
        { "a touch", knob, 50.0, nullptr, {}, true },
        { "on the left twin", twinLeft, 50.0, nullptr, "Twin" },
        { "at rest", twinLeft, 450.0, "Twin", "Twin" },
        { "the same text 5 px on, from the other twin, waits again", twinRight, 50.0, nullptr, "Twin" },
        { "from there", twinRight, 450.0, "Twin", "Twin" },
        { "a patch of spaces gives its parent's text", { 615, 470 }, 50.0, nullptr, "Behind the spaces" },
        { "at rest", { 615, 470 }, 450.0, "Behind the spaces", "Behind the spaces" },
        { "one on the content gives none", { 715, 475 }, 50.0, nullptr, {} },
        { "over a patch about to go", { 610, 530 }, 50.0, nullptr, "Gone soon" },
        { "replaced by one with the same text while the pointer rests", { 610, 530 }, 300.0, nullptr, "Gone soon", false, [&]
          {
              // The old patch is destroyed before its replacement is made, leaving an empty entry
              // in tips. The tick at 300 ms is the first to see the new patch. After 150 ms more,
              // 450 ms have passed since the first patch was reached but only 150 ms for the new
              // one; another 300 ms completes its wait.
              p.tips.back().reset();
              p.add ("Gone soon", doomedBounds);
          } },
        { "450 ms after the first came", { 610, 530 }, 150.0, nullptr, "Gone soon" },
        { "450 ms after the second", { 610, 530 }, 300.0, "Gone soon", "Gone soon" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        if (step.meanwhile)
            step.meanwhile();
        p.tick (step.at, step.afterMs, step.touch);
        const auto& bubble = p.bubble();
        EXPECT_EQ (bubble.isShown(), step.shows != nullptr);
        EXPECT_EQ (bubble.getText(), juce::String (step.shows));
        EXPECT_EQ (bubble.getCandidate(), step.waitsOn);
        if (step.shows != nullptr)
        {
            // Measured at this step's point, so a followed move must have carried the bubble and
            // its anchor along.
            EXPECT_EQ (bubble.getBounds(), content.measureLocalTooltip (step.shows, step.at));
            EXPECT_EQ (bubble.getAnchor(), step.at);
        }
    }
    content.clearLocalTooltip();
    EXPECT_TRUE (p.bubble().getCandidate().isEmpty());
    EXPECT_TRUE (p.bubble().getBounds().isEmpty());
}

TEST (LocalTooltip, FollowsTheUsersChoiceOfTooltips)
{
    Pointing p;
    bool wanted = true;
    // Reads the local by reference, so the test can change the user's choice between ticks.
    p.content.tooltipsWanted = [&wanted]
    { return wanted; };
    const auto knob = p.content.amountKnob.getBounds().getCentre();

    p.tick (knob, 0.0);
    p.tick (knob, 500.0);
    ASSERT_TRUE (p.bubble().isShown());

    // Switched off, the bubble shown goes at the next tick and none comes however long the pointer rests.
    wanted = false;
    p.tick (knob, 50.0);
    EXPECT_FALSE (p.bubble().isShown());
    p.tick (knob, 2000.0);
    EXPECT_FALSE (p.bubble().isShown());

    wanted = true;
    p.tick (knob, 50.0);
    p.tick (knob, 500.0);
    EXPECT_TRUE (p.bubble().isShown());
}

TEST (LocalTooltip, TheBubbleRepaintsOnlyWhereItWasAndWhereItIs)
{
    Pointing p;
    auto& content = p.content;
    content.setVisible (true);
    p.add ("A tip", { 300, 420, 100, 40 });
    RepaintLog log (content);
    p.tick ({ 320, 430 }, 0.0);
    p.tick ({ 320, 430 }, 450.0);
    log.clear();
    const auto screen = content.getBeatScreen().getRepaintArea().getIntersection (content.getHeaderArea().expanded (8));
    // Hands back the areas logged since the last call and empties the log. The beat screen's own
    // area is left out, as its repaints have nothing to do with the bubble.
    const auto withoutScreen = [&]
    {
        std::vector<juce::Rectangle<int>> areas;
        for (const auto& area : log.areas())
            if (area != screen)
                areas.push_back (area);
        log.clear();
        return areas;
    };

    const auto first = p.bubble().getBounds();
    p.tick ({ 320, 430 }, 50.0);
    EXPECT_TRUE (withoutScreen().empty()) << "a bubble that stays needs no repaint";

    // About 6.7 px from the rest point, so the bubble follows: one area covers both its old and
    // its new place.
    p.tick ({ 326, 433 }, 50.0);
    const auto moved = p.bubble().getBounds();
    ASSERT_NE (moved, first);
    EXPECT_EQ (withoutScreen(), std::vector<juce::Rectangle<int>> { first.getUnion (moved).expanded (8) }) << "following";

    // 20 px from the rest point but still inside the patch, which ends at x 400: the distance
    // hides the bubble, not a change of component.
    p.tick ({ 340, 430 }, 50.0);
    EXPECT_EQ (withoutScreen(), std::vector<juce::Rectangle<int>> { moved.expanded (4) }) << "hidden by a large move";

    p.tick ({ 340, 430 }, 450.0);
    // Called only to drop the areas logged when the bubble came back.
    withoutScreen();
    const auto last = p.bubble().getBounds();
    p.tick ({ 900, 430 }, 50.0);
    EXPECT_EQ (withoutScreen(), std::vector<juce::Rectangle<int>> { last.expanded (8) }) << "cleared when the pointer leaves";
    p.tick ({ 900, 430 }, 50.0);
    EXPECT_TRUE (withoutScreen().empty()) << "and nothing more";
}

TEST (LocalTooltip, TheBubbleSitsBelowRightOfThePointerOrWhereItFitsWithinTheContent)
{
    const juce::String shortText = "Short tip";
    const auto tw = textWidth (shortText);
    const auto th = textHeight (shortText);
    const auto lw = textWidth (longText);
    const auto lh = textHeight (longText);
    ASSERT_LE (lw, 260);
    ASSERT_GT (lh, 2 * th) << "a long text wraps onto several lines";

    // The bubble is the text plus 28 by 34 px, placed 14 px right of and 16 px below the pointer:
    // (100, 100) gives (114, 116). With the pointer at x 790 - tw its right edge would be 832,
    // past the 810 that leaves 8 px free in 818, so it goes to the left with a gap of 14 px. At y
    // 600 it goes above, also with a gap of 14 px. Where neither side fits, it is clamped to 8 px
    // from the edges.
    const struct
    {
        const char* what;
        int width, height;
        juce::String text;
        juce::Point<int> at;
        juce::Rectangle<int> expected;
    } cases[] {
        { "short", 818, 620, shortText, { 100, 100 }, { 114, 116, tw + 28, th + 34 } },
        { "near the right edge", 818, 620, shortText, { 790 - tw, 100 }, { 790 - tw - tw - 42, 116, tw + 28, th + 34 } },
        { "just fits on the right", 818, 620, shortText, { 808 - tw - 42, 100 }, { 808 - tw - 28, 116, tw + 28, th + 34 } },
        { "near the bottom", 818, 620, shortText, { 100, 600 }, { 114, 600 - th - 48, tw + 28, th + 34 } },
        { "long, wrapped at 260 px", 818, 620, longText, { 100, 100 }, { 114, 116, lw + 28, lh + 34 } },
        { "long in a narrow content: clamped 8 px in", 300, 620, longText, { 150, 50 }, { 8, 66, std::min (lw + 28, 284), lh + 34 } },
        { "long in a small content: never larger than it less 16 px", 200, 70, longText, { 100, 30 }, { 8, 8, 184, 54 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VocalToolsContent tools;
        auto& content = tools.open (c.width, c.height);
        EXPECT_EQ (content.measureLocalTooltip (c.text, c.at), c.expected);
    }
}

TEST (LocalTooltip, TheTailPointsAtTheAnchorFromTheNearerEdgeAndKeepsInsideTheSides)
{
    const juce::Rectangle<int> bubble { 100, 100, 200, 60 };
    // The shape is inset 1.5 px from the bounds, giving 101.5 to 298.5 across. The tip follows the
    // anchor's x but stays 12 px inside the bounds: x 20 becomes 112 and x 400 becomes 288. An
    // anchor level with the centre, y 130, is treated like one above.
    const struct
    {
        const char* what;
        juce::Point<int> anchor;
        bool onTop;
        float tipX;
    } cases[] {
        { "bubble below the anchor", { 150, 90 }, true, 150.0f },
        { "bubble level with the anchor", { 150, 130 }, true, 150.0f },
        { "bubble above the anchor", { 150, 170 }, false, 150.0f },
        { "anchor far left", { 20, 90 }, true, 112.0f },
        { "anchor far right", { 400, 200 }, false, 288.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto shape = LocalTooltip::bubbleShape (bubble, c.anchor);
        const auto bounds = shape.getBounds();
        EXPECT_FLOAT_EQ (bounds.getX(), 101.5f);
        EXPECT_FLOAT_EQ (bounds.getRight(), 298.5f);
        EXPECT_FLOAT_EQ (bounds.getY(), 101.5f);
        EXPECT_FLOAT_EQ (bounds.getBottom(), 158.5f);

        // The tail is 10 px deep: just inside the tip there is bubble, beside it none.
        const auto tipY = c.onTop ? 101.5f : 158.5f;
        const auto inward = c.onTop ? 3.0f : -3.0f;
        EXPECT_TRUE (shape.contains (c.tipX, tipY + inward));
        EXPECT_FALSE (shape.contains (c.tipX + 9.0f, tipY + inward));
        EXPECT_FALSE (shape.contains (c.tipX - 9.0f, tipY + inward));
        EXPECT_TRUE (shape.contains (200.0f, c.onTop ? 155.0f : 105.0f)) << "the box reaches the other edge";
    }
}

TEST (LocalTooltip, TheBubbleIsFilledDarkOutlinedInTealAndHoldsItsText)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        Pointing p;
        p.add (longText, { 300, 420, 100, 40 });
        p.tick ({ 320, 430 }, 0.0);
        p.tick ({ 320, 430 }, 450.0);
        const auto r = p.bubble().getBounds().toFloat();
        ASSERT_FALSE (r.isEmpty());
        const auto painting = Painting::of (p.content, scale);

        const auto y = r.getCentreY() + 0.5f;
        // The fill runs from the lighter colour at the top to the darker one at the bottom, so the
        // expected shade is worked out for the sampled row.
        const auto fill = juce::Colour (0xff202832).interpolatedWith (juce::Colour (0xff111820), (y - r.getY()) / r.getHeight());
        EXPECT_TRUE (pixelIs (painting, { r.getX() + 6.5f, y }, fill, 2)) << "the fill, left of the text";
        EXPECT_TRUE (holdsInk (painting, { r.getX() + 1.0f, y - 0.5f, 1.0f, 1.0f }, HeaderLook::accentTeal, 50)) << "the outline";
        EXPECT_TRUE (holdsInk (painting, { r.getX() + 12.0f, r.getY() + 9.0f, r.getWidth() - 24.0f, r.getHeight() - 18.0f }, juce::Colour (0xffeef4f7), 40, 40)) << "the text";
        // The box starts about 10 px lower when the tail is on top, so in these first 3 px only
        // the tail can leave teal.
        EXPECT_TRUE (holdsInk (painting, { r.getX() + 12.0f, r.getY(), r.getWidth() - 24.0f, 3.0f }, HeaderLook::accentTeal, 50)) << "the tail on the top edge";
    }
}

TEST (LocalTooltip, TheSearchTakesTheFrontMostVisibleChildAndAsksTheParentLast)
{
    // Children added later lie in front. The point (70, 70) is inside back, front and hidden; (57,
    // 57) is (7, 7) in front's coordinates and so inside grandchild, which covers 5 to 14 there.
    juce::Component parent;
    parent.setSize (200, 200);
    juce::Component back, front, hidden, grandchild;
    back.setBounds (10, 10, 100, 100);
    front.setBounds (50, 50, 100, 100);
    hidden.setBounds (60, 60, 20, 20);
    grandchild.setBounds (5, 5, 10, 10);
    parent.addAndMakeVisible (back);
    parent.addAndMakeVisible (front);
    parent.addChildComponent (hidden);
    front.addAndMakeVisible (grandchild);

    const auto find = [&] (int x, int y)
    { return EffectsWindowContent::findDeepestVisibleComponentAt (parent, { x, y }); };
    EXPECT_EQ (find (20, 20), &back);
    EXPECT_EQ (find (70, 70), &front) << "front-most, the hidden child passed over";
    EXPECT_EQ (find (57, 57), &grandchild) << "searched in the child's coordinates";
    EXPECT_EQ (find (180, 180), &parent);

    // Front itself now refuses clicks but its children still take them, which is why (57, 57) and
    // (70, 70) give different answers.
    front.setInterceptsMouseClicks (false, true);
    EXPECT_EQ (find (57, 57), &grandchild);
    EXPECT_EQ (find (70, 70), &back) << "a child that refuses gives way to the one behind";
    parent.setInterceptsMouseClicks (false, false);
    EXPECT_EQ (find (180, 180), nullptr) << "a parent whose hit test refuses gives nothing";
}
