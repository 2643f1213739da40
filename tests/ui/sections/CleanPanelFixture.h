#pragma once

#include "parameters/ParameterIds.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/SectionPanelFixture.h"

/** The four analyses a Clean panel follows, made before the panel. */
struct CleanAnalyses
{
    ZuvovIvez::AnalyzerStatus breath, room, noise, click;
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
                               { made.setAnalyzers ({ breath, room, noise, click }); })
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
