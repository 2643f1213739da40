/*
 * Draws a cathode-ray screen in two passes: first the bezel and glass, then, once a display has
 * put its content there, the scanlines, noise, vignette and glare that lie over it. The base pass
 * returns the glass rectangle that the overlay pass works on. Both derive the corner radius from
 * that rectangle and the Style in the same way, so they need the same Style for their edges to
 * meet.
 */
#include "ui/theme/CvCrt.h"

#include "platform/EnvironmentValues.h"
#include "ui/theme/Shading.h"

namespace CvCrt
{
namespace
{
using juce::Colours::black;
using juce::Colours::white;
const juce::Colour clearWhite = juce::Colours::white.withAlpha ((juce::uint8) 0);
const juce::Colour clearBlack = juce::Colours::black.withAlpha ((juce::uint8) 0);

juce::Path roundedArea (juce::Rectangle<float> area, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    return path;
}

void drawGlassInterior (juce::Graphics& g, juce::Rectangle<float> glass, float corner)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedArea (glass, corner));

    // A radial light centred near the upper left of the glass; it has almost gone at 42 % of the
    // way to the lower right corner.
    juce::ColourGradient sheen (white.withAlpha ((juce::uint8) 0x08), glass.getX() + 0.18f * glass.getWidth(), glass.getY() + 0.12f * glass.getHeight(),
                                clearWhite, glass.getRight(), glass.getBottom(), true);
    sheen.addColour (0.42, white.withAlpha ((juce::uint8) 0x02));
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (glass, corner);

    g.setGradientFill (juce::ColourGradient::vertical (clearBlack, glass.getY() + 0.45f * glass.getHeight(),
                                                       black.withAlpha ((juce::uint8) 0x1a), glass.getBottom()));
    g.fillRoundedRectangle (glass, corner);
}

void drawScanlines (juce::Graphics& g, juce::Rectangle<float> area, const Style& style, float maximumCorner)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedArea (area, juce::jmin (maximumCorner, 8.0f)));
    g.setColour (black.withAlpha (style.scanlineAlpha));
    // A spacing below 3 becomes 2, so the loop always advances and leaves a free row between
    // lines; a spacing of 4 on a glass at y = 3 draws rows 3, 7, 11 and so on.
    const int step = style.scanlineSpacing >= 3 ? style.scanlineSpacing : 2;
    const int bottom = (int) (area.getY() + area.getHeight());
    for (int yy = (int) area.getY(); yy < bottom; yy += step)
        g.fillRect (juce::Rectangle<float> (area.getX(), (float) yy, area.getWidth(), 1.0f));
}

void drawGlare (juce::Graphics& g, juce::Rectangle<float> area, const Style& style)
{
    const auto [x, y, w, h] = std::tuple (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const auto gh = glareDepth (h, style);

    juce::Path glare;
    // The outline is widest at the top edge, from 8 % to 92 % of the width, and narrows downwards
    // with a bulging lower edge, like light falling on curved glass.
    glare.startNewSubPath (x + 0.08f * w, y);
    glare.cubicTo (x + 0.32f * w, y + 0.10f * gh, x + 0.70f * w, y + 0.06f * gh, x + 0.92f * w, y);
    glare.lineTo (x + 0.84f * w, y + 0.78f * gh);
    glare.cubicTo (x + 0.68f * w, y + 0.98f * gh, x + 0.30f * w, y + 0.95f * gh, x + 0.14f * w, y + 0.70f * gh);
    glare.closeSubPath();

    juce::ColourGradient fade (white.withAlpha (0.54f * style.glareAlpha), x + w / 2, y, clearWhite, x + w / 2, y + gh, false);
    fade.addColour (0.55, white.withAlpha (0.10f * style.glareAlpha));
    g.setGradientFill (fade);
    g.fillPath (glare);

    const juce::Rectangle<float> e (x + 0.07f * w, y + 0.07f * h, 0.72f * w, 0.26f * h);
    juce::ColourGradient glint (white.withAlpha (0.14f * style.glareAlpha), e.getX() + 0.22f * e.getWidth(), e.getY() + 0.45f * e.getHeight(),
                                clearWhite, e.getRight(), e.getBottom(), true);
    glint.addColour (0.42, white.withAlpha (0.04f * style.glareAlpha));
    g.setGradientFill (glint);
    g.fillEllipse (e);
}
} // namespace

float safeRadius (juce::Rectangle<float> area, float wanted)
{
    if (wanted < 0.0f)
        return 0.0f;
    // An area of 40 x 20 allows at most 9.5. The inner limit keeps an area less than 1 px across
    // from giving a negative radius.
    return juce::jmin (juce::jmax (juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - 0.5f, 0.0f), wanted);
}

bool scanlinesSwitchedOn()
{
    // Any number other than 0 counts as on, a negative one too.
    return EnvironmentValues::readInteger ({ "CV_SCREEN_SCANLINES", 1 }) != 0;
}

bool noiseSwitchedOn()
{
    return EnvironmentValues::readInteger ({ "CV_SCREEN_NOISE", 0 }) != 0;
}

