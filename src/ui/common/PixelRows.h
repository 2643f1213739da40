#pragma once

#include <juce_graphics/juce_graphics.h>

/** Rows of pixels laid over rows of a premultiplied ARGB image exactly as the software renderer lays them when it
    draws an image at full opacity onto whole pixels: an ARGB pixel is blended over the one beneath
    (juce::PixelARGB::blend), an RGB pixel replaces it, made opaque. These do the same work in vector lanes where the
    processor has them. */
namespace PixelRows
{
/** Blends `count` premultiplied ARGB pixels (rows of an ARGB image's bitmap) over `destination`'s. */
void blendArgbOver (juce::uint8* destination, const juce::uint8* source, int count) noexcept;

/** Copies `count` RGB pixels, `sourceStride` bytes apart, into `destination`'s ARGB pixels, made opaque. */
void copyRgbOpaque (juce::uint8* destination, const juce::uint8* source, int sourceStride, int count) noexcept;
} // namespace PixelRows
