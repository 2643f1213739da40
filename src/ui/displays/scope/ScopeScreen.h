#pragma once

#include "ui/render/KeptPart.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <optional>

/** The parts of the scope's picture that stay put from frame to frame: the metal case with its screen, the grid with
    its labels, and the glass over everything. Each paints in the panel's coordinates; `accent` is the mode colour
    (orange for the output, teal for the input). */
namespace ScopeScreen
{
/** Where the case's parts go: the panel's size and its top bar, screen and plot. */
struct Frame
{
    int width = 0, height = 0;
    juce::Rectangle<int> topBar, screen, plot;
};

/** The body, its recess, the top bar, the screen's bezel and well, the screen face and its outer glow. */
void paintCase (juce::Graphics& g, const Frame& frame, juce::Colour accent);

/** The frequency and level lines over the plot and its inner outline, clipped to the plot. */
void paintGrid (juce::Graphics& g, juce::Rectangle<int> plot, double sampleRate, bool eqView, juce::Colour accent);

/** The frequency and level labels, each with its glow. */
void paintGridLabels (juce::Graphics& g, juce::Rectangle<int> plot, double sampleRate, bool eqView, juce::Colour accent);

/** The glass: two faint reflections at the top, shade along the bottom and right edges and an inner outline. */
void paintGlass (juce::Graphics& g, juce::Rectangle<int> plot, juce::Colour accent);

/** The strength of the power-on static that many seconds after the screen started: 0.18 for the first 0.18 s, then
    falling straight to 0 at 0.55 s; nothing from 0.55 s on. */
std::optional<float> bootStaticAmount (double seconds) noexcept;

/** The plot as the rounded rectangle that clips the screen (radius 14). */
juce::Path screenShape (juce::Rectangle<int> plot);

/** The face as it lies over what of the plot lies outside the screen's shape, laid back once everything over the
    face was drawn clipped to the plot's rectangle alone (a cheaper clip than the shape): each pixel there takes the
    face at the share of it that lies outside the shape. The four corners where the rounding cuts into the plot are
    kept as pictures of the face at those shares, painted again only when the plot or the face's picture changed:
    the same pixels as drawing the face clipped to the outside of the shape at every paint. With the plot's edges on
    whole pixels, within a few levels of drawing all of it clipped to the shape where the rounding crosses a pixel,
    and the same elsewhere. Message thread only. */
class FaceCorners
{
public:
    /** Lays the corners over the plot. `drawFace` draws the face, an opaque picture, as it lies under the plot; a
        new `facePaints` (how often the face's picture was painted) paints the corners again. */
    void lay (juce::Graphics& g, juce::Rectangle<int> plot, int facePaints, const std::function<void (juce::Graphics&)>& drawFace);

    int builds() const noexcept;

private:
    /** What a corner's picture shows: the plot and which painting of the face. */
    struct Key
    {
        juce::Rectangle<int> plot;
        int facePaints = 0;
        bool operator== (const Key&) const = default;
    };
    std::array<KeptPart<Key>, 4> corners;
};
} // namespace ScopeScreen