float glareDepth (float screenHeight, const Style& style)
{
    // With a glareHeight of 0.2, a height of 60 gives 12, while 100 is held at 16 and 20 is raised
    // to 5.
    return juce::jlimit (5.0f, 16.0f, screenHeight * style.glareHeight);
}

ScreenLayout drawCrtScreenBase (juce::Graphics& g, juce::Rectangle<float> area, const Style& style)
{
    const auto r = safeRadius (area, style.cornerRadius);

    // The shadow comes first, and the bezel covers all but its rim. It reaches 1 px past the area
    // at the sides and 2.4 px below, room that the caller's clip has to leave if it is to show.
    g.setColour (black.withAlpha ((juce::uint8) 0x14));
    g.fillRoundedRectangle ({ area.getX() - 1.0f, area.getY() + 0.4f, area.getWidth() + 2.0f, area.getHeight() + 2.0f }, r + 1.0f);

    juce::ColourGradient bezel (style.bezelLight.brighter (0.08f), area.getX(), area.getY(), style.bezelDark.darker (0.12f), area.getRight(), area.getBottom(), false);
    bezel.addColour (0.45, style.bezelLight);
    g.setGradientFill (bezel);
    g.fillRoundedRectangle (area, r);

    g.setColour (black.withAlpha ((juce::uint8) 0x17));
    g.drawRoundedRectangle (area, r, 1.0f);
    const auto bevel = area.reduced (1.2f);
    g.setColour (white.withAlpha ((juce::uint8) 0x13));
    g.drawRoundedRectangle (bevel, safeRadius (bevel, r - 1.0f), 1.0f);

    const auto glass = area.reduced (3.0f);
    // The glass gets a smaller corner than the bezel around it: the default 9 becomes 7.
    const auto gr = safeRadius (glass, style.cornerRadius - 2.0f);
    g.setColour (style.glassBottom);
    g.fillRoundedRectangle (glass, gr);
    g.setGradientFill (juce::ColourGradient::vertical (style.glassTop, glass.getY(), style.glassBottom, glass.getBottom()));
    g.fillRoundedRectangle (glass, gr);

    drawGlassInterior (g, glass, gr);

    g.setColour (black.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (glass.reduced (0.2f), juce::jmax (gr - 0.2f, 0.0f), 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 0x0b));
    g.drawRoundedRectangle (glass.reduced (1.0f), juce::jmax (gr - 1.0f, 0.0f), 0.8f);
    const auto [gx, gy, gw, gh] = std::tuple (glass.getX(), glass.getY(), glass.getWidth(), glass.getHeight());
    // Both edge lines stop short of the rounded corners, which they would otherwise cross.
    Shading::horizontalLine (g, gy + 1.0f, gx + gr, gx + gw - gr, black.withAlpha ((juce::uint8) 0x1a));
    Shading::horizontalLine (g, gy + gh - 1.1f, gx + gr + 1.0f, gx + gw - gr - 1.0f, white.withAlpha ((juce::uint8) 0x08), 0.8f);

    // With the default padding the content lies 3 + 7 + 2 = 12 px inside the area on every side,
    // so 200 x 80 leaves 176 x 56.
    return { glass, glass.reduced (style.contentPadding).reduced (2.0f) };
}

void drawCrtOverlays (juce::Graphics& g, juce::Rectangle<float> area, const Style& style)
{
    if (area.getWidth() < 8.0f || area.getHeight() < 8.0f)
        return;

    const auto maximumCorner = juce::jmax (juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - 0.5f, 0.0f);
    const auto rc = safeRadius (area, style.cornerRadius - 2.0f);
    const juce::Graphics::ScopedSaveState saved (g);
    // This clip holds for every layer below, so the noise can fill a plain rectangle and still
    // keep to the rounded glass.
    g.reduceClipRegion (roundedArea (area, rc));

    if (scanlinesSwitchedOn())
        drawScanlines (g, area, style, maximumCorner);

    const auto noise = getNoiseImage();
    if (noiseSwitchedOn() && noise.isValid() && style.noiseAlpha > 0.001f)
    {
        // The tiles start at the area's own corner, so the grain stays fixed to the screen
        // wherever it is placed.
        g.setTiledImageFill (noise, juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), style.noiseAlpha);
        g.fillRect (area);
    }

    juce::ColourGradient vignette (clearBlack, area.getCentreX(), area.getCentreY(), black.withAlpha (style.vignetteAlpha), area.getRight(), area.getBottom(), true);
    // The gradient is a circle that reaches the corner, clear for 65 % of the way. On a glass of
    // 194 x 74 that is about 67 px, so the middles of the top and bottom edges stay clear while
    // the left and right ends darken.
    vignette.addColour (0.65, clearBlack);
    g.setGradientFill (vignette);
    g.fillRoundedRectangle (area, rc);

    // The glare comes last because it stands for light on the front of the glass, above the
    // scanlines and the vignette.
    if (style.glareAlpha > 0.001f)
        drawGlare (g, area, style);
}
} // namespace CvCrt
