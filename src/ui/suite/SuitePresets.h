#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/**
    The Vocal Suite's presets as the parameter writes they make, in order: the module presets of the Character
    ("VOICE TYPE"), Delay ("DELAY PRESET") and Reverb ("REVERB PRESET") selectors, and the starting points of the
    window's "SUITE PRESET" selector. Message thread only.
*/
namespace SuitePresets
{
/** One write: a switch goes on (1) or off (0); any other value is in the parameter's own units, a choice by index. */
struct Write
{
    const char* parameterId;
    float value;
    bool isSwitch = false;
};

/** The modules that carry presets, numbered as the effects panel numbers them. */
enum Module
{
    character = 1,
    delay = 2,
    reverb = 3
};

/** A module preset by its selector's item id (1 "Manual", then the four presets): the module and the suite master
    switched on in the module's own order, then the preset's values. Nothing for "Manual" or no selection; only the
    switches for an id past the list. */
std::vector<Write> moduleWrites (Module module, int itemId);

/** A suite preset by its item id: tuning, the suite master, Harmony and its IN KEY switched on whatever the id, then
    the column of "Default" (1), "Natural Space" (2) or "Analog Warm" (3). No write touches Character, the key, the
    scale or the delay time. */
std::vector<Write> suiteWrites (int itemId);

/** The id names one of the suite presets, which end by showing the Delay module. */
bool isSuitePreset (int itemId) noexcept;

/** Each write as a begin, set (notifying the host) and end gesture of its own, whether or not it changes the value.
    A parameter the tree lacks, or a switch whose parameter is not a bool, is skipped; the others still happen. */
void apply (juce::AudioProcessorValueTreeState& tree, const std::vector<Write>& writes);
} // namespace SuitePresets
