#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The tuning styles of the Vocal Tools window's STYLE selector as knob settings. */
namespace TuningStyles
{
/** Writes a style's AMOUNT, ATTACK, SMOOTH, NATURAL, FORMANT and RELEASE values and its MODE: 0 "Natural",
    1 "Modern", 2 "Hard Tune"; 3 "Manual" and any other index write nothing. Each value is set directly, without a
    change gesture; a parameter the tree lacks is skipped and the rest are still written. RANGE, KEY and SCALE are
    never touched. Message thread only. */
void apply (juce::AudioProcessorValueTreeState& tree, int style);
} // namespace TuningStyles
