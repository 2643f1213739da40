/*
 * Tests the panel that sections are built on: how its on-parameter greys the controls, how its LED
 * handles the mouse and the tooltip, what its scope events carry, and what it paints at various
 * sizes and clips. The on-parameter is an atomic float reached through a pointer, so a test
 * changes the state by storing a value and then updating, painting or sending a mouse event.
 * Geometry comes from SectionGeometry, whose figures are checked here too, and SectionIcon is
 * tested by comparing the ink of its icons.
 */
#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/SectionBase.h"
#include "ui/widgets/SectionGeometry.h"
#include "ui/widgets/SectionIcon.h"

namespace
{
/** A panel with a caption, a knob and a button, as a section lays them out, at the panels' usual size. */
struct Panel : SectionBase
{
    explicit Panel (const juce::String& title = "TAPE") : SectionBase (title)
    {
        // The casts give the braced list a single element type, which the loop needs to deduce it
        // from three different child classes.
        for (auto* child : { static_cast<juce::Component*> (&caption), static_cast<juce::Component*> (&knob), static_cast<juce::Component*> (&button) })
            addAndMakeVisible (child);
        caption.setBounds (20, 60, 60, 16);
        knob.setBounds (20, 80, 60, 60);
        button.setBounds (120, 80, 60, 24);
        setSize (278, 153);
    }

    juce::Label caption { {}, "DRIVE" };
    juce::Slider knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::TextButton button { "AUTO" };
};

/** A renderer that counts what is drawn through it. */
struct CountingRenderer final : juce::LowLevelGraphicsSoftwareRenderer
{
    using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // Each override counts and then draws as usual. Only a count of zero against more than zero
    // matters, so it does no harm if the base class reaches another override and counts one call
    // twice.
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillRectList (list); }
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillPath (path, t); }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override { ++draws, LowLevelGraphicsSoftwareRenderer::drawImage (image, t); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { ++draws, LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t); }
    void drawLine (const juce::Line<float>& line) override { ++draws, LowLevelGraphicsSoftwareRenderer::drawLine (line); }

    int draws = 0;
};

void move (SectionBase& panel, juce::Point<float> at)
{
    // Empty modifiers mean that no button is held, so this is a hover and not a drag.
    panel.mouseMove (SyntheticMouse::at (panel, at, at, {}));
}

void press (SectionBase& panel, juce::Point<float> at)
{
    panel.mouseDown (SyntheticMouse::at (panel, at));
}

// The press position is passed separately so that a test can release somewhere other than where it
// pressed.
void release (SectionBase& panel, juce::Point<float> at, juce::Point<float> downAt)
{
    panel.mouseUp (SyntheticMouse::at (panel, at, downAt, {}));
}

/** A pixel clearly of the colour's hue. */
bool tinted (juce::Colour pixel, juce::Colour hueOf)
{
    // Saturation must pass as well, because the hue of a nearly grey pixel says nothing. JUCE hues
    // run from 0 to 1, so 0.06 is about 22 degrees.
    return pixel.getSaturation() > 0.35f && std::abs (pixel.getHue() - hueOf.getHue()) < 0.06f;
}

int tintedPixelsIn (const Painting& painting, juce::Rectangle<float> area, juce::Colour hueOf)
{
    int count = 0;
    // The area is in the panel's coordinates; pixelsOf turns it into the image's pixels before
    // counting.
    const auto pixels = painting.pixelsOf (area);
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            count += tinted (painting.image.getPixelAt (x, y), hueOf) ? 1 : 0;
    return count;
}

// Inside the LED's square on a 278 x 153 panel, which spans x 253..266 and y 12..25.
const juce::Point<float> onLed { 261.0f, 19.0f };
} // namespace

TEST (SectionBase, GreysItsControlsWhileSwitchedOffAndTouchesNothingWhileTheStateStays)
{
    Panel panel;
    std::atomic<float> on { 1.0f };
    panel.onParam = &on;

    struct Step
    {
        float value;
        bool live;
    };
    // The section is live from 0.5 upwards. Each step flips the state, so each first update has
    // something to apply.
    for (const auto& step : { Step { 0.49f, false }, Step { 0.5f, true }, Step { 0.0f, false }, Step { 1.0f, true } })
    {
        SCOPED_TRACE ("value " + juce::String (step.value));
        on = step.value;
        panel.updateSectionInteractivityAndLook();
        EXPECT_EQ (panel.isSectionLive(), step.live);
        EXPECT_TRUE (panel.caption.isEnabled()) << "labels stay enabled";
        // JUCE keeps a component's alpha in 8 bits, so 0.84 reads back as about 0.839; the
        // tolerance allows for that.
        EXPECT_NEAR (panel.caption.getAlpha(), step.live ? 1.0f : 0.84f, 0.002f);
        EXPECT_EQ (panel.knob.isEnabled(), step.live);
        EXPECT_EQ (panel.button.isEnabled(), step.live);
        EXPECT_FLOAT_EQ (panel.knob.getAlpha(), 1.0f);

        // Nothing changed since: the controls are left as their owners set them.
        panel.button.setEnabled (! step.live);
        // 0.5 is neither of the alphas the section applies, so an update that wrote anything would
        // show.
        panel.caption.setAlpha (0.5f);
        panel.updateSectionInteractivityAndLook();
        EXPECT_EQ (panel.button.isEnabled(), ! step.live);
        EXPECT_NEAR (panel.caption.getAlpha(), 0.5f, 0.005f);
        // Puts back what the section had applied, so that the next step starts from its own state
        // and not from the test's changes.
        panel.button.setEnabled (step.live);
        panel.caption.setAlpha (step.live ? 1.0f : 0.84f);
    }

    // Painting applies it too.
    on = 0.0f;
    // The last step left the section live and no update was called since, so only painting can
    // have disabled the knob.
    Painting::of (panel);
    EXPECT_FALSE (panel.knob.isEnabled());
}

