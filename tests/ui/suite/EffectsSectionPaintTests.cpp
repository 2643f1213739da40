/*
 * Paints the effects panel off screen and checks what its card shows for a module that is on, off
 * or without a switch, and for LIVE against POST. A test sets the state through the parameter
 * tree, paints, then reads single spots with at or searches an area with brightestIn, inkStart or
 * sameArea. Many checks compare two paintings instead of fixed colours, with veiled giving the
 * darkening expected between them. Embedding has to be set before painting, and a mode change has
 * to reach the panel through the message loop first, or the painting shows the earlier state.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/rig/Painting.h"
#include "ui/suite/EffectsSectionFixture.h"
#include "ui/suite/SuitePaint.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace Id = ParameterIds;

namespace
{
// At 760 x 280: the header band is 38 high, the title 18; the body below runs from (13, 51), 734 x 216.
const juce::Point<float> ledCentre { 742.0f, 19.0f };
const juce::Rectangle<float> titleArea { 10.0f, 12.0f, 200.0f, 14.0f };
const juce::Rectangle<float> statusArea { 694.0f, 10.0f, 40.0f, 18.0f };
/** A spot of the body that no control covers in any module. */
const juce::Point<float> emptyBody { 600.0f, 120.0f };
/** A spot inside the POST-only notice's box (220, 137, 320, 44) that its text and the controls leave alone. */
const juce::Point<float> insideNotice { 224.0f, 160.0f };

using SuitePaint::at;

/** The brightest pixel of an area. */
juce::Colour brightestIn (const Painting& painting, juce::Rectangle<float> area)
{
    // Opaque black is the floor, so an area with nothing brighter gives black, which teal rejects
    // for its lack of saturation.
    juce::Colour brightest (0xff000000);
    const auto pixels = painting.pixelsOf (area);
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            if (const auto pixel = painting.image.getPixelAt (x, y); pixel.getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = pixel;
    return brightest;
}

/** The leftmost column of an area holding a pixel brighter than the brightness; the area's right end when none. */
float inkStart (const Painting& painting, juce::Rectangle<float> area, float brightness)
{
    const auto pixels = painting.pixelsOf (area);
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. Dividing
    // by the scale turns the pixel column back into panel coordinates.
    for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            if (painting.image.getPixelAt (x, y).getPerceivedBrightness() > brightness)
                return (float) x / painting.scale;
    return area.getRight();
}

bool teal (juce::Colour pixel)
{
    // Hue runs from 0 to 1, so 0.05 is 18 degrees either way; the saturation limit keeps out
    // greys, whose hue says little.
    return pixel.getSaturation() > 0.5f && std::abs (pixel.getHue() - HeaderLook::accentTeal.getHue()) < 0.05f;
}

// Black at alpha a leaves (255 - a) / 255 of a channel: 0x12 keeps about 93 %, 0x57 about 66 % and
// 0xb8 about 28 %.
juce::Colour veiled (juce::Colour pixel, int alpha)
{
    return pixel.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) alpha));
}

::testing::AssertionResult sameArea (const Painting& a, const Painting& b, juce::Rectangle<float> area)
{
    // The pixel area of a serves for both, so the two paintings need the same size and scale.
    const auto pixels = a.pixelsOf (area);
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            if (colourDistance (a.image.getPixelAt (x, y), b.image.getPixelAt (x, y)) > 2)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    return ::testing::AssertionSuccess();
}

// The panel stays embedded afterwards, so later paintings of it show the card as well.
Painting embeddedPainting (EffectsSection& panel)
{
    panel.setEmbedded (true);
    return Painting::of (panel);
}
} // namespace

