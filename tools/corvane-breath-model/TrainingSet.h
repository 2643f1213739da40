#pragma once

#include "WindowScenes.h"

#include "dsp/clean/breath/BreathForest.h"

namespace breathmodel
{

/** Which windows a set holds: its seed and purpose pick the random stream of every window, so sets of different
    purposes never share a window. */
struct SetPlan
{
    enum Purpose : std::uint64_t
    {
        training = 1,
        heldOut = 2,
        heldOutSpeech = 3, // windows of the held-out sentences only
        reference = 4,     // the pool the reference rows are picked from
    };

    std::uint64_t seed = 1;
    Purpose purpose = training;
    int numWindows = 0;
};

/** Labelled feature rows, one per window. */
struct FeatureSet
{
    std::vector<breathforest::FeatureRow> rows;
    std::vector<std::uint8_t> labels; // 1 for a breath
    std::vector<WindowKind> kinds;

    size_t size() const noexcept { return rows.size(); }
};

/** Makes the plan's windows and measures each with the plug-in's own candidate feature code, as a candidate of the
    window's full length in a capture at the window's rate. Speech windows come from `speech` when it holds clips;
    a held-out speech plan makes nothing but speech windows. */
FeatureSet makeFeatureSet (const SetPlan& plan, const SpeechClips& speech, int threads);

} // namespace breathmodel
