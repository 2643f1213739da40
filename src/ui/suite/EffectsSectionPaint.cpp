/*
 * When embedded, draws the panel in two passes around its child controls; otherwise hands both
 * passes to SectionBase. The pass below the children paints card and header; the pass above them
 * first refreshes which controls are enabled, then lays the veils and the notice over them. Both
 * take their measures from CardGeometry, computed anew from the current size, and ask isSectionOn
 * for the module's state, so no measure is kept between paints.
 */
#include "ui/suite/EffectsSection.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/FontOptions.h"
#include "ui/theme/GraphicsHelpers.h"
#include "ui/theme/HeaderLook.h"

// The embedded look: a dark card with a header band carrying the title, the shown module's "ON"/"OFF" and its LED
// (on SectionBase's LED click zone), a light veil over the body while the module is off, and the POST-only notice over
// Harmony and Character in LIVE.
namespace
{
/** The card's measures for a panel of width W and height H. */
struct CardGeometry
{
    int bodyWidth;   ///< B = W - 20, at least 0
    int headerBand;  ///< D: up to 38
    int titleHeight; ///< T: up to 18
    int bodyHeight;  ///< E: below the header band

    static CardGeometry of (int width, int height)
    {
        // The header band is served first and the body gets the rest: at height 50 inner is 30,
        // the band takes all of it and bodyHeight is 0.
        const auto inner = juce::jmax (height - 20, 0);
        const auto band = juce::jmin (inner, 38);
        return { juce::jmax (width - 20, 0), band, juce::jmin (inner, 18), inner - band };
    }

    // At 640 by 240 this is x 13, y 51, 614 wide and 176 high, which leaves 13 px free at the
    // left, right and bottom.
    juce::Rectangle<int> body() const { return { 13, headerBand + 13, juce::jmax (bodyWidth - 6, 0), juce::jmax (bodyHeight - 6, 0) }; }
    /** The shown module's "ON"/"OFF", right-aligned against the LED. */
    juce::Rectangle<int> moduleWord (int width) const { return { width - 66, 10, 40, titleHeight }; }
};

const juce::Colour accent = HeaderLook::accentTeal;

using GraphicsHelpers::alpha;

juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f) };
}

void horizontalLine (juce::Graphics& g, float x0, float x1, float y, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (x0, y, x1, y, thickness);
}

// Paints with the colour or gradient the caller has already set on g.
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner)
{
    // The gradient runs out exactly at the disc's edge, so the glow fades without a visible rim.
    g.setGradientFill (juce::ColourGradient (inner, centre, juce::Colours::transparentBlack, centre.translated (radius, 0.0f), true));
    fillDisc (g, centre, 2.0f * radius);
}
} // namespace

void EffectsSection::paint (juce::Graphics& g)
{
    if (! embedded)
    {
        SectionBase::paint (g);
        return;
    }
    paintCard (g);
    paintHeader (g);
}

void EffectsSection::paintCard (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto geometry = CardGeometry::of (getWidth(), getHeight());

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1a222b), 5.0f, juce::Colour (0xff111820), h - 5.0f));
    g.fillRoundedRectangle (nonNegative (5.0f, 5.0f, w - 10.0f, h - 10.0f), 6.0f);
    horizontalLine (g, 11.0f, w - 11.0f, h - 5.5f, 1.0f, alpha (juce::Colours::black, 0x3d));
    horizontalLine (g, 11.0f, w - 11.0f, 5.75f, 1.0f, alpha (juce::Colours::white, 0x1a));
    g.setColour (alpha (juce::Colours::white, 0x14));
    // Centred on 5.5, a one-pixel stroke covers the whole pixel from 5 to 6 instead of blurring
    // over two.
    g.drawRoundedRectangle (nonNegative (5.5f, 5.5f, w - 11.0f, h - 11.0f), 6.0f, 1.0f);

    const auto band = (float) geometry.headerBand;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1d2630), 11.0f, juce::Colour (0xff17202a), band + 9.0f));
    g.fillRoundedRectangle (nonNegative (4.0f, 11.0f, (float) geometry.bodyWidth + 12.0f, band - 2.0f), 5.0f);
    horizontalLine (g, 12.0f, w - 12.0f, band + 9.5f, 1.0f, alpha (juce::Colours::black, 0x42));
    horizontalLine (g, 12.0f, w - 12.0f, band + 8.5f, 0.6f, alpha (juce::Colours::white, 0x14));
}

void EffectsSection::paintHeader (juce::Graphics& g) const
{
    const auto geometry = CardGeometry::of (getWidth(), getHeight());
    const auto t = geometry.titleHeight;
    const auto moduleOn = isSectionOn();

    const auto titleFont = CvFonts::captionText (15.368f);
    g.setFont (titleFont);
    g.setColour (juce::Colour (moduleOn ? 0xf2e8eef2 : 0x80e8eef2));
    g.drawText (getTitle(), juce::Rectangle<int> (10, 12, geometry.bodyWidth, t - 4), juce::Justification::centredLeft, true);
    // The underline reaches 2 px past the measured title and, with t at 18, lies at y 26, the
    // lower edge of the title's box.
    if (moduleOn)
        horizontalLine (g, 10.0f, 12.0f + CvFonts::lineWidth (titleFont, getTitle()), (float) t + 8.0f, 1.5f, alpha (accent, 0x8a));

    g.setFont (CvFonts::captionText (11.752f));
    g.setColour (moduleOn ? alpha (accent, 0xf2) : juce::Colour (0xbf7f8d99));
    g.drawText (moduleOn ? "ON" : "OFF", geometry.moduleWord (getWidth()), juce::Justification::centredRight, true);

    // At full height t / 2 is 9, so the LED's centre is y 19, the middle of the word's box from 10
    // to 28.
    paintLed (g, { (float) getWidth() - 18.0f, 10.0f + (float) (t / 2) });
}

