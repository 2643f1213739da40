/*
 * Draws a two-key rocker and switches it on a mouse release. paint works from back to front:
 * paintBody lays the shadow and the metal, the well and both keys follow inside a clip to the
 * rounded body, then come the captions, the status dot and the outline. Both keys share paintKey
 * and paintCaption, with the lit flag derived from isLeft. Nothing is cached, so a label, colour
 * or position written from outside shows at the next repaint.
 */
#include "ui/widgets/RockerSwitch.h"

#include "platform/EnvironmentValues.h"
#include "ui/theme/FontOptions.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

namespace
{
using juce::Colours::black;
using juce::Colours::white;
using Shading::horizontalLine;
using Shading::tone;

// The gradient stays on g as the current fill, so whatever is drawn next must set its own colour.
void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area, corner);
}

bool debugSwitch (const char* name)
{
    return EnvironmentValues::isExactlyOne (name);
}
} // namespace

void RockerSwitch::mouseUp (const juce::MouseEvent& event)
{
    const bool left = event.position.x < (float) getWidth() / 2.0f;
    if (left == isLeft)
        return;
    isLeft = left;
    repaint();
    // The position is stored before the call, so a handler that reads isLeft sees the new value.
    if (onChange)
        onChange (isLeft);
}

void RockerSwitch::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    // This keeps the corner sizes positive: at 8 by 8 the corner is 8 / 2 - 1 = 3, and paintBody's
    // inner rim still has 2.
    if (width < 8 || height < 8)
        return;

    const juce::Rectangle<float> body (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f);
    const auto corner = juce::jmin ((float) juce::jmin (width, height) / 2.0f - 1.0f, 7.0f);
    paintBody (g, body, corner);

    const juce::Rectangle<float> well (1.5f, 1.5f, (float) width - 3.0f, (float) height - 3.0f);
    const auto wellWidth = juce::roundToInt (well.getWidth());
    const auto wellHeight = juce::roundToInt (well.getHeight());
    // Both keys get the same whole-pixel width with a gap of one pixel. At width 100 the well is
    // 97 wide and half is 48, so the left key runs from x 2 to 50 and the right one from 51 to 99.
    const auto half = juce::jmax ((wellWidth - 1) / 2, 0);
    const juce::Rectangle<int> leftKey (2, 2, half, wellHeight);
    const juce::Rectangle<int> rightKey (half + 3, 2, half, wellHeight);
    {
        // Keeps the well, keys and lines inside the rounded body. paintBody comes before this clip
        // because its shadow has to fall outside the body.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (body, corner);
        g.reduceClipRegion (rounded);

        fillVertical (g, well, juce::jmin (0.22f * ((float) height - 3.0f), 10.0f), HeaderLook::metalBaseTop.brighter (0.04f), HeaderLook::metalBaseBot.darker (0.08f));
        const auto spanEnd = (float) juce::jmax (width - 7, 0) + 1.5f;
        horizontalLine (g, 4.5f, 5.5f, spanEnd, tone (white, 0x33));
        horizontalLine (g, (float) juce::jmax (height - 7, 0) + 2.5f, 5.5f, spanEnd, tone (black, 0x38));

        paintKey (g, leftKey, isLeft, leftColour);
        paintKey (g, rightKey, ! isLeft, rightColour);

        g.setColour (tone (black, 0x2e));
        g.drawLine ((float) half + 2.0f, 4.5f, (float) half + 2.0f, (float) height - 4.5f, 1.0f);
        g.setColour (tone (white, 0x1a));
        g.drawLine ((float) half + 3.0f, 4.5f, (float) half + 3.0f, (float) height - 4.5f, 1.0f);
    }

    paintCaption (g, leftKey, leftLabel, isLeft);
    paintCaption (g, rightKey, rightLabel, ! isLeft);

    // With half at 48 and a well 27 high the dot's centre is (93, 23), near the lower right corner
    // of the right key.
    if (variant == 1 && ! isLeft)
    {
        g.setColour (tone (rightColour.brighter (0.12f), 0xb2));
        g.fillEllipse (juce::Rectangle<float> (3.2f, 3.2f).withCentre ({ (float) (2 * half - 3), (float) (wellHeight - 4) }));
    }

    // Drawn outside the clip, which would cut off the outer half of the stroke.
    g.setColour (tone (black, 0x59));
    g.drawRoundedRectangle (body, corner, 1.0f);
    horizontalLine (g, 2.0f, 3.0f, (float) width - 3.0f, tone (white, 0x2e));

    if (debugSwitch ("CV_DEBUG_ROCKER"))
    {
        g.setColour (tone (juce::Colours::yellow, 0xa6));
        g.drawRect (body, 1.0f);
        for (const auto key : { leftKey, rightKey })
        {
            g.setColour (tone (juce::Colours::cyan, 0xa6));
            g.drawRect (key, 1);
            g.setColour (tone (juce::Colours::magenta, 0xa6));
            g.drawRect (key.reduced (2), 1);
        }
    }
}

