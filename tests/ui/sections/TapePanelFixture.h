#pragma once

#include "parameters/ParameterIds.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/sections/TapeSection.h"

#include <vector>

/** A Tape panel at its size in the editor with what it tells the editor and the scope logged in order. The section
    is switched on unless a test says otherwise. */
struct TapePanelFixture : SectionPanelFixture<TapeSection>
{
    /** Hooks and scope reports in order: "overlay", "link true", "listen started", "scope 7 SAT 40%", ... */
    std::vector<juce::String> hooks;

    explicit TapePanelFixture (bool tapeOn = true) : SectionPanelFixture ({ { ParameterIds::tapeOn, tapeOn ? 1.0f : 0.0f } })
    {
        panel->onTapeOverlayChanged = [this]
        { hooks.push_back ("overlay"); };
        panel->onLinkChanged = [this] (bool on)
        { hooks.push_back (on ? "link true" : "link false"); };
        panel->onAutoListenStarted = [this]
        { hooks.push_back ("listen started"); };
        panel->onAutoListenFinished = [this] (bool ok)
        { hooks.push_back (ok ? "listen finished true" : "listen finished false"); };
        panel->onScopeEvent = [this] (const ScopeFeed::FocusEvent& event)
        {
            events.push_back (event);
            hooks.push_back ("scope " + juce::String ((int) event.kind) + " " + event.label);
        };
        clear();
    }

    void clear()
    {
        hooks.clear();
        events.clear();
        gestures.clear();
    }

    /** Clicks the chip as the mouse would (a toggle's state flips first) and runs what it posts. */
    static void click (ChipButton& chip)
    {
        chip.triggerClick();
        MessagePump::runFor (20);
    }
};
