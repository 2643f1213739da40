#include "ui/widgets/HeaderBar.h"

#include "platform/EnvironmentValues.h"
#include "ui/theme/Branding.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"
#include "ui/theme/UIRev.h"
#include "ui/widgets/StampedInk.h"
#include "ui/widgets/TitleFont.h"
#include "ui/widgets/WaveformArt.h"

namespace
{
using Shading::tone;

struct TitleLayer
{
    juce::Colour colour;
    juce::Point<float> offset;
    float strokeWidth;
};

void strokeAndFill (juce::Graphics& g, const juce::Path& path, float width, juce::AffineTransform placement = {})
{
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), placement);
    g.fillPath (path, placement);
}

/** Draws what `paint` paints within the area (in the caller's coordinates) through the cache, which holds that area
    only. */
template <typename Paint>
void drawCached (juce::Graphics& g, PictureCache& cache, juce::Rectangle<int> area, Paint&& paint)
{
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    cache.draw (g, area.getWidth(), area.getHeight(), [&] (juce::Graphics& picture)
                {
                    picture.setOrigin (-area.getPosition());
                    paint (picture); });
}

void outline (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRect (area, 1);
}
} // namespace

void HeaderBar::paint (juce::Graphics& g)
{
    if (layout.invalid)
    {
        g.setColour (tone (juce::Colours::magenta, 0xa6));
        g.drawRect (getLocalBounds().reduced (2), 1);
        return;
    }
    if (logo.ink.isValid() && ! layout.logoArea.isEmpty())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        const auto area = layout.logoArea;
        if (const auto pulse = beat.getPulse(); beat.isValid() && pulse > 0.01f)
            g.addTransform (juce::AffineTransform::rotation (-0.045f * pulse, (float) area.getCentreX(), (float) area.getBottom())
                                .translated (0.0f, 1.2f * pulse));
        // The shadow and highlight layers sit a pixel either side of the logo's square.
        drawCached (g, logoPicture, area.expanded (1), [this] (juce::Graphics& picture)
                    { paintLogo (picture); });
    }
    // The title's strokes reach past its area by their width and offsets, the signature's stamp by its margin.
    drawCached (g, titlePicture, layout.titleArea.expanded (4), [this] (juce::Graphics& picture)
                { paintTitle (picture); });
    if (g.clipRegionIntersects (layout.burstArea.expanded (4)))
        paintBurst (g);
    drawCached (g, signaturePicture, layout.signatureArea.expanded (6, 5), [this] (juce::Graphics& picture)
                { paintSignature (picture); });
}

void HeaderBar::paintLogo (juce::Graphics& g) const
{
    const auto area = layout.logoArea;
    StampedInk::drawStampedImageWithin (g, logo.shadow, area.translated (1, 1), 0.10f, 20791, 0.12f);
    StampedInk::drawStampedImageWithin (g, logo.ink, area, 0.86f, 17441, 0.38f);
    StampedInk::drawStampedImageWithin (g, logo.highlight, area.translated (-1, -1), 0.045f, 31019, 0.10f);
}

void HeaderBar::paintTitle (juce::Graphics& g) const
{
    juce::GlyphArrangement glyphs;
    const auto area = layout.titleArea.toFloat();
    glyphs.addFittedText (makeTitleFont (layout.titleFontSize), titleText, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Justification::centredLeft, 1, 1.0f);
    juce::Path outlinePath;
    glyphs.createPath (outlinePath);

    const TitleLayer layers[] {
        { juce::Colour (0x4730383a), { 0.0f, 2.0f }, 2.4f },
        { tone (HeaderLook::accentTeal.darker (0.18f), 0xf5), { -1.1f, 0.0f }, 2.4f },
        { tone (HeaderLook::accentOrange.darker (0.16f), 0xe0), { 1.1f, 0.0f }, 2.4f },
        { juce::Colour (0xfff1e9da), {}, 1.85f },
    };
    for (const auto& layer : layers)
    {
        g.setColour (layer.colour);
        strokeAndFill (g, outlinePath, layer.strokeWidth, juce::AffineTransform::translation (layer.offset));
    }
}

void HeaderBar::paintBurst (juce::Graphics& g) const
{
    if (layout.burstArea.isEmpty())
        return;
    const auto area = layout.burstArea.toFloat();
    const auto burst = waveformart::buildBurst (area, 0.5f, beat.isValid(), beat.getPulse(), (float) beat.getPhase());
    // The outline is worked out once and filled twice: its shadow a pixel lower, then the line itself.
    juce::Path stroked;
    juce::PathStrokeType (juce::jmax (0.13f * area.getHeight(), 1.5f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, burst, {}, g.getInternalContext().getPhysicalPixelScaleFactor());

    g.setColour (tone (juce::Colours::black, 0x0f));
    g.fillPath (stroked, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient (HeaderLook::accentOrange, area.getX(), area.getCentreY(), HeaderLook::accentTeal, area.getRight(), area.getCentreY(), false));
    g.fillPath (stroked);
}

void HeaderBar::paintSignature (juce::Graphics& g) const
{
    const auto font = Branding::getOnlyYouFont (layout.signatureFontSize);
    const auto area = layout.signatureArea;
    StampedInk::drawStampedText (g, signatureText, font, area.translated (0, 1), tone (juce::Colours::black, 0x06), 0.12f, 27415);
    StampedInk::drawStampedText (g, signatureText, font, area, tone (HeaderLook::accentOrange, 0xc7), 0.34f, 17441);
}

void HeaderBar::paintOverChildren (juce::Graphics& g)
{
    if (EnvironmentValues::isExactlyOne ("CV_DEBUG_HEADER"))
    {
        if (const auto revision = UIRev::getUIRev(); revision.isNotEmpty())
        {
            g.setColour (tone (HeaderLook::inkMid, 0x8c));
            g.setFont (CvFonts::mono (10.0f, false));
            g.drawFittedText (revision, layout.revisionArea, juce::Justification::topRight, 1);
        }
        outline (g, layout.contentArea, tone (juce::Colours::magenta, 0x59));
        outline (g, layout.pocketBounds, tone (juce::Colours::cyan, 0x59));
        outline (g, layout.leftArea, tone (juce::Colours::yellow, 0x59));
        const auto& pocketLayout = pocket.getLayout();
        outline (g, pocketLayout.bayArea + pocket.getPosition(), tone (juce::Colours::orange, 0x73));
        outline (g, pocketLayout.contentArea + pocket.getPosition(), tone (juce::Colours::green, 0x73));
    }
    if (EnvironmentValues::isExactlyOne ("CV_DEBUG_POCKET"))
    {
        outline (g, layout.contentArea, tone (juce::Colours::yellow, 0x73));
        outline (g, layout.pocketBounds, tone (juce::Colours::cyan, 0x73));
    }
}
