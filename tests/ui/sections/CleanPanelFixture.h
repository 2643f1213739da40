#pragma once

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/sections/CleanSection.h"

#include <memory>
#include <vector>

/** A Clean panel at its size in the editor over the plug-in's parameters and four analyses of its own, on a stopped
    clock, with its scope reports and the host's gestures counted. The section is switched on in POST unless a test
    says otherwise. */
struct CleanPanelFixture
{
    ManualUiClock clock { 50000.0 };
    ParameterTreeHost host;
    ZuvovIvez::AnalyzerStatus breath, room, noise, click;
    GestureCounter gestures { host };
    std::vector<ScopePanel::FocusEvent> events;
    std::unique_ptr<CleanSection> panel;

    explicit CleanPanelFixture (bool cleanOn = true)
    {
        hostSets (ParameterIds::cleanOn, cleanOn ? 1.0f : 0.0f);
        panel = std::make_unique<CleanSection> (host.tree);
        panel->setAnalyzers ({ breath, room, noise, click });
        panel->setSize (278, 153);
        panel->onScopeEvent = [this] (const ScopePanel::FocusEvent& event)
        { events.push_back (event); };
        MessagePump::runFor (20);
        gestures.clear();
    }

    /** Sets a parameter as the host does (not as a gesture); the panel's posted reactions wait for a pump. */
    void hostSets (const juce::String& id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    /** Sets a parameter from the host and lets the panel react. */
    void hostSetsAndPump (const juce::String& id, float plainValue)
    {
        hostSets (id, plainValue);
        MessagePump::runFor (20);
    }

    void select (CleanTool tool) { hostSetsAndPump (ParameterIds::cleanModeView, (float) tool); }

    float plain (const juce::String& id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }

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
