#pragma once

#include "state/PresetManager.h"

#include <vector>

/** The nine factory presets: each one is the default state plus the values it lists. */
namespace FactoryPresets
{
/** Marks a switch that a preset turns on (its normalised value set to 1). */
struct SwitchOn
{
};
inline constexpr SwitchOn on {};

/** One value a preset writes: a switch turned on, or a plain value (a choice by its index) that is clamped into the
    parameter's range and normalised through it. */
struct Setting
{
    Setting (const char* identifier, SwitchOn) : id (identifier), switchOn (true) {}
    Setting (const char* identifier, float plainValue) : id (identifier), plain (plainValue) {}

    const char* id;
    float plain = 0.0f;
    bool switchOn = false;
};

/** Writes the settings in order, each through the parameter so that the host hears of it (no change gesture). An
    identifier that names no parameter is skipped. */
void apply (juce::AudioProcessorValueTreeState& state, const std::vector<Setting>& settings);

/** The presets in menu order: "Init", "Clean Voice", "Warm Broadcast", "Natural Singer", "Vocal Suite",
    "Broadcast Voiceover", "Modern Lead Vocal", "Pop Hard Tune", "Intimate Podcast". */
std::vector<PresetManager::FactoryPreset> all();
} // namespace FactoryPresets
