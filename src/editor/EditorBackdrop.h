#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's backdrop behind its children: two wooden side rails with their seams and a grey centre panel with
    faint scanlines, grain, inner shadows, an inset frame, a top glow and an edge vignette. The texture comes from a
    fixed seed, so every paint at every scale shows the same picture. */
namespace EditorBackdrop
{
/** The number of grain specks on a backdrop of that size. */
int grainCount (int width, int height);

void paint (juce::Graphics& g, int width, int height);
} // namespace EditorBackdrop
