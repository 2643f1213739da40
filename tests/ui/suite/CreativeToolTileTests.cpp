/*
 * Paints CreativeToolTile off screen and compares single pixels with colours worked out here from
 * the layers expected at that spot. The usual path is paintTile, which puts a TileState into the
 * tile and draws it, then pixelIs against bodyAt with accent ink laid on by over. Those colours
 * follow the body's gradient, so a change of the tile's gradient, layer order or alphas has to be
 * made here too. The press test needs no exact colours: it compares other paintings of one tile
 * with its idle painting.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/suite/CreativeToolTile.h"
#include "ui/theme/HeaderLook.h"

// A tile as the standard window lays it out, 187 x 52: its body runs from y 1 to 51, the accent bar from y 48 to 49.5,
// the indicator dot is centred at (166, 17).
namespace
{
constexpr int tileWidth = 187;
constexpr int tileHeight = 52;
const juce::Point<float> insideDot { 165.5f, 16.5f };
const juce::Point<float> onBar { 93.0f, 48.0f };

// Filled by position, so the order of the fields matters: { c.selected, c.moduleActive } leaves
// hovered and pressed false.
struct TileState
{
    bool selected = false;
    bool moduleActive = false;
    bool hovered = false;
    bool pressed = false;
};

// Sets both stored states on every call, so a tile can be painted again without keeping the last
// call's selection or module state. Hover and press are not stored but go straight to paintButton.
Painting paintTile (CreativeToolTile& tile, const TileState& state, float scale = 1.0f)
{
    tile.setSize (tileWidth, tileHeight);
    tile.setSelected (state.selected);
    tile.setModuleActive (state.moduleActive);
    return drawing (
        tileWidth, tileHeight, [&] (juce::Graphics& g)
        { tile.paintButton (g, state.hovered, state.pressed); },
        {},
        scale);
}

/** The body's own colour at y: its vertical gradient from y 1 to 51. */
juce::Colour bodyAt (bool selected, float y)
{
    // y 1 gives the top colour and y 51 the bottom one; at the dot's 16.5 the share of the bottom
    // colour is 15.5 / 50 = 0.31.
    const juce::Colour top (selected ? 0xff2a3037 : 0xff20262d);
    const juce::Colour bottom (selected ? 0xff20262d : 0xff1a2027);
    return top.interpolatedWith (bottom, (y - 1.0f) / 50.0f);
}

juce::Colour over (juce::Colour colour, juce::Colour ink, int alpha)
{
    // The cast picks the overload that takes alpha from 0 to 255; the other takes a float from 0
    // to 1. An alpha of 0x73 is 115 of 255, about 45 % ink.
    return colour.overlaidWith (ink.withAlpha ((juce::uint8) alpha));
}

juce::Colour scaledPixelAt (const Painting& painting, juce::Point<float> logical)
{
    const auto pixel = (logical * painting.scale).toInt();
    return painting.image.getPixelAt (pixel.x, pixel.y);
}

/** A row of image pixels is the same in both paintings. */
bool sameRow (const Painting& a, const Painting& b, int row)
{
    for (int x = 0; x < a.image.getWidth(); ++x)
        if (a.image.getPixelAt (x, row) != b.image.getPixelAt (x, row))
            return false;
    return true;
}
} // namespace

TEST (CreativeToolTile, TakesItsAccentFromItsTitle)
{
    EXPECT_EQ (CreativeToolTile ("Delay", "", "").accent(), HeaderLook::accentOrange);
    EXPECT_EQ (CreativeToolTile ("Reverb", "", "").accent(), juce::Colour (0xff8fb4ff));
    EXPECT_EQ (CreativeToolTile ("Harmony", "", "").accent(), HeaderLook::accentTeal);
    EXPECT_EQ (CreativeToolTile ("Character", "", "").accent(), HeaderLook::accentTeal);
}

TEST (CreativeToolTile, TheSelectedTilesBarAndEveryTilesDotShowItsModulesState)
{
    struct Case
    {
        bool selected;
        bool moduleActive;
        std::function<juce::Colour (juce::Colour accent)> dot;
    };
    // With selection and module both on, the dot has a faint accent layer under the strong one;
    // with both off it is a fixed grey that depends on neither accent nor body.
    const Case cases[] {
        { true, true, [] (juce::Colour accent)
          { return over (over (bodyAt (true, 16.5f), accent, 0x29), accent, 0xf2); } },
        { true, false, [] (juce::Colour accent)
          { return over (bodyAt (true, 16.5f), accent, 0x73); } },
        { false, true, [] (juce::Colour accent)
          { return over (bodyAt (false, 16.5f), accent, 0xf2); } },
        { false, false, [] (juce::Colour)
          { return juce::Colour (0xff46515b); } },
    };
    for (const auto* title : { "Harmony", "Delay", "Reverb" })
    {
        CreativeToolTile tile (title, "subtitle", "tip");
        for (const auto& c : cases)
        {
            for (const auto scale : { 1.0f, 2.0f })
            {
                SCOPED_TRACE (juce::String (title) + (c.selected ? " selected" : "") + (c.moduleActive ? " on" : " off") + " at scale " + juce::String (scale));
                const auto painting = paintTile (tile, { c.selected, c.moduleActive }, scale);
                EXPECT_TRUE (pixelIs (painting, insideDot, c.dot (tile.accent()), 3)) << "dot";
                // The gradient is taken at the middle of the sampled pixel row: 48.5 at scale 1,
                // 48.25 at scale 2.
                const auto barY = onBar.y + 0.5f / scale;
                if (c.selected)
                {
                    EXPECT_TRUE (pixelIs (painting, onBar, over (bodyAt (true, barY), tile.accent(), c.moduleActive ? 0xb8 : 0x57), 3)) << "accent bar";
                }
                else
                {
                    EXPECT_TRUE (pixelIs (painting, onBar, bodyAt (false, barY), 2)) << "no bar";
                }
            }
        }
    }
}

TEST (CreativeToolTile, APressWithoutHoverDarkensTheBottomAndCastsNoShadow)
{
    CreativeToolTile tile ("Delay", "tempo space", "tip");
    const auto idle = paintTile (tile, {});
    const auto pressed = paintTile (tile, { false, false, false, true });
    const auto hovered = paintTile (tile, { false, false, true, false });
    const auto selected = paintTile (tile, { true, false, false, false });

    EXPECT_LT (scaledPixelAt (pressed, { 93.0f, 50.0f }).getBlue(), scaledPixelAt (idle, { 93.0f, 50.0f }).getBlue()) << "darker bottom";
    EXPECT_EQ (scaledPixelAt (pressed, { 93.0f, 5.0f }), scaledPixelAt (idle, { 93.0f, 5.0f })) << "the same top";
    EXPECT_GT (scaledPixelAt (hovered, { 93.0f, 5.0f }).getBlue(), scaledPixelAt (idle, { 93.0f, 5.0f }).getBlue()) << "a hovered tile's top is brighter";

    // At scale 1 the last row, 51, begins right where the body ends, so a difference there lies
    // outside the body.
    EXPECT_TRUE (sameRow (pressed, idle, tileHeight - 1)) << "no shadow below the body";
    EXPECT_FALSE (sameRow (hovered, idle, tileHeight - 1)) << "a hovered tile's shadow";
    EXPECT_FALSE (sameRow (selected, idle, tileHeight - 1)) << "a selected tile's shadow";
}
