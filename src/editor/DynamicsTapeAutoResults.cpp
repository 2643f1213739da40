/*
 * Turns the statistics of an AUTO pass into settings for the dynamics and tape sections. Both
 * functions work alike: they read the current values, let a decision function choose from these
 * and the heard voice, write the result through the panel or the writer, and return the decision's
 * amount to the caller.
 */
#include "editor/DynamicsTapeAutoResults.h"

#include "editor/TapeAutoDecision.h"
#include "parameters/ParameterIds.h"
#include "ui/auto/DynamicsAutoDecision.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/TapeSection.h"

namespace DynamicsTapeAutoResults
{
namespace Id = ParameterIds;

float writeDynamics (DynamicsSection& panel, ParameterGestureWriter& writer, const AutoPassStats& stats)
{
    // The current values are read before the first write, so the decision never sees its own
    // results. They are matched by position and are all read the same way, so a swapped pair would
    // still compile: keep the order of the decision's input type.
    const auto result = DynamicsAutoDecision::decide (HeardVoice::from (stats),
                                                      { writer.currentValue (Id::peak), writer.currentValue (Id::level),
                                                        writer.currentValue (Id::peakAttackMs), writer.currentValue (Id::peakReleaseMs),
                                                        writer.currentValue (Id::levelAttackMs), writer.currentValue (Id::levelReleaseMs),
                                                        writer.currentValue (Id::dynMix) });
    // The section and its auto gain are switched on whatever was decided; the decision sets only
    // the values below.
    panel.setBoolParam (Id::dynamicsOn, true);
    panel.setBoolParam (Id::dynAutoGain, true);
    writer.setChoice (Id::dynStyle, (int) result.style);
    panel.setBoolParam (Id::dynPeakFirst, result.peakFirst);
    panel.setFloatParam (Id::peak, result.peak);
    panel.setFloatParam (Id::peakRatio, result.peakRatio);
    panel.setFloatParam (Id::peakAttackMs, result.peakAttackMs);
    panel.setFloatParam (Id::peakReleaseMs, result.peakReleaseMs);
    panel.setFloatParam (Id::level, result.level);
    panel.setFloatParam (Id::levelRatio, result.levelRatio);
    panel.setFloatParam (Id::levelAttackMs, result.levelAttackMs);
    panel.setFloatParam (Id::levelReleaseMs, result.levelReleaseMs);
    panel.setFloatParam (Id::dynMix, result.mix);
    return result.amount();
}

float writeTape (TapeSection& panel, ParameterGestureWriter& writer, const AutoPassStats& stats)
{
    // The same positional rule holds here: saturation, tone, wow, vibe. The speed is not among the
    // inputs; it comes only from the decision.
    const auto result = TapeAutoDecision::decide (HeardVoice::from (stats),
                                                  { writer.currentValue (Id::tapeSat), writer.currentValue (Id::tapeTone),
                                                    writer.currentValue (Id::tapeWow), writer.currentValue (Id::tapeVibe) });
    // The switch and the mode go through the writer, the four continuous values through the panel.
    writer.setBool (Id::tapeOn, true);
    writer.setChoice (Id::tapeMode, (int) result.speed);
    panel.syncFloatParam (Id::tapeSat, result.saturation);
    panel.syncFloatParam (Id::tapeTone, result.tone);
    panel.syncFloatParam (Id::tapeWow, result.wow);
    panel.syncFloatParam (Id::tapeVibe, result.vibe);
    return result.amount();
}
} // namespace DynamicsTapeAutoResults
