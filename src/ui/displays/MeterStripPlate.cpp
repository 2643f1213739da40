/*
 * Paints the meter strip's metal plate in layers, each over the one before: soft shadows, an
 * opaque base, brushed lines, borders, an inner shadow, shades and grain, then the separators
 * between the layout's sections. paintPlate sets that order, and the helpers it calls keep no
 * state between calls. The plate sits 5 px in from each edge; the helpers repeat that margin as
 * plain numbers, so it has to change in all of them together. plateCovers uses the same margin and
 * corner to tell whether an area lies on the plate clear of its round corners.
 */
#include "ui/displays/MeterStrip.h"

#include "ui/theme/HeaderLook.h"
#include "ui/theme/Material.h"

namespace
{
using juce::Colours::black;
using juce::Colours::white;
// The juce::uint8 cast picks the overload that takes alpha as 0 to 255; the float overload takes 0
// to 1.
const juce::Colour clearBlack = juce::Colours::black.withAlpha ((juce::uint8) 0);

constexpr float corner = 15.0f;
/** Which brushed lines are light and which dark; any fixed 16-bit value gives the same kind of plate. */
constexpr int brushSeed = 0x3c5a;

// Narrows the clip without restoring it, so the caller holds a ScopedSaveState around it.
// Otherwise the borders drawn later would lose the half of their stroke that lies outside the
// plate.
void clipToPlate (juce::Graphics& g, juce::Rectangle<float> plate)
{
    juce::Path rounded;
    rounded.addRoundedRectangle (plate, corner);
    g.reduceClipRegion (rounded);
}

void paintBrushedLines (juce::Graphics& g, int width, int height)
{
    for (float y = 5.0f; y < (float) height - 5.0f; y += 2.0f)
    {
        const auto k = (int) ((y - 5.0f) / 2.0f);
        // Gives each line a shade from 0 to 4, repeating every five lines: k = 0 to 4 gives 0, 3,
        // 1, 4, 2. Shades 0 and 1 are light, the others dark, and a higher number within each kind
        // is stronger.
        const auto n = (13 * k + brushSeed) % 5;
        g.setColour (n < 2 ? white.withAlpha (0.025f + 0.008f * (float) n) : black.withAlpha (0.012f + 0.004f * (float) (n - 2)));
        g.fillRect (5.0f, (float) (int) y, (float) width - 10.0f, 1.0f);
    }
}

// Fills plain rectangles that run into the plate's corners, so it needs the clip of clipToPlate.
void paintShades (juce::Graphics& g, int width, int height, juce::Rectangle<float> plate)
{
    const auto W = (float) width, H = (float) height;
    g.setGradientFill (juce::ColourGradient::vertical (white.withAlpha ((juce::uint8) 0x0b), 5.0f, black.withAlpha ((juce::uint8) 0x0f), H - 5.0f));
    g.fillRect (plate);
    // Above its start the gradient stays fully clear, so filling the whole plate darkens just the
    // lowest 15 %: for a height of 110 the plate is 100 high and the shade runs from 90 to 105.
    g.setGradientFill (juce::ColourGradient::vertical (clearBlack, H - 5.0f - 0.15f * plate.getHeight(), black.withAlpha ((juce::uint8) 0x13), H - 5.0f));
    g.fillRect (plate);

    g.setColour (black.withAlpha ((juce::uint8) 0x1a));
    g.drawRoundedRectangle ({ 5.5f, 5.5f, plate.getWidth() - 1.0f, plate.getHeight() - 1.0f }, 14.5f, 1.0f);
    g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha ((juce::uint8) 0x1f), 5.0f, clearBlack, 17.0f));
    g.fillRect (juce::Rectangle<float> (5.0f, 5.0f, plate.getWidth(), 12.0f));

    // The side shades leave out the rounded ends of the plate; below a height of 34 nothing is
    // left for them, and the height is held at 0.
    const auto sideHeight = juce::jmax (0.0f, H - 34.0f);
    const auto edge = black.withAlpha ((juce::uint8) 0x12);
    g.setGradientFill (juce::ColourGradient::horizontal (edge, 5.0f, clearBlack, 13.0f));
    g.fillRoundedRectangle ({ 5.0f, 14.75f, 8.0f, sideHeight }, 4.0f);
    g.setGradientFill (juce::ColourGradient::horizontal (clearBlack, W - 13.0f, edge, W - 5.0f));
    g.fillRoundedRectangle ({ W - 13.0f, 14.75f, 8.0f, sideHeight }, 4.0f);

    g.setGradientFill (juce::ColourGradient::vertical (clearBlack, H - 11.0f, black.withAlpha ((juce::uint8) 0x17), H - 5.0f));
    g.fillRect (plate);
}

