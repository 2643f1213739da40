/*
 * Checks where ValuePill draws its pill on a knob and when it draws none. Each case builds a
 * slider of a given size, pillRows paints only the pill into a clear image, and the rows found are
 * compared with the table. The horizontal position and the text are not checked.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/widgets/ValuePill.h"

namespace
{
/** The rows that the pill covers on a knob that draws nothing itself. */
juce::Range<int> pillRows (juce::Slider& knob, float opacity)
{
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        // The inner block ends the Graphics before the pixels are read, so that the drawing is
        // complete.
        juce::Graphics g (image);
        ValuePill::paint (g, knob, opacity, false);
    }
    juce::Range<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 60)
            {
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (y);
                break;
            }
    return rows;
}
} // namespace

TEST (ValuePill, SitsAboveTheTextBoxOrNearTheBottomAndNeedsRoomAndOpacity)
{
    struct Case
    {
        const char* what;
        int width, height;
        bool textBox;
        float opacity;
        juce::Range<int> rows; ///< empty: no pill
    };
    // 80 - 21 = 59 without a text box. With one, its top is at 100 - 20 = 80, and 14 less is 66.
    // At a height of 20 the sum gives -1, so the limit of 2 applies.
    const Case cases[] = {
        { "no text box: 21 px above the bottom", 64, 80, false, 0.82f, { 59, 77 } },
        { "a text box 20 px high at the bottom: 14 px above its top", 64, 100, true, 0.82f, { 66, 84 } },
        { "20 px high: clamped to y = 2", 90, 20, false, 0.82f, { 2, 20 } },
        { "8 px wide: none", 8, 60, false, 1.0f, {} },
        { "8 px high: none", 60, 8, false, 1.0f, {} },
        { "opacity 0.01: none", 64, 80, false, 0.01f, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, c.textBox ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox);
        knob.setRange (-24.0, 24.0, 0.1);
        knob.setTextValueSuffix (" dB");
        knob.setValue (-3.5);
        if (c.textBox)
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
        knob.setSize (c.width, c.height);
        const auto rows = pillRows (knob, c.opacity);
        // Compared first, since an empty range has no start or end worth checking.
        EXPECT_EQ (rows.isEmpty(), c.rows.isEmpty());
        if (! c.rows.isEmpty())
        {
            // The face is 18 px high (its faint shadow below does not count here).
            EXPECT_EQ (rows.getStart(), c.rows.getStart());
            EXPECT_NEAR (rows.getEnd(), c.rows.getEnd(), 1);
        }
    }
}
