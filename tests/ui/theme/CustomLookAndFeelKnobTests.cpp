/*
 * Paints rotary knobs into transparent images and judges the pixels: where the coloured value arc
 * runs, which tick marks appear and how a disabled knob looks. KnobDrawing holds the settings of
 * one knob and repeats the geometry its drawing is expected to follow, so a test can ask for the
 * point where a mark should be. The tick checks compare two knobs at such a point, so that what
 * differs there comes from the mark. Angles run clockwise from 150 degrees at the start to 390 at
 * the end, which puts position p at 150 + 240p.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/theme/CustomLookAndFeel.h"

namespace
{
// Ticks reach outside the knob's bounds: at 64 px tickRadius() is 34.4 against a half size of 32.
// The margin keeps them on the image.
constexpr int margin = 20;

/** A knob's drawing into an image with room around it, the knob at (margin, margin). */
struct KnobDrawing
{
    int size = 64;
    float position = 0.5f;
    bool enabled = true;
    double minimum = 0.0;
    double maximum = 1.0;
    std::vector<std::pair<juce::Identifier, juce::var>> properties {};
    cvtheme::Theme theme = cvtheme::Theme::light();

    // Builds a new look and feel and slider for each picture, so nothing carries over between two
    // drawings that are compared.
    juce::Image paint() const
    {
        CustomLookAndFeel lookAndFeel (theme);
        juce::Slider slider;
        slider.setRange (minimum, maximum);
        slider.setEnabled (enabled);
        for (const auto& [key, value] : properties)
            slider.getProperties().set (key, value);
        juce::Image image (juce::Image::ARGB, size + 2 * margin, size + 2 * margin, true);
        juce::Graphics g (image);
        // The 0 and 1 passed as start and end angles do not show in the expected results, which
        // use the fixed sweep from 150 to 390 degrees.
        lookAndFeel.drawRotarySlider (g, margin, margin, size, size, position, 0.0f, 1.0f, slider);
        return image;
    }

    juce::Point<float> centre() const { return { margin + size / 2.0f, margin + size / 2.0f }; }
    // The inset is 15% of the size but at most 5 px, a limit reached at about 34 px: size 64 gives
    // 32 - 5 = 27, and size 32 gives 16 - 4.8 = 11.2.
    float radius() const { return 0.5f * (float) size - juce::jmin (0.15f * (float) size, 5.0f); }
    float tickRadius() const { return 1.18f * radius() + juce::jmin (0.15f * radius(), 2.5f); }

    /** A point at an angle (degrees clockwise from the right, 270 straight up) and a distance from the centre. */
    juce::Point<float> at (float degrees, float distance) const
    {
        const auto angle = juce::degreesToRadians (degrees);
        return centre() + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance;
    }
};

/** A pixel clearly of the colour's hue, not one of the knob's greys. */
bool tinted (juce::Colour pixel, juce::Colour hueOf)
{
    // Hue runs from 0 to 1, so 0.06 is about 22 degrees either way. The alpha and saturation
    // floors drop faint edge pixels and greys, whose hue says little.
    return pixel.getAlpha() > 40 && pixel.getSaturation() > 0.35f && std::abs (pixel.getHue() - hueOf.getHue()) < 0.06f;
}

/** The pixels of the colour's hue, as points. */
std::vector<juce::Point<int>> tintedPixels (const juce::Image& image, juce::Colour hueOf)
{
    std::vector<juce::Point<int>> found;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (tinted (image.getPixelAt (x, y), hueOf))
                found.push_back ({ x, y });
    return found;
}

/** Whether two drawings differ within a radius of a point. */
bool differNear (const juce::Image& a, const juce::Image& b, juce::Point<float> point, float radius)
{
    // Scans a square block, not a disc, and stops at the first pixel that differs by more than 8.
    // Fractions are cut off: a point at 52 with radius 1.5 covers columns 50 to 53.
    for (int y = (int) (point.y - radius); y <= (int) (point.y + radius); ++y)
        for (int x = (int) (point.x - radius); x <= (int) (point.x + radius); ++x)
            if (colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 8)
                return true;
    return false;
}

const auto accentAlt = cvtheme::Theme::light().accentAlt;
const auto accent = cvtheme::Theme::light().accent;
const std::pair<juce::Identifier, juce::var> ringTwo { prop::ringColour, 2 };
const std::pair<juce::Identifier, juce::var> bipolar { prop::isBipolar, true };
const std::pair<juce::Identifier, juce::var> inverted { prop::isInverted, true };
const std::pair<juce::Identifier, juce::var> scaleTwo { prop::scale, 2 };
// A default at the very start of the range is not inside the ends, so this leaves the default tick
// out and gives a plain knob to compare with.
const std::pair<juce::Identifier, juce::var> noDefaultTick { prop::defaultNorm, 0.0 };
} // namespace

