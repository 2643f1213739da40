/*
 * Checks the colours and drawing choices of CustomLookAndFeel, partly by asking it for colours and
 * partly by painting components off screen. Where a component should be left to JUCE, a twin class
 * calls the framework's drawing directly and the two pictures are compared. The components are
 * detached at the end of a check, since JUCE asserts when a look and feel is destroyed while still
 * in use. Several tests walk a table with one row per style and state.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/theme/CustomLookAndFeel.h"
#include "ui/theme/HeaderLook.h"

namespace
{
const auto theme = cvtheme::Theme::light();

/** The framework's own toggle drawing, for comparison. */
struct FrameworkToggle : juce::ToggleButton
{
    using juce::ToggleButton::ToggleButton;
    // Uses a stock LookAndFeel_V4 of its own and reports neither hover nor press, so this draws
    // the framework's shapes whatever look and feel is set on the button.
    void paintButton (juce::Graphics& g, bool, bool) override { framework.drawToggleButton (g, *this, false, false); }
    juce::LookAndFeel_V4 framework;
};

/** The framework's own label drawing, as the look and feel's base class does it. */
struct FrameworkLabel : juce::Label
{
    explicit FrameworkLabel (CustomLookAndFeel& lookAndFeelToUse) : lookAndFeel (lookAndFeelToUse) {}
    // The qualified name bypasses an override of drawLabel, but virtual calls made inside it, such
    // as the one for the font, still reach the custom class.
    void paint (juce::Graphics& g) override { lookAndFeel.juce::LookAndFeel_V4::drawLabel (g, *this); }
    CustomLookAndFeel& lookAndFeel;
};
} // namespace

TEST (CustomLookAndFeel, SetsTheThemesTextColours)
{
    CustomLookAndFeel lookAndFeel (theme);
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), theme.ink);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), theme.ink);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::textColourOffId), theme.ink.withAlpha ((juce::uint8) 0xe0));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::textColourOnId), theme.ink);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::textColourId), theme.ink.withAlpha ((juce::uint8) 0xe0));
}

TEST (CustomLookAndFeel, AToggledOnButtonFillsWithTheAccentAtTheAlphaOfItsStyleAndState)
{
    CustomLookAndFeel lookAndFeel (theme);
    // The style matters just while enabled: both disabled rows expect 0x4c (76 of 255), whereas
    // enabled light takes 0xe6 (230) and enabled dark 0xe0 (224).
    const std::tuple<const char*, bool, bool, int> cases[] = {
        { "light, disabled", false, false, 0x4c },
        { "dark, disabled", true, false, 0x4c },
        { "light, enabled", false, true, 0xe6 },
        { "dark, enabled", true, true, 0xe0 },
    };
    for (const auto& [what, dark, enabled, alpha] : cases)
    {
        SCOPED_TRACE (what);
        juce::TextButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, 80, 30);
        button.getProperties().set ("cvDarkButton", dark);
        button.setToggleState (true, juce::dontSendNotification);
        button.setEnabled (enabled);
        // The button has no text, so no glyph can cover the sampled point and it shows the bare
        // fill.
        EXPECT_TRUE (pixelIs (Painting::of (button), { 20.0f, 15.0f }, theme.accent.withAlpha ((juce::uint8) alpha)));
        button.setLookAndFeel (nullptr);
    }
}

TEST (CustomLookAndFeel, ASmallToggleFallsBackToTheFrameworksDrawing)
{
    CustomLookAndFeel lookAndFeel (theme);
    // The limits are tested from both sides: a width of 20 or a height of 12 alone brings the
    // framework's drawing, and 21 x 13 is just past both.
    const std::tuple<int, int, bool> sizes[] = { { 20, 30, true }, { 60, 12, true }, { 21, 13, false }, { 90, 24, false } };
    for (const auto& [width, height, framework] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        juce::ToggleButton ours ("Tips");
        FrameworkToggle theirs ("Tips");
        for (juce::ToggleButton* toggle : { &ours, static_cast<juce::ToggleButton*> (&theirs) })
        {
            // Both get the same look and feel because the framework's drawing takes its colours
            // from the component, which asks there; otherwise the fallback rows could differ in
            // colour.
            toggle->setLookAndFeel (&lookAndFeel);
            toggle->setBounds (0, 0, width, height);
            toggle->setToggleState (true, juce::dontSendNotification);
        }
        // A row with false asks for a visible difference, so falling back at a normal size would
        // fail too.
        EXPECT_EQ ((bool) samePixels (Painting::of (ours).image, Painting::of (theirs).image), framework);
        ours.setLookAndFeel (nullptr);
        theirs.setLookAndFeel (nullptr);
    }
}

