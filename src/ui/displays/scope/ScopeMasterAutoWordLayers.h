#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The layers of the Master AUTO screen's word that keep their shape and their place relative to the word from frame
    to frame (its shadow, ghosts, strokes, offset fills, body and highlight), each kept as a picture of its shape in its
    colour at full strength and laid at the strength the frame gives it: one image laid at whole pixels in place of a
    path's fill, whose edge table the renderer makes anew at every fill. The word's place is taken to half a device
    pixel (wordPlace), so that four pictures of a layer serve every place; a layer's picture then gives the pixels the
    fill of its shape at that place gives, within a level or two of rounding. Message thread only. */
class ScopeMasterAutoWordLayers
{
public:
    static constexpr int maxLayers = 16;

    /** The word's place as both the pictures and a direct drawing take it: rounded to half a device pixel. */
    static juce::Point<float> wordPlace (juce::Point<float> place, float pixelScale) noexcept;

    /** Lays the layer numbered `layer` (below maxLayers, each number always the same shape, colour and offset): the
        shape filled in the colour at that alpha, moved to `place` (from wordPlace) plus `offset`. `shapes` tells
        which shapes the pictures were made from: when it changes, or the pixel scale does, every picture is made
        again. */
    void lay (juce::Graphics& g, int layer, int shapes, const juce::Path& shape, juce::Point<float> place, juce::Point<float> offset, juce::Colour colour,
              float alpha);

    int paints() const noexcept { return timesPainted; } ///< how often a layer's picture was painted

private:
    struct Picture
    {
        juce::Image image;
        juce::RectangleList<int> inked; ///< where it holds something, in its pixels
        juce::Point<int> corner;        ///< its top-left pixel, from the whole device pixel the word's place lies in
        juce::Colour colour;
    };

    void forget();

    std::array<std::array<Picture, 4>, maxLayers> pictures; ///< each layer at the four half-pixel places
    int shapesMadeFrom = -1;
    float pixelScale = 0.0f;
    int timesPainted = 0;
};