TEST (KnobDrawing, AKnobWithoutRoomForItsFaceDrawsNothing)
{
    // By the formula of radius() a 2 px knob has R = 0.7 and a 3 px one 1.05, so the face appears
    // between those two. A zero in one direction is enough to draw nothing.
    const std::tuple<int, int, bool> sizes[] = { { 0, 40, false }, { 40, 0, false }, { 1, 1, false }, { 2, 2, false }, { 3, 3, true } };
    for (const auto& [width, height, draws] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        CustomLookAndFeel lookAndFeel (cvtheme::Theme::light());
        juce::Slider slider;
        juce::Image image (juce::Image::ARGB, 50, 50, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawRotarySlider (g, 5, 5, width, height, 0.7f, 0.0f, 1.0f, slider);
        }
        EXPECT_EQ (isBlank ({ image, 1.0f, {} }, 0), ! draws);
    }
}

TEST (KnobDrawing, TheValueArcRunsFromWhereTheKnobRestsInItsRingColour)
{
    struct Case
    {
        const char* what;
        KnobDrawing knob;
        juce::Colour ring;
        bool arc;
        std::function<bool (juce::Point<int>, juce::Point<float>)> where; ///< every arc pixel, given the centre
    };
    const auto anywhere = [] (juce::Point<int>, juce::Point<float>)
    { return true; };
    // At 0.5 the value stands at 270 degrees, the top, and at 0.75 at 330, still above the centre.
    // The 3 px of slack let an arc that ends at the top spill a little over the centre line.
    const Case cases[] = {
        { "unipolar at its start: no arc", { 64, 0.0f, true, 0, 1, { ringTwo } }, accentAlt, false, anywhere },
        { "unipolar halfway: lower left up to the top", { 64, 0.5f, true, 0, 1, { ringTwo } }, accentAlt, true, [] (auto p, auto c)
          { return (float) p.x < c.x + 3.0f; } },
        { "bipolar at its centre: no arc", { 64, 0.5f, true, 0, 1, { ringTwo, bipolar } }, accentAlt, false, anywhere },
        { "bipolar at 3/4: from the top to the right, above the centre", { 64, 0.75f, true, 0, 1, { ringTwo, bipolar } }, accentAlt, true, [] (auto p, auto c)
          { return (float) p.x > c.x - 3.0f && (float) p.y < c.y; } },
        { "inverted bipolar at 3/4: to the right end at 390 degrees, below the centre too", { 64, 0.75f, true, 0, 1, { ringTwo, bipolar, inverted } }, accentAlt, true, [] (auto p, auto c)
          { return (float) p.x > c.x; } },
        { "without a ring colour: the accent", { 64, 1.0f, true, 0, 1, {} }, accent, true, anywhere },
        { "disabled: no arc", { 64, 1.0f, false, 0, 1, { ringTwo } }, accentAlt, false, anywhere },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto pixels = tintedPixels (c.knob.paint(), c.ring);
        // An empty list would pass the loop below whatever the row expects, so the arc's presence
        // is checked first.
        EXPECT_EQ (! pixels.empty(), c.arc);
        for (const auto& p : pixels)
            if (! c.where (p, c.knob.centre()))
            {
                ADD_FAILURE() << "arc pixel at " << p.toString();
                break;
            }
    }

    // The inverted arc reaches the lower right, where the plain bipolar one at the same value does not go.
    const KnobDrawing invertedKnob { 64, 0.75f, true, 0, 1, { ringTwo, bipolar, inverted } };
    const auto lowerRight = [&] (const KnobDrawing& knob)
    {
        const auto pixels = tintedPixels (knob.paint(), accentAlt);
        return std::any_of (pixels.begin(), pixels.end(), [&] (auto p)
                            { return (float) p.y > knob.centre().y + 10.0f; });
    };
    EXPECT_TRUE (lowerRight (invertedKnob));
    EXPECT_FALSE (lowerRight ({ 64, 0.75f, true, 0, 1, { ringTwo, bipolar } }));
}

