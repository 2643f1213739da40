/*
 * Turns the meter strip's block peaks into a smoothed headroom figure and a held CLIP state, and
 * paints them as a small glass-covered screen. Each update() moves the level and the latch, then
 * asks for a repaint only if the text or colour would differ. paint() goes from back to front: the
 * kept screen body, the value and label, then the overlays and glass, which come from a kept cover
 * except while the power-on static runs. Painting and the choice of what to repaint both take
 * their geometry from screenArea() and valuePlace(), so the two must go on sharing them.
 */
#include "ui/displays/StatusPanelComponent.h"

#include "platform/EnvironmentValues.h"
#include "ui/common/OneDecimalText.h"
#include "ui/common/UiAnimation.h"
#include "ui/common/UiClock.h"
#include "ui/theme/HeaderLook.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace
{
using namespace EnvironmentValues;

const juce::Colour clipColour { 0xffff503c };
const juce::Colour calmColour { 0xff46d6ca };
using juce::Colours::white;
// The end stop of the white gradients: the same hue as their start at alpha 0, so only the opacity
// changes along the fade.
const juce::Colour clearWhite = juce::Colours::white.withAlpha ((juce::uint8) 0);
using juce::Colours::black;

// The constructor, the timer and paint() all read this one clock, so the static's start time and
// the current time can be compared.
double panelNowSeconds()
{
    return UiClock::current().highResolutionMs() / 1000.0;
}

/** The power-on static runs unless CV_SCREEN_BOOT reads 0 (unset or empty reads 1) or safe mode is on. */
bool panelBootWanted()
{
    return readInteger ({ "CV_SCREEN_BOOT", 1 }) != 0 && ! UiAnimation::safeMode();
}

/** The louder block peak in dB within the panel's range; a peak that is not finite reads as the top. */
float peakLevelDb (float leftPeak, float rightPeak)
{
    // Tested before jmax and the logarithm, because comparisons with NaN are false and would let
    // it through unpredictably.
    if (! std::isfinite (leftPeak) || ! std::isfinite (rightPeak))
        return StatusPanelComponent::highestDb;
    const auto peak = juce::jmax (leftPeak, rightPeak);
    // 1e-10 is -200 dB, already far below the panel's range; returning here keeps zero and
    // negative peaks away from log10.
    if (peak <= 1.0e-10f)
        return StatusPanelComponent::lowestDb;
    // A peak of 0.5 gives about -6.02 dB, and one of 1e-6 gives -120 dB, which is raised to -100.
    return juce::jlimit (StatusPanelComponent::lowestDb, StatusPanelComponent::highestDb, 20.0f * std::log10 (peak));
}

/** The headroom text and its colour as characters: worked out at every tick without allocating, made into a
    String only to be painted. */
struct Shown
{
    // Starts zero-filled, because the defaulted comparison looks at all 16 characters and not only
    // at those before the terminator.
    std::array<char, 16> text {};
    juce::Colour colour;

    bool operator== (const Shown&) const = default;

    // Headroom is the level with its sign turned: -4.2 dB reads as 4.2 dB of headroom. A level at
    // or above 0 dB gives CLIP even without the latch, and the latch gives CLIP at any level. The
    // resting level of -100 dB is shown as 99.9.
    static Shown of (float level, bool latched)
    {
        Shown shown;
        const auto headroom = -level;
        if (headroom <= 0.0f || latched)
        {
            std::snprintf (shown.text.data(), shown.text.size(), "CLIP");
            shown.colour = clipColour;
            return shown;
        }
        // The colour follows the unrounded headroom: 2.97 dB is written as 3.0 but is still
        // orange. Exactly 3 falls in the mixed band and exactly 6 in the calm one.
        shown.colour = headroom < 3.0f   ? HeaderLook::accentOrange
                       : headroom < 6.0f ? HeaderLook::accentTeal.interpolatedWith (HeaderLook::accentOrange, 0.3f)
                                         : calmColour;
        // One decimal as the framework writes a number with one decimal place (fixed, nearest).
        OneDecimalText::write (shown.text, "+", juce::jmin (headroom, 99.9f), " dB");
        return shown;
    }
};

// The outline scales with w across and b down. No point or control point lies deeper than 0.98 b,
// so the shape ends before the caller's gradient has faded out at b.
juce::Path topReflection (float x0, float y0, float w, float b)
{
    juce::Path band;
    band.startNewSubPath (x0 + 0.08f * w, y0);
    band.cubicTo (x0 + 0.3f * w, y0 + 0.1f * b, x0 + 0.7f * w, y0 + 0.06f * b, x0 + w - 0.08f * w, y0);
    band.lineTo (x0 + w - 0.14f * w, y0 + 0.78f * b);
    band.cubicTo (x0 + 0.65f * w, y0 + 0.98f * b, x0 + 0.28f * w, y0 + 0.92f * b, x0 + 0.12f * w, y0 + 0.68f * b);
    band.closeSubPath();
    return band;
}

/** How strong the glass's reflections are, as the environment says now. */
struct GlassLook
{
    // The values are read whenever a GlassLook is built, which paint() does each time. paintGlass
    // unpacks the four members by position, so their order here must match the names there.
    float topA = (float) readNumber ({ "CV_STATUS_GLASS_TOP_A", 0.075, 0.035, 0.14 });
    float topH = (float) readNumber ({ "CV_STATUS_GLASS_TOP_H", 0.2, 0.14, 0.26 });
    float diagA = (float) readNumber ({ "CV_STATUS_GLASS_DIAG_A", 0.04, 0.015, 0.08 });
    float spotA = (float) readNumber ({ "CV_STATUS_GLASS_SPOT_A", 0.035, 0.0, 0.08 });
};

/** A white radial gradient from the centre to the radius: full, at the middle stop, then clear. */
juce::ColourGradient whiteGlow (juce::Point<float> centre, float radius, float alpha, double middle, float middleAlpha)
{
    // For a radial gradient the second point only sets the radius, so its direction from the
    // centre does not matter.
    juce::ColourGradient glow (white.withAlpha (alpha), centre, clearWhite, centre.translated (radius, 0.0f), true);
    glow.addColour (middle, white.withAlpha (middleAlpha));
    return glow;
}
/** The glass over the screen: a top reflection, a diagonal sheen, a small spot and its edges. */
void paintGlass (juce::Graphics& g, juce::Rectangle<float> area, const GlassLook& look)
{
    const auto [topA, topH, diagA, spotA] = look;

    const auto [x0, y0, w, h] = std::tuple (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    // Restores the caller's clip on return; without it the rounded clip below would stay on the
    // Graphics.
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, 2.5f);
    g.reduceClipRegion (clip);

    // With topH at 0.2 and a screen 52 px high the band is about 3.3 px deep.
    const auto b = topH * h * 0.32f;
    juce::ColourGradient band (white.withAlpha (0.34f * topA), x0 + 0.5f * w, y0, clearWhite, x0 + 0.5f * w, y0 + b, false);
    band.addColour (0.55, white.withAlpha (0.06f * topA));
    g.setGradientFill (band);
    g.fillPath (topReflection (x0, y0, w, b));

    const juce::Rectangle<float> sheen (x0 + 0.07f * w, y0 + 0.08f * h, 0.7f * w, 0.25f * h);
    const juce::Point<float> sheenCentre (sheen.getX() + 0.22f * sheen.getWidth(), sheen.getY() + 0.44f * sheen.getHeight());
    // The glow's centre sits up and to the left within the sheen, so the bottom right corner is
    // the farthest one; a radius reaching it spreads the fade over the whole ellipse.
    g.setGradientFill (whiteGlow (sheenCentre, sheenCentre.getDistanceFrom (sheen.getBottomRight()), 0.16f * diagA, 0.42, 0.035f * diagA));
    g.fillEllipse (sheen);

    if (spotA > 0.01f)
    {
        const juce::Point<float> centre (x0 + 0.88f * w, y0 + 0.12f * h);
        const auto r = juce::jmin (4.0f, 0.045f * w);
        g.setGradientFill (whiteGlow (centre, 1.5f * r, spotA, 0.35, 0.22f * spotA));
        g.fillEllipse (centre.x - 1.5f * r, centre.y - r, 3.0f * r, 2.0f * r);
    }

    g.setColour (black.withAlpha ((juce::uint8) 0x1c));
    g.drawRoundedRectangle (area, 2.5f, 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 0x08));
    // This and the lines below use fixed positions that rely on screenArea() starting at (6, 4):
    // 7.2 and 5.2 are that origin plus 1.2, and h + 3 is 1 px above the screen's bottom edge.
    // Moving the screen means moving these too.
    g.drawRoundedRectangle ({ 7.2f, 5.2f, w - 2.4f, h - 2.4f }, 2.0f, 0.7f);
    g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha ((juce::uint8) 0x0e), 4.0f, black.withAlpha ((juce::uint8) 0), 6.5f));
    g.fillRoundedRectangle ({ 6.0f, 3.5f, w, 3.5f }, 2.5f);
    g.setColour (white.withAlpha ((juce::uint8) 0x05));
    g.drawLine (9.5f, h + 3.0f, w + 2.5f, h + 3.0f, 0.9f);
}
} // namespace

