#pragma once

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/sections/InputSection.h"

#include <memory>
#include <vector>

/** What an Input panel tells the editor and the scope (its hooks and focus reports, in one ordered list) and which
    values the host hears it write. */
class InputPanelLog : private juce::AudioProcessorListener
{
public:
    InputPanelLog (ParameterTreeHost& host, InputSection& panel) : processor (host)
    {
        processor.addListener (this);
        panel.onFiltersChanged = [this]
        { hooks.push_back ("filters"); };
        panel.onShortcutChosen = [this] (const juce::String& name)
        { hooks.push_back ("shortcut " + name); };
        panel.onAutoListenStarted = [this]
        { hooks.push_back ("listen started"); };
        panel.onAutoListenFinished = [this] (bool ok)
        { hooks.push_back (ok ? "listen finished true" : "listen finished false"); };
        panel.onScopeEvent = [this] (const ScopeFeed::FocusEvent& event)
        {
            events.push_back (event);
            hooks.push_back ("scope " + juce::String ((int) event.kind) + " " + event.label);
        };
    }

    ~InputPanelLog() override { processor.removeListener (this); }

    void clear()
    {
        hooks.clear();
        events.clear();
        writes.clear();
    }

    /** Hooks and scope reports in order: "filters", "shortcut FLAT", "scope 1 HPF 20 Hz", ... */
    std::vector<juce::String> hooks;
    std::vector<ScopeFeed::FocusEvent> events;
    /** The host's view of each write, as identifier and plain value: "inputHpfHz 20". */
    std::vector<juce::String> writes;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        writes.push_back (parameter->paramID + " " + juce::String (juce::roundToInt (parameter->convertFrom0to1 (newValue))));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
};

/** An Input panel at its size in the editor over the plug-in's parameters, on a stopped clock, with what it does
    logged. */
struct InputPanelFixture
{
    ManualUiClock clock { 50000.0 };
    ParameterTreeHost host;
    std::unique_ptr<InputSection> panel = makePanel();
    InputPanelLog log { host, *panel };
    GestureCounter gestures { host };

    std::unique_ptr<InputSection> makePanel()
    {
        auto made = std::make_unique<InputSection> (host.tree);
        made->setSize (278, 153);
        return made;
    }

    /** Sets a parameter as the host does (not as a gesture) and lets the posted reactions run. */
    void hostSets (const juce::String& id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    void hostSetsFilters (bool highPassOn, float highPassHz, bool lowPassOn, float lowPassHz)
    {
        hostSets (ParameterIds::inputHpfEnable, highPassOn ? 1.0f : 0.0f);
        hostSets (ParameterIds::inputHpfHz, highPassHz);
        hostSets (ParameterIds::inputLpfEnable, lowPassOn ? 1.0f : 0.0f);
        hostSets (ParameterIds::inputLpfHz, lowPassHz);
        MessagePump::runFor (20);
    }

    float plain (const juce::String& id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }

    /** The shortcut chip that is lit, as the chips show it: "FLAT", "LOWCUT", "PHONE", "none", or "several". */
    juce::String litChip()
    {
        juce::StringArray lit;
        for (const auto shortcut : InputFilterShortcuts::all)
            if (panel->getShortcutChip (shortcut).getToggleState())
                lit.add (InputFilterShortcuts::nameOf (shortcut));
        return lit.isEmpty() ? "none" : (lit.size() == 1 ? lit[0] : "several");
    }
};
