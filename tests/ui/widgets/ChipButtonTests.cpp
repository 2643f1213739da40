/*
 * Checks the chip button's width, its looks and its timed progress sweep. The looks are judged
 * from painted pixels: helpers count orange ones in a column or find the reddest one, so a test
 * can tell lit, unlit and partly filled chips apart. Sweeps run on a manual clock, where progress
 * follows the elapsed time and not the number of ticks.
 */
#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/ChipButton.h"

namespace
{
struct Chip
{
    // At 60 x 22 the fixed pixel positions used below hold: half progress ends near x = 30, and
    // row 21 is the last one, where the glow shows.
    explicit Chip (const juce::String& caption = "AUTO") : button (caption) { button.setSize (60, 22); }

    Painting paint() { return Painting::of (button); }

    ChipButton button;
};

/** A pixel clearly orange. */
bool orange (juce::Colour pixel)
{
    // The saturation limit drops greys, whose hue means little. Orange's hue is about 0.07, so the
    // window runs from about 0.01 to 0.13 and does not reach the point where hue wraps from 1 to
    // 0.
    return pixel.getSaturation() > 0.3f && std::abs (pixel.getHue() - HeaderLook::accentOrange.getHue()) < 0.06f;
}

/** The share of the column's pixels (down the chip's face, clear of the caption) that are orange. */
float orangeShareOfColumn (const Painting& painting, int x)
{
    int count = 0;
    // Rows 5 to 15 are left out because the caption may cross them. With four rows the share moves
    // in quarters, so the tests can compare it with exactly 0 or 1.
    const int rows[] = { 3, 4, 16, 17 };
    for (const auto y : rows)
        count += orange (painting.image.getPixelAt (x, y)) ? 1 : 0;
    return (float) count / (float) std::size (rows);
}

/** The strongest red of the caption over the grey face: red minus green. */
int strongestRed (const Painting& painting)
{
    int strongest = 0;
    for (int y = 0; y < painting.image.getHeight(); ++y)
        for (int x = 0; x < painting.image.getWidth(); ++x)
        {
            const auto pixel = painting.image.getPixelAt (x, y);
            // On a grey face the grey adds equally to red and green and cancels out. For a pure
            // red caption the difference is thus its alpha x 255, whatever the shade of the face.
            strongest = juce::jmax (strongest, (int) pixel.getRed() - (int) pixel.getGreen());
        }
    return strongest;
}
} // namespace

TEST (ChipButton, IsAsWideAsItsCaptionNeedsAndNeverNarrowerThan26)
{
    EXPECT_EQ (ChipButton::widthForText (""), 26);
    // The width is rounded up, 10 is added, and 26 is the least: 16.2 becomes 17 + 10 = 27, while
    // 15.9 becomes 16 + 10 = 26.
    const std::pair<float, int> measured[] = { { 0.0f, 26 }, { 15.9f, 26 }, { 16.0f, 26 }, { 16.2f, 27 }, { 17.0f, 27 }, { 40.01f, 51 } };
    for (const auto& [width, chip] : measured)
        EXPECT_EQ (ChipButton::widthForMeasuredText (width), chip) << width;

    // Measured through the one measuring helper, in the chip's caption font, trailing spaces included.
    for (const juce::String caption : { "AUTO", "DELTA", "LOWCUT", "A " })
        EXPECT_EQ (ChipButton::widthForText (caption), ChipButton::widthForMeasuredText (CvFonts::lineWidth (CvFonts::captionText (11.752f), caption))) << caption;
    EXPECT_GT (ChipButton::widthForText ("LOWCUT  "), ChipButton::widthForText ("LOWCUT"));
}

TEST (ChipButton, ShowsProgressAsAnOrangeFillFromTheLeftWithTheGlow)
{
    Chip plain;
    const auto idle = plain.paint();
    EXPECT_EQ (orangeShareOfColumn (idle, 10), 0.0f);
    EXPECT_FALSE (orange (idle.image.getPixelAt (30, 21))) << "no glow below an idle chip";

    Chip half;
    half.button.progress = 0.5f;
    const auto halfway = half.paint();
    EXPECT_EQ (orangeShareOfColumn (halfway, 10), 1.0f);
    // Columns 27 and 33 lie on either side of the fill's end at 30, with room for a soft edge.
    EXPECT_EQ (orangeShareOfColumn (halfway, 27), 1.0f);
    EXPECT_EQ (orangeShareOfColumn (halfway, 33), 0.0f);
    EXPECT_EQ (orangeShareOfColumn (halfway, 50), 0.0f);
    // Sampled in the unfilled right half: the glow surrounds the whole chip and is not cut off at
    // the fill's end.
    EXPECT_TRUE (orange (halfway.image.getPixelAt (45, 21))) << "the glow rings show below the chip";

    // Done (1.0) or hardly started (0.001): the plain look again.
    for (const auto progress : { 1.0f, 0.001f })
    {
        Chip done;
        done.button.progress = progress;
        EXPECT_TRUE (samePixels (done.paint().image, idle.image)) << progress;
    }

    Chip lit;
    lit.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (orangeShareOfColumn (lit.paint(), 50), 1.0f) << "lit: orange all over";
    lit.button.progress = 1.0f;
    EXPECT_EQ (orangeShareOfColumn (lit.paint(), 50), 1.0f) << "lit and done: the plain lit look";

    Chip disabled;
    disabled.button.progress = 0.5f;
    disabled.button.setEnabled (false);
    // Compared with a disabled chip that has no progress, not with the idle one, because disabling
    // changes the look by itself.
    EXPECT_TRUE (samePixels (disabled.paint().image, []
                             {
        Chip idleDisabled;
        idleDisabled.button.setEnabled (false);
        return idleDisabled.paint().image; }()))
        << "a disabled chip shows no progress";
}