StatusPanelComponent::StatusPanelComponent()
    : clipDb ((float) readNumber ({ "CV_STATUS_CLIP_DB", -0.1 })),
      clipHoldMs ((float) readNumber ({ "CV_STATUS_CLIP_HOLD_MS", 1500.0 })),
      boot { panelNowSeconds(), panelBootWanted() }
{
    setOpaque (false);
    // The timer is needed only for the static; afterwards, or without it, repaints come from
    // update() and clicks.
    if (boot.active)
        startTimerHz (30);
}

StatusPanelComponent::~StatusPanelComponent()
{
    // Ends the ticks while the members that timerCallback() uses still exist.
    stopTimer();
}

StatusPanelComponent::Display StatusPanelComponent::displayFor (float level, bool latched)
{
    const auto shown = Shown::of (level, latched);
    return { shown.text.data(), shown.colour };
}

// The smoothing moves by a fixed share per call, 8 % of the way up or 1.5 % down, whatever dt is:
// from -100 dB a peak at 0 dB gives -92 after one tick. Only the clip hold counts in dt.
void StatusPanelComponent::update (float leftPeak, float rightPeak, float dt)
{
    const auto levelBefore = smoothedDb;
    const auto latchedBefore = clipLatched;
    const auto peakDb = peakLevelDb (leftPeak, rightPeak);
    const auto c = peakDb > smoothedDb ? 0.92f : 0.985f;
    smoothedDb = juce::jlimit (lowestDb, highestDb, c * smoothedDb + (1.0f - c) * peakDb);

    // Tests the raw peak, so one short spike latches CLIP while the smoothed level is still far
    // below.
    if (peakDb > clipDb || ! std::isfinite (leftPeak) || ! std::isfinite (rightPeak))
    {
        clipLatched = true;
        // Each further clip starts the full hold again.
        clipHoldRemaining = clipHoldMs / 1000.0;
    }
    // The tick that latches already counts: a hold of 1.5 s at 0.04 s per tick ends on the 38th.
    // With a hold of 0 nothing counts down and the latch stays until a click.
    if (clipLatched && clipHoldRemaining > 0.0)
    {
        clipHoldRemaining -= dt;
        if (clipHoldRemaining <= 0.0)
            clipLatched = false;
    }
    repaintIfShownDifferently (levelBefore, latchedBefore);
}

