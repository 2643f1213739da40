#pragma once

#include <juce_graphics/juce_graphics.h>

/** What one tick of the scope hands to the work it runs. */
struct ScopeFrame
{
    int index = 0;             ///< counts the ticks that ran their frame, one up per tick
    double now = 0.0;          ///< the tick's time, seconds on the interface's high-resolution clock
    juce::Rectangle<int> plot; ///< where the spectrum is drawn, in the panel
    double sampleRate = 0.0;   ///< the rate of the analysed audio
};