TEST (CustomLookAndFeel, ApplyingItRecolloursEveryComboButTheDarkOnesWhichKeepTheirOwnersColours)
{
    CustomLookAndFeel lookAndFeel (theme);
    juce::Component window, panel;
    juce::ComboBox plain, dark;
    juce::Label caption;
    // The plain combo sits two levels down, so it is reached only if the call goes on through the
    // panel.
    window.addAndMakeVisible (panel);
    panel.addAndMakeVisible (plain);
    panel.addAndMakeVisible (caption);
    window.addAndMakeVisible (dark);
    dark.getProperties().set (prop::darkCombo, true);

    const std::pair<int, juce::Colour> headerColours[] = {
        { juce::ComboBox::backgroundColourId, HeaderLook::metalBaseTop.withAlpha ((juce::uint8) 0xa6) },
        { juce::ComboBox::outlineColourId, HeaderLook::seamDark.withAlpha ((juce::uint8) 0x59) },
        { juce::ComboBox::textColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xe0) },
        { juce::ComboBox::arrowColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xb2) },
        { juce::PopupMenu::backgroundColourId, HeaderLook::screenBase.darker (0.35f) },
        { juce::PopupMenu::textColourId, HeaderLook::inkLight },
        { juce::PopupMenu::highlightedBackgroundColourId, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x33) },
        { juce::PopupMenu::highlightedTextColourId, HeaderLook::inkLight },
    };
    const juce::Colour ownersColour (0xff123456);
    // The second round meets combos that already have the look and feel and must recolour the
    // plain one all the same.
    for (int call = 0; call < 2; ++call)
    {
        SCOPED_TRACE ("call " + juce::String (call + 1));
        for (const auto& [id, colour] : headerColours)
        {
            // Puts the owner's colour back before each call, so that the second cannot pass on the
            // colours left by the first.
            plain.setColour (id, ownersColour);
            dark.setColour (id, ownersColour);
        }
        applyLookAndFeelRecursively (window, lookAndFeel);
        for (const auto& [id, colour] : headerColours)
        {
            SCOPED_TRACE ("colour id 0x" + juce::String::toHexString (id));
            EXPECT_EQ (plain.findColour (id), colour);
            EXPECT_EQ (dark.findColour (id), ownersColour);
        }
    }
    // The dark combo gets the look and feel as well; its property spares its colours, not this.
    EXPECT_EQ (&plain.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (&dark.getLookAndFeel(), &lookAndFeel);
    EXPECT_NE (&caption.getLookAndFeel(), &lookAndFeel) << "other components inherit from where their owner sets it";
    plain.setLookAndFeel (nullptr);
    dark.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, ALabelThatIsNoSlidersTextBoxIsDrawnByTheFramework)
{
    CustomLookAndFeel lookAndFeel (theme);
    // The text looks like a slider's value, but the label has no slider as its parent, and that
    // must settle which drawing is used.
    juce::Label ours ({}, "-12.5 dB");
    FrameworkLabel theirs (lookAndFeel);
    theirs.setText ("-12.5 dB", juce::dontSendNotification);
    for (juce::Label* label : { &ours, static_cast<juce::Label*> (&theirs) })
    {
        label->setLookAndFeel (&lookAndFeel);
        label->setBounds (0, 0, 90, 20);
    }
    EXPECT_TRUE (samePixels (Painting::of (ours).image, Painting::of (theirs).image));
    ours.setLookAndFeel (nullptr);
    theirs.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, ValueTextTakesTheColourOfItsStyleAndState)
{
    CustomLookAndFeel lookAndFeel (theme);
    using State = CustomLookAndFeel::ValueTextState;
    // The flags stand for disabled, down and over, and the rows set the weaker ones as well:
    // disabled wins over down, and down wins over hovering.
    const std::tuple<const char*, bool, State, juce::Colour> cases[] = {
        { "dark, disabled", true, { true, true, true }, juce::Colour (0x758a96a1) },
        { "dark, down", true, { false, true, true }, juce::Colour (0xffd8e3eb) },
        { "dark, over", true, { false, false, true }, juce::Colour (0xffd8e3eb).withAlpha (0.94f) },
        { "dark, idle", true, {}, juce::Colour (0xffd8e3eb).withAlpha (0.82f) },
        { "light, disabled", false, { true, true, true }, theme.inkSoft.withAlpha ((juce::uint8) 0x8c) },
        { "light, down", false, { false, true, true }, theme.ink },
        { "light, over", false, { false, false, true }, theme.ink.withAlpha ((juce::uint8) 0xf2) },
        { "light, idle", false, {}, theme.ink.withAlpha ((juce::uint8) 0xed) },
    };
    for (const auto& [what, dark, state, colour] : cases)
        EXPECT_EQ (lookAndFeel.valueTextColour (dark, state), colour) << what;

    // Painted: a slider's text box shows its value in these colours, idle and disabled.
    for (const auto dark : { false, true })
        for (const auto enabled : { true, false })
        {
            SCOPED_TRACE (juce::String (dark ? "dark" : "light") + (enabled ? ", idle" : ", disabled"));
            juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
            slider.setLookAndFeel (&lookAndFeel);
            slider.getProperties().set (prop::darkValueText, dark);
            slider.setRange (-24.0, 24.0, 0.1);
            slider.setValue (-12.5);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 24);
            slider.setBounds (0, 0, 80, 100);
            slider.setEnabled (enabled);
            auto* textBox = slider.getChildComponent (0);
            // Stops here if the first child is missing or is no label, because the text box is
            // dereferenced below.
            ASSERT_NE (dynamic_cast<juce::Label*> (textBox), nullptr);
            const auto expected = lookAndFeel.valueTextColour (dark, { ! enabled, false, false });
            const auto painting = Painting::of (slider);
            // Searches inside the text box's bounds, so ink from the knob above cannot stand in
            // for the text.
            EXPECT_TRUE (holdsInk (painting, textBox->getBounds().toFloat(), expected, 3, 4));
            slider.setLookAndFeel (nullptr);
        }
}

TEST (CustomLookAndFeel, ASlidersTextBoxIsTransparentAndSetInTheValueFont)
{
    CustomLookAndFeel lookAndFeel (theme);
    juce::Slider slider;
    // The caller owns the label that is returned, so the unique_ptr frees it here.
    std::unique_ptr<juce::Label> textBox (lookAndFeel.createSliderTextBox (slider));
    EXPECT_EQ (textBox->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (textBox->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (textBox->getFont(), lookAndFeel.getLabelFont (*textBox));
}
