#pragma once

#include <juce_graphics/juce_graphics.h>

/** Rows of pixels laid over rows of a premultiplied ARGB image exactly as the software renderer lays them when it
    draws an image onto whole pixels: an ARGB pixel is blended over the one beneath (juce::PixelARGB::blend), at the
    drawing's opacity. These do the same work in vector lanes where the processor has them. */
namespace PixelRows
{
/** Blends `count` premultiplied ARGB pixels (rows of an ARGB image's bitmap) over `destination`'s, each first scaled
    by `extraAlpha` (0 to 256; 256 leaves it whole) as juce::PixelARGB::blend (source, extraAlpha) scales it: the
    renderer's blend of an image drawn at an opacity. */
void blendArgbOver (juce::uint8* destination, const juce::uint8* source, int count, juce::uint32 extraAlpha = 256) noexcept;

/** Blends one premultiplied ARGB colour over `count` pixels of `destination`'s row, as blendArgbOver blends a row of
    that colour. */
void blendColourOver (juce::uint8* destination, juce::PixelARGB colour, int count) noexcept;

/** Sets the alpha of `count` ARGB pixels of `row` to 255 and leaves their colour as it is: a picture painted over a
    clear image, made opaque, holds what it would hold painted into an image without an alpha channel (the renderer
    works out a pixel's colour channels alike in either). */
void makeOpaque (juce::uint8* row, int count) noexcept;

/** Copies the pixels of `from` over those of `to`, of the same size and format: in one piece where both hold their
    rows one right after another, else row by row. */
void copyPixels (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to) noexcept;
} // namespace PixelRows
