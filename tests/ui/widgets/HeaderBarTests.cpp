/*
 * Checks a header bar's layout, beat animation, picture reuse and input callbacks without waiting
 * for real time. A test first sets the environment values it needs, then builds a Header, which is
 * laid out in its constructor. Animation tests replace beatInfoProvider, run UI ticks by hand and
 * read the resulting pulse, phase and step. Painting tests render into an image and compare
 * pixels, or count how often a step's picture was made. Order matters throughout: an environment
 * value has to be in place before the layout that reads it, and a tick shows only the provider and
 * clock time set before it.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "ui/common/UiTick.h"
#include "ui/rig/ImageDifference.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/rig/Snapshots.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/Branding.h"
#include "ui/theme/FontOptions.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/HeaderBar.h"
#include "ui/widgets/HeaderWidgetScene.h"
#include "ui/widgets/TitleFont.h"
#include "ui/widgets/WaveformArt.h"

namespace
{
using HeaderWidgetScene::backdrop;

/** A header of a size, on a stopped clock. */
struct Header
{
    // Declared above the header on purpose: members are built in order and destroyed in reverse,
    // so the clock is there before the header and outlives it. Starting far from zero leaves room
    // for a stamp such as now - 250 without wrapping an unsigned counter.
    ManualUiClock clock { 100000.0 };
    HeaderBar header;

    // A null image gives a header without a logo.
    explicit Header (int width = 760, int height = 190, const juce::Image& logo = Branding::getLogoSymbol()) : header (logo)
    {
        // JUCE calls resized() from within setSize, so the layout is ready when the constructor
        // returns. Environment overrides that affect it must therefore exist before the Header
        // does.
        header.setSize (width, height);
    }

    const HeaderBar::Layout& layout() const { return header.getLayout(); }
};

/** Whether a painted area is free of anything but the backdrop. */
bool blankIn (const Painting& painting, juce::Rectangle<int> area)
{
    // The area is in image pixels, not header units, so the clipped piece is wrapped at scale 1.
    // For a painting made at scale 2 the caller has to double the rectangle first.
    return isBlank (Painting { painting.image.getClippedImage (area), 1.0f, painting.background }, 2);
}

// Compares exactly, with no tolerance, in image pixels; both paintings must have been made at the
// same scale. An empty area counts as the same.
bool sameIn (const Painting& a, const Painting& b, juce::Rectangle<int> area)
{
    // JUCE returns a transparent colour for a pixel outside an image, so an area that sticks out
    // past the edge of both images does not fail there.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.image.getPixelAt (x, y) != b.image.getPixelAt (x, y))
                return false;
    return true;
}

// The stamp is in the milliseconds of the header's clock. At 120 bpm a beat lasts 500 ms, so a
// beat stamped 249 ms ago gives the phase 249 / 500 = 0.498.
HeaderBar::BeatInfo playing (juce::uint32 capturedAt, double bpm = 120.0)
{
    return { bpm, 4.0, true, capturedAt };
}
} // namespace