void EffectsSection::paintLed (juce::Graphics& g, juce::Point<float> centre) const
{
    g.setColour (alpha (juce::Colours::white, 0x1a));
    fillDisc (g, centre, 10.0f);

    if (! isSectionOn())
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff242f3a), centre.translated (-0.5f, -0.5f), juce::Colour (0xff0d141c), centre.translated (3.5f, 3.5f), false));
        fillDisc (g, centre, 7.0f);
        return;
    }

    // Stacked from back to front: wide glow, tight glow, lens, highlight. The wide glow's 13 px
    // radius around width - 18 ends at width - 5, the card's right edge.
    fillGlow (g, centre, 13.0f, alpha (accent, 0x2e));
    fillGlow (g, centre, 6.5f, alpha (accent, 0x52));
    // 2.45 is about 3.5 divided by the square root of 2, so the shading ends at the lower right
    // rim of the 7 px lens.
    g.setGradientFill (juce::ColourGradient (accent.brighter (0.6f), centre.translated (-0.8f, -1.2f), accent.darker (0.25f), centre.translated (2.45f, 2.45f), false));
    fillDisc (g, centre, 7.0f);
    g.setColour (alpha (juce::Colours::white, 0xad));
    g.fillEllipse (centre.x - 1.3f, centre.y - 1.8f, 1.6f, 1.6f);
}

juce::Rectangle<int> EffectsSection::switchWordBounds() const
{
    // The same rectangle paintHeader draws the word in, so the two stay together when the measures
    // change.
    return embedded ? CardGeometry::of (getWidth(), getHeight()).moduleWord (getWidth()) : SectionBase::switchWordBounds();
}

void EffectsSection::paintOverChildren (juce::Graphics& g)
{
    if (! embedded)
    {
        SectionBase::paintOverChildren (g);
        return;
    }

    // Embedded painting bypasses SectionBase::paintOverChildren, so the controls are refreshed
    // here, ahead of the veils.
    updateSectionInteractivityAndLook();

    const auto body = CardGeometry::of (getWidth(), getHeight()).body();
    if (! isSectionOn())
    {
        g.setColour (alpha (juce::Colours::black, 0x12));
        g.fillRoundedRectangle (body.toFloat(), 6.0f);
    }
    // The notice's own veil adds to the one for a module that is off. This is paint only and does
    // not keep the mouse from the controls beneath.
    if (liveMode && (currentModule == harmony || currentModule == character))
        paintLiveNotice (g, body);
}

void EffectsSection::paintLiveNotice (juce::Graphics& g, juce::Rectangle<int> body) const
{
    g.setColour (alpha (juce::Colours::black, 0x57));
    g.fillRoundedRectangle (body.toFloat(), 6.0f);

    // A narrow body shrinks the box: 614 px gives the full 320, 200 px gives 184.
    const auto boxWidth = juce::jmin (320, body.getWidth() - 16);
    const juce::Rectangle<int> box (body.getX() + (body.getWidth() - boxWidth) / 2, body.getY() + (body.getHeight() - 44) / 2, juce::jmax (boxWidth, 0), 44);
    const auto boxArea = box.toFloat();
    g.setColour (alpha (juce::Colours::black, 0xb8));
    g.fillRoundedRectangle (boxArea, 10.0f);
    g.setColour (alpha (juce::Colours::white, 0x4c));
    g.drawRoundedRectangle (boxArea, 10.0f, 1.0f);

    const juce::String notice (currentModule == harmony ? "HARMONY IS POST-MODE ONLY" : "CHARACTER IS POST-MODE ONLY");
    g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (13.0f).withBold (true)));
    g.setColour (alpha (juce::Colours::white, 0xeb));
    g.drawFittedText (notice + "\nSwitch to POST to use the pitch engine",
                      juce::Rectangle<int> (box.getX() + 8, box.getY() + 4, juce::jmax (box.getWidth() - 16, 0), 36),
                      juce::Justification::centred,
                      2);
}

void EffectsSection::updateSectionInteractivityAndLook()
{
    // Must run before the loops below, which undo its greying; called after them it could disable
    // the controls again. FX is left out of those loops and keeps the state SectionBase gave it.
    SectionBase::updateSectionInteractivityAndLook();

    // Operating one of these switches the shown module on, so they stay operable while it is off.
    for (auto& knob : knobs)
        knob.setEnabled (true);
    for (auto* control : std::initializer_list<juce::Component*> { &voice1Box, &voice2Box, &voice3Box, &delayPresetBox, &delayModeBox, &delayDivisionBox, &reverbPresetBox, &reverbModeBox, &voiceTypeBox, &inKeyButton, &syncButton })
        control->setEnabled (true);
}
