#pragma once

#include "ui/common/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

/** The animated screen that covers the scope's plot while a Master AUTO pass runs: a dark backdrop with a teal core
    glow, a drifting grid, a sweep band, interference dashes, streaks and dust, the word "AUTO" as a glowing outline
    with chromatic ghosts, slice shifts and a glitch now and then, the caption "working..." and a progress bar with a
    running dot, all under fine scanlines.

    Every frame is a function of the seconds since the pass started, its progress and the area alone; nothing is kept
    between frames. */
namespace ScopeMasterAutoScreen
{
/** What moves, worked out once per frame from the seconds since the start and the area's height. */
struct Frame
{
    double t = 0.0;         ///< seconds since the start, never below 0
    float fade = 0.0f;      ///< the fade-in over the first 0.22 s, 0..1
    float intensity = 0.0f; ///< the fade with a slow breathing pulse
    float ease = 0.0f;      ///< a slow smooth swell of the word, 0..1
    float wordIntensity = 0.0f;
    float glitch = 0.0f;                        ///< 1 as a glitch starts, falling to 0 at its end; 0 between glitches
    float glitchShift = 0.0f;                   ///< how far the glitch's coloured copies move apart
    float wobbleX = 0.0f, wobbleY = 0.0f;       ///< the word's drift
    float sweep = 0.0f;                         ///< where the runner is along the bar, 0..1
    float drift = 0.0f;                         ///< the core glow's vertical drift, in pixels
    float big = 0.0f, mid = 0.0f, small = 0.0f; ///< the word's size, the caption's size and the gap above the caption
    double q = 0.0;                             ///< the dashes' seed, 18 new ones a second
    double q2 = 0.0;                            ///< the streaks' and specks' seed, 2 a second
};

Frame frameAt (double secondsSinceStart, float areaHeight) noexcept;

/** Where the word, the caption and the progress bar go. The word's box wobbles with the frame, the rest stays. */
struct TextBlock
{
    float total = 0.0f; ///< the block's height
    float top = 0.0f;
    juce::Rectangle<float> wordBox, captionBox;
    float barX = 0.0f, barY = 0.0f, barWidth = 0.0f;
};

TextBlock textBlockFor (juce::Rectangle<float> area, const Frame& frame) noexcept;

/** How the word's font is made: a size and a bold flag, as CvFonts::mono takes them. */
using WordFont = juce::Font (*) (float size, bool bold);

/** The outline of "AUTO" laid out in the box in the word's font at the frame's size; empty when the font has no
    glyphs for it. */
juce::Path wordOutline (juce::Rectangle<float> wordBox, float big, WordFont font);

/** The backdrop with its vignette, which stays the same once the screen has faded in, kept as one picture of the
    area's size. */
struct Backdrop
{
    PictureCache picture;
    int builds = 0; ///< how often the picture was painted
};

/** Draws one frame over the area; progress is clamped to 0..1. Nothing for an empty area. Once the screen has faded
    in, the backdrop and vignette come from the kept picture when one is given (within a level of drawing them). */
void draw (juce::Graphics& g, juce::Rectangle<float> area, const Frame& frame, float progress, WordFont font, Backdrop* kept = nullptr);
} // namespace ScopeMasterAutoScreen
