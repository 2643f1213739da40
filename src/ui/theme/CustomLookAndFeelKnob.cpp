/*
 * Paints a rotary slider as a shaded metal knob with a track, a value arc, scale ticks and a
 * pointer. drawRotarySlider turns the slider's bounds, state and properties into one Knob record,
 * and the four drawing functions then take their geometry from it. Their order matters, as later
 * layers paint over earlier ones. Angles are in radians and grow clockwise from the right, because
 * y grows downwards.
 */
#include "ui/theme/CustomLookAndFeel.h"

namespace
{
// The middle of the travel gives 150 + 0.5 * 240 = 270°, straight up, and its end gives 390°, the
// direction of 30°. The literal 270 and 390 degrees further down rest on these two constants and
// have to change with them.
constexpr float startDegrees = 150.0f;
constexpr float sweepDegrees = 240.0f;

/** The angle of a proportion of the knob's travel: from lower left (150°) clockwise over the top to lower right. */
float angleOf (double proportion)
{
    return juce::degreesToRadians (startDegrees + (float) proportion * sweepDegrees);
}

juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    return { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
}

/** A polyline along the circle from one angle to another in equal steps. */
juce::Path arcPath (juce::Point<float> centre, float radius, float from, float to, int steps)
{
    juce::Path path;
    path.startNewSubPath (pointAt (centre, from, radius));
    for (int i = 1; i <= steps; ++i)
        path.lineTo (pointAt (centre, from + (float) i * (to - from) / (float) steps, radius));
    return path;
}

void strokeRound (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

struct Tick
{
    float angle;
    float length;
    float width;
    // From 0 to 255: it is cast to uint8 when drawn, so a larger number would wrap round.
    int alpha;
};

/** What every layer of one knob's drawing measures from. */
struct Knob
{
    juce::Point<float> c;
    float r;
    bool enabled;
    float k; ///< opacity of the shading layers: 1, or 0.62 when disabled
    juce::Rectangle<float> faceBox;
    juce::Path face;
    // Both radii lie outside the face, whose own radius is r, and the ticks run inwards from
    // tickRadius.
    float trackRadius;
    float tickRadius;
    float valueAngle;
    juce::Colour ring;
};

void drawBody (juce::Graphics& g, const Knob& knob, float margin, const cvtheme::Theme& theme)
{
    const auto c = knob.c;
    const auto r = knob.r;
    const auto k = knob.k;
    const auto enabled = knob.enabled;

    // The shadow grows with the free room around the face: a margin of 5 gives a blur of 7 and a
    // drop of 1, and the tighter second shadow then gets a blur of 2.
    const auto blur = juce::jlimit (2, 12, (int) (1.4f * margin));
    juce::DropShadow (juce::Colours::black.withAlpha (0.22f * k), blur, { 0, juce::jlimit (1, 4, (int) (0.35f * margin)) }).drawForPath (g, knob.face);
    juce::DropShadow (juce::Colours::black.withAlpha (0.14f * k), juce::jmax (2, blur / 3), { 0, 1 }).drawForPath (g, knob.face);

    // The rim is the face's own circle, shifted right and down and then covered by the face, so
    // only a crescent at the lower right stays visible. A disabled knob looks flatter, with a
    // shift of 0.7 by 1.05 instead of 2 by 3.
    const auto rimShift = enabled ? 1.0f : 0.35f;
    g.setGradientFill (juce::ColourGradient (enabled ? theme.knobRimTop : theme.knobRimTop.brighter (0.55f), c.x - 0.3f * r, c.y - 0.3f * r,
                                             enabled ? theme.knobRimBottom : theme.knobRimBottom.brighter (0.75f), c.x + 0.6f * r, c.y + 0.7f * r, false));
    g.fillPath (knob.face, juce::AffineTransform::translation (2.0f * rimShift, 3.0f * rimShift));
    g.setGradientFill (juce::ColourGradient (enabled ? theme.knobFaceTop : theme.knobFaceTopDisabled, c.x - 0.4f * r, c.y - 0.45f * r,
                                             enabled ? theme.knobFaceBottom : theme.knobFaceBottomDisabled, c.x + 0.9f * r, c.y + r, true));
    g.fillPath (knob.face);
    {
        // The shade below fills the whole square faceBox, so without this clip it would darken the
        // corners outside the circle.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (knob.face);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, c.x, c.y - 0.05f * r, juce::Colours::black.withAlpha (0.3f * k), c.x, c.y + r, false));
        g.fillRect (knob.faceBox);
        juce::ColourGradient rimShade (juce::Colours::transparentBlack, c, theme.knobShade.withAlpha (0.45f * k), c.translated (r, 0.0f), true);
        // Keeps the inner 62 % of the radius clear, so that the shade darkens only towards the
        // edge; for r = 25 it starts about 15.5 px from the centre.
        rimShade.addColour (0.62, juce::Colours::transparentBlack);
        g.setGradientFill (rimShade);
        g.fillPath (knob.face);
    }

    const auto diameter = 2.0f * r;
    {
        const juce::Graphics::ScopedSaveState clipped (g);
        // Cuts the bright ring down to its upper part: for r = 25 the clip is 21 px high. The
        // saved state ends with the block, or the later layers would be cut as well.
        g.reduceClipRegion ((int) (c.x - r) - 1, (int) (c.y - r) - 1, (int) diameter + 2, (int) (0.42f * diameter));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (enabled ? 0x38 : 0x16)));
        g.drawEllipse (knob.faceBox.reduced (1.4f), 1.35f);
    }
    {
        const juce::Graphics::ScopedSaveState clipped (g);
        // The counterpart at the bottom: only the part of the ring lower than a quarter radius
        // below the centre catches this faint light.
        g.reduceClipRegion ((int) (c.x - r) - 2, (int) (c.y + 0.25f * r), (int) diameter + 4, (int) diameter);
        g.setColour (juce::Colours::white.withAlpha (0.12f * k));
        g.drawEllipse (knob.faceBox.expanded (0.4f), 1.0f);
    }

