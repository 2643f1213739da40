#pragma once

#include "parameters/ParameterIds.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/SectionPanelFixture.h"

#include <atomic>

/** The analyzers' states, as the int their `state` atomics hold. */
namespace AnalyzerStates
{
using State = ZuvovIvez::AnalyzerState;
inline constexpr int idle = State::Idle, capturing = State::Capturing, analysing = State::Analysing, ready = State::Ready;
} // namespace AnalyzerStates

/** The four analyses a Clean panel follows, with what the room, noise and click analyses found (at the analyzers'
    defaults until a test says otherwise), made before the panel. */
struct CleanAnalyses
{
    ZuvovIvez::AnalyzerStatus breath, room, noise, click;
    struct Found
    {
        std::atomic<float> roomAmount { 0.0f }, roomTailMs { 120.0f }, rt60Seconds { 0.0f };
        std::atomic<float> noiseAmount { 0.0f }, noisePresence { 0.0f }, noiseSmoothMs { 40.0f }, snrDb { 0.0f };
        std::atomic<float> clickSensitivity { 0.5f };
    } found;

    EditorContext::Analyses analyses()
    {
        return { breath,
                 room,
                 noise,
                 click,
                 { { found.roomAmount, found.roomTailMs, found.rt60Seconds },
                   { found.noiseAmount, found.noisePresence, found.noiseSmoothMs, found.snrDb },
                   { found.clickSensitivity } } };
    }
};

/** A Clean panel at its size in the editor over the plug-in's parameters and four analyses of its own, on a stopped
    clock, with its scope reports and the host's gestures counted. The section is switched on in POST unless a test
    says otherwise. */
struct CleanPanelFixture : CleanAnalyses,
                           SectionPanelFixture<CleanSection>
{
    explicit CleanPanelFixture (bool cleanOn = true)
        : SectionPanelFixture ({ { ParameterIds::cleanOn, cleanOn ? 1.0f : 0.0f } },
                               [this] (CleanSection& made)
                               { made.setAnalyzers (analyses()); })
    {
    }

    void select (CleanTool tool) { hostSetsAndPump (ParameterIds::cleanModeView, (float) tool); }

    ZuvovIvez::AnalyzerStatus& analysisOf (CleanTool tool)
    {
        switch (tool)
        {
            case CleanTool::deroom: return room;
            case CleanTool::denoise: return noise;
            case CleanTool::click: return click;
            case CleanTool::deBreath:
            case CleanTool::gate: break;
        }
        return breath;
    }

    /** Every analysis in the state. */
    void allAnalyses (int state)
    {
        for (auto* analysis : { &breath, &room, &noise, &click })
            analysis->state = state;
    }
};
