#pragma once

#include <juce_graphics/juce_graphics.h>

/** The mascot's shapes, shared by both logo images, in a design square of 1000 x 1000 units (y downwards): a cat
    sitting front on, its head wearing over-ear headphones. */
namespace CatFigure
{
inline constexpr float designSize = 1000.0f;

/** Left to right about the figure's vertical centre line. */
inline const auto mirror = juce::AffineTransform::scale (-1.0f, 1.0f).translated (designSize, 0.0f);

/** The head's outline: the skull and the two ears (one path of overlapping shapes wound alike, so it fills as their
    union; headMask clips to it). */
juce::Path head();

/** The insides of the two ears. */
juce::Path innerEars();

/** The sitting body below the head. */
juce::Path body();

/** The tail curling up at the body's right, as a centre line. */
juce::Path tail();

/** The headphones' band over the crown, as a centre line, and its width. */
juce::Path band();
inline constexpr float bandWidth = 46.0f;

/** The two ear cups at the sides of the head, and the centres of their badges. */
juce::Path cups();
inline const juce::Point<float> cupBadges[] = { { 225.0f, 360.0f }, { 775.0f, 360.0f } };

/** The head's shape as an alpha mask in image pixels, for clipping what is drawn across its edge. */
juce::Image headMask (int width, int height, const juce::AffineTransform& toImage);
} // namespace CatFigure
