/*
 * Turns a frequency into text and draws text as a small chip beside an anchor point.
 * readoutChipArea measures the lines and placeReadoutChip finds the position; drawReadoutChip
 * takes its rectangle from the former, then paints shadow, body, rim and text. Measuring and
 * drawing share the same fonts, paddings and linesFor, so a change to one of these reaches both.
 */
#include "ui/displays/scope/ScopeReadoutChip.h"

#include "ui/displays/scope/ScopePanel.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
constexpr float chipMargin = 4.0f;
constexpr float anchorGapX = 14.0f;
constexpr float anchorGapY = 12.0f;
constexpr float padX = 12.0f;
constexpr float padY = 8.0f;

juce::Font mainFont()
{
    return CvFonts::mono (18.0f, true);
}

juce::Font subFont()
{
    return CvFonts::mono (12.5f, false);
}

/** The width the laid-out glyphs cover, spaces included. */
float laidOutWidth (const juce::Font& font, const juce::String& text)
{
    // Trailing spaces count towards the width because the last argument of getBoundingBox includes
    // whitespace.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

/** Below lo: lo; else at most hi, but never below lo. */
float keptInside (float value, float lo, float hi)
{
    return value < lo ? lo : std::max (lo, std::min (value, hi));
}

struct ChipLines
{
    float h1, h2, gap;
};

// Without a sub text the second height and the gap are both 0, so the chip shrinks to one line.
ChipLines linesFor (const juce::String& subText)
{
    const auto withSub = subText.isNotEmpty();
    return { mainFont().getHeight(), withSub ? subFont().getHeight() : 0.0f, withSub ? 3.0f : 0.0f };
}
} // namespace

namespace ScopeReadouts
{
juce::String formatHzReadout (float hz)
{
    // Decimals drop as the value grows, to keep the text short: 50 gives "50.0 Hz", 440 "440 Hz",
    // 1234 "1.23 kHz" and 12345 "12.3 kHz".
    if (hz >= 10000.0f)
        return juce::String (hz / 1000.0f, 1) + " kHz";
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    if (hz >= 100.0f)
        return juce::String (std::lround (hz)) + " Hz";
    return juce::String (hz, 1) + " Hz";
}

juce::String noteNameForHz (float hz)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The logarithm has no finite result for these, so the name stays empty.
    if (! std::isfinite (hz) || hz <= 0.0f)
        return {};
    // Counts semitones on the MIDI scale, where 440 Hz is 69. For 450 Hz m is about 69.39, which
    // rounds to note 69: index 9 is A, octave 69 / 12 - 1 is 4, and the remaining 0.39 semitone
    // makes "A4 +39 ct".
    const auto m = 12.0f * std::log2 (hz / 440.0f) + 69.0f;
    const auto midi = (int) std::lround (m);
    auto text = juce::String (names[((midi % 12) + 12) % 12]) + juce::String (midi / 12 - 1);
    const auto cents = (int) std::lround ((m - (float) midi) * 100.0f);
    if (cents != 0)
        text << (cents > 0 ? " +" : " -") << std::abs (cents) << " ct";
    return text;
}

// Prefers the upper right of the anchor and flips to the left when the right margin would be
// crossed. In bounds of 400 x 200, an 80 x 40 chip at anchor (350, 100) would end at 444, beyond
// 396, so it goes to x = 256, y = 48. Vertically there is no flip: near the top the chip is pushed
// down to the margin and may cover the anchor.
juce::Rectangle<float> placeReadoutChip (juce::Rectangle<int> bounds, juce::Point<float> anchor, float width, float height)
{
    const auto area = bounds.toFloat();
    auto x0 = anchor.x + anchorGapX;
    if (x0 + width > area.getRight() - chipMargin)
        x0 = anchor.x - width - anchorGapX;
    const auto y0 = anchor.y - height - anchorGapY;
    // A chip too big for the bounds starts at the left or top margin and runs over the opposite
    // side.
    return { keptInside (x0, area.getX() + chipMargin, area.getRight() - width - chipMargin),
             keptInside (y0, area.getY() + chipMargin, area.getBottom() - height - chipMargin),
             width,
             height };
}

juce::Rectangle<float> readoutChipArea (juce::Rectangle<int> bounds, juce::Point<float> anchor, const juce::String& mainText, const juce::String& subText)
{
    const auto lines = linesFor (subText);
    const auto w2 = subText.isNotEmpty() ? laidOutWidth (subFont(), subText) : 0.0f;
    const auto height = std::ceil (lines.h1 + lines.gap + lines.h2 + 2.0f * padY);
    const auto width = std::ceil (std::max (laidOutWidth (mainFont(), mainText), w2) + 2.0f * padX);
    return placeReadoutChip (bounds, anchor, width, height);
}
} // namespace ScopeReadouts

void ScopePanel::drawReadoutChip (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Point<float> anchor, const juce::String& mainText, const juce::String& subText, juce::Colour accent, float alpha)
{
    // An empty main text suppresses the whole chip, even with a sub text present.
    if (bounds.isEmpty() || mainText.isEmpty() || alpha < 0.02f)
        return;

    const auto chip = ScopeReadouts::readoutChipArea (bounds, anchor, mainText, subText);
    const auto x0 = chip.getX(), y0 = chip.getY(), w = chip.getWidth(), h = chip.getHeight();

    // The shadow reaches 1 px past the chip's sides and 2.5 px below it, outside the rectangle
    // readoutChipArea returns. Each layer multiplies its own opacity by alpha, so the chip fades
    // as one.
    g.setColour (Shading::faded (juce::Colours::black, 0.35f * alpha));
    g.fillRoundedRectangle (x0 - 1.0f, y0 + 0.5f, w + 2.0f, h + 2.0f, 8.0f);

    g.setGradientFill (juce::ColourGradient (Shading::faded (HeaderLook::screenBase.brighter (0.06f), 0.97f * alpha), x0, y0,
                                             Shading::faded (HeaderLook::screenInner, 0.97f * alpha), x0, y0 + h, false));
    g.fillRoundedRectangle (chip, 7.0f);

    g.setColour (Shading::faded (accent, 0.55f * alpha));
    g.drawRoundedRectangle (x0 + 0.5f, y0 + 0.5f, w - 1.0f, h - 1.0f, 7.0f, 1.0f);

    g.setColour (Shading::faded (juce::Colours::white, 0.06f * alpha));
    g.drawLine (x0 + 7.0f, y0 + 1.0f, x0 + w - 7.0f, y0 + 1.0f, 1.0f);

    const auto lines = linesFor (subText);
    const auto iw = std::max (w - 2.0f * padX, 0.0f);
    const auto ih = std::max (h - 2.0f * padY, 0.0f);
    const auto mainHeight = std::min (ih, lines.h1);
    g.setFont (mainFont());
    g.setColour (Shading::faded (juce::Colours::white, 0.96f * alpha));
    g.drawText (mainText, juce::Rectangle<float> (x0 + padX, y0 + padY, iw, mainHeight), juce::Justification::centredLeft, true);

    if (subText.isEmpty())
        return;
    // The main line takes its height first; gap and sub line share what is left, so neither gets a
    // negative height.
    const auto rest = ih - mainHeight;
    const auto gap = std::min (rest, 3.0f);
    g.setFont (subFont());
    g.setColour (Shading::faded (accent.brighter (0.25f), 0.9f * alpha));
    g.drawText (subText, juce::Rectangle<float> (x0 + padX, y0 + padY + mainHeight + gap, iw, std::min (rest - gap, lines.h2)), juce::Justification::centredLeft, true);
}