TEST (KnobDrawing, TicksFollowTheScaleTheDefaultAndTheSize)
{
    // 64 px: R = 27, with every tick; 34 px: R = 12 and 40 px: R = 15, without half-range ticks; 32 px: R = 11.2, none.
    const auto differsAt = [] (const KnobDrawing& a, const KnobDrawing& b, float degrees, float inward)
    { return differNear (a.paint(), b.paint(), a.at (degrees, a.tickRadius() - inward), 1.5f); };

    for (const auto size : { 64, 40, 34 })
    {
        SCOPED_TRACE ("size " + juce::String (size));
        // At 0.9 the value stands at 366 degrees, clear of the ticks looked for at 210, 270 and
        // 330, and the compared knobs share it, so the pointer cannot cause a difference.
        const KnobDrawing plain { size, 0.9f, true, -24, 24, { noDefaultTick } };
        const KnobDrawing scaled { size, 0.9f, true, -24, 24, { scaleTwo } };
        const auto radius = plain.radius();
        EXPECT_TRUE (differsAt (scaled, plain, 270.0f, 2.0f)) << "zero tick";
        // On -24 to 24 the value -12 is a quarter of the way, 150 + 60 = 210 degrees, and +12 is
        // at 330. The three sizes have R = 27, 15 and 12, so just the first gets these ticks.
        EXPECT_EQ (differsAt (scaled, plain, 210.0f, 1.0f), radius >= 16.0f) << "half-range tick at -12";
        EXPECT_EQ (differsAt (scaled, plain, 330.0f, 1.0f), radius >= 16.0f) << "half-range tick at +12";

        const KnobDrawing bipolarKnob { size, 0.9f, true, -24, 24, { bipolar } };
        EXPECT_TRUE (differsAt (bipolarKnob, plain, 270.0f, 2.0f)) << "centre tick";
    }

    // The default tick sits at the default, or at the knob's own value when it has none, strictly inside the ends.
    const KnobDrawing withoutDefault { 64, 0.25f, true, 0, 1, {} };
    const KnobDrawing noTick { 64, 0.25f, true, 0, 1, { noDefaultTick } };
    EXPECT_TRUE (differsAt (withoutDefault, noTick, 150.0f + 0.25f * 240.0f, 2.0f));
    const KnobDrawing defaultAtTop { 64, 0.25f, true, 0, 1, { { prop::defaultNorm, 0.5 } } };
    EXPECT_TRUE (differsAt (defaultAtTop, noTick, 270.0f, 2.0f));
    // A knob at 0.005 would put its default tick at 151.2 degrees, almost on the end tick; it
    // counts as the start, so both pictures must be equal.
    EXPECT_TRUE (samePixels (KnobDrawing { 64, 0.005f, true, 0, 1, {} }.paint(), KnobDrawing { 64, 0.005f, true, 0, 1, { noDefaultTick } }.paint()))
        << "a value at the very start has no default tick";

    // Small and disabled knobs draw none of the marks.
    for (const auto& [what, size, enabled] : { std::tuple { "R below 12", 32, true }, std::tuple { "disabled", 64, false } })
    {
        SCOPED_TRACE (what);
        const KnobDrawing marked { size, 0.9f, enabled, -24, 24, { scaleTwo } };
        const KnobDrawing unmarked { size, 0.9f, enabled, -24, 24, { noDefaultTick } };
        EXPECT_TRUE (samePixels (marked.paint(), unmarked.paint()));
    }
    const KnobDrawing enabledKnob { 64, 0.9f, true, -24, 24, { noDefaultTick } };
    const KnobDrawing disabledKnob { 64, 0.9f, false, -24, 24, { noDefaultTick } };
    // 150 degrees is the start of the sweep, so this is the first end tick: pixel (22, 69) for a
    // centre of 52 and a tick radius of 34.4.
    const auto endTick = enabledKnob.at (150.0f, enabledKnob.tickRadius());
    EXPECT_GT (enabledKnob.paint().getPixelAt ((int) endTick.x, (int) endTick.y).getAlpha(), disabledKnob.paint().getPixelAt ((int) endTick.x, (int) endTick.y).getAlpha() + 40)
        << "the end ticks are gone when disabled";
}

TEST (KnobDrawing, ADisabledKnobTakesItsDisabledFaceAndAFadedPointer)
{
    // Loud colours, so that the face and the pointer can be told apart from the knob's greys.
    auto theme = cvtheme::Theme::light();
    theme.knobFaceTopDisabled = juce::Colour (0xffff0000);
    theme.knobFaceBottomDisabled = juce::Colour (0xffff0000);
    theme.knobPointer = juce::Colour (0xff0000ff);
    const auto red = juce::Colour (0xffff0000);

    KnobDrawing knob { 64, 0.5f, true, 0, 1, {}, theme };
    // The enabled knob must hold no red, or finding red once it is disabled would prove nothing.
    EXPECT_TRUE (tintedPixels (knob.paint(), red).empty());
    const auto onPointer = knob.at (270.0f, 0.6f * knob.radius());
    const auto enabledPointer = knob.paint().getPixelAt ((int) onPointer.x, (int) onPointer.y);
    EXPECT_EQ (enabledPointer, theme.knobPointer);

    knob.enabled = false;
    const auto painted = knob.paint();
    EXPECT_FALSE (tintedPixels (painted, red).empty()) << "the disabled face colours";
    // Over the face the pointer shows at 0.62: blue 0.62 x 255 above the face's red and green.
    const auto disabledPointer = painted.getPixelAt ((int) onPointer.x, (int) onPointer.y);
    // 0.62 x 255 rounds to 158. Taking green away cancels whatever raises both channels alike,
    // such as a grey laid on top.
    EXPECT_NEAR (disabledPointer.getBlue() - disabledPointer.getGreen(), juce::roundToInt (0.62 * 255), 8);
}