void StatusPanelComponent::repaintIfShownDifferently (float levelBefore, bool latchedBefore)
{
    // Compares the finished text and colour, not the levels: going from -12.31 to -12.32 dB still
    // shows 12.3, so nothing is repainted.
    const auto before = Shown::of (levelBefore, latchedBefore), shown = Shown::of (smoothedDb, clipLatched);
    if (shown == before)
        return;
    // What the screen shows lies within its value and label, each drawn within its own place; around them nothing
    // changed. A new value in the same colour changes its own place only.
    const auto place = valuePlace (screenArea());
    // The label takes its colour from the value, so a change of colour must reach it as well.
    const auto changed = shown.colour == before.colour ? place.value : place.content.getUnion (place.value).getUnion (place.label);
    repaint (changed.getSmallestIntegerContainer());
}

void StatusPanelComponent::mouseDown (const juce::MouseEvent&)
{
    // The smoothed level is left alone, so CLIP stays on the screen after a click for as long as
    // that level is at or above 0 dB.
    clipLatched = false;
    clipHoldRemaining = 0.0;
    repaint();
}

void StatusPanelComponent::timerCallback()
{
    if (! boot.keepsRunning (panelNowSeconds()))
        stopTimer();
    // Also runs on the tick that stops the timer, so the last frame of static is replaced.
    repaint();
}

