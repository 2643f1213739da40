#pragma once

#include "ui/sections/CleanToolLock.h"
#include "ui/widgets/KnobSpec.h"

#include <juce_core/juce_core.h>

#include <array>

/** What the Clean panel's controls say: captions, tooltips and the knobs' names, per tool. */
namespace CleanSectionTexts
{
inline constexpr const char* mlTooltip = "ML - use the trained breath classifier during De-Breath analysis. Track analysis must be ready before reduction controls unlock.";
inline constexpr const char* deltaTooltip = "Delta - audition only what the selected Clean tool removes. If words or vocal tone appear, reduce the processing.";
inline constexpr const char* gateAutoIdleTooltip = "Gate Auto - listen for normal speech and room level, then set a conservative threshold, attack, and release.";
inline constexpr const char* gateAutoListeningTooltip = "Gate Auto is listening for normal speech, pauses, and room level.";
inline constexpr const char* toolSelectorTooltip = "Clean tool - Gate, Deroom, Denoise, Click, or De-Breath. Only Gate is available in LIVE; the other tools require POST.";

/** A locked analysis tool's knobs say why. */
juce::String lockTooltip (bool analysing);

/** The tool's AUTO chip's tooltip before anything was asked of it (the analysis tools'). */
const char* trackAutoTooltip (CleanTool tool);

/** The three lane captions of a tool; empty where the tool has no such lane. */
std::array<const char*, 3> captionsOf (CleanTool tool);

/** The knob of the tool in the lane (0..2): its component name, the parameter it binds, whether it carries the
    section's macro ring, and its own tooltip. The tool must have one there. */
const KnobSpec& knobSpecOf (CleanTool tool, int lane);
} // namespace CleanSectionTexts