// The numbers follow from 760 x 190 with no overrides set: 16 and 12 px off the sides give the
// content, another 6 px all round the inner area, 760 - 32 - 12 = 716 by 190 - 24 - 12 = 154.
TEST (HeaderBar, TheEditorsHeaderLaysOutAsItsValuesSay)
{
    Header h;
    const auto& l = h.layout();
    EXPECT_EQ (l.contentArea, juce::Rectangle<int> (16, 12, 728, 166));
    EXPECT_EQ (l.innerArea, juce::Rectangle<int> (22, 18, 716, 154));
    // The right edge is 494 + 240 = 734, 10 px inside the content's right at 744. Centring 174 px
    // in the content would start it at 8 and end it at 182, so it moves up to 4 to end at 178.
    EXPECT_EQ (l.pocketBounds, juce::Rectangle<int> (494, 4, 240, 174)) << "rockers 28, screen 38: 174 px, kept inside the content's bottom";
    EXPECT_EQ (h.header.pocket.getBounds(), l.pocketBounds);
    EXPECT_EQ (h.header.pocket.headerInnerHeight, 154);
    EXPECT_EQ (l.leftArea, juce::Rectangle<int> (22, 18, 458, 154));
    EXPECT_EQ (l.gearBounds, juce::Rectangle<int> (730, 18, 22, 22));
    EXPECT_EQ (l.fxBounds, juce::Rectangle<int> (730, 44, 22, 22));
    EXPECT_EQ (h.header.getGearButton().getBounds(), l.gearBounds);
    EXPECT_EQ (h.header.getFxButton().getBounds(), l.fxBounds);
    EXPECT_EQ (l.revisionArea, juce::Rectangle<int> (22, 22, 466, 14));
    EXPECT_FALSE (l.invalid);

    // The logo mark fills 0.24 of the left side's width or 0.8 of the inner height, whichever is tighter.
    EXPECT_EQ (h.header.logoArea, l.logoArea);
    EXPECT_EQ (l.logoArea.getX(), 22);
    // One limit has to be met exactly, since a logo smaller than both would waste room: 0.24 * 458
    // = 109.9 rounds to 110, and 0.8 * 154 = 123.2 to 123. Which one applies depends on the
    // picture's proportions.
    EXPECT_TRUE (l.logoArea.getWidth() == 110 || l.logoArea.getHeight() == 123) << l.logoArea.toString();
    EXPECT_LE (l.logoArea.getWidth(), 110);
    EXPECT_LE (l.logoArea.getHeight(), 123);

    // The title is as large as fits right of the logo, measured as the header measures it.
    const auto maxTitle = (float) (l.leftArea.getRight() - (l.logoArea.getRight() + 12) - 8) * 0.985f;
    EXPECT_EQ (l.titleWidth, CvFonts::lineWidth (makeTitleFont (l.titleFontSize), "CORVANE"));
    EXPECT_LE (l.titleWidth, maxTitle);
    // Either the size is at its ceiling, 0.54 * 154 = 83.2 held to 64 and times 1.08 = 69.12, or
    // half a point more would no longer fit. This shows the size is the largest possible, not just
    // one that fits.
    EXPECT_TRUE (l.titleFontSize == juce::jlimit (34.0f, 64.0f, 0.54f * 154.0f) * 1.08f
                 || CvFonts::lineWidth (makeTitleFont (l.titleFontSize + 0.5f), "CORVANE") > maxTitle);
    EXPECT_GE (l.titleArea.getX(), l.logoArea.getRight() + 12);
    EXPECT_EQ (l.burstArea.getX(), l.titleArea.getX());
    EXPECT_EQ (l.burstArea.getWidth(), juce::roundToInt (l.titleWidth));
    EXPECT_EQ (l.titleBlock, l.titleArea.getUnion (l.signatureArea));

    // The signature is as wide as the title, within its sizes 12..40.
    const auto signatureWidth = CvFonts::lineWidth (Branding::getOnlyYouFont (l.signatureFontSize), "by Quillfen");
    // Below 40 the size was free to follow the title, so the widths must agree within 2 percent.
    // At 40 the cap stopped it and the signature stays narrower.
    if (l.signatureFontSize < 40.0f)
        EXPECT_NEAR (signatureWidth, l.titleWidth, 0.02f * l.titleWidth);
    else
        EXPECT_LT (signatureWidth, l.titleWidth);
    EXPECT_GE (l.signatureFontSize, 12.0f);
}

