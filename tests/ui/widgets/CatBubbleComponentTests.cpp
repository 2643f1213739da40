/*
 * Checks the speech bubble's placement, its painting and its life from show to hidden. The fixture
 * puts a bubble in a parent and stops the clock, so a test moves time itself and then runs a tick
 * by hand; neither step implies the other. Once its time is up, the bubble loses three tenths of
 * its opacity per tick until it hides. Expected bounds are built from the text's measured size,
 * because that depends on the font.
 */
#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/theme/CatSpeech.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/CatBubbleComponent.h"

namespace
{
/** The text's size as the bubble measures it. */
juce::Point<int> textSize (const juce::String& text)
{
    // Rounded up, so that a fraction of a pixel never cuts the text; the expected bounds below
    // rely on the bubble rounding the same way.
    const auto layout = catspeech::layOut (text, juce::Colours::black);
    return { (int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()) };
}

/** A bubble in a parent of the editor's size, on a stopped clock. */
struct BubbleFixture
{
    // Declared first, so the clock is in place before the bubble is built and is still there when
    // the bubble is destroyed.
    ManualUiClock clock { 100000.0 };
    juce::Component parent;
    CatBubbleComponent bubble;

    explicit BubbleFixture (int width = 840, int height = 1140)
    {
        parent.setSize (width, height);
        // Added hidden: it is show that makes the bubble visible. isVisible reads the bubble's own
        // flag, so the parent need not be on screen.
        parent.addChildComponent (bubble);
    }

    /** Ticks until the bubble hides (at most 100); returns the ticks run. */
    int ticksUntilHidden()
    {
        int ticks = 0;
        // The limit ends the loop for a bubble that never hides; the caller's expected count then
        // fails instead of the test hanging.
        while (bubble.isVisible() && ticks < 100)
        {
            // Time moves before the tick, so the first tick already sees a clock one interval
            // later.
            clock.advance (CatBubbleComponent::tickIntervalMs);
            UiTick::run (bubble);
            ++ticks;
        }
        return ticks;
    }
};

const juce::Colour paper { 0xfffefbf3 };

const juce::String longText = "Tape SAT is independent from PUSH. It adds asymmetric oxide and hysteresis harmonics on top of the machine's built-in colour.";
} // namespace

