#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the level bars' parts go in a component of that size (float pixels of the component): the content area the
    drawing is clipped to, the scale column with its labels on the left, the bars area to its right and the two bars
    18 px apart in its middle, and the size gates that leave parts out. */
struct LevelBarsLayout
{
    int width = 0, height = 0;
    juce::Rectangle<float> content; ///< the rounded clip (corner 6)
    juce::Rectangle<float> inner;   ///< the content less a 6 px margin left and right, 4 px top and bottom
    float scaleWidth = 0.0f;        ///< the scale column at the inner area's left
    float labelWidth = 0.0f;        ///< the label column within it
    juce::Rectangle<float> labels;  ///< where the labels are set (the label column less 3 px)
    float labelRight = 0.0f;        ///< where the ticks start (1 px to its right)
    juce::Rectangle<float> barsArea;
    float barWidth = 0.0f;
    juce::Rectangle<float> leftBar, rightBar;

    static LevelBarsLayout forSize (int width, int height);

    /** Below 10 px either way nothing is drawn. */
    bool drawsNothing() const noexcept { return width < 10 || height < 10; }
    /** Below 40 x 60 only a plain well is drawn. */
    bool wellOnly() const noexcept { return width < 40 || height < 60; }
    /** An inner area of at least 30 x 50 holds the scale and the bars. */
    bool hasContent() const noexcept { return inner.getWidth() >= 30.0f && inner.getHeight() >= 50.0f; }
    /** A bars area of at least 12 x 20 and at most 2048 x 2048 whole pixels holds the bars. */
    bool drawsBars() const noexcept;

    /** The well the bars are set in: the bars area with rounded corners. */
    float wellRadius() const noexcept;
    juce::Path well() const;

    bool operator== (const LevelBarsLayout&) const = default;
};

/** The height of a level on the -60..+6 dB scale over an area (linear in dB; levels beyond either end at that end). */
float yForDb (float db, juce::Rectangle<float> area) noexcept;