TEST (SectionBase, TheLedsTooltipSaysItsStateAndItsClickFiresWithOrWithoutAnOnParameter)
{
    for (const auto withParameter : { false, true })
    {
        SCOPED_TRACE (withParameter ? "with an on-parameter" : "without an on-parameter");
        Panel panel ("DYNAMICS");
        std::atomic<float> on { 1.0f };
        int clicks = 0;
        // Stands in for the section's owner, which does the switching: the LED only reports the
        // click. Without an on-parameter the panel cannot see this value, so its tooltip says OFF
        // before and after the click.
        panel.onLedClicked = [&]
        {
            ++clicks;
            on = on < 0.5f ? 1.0f : 0.0f;
        };
        if (withParameter)
            panel.onParam = &on;

        EXPECT_EQ (panel.getTooltip(), "");
        move (panel, onLed);
        EXPECT_EQ (panel.getTooltip(), withParameter ? "DYNAMICS: ON (click to bypass)" : "DYNAMICS: OFF (click to enable)");
        EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

        press (panel, onLed);
        release (panel, onLed, onLed);
        EXPECT_EQ (clicks, 1);
        // The mouse has not moved since the click, so the new text cannot depend on another hover.
        EXPECT_EQ (panel.getTooltip(), "DYNAMICS: OFF (click to enable)")
            << "the tooltip shows the new state at once";

        move (panel, { 100.0f, 100.0f });
        EXPECT_EQ (panel.getTooltip(), "");
        EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }
}

TEST (SectionBase, TheLedTakesClicksInItsSquareOnlyWhenPressAndReleaseBothLandThere)
{
    Panel panel;
    int clicks = 0;
    panel.onLedClicked = [&]
    { ++clicks; };

    // 278 x 153: the square spans x 253..266 and y 12..25.
    const std::pair<juce::Point<float>, bool> points[] = {
        { { 253.0f, 19.0f }, true },
        { { 266.0f, 19.0f }, true },
        { { 252.0f, 19.0f }, false },
        { { 267.0f, 19.0f }, false },
        { { 260.0f, 12.0f }, true },
        { { 260.0f, 25.0f }, true },
        { { 260.0f, 11.0f }, false },
        { { 260.0f, 26.0f }, false },
    };
    for (const auto& [point, inside] : points)
    {
        SCOPED_TRACE (point.toString());
        // One panel serves all the points, so the count starts again for each; a click left half
        // finished by one point would disturb the next.
        clicks = 0;
        press (panel, point);
        release (panel, point, point);
        EXPECT_EQ (clicks, inside ? 1 : 0);
    }

    clicks = 0;
    press (panel, onLed);
    release (panel, { 200.0f, 19.0f }, onLed);
    EXPECT_EQ (clicks, 0) << "pressed on the LED, released beside it";
    press (panel, { 200.0f, 19.0f });
    release (panel, onLed, { 200.0f, 19.0f });
    EXPECT_EQ (clicks, 0) << "pressed beside the LED, released on it";
}