TEST (EffectsSectionPainting, TheEmbeddedCardShowsTheShownModulesStateAndKeepsItsControlsOperable)
{
    EffectsPanel off;
    EffectsPanel on;
    on.automate (Id::effectHarmonyOn, 1.0f);
    const auto offPainting = embeddedPainting (*off.panel);
    const auto onPainting = embeddedPainting (*on.panel);

    const auto statusFont = CvFonts::captionText (11.752f);
    const auto statusRight = statusArea.getRight();
    // The word ends at the area's right edge, x 734, so the place where its ink starts tells which
    // word is drawn.
    EXPECT_NEAR (inkStart (offPainting, statusArea, 0.3f), statusRight - CvFonts::lineWidth (statusFont, "OFF"), 1.5f) << "OFF";
    EXPECT_NEAR (inkStart (onPainting, statusArea, 0.3f), statusRight - CvFonts::lineWidth (statusFont, "ON"), 1.5f) << "ON";
    EXPECT_FALSE (teal (brightestIn (offPainting, statusArea)));
    EXPECT_TRUE (teal (brightestIn (onPainting, statusArea)));

    EXPECT_LT (brightestIn (offPainting, titleArea).getPerceivedBrightness(), 0.6f) << "dim title";
    EXPECT_GT (brightestIn (onPainting, titleArea).getPerceivedBrightness(), 0.8f);
    const auto underlineEnd = 12.0f + CvFonts::lineWidth (CvFonts::captionText (15.368f), "EFFECTS");
    // Starting at 12 with a width of underlineEnd - 14, this strip ends at underlineEnd - 2. The
    // samples 3 px before and after underlineEnd show that the line is about as long as the title.
    const juce::Rectangle<float> underline (12.0f, 25.5f, underlineEnd - 14.0f, 1.0f);
    EXPECT_TRUE (teal (at (onPainting, { 30.0f, 26.0f })) && teal (at (onPainting, { underlineEnd - 3.0f, 26.0f }))) << "teal underline";
    EXPECT_FALSE (teal (brightestIn (offPainting, underline)));
    EXPECT_FALSE (teal (at (onPainting, { underlineEnd + 3.0f, 26.0f })));

    EXPECT_TRUE (teal (at (onPainting, ledCentre))) << "lit LED";
    EXPECT_FALSE (teal (at (offPainting, ledCentre)));
    EXPECT_LT (at (offPainting, ledCentre).getPerceivedBrightness(), 0.2f) << "unlit LED";

    EXPECT_TRUE (pixelIs (offPainting, emptyBody, veiled (at (onPainting, emptyBody), 0x12), 1)) << "body veil while off";

    for (auto* panel : { off.panel.get(), on.panel.get() })
    {
        const auto moduleOn = panel == on.panel.get();
        SCOPED_TRACE (moduleOn ? "on" : "off");
        // The controls stay enabled while the module is off, because using one of them is a way to
        // switch it on.
        for (auto& knob : panel->knobs)
            EXPECT_TRUE (knob.isEnabled());
        for (auto* control : std::initializer_list<juce::Component*> { &panel->voice1Box, &panel->voice2Box, &panel->voice3Box, &panel->delayPresetBox, &panel->delayModeBox, &panel->delayDivisionBox, &panel->reverbPresetBox, &panel->reverbModeBox, &panel->voiceTypeBox, &panel->inKeyButton, &panel->syncButton })
            EXPECT_TRUE (control->isEnabled());
        EXPECT_EQ (panel->fxMasterButton.isEnabled(), moduleOn) << "FX waits for the module";
        EXPECT_EQ (panel->knobCaptions[0].getAlpha() < 1.0f, ! moduleOn) << "captions fade while off";
    }

    // Switched on later: the next painting follows.
    off.automate (Id::effectHarmonyOn, 1.0f);
    const auto switchedOn = Painting::of (*off.panel);
    EXPECT_TRUE (teal (at (switchedOn, ledCentre)));
    EXPECT_TRUE (off.panel->fxMasterButton.isEnabled());
}

