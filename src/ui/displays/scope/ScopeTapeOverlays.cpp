/*
 * Draws the tape section's overlays on the scope: the chip row, the modelled response curve and a
 * small saturation curve. The three routines share the smoothed values in overlays: tapeSmooth[0]
 * is the fade that scales every opacity and skips the drawing below 0.01, while the others supply
 * saturation, push, bump and tone. The speed index comes from tapeView instead, as it selects a
 * row and cannot be blended.
 */
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeTapeModel.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
const juce::Colour tapeAmber { 0xffe8a54b };
constexpr float visibleFade = 0.01f;
constexpr int hazePoints = 65;

/** A chip of the row at the top left: its text centred over a rounded black plate. */
void drawChip (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> chip, float plateAlpha, float textAlpha)
{
    g.setColour (Shading::faded (juce::Colours::black, plateAlpha));
    g.fillRoundedRectangle (chip, 4.0f);
    g.setColour (Shading::faded (tapeAmber, textAlpha));
    g.drawText (text, chip, juce::Justification::centred, false);
}
} // namespace

void ScopePanel::drawTapeTiltOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto fade = overlays->tapeSmooth[0];
    if (fade < visibleFade)
        return;

    // This must be the font tapeChips measures with, or the texts would no longer fit the boxes it
    // returns.
    g.setFont (ScopeTextPlaces::tapeChipFont());
    const auto& tape = overlays->tapeSmooth;
    const auto texts = ScopeTapeModel::chipTexts (overlays->tapeView.speedIndex, tape[2], tape[3]);
    const auto chips = ScopeTextPlaces::tapeChips (area, texts);
    drawChip (g, texts[0], chips[0], 0.35f * fade, 0.85f * fade);
    drawChip (g, texts[1], chips[1], 0.3f * fade, 0.78f * fade);
    drawChip (g, texts[2], chips[2], 0.3f * fade, 0.78f * fade);
}

void ScopePanel::drawTapeHazeOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto fade = overlays->tapeSmooth[0];
    if (fade < visibleFade || area.isEmpty())
        return;

    const ScopeTapeModel::Haze haze (overlays->tapeView.speedIndex, overlays->tapeSmooth[1], overlays->tapeSmooth[3], overlays->tapeSmooth2[0]);
    const auto r = area.toFloat();
    const auto middle = r.getY() + r.getHeight() * 0.5f;
    juce::Path curve;
    // A path stores three floats per line point, a marker and x and y, so this room spares the
    // loop from growing it.
    curve.preallocateSpace (3 * hazePoints);
    for (int i = 0; i < hazePoints; ++i)
    {
        // Equal steps of i are equal frequency ratios from 20 Hz to 20 kHz: i = 32 gives about 632
        // Hz, which lands in the middle of the width.
        const auto hz = 20.0f * std::pow (1000.0f, (float) i / (float) (hazePoints - 1));
        const auto db = haze.responseDb (hz);
        // Holds the level to -12..12 dB and flips its sign, because y grows downward: +6 dB gives
        // v = -0.5, which in an area 200 px high lies 20 px above the middle.
        const auto v = db < -12.0f ? 1.0f : std::min (db, 12.0f) / -12.0f;
        // The min keeps a last point rounded past 20 kHz from crossing the 4 px margin; the
        // division by 3 is for the three decades shown.
        const juce::Point<float> p { r.getX() + 4.0f + (r.getWidth() - 8.0f) * (std::log10 (std::min (hz, 20000.0f)) - std::log10 (20.0f)) / 3.0f,
                                     middle + 0.2f * r.getHeight() * v };
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (Shading::faded (tapeAmber, 0.55f * fade));
    g.strokePath (curve, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void ScopePanel::drawTapeDriveIndicator (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto fade = overlays->tapeSmooth[0];
    const auto push = overlays->tapeSmooth[2];
    if (fade < visibleFade || push < 0.05f || area.isEmpty())
        return;

    // Push counts fully from 18 up, and squaring it keeps low settings gentle: push 9 gives p =
    // 0.5 and k = 1.01, push 18 gives k = 3.
    const auto p = std::min (push / 18.0f, 1.0f);
    const auto k = 0.35f + 2.65f * p * p;
    const juce::Rectangle<float> box { (float) area.getRight() - 62.0f, (float) area.getBottom() - 48.0f, 54.0f, 40.0f };
    const auto bx = box.getX(), by = box.getY();
    g.setColour (Shading::faded (juce::Colours::black, 0.2f * fade));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (Shading::faded (tapeAmber, 0.18f * fade));
    // The straight diagonal is what the curve would be without saturation, so the bend can be read
    // against it.
    g.drawLine (bx + 5.0f, by + 35.0f, bx + 49.0f, by + 5.0f, 0.8f);

    constexpr int points = 41;
    // Dividing by tanh (k) pins the curve's ends to -1 and 1, hence to the ends of the diagonal,
    // whatever the drive. At k = 3 an input of 0.5 comes out at 0.91.
    const auto norm = std::max (std::tanh (k), 0.001f);
    juce::Path curve;
    curve.preallocateSpace (3 * points);
    for (int i = 0; i < points; ++i)
    {
        const auto u = (float) i / 20.0f - 1.0f;
        const auto v = std::tanh (k * u) / norm;
        const juce::Point<float> point { bx + 5.0f + 44.0f * (u + 1.0f) * 0.5f, by + 35.0f - 30.0f * (v + 1.0f) * 0.5f };
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    g.setColour (Shading::faded (tapeAmber, (0.48f + 0.32f * p) * fade));
    g.strokePath (curve, juce::PathStrokeType (1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