TEST (SectionBase, ScopeEventsCarryTheTitleTheLimitedValuesAndTheTime)
{
    // The clock counts milliseconds and events carry seconds: 5000 gives 5.0, and 250 more gives
    // 5.25.
    ManualUiClock clock (5000.0);
    Panel panel ("OUTPUT");
    // Sent before a receiver is set: it must neither crash nor be kept for later, which the count
    // of two below confirms.
    panel.emitScopeEventTyped (ScopeFeed::inputHighPass, "HPF 80 Hz", 80.0f, 0.0f, 0.5f);

    std::vector<ScopeFeed::FocusEvent> events;
    panel.onScopeEvent = [&] (const ScopeFeed::FocusEvent& event)
    { events.push_back (event); };
    // The low frequency of -5 is raised to 0 and the norm of 1.7 cut to 1, while 300 Hz passes
    // unchanged. The centre and width stay at 0, as a band is given by its two ends.
    panel.emitScopeEventTyped (ScopeFeed::frequencyBand, "DE-ESS 6.0 kHz", -5.0f, 300.0f, 1.7f);
    clock.advance (250.0);
    panel.emitScopeEvent ("CEILING -1.0 dB", 0.0f, 0.0f, -0.2f);

    ASSERT_EQ (events.size(), 2u) << "nothing is sent without a receiver";
    const auto& typed = events[0];
    EXPECT_EQ (typed.section, "OUTPUT");
    EXPECT_EQ (typed.label, "DE-ESS 6.0 kHz");
    EXPECT_EQ (typed.kind, ScopeFeed::frequencyBand);
    EXPECT_EQ (typed.loHz, 0.0f);
    EXPECT_EQ (typed.hiHz, 300.0f);
    EXPECT_EQ (typed.norm, 1.0f);
    EXPECT_EQ (typed.centreHz, 0.0f);
    EXPECT_EQ (typed.widthHz, 0.0f);
    EXPECT_DOUBLE_EQ (typed.timeSec, 5.0);

    // The untyped call gives no kind, and its event carries 9; its norm of -0.2 is raised to 0.
    EXPECT_EQ (events[1].kind, 9);
    EXPECT_EQ (events[1].norm, 0.0f);
    EXPECT_DOUBLE_EQ (events[1].timeSec, 5.25);
}

TEST (SectionBase, TheLedThePillAndTheVeilShowTheSwitch)
{
    const auto geometry = SectionGeometry::of (278, 153);
    const auto led = juce::Rectangle<float> (6.0f, 6.0f).withCentre (geometry.ledCentre());
    const auto pill = geometry.pill();
    const auto body = juce::Rectangle<float> (40.0f, 120.0f, 200.0f, 20.0f);
    const auto orange = HeaderLook::accentOrange;

    struct Case
    {
        const char* what;
        // No value means that onParam stays null, which is a different case from a parameter at 0:
        // the LED is dark in both, but only the latter shows the OFF pill and the veil.
        std::optional<float> value;
        bool litLed;
        bool orangePill;
        bool offPill;
    };
    const Case cases[] = {
        { "no on-parameter: a dark LED, no pill, no veil", std::nullopt, false, false, false },
        { "on", 1.0f, true, true, false },
        { "off", 0.0f, false, false, true },
    };
    // A panel without an on-parameter has no veil, so its body serves as the reference for all
    // three cases.
    const auto bodyWithoutVeil = [&]
    {
        Panel panel;
        return Painting::of (panel);
    }();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Panel panel;
        std::atomic<float> on { c.value.value_or (0.0f) };
        if (c.value)
            panel.onParam = &on;
        const auto painting = Painting::of (panel);
        EXPECT_EQ (tintedPixelsIn (painting, led, orange) > 10, c.litLed);
        EXPECT_EQ (tintedPixelsIn (painting, pill, orange) > 100, c.orangePill);
        // The OFF pill is a dark capsule on the light plate.
        EXPECT_EQ (holdsInk (painting, pill.reduced (4.0f, 2.0f), juce::Colour (0xff9a9c9f), 40, 20), c.offPill);
        // Any differing pixel counts as the veil, so a section that is switched on must paint this
        // area exactly like the reference.
        const auto veiled = ! samePixels (painting.image.getClippedImage (painting.pixelsOf (body)),
                                          bodyWithoutVeil.image.getClippedImage (bodyWithoutVeil.pixelsOf (body)));
        EXPECT_EQ (veiled, c.offPill) << "the veil over the body";
    }
}

