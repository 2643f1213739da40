#pragma once

#include "ui/common/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** A part of a picture that changes only with a few inputs (its key), kept as a picture of the whole pixels it touches
    and painted again when the key changes. */
template <typename Key>
struct KeptPart
{
    std::optional<Key> key;   ///< what the picture was painted for
    juce::Rectangle<int> box; ///< the whole pixels the part touches
    PictureCache picture;
    int builds = 0; ///< how often the picture was painted

    /** Draws the part as `paint (juce::Graphics&)` paints it, from the picture, which is painted first when the key
        changed; a new key gives its box as `boxOf()`. The box's origin is a whole pixel, so the part keeps its place
        within the pixels as a direct paint has it. */
    template <typename BoxOf, typename Paint>
    void draw (juce::Graphics& g, const Key& newKey, BoxOf&& boxOf, Paint&& paint)
    {
        if (key != newKey)
        {
            picture.invalidate();
            key = newKey;
            box = boxOf();
        }
        const auto origin = box.getPosition();
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (origin);
        picture.draw (g, box.getWidth(), box.getHeight(), [&] (juce::Graphics& canvas)
                      {
                          ++builds;
                          canvas.setOrigin (-origin);
                          paint (canvas); });
    }
};