TEST (CatBubble, TakesItsSizeFromItsTextSitsAboveItsAnchorAndStaysInsideItsParent)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::Point<int> parentSize;
        juce::Point<int> anchor;
        // A function of the text's size rather than a fixed rectangle, since the size is known
        // only once the text has been measured.
        std::function<juce::Rectangle<int> (juce::Point<int> text)> expected;
    };
    // In the open the left edge lies 18 px left of the anchor (400 - 18 = 382), and the bottom 2
    // px below it. The result is then kept 4 px inside the parent: an anchor at x = 10 would give
    // -8 and becomes 4, and in a parent 840 wide the right edge stops at 836.
    const Case cases[] = {
        { "one short word in the open: the text plus 46 x 102, the tail's end 2 px above the bottom", "Hi", { 840, 1140 }, { 400, 600 }, [] (auto t)
          { return juce::Rectangle<int> (382, 600 - (t.y + 102) + 2, t.x + 46, t.y + 102); } },
        { "an anchor near the top: below it, the tail's end 2 px below the top", "Hi", { 840, 1140 }, { 300, 20 }, [] (auto t)
          { return juce::Rectangle<int> (282, 18, t.x + 46, t.y + 102); } },
        { "an anchor near the bottom right of a parent that holds the bubble only above it: above it", longText, { 300, 400 }, { 290, 390 }, [] (auto t)
          { return juce::Rectangle<int> (296 - (t.x + 46), 390 - (t.y + 102) + 2, t.x + 46, t.y + 102); } },
        { "an anchor near the right edge: moved left to 4 px inside", longText, { 840, 1140 }, { 830, 600 }, [] (auto t)
          { return juce::Rectangle<int> (836 - (t.x + 46), 600 - (t.y + 102) + 2, t.x + 46, t.y + 102); } },
        { "an anchor near the left edge: at x = 4", "Hi", { 840, 1140 }, { 10, 600 }, [] (auto t)
          { return juce::Rectangle<int> (4, 600 - (t.y + 102) + 2, t.x + 46, t.y + 102); } },
        { "a parent smaller than the bubble: cut to its area less 4 px", longText, { 200, 150 }, { 100, 100 }, [] (auto)
          { return juce::Rectangle<int> (4, 4, 192, 142); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BubbleFixture f (c.parentSize.x, c.parentSize.y);
        f.bubble.show (c.text, 7000, c.anchor);
        EXPECT_EQ (f.bubble.getBounds(), c.expected (textSize (c.text)));
        EXPECT_EQ (f.bubble.getText(), c.text);
        // The tip is in the bubble's own coordinates. When the bubble is pushed sideways the tip
        // has to shift the other way, or the tail would point beside the anchor.
        EXPECT_EQ (f.bubble.getTailTip(), (c.anchor - f.bubble.getPosition()).toFloat()) << "the tail still ends at the anchor";
        EXPECT_TRUE (f.bubble.isVisible());
        EXPECT_EQ (f.bubble.getFadeAlpha(), 1.0f);
    }

    const auto t = textSize ("Hi");
    // The left edge stays at -8 and the top goes negative, and the false says that the tail still
    // points down: with no parent there is no edge to flip away from.
    EXPECT_EQ (CatBubbleComponent::placeFor (t, { 10, 10 }, nullptr), (CatBubbleComponent::Place { { -8, 10 - (t.y + 102) + 2, t.x + 46, t.y + 102 }, false }))
        << "without a parent nothing is constrained";
}

TEST (CatBubble, PaintsAPaperBodyWithAnOrangeOutlineOverAShadowMovedByOneAndTwo)
{
    BubbleFixture f;
    f.bubble.show ("Hello there", 7000, { 400, 600 });
    const auto w = (float) f.bubble.getWidth();
    const auto h = (float) f.bubble.getHeight();
    // The body starts at (7.6, 2) and these sums reduce to w - 2 and h - 82; the space under it
    // belongs to the tail.
    const auto right = 7.6f + (w - 9.6f);
    const auto bottom = 2.0f + (h - 84.0f);

    auto painting = Painting::of (f.bubble, 4.0f);
    EXPECT_TRUE (pixelIs (painting, { 12.0f, bottom - 20.0f }, paper)) << "the body, left of the text";
    EXPECT_TRUE (pixelIs (painting, { w / 2.0f, 1.5f }, HeaderLook::accentOrange.withAlpha (0.9f), 3)) << "the outline above the body";
    // Taken 20 px from the right edge, well away from the tail, which lies near the left.
    EXPECT_TRUE (pixelIs (painting, { right - 20.0f, bottom + 1.5f }, juce::Colours::black.withAlpha (0.16f), 3)) << "the shadow below the body";
    EXPECT_TRUE (pixelIs (painting, { 5.5f, bottom - 20.0f }, {})) << "no shadow left of the body";
    EXPECT_TRUE (pixelIs (painting, { w / 2.0f, 0.5f }, {})) << "nor above it";

    // Two ticks after the hide time the opacity is 0.49: the body (where no shadow lies under it) goes with it.
    f.clock.advance (7000.0);
    UiTick::run (f.bubble);
    UiTick::run (f.bubble);
    ASSERT_NEAR (f.bubble.getFadeAlpha(), 0.49f, 1e-4f);
    painting = Painting::of (f.bubble, 4.0f);
    // The body's top is at 2 and the shadow starts 2 px lower, at 4, so at 3.4 the paper has no
    // shadow under it to add to its alpha.
    EXPECT_TRUE (pixelIs (painting, { w / 2.0f, 3.4f }, paper.withAlpha (0.49f), 2));
    EXPECT_TRUE (pixelIs (painting, { right - 20.0f, bottom + 1.5f }, juce::Colours::black.withAlpha (0.16f * 0.49f), 2));
}

TEST (CatBubble, TooNearTheTopToStandAboveItsAnchorItHangsBelowItWithItsTailPointingUp)
{
    // The anchor near the editor's top left, as the logo's is.
    BubbleFixture f;
    f.bubble.show (longText, 7000, { 14, 20 });
    // 14 - 18 gives -4, which is moved to 4; the top is the anchor's 20 less 2. The tip is
    // therefore at (14 - 4, 20 - 18) = (10, 2).
    EXPECT_EQ (f.bubble.getPosition(), juce::Point<int> (4, 18));
    EXPECT_TRUE (f.bubble.isTailUp());
    const auto tip = f.bubble.getTailTip();
    ASSERT_EQ (tip, juce::Point<float> (10.0f, 2.0f));
    const auto w = (float) f.bubble.getWidth();
    const auto h = (float) f.bubble.getHeight();
    // This comes to 80 whatever the height is: with the tail up, the body is moved down by the
    // tail's space and ends 4 px above the bottom.
    const auto bodyTop = h - 4.0f - (h - 84.0f);

    const auto painting = Painting::of (f.bubble, 4.0f);
    EXPECT_TRUE (holdsInk (painting, { tip.x - 2.0f, tip.y + 6.0f, 8.0f, 12.0f }, HeaderLook::accentOrange.withAlpha (0.9f), 40)) << "the tail, just below its tip";
    // Sampled 30 to 10 px above the body, to show that the tail reaches across the gap and is not
    // just a mark at the anchor.
    EXPECT_TRUE (holdsInk (painting, { 12.0f, bodyTop - 30.0f, 12.0f, 20.0f }, HeaderLook::accentOrange.withAlpha (0.9f), 20)) << "the tail, on its way down to the body";
    EXPECT_TRUE (pixelIs (painting, { 12.0f, bodyTop + 30.0f }, paper)) << "the body, left of the text";
    EXPECT_TRUE (pixelIs (painting, { w / 2.0f, bodyTop - 10.0f }, {})) << "nothing above the body but the tail";
    EXPECT_TRUE (pixelIs (painting, { w / 2.0f, h - 2.5f }, juce::Colours::black.withAlpha (0.16f), 3)) << "the shadow below the body";

    // Standing above its anchor, the bubble's tail points down.
    f.bubble.show (longText, 7000, { 400, 600 });
    // The same bubble object is shown again without being hidden first, so this also checks that
    // the tail's direction is worked out afresh.
    EXPECT_FALSE (f.bubble.isTailUp());
    const auto below = Painting::of (f.bubble, 4.0f);
    const auto tipBelow = f.bubble.getTailTip();
    EXPECT_TRUE (holdsInk (below, { tipBelow.x - 4.0f, tipBelow.y - 12.0f, 8.0f, 8.0f }, HeaderLook::accentOrange.withAlpha (0.9f), 40));
}

TEST (CatBubble, StaysItsTimeThenFadesOutInElevenTicksAlsoAcrossTheCounterWrap)
{
    // From the second start, 990 ms lies just before the wrap and 1033 ms just after it, so the
    // age has to survive the counter's return to 0.
    const std::pair<const char*, double> starts[] = {
        { "an ordinary time", 100000.0 },
        { "a second before the 32-bit counter wraps", 4294967296.0 - 1000.0 },
    };
    for (const auto& [what, start] : starts)
    {
        SCOPED_TRACE (what);
        BubbleFixture f;
        f.clock.setNow (start);
        f.bubble.show ("Hi", 7000, { 400, 600 });
        EXPECT_EQ (UiTick::intervalMs (f.bubble), 33);

        for (const auto elapsed : { 33.0, 990.0, 1033.0, 6999.0 })
        {
            f.clock.setNow (start + elapsed);
            UiTick::run (f.bubble);
            EXPECT_EQ (f.bubble.getFadeAlpha(), 1.0f) << "still within its time at " << elapsed << " ms";
        }

        // One interval short of the end, so the first counted tick falls on exactly 7000 ms and is
        // already a fading one. The opacity after n ticks is 0.7 to the power n: about 0.028 after
        // ten, still visible, and about 0.020 after eleven, where the bubble hides.
        f.clock.setNow (start + 7000.0 - CatBubbleComponent::tickIntervalMs);
        EXPECT_EQ (f.ticksUntilHidden(), 11);
        EXPECT_FALSE (UiTick::isRunning (f.bubble)) << "a hidden bubble does not tick";
    }
}

TEST (CatBubble, ANewTextWhileFadingStartsAfreshAndFadeNowStartsAtTheNextTick)
{
    BubbleFixture f;
    f.bubble.show ("Hi", 1000, { 400, 600 });
    const auto firstBounds = f.bubble.getBounds();
    f.clock.advance (1000.0);
    for (int i = 0; i < 3; ++i)
        UiTick::run (f.bubble);
    // Three fading ticks leave 0.7 x 0.7 x 0.7 = 0.343, so the bubble is clearly in mid-fade when
    // the next text arrives.
    ASSERT_LT (f.bubble.getFadeAlpha(), 0.5f);

    f.bubble.show (longText, 7000, { 200, 500 });
    EXPECT_EQ (f.bubble.getText(), longText);
    EXPECT_NE (f.bubble.getBounds().getWidth(), firstBounds.getWidth());
    EXPECT_EQ (f.bubble.getTailTip(), (juce::Point<int> (200, 500) - f.bubble.getPosition()).toFloat());
    EXPECT_EQ (f.bubble.getFadeAlpha(), 1.0f);
    f.clock.advance (33.0);
    UiTick::run (f.bubble);
    EXPECT_EQ (f.bubble.getFadeAlpha(), 1.0f) << "the new text has its own time";

    // The new text still has nearly all of its 7000 ms left, so the fade that follows can only
    // come from this request.
    f.bubble.fadeNow();
    f.clock.advance (33.0);
    UiTick::run (f.bubble);
    EXPECT_NEAR (f.bubble.getFadeAlpha(), 0.7f, 1e-6f) << "fading from the next tick";
    // With the tick just run, that makes the same eleven as a fade that starts by itself.
    EXPECT_EQ (f.ticksUntilHidden(), 10);

    f.bubble.show ("Again", 7000, { 400, 600 });
    f.clock.advance (33.0);
    UiTick::run (f.bubble);
    EXPECT_EQ (f.bubble.getFadeAlpha(), 1.0f) << "a new bubble is not faded by the old request";
}

TEST (CatBubble, RepaintsOnlyWhileItFadesAndIsCopiedFromItsPictureWhenWhatIsBeneathRepaints)
{
    BubbleFixture f;
    // A component starts out invisible, and JUCE does not pass a repaint on through an invisible
    // parent.
    f.parent.setVisible (true);
    f.bubble.show ("Hello there", 1000, { 400, 600 });
    RepaintLog repaints (f.bubble);
    repaints.clear(); // what showing it asked for
    // Five ticks take the bubble through only a small part of its 1000 ms, so none of them is a
    // fading one.
    for (int tick = 0; tick < 5; ++tick)
    {
        f.clock.advance (CatBubbleComponent::tickIntervalMs);
        UiTick::run (f.bubble);
    }
    EXPECT_TRUE (repaints.areas().empty()) << "a bubble that stays looks as it did";

    // Painted again and again (as the beat's repaints beneath it do), it is painted anew only once.
    const auto first = Painting::of (f.bubble);
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_TRUE (samePixels (Painting::of (f.bubble).image, first.image));
    EXPECT_EQ (f.bubble.getPaints(), 1);

    // Each step of the fade repaints it and paints its picture anew at the new opacity.
    f.clock.advance (1000.0);
    for (int step = 1; step <= 3; ++step)
    {
        UiTick::run (f.bubble);
        // One area per step: a tick that asked for two repaints would fail here just as one that
        // asked for none.
        EXPECT_EQ ((int) repaints.areas().size(), step);
        // The result is not needed; painting is what makes the bubble renew its picture, and the
        // count below shows that it did so once.
        Painting::of (f.bubble);
        EXPECT_EQ (f.bubble.getPaints(), 1 + step);
    }
}