TEST (ChipButton, AMomentaryChipIsLitWhileHeld)
{
    Chip chip;
    chip.button.setClickingTogglesState (false);
    chip.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (orangeShareOfColumn (chip.paint(), 50), 0.0f) << "its toggle state does not light it";
    // Sets the pressed state directly, so no mouse event is needed.
    chip.button.setState (juce::Button::buttonDown);
    EXPECT_EQ (orangeShareOfColumn (chip.paint(), 50), 1.0f);
}

TEST (ChipButton, HeldLitByItsOwnerItIsLitWhateverItsClicksDo)
{
    for (const auto toggles : { false, true })
    {
        Chip chip;
        chip.button.setClickingTogglesState (toggles);
        chip.button.setHeldLit (true);
        // The toggle state is still off here, so the light comes from the owner's hold alone.
        EXPECT_EQ (orangeShareOfColumn (chip.paint(), 50), 1.0f) << toggles;
        chip.button.setToggleState (! chip.button.getToggleState(), juce::dontSendNotification);
        EXPECT_EQ (orangeShareOfColumn (chip.paint(), 50), 1.0f) << toggles;
        chip.button.setHeldLit (false);
        // The flip above left the toggle state on, which would keep a toggling chip lit after the
        // hold ends; it has to be cleared to see the hold's own effect.
        chip.button.setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (orangeShareOfColumn (chip.paint(), 50), 0.0f) << toggles;
    }
}

TEST (ChipButton, ADisabledCaptionShowsAtLessThanSixTenthsOfItsAlpha)
{
    // Wide letters should give some pixels that the caption covers completely, so that the
    // strongest red shows its full alpha.
    Chip chip ("WWW");
    chip.button.textColour = juce::Colour (0xffff0000);
    const auto enabled = strongestRed (chip.paint());
    chip.button.setEnabled (false);
    const auto disabled = strongestRed (chip.paint());
    // Guards the division below: a caption that was barely found would make the ratio meaningless.
    ASSERT_GT (enabled, 200);
    EXPECT_NEAR ((float) disabled / (float) enabled, 0.56f, 0.04f);
}

TEST (ChipButton, ASweepFollowsTheClockToItsEndAndStops)
{
    ManualUiClock clock;
    Chip chip;
    EXPECT_FALSE (UiTick::isRunning (chip.button));
    chip.button.startSweep();
    EXPECT_EQ (UiTick::intervalMs (chip.button), 33);
    clock.advance (1500.0);
    UiTick::run (chip.button);
    // 1500 ms is half of the sweep, so its default duration is 3000 ms. A single late tick lands
    // on the right value, because progress is taken from the clock.
    EXPECT_FLOAT_EQ (chip.button.progress, 0.5f);
    const auto ticks = clock.runTicks (chip.button, 1000);
    EXPECT_EQ (chip.button.progress, 1.0f);
    EXPECT_FALSE (UiTick::isRunning (chip.button));
    // 1500 / 33 is about 45.5, so the 46th tick is the first at or past the end.
    EXPECT_EQ (ticks, 46) << "1.5 s more at 33 ms a tick";

    chip.button.progress = 0.0f;
    chip.button.startSweep();
    clock.advance (300.0);
    UiTick::run (chip.button);
    chip.button.stopSweep();
    EXPECT_FALSE (UiTick::isRunning (chip.button));
    EXPECT_FLOAT_EQ (chip.button.progress, 0.1f) << "stopped where it was";

    chip.button.animationDurationMs = 0;
    chip.button.startSweep();
    UiTick::run (chip.button);
    EXPECT_FALSE (UiTick::isRunning (chip.button)) << "no duration: the sweep ends at once";
    // Neither starting nor ending such a sweep touches progress: it keeps the 0.1 from before and
    // does not jump to 1.
    EXPECT_FLOAT_EQ (chip.button.progress, 0.1f);
}

TEST (ChipButton, ASweepRunsAfterMonthsOfUptimeAndAcrossTheCountersWrap)
{
    // 24.8 days is where a signed difference would turn negative; 49.7 days is where the counter wraps.
    for (const auto startMs : { 2147483647.0 - 1000.0, 4294967296.0 - 1000.0 })
    {
        SCOPED_TRACE (startMs);
        ManualUiClock clock (startMs);
        Chip chip;
        chip.button.startSweep();
        clock.advance (1500.0);
        UiTick::run (chip.button);
        EXPECT_FLOAT_EQ (chip.button.progress, 0.5f);
        EXPECT_TRUE (UiTick::isRunning (chip.button));
    }
}