/** A faint grain of 4 x 4 squares, light or dark by an FNV-1a hash of their row and column. */
void paintGrain (juce::Graphics& g, int width, int height)
{
    const auto bottom = (int) ((float) height - 5.0f);
    const auto right = (int) ((float) width - 5.0f);
    if (bottom < 6 || right < 6)
        return;
    const auto light = white.withAlpha ((juce::uint8) 4);
    const auto dark = black.withAlpha ((juce::uint8) 3);
    juce::uint32 hash = 0x811C9DC5u;
    juce::uint32 j = 0;
    // The test for j == 0 draws at least one row, as the one for i does for columns. The last
    // squares may run past the plate and are cut by the caller's clip.
    for (int y = 5; j == 0 || y < bottom; y += 4, ++j)
    {
        juce::uint32 i = 0;
        for (int x = 5; i == 0 || x < right; x += 4, ++i)
        {
            const auto key = 0x7C950F22u + 0x5132F224u * j + 0x78DDE6C4u * i;
            // The hash runs on from square to square, so the loop order matters and another width
            // changes the pattern of the later rows, while the same size repeats it exactly.
            hash = (hash ^ key) * 0x01000193u;
            g.setColour ((float) (hash & 0xFFFFu) / 65535.0f > 0.5f ? light : dark);
            g.fillRect (x, y, 4, 4);
        }
    }
}

void paintSeparator (juce::Graphics& g, int width, juce::Rectangle<int> above, juce::Rectangle<int> below)
{
    if (above.isEmpty() || below.isEmpty())
        return;
    const auto y = (float) (above.getBottom() + below.getY()) / 2.0f;
    g.setColour (black.withAlpha ((juce::uint8) 0x14));
    g.drawLine (15.0f, y, (float) width - 15.0f, y, 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 0x0c));
    g.drawLine (15.0f, y + 1.0f, (float) width - 15.0f, y + 1.0f, 1.0f);
}
} // namespace

// Tests against two rectangles that each leave out the corner squares. At 200 x 100 they are x 5
// to 195 with y 20 to 80, and x 20 to 180 with y 5 to 95. The area must fit wholly in one of them,
// so one that touches a corner square gets false even where the curve would still cover it.
bool MeterStrip::plateCovers (int width, int height, juce::Rectangle<int> area)
{
    const juce::Rectangle<int> plate (5, 5, width - 10, height - 10);
    constexpr auto rounded = (int) corner;
    return plate.getWidth() > 2 * rounded && plate.getHeight() > 2 * rounded
           && (plate.reduced (0, rounded).contains (area) || plate.reduced (rounded, 0).contains (area));
}

void MeterStrip::paintPlate (juce::Graphics& g, int width, int height, const Layout& layout)
{
    const auto W = (float) width, H = (float) height;
    const juce::Rectangle<float> plate (5.0f, 5.0f, juce::jmax (0.0f, W - 10.0f), juce::jmax (0.0f, H - 10.0f));
    // A component under 16 px either way gets a flat fill, without separators.
    if (plate.getWidth() < 6.0f || plate.getHeight() < 6.0f)
    {
        g.fillAll (HeaderLook::metalBaseTop);
        return;
    }

    // Both shadows go down before the opaque base, so just their rims beyond the plate stay
    // visible, mostly at the right and below.
    g.setColour (black.withAlpha ((juce::uint8) 0x0e));
    g.fillRoundedRectangle ({ 4.5f, 5.6f, W - 6.0f, H - 6.0f }, 17.0f);
    g.setColour (black.withAlpha ((juce::uint8) 0x17));
    g.fillRoundedRectangle ({ 4.8f, 5.6f, W - 7.6f, H - 7.6f }, 16.2f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffeceef0), 5.0f, juce::Colour (0xffd8dcde), H - 5.0f));
    g.fillRoundedRectangle (plate, corner);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        clipToPlate (g, plate);
        paintBrushedLines (g, width, height);
    }

    g.setColour (black.withAlpha ((juce::uint8) 0x1c));
    g.drawRoundedRectangle (plate, corner, 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 0x17));
    g.drawRoundedRectangle ({ 6.0f, 6.0f, W - 12.0f, H - 12.0f }, 14.5f, 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 0x42));
    g.drawLine (20.0f, 5.5f, W - 20.0f, 5.5f, 1.2f);

    Material::paintInnerShadow (g, plate, corner);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        clipToPlate (g, plate);
        paintShades (g, width, height, plate);
        paintGrain (g, width, height);
    }

    paintSeparator (g, width, layout.status, layout.bars);
    paintSeparator (g, width, layout.bars, layout.readouts);
}
