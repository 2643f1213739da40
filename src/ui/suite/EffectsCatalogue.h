#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** What the effects panel's 25 knobs are: module, caption, parameter, value text, whether the compact view keeps
    them, and tooltip, in the panel's catalogue order; and the order in which each module shows them. */
namespace EffectsCatalogue
{
/** How a knob writes its value before (or without) its parameter's own text. */
enum class KnobText
{
    percent,          ///< 0..1 as a whole percentage: "42%"
    milliseconds,     ///< "0.50 ms", "8.0 ms", "42 ms"
    signedHundredths, ///< -1..1 as a signed whole number of hundredths: "+18", "0", "-8"
    semitones         ///< signed whole semitones: "+3 st", "0", "-12 st"
};

struct Knob
{
    int module;
    const char* caption;
    const char* parameterId;
    KnobText text;
    bool inCompactView;
    const char* tooltip;
};

inline constexpr int knobCount = 25;
/** The Delay TIME knob, shown only while SYNC is off. */
inline constexpr int delayTimeKnob = 11;
/** The MIX knobs of Harmony, Delay and Reverb, the only ones tagged for the look and feel. */
inline constexpr std::array<int, 3> taggedMixKnobs { 3, 17, 24 };

const std::array<Knob, knobCount>& knobs();

/** The parameters that switch the four modules on, in module order. */
const std::array<const char*, 4>& moduleSwitchIds();

/** A module's knobs (indices into knobs()) from left to right; empty for a module outside 0..3. */
const std::vector<int>& displayOrder (int module);

/** The knob's value as its value text writes it. */
juce::String knobValueText (KnobText text, double value);
} // namespace EffectsCatalogue
