/*
 * Paints the panel's small toggle pills and compares the result with colours worked out by hand,
 * for lit, unlit, pressed and hovered pills. Pill fixes the size and caption and paints over the
 * scene's backdrop. The two face helpers blend their expected colour over that same backdrop, so
 * both sides of a comparison share it. One point stands for the face, and the caption area is
 * searched for ink.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/rig/Painting.h"
#include "ui/theme/HeaderLook.h"

namespace
{
using ScopeScene::backdrop;
// Left of the caption, halfway down, clear of the outline and the rounded corners.
const juce::Point<float> face { 3.5f, 9.5f };
const juce::Rectangle<float> caption { 8.0f, 3.0f, 22.0f, 12.0f };

struct Pill
{
    Pill (bool on, juce::Colour accent)
    {
        pill.accentColour = accent;
        pill.setToggleState (on, juce::dontSendNotification);
        pill.setSize (38, 18);
    }

    Painting paint (juce::Button::ButtonState state = juce::Button::buttonNormal)
    {
        // Set on each call because the button keeps its state from one painting to the next.
        pill.setState (state);
        return Painting::of (pill, 1.0f, backdrop);
    }

    ScopePanel::PillToggle pill { "OUT" };
};

/** The lit face halfway down: the vertical gradient from the base brightened by 0.06 to it darkened by 0.04, at
    alpha 0xd9, over the backdrop. */
juce::Colour litFace (juce::Colour base)
{
    const auto top = base.brighter (0.06f).withAlpha ((juce::uint8) 0xd9);
    const auto bottom = base.darker (0.04f).withAlpha ((juce::uint8) 0xd9);
    // At face.y 9.5 the weight is 9 / 17, about 0.53, so the expected colour lies just past the
    // middle of the gradient.
    return backdrop.overlaidWith (top.interpolatedWith (bottom, (face.y - 0.5f) / 17.0f));
}

juce::Colour unlitFace (juce::Colour metal)
{
    return backdrop.overlaidWith (metal.withAlpha ((juce::uint8) 0x73));
}
} // namespace

TEST (ScopePanelPillToggle, ALitPillShowsItsAccentGradientWithDarkInk)
{
    for (const auto accent : { HeaderLook::accentTeal, HeaderLook::accentOrange })
    {
        Pill p (true, accent);
        const auto painting = p.paint();
        EXPECT_TRUE (pixelIs (painting, face, litFace (accent), 3)) << accent.toDisplayString (true);
        EXPECT_TRUE (holdsInk (painting, caption, litFace (accent).overlaidWith (HeaderLook::inkDark.withAlpha ((juce::uint8) 0xf2)), 12, 3));
    }
}

TEST (ScopePanelPillToggle, AnUnlitPillShowsTranslucentMetalWithLightInk)
{
    Pill p (false, HeaderLook::accentOrange);
    const auto painting = p.paint();
    EXPECT_TRUE (pixelIs (painting, face, unlitFace (HeaderLook::metalBaseTop), 3));
    EXPECT_TRUE (holdsInk (painting, caption, unlitFace (HeaderLook::metalBaseTop).overlaidWith (HeaderLook::inkLight.withAlpha ((juce::uint8) 0xb2)), 12, 3));
}

TEST (ScopePanelPillToggle, PressingDarkensThePillAndHoveringChangesNothing)
{
    for (const auto on : { true, false })
    {
        Pill p (on, HeaderLook::accentTeal);
        // The press darkens the base colour before the gradient and the alpha are applied, so the
        // same helpers serve with a darker base.
        const auto pressed = on ? litFace (HeaderLook::accentTeal.darker (0.08f)) : unlitFace (HeaderLook::metalBaseTop.darker (0.08f));
        EXPECT_TRUE (pixelIs (p.paint (juce::Button::buttonDown), face, pressed, 3)) << on;
        // The two paint calls may run in either order; each sets its own state first, so the
        // outcome is the same.
        EXPECT_TRUE (samePixels (p.paint (juce::Button::buttonOver).image, p.paint().image)) << on;
    }
}