TEST (SectionBase, SmallPanelsClampEveryInsetAndDropTheBodyPlate)
{
    struct Case
    {
        int width, height;
        int insetWidth, insetHeight, header, topBand;
        bool plate;
    };
    // The insets take 20 px off each dimension and stop at 0, so 19 gives 0. The header is at most
    // 18 and the top band at most 38, and both are limited by the inset height: a height of 30
    // leaves 10 for each. A plate 10 px wide or high is dropped, and one pixel more keeps it, as
    // the pairs 36/37 and 74/75 show.
    const Case cases[] = {
        { 278, 153, 258, 133, 18, 38, true },
        { 19, 300, 0, 280, 18, 38, false },
        { 300, 19, 280, 0, 0, 0, false },
        { 36, 100, 16, 80, 18, 38, false }, // the plate would be 10 px wide
        { 37, 100, 17, 80, 18, 38, true },
        { 200, 74, 180, 54, 18, 38, false }, // the plate would be 10 px high
        { 200, 75, 180, 55, 18, 38, true },
        { 200, 30, 180, 10, 10, 10, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto geometry = SectionGeometry::of (c.width, c.height);
        EXPECT_EQ (geometry.insetWidth, c.insetWidth);
        EXPECT_EQ (geometry.insetHeight, c.insetHeight);
        EXPECT_EQ (geometry.headerHeight, c.header);
        EXPECT_EQ (geometry.topBand, c.topBand);
        EXPECT_EQ (geometry.bodyPlate().has_value(), c.plate);

        // Such panels paint without trouble.
        SectionBase panel ("EQ");
        panel.setSize (c.width, c.height);
        Painting::of (panel);
    }
}

TEST (SectionIcon, EachTitleHasItsIconAndAnyOtherTheDot)
{
    constexpr float cy = 19.0f;
    const auto draw = [] (const juce::String& title)
    {
        // The image starts transparent and is drawn at scale 1, so the areas below are plain
        // pixels and all ink in it belongs to the icon.
        juce::Image image (juce::Image::ARGB, 32, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        SectionIcon::paint (g, title, cy);
        return Painting { image, 1.0f, {} };
    };

    // This title has no icon of its own, so its drawing is the reference for the dot.
    const auto dot = draw ("EFFECTS");
    EXPECT_TRUE (holdsInk (dot, { 15.5f, cy - 1.0f, 2.0f, 2.0f }, juce::Colours::black, 80, 2));
    EXPECT_TRUE (nothingOutside (dot, { 14.0f, cy - 3.0f, 5.0f, 6.0f }, 0));

    const juce::StringArray titles { "INPUT", "CLEAN", "MIC PRE", "EQ", "DE-ESSER", "DYNAMICS", "TAPE", "OUTPUT" };
    std::vector<Painting> icons;
    for (const auto& title : titles)
    {
        SCOPED_TRACE (title);
        icons.push_back (draw (title));
        EXPECT_FALSE (samePixels (icons.back().image, dot.image));
        EXPECT_TRUE (nothingOutside (icons.back(), { 10.0f, cy - 6.5f, 13.0f, 13.0f }, 0)) << "within the icon's box";
        // The newest icon is compared with those before it and not with itself, so by the end
        // every pair of the eight has been compared once.
        for (size_t other = 0; other + 1 < icons.size(); ++other)
            EXPECT_FALSE (samePixels (icons.back().image, icons[other].image)) << "the same as " << titles[(int) other];
    }

    // Index 1 is "CLEAN" in the list above, so this line depends on the order of the titles.
    EXPECT_TRUE (samePixels (draw ("CLEAN LITE").image, icons[1].image)) << "any title beginning CLEAN";
    EXPECT_TRUE (samePixels (draw ("clean").image, dot.image)) << "titles match exactly";
    EXPECT_TRUE (samePixels (draw ("TAPE ").image, dot.image));
}

TEST (SectionBase, PaintsOnlyWhenTheRepaintedRegionReachesThePanelOrItsShadow)
{
    // The panel at (150, 100) of its parent; the areas are in the parent's coordinates. Two far-apart areas on
    // either side have bounds that cover the panel; a scale turns the clip into an outline that is not a list of
    // rectangles any more.
    const struct
    {
        const char* name;
        // The panel's right edge is at 150 + 278 = 428 and its bottom at 100 + 153 = 253, so the
        // shadow areas start 3 px and 9 px outside it. A check against the panel's bounds alone
        // would leave those parts of the shadow unpainted.
        std::vector<juce::Rectangle<int>> repainted;
        bool paints;
    } cases[] = {
        { "areas on either side", { { 0, 0, 40, 40 }, { 560, 360, 40, 40 } }, false },
        { "the shadow on the right", { { 150 + 278 + 3, 150, 2, 2 } }, true },
        { "the shadow below", { { 200, 100 + 153 + 9, 2, 2 } }, true },
        { "the panel", { { 200, 150, 10, 10 } }, true },
    };
    for (const auto scale : { 1.0f, 0.65f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            Panel panel;
            juce::Image image (juce::Image::ARGB, 600, 400, true);
            // Graphics draws straight through this renderer, so every drawing call that paint
            // makes reaches the counters.
            CountingRenderer renderer (image);
            juce::Graphics g (renderer);
            g.addTransform (juce::AffineTransform::scale (scale));
            juce::RectangleList<int> repainted;
            for (const auto& area : c.repainted)
                repainted.add (area);
            // The clip is set before the origin moves, because its areas are in the parent's
            // coordinates; after setOrigin they would land 150 px right and 100 px down.
            g.reduceClipRegion (repainted);
            g.setOrigin ({ 150, 100 });
            // Calling paint directly leaves the children out, so the count is the panel's own
            // drawing, and no component clip cuts off the shadow first.
            panel.paint (g);
            EXPECT_EQ (renderer.draws > 0, c.paints) << renderer.draws;
        }
}
