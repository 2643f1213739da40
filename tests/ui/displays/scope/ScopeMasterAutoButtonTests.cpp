#include <gtest/gtest.h>

#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/rig/DrawCalls.h"
#include "ui/rig/Painting.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>

namespace
{
using Button = ScopePanel::MasterAutoButton;
using ScopeScene::backdrop;

struct Key
{
    explicit Key (int width = 132, int height = 18) { button.setSize (width, height); }

    Painting paint (juce::Button::ButtonState state = juce::Button::buttonNormal)
    {
        button.setState (state);
        return Painting::of (button, 1.0f, backdrop);
    }

    Button button;
};

/** The metal body at a row's centre: the vertical gradient from metalBaseTop brightened by 0.03 (0.07 under the
    mouse, which a pressed button is too) at y 0.5 to it darkened by 0.035 (0.08 pressed) at y h - 0.5. */
juce::Colour body (float y, bool down, float height = 18.0f)
{
    const auto top = HeaderLook::metalBaseTop.brighter (down ? 0.07f : 0.03f);
    const auto bottom = HeaderLook::metalBaseTop.darker (down ? 0.08f : 0.035f);
    return backdrop.overlaidWith (top.interpolatedWith (bottom, (y - 0.5f) / (height - 1.0f)));
}

/** The progress fill's colour at x: the gradient from orange at 0x42 (x 2.5) to teal at 0x33 (x w - 2.5). */
juce::Colour fillTint (float x, float width = 132.0f)
{
    const auto from = HeaderLook::accentOrange.withAlpha ((juce::uint8) 0x42), to = HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x33);
    return from.interpolatedWith (to, (x - 2.5f) / (width - 5.0f));
}

// A row inside the fill, below the caption and above the underline; the underline's row (15.2..16.3 covers 80 %).
constexpr float fillRow = 14.5f;
constexpr float underlineRow = 15.5f;
} // namespace

TEST (ScopeMasterAutoButton, DrawsNothingBelow81By15)
{
    struct Case
    {
        int width, height;
        bool drawn;
    };
    for (const auto& c : { Case { 80, 18, false }, Case { 132, 14, false }, Case { 81, 15, true }, Case { 132, 18, true } })
    {
        Key k (c.width, c.height);
        k.button.showProgress (0.5f);
        EXPECT_EQ ((bool) isBlank (k.paint()), ! c.drawn) << c.width << " x " << c.height;
    }
}

TEST (ScopeMasterAutoButton, TheFillFollowsTheProgressAndAnyProgressLooksActive)
{
    // The underline over the body at 80 % coverage, at a fraction of its alpha.
    const auto underline = [] (float x, int alpha)
    {
        const auto colour = HeaderLook::accentOrange.interpolatedWith (HeaderLook::accentTeal, (x - 7.5f) / 117.0f);
        return body (underlineRow, false).overlaidWith (colour.withAlpha ((float) alpha / 255.0f * 0.8f));
    };
    const juce::Point<float> underlineProbe { 40.5f, underlineRow };
    {
        Key idle;
        EXPECT_TRUE (pixelIs (idle.paint(), underlineProbe, underline (40.5f, 0x6b), 4));
    }
    {
        // 0.002 of 127 px is 0.25 px: below 0.75, no fill, yet active.
        Key barely;
        barely.button.showProgress (0.002f);
        const auto painting = barely.paint();
        EXPECT_TRUE (pixelIs (painting, { 3.5f, fillRow }, body (fillRow, false), 3));
        EXPECT_TRUE (pixelIs (painting, underlineProbe, underline (40.5f, 0xc2), 4));
    }
    struct Case
    {
        float progress;
        int end; // the fill's last covered pixel column is end - 1
    };
    for (const auto& c : { Case { 0.5f, 2 + juce::roundToInt (0.5f * 127.0f) }, Case { 0.25f, 2 + juce::roundToInt (0.25f * 127.0f) }, Case { 1.0f, 129 } })
    {
        Key k;
        k.button.showProgress (c.progress);
        const auto painting = k.paint();
        // Clear of the inner rectangle's rounded right end.
        const auto inside = std::min ((float) c.end - 0.5f, 119.5f), outside = (float) c.end + 0.5f;
        EXPECT_TRUE (pixelIs (painting, { inside, fillRow }, body (fillRow, false).overlaidWith (fillTint (inside)), 3)) << c.progress;
        if (c.end < 125)
            EXPECT_TRUE (pixelIs (painting, { outside, fillRow }, body (fillRow, false), 3)) << c.progress;
        EXPECT_TRUE (pixelIs (painting, underlineProbe, underline (40.5f, 0xc2), 4)) << c.progress;
    }
}

TEST (ScopeMasterAutoButton, PressingTintsTealOrOrangeWhenOfferedAndTheOfferReadsRevert)
{
    const juce::Point<float> probe { 20.5f, fillRow };
    struct Case
    {
        bool offered;
        juce::Button::ButtonState state;
        juce::Colour expected;
    };
    const auto tint = [] (juce::Colour accent, bool down)
    { return body (fillRow, down).overlaidWith (accent.withAlpha ((juce::uint8) 0x26)); };
    const Case cases[] = {
        { false, juce::Button::buttonNormal, body (fillRow, false) },
        { false, juce::Button::buttonDown, tint (HeaderLook::accentTeal, true) },
        { true, juce::Button::buttonDown, tint (HeaderLook::accentOrange, true) },
        { true, juce::Button::buttonNormal, tint (HeaderLook::accentOrange, false) },
    };
    for (const auto& c : cases)
    {
        Key k;
        k.button.showRevertOffer (c.offered);
        EXPECT_TRUE (pixelIs (k.paint (c.state), probe, c.expected, 3)) << c.offered << " " << (int) c.state;
    }

    const auto font = CvFonts::systemUi (10.396f, true).withHorizontalScale (0.98f).withExtraKerningFactor (0.055f);
    for (const auto offered : { false, true })
    {
        Key k;
        k.button.showRevertOffer (offered);
        const auto drawn = DrawCalls::of (132, 18, [&k] (juce::Graphics& g)
                                          { k.button.paintEntireComponent (g, true); });
        EXPECT_EQ (drawn.glyphs(), glyphsOf (font, offered ? "REVERT AUTO" : "MASTER AUTO")) << offered;
    }
}
