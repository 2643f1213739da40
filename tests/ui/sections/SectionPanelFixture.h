#pragma once

#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/widgets/SectionBase.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

/** A section panel at its size in the editor over the plug-in's parameters (some set first, as the host would), on
    a stopped clock, with its scope reports recorded from construction on (the reports its construction posts
    included: the fixture pumps once) and the host's gestures counted from then on. */
template <typename Panel>
struct SectionPanelFixture
{
    using Values = std::vector<std::pair<const char*, float>>;

    ManualUiClock clock { 50000.0 };
    ParameterTreeHost host;
    GestureCounter gestures { host };
    std::vector<ScopeFeed::FocusEvent> events;
    std::unique_ptr<Panel> panel;

    /** setUp runs on the new panel before anything else does. */
    explicit SectionPanelFixture (const Values& valuesFirst = {}, const std::function<void (Panel&)>& setUp = {})
    {
        for (const auto& [id, plainValue] : valuesFirst)
            hostSets (id, plainValue);
        panel = std::make_unique<Panel> (host.tree);
        if (setUp != nullptr)
            setUp (*panel);
        panel->setSize (278, 153);
        panel->onScopeEvent = [this] (const ScopeFeed::FocusEvent& event)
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

    float plain (const juce::String& id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }

    /** Gestures the host saw on one parameter. */
    int gesturesOn (const juce::String& id) { return gestures.begunByIndex[host.parameter (id).getParameterIndex()]; }

    /** The scope reports' labels, in order. */
    std::vector<juce::String> labels() const
    {
        std::vector<juce::String> result;
        for (const auto& event : events)
            result.push_back (event.label);
        return result;
    }
};

namespace SectionPanel
{
/** Clicks a button as the mouse would (a toggling button's state flips first) and runs what it posts. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    MessagePump::runFor (20);
}
} // namespace SectionPanel