TEST (EffectsSectionPainting, WithoutTheModulesSwitchTheCardReadsOff)
{
    EffectsPanel off;
    // Declared before the section that uses its tree, so that it is destroyed after it.
    TreeWithoutEffects bare;
    EffectsSection switchless (bare.tree);
    switchless.setSize (760, 280);
    const auto offPainting = embeddedPainting (*off.panel);
    const auto switchlessPainting = embeddedPainting (switchless);

    EXPECT_TRUE (sameArea (switchlessPainting, offPainting, statusArea));
    EXPECT_TRUE (sameArea (switchlessPainting, offPainting, titleArea));
    EXPECT_TRUE (sameArea (switchlessPainting, offPainting, juce::Rectangle<float> (14.0f, 14.0f).withCentre (ledCentre)));
    EXPECT_TRUE (pixelIs (switchlessPainting, emptyBody, at (offPainting, emptyBody), 1)) << "veiled";
}

TEST (EffectsSectionPainting, ThePostOnlyNoticeCoversHarmonyAndCharacterInLiveOnly)
{
    EffectsPanel suite;
    // With all four modules on, the veil of a switched-off module cannot mix into the colours
    // compared below.
    for (const auto* id : { Id::effectHarmonyOn, Id::effectCharacterOn, Id::effectDelayOn, Id::effectReverbOn })
        suite.automate (id, 1.0f);
    auto& panel = *suite.panel;
    panel.setEmbedded (true);

    struct Expected
    {
        int module;
        bool noticeInLive;
    };
    for (const auto& [module, noticeInLive] : { Expected { EffectsSection::harmony, true }, Expected { EffectsSection::character, true }, Expected { EffectsSection::delay, false }, Expected { EffectsSection::reverb, false } })
    {
        SCOPED_TRACE ("module " + juce::String (module));
        panel.setModule (module);
        suite.automate (Id::mode, 1.0f);
        // The panel takes up the mode by a posted message, so painting before that has run would
        // still show the old mode.
        MessagePump::runUntil ([&]
                               { return ! panel.isLiveMode(); });
        const auto post = Painting::of (panel);
        suite.automate (Id::mode, 0.0f);
        MessagePump::runUntil ([&]
                               { return panel.isLiveMode(); });
        const auto live = Painting::of (panel);

        const auto plain = at (post, insideNotice);
        // Inside the box two layers add up: the veil leaves 66 % and the box 28 % of that, so a
        // channel of 40 falls to about 26 and then to 7.
        EXPECT_TRUE (pixelIs (live, insideNotice, noticeInLive ? veiled (veiled (plain, 0x57), 0xb8) : plain, 2));
        if (noticeInLive)
        {
            // This is the box inset by 8 px at the sides and 4 px at top and bottom; insideNotice,
            // at x 224, lies to the left of it.
            EXPECT_GT (brightestIn (live, { 228.0f, 141.0f, 304.0f, 36.0f }).getPerceivedBrightness(), 0.85f) << "white notice text";
        }
        EXPECT_TRUE (pixelIs (live, emptyBody, noticeInLive ? veiled (at (post, emptyBody), 0x57) : at (post, emptyBody), 2));
    }

    // Standing on its own the panel draws the section frame: no notice.
    panel.setModule (EffectsSection::harmony);
    // The loop left the mode at LIVE, and harmony is a module with a notice, so it is the missing
    // embedding that keeps the notice away here.
    panel.setEmbedded (false);
    SectionBase frame ("EFFECTS");
    frame.setSize (760, 280);
    frame.onParam = panel.onParam;
    // Calling paint directly leaves out the child components, so just the backgrounds of panel and
    // frame are compared.
    const auto ownPaint = drawing (760, 280, [&] (juce::Graphics& g)
                                   { panel.paint (g); });
    const auto framePaint = drawing (760, 280, [&] (juce::Graphics& g)
                                     { frame.paint (g); });
    EXPECT_TRUE (samePixels (ownPaint.image, framePaint.image));
    const auto standing = Painting::of (panel);
    EXPECT_FALSE (pixelIs (standing, insideNotice, juce::Colour (0xff000000), 40)) << "no notice box";
}
