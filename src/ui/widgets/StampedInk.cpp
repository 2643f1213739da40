/*
 * Stamps images and text by drawing them into a temporary ARGB buffer, changing the buffer's
 * pixels and then drawing it at its place. Each stamp passes through textureInkAlpha, which thins
 * the ink, and then textureInkColour, which shifts its tone. Both walk the inked pixels through
 * forEachInkedPixel, which prepares one state per row and hands it to each pixel of that row. The
 * variation comes from integer hashes of the seed and header coordinates, so no state is kept
 * between calls.
 */
#include "ui/widgets/StampedInk.h"

#include <cmath>

namespace StampedInk
{
namespace
{
constexpr juce::uint32 rowPrime = 0xC2B2AE35u;

// Scrambles the bits so that neighbouring cell numbers give unrelated values; the multiplications
// rely on unsigned wrap-around. Changing a constant or shift changes the whole texture.
juce::uint32 mix (juce::uint32 x)
{
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Uses the lowest byte alone, so the result is one of 256 steps from 0 to 1, both ends included.
float unit (juce::uint32 hash)
{
    return (float) (hash & 0xFFu) / 255.0f;
}

// Division truncates towards zero: with size 2, coordinates -1, 0 and 1 share cell 0, and 2 and 3
// share cell 1.
juce::uint32 cellOf (int coordinate, int size)
{
    return (juce::uint32) (coordinate / size);
}

// Adding as unsigned lets a large seed wrap instead of overflowing a signed int. The different
// offsets give each layer of the texture its own pattern from one seed.
juce::uint32 seeded (int seed, int offset)
{
    return (juce::uint32) seed + (juce::uint32) offset;
}

// RGB pixels hold no alpha byte, so forEachInkedPixel could not read them as PixelARGB.
bool textured (const juce::Image& image)
{
    return image.isValid() && image.getFormat() != juce::Image::RGB;
}

/** Runs the texture over every pixel that holds ink, row by row; the row's work is done once per row. */
template <typename RowSetUp, typename PixelChange>
void forEachInkedPixel (juce::Image& image, juce::Point<int> origin, RowSetUp&& rowSetUp, PixelChange&& change)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const bool singleChannel = image.getFormat() == juce::Image::SingleChannel;
    for (int row = 0; row < image.getHeight(); ++row)
    {
        const auto gy = origin.y + row;
        const auto rowState = rowSetUp (gy);
        for (int column = 0; column < image.getWidth(); ++column)
        {
            auto* pixel = pixels.getPixelPointer (column, row);
            const auto alpha = singleChannel ? *pixel : reinterpret_cast<juce::PixelARGB*> (pixel)->getAlpha();
            // With 8-bit alpha this skips just the value 0, since 1 / 255 is already about 0.004.
            if ((float) alpha / 255.0f <= 0.001f)
                continue;
            change (pixel, singleChannel, alpha, origin.x + column, rowState);
        }
    }
}

struct AlphaRow
{
    float factor;
    juce::uint32 speckKey, grainKey;
};

struct ColourRow
{
    float rowTerm, parity;
    juce::uint32 key;
};
} // namespace

// The shifted half comes from v before the key is mixed in, whereas cellHash shifts the keyed
// value, so the two are not interchangeable.
juce::uint32 rowHash (juce::uint32 cell, juce::uint32 key)
{
    const auto v = cell * rowPrime;
    return mix ((v ^ key) ^ (v >> 16));
}

juce::uint32 cellHash (juce::uint32 cell, juce::uint32 key)
{
    const auto x = (cell * 0x85EBCA6Bu) ^ key;
    return mix (x ^ (x >> 16));
}

juce::uint32 rowKey (juce::uint32 cell, juce::uint32 seedWithOffset)
{
    return (cell * rowPrime) ^ seedWithOffset;
}

void textureInkAlpha (juce::Image& image, int seed, float strength, juce::Point<int> origin)
{
    if (! textured (image))
        return;
    const auto s = juce::jlimit (0.0f, 1.0f, strength);

    const auto rowSetUp = [&] (int gy)
    {
        const auto r = unit (rowHash (cellOf (gy, 2), (juce::uint32) seed));
        const auto every7th = gy % 7 == 0 ? 0.025f : 0.0f;
        const auto parity = gy % 2 == 0 ? 0.044f : 0.016f;
        // The heaviest row at strength 1 is a multiple of 14 with r = 1: 1 - (0.026 + 0.025 +
        // 0.044) = 0.905.
        return AlphaRow { 1.0f - s * (0.026f * r + every7th + parity),
                          rowKey (cellOf (gy, 3), seeded (seed, 91)),
                          rowKey ((juce::uint32) gy, seeded (seed, 171)) };
    };
    forEachInkedPixel (image, origin, rowSetUp, [&] (juce::uint8* pixel, bool singleChannel, juce::uint8 alpha, int gx, const AlphaRow& row)
                       {
                           // The hash has 256 steps and the limit is at most 0.002, below the
                           // first step of 1 / 255. So a cell of 4 x 3 pixels is a speck when its
                           // byte is 0, about one in 256, and at strength 0 there are none.
                           const bool specked = unit (cellHash (cellOf (gx, 4), row.speckKey)) < 0.002f * s;
                           // Grain cells are 6 pixels wide and one row high, and take the hash's
                           // second byte.
                           const auto grain = (float) ((cellHash (cellOf (gx, 6), row.grainKey) >> 8) & 0xFFu) / 255.0f;
                           auto f = (1.0f - s * (0.006f + 0.026f * grain)) * row.factor;
                           if (specked)
                               f *= 0.99f;
                           f = juce::jlimit (0.5f, 1.0f, f);

                           const auto b = f * (float) alpha / 255.0f;
                           const auto newAlpha = b <= 0.0f ? 0 : b >= 1.0f ? 255 : (int) std::nearbyint (255.0f * b);
                           if (singleChannel)
                           {
                               *pixel = (juce::uint8) newAlpha;
                               return;
                           }
                           auto& argb = *reinterpret_cast<juce::PixelARGB*> (pixel);
                           if (newAlpha == 255 && alpha == 255)
                               return;
                           auto colour = argb;
                           // The stored colour is multiplied by its alpha, so it is taken apart
                           // before the alpha changes and multiplied again after; otherwise the
                           // thinned ink would keep colour values too high for its alpha.
                           colour.unpremultiply();
                           colour.setAlpha ((juce::uint8) newAlpha);
                           colour.premultiply();
                           argb = colour; });
}

void textureInkColour (juce::Image& image, int seed, float strength, juce::Point<int> origin)
{
    // A single-channel image has alpha but no colour to shift.
    if (! textured (image) || image.getFormat() == juce::Image::SingleChannel)
        return;
    const auto s = juce::jlimit (0.0f, 1.0f, strength);

    const auto rowSetUp = [&] (int gy)
    {
        const auto r = unit (rowHash (cellOf (gy, 2), seeded (seed, 311))) - 0.5f;
        return ColourRow { 0.01f * r, gy % 2 == 0 ? -0.055f : 0.045f, rowKey (cellOf (gy, 2), seeded (seed, 613)) };
    };
    forEachInkedPixel (image, origin, rowSetUp, [&] (juce::uint8* pixel, bool, juce::uint8, int gx, const ColourRow& row)
                       {
                           const auto c = unit (cellHash (cellOf (gx, 5), row.key)) - 0.5f;
                           const auto d = s * (0.012f * row.parity + 0.002f * c + row.rowTerm);
                           const auto shift = [d] (juce::uint8 v)
                           {
                               // A positive d moves the value towards 255 and a negative one
                               // towards 0, so the result stays in range without a clamp. The cast
                               // drops the fraction: 100 at d = -0.005 becomes 99.5 and is stored
                               // as 99.
                               return (juce::uint8) (d >= 0.0f ? 255.0f - (255.0f - (float) v) / (1.0f + d) : (float) v / (1.0f - d));
                           };
                           auto& argb = *reinterpret_cast<juce::PixelARGB*> (pixel);
                           auto colour = argb;
                           colour.unpremultiply();
                           colour.setARGB (colour.getAlpha(), shift (colour.getRed()), shift (colour.getGreen()), shift (colour.getBlue()));
                           colour.premultiply();
                           argb = colour; });
}

void drawStampedImageWithin (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float opacity, int seed, float strength)
{
    if (! image.isValid() || area.isEmpty())
        return;

    juce::Image buffer (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics stamp (buffer);
        stamp.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        stamp.setOpacity (opacity);
        // The smaller ratio keeps the whole image inside: 200 x 100 in a 50 x 50 area scales by
        // 0.25 to 50 x 25, with dy = 12.5.
        const auto scale = juce::jmin ((float) area.getWidth() / (float) image.getWidth(), (float) area.getHeight() / (float) image.getHeight());
        const auto dx = ((float) area.getWidth() - (float) image.getWidth() * scale) / 2.0f;
        const auto dy = ((float) area.getHeight() - (float) image.getHeight() * scale) / 2.0f;
        stamp.drawImageTransformed (image, juce::AffineTransform::scale (scale).translated (dx, dy));
    }
    textureInkAlpha (buffer, seed, strength, area.getPosition());
    textureInkColour (buffer, seed, strength, area.getPosition());
    g.drawImageAt (buffer, area.getX(), area.getY());
}

void drawStampedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, juce::Colour colour, float strength, int seed)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    // The buffer has a margin of 5 px at the sides and 4 px above and below, so glyph parts
    // reaching past the area are not cut off. An area of 80 x 16 at (100, 20) gets a 90 x 24
    // buffer.
    juce::Image buffer (juce::Image::ARGB, juce::jmax (area.getWidth() + 10, 1), area.getHeight() + 8, true);
    {
        juce::Graphics stamp (buffer);
        stamp.setFont (font);
        stamp.setColour (colour);
        stamp.drawText (text, juce::Rectangle<int> (5, 4, area.getWidth(), area.getHeight()), juce::Justification::centredLeft, false);
    }
    // Moving back by the margin puts the text on its area again and keeps the texture tied to
    // header coordinates; the example above starts at (95, 16).
    const auto origin = area.getPosition() - juce::Point<int> (5, 4);
    textureInkAlpha (buffer, seed, strength, origin);
    textureInkColour (buffer, seed, strength, origin);
    g.drawImageAt (buffer, origin.x, origin.y);
}
} // namespace StampedInk
