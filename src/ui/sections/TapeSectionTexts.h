#pragma once

#include "ui/widgets/KnobSpec.h"

#include <array>

/** The Tape panel's knobs, in the order the panel binds them. */
enum class TapeKnob
{
    saturation,
    push,
    tone,
    bias,
    headBump,
    flutter,
    wow
};

inline constexpr std::array<TapeKnob, 7> allTapeKnobs { TapeKnob::saturation, TapeKnob::push, TapeKnob::tone, TapeKnob::bias,
                                                        TapeKnob::headBump, TapeKnob::flutter, TapeKnob::wow };

/** What the Tape panel shows and says: each knob's caption, parameter, value text and scope label, and the
    tooltips. Pure functions. */
namespace TapeSectionTexts
{
const KnobSpec& specOf (TapeKnob knob);

inline constexpr const char* speedTooltip = "Speed - changes the base machine: 7.5 ips is warm and soft, 15 ips balanced, and 30 ips tight and hi-fi. Tape still has calibrated machine colour at zero controls.";
inline constexpr const char* autoTooltip = "Auto - listens for clear voice, then chooses 15/30 ips with restrained Saturation, Tone, and tiny transport motion. Push, Bias, and Head Bump stay under your control.";
inline constexpr const char* autoGainTooltip = "Auto Gain - slowly matches the tape stage's output loudness to its input so Saturation, Push, and Head Bump are judged by colour instead of level. Extra steady by design; off keeps the machine's calibrated raw levels.";
inline constexpr const char* advancedTooltip = "Advanced - open Bias, broad Head Bump, Wow, and Flutter. Basic keeps Saturation, fixed-knee Push, and Tone.";
inline constexpr const char* linkTooltip = "Link Wow + Flutter - copies Wow to Flutter, then moves both transport-modulation depths together.";
} // namespace TapeSectionTexts
