/*
 * Turns four readings into a response curve over frequency and paints it as a pulsing, glowing
 * line on the scope's plot. The constructor clamps the readings once, responseDb adds up four
 * fixed shapes scaled by them, and draw samples that sum across the plot, strokes the resulting
 * path several times and then sets markers and sparks by the same response. Nothing is remembered
 * between frames: the movement comes from the phase passed in.
 */
#include "ui/displays/scope/ScopeEqColour.h"

#include "ui/displays/scope/ScopeEqPlot.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
constexpr float pi = 3.14159f;
constexpr std::array<float, 4> ceilings { 5.0f, 4.4f, 4.8f, 5.8f };
constexpr std::array<float, 4> centresHz { 180.0f, 820.0f, 3200.0f, 10500.0f };
const juce::Colour ember { 0xffff6b2f };
const juce::Colour amber { 0xffffb347 };
const juce::Colour cream { 0xfffff1b8 };

// A bell of height 1 at the centre, symmetric in octaves rather than hertz. With k at 0.52, one
// octave to either side gives exp (-0.27), about 0.76.
float bump (float hz, float centre, float k)
{
    const auto octaves = k * std::log2 (hz / centre);
    return std::exp (-octaves * octaves);
}

// A smooth rise through exactly 0.5 at the corner. It works on the ratio to the corner, not on
// octaves, so it doesn't start from 0: near 0 Hz it is still about 0.12, and the low term's 1 -
// step tops out near 0.88.
float step (float hz, float corner)
{
    return std::atan ((hz / corner - 1.0f) * 2.5f) / pi + 0.5f;
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

ScopeEqColour::ScopeEqColour (const std::array<float, 4>& readings) noexcept
{
    for (size_t i = 0; i < amounts.size(); ++i)
        amounts[i] = juce::jlimit (0.0f, ceilings[i], readings[i]);
}

float ScopeEqColour::strongest() const noexcept
{
    return *std::max_element (amounts.begin(), amounts.end());
}

float ScopeEqColour::responseDb (float hz) const noexcept
{
    const auto term = [&] (size_t i, float shape)
    { return std::abs (amounts[i]) < 0.1f ? 0.0f : shape * amounts[i]; };
    return term (0, 1.0f - step (hz, centresHz[0])) + term (1, bump (hz, centresHz[1], 0.52f)) + term (2, bump (hz, centresHz[2], 0.56f))
           + term (3, step (hz, centresHz[3]));
}

void ScopeEqColour::draw (juce::Graphics& g, const ScopeEqPlot& plot, float phase) const
{
    const auto& r = plot.area;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto zeroY = plot.yForDb (0.0f);
    // Measured against the largest ceiling, so only the fourth reading can bring the picture to
    // full strength: the second at its limit gives 4.4 / 5.8, about 0.76.
    const auto norm = std::min (strongest() / ceilings[3], 1.0f);
    const auto pulse = 0.72f + 0.28f * std::sin (phase);
    const auto p = (0.52f + 0.3f * pulse) * norm;
    const auto wobble = (1.15f * std::sin (0.47f * phase) + 0.35f * std::sin (1.11f * phase)) * norm;
    // Equal steps of t are equal ratios of frequency, from lowestHz at 0 to fmax at 1, so the
    // samples spread evenly over a logarithmic axis.
    const auto hzAt = [&] (float t)
    { return ScopeEqPlot::lowestHz * std::pow (plot.fmax / ScopeEqPlot::lowestHz, t); };
    const auto wobbleAt = [&] (float t)
    { return wobble * std::sin (19.0f * t + 0.31f * phase); };

    // About one point per pixel, and at least 160, which also keeps the division by n - 1 away
    // from zero on a very narrow plot.
    const auto n = std::max (160, (int) w);
    juce::Path curve;
    curve.preallocateSpace (3 * n + 8);
    for (int i = 0; i < n; ++i)
    {
        const auto t = (float) i / (float) (n - 1);
        const juce::Point<float> point { x + (w - 1.0f) * t, plot.yForDb (responseDb (hzAt (t))) + wobbleAt (t) };
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    // A copy is closed along the 0 dB line for the fill; the curve itself stays open, or the
    // strokes below would also trace that line.
    auto area = curve;
    area.lineTo (x + w, zeroY);
    area.lineTo (x, zeroY);
    area.closeSubPath();
    juce::ColourGradient areaFill (Shading::faded (juce::Colour (0xffff9e32), 0.18f * p), x, zeroY, Shading::faded (juce::Colour (0xffffe0a4), 0.075f * p), x + w, y, false);
    areaFill.addColour (0.45, Shading::faded (juce::Colour (0xffff6d2e), 0.10f * p));
    g.setGradientFill (areaFill);
    g.fillPath (area);

    // The passes run from wide and faint to narrow and bright, so that the core lands on top of
    // its own glow.
    const auto strokeShifted = [&] (juce::Colour c, float alpha, float width, float dx, float dy)
    {
        g.setColour (Shading::faded (c, alpha));
        g.strokePath (curve, roundStroke (width), juce::AffineTransform::translation (dx, dy));
    };
    strokeShifted (ember, 0.075f * p, 18.0f, 0.0f, 2.6f);
    strokeShifted (amber, 0.13f * p, 11.5f, 0.18f * wobble, 1.1f);
    strokeShifted (ember, 0.18f * p, 6.5f, 0.0f, 0.0f);
    strokeShifted (juce::Colour (0xffff4e36), 0.095f * p, 3.5f, -1.6f - 0.18f * wobble, 0.65f);
    strokeShifted (juce::Colour (0xffb9b06a), 0.10f * p, 3.0f, 1.2f + 0.2f * wobble, -0.35f);
    juce::ColourGradient core (Shading::faded (amber, 0.98f * p), x, y + h * 0.5f, Shading::faded (ember, 0.86f * p), x + w, y + h * 0.5f, false);
    core.addColour (0.5, Shading::faded (cream, (0.88f + 0.12f * pulse) * p));
    g.setGradientFill (core);
    g.strokePath (curve, roundStroke (2.8f + 0.45f * pulse));
    strokeShifted (cream, 0.27f * p * pulse, 0.95f, 0.0f, 0.0f);

    for (size_t i = 0; i < amounts.size(); ++i)
    {
        if (amounts[i] <= 0.08f)
            continue;
        const auto fc = centresHz[i];
        // The clamp keeps a marker at the plot's right edge where fmax lies below its centre. Its
        // height leaves the wobble out, so the marker holds still while the curve sways around it.
        const juce::Point<float> c { x + (w - 1.0f) * juce::jlimit (0.0f, 1.0f, std::log (fc / ScopeEqPlot::lowestHz) / std::log (plot.fmax / ScopeEqPlot::lowestHz)),
                                     plot.yForDb (responseDb (fc)) };
        const auto s = std::min (amounts[i] / ceilings[3], 1.0f);
        const auto radius = 5.0f + 6.0f * s;
        juce::ColourGradient glow (Shading::faded (cream, (0.24f + 0.18f * s) * p), c, juce::Colours::transparentBlack, c.translated (3.6f * radius, 0.0f), true);
        glow.addColour (0.35, Shading::faded (amber, (0.15f + 0.16f * s) * p));
        glow.addColour (0.68, Shading::faded (ember, 0.055f * p));
        g.setGradientFill (glow);
        g.fillEllipse (juce::Rectangle<float> (6.2f * radius, 6.2f * radius).withCentre (c));
        g.setColour (Shading::faded (ember, 0.42f * p));
        g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (c), 1.3f);
        g.setColour (Shading::faded (cream, 0.58f * p));
        g.fillEllipse (juce::Rectangle<float> (3.2f, 3.2f).withCentre (c));
    }

    for (int k = 0; k <= 10; ++k)
    {
        // Keeping only the fraction wraps a spark from the right edge back to the left: at phase
        // 0, k = 6 gives 1.148 and so u = 0.148. The k % 3 term gives three drift speeds.
        const auto drift = 0.11f + 0.173f * (float) k + phase * (0.01f + 0.0025f * (float) (k % 3));
        const auto u = drift - std::floor (drift);
        const auto db = responseDb (hzAt (u));
        if (db <= 0.1f)
            continue;
        const auto length = (0.55f + 0.45f * std::sin ((float) k + phase)) * (5.0f + 10.0f * norm);
        const auto cx = x + (w - 1.0f) * u;
        const auto cy = plot.yForDb (db) + wobbleAt (u) - 0.5f;
        // The negative half of the sine is cut off, so a spark rests at its faint base level
        // between flashes.
        g.setColour (Shading::faded (k % 2 == 0 ? amber : cream, (0.05f + 0.11f * std::max (0.0f, std::sin (1.7f * phase + 1.9f * (float) k))) * p));
        g.drawLine (cx - 0.5f * length, cy, cx + 0.5f * length, cy, 0.8f);
    }
}
