#include "ui/sections/CleanSectionTexts.h"

#include "parameters/ParameterIds.h"

namespace CleanSectionTexts
{
namespace
{
using namespace ParameterIds;
using KnobMeta::plainScale;

const KnobSpec gateKnobs[] = {
    { nullptr, "Clean Knob 1", cleanGateAmount, plainScale, false, true, "Gate amount/threshold - raise until room and bleed fall away, but stop before quiet words or breath detail are cut." },
    { nullptr, "Clean Knob 2", cleanGateAttackMs, plainScale, false, false, "Gate attack - how quickly the gate opens at the start of speech." },
    { nullptr, "Clean Knob 3", cleanGateReleaseMs, plainScale, false, false, "Gate release - how smoothly the gate closes after words and sentence tails." },
};
const KnobSpec deroomKnobs[] = {
    { nullptr, "Clean Deroom Amount", cleanDeroomAmount, plainScale, false, true, "Deroom amount - reduce analyzed room reflections. Analysis must be ready before this control unlocks." },
    { nullptr, "Clean Deroom Presence", cleanDeroomPresence, plainScale, false, false, "Deroom preserve - protect vocal presence and high-frequency detail from room reduction." },
};
const KnobSpec denoiseKnobs[] = {
    { nullptr, "Clean Denoise Amount", cleanDenoiseAmount, plainScale, false, true, "Denoise amount - reduce the analyzed steady background-noise profile. Analysis must be ready before this control unlocks." },
    { nullptr, "Clean Denoise Presence", cleanDenoisePresence, plainScale, false, false, "Denoise preserve - protect consonants and high-frequency vocal detail from noise reduction." },
};
const KnobSpec clickKnobs[] = {
    { nullptr, "Clean Click Amount", cleanClickSensitivity, plainScale, false, false, "Click sensitivity/amount - detect and repair short mouth clicks and impulse pops. POST mode only." },
};
const KnobSpec deBreathKnobs[] = {
    { nullptr, "Clean De-Breath Amount", cleanDebreathAmount, plainScale, false, true, "De-Breath amount - attenuate regions identified by the breath analysis map." },
    { nullptr, "Clean De-Breath Natural", cleanDebreathSensitivity, plainScale, false, false, "De-Breath Natural - soften the depth and boundaries of breath reduction for less binary transitions." },
};
} // namespace

juce::String lockTooltip (bool analysing)
{
    return analysing ? juce::String::fromUTF8 ("Analyzing the track\xe2\x80\xa6 the tool unlocks when the pass finishes.")
                     : juce::String::fromUTF8 ("Run AUTO first \xe2\x80\x94 this tool works from a track analysis, and unlocks when it completes.");
}

const char* trackAutoTooltip (CleanTool tool)
{
    switch (tool)
    {
        case CleanTool::deroom: return "Deroom Auto - analyze room reflections, build a track map, and set restrained reduction/preserve values.";
        case CleanTool::denoise: return "Denoise Auto - analyze steady noise and voice, build a track profile, and set restrained reduction/preserve values.";
        case CleanTool::click: return "Click Auto - analyze the track for impulse clicks and set a useful, conservative detection amount.";
        case CleanTool::deBreath: return "De-Breath Auto - analyze the track, build a breath map, and set a restrained reduction. Save a REAPER project before media analysis.";
        case CleanTool::gate: break;
    }
    return gateAutoIdleTooltip;
}

std::array<const char*, 3> captionsOf (CleanTool tool)
{
    switch (tool)
    {
        case CleanTool::deroom:
        case CleanTool::denoise: return { "AMOUNT", "PRESENCE", "" };
        case CleanTool::click: return { "AMOUNT", "", "" };
        case CleanTool::deBreath: return { "AMOUNT", "NATURAL", "" };
        case CleanTool::gate: break;
    }
    return { "THRESH", "ATTACK", "RELEASE" };
}

const KnobSpec& knobSpecOf (CleanTool tool, int lane)
{
    switch (tool)
    {
        case CleanTool::deroom: return deroomKnobs[lane];
        case CleanTool::denoise: return denoiseKnobs[lane];
        case CleanTool::click: return clickKnobs[lane];
        case CleanTool::deBreath: return deBreathKnobs[lane];
        case CleanTool::gate: break;
    }
    return gateKnobs[lane];
}
} // namespace CleanSectionTexts