juce::Rectangle<float> StatusPanelComponent::screenArea() const
{
    return { 6.0f, 4.0f, (float) juce::jmax (0, getWidth() - 12), (float) juce::jmax (0, getHeight() - 8) };
}

void StatusPanelComponent::paint (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();
    if (width < 20 || height < 20)
    {
        layers.paintBeneath (g);
        return;
    }
    const auto area = screenArea();
    // Takes a component of at least 42 by 28 px; a smaller one gets a plain dark field under the
    // glass, with no text and no static.
    const auto screen = area.getWidth() >= 30.0f && area.getHeight() >= 20.0f;
    const CvCrt::Style style;
    const auto glass = area.reduced (3.0f); // where the kit's screen body puts its glass

    // The body is kept by size, so what is drawn in here may depend on nothing that changes while
    // the size stays.
    layers.drawBody (g, width, height, [&] (juce::Graphics& body)
                     {
                         if (screen)
                         {
                             CvCrt::drawCrtScreenBase (body, area, style);
                             // The dark field behind the text lies on the opaque glass and never moves: it is kept
                             // with the screen rather than filled as an outline at every paint of the value.
                             const auto place = valuePlace (area);
                             body.setColour (black.withAlpha ((juce::uint8) 0x14));
                             body.fillRoundedRectangle (place.content, place.cornerRadius);
                             return;
                         }
                         body.setColour (juce::Colour (0xff060a0c));
                         body.fillRoundedRectangle (area, 2.0f); });
    if (screen)
        paintValue (g, area);

    const GlassLook look;
    const auto now = panelNowSeconds();
    const auto staticAmount = screen ? boot.amountAt (now) : 0.0f;
    // The static differs from frame to frame, so this branch paints straight to the screen and
    // returns before the kept cover would lay the glass on a second time.
    if (staticAmount > 0.0f)
    {
        CvCrt::drawCrtOverlays (g, glass, style);
        CvCrt::drawBootStaticOverlay (g, glass, staticAmount, now);
        paintGlass (g, area, look);
        return;
    }
    // The listed values, with the size, are what the cover's look depends on; a new switch or
    // GlassLook member that changes it has to be added here.
    layers.drawCover (g, width, height, { (float) CvCrt::scanlinesSwitchedOn(), (float) CvCrt::noiseSwitchedOn(), look.topA, look.topH, look.diagA, look.spotA },
                      [&] (juce::Graphics& cover)
                      {
                          if (screen)
                              CvCrt::drawCrtOverlays (cover, glass, style);
                          paintGlass (cover, area, look); });
}

StatusPanelComponent::ValuePlace StatusPanelComponent::valuePlace (juce::Rectangle<float> area)
{
    const auto inner = area.reduced (9.0f);
    const juce::Rectangle<float> content (inner.getX() + 5.0f, inner.getY() + 5.0f, juce::jmax (0.0f, inner.getWidth() - 10.0f), juce::jmax (0.0f, inner.getHeight() - 10.0f));
    const auto hc = content.getHeight();
    const auto wc = content.getWidth();
    ValuePlace place;
    place.content = content;
    place.cornerRadius = juce::jlimit (2.0f, 5.0f, 0.08f * hc);
    place.valueSize = juce::jlimit (16.0f, 27.0f, 0.48f * hc);
    place.labelSize = juce::jlimit (12.0f, 18.0f, 0.25f * hc);
    const auto gap = juce::jlimit (2.0f, 4.0f, 0.06f * hc);
    // Centres the two lines, the 4 being 2 px of extra height for each. On a screen 52 px high the
    // content is 24 px but the smallest sizes need 34, so the stack begins 5 px above the content.
    // That is why a repaint joins all three rectangles.
    const auto top = content.getY() + (hc - (place.valueSize + place.labelSize + gap + 4.0f)) / 2.0f;
    place.value = { content.getX(), top, wc, place.valueSize + 2.0f };
    place.label = { content.getX(), top + place.valueSize + 2.0f + gap, wc, place.labelSize + 2.0f };
    return place;
}

void StatusPanelComponent::paintValue (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto place = valuePlace (area);
    const auto display = getDisplay();
    valuePicture.drawValue (g, place.value, display.text, place.valueSize, display.colour, true);
    labelPicture.drawLine (g, place.label, "HEADROOM", place.labelSize, juce::Justification::centred, display.colour.withAlpha ((juce::uint8) 0xbf), false);
}