    // A disabled knob is dimmed twice here, by k and by b: the cap's highlight falls from an
    // opacity of 0.3 to 0.3 * 0.62 * 0.25, about 0.05.
    const auto b = enabled ? 1.0f : 0.25f;
    const auto capDiameter = juce::jmax (diameter - 0.36f * r, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.3f * k * b), c.x - 0.3f * r, c.y - 0.35f * r,
                                             theme.knobRimTop.withAlpha (0.2f * k * b), c.x + 0.4f * r, c.y + 0.5f * r, false));
    g.fillEllipse (juce::Rectangle<float> (capDiameter, capDiameter).withCentre (c));
}

void drawTrackAndArc (juce::Graphics& g, const Knob& knob, bool bipolar, bool inverted)
{
    const auto f = knob.enabled ? 1.0f : 0.5f;
    const auto track = arcPath (knob.c, knob.trackRadius, angleOf (0.0), angleOf (1.0), 48);
    // A wide dark stroke under a narrower grey one gives the track a soft edge. The factors k and
    // f multiply, so a disabled track keeps 0.62 * 0.5 = 0.31 of its opacity.
    strokeRound (g, track, juce::Colours::black.withAlpha (0.1f * knob.k * f), 1.3f * juce::jmin (0.19f * knob.r, 3.2f));
    strokeRound (g, track, juce::Colour (0xff92979e).withAlpha (0.7f * knob.k * f), juce::jmin (0.13f * knob.r, 2.2f));
    if (! knob.enabled)
        return;

    // The value arc runs from where the knob rests: the right end when inverted, the top when bipolar, else the start.
    const auto restAngle = juce::degreesToRadians (inverted ? 390.0f : (bipolar ? 270.0f : startDegrees));
    // Sorting the two angles lets the arc grow to either side of the rest. A bipolar knob at 0.25
    // has its value at 210° and its rest at 270°, so the arc covers 210° to 270°.
    const auto lo = juce::jmin (knob.valueAngle, restAngle);
    const auto hi = juce::jmax (knob.valueAngle, restAngle);
    // Within 0.02 radians, about half a percent of the travel, the value counts as resting; the
    // rounded stroke ends would otherwise leave a dot there.
    if (hi - lo <= 0.02f)
        return;
    const auto arc = arcPath (knob.c, knob.trackRadius, lo, hi, 52);
    // The wide faint stroke is a halo and has to come before the narrow, nearly opaque one.
    strokeRound (g, arc, knob.ring.withAlpha ((juce::uint8) 0x29), juce::jmin (0.28f * knob.r, 4.6f));
    strokeRound (g, arc, knob.ring.withAlpha ((juce::uint8) 0xe6), 1.05f * juce::jmin (0.15f * knob.r, 2.4f));
}

