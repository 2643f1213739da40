#pragma once

#include "ui/displays/scope/ScopeMasterAutoShapes.h"
#include "ui/displays/scope/ScopeMasterAutoWordLayers.h"
#include "ui/render/KeptPart.h"
#include "ui/render/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** The animated screen that covers the scope's plot while a Master AUTO pass runs: a dark backdrop with a teal core
    glow, a drifting grid, a sweep band, interference dashes, streaks and dust, the word "AUTO" as a glowing outline
    with chromatic ghosts, slice shifts and a glitch now and then, the caption "working..." and a progress bar with a
    running dot, all under fine scanlines.

    Every frame is a function of the seconds since the pass started, its progress and the area alone; what is kept
    between frames (the backdrop's picture, the word's outlines, the caption's glyphs) depends on the area's size
    only. */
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

/** One of the interference dashes: a strip a row high on a whole row, and its colour. */
struct Dash
{
    juce::Rectangle<float> box;
    juce::Colour colour;
};

/** The frame's interference dashes over the area, in the order they are drawn: up to 46, 18 new placements a second,
    a dash without length left out. */
struct Dashes
{
    std::array<Dash, 46> dashes;
    size_t count = 0;
};

Dashes dashesFor (juce::Rectangle<float> area, const Frame& frame) noexcept;

/** Where the word, the caption and the progress bar go. The word's box wobbles with the frame, the rest stays. */
struct TextBlock
{
    float total = 0.0f; ///< the block's height
    float top = 0.0f;
    juce::Rectangle<float> wordBox, captionBox;
    float barX = 0.0f, barY = 0.0f, barWidth = 0.0f;
};

TextBlock textBlockFor (juce::Rectangle<float> area, const Frame& frame) noexcept;

using WordFont = ScopeMasterAutoShapes::WordFont;

/** The caption's glow as a frame shows it: its ellipse and the colours at its centre and 0.65 of the way out. */
struct CaptionGlow
{
    juce::Rectangle<float> box;
    juce::Colour centre, middle;
    bool operator== (const CaptionGlow& other) const noexcept { return box == other.box && centre == other.centre && middle == other.middle; }
};

/** The caption's glow as the picture of the glow it last showed. */
struct KeptCaptionGlow
{
    PictureCache picture;
    CaptionGlow shown;
    int builds = 0; ///< how often the picture was painted
};

/** The caption's copies, as pictures of them at the intensities a faded-in screen shows, in 128ths from 100 (0.78)
    to 128 (1), each painted when first shown and again for a new caption box. */
inline constexpr float captionLevelsPerUnit = 128.0f;
inline constexpr int firstCaptionLevel = 100;
using KeptCaptionCopies = std::array<KeptPart<juce::Rectangle<float>>, 29>;

/** The screen's rounded outline and its area split where the rounding cuts it: the rectangles it leaves whole and
    the pixels of the four corners. */
struct Outline
{
    juce::Rectangle<float> area;
    juce::Path shape;
    juce::RectangleList<int> whole;
    std::array<juce::RectangleList<int>, 4> corners;
};

/** What the screen keeps between frames: the backdrop with its vignette, which stays the same once the screen has
    faded in, as one picture of the area's size; the word's and the caption's shapes for the area's size; the
    pictures of the word's layers that stay put on it; the caption's glow and copies; the outline and split of the last area;
    and the images the four corners are drawn into. */
struct Kept
{
    PictureCache backdrop;
    int backdropBuilds = 0; ///< how often the backdrop's picture was painted
    ScopeMasterAutoShapes::Kept shapes;
    ScopeMasterAutoWordLayers wordLayers;
    KeptCaptionGlow captionGlow;
    KeptCaptionCopies captionCopies;
    std::optional<Outline> outline;
    std::array<juce::Image, 4> corners;
};

/** Draws one frame over the area; progress is clamped to 0..1. Nothing for an empty area. With what was kept given,
    the shapes and, once the screen has faded in, the backdrop and vignette come from it (within a level of drawing
    them); without, everything is made for this frame. */
void draw (juce::Graphics& g, juce::Rectangle<float> area, const Frame& frame, float progress, WordFont font, Kept* kept = nullptr);
} // namespace ScopeMasterAutoScreen
