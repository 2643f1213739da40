#pragma once

#include "parameters/ParameterIds.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/SectionPanelFixture.h"

#include <vector>

/** An EQ panel in the panels' fixture, switched on unless a test says otherwise, with its hooks and scope reports
    logged in one ordered list from a clean start. */
struct EqPanelFixture : SectionPanelFixture<EqSection>
{
    /** "eq", "tone auto", "colour auto", "cleanup auto", "scope 4 BODY +0.0 dB", ... in order. */
    std::vector<juce::String> hooks;

    explicit EqPanelFixture (bool eqOn = true) : SectionPanelFixture ({ { ParameterIds::eqOn, eqOn ? 1.0f : 0.0f } })
    {
        panel->onEqChanged = [this]
        { hooks.push_back ("eq"); };
        panel->onToneAutoRequested = [this]
        { hooks.push_back ("tone auto"); };
        panel->onColourAutoRequested = [this]
        { hooks.push_back ("colour auto"); };
        panel->onCleanupAutoRequested = [this]
        { hooks.push_back ("cleanup auto"); };
        panel->onScopeEvent = [this] (const ScopeFeed::FocusEvent& event)
        {
            events.push_back (event);
            hooks.push_back ("scope " + juce::String ((int) event.kind) + " " + event.label);
        };
        MessagePump::runFor (20);
        clear();
    }

    void clear()
    {
        hooks.clear();
        events.clear();
        gestures.clear();
    }

    void showJob (EqJob job) { hostSetsAndPump (ParameterIds::eqMode, (float) ((int) job - 1)); }

    ScopeFeed::EqOverlayState overlay() const { return panel->getEqOverlayState (20.0f, 20000.0f, 105.0f, 3000.0f, 10000.0f, 1.0f, 0.7f, 0.707f); }
};
