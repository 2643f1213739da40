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

#include <cmath>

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
    only; the picture is painted first if the cache does not hold it at the context's pixel scale. */
template <typename Paint>
void drawPicture (juce::Graphics& g, PictureCache& cache, juce::Rectangle<int> area, Paint&& paint)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    cache.draw (g, area.getWidth(), area.getHeight(), [&] (juce::Graphics& picture)
                {
                    picture.setOrigin (-area.getPosition());
                    paint (picture); });
}

/** As drawPicture, where the clip reaches the area. */
template <typename Paint>
void drawCached (juce::Graphics& g, PictureCache& cache, juce::Rectangle<int> area, Paint&& paint)
{
    if (! area.isEmpty() && g.clipRegionIntersects (area))
        drawPicture (g, cache, area, paint);
}

/** The beat's turn of the logo at a pulse: a rotation about the middle of its bottom edge, then a move down. */
juce::AffineTransform logoTurn (juce::Rectangle<int> logoArea, float pulse)
{
    return juce::AffineTransform::rotation (-0.045f * pulse, (float) logoArea.getCentreX(), (float) logoArea.getBottom())
        .translated (0.0f, 1.2f * pulse);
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
        const auto step = logoStepFor (beat.isValid(), beat.getPulse());
        drawCached (g, logoStepPictures[(size_t) step], getLogoReach(), [this, step] (juce::Graphics& frame)
                    {
                        ++logoStepPaints;
                        // The shadow and highlight layers sit a pixel either side of the logo's square.
                        const auto layers = layout.logoArea.expanded (1);
                        const auto paintLevel = [this] (juce::Graphics& picture)
                        { paintLogo (picture); };
                        if (step > 0)
                        {
                            // The level picture is made at the frame's own pixel scale first: a turned context reads
                            // its scale back a hair off, and a picture painted at that scale would be resampled.
                            {
                                const juce::Graphics::ScopedSaveState unseen (frame);
                                frame.excludeClipRegion (frame.getClipBounds());
                                drawPicture (frame, logoPicture, layers, paintLevel);
                            }
                            frame.addTransform (logoTurn (layout.logoArea, (float) step / (float) logoSteps));
                        }
                        drawCached (frame, logoPicture, layers, paintLevel); });
    }
    // The title's strokes reach past its area by their width and offsets, the signature's stamp by its margin.
    drawCached (g, titlePicture, layout.titleArea.expanded (4), [this] (juce::Graphics& picture)
                { paintTitle (picture); });
    // The burst's stroke, its swell and its shadow reach up to 4 px past its area; a paint that does not reach it
    // neither picks nor keeps a step.
    if (const auto burstReach = layout.burstArea.expanded (4); ! layout.burstArea.isEmpty() && g.clipRegionIntersects (burstReach))
    {
        const auto step = burstStepFor (beat.isValid(), beat.getPulse(), beat.getPhase());
        if (burstStepPictures.size() >= maxBurstPictures && ! burstStepPictures.contains (step))
            burstStepPictures.clear();
        drawCached (g, burstStepPictures[step], burstReach, [this, step] (juce::Graphics& picture)
                    {
                        ++burstStepPaints;
                        paintBurst (picture, step); });
    }
    drawCached (g, signaturePicture, layout.signatureArea.expanded (6, 5), [this] (juce::Graphics& picture)
                { paintSignature (picture); });
}

int HeaderBar::logoStepFor (bool beatActive, float pulse) noexcept
{
    if (! beatActive || ! (pulse > 0.01f))
        return 0;
    return juce::jlimit (1, logoSteps, juce::roundToInt (pulse * (float) logoSteps));
}

juce::Rectangle<int> HeaderBar::getLogoReach() const
{
    // The logo's layers turned as far as a full pulse takes them (the turn between keeps within a hundredth of a pixel
    // of the two), and a pixel beyond for the resampling's spread.
    const auto layers = layout.logoArea.expanded (1).toFloat();
    return layers.getUnion (layers.transformedBy (logoTurn (layout.logoArea, 1.0f))).getSmallestIntegerContainer().expanded (1);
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

int HeaderBar::burstStepFor (bool beatActive, float pulse, double phase) noexcept
{
    if (! beatActive)
        return 0;
    const auto pulseStep = juce::roundToInt (juce::jlimit (0.0f, 1.0f, pulse) * (float) burstSteps);
    const auto phaseStep = juce::roundToInt ((phase - std::floor (phase)) * burstSteps) % burstSteps;
    return 1 + pulseStep * burstSteps + phaseStep;
}

void HeaderBar::paintBurst (juce::Graphics& g, int step) const
{
    const auto area = layout.burstArea.toFloat();
    const auto stepPulse = (float) ((step - 1) / burstSteps) / (float) burstSteps;
    const auto stepPhase = (float) ((step - 1) % burstSteps) / (float) burstSteps;
    const auto burst = waveformart::buildBurst (area, 0.5f, step > 0, step > 0 ? stepPulse : 0.0f, step > 0 ? stepPhase : 0.0f);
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