/** The scale's marks: the two ends; with scale 2 the value 0 and (from R = 16) half of each end; otherwise the top of
    a bipolar knob, or the default strictly inside the travel. */
void drawTicks (juce::Graphics& g, const Knob& knob, juce::Slider& slider, bool scaleTwo, bool bipolar, double defaultNorm)
{
    if (! knob.enabled || knob.r < 12.0f)
        return;

    const auto r = knob.r;
    // Goes through the slider's own mapping, so that the marks stay right on a skewed range.
    const auto angleOfValue = [&slider] (double value)
    { return angleOf (slider.valueToProportionOfLength (value)); };
    const auto endLength = juce::jmin (0.4f * r, 6.0f);
    const auto endWidth = juce::jmin (0.1f * r, 1.6f);
    const auto markLength = juce::jmin (0.53f * r, 8.0f);
    const auto markWidth = juce::jmin (0.14f * r, 2.2f);

    std::vector<Tick> ticks { { angleOf (0.0), endLength, endWidth, 0x61 }, { angleOf (1.0), endLength, endWidth, 0x61 } };
    if (scaleTwo)
    {
        // In a range that contains 0 the halves of both ends lie inside it too. A linear -24..12
        // gets its small ticks at -12 and 6, and its 0 at two thirds of the travel, 310°.
        if (r >= 16.0f)
            for (const auto end : { slider.getMinimum(), slider.getMaximum() })
                ticks.push_back ({ angleOfValue (end / 2.0), juce::jmin (0.24f * r, 3.5f), juce::jmin (0.07f * r, 1.0f), 0x3d });
        ticks.push_back ({ angleOfValue (0.0), markLength, markWidth, 0x80 });
    }
    else if (bipolar)
    {
        ticks.push_back ({ juce::degreesToRadians (270.0f), markLength, markWidth, 0x80 });
    }
    else if (defaultNorm > 0.01 && defaultNorm < 0.99)
    {
        // A default at either end would fall on an end tick that is there already, hence the
        // limits of 0.01 and 0.99.
        ticks.push_back ({ angleOf (defaultNorm), endLength, endWidth, 0x80 });
    }

    for (const auto& tick : ticks)
    {
        juce::Path line;
        line.startNewSubPath (pointAt (knob.c, tick.angle, knob.tickRadius));
        line.lineTo (pointAt (knob.c, tick.angle, knob.tickRadius - tick.length));
        strokeRound (g, line, juce::Colours::black.withAlpha ((juce::uint8) tick.alpha), tick.width);
    }
}