// The shadow shrinks with the switch: a height of 34 or more gives size 1, 27.2 gives 0.8, and
// below 23.8 it stays at 0.7.
void RockerSwitch::paintBody (juce::Graphics& g, juce::Rectangle<float> body, float corner) const
{
    const auto size = juce::jlimit (0.7f, 1.0f, (float) getHeight() / 34.0f);
    const auto spread = 0.4f * size;
    g.setColour (tone (black, 0x29));
    g.fillRoundedRectangle (body.expanded (spread).translated (0.0f, 1.2f * size), corner + 0.6f);

    fillVertical (g, body, corner, HeaderLook::metalBaseTop.brighter (0.06f), HeaderLook::metalBaseBot.darker (0.06f));
    g.setColour (tone (white, 0x33));
    g.drawRoundedRectangle ({ 2.0f, 2.0f, (float) getWidth() - 4.0f, (float) getHeight() - 4.0f }, corner - 1.0f, 1.0f);
    g.setColour (tone (black, 0x38));
    g.drawRoundedRectangle (body, corner, 1.0f);
}

// A lit key is bright above and dark along its lower edge, so it looks raised; an unlit one is
// shaded above and light below, so it looks pressed in. The clip is needed because the sheens are
// plain rectangles that would spill over the rounded corners.
void RockerSwitch::paintKey (juce::Graphics& g, juce::Rectangle<int> key, bool lit, juce::Colour colour) const
{
    const auto face = key.reduced (2).toFloat();
    const auto corner = juce::jmin (0.22f * face.getHeight(), 10.0f);
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path rounded;
    rounded.addRoundedRectangle (face, corner);
    g.reduceClipRegion (rounded);

    const auto top = face.withHeight (0.55f * face.getHeight());
    const auto x1 = face.getX() + 2.0f;
    const auto x2 = face.getRight() - 2.0f;
    if (lit)
    {
        // Saturation and brightness are replaced, so only the hue and alpha of the owner's colour
        // count.
        const auto base = colour.withSaturation (0.6f).withBrightness (0.9f);
        fillVertical (g, face, corner, base.brighter (0.1f), base.darker (0.14f));
        g.setGradientFill (juce::ColourGradient::vertical (tone (white, 0x2e), top.getY(), tone (white, 0), top.getBottom()));
        g.fillRect (top);
        horizontalLine (g, face.getY() + 1.0f, x1, x2, tone (white, 0x38));
        horizontalLine (g, face.getBottom() - 1.0f, x1, x2, tone (black, 0x29));
    }
    else
    {
        fillVertical (g, face, corner, HeaderLook::metalBaseBot.darker (0.02f), HeaderLook::metalBaseBot.brighter (0.1f));
        g.setGradientFill (juce::ColourGradient::vertical (tone (black, 0x2e), top.getY(), tone (black, 0), top.getBottom()));
        g.fillRect (top);
        horizontalLine (g, face.getBottom() - 1.0f, x1, x2, tone (white, 0x24));
    }

    g.setColour (tone (black, 0x1f));
    g.drawRoundedRectangle (face, corner, 0.9f);
    g.setColour (tone (white, 0x0f));
    g.drawRoundedRectangle (face.reduced (0.8f), juce::jmax (corner - 0.8f, 2.0f), 0.8f);
}

void RockerSwitch::paintCaption (juce::Graphics& g, juce::Rectangle<int> key, const juce::String& caption, bool lit) const
{
    // At height 30 this gives 28 * 0.46 = 12.88 for variant 1 and 28 * 0.44 = 12.32 for other
    // values.
    const auto captionHeight = variant == 1 ? juce::jlimit (12.0f, 14.0f, ((float) getHeight() - 2.0f) * 0.46f)
                                            : juce::jlimit (11.0f, 13.0f, ((float) getHeight() - 2.0f) * 0.44f);
    g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (captionHeight).withBold (true)));
    auto ink = HeaderLook::inkDark.interpolatedWith (juce::Colour (0xff1c1e20), 0.18f);
    if (lit)
        ink = ink.brighter (0.08f);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (key);
    const auto draw = [&] (juce::Colour colour, int dy)
    {
        g.setColour (colour);
        g.drawFittedText (caption, key.translated (0, dy), juce::Justification::centred, 1);
    };
    if (! debugSwitch ("CV_DEBUG_TEXT_ONCE"))
    {
        // The light copy one pixel up and the dark copy one pixel down must come before the ink,
        // which then leaves just their edges showing.
        draw (tone (white, 0x1f), -1);
        draw (tone (black, 0x2e), 1);
    }
    draw (tone (ink, lit ? 0xeb : 0xdb), 0);

    if (debugSwitch ("CV_DEBUG_POCKET"))
    {
        g.setColour (tone (juce::Colours::green, 0x8c));
        g.drawRect (key, 1);
    }
}