// The pocket is 240 px wide where there is room and 220 at the least, unless the variable sets
// another minimum. Its right edge stays 10 px inside the content at each width, so it is the left
// edge that moves.
TEST (HeaderBar, ANarrowHeaderKeepsThePocketAtItsMinimumWidthRightAligned)
{
    struct Case
    {
        int width;
        std::optional<juce::String> minimum;
        int pocketWidth;
    };
    for (const auto& c : { Case { 500, std::nullopt, 220 }, Case { 500, "230", 230 }, Case { 420, std::nullopt, 220 }, Case { 900, std::nullopt, 240 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " " + c.minimum.value_or ("unset"));
        // Has to come before the Header, whose constructor does the layout.
        const ScopedEnvironment minimum ("CV_POCKET_W_MIN", c.minimum);
        Header h (c.width);
        EXPECT_EQ (h.layout().pocketBounds.getWidth(), c.pocketWidth);
        EXPECT_EQ (h.layout().pocketBounds.getRight(), h.layout().contentArea.getRight() - 10);
    }
}

// The three values are fixed here so that the wanted height is 172 whatever the defaults are.
TEST (HeaderBar, ALowHeaderShortensTheScreenFirstThenTheRockers)
{
    const ScopedEnvironment screwSafe ("CV_POCKET_SCREW_SAFE", "12");
    const ScopedEnvironment inset ("CV_POCKET_INSET", "8");
    const ScopedEnvironment bezel ("CV_POCKET_BEZEL_PAD", "6");
    struct Case
    {
        // The inner height is the height less 36, so the room is the height less 52: 230 leaves
        // 178 and the full 172 fits, 222 leaves 170 and 216 leaves 164. At 190 only 138 would be
        // left, but the pocket stops shrinking at 162.
        int height, pocketHeight;
    };
    // 172 px wanted; the room is the inner height less 16.
    for (const auto [height, pocketHeight] : { Case { 230, 172 }, Case { 222, 170 }, Case { 218, 166 }, Case { 216, 164 }, Case { 190, 162 } })
    {
        Header h (760, height);
        EXPECT_EQ (h.layout().pocketBounds.getHeight(), pocketHeight) << height;
    }
}

TEST (HeaderBar, EnvironmentValuesAreReadByTheirRules)
{
    struct Case
    {
        std::optional<juce::String> padX;
        int innerX;
    };
    // The inner area starts 6 px after the padding. Unset and empty both give the default 16, so
    // 22; "12" is taken as it is, so 18. "30" ends at 22 and the non-number "x" at 10, the two
    // ends of the accepted range.
    for (const auto& c : { Case { std::nullopt, 22 }, Case { "", 22 }, Case { "x", 16 }, Case { "30", 28 }, Case { "12", 18 } })
    {
        const ScopedEnvironment padX ("CV_HEADER_PAD_X", c.padX);
        EXPECT_EQ (Header().layout().innerArea.getX(), c.innerX) << c.padX.value_or ("unset");
    }

    const ScopedEnvironment offset ("CV_POCKET_Y_OFFSET", "-20");
    // At 300 px the content is 276 high and the pocket 184, so centring puts it at 12 + 46 = 58
    // and the offset moves it up to 38. The tall header leaves room for the shift, so no edge
    // limit hides it.
    EXPECT_EQ (Header (760, 300).layout().pocketBounds.getY(), 12 + (276 - 184) / 2 - 20);
}

// A minimum pocket width of -500 in a header 300 px wide makes the layout report itself as
// invalid. Painting must then stop at a warning frame instead of drawing into rectangles of
// negative size.
TEST (HeaderBar, ANegativeRectanglePaintsOnlyTheMagentaFrame)
{
    const ScopedEnvironment minimum ("CV_POCKET_W_MIN", "-500");
    Header h (300, 190);
    // An assertion that ends the test, because the pixel checks below mean nothing for a valid
    // layout.
    ASSERT_TRUE (h.layout().invalid);
    const auto painting = Painting::of (h.header, 1.0f, backdrop);
    EXPECT_TRUE (pixelIs (painting, { 2.5f, 60.5f }, backdrop.overlaidWith (juce::Colours::magenta.withAlpha ((juce::uint8) 0xa6))));
    // The area starts 4 px in, clear of the frame, which is sampled at x 2.5.
    EXPECT_TRUE (blankIn (painting, { 4, 4, 250, 182 })) << "no logo, title, burst or signature";
}

// With no picture there are no proportions to fit, so the logo's place becomes a square of 0.72 of
// the inner height: 0.72 * 154 = 110.9, so 111. The title is still laid out to the right of it.
TEST (HeaderBar, WithoutALogoTheTitleKeepsClearOfAnEmptySquare)
{
    Header h (760, 190, juce::Image());
    const auto& l = h.layout();
    EXPECT_EQ (l.logoArea.getWidth(), l.logoArea.getHeight());
    EXPECT_EQ (l.logoArea.getWidth(), juce::roundToInt (0.72 * 154));
    EXPECT_GE (l.titleArea.getX(), l.logoArea.getRight() + 12);
    EXPECT_FALSE (h.header.getLogoMark().ink.isValid());
    EXPECT_TRUE (blankIn (Painting::of (h.header, 1.0f, backdrop), l.logoArea));

    // The inner height is 90 - 36 = 54, and 0.72 * 54 = 38.9 would round to 39, just under the
    // floor of 40.
    Header low (760, 90, juce::Image());
    EXPECT_EQ (low.layout().logoArea.getWidth(), 40) << "never below 40 px";
}

TEST (HeaderBar, AFreshBeatTiltsTheLogoAndSwellsTheBurst)
{
    Header h;
    // Taken before a provider is set or a tick is run, so it shows the header at rest.
    const auto still = Painting::of (h.header, 1.0f, backdrop);
    h.header.beatInfoProvider = [&h]
    { return playing (h.clock.millisecondCounter()); };
    // One tick asks the provider for the beat and moves the pulse from 0 to 0.65, which is 0.65 of
    // the way to the target.
    UiTick::run (h.header);
    EXPECT_TRUE (h.header.isBeatActive());
    EXPECT_FLOAT_EQ (h.header.getBeatPulse(), 0.65f) << "on the beat the target is 1";
    EXPECT_EQ (h.header.getBeatPhase(), 0.0);

    const auto pulsing = Painting::of (h.header, 1.0f, backdrop);
    EXPECT_FALSE (sameIn (still, pulsing, h.layout().logoArea)) << "the logo tilts";
    EXPECT_FALSE (sameIn (still, pulsing, h.layout().burstArea)) << "the burst swells";
    EXPECT_TRUE (sameIn (still, pulsing, h.layout().signatureArea.withTrimmedTop (4))) << "the signature stays";
    Snapshots::save (Painting::of (h.header, 2.0f, backdrop).image, "header-pulse");

    // Half a beat later (at 120 bpm, 250 ms) the phase is 0.5.
    h.header.beatInfoProvider = [&h]
    { return playing (h.clock.millisecondCounter() - 249); };
    // Uses 249 ms and not 250, because a beat 250 ms old already counts as stale, as the next test
    // shows.
    UiTick::run (h.header);
    EXPECT_NEAR (h.header.getBeatPhase(), 0.498, 1.0e-9);
}

// Each case first raises the pulse with a fresh beat and then swaps in one that must be refused.
// The tilt has to go at once, while the pulse value fades by 0.22 of itself per tick: 0.65, 0.507,
// 0.395.
TEST (HeaderBar, AStaleOrMissingBeatLevelsTheLogoAndLetsThePulseDecay)
{
    struct Case
    {
        const char* what;
        std::function<HeaderBar::BeatInfo (juce::uint32 now)> beat;
    };
    // Apart from the field under test the beats are playing, at 120 bpm and stamped now. The stamp
    // 5 ms ahead matters because an unsigned now - stamp would wrap to a huge age. At 1 bpm the
    // stamp is fresh, so only the tempo can be the reason for refusal.
    const Case cases[] {
        { "no provider", nullptr },
        { "stopped", [] (juce::uint32 now)
          { auto b = playing (now); b.isPlaying = false; return b; } },
        { "250 ms old", [] (juce::uint32 now)
          { return playing (now - 250); } },
        { "from the future", [] (juce::uint32 now)
          { return playing (now + 5); } },
        { "1 bpm", [] (juce::uint32 now)
          { return playing (now, 1.0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Header h;
        h.header.beatInfoProvider = [&h]
        { return playing (h.clock.millisecondCounter()); };
        UiTick::run (h.header);
        ASSERT_FLOAT_EQ (h.header.getBeatPulse(), 0.65f);

        h.header.beatInfoProvider = nullptr;
        // An empty function must not be wrapped: the lambda would look like a valid provider and
        // throw std::bad_function_call when the tick called it.
        if (c.beat)
            h.header.beatInfoProvider = [&h, beat = c.beat]
            { return beat (h.clock.millisecondCounter()); };
        UiTick::run (h.header);
        EXPECT_FALSE (h.header.isBeatActive());
        EXPECT_FLOAT_EQ (h.header.getBeatPulse(), 0.65f * (1.0f - 0.22f));
        UiTick::run (h.header);
        EXPECT_FLOAT_EQ (h.header.getBeatPulse(), 0.65f * 0.78f * 0.78f);

        // A header that never ticked serves as the reference. The pulse of the other is still
        // about 0.395 here, so equal pixels show that the paint depends on the beat being active
        // and not on the pulse alone.
        Header level;
        EXPECT_TRUE (sameIn (Painting::of (h.header, 1.0f, backdrop), Painting::of (level.header, 1.0f, backdrop), h.layout().logoArea.expanded (4)))
            << "the logo is level and the burst still while the pulse decays";
    }
}

TEST (HeaderBar, OnlyAPulseThatMovesRepaintsTheBurstAndOnlyAStepThatChangesTheLogo)
{
    Header h;
    // JUCE ignores repaint requests from a component that is not visible, so without this the log
    // would stay empty.
    h.header.setVisible (true);
    RepaintLog repaints (h.header);
    repaints.clear(); // what showing it asked for
    // Six pixels of margin take in the swollen stroke, cut to the header so that the rectangle
    // matches what is logged at its edges.
    const auto burst = h.layout().burstArea.expanded (6).getIntersection (h.header.getLocalBounds());
    const auto logo = h.header.getLogoReach();
    EXPECT_TRUE (logo.contains (h.layout().logoArea.expanded (1)));
    // The turn is at most 0.045 rad about the bottom edge, so the top of a logo 123 px high moves
    // by 0.045 * 123 = 5.5 px sideways. With 1 px of margin on each side, that makes at least 7 px
    // more.
    EXPECT_GE (logo.getWidth(), h.layout().logoArea.getWidth() + 7) << "the logo's top turns by about 5.5 px";
    EXPECT_FALSE (logo.intersects (h.layout().titleArea)) << "the title between them is not repainted";

    h.header.beatInfoProvider = [&h]
    { return playing (h.clock.millisecondCounter()); };
    UiTick::run (h.header);
    EXPECT_EQ (h.header.getPulseRepaints(), 1);
    EXPECT_EQ (h.header.getLastPulseRepaint(), burst);
    EXPECT_EQ (h.header.getLogoRepaints(), 1);
    // The order counts too: the burst is requested first, then the logo, as two separate
    // rectangles.
    EXPECT_EQ (repaints.areas(), (std::vector<juce::Rectangle<int>> { burst, logo }));

    // Without a beat the pulse decays by 0.22 of itself per tick: the burst repaints until a step is 0.008 or less,
    // the logo whenever its step changes, until it is level.
    h.header.beatInfoProvider = nullptr;
    auto pulse = h.header.getBeatPulse();
    int expectedBurst = 1, expectedLogo = 1;
    auto lastPainted = pulse;
    auto step = HeaderBar::logoStepFor (true, pulse);
    for (int tick = 0; tick < 40; ++tick)
    {
        repaints.clear();
        pulse -= 0.22f * pulse;
        std::vector<juce::Rectangle<int>> expected;
        // Compares with the pulse last painted, not with the previous tick, so small steps add up.
        // From 0.0330 the step to 0.0257 is 0.0073 and is skipped; the next, to 0.0201, makes
        // 0.0129 and repaints.
        if (std::abs (pulse - lastPainted) > 0.008f)
        {
            lastPainted = pulse;
            ++expectedBurst;
            expected.push_back (burst);
        }
        // With no beat the step is 0 whatever the pulse, so this holds in the first pass only,
        // when the step falls from 42 to 0.
        if (HeaderBar::logoStepFor (false, pulse) != step)
        {
            step = 0;
            ++expectedLogo;
            expected.push_back (logo);
        }
        UiTick::run (h.header);
        EXPECT_EQ (repaints.areas(), expected) << "tick " << tick;
    }
    EXPECT_EQ (h.header.getPulseRepaints(), expectedBurst);
    EXPECT_EQ (h.header.getLogoRepaints(), 2) << "without a beat the logo is level at once";
    EXPECT_LT (expectedBurst, 30) << "a still pulse stops repainting";
    // The header goes on ticking every 33 ms after the pulse has settled; it is the repainting
    // that stops, not the timer.
    EXPECT_EQ (UiTick::intervalMs (h.header), 33);
}

// The step is the pulse times 64, rounded, and held to at most 64: 0.65 * 64 = 41.6 gives 42, and
// 1.2 gives 64. The cut at 0.01 comes first, since 0.01 * 64 = 0.64 would otherwise round to 1.
TEST (HeaderBar, ALogoStepIsShownAtTheNearestOfSixtyFourAndLevelAtOrBelowAHundredth)
{
    const struct
    {
        bool active;
        float pulse;
        int step;
    } cases[] {
        { false, 0.8f, 0 },
        { true, 0.0f, 0 },
        { true, 0.01f, 0 },
        { true, 0.0101f, 1 },
        { true, 0.6f / 64.0f + 0.01f, 1 },
        { true, 1.49f / 64.0f, 1 },
        { true, 1.51f / 64.0f, 2 },
        { true, 0.65f, 42 },
        { true, 1.0f, 64 },
        { true, 1.2f, 64 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HeaderBar::logoStepFor (c.active, c.pulse), c.step) << c.active << " " << c.pulse;
}

TEST (HeaderBar, TheTurnedLogoIsItsLevelPictureTurnedAtItsStepAndPaintedOncePerStep)
{
    // The level logo alone, on nothing, as the header keeps it.
    Header level;
    const auto reach = level.header.getLogoReach();
    const auto layers = level.layout().logoArea.expanded (1);
    // Painted without a backdrop, so the clear parts stay clear and the piece can be turned and
    // laid over another colour.
    const auto levelLogo = Painting::of (level.header).image.getClippedImage (layers);

    Header h;
    // Captured by reference, so the stamp can be changed later without a new provider. It must be
    // set before each tick.
    auto beatAt = 0u;
    h.header.beatInfoProvider = [&]
    { return playing (beatAt); };
    beatAt = h.clock.millisecondCounter();
    UiTick::run (h.header);
    const auto pulse = h.header.getBeatPulse();
    const auto step = HeaderBar::logoStepFor (true, pulse);
    ASSERT_EQ (step, 42);

    // What the logo showed before: its picture resampled at medium quality, turned at the step's pulse (over the
    // backdrop, so that a level of rounding in a faint pixel stays a level).
    juce::Image expected (juce::Image::ARGB, h.header.getWidth(), h.header.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (backdrop);
        const auto stepPulse = (float) step / (float) HeaderBar::logoSteps;
        const auto area = h.layout().logoArea;
        // The turn is about the middle of the logo's bottom edge, followed by a shift down. At
        // step 42 the pulse is 42 / 64 = 0.656, so the logo turns by -0.0295 rad and sinks by 0.79
        // px.
        g.addTransform (juce::AffineTransform::rotation (-0.045f * stepPulse, (float) area.getCentreX(), (float) area.getBottom()).translated (0.0f, 1.2f * stepPulse));
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImageAt (levelLogo, layers.getX(), layers.getY());
    }
    const auto painted = Painting::of (h.header, 1.0f, backdrop);
    EXPECT_LE (largestChannelDifference (painted.image.getClippedImage (reach), expected.getClippedImage (reach)), 1);
    EXPECT_EQ (h.header.getLogoStepPaints(), 1);

    // Painted again at the same step, the step is copied; a new step is painted once.
    Painting::of (h.header);
    h.clock.advance (1.0); // on the next beat the pulse rises toward 1 again
    beatAt = h.clock.millisecondCounter();
    UiTick::run (h.header);
    const auto nextStep = HeaderBar::logoStepFor (true, h.header.getBeatPulse());
    // If the pulse landed on the same step again, nothing new would be painted and the count below
    // could not reach 2.
    ASSERT_NE (nextStep, step);
    Painting::of (h.header);
    Painting::of (h.header);
    EXPECT_EQ (h.header.getLogoStepPaints(), 2);

    // A new layout or scale paints the step anew.
    h.header.setSize (761, 190);
    Painting::of (h.header);
    EXPECT_EQ (h.header.getLogoStepPaints(), 3);
    Painting::of (h.header, 2.0f);
    EXPECT_EQ (h.header.getLogoStepPaints(), 4);
}

TEST (HeaderBar, ABurstStepIsTheNearestOfSixtyFourStepsOfThePulseAndOfThePhase)
{
    const struct
    {
        bool active;
        float pulse;
        double phase;
        int step;
    } cases[] {
        { false, 0.8f, 0.3, 0 },
        { true, 0.0f, 0.0, 1 },
        { true, 0.49f / 64.0f, 0.49 / 64.0, 1 },
        { true, 0.51f / 64.0f, 0.51 / 64.0, 1 + 64 + 1 },
        { true, 0.5f, 0.25, 1 + 32 * 64 + 16 },
        { true, 1.0f, 63.49 / 64.0, 1 + 64 * 64 + 63 },
        { true, 1.3f, 63.6 / 64.0, 1 + 64 * 64 + 0 },
        { true, -0.2f, 2.25, 1 + 16 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HeaderBar::burstStepFor (c.active, c.pulse, c.phase), c.step) << c.active << " " << c.pulse << " " << c.phase;
}

TEST (HeaderBar, TheBurstIsPaintedAtItsStepOncePerStepAndCopiedFromItsPicture)
{
    Header h;
    auto beatAt = 0u;
    h.header.beatInfoProvider = [&]
    { return playing (beatAt); };
    beatAt = h.clock.millisecondCounter();
    // The clock moves on after the beat was stamped, so the tick sees a beat with some age and the
    // phase is past 0.
    h.clock.advance (0.09);
    UiTick::run (h.header);
    const auto step = HeaderBar::burstStepFor (true, h.header.getBeatPulse(), h.header.getBeatPhase());
    ASSERT_GT (step, 1 + 16 * HeaderBar::burstSteps) << "a swollen, wobbling burst";

    // The burst as the header drew it before, at the step's pulse and phase, over the backdrop; compared in the rows
    // that the title's and signature's pictures do not reach.
    const auto& l = h.layout();
    // Undoes the sum in burstStepFor. The division is between integers and drops the phase's part
    // before the cast: step 2065 gives 2064 / 64 = 32, a pulse of 0.5, and the remainder 16, a
    // phase of 0.25.
    const auto pulse = (float) ((step - 1) / HeaderBar::burstSteps) / (float) HeaderBar::burstSteps;
    const auto phase = (float) ((step - 1) % HeaderBar::burstSteps) / (float) HeaderBar::burstSteps;
    juce::Image expected (juce::Image::ARGB, h.header.getWidth(), h.header.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (backdrop);
        const auto area = l.burstArea.toFloat();
        juce::Path stroked;
        // The stroke is 0.13 of the burst's height, but never thinner than 1.5 px.
        juce::PathStrokeType (juce::jmax (0.13f * area.getHeight(), 1.5f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (stroked, waveformart::buildBurst (area, 0.5f, true, pulse, phase));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x0f));
        // The faint shadow lies 1 px lower and must be filled first, or it would darken the
        // coloured stroke.
        g.fillPath (stroked, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setGradientFill (juce::ColourGradient (HeaderLook::accentOrange, area.getX(), area.getCentreY(), HeaderLook::accentTeal, area.getRight(), area.getCentreY(), false));
        g.fillPath (stroked);
    }
    const auto top = l.titleArea.expanded (4).getBottom();
    const auto bottom = l.signatureArea.expanded (6, 5).getY();
    const auto compared = l.burstArea.expanded (4).withTop (top).withBottom (bottom);
    // If the title and signature left no rows between them, the rectangle would have no height and
    // the comparison would check nothing.
    ASSERT_GE (compared.getHeight(), 8);
    const auto painted = Painting::of (h.header, 1.0f, backdrop);
    EXPECT_LE (largestChannelDifference (painted.image.getClippedImage (compared), expected.getClippedImage (compared)), 2);
    EXPECT_EQ (h.header.getBurstStepPaints(), 1);

    // Painted again at the same step, the step is copied; a new step is painted once.
    Painting::of (h.header);
    EXPECT_EQ (h.header.getBurstStepPaints(), 1);
    // Stamping a new beat at the moved clock brings the phase back to 0 while the pulse moves on,
    // so the step has to change.
    h.clock.advance (0.5);
    beatAt = h.clock.millisecondCounter();
    UiTick::run (h.header);
    ASSERT_NE (HeaderBar::burstStepFor (true, h.header.getBeatPulse(), h.header.getBeatPhase()), step);
    Painting::of (h.header);
    Painting::of (h.header);
    EXPECT_EQ (h.header.getBurstStepPaints(), 2);

    // A new layout or scale paints the shown step anew.
    h.header.setSize (761, 190);
    Painting::of (h.header);
    EXPECT_EQ (h.header.getBurstStepPaints(), 3);
    // The size is unchanged here, so the new scale alone must cause the fourth painting.
    Painting::of (h.header, 2.0f);
    EXPECT_EQ (h.header.getBurstStepPaints(), 4);
}

// LIVE shows "OS OFF" whatever the quality text is, and the screen cannot be clicked; POST shows
// the text and can be clicked.
TEST (HeaderBar, TheStatusScreenShowsTheModeAndQuality)
{
    Header h;
    auto& screen = h.header.pocket.statusScreen;
    EXPECT_TRUE (h.header.liveMode);
    EXPECT_FALSE (h.header.monoMode);
    EXPECT_FALSE (h.header.pocket.channelRocker.isLeft) << "a new header shows stereo";
    EXPECT_TRUE (h.header.pocket.modeRocker.isLeft) << "and LIVE";
    EXPECT_EQ (screen.primaryText, "LOW LATENCY");
    EXPECT_EQ (screen.secondaryText, "OS OFF");
    EXPECT_FALSE (screen.clickable);
    EXPECT_EQ (screen.getTooltip(), "LIVE quality - oversampling is forced OFF; switch to POST to select OFF or 2X");

    h.header.liveMode = false;
    // The text is trimmed before it is used, and if nothing is left "OS 2X" is shown, so an empty
    // text and a single blank give the same result.
    for (const auto& [quality, shown] : { std::pair<juce::String, juce::String> ({}, "OS 2X"), { "  OS OFF ", "OS OFF" }, { " ", "OS 2X" } })
    {
        h.header.qualityText = quality;
        // The mode and text are plain fields, so setting them does not change the screen until
        // this call.
        h.header.updateStatusText();
        EXPECT_EQ (screen.primaryText, "HIGH QUALITY");
        EXPECT_EQ (screen.secondaryText, shown);
    }
    EXPECT_TRUE (screen.clickable);
    EXPECT_TRUE (screen.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (screen.getTooltip(), "POST quality - click to switch oversampling between OFF and 2X; changing quality may briefly re-prepare the chain");
}

TEST (HeaderBar, TheRockersAndTheScreenReportThroughTheHeader)
{
    Header h;
    auto& pocket = h.header.pocket;
    std::vector<juce::String> calls;
    // Reads the screen's text at the moment of the call, which is how the order of refresh and
    // report is tested.
    h.header.onProcessingModeChanged = [&] (bool live)
    { calls.push_back (juce::String (live ? "live" : "post") + " showing " + pocket.statusScreen.primaryText); };
    h.header.onChannelModeChanged = [&] (bool mono)
    { calls.push_back (mono ? "mono" : "stereo"); };
    h.header.onQualityClicked = [&]
    { calls.push_back ("quality"); };

    // The rocker takes its side from where the button is released, so no press is needed; 5 px
    // from an edge is clearly on that side.
    const auto releaseOn = [] (RockerSwitch& rocker, bool left)
    { rocker.mouseUp (SyntheticMouse::at (rocker, { left ? 5.0f : (float) rocker.getWidth() - 5.0f, 10.0f })); };

    // The header is still in LIVE, so this click must leave no entry. The same click after the
    // switch to POST leaves "quality".
    pocket.onStatusClick();
    releaseOn (pocket.modeRocker, false);
    pocket.onStatusClick();
    releaseOn (pocket.channelRocker, true);
    EXPECT_EQ (calls, (std::vector<juce::String> { "post showing HIGH QUALITY", "quality", "mono" }))
        << "the screen is refreshed before the mode is reported; a click reports only in POST";
    EXPECT_FALSE (h.header.liveMode);
    EXPECT_TRUE (h.header.monoMode);
    EXPECT_EQ (pocket.statusScreen.tagText, "MONO");
}

TEST (HeaderBar, TheGearAndFxButtonsReportClicks)
{
    Header h;
    auto& gear = h.header.getGearButton();
    std::vector<juce::Component*> anchors;
    int fx = 0;
    h.header.onSettingsClicked = [&anchors] (juce::Component* anchor)
    { anchors.push_back (anchor); };
    h.header.onFxClicked = [&fx]
    { ++fx; };

    gear.mouseDown (SyntheticMouse::at (gear, { 11.0f, 11.0f }));
    // The third argument is where the press began, 19 px from the release, so the gesture counts
    // as a drag. The release point also lies outside the 22 px button.
    gear.mouseUp (SyntheticMouse::at (gear, { 30.0f, 11.0f }, juce::Point<float> { 11.0f, 11.0f }));
    EXPECT_TRUE (anchors.empty()) << "a press dragged before its release opens nothing";
    gear.mouseDown (SyntheticMouse::at (gear, { 11.0f, 11.0f }));
    gear.mouseUp (SyntheticMouse::at (gear, { 11.0f, 11.0f }));
    EXPECT_EQ (anchors, std::vector<juce::Component*> { &gear });

    // The gear icon: a ring of eight teeth around a clear hole, on the plate.
    const auto icon = Painting::of (gear, 4.0f, backdrop);
    // getPixelAt takes image pixels, so the positions are multiplied by the scale of 4, while
    // pixelIs is given the button's own units. The plate is read near the left edge, and the ink 4
    // px right of the centre, between the hole and the teeth.
    const auto plate = icon.image.getPixelAt (4 * 2, 4 * 11);
    const auto ink = icon.image.getPixelAt (4 * 15, 4 * 11);
    EXPECT_GT (colourDistance (ink, plate), 80) << "the gear's body";
    EXPECT_TRUE (pixelIs (icon, { 11.0f, 11.0f }, plate, 3)) << "the hole";
    EXPECT_TRUE (pixelIs (icon, { 17.6f, 11.0f }, ink, 3)) << "a tooth at 0 degrees";
    // Eight teeth are 45 degrees apart, so 22.5 degrees is the middle of a gap. The factors are
    // its cosine and sine, at the same radius of 6.6 as the tooth checked above.
    EXPECT_TRUE (pixelIs (icon, { 11.0f + 6.6f * 0.924f, 11.0f + 6.6f * 0.383f }, plate, 3)) << "no tooth at 22.5 degrees";

    h.header.getFxButton().triggerClick();
    // JUCE delivers triggerClick through the message queue, so the callback comes only once
    // messages are pumped.
    EXPECT_TRUE (MessagePump::runUntil ([&fx]
                                        { return fx == 1; }));
    EXPECT_EQ (gear.getTooltip(), "Settings - oversampling, factory/user presets, A/B states, meters, tooltips, Cat Comments, and defaults.");
    EXPECT_EQ (h.header.getFxButton().getTooltip(), "Open Vocal Suite - Tuning, Harmony, Character, Delay, and Reverb.");
    EXPECT_FALSE (h.header.getFxButton().getWantsKeyboardFocus());
    EXPECT_EQ (h.header.getFxButton().getButtonText(), "FX");
}

TEST (HeaderBar, ItsLooksAreSavedForPeopleToLookAt)
{
    Header h;
    h.clock.advance (2000.0);
    const auto still = Painting::of (h.header, 2.0f, backdrop);
    // The painting is at scale 2, so the layout's rectangles are doubled to reach the same place
    // in the image.
    EXPECT_FALSE (blankIn (still, (h.layout().titleArea * 2)));
    EXPECT_FALSE (blankIn (still, (h.layout().logoArea * 2)));
    EXPECT_FALSE (blankIn (still, (h.layout().signatureArea * 2)));
    Snapshots::save (still.image, "header-760x190");

    const ScopedEnvironment debug ("CV_DEBUG_HEADER", "1");
    // Saved for viewing only; nothing is asserted about this picture.
    Snapshots::save (Painting::of (h.header, 2.0f, backdrop).image, "header-debug");
}

TEST (HeaderBar, AHeaderPaintedAtOneSizeAndScalePaintsAtTheNextAsAFreshOne)
{
    // The logo, title and signature are kept as pictures: none may outlive the size or scale it was painted for.
    Header reused;
    struct Case
    {
        int width, height;
        float scale;
    };
    // The order is deliberate, since each case starts from the pictures the previous one left.
    // First only the scale changes, then only the size, then both, and last the scale alone goes
    // down to a fraction.
    for (const auto& c : { Case { 760, 190, 1.0f }, Case { 760, 190, 2.0f }, Case { 600, 150, 2.0f }, Case { 900, 220, 1.0f }, Case { 900, 220, 0.65f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.scale));
        reused.header.setSize (c.width, c.height);
        Header fresh (c.width, c.height);
        // The comparison is exact, because a kept picture stretched to the new size or scale would
        // differ only slightly from a fresh one.
        EXPECT_TRUE (samePixels (Painting::of (reused.header, c.scale, backdrop).image, Painting::of (fresh.header, c.scale, backdrop).image));
    }
}