void drawKnobPointer (juce::Graphics& g, const Knob& knob, const cvtheme::Theme& theme)
{
    const auto c = knob.c;
    const auto r = knob.r;
    const juce::Point<float> direction (std::cos (knob.valueAngle), std::sin (knob.valueAngle));
    const auto inner = c + direction * (0.22f * r);
    const auto outer = c + direction * (0.94f * r);
    // The width follows the radius only between about 13.7 and 23.2: r = 16 gives 3.04, while r =
    // 25 is held at 4.4.
    const auto w = juce::jlimit (2.6f, 4.4f, 0.19f * r);
    const juce::Point<float> shadowShift (0.6f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (knob.enabled ? 0x38 : 0x29)));
    g.drawLine ({ inner + shadowShift, outer + shadowShift }, 1.3f * w);

    // The glow needs both an enabled knob and a theme that asks for it; a disabled knob in such a
    // theme falls through to the blade.
    if (knob.enabled && theme.knobGlow)
    {
        g.setColour (knob.ring.withAlpha ((juce::uint8) 0x29));
        g.drawLine ({ inner, outer }, 1.9f * w);
        g.setColour (knob.ring.withAlpha ((juce::uint8) 0xd1));
        g.drawLine ({ inner, outer }, 0.86f * w);
        g.setColour (theme.knobGlowCore.withAlpha ((juce::uint8) 0xc2));
        // The bright core starts 30 % of the way along the pointer, since 0.72 r is its length
        // from 0.22 r to 0.94 r, so the hub end shows only the ring colour.
        g.drawLine ({ c + direction * (0.22f * r + 0.3f * 0.72f * r), outer }, juce::jmax (0.32f * w, 0.7f));
        return;
    }

    // A tapered blade, wide at the hub.
    const juce::Point<float> normal (-direction.y, direction.x);
    // The four corners lie on both sides of the pointer's axis along its normal: with w = 4.4 the
    // blade is about 5.5 px wide at the hub and 2.6 px at the tip.
    juce::Path blade;
    blade.startNewSubPath (inner + normal * (0.62f * w));
    blade.lineTo (outer + normal * (0.3f * w));
    blade.lineTo (outer - normal * (0.3f * w));
    blade.lineTo (inner - normal * (0.62f * w));
    blade.closeSubPath();
    // In a glow theme this is the disabled pointer, whose grey carries its own opacity; otherwise
    // k does the dimming.
    g.setColour (theme.knobGlow ? juce::Colour (0xb2b8bcc2) : theme.knobPointer.withAlpha (knob.k));
    g.fillPath (blade.createPathWithRoundedCorners (1.2f));
}
} // namespace

// The rotary angles handed in are ignored: sliderPos, a proportion of the travel, is placed on the
// fixed sweep of angleOf.
void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider& slider)
{
    const auto s = (float) juce::jmin (width, height);
    if (s <= 0.0f)
        return;
    // Leaves room for the track and ticks: a side of 60 gives r = 25, and a side of 20, where the
    // 15 % share is the smaller one, gives r = 7.
    auto r = 0.5f * s - juce::jmin (0.15f * s, 5.0f);
    if (r < 1.0f)
        r = 0.5f * s - 1.0f;
    if (r <= 0.5f)
        return;

    const auto& properties = slider.getProperties();
    Knob knob;
    knob.c = { (float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f };
    knob.r = r;
    knob.enabled = slider.isEnabled();
    knob.k = knob.enabled ? 1.0f : 0.62f;
    knob.faceBox = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (knob.c);
    knob.face.addEllipse (knob.faceBox);
    knob.trackRadius = 1.18f * r;
    knob.tickRadius = knob.trackRadius + juce::jmin (0.15f * r, 2.5f);
    knob.valueAngle = angleOf (sliderPos);
    knob.ring = (int) properties[prop::ringColour] == 2 ? theme.accentAlt : theme.accent;

    const auto bipolar = (bool) properties[prop::isBipolar];
    // Without a stored default the current position takes its place, so the default tick then
    // moves with the value.
    const auto defaultNorm = properties.contains (prop::defaultNorm) ? (double) properties[prop::defaultNorm] : (double) sliderPos;
    const auto margin = juce::jmin ((float) width / 2.0f - r, (float) height / 2.0f - r);

    drawBody (g, knob, margin, theme);
    drawTrackAndArc (g, knob, bipolar, (bool) properties[prop::isInverted]);
    drawTicks (g, knob, slider, (int) properties[prop::scale] == 2, bipolar, defaultNorm);
    drawKnobPointer (g, knob, theme);
}
