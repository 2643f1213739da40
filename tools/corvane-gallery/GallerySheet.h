#pragma once

#include "GalleryCard.h"

/** The gallery's sheet: a title, then the cards in rows, each a tile with its title over the widget. */
namespace GallerySheet
{
struct Layout
{
    juce::Rectangle<int> sheet;
    juce::Rectangle<int> title;
    std::vector<juce::Rectangle<int>> captions; // one per card, in card order
    std::vector<juce::Rectangle<int>> widgets;  // where each card's widget is painted, at its own size
};

/** Places the cards left to right in rows no wider than the sheet's width limit (a wider card gets a row of its own). */
Layout layOut (const GalleryCards& cards);

/** Paints every card's widget, made anew, into one image at the scale (2 for a sharp sheet). */
juce::Image render (const GalleryCards& cards, float scale);

inline const juce::Colour paper { 0xffe9ebee };
inline const juce::Colour tile { 0xfffbfbfc };
} // namespace GallerySheet
