#pragma once

#include "ui/render/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Something made from a few inputs (its key), kept, and made again only when the key changes. */
template <typename Key, typename Made>
struct KeptMade
{
    std::optional<Key> key; ///< what it was made for
    Made made;
    int builds = 0; ///< how often it was made

    /** What `make()` makes for that key, made only when the key changed. */
    template <typename Make>
    Made& at (const Key& newKey, Make&& make)
    {
        if (key != newKey)
        {
            made = make();
            key = newKey;
            ++builds;
        }
        return made;
    }
};

/** A part of a picture that changes only with a few inputs (its key), kept as a picture of the whole pixels it touches
    and painted again when the key changes. */
template <typename Key>
struct KeptPart
{
    KeptMade<Key, juce::Rectangle<int>> box; ///< the whole pixels the part touches, for the key it was painted for
    PictureCache picture;
    int builds = 0; ///< how often the picture was painted

    /** Draws the part as `paint (juce::Graphics&)` paints it, from the picture, which is painted first when the key
        changed; a new key gives its box as `boxOf()`. The box's origin is a whole pixel, so the part keeps its place
        within the pixels as a direct paint has it. */
    template <typename BoxOf, typename Paint>
    void draw (juce::Graphics& g, const Key& newKey, BoxOf&& boxOf, Paint&& paint)
    {
        const auto area = box.at (newKey, [&]
                                  {
                                      picture.invalidate();
                                      return boxOf(); });
        const auto origin = area.getPosition();
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (origin);
        picture.draw (g, area.getWidth(), area.getHeight(), [&] (juce::Graphics& canvas)
                      {
                          ++builds;
                          canvas.setOrigin (-origin);
                          paint (canvas); });
    }
};
