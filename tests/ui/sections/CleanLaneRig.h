#pragma once

#include "ui/sections/CleanPanelFixture.h"
#include "ui/sections/TrackAutoLaneTexts.h"

#include <atomic>

/** A Clean panel whose analysis hooks do what the editor's do to the analyzers (a start makes the analyzer
    Analysing, a reset makes it Idle; the apply hooks write their parameters in gestures) and log each call, with a
    media look-up that finds as many items as `mediaItems` says, optionally held until `releaseLookups` is set. The
    panel's 100 ms timer is never waited for: a test runs its ticks with `tick`. */
struct CleanLaneRig : CleanPanelFixture
{
    juce::StringArray calls;
    std::atomic<int> mediaItems { 0 };
    std::atomic<int> lookups { 0 };
    std::atomic<bool> holdLookups { false };
    juce::WaitableEvent releaseLookups { true };

    CleanLaneRig()
    {
        auto& p = *panel;
        const auto starts = [this] (const char* name, ZuvovIvez::AnalyzerStatus& analyzer)
        {
            return [this, name, &analyzer]
            {
                calls.add (name);
                analyzer.state = ZuvovIvez::AnalyzerState::Analysing;
            };
        };
        const auto startsOnMedia = [this] (const char* name, ZuvovIvez::AnalyzerStatus& analyzer)
        {
            return [this, name, &analyzer] (const std::vector<TrackMediaInfo>& media)
            {
                calls.add (juce::String (name) + " " + juce::String ((int) media.size()));
                analyzer.state = ZuvovIvez::AnalyzerState::Analysing;
            };
        };
        const auto resets = [this] (const char* name, ZuvovIvez::AnalyzerStatus& analyzer)
        {
            return [this, name, &analyzer]
            {
                calls.add (name);
                analyzer.state = ZuvovIvez::AnalyzerState::Idle;
                analyzer.regionCount = 0;
                analyzer.progress = 0.0f;
            };
        };
        const auto logs = [this] (const char* name)
        { return [this, name]
          { calls.add (name); }; };

        p.onBreathAnalyzeCapture = starts ("breathCapture", breath);
        p.onRoomAnalyzeCapture = starts ("roomCapture", room);
        p.onNoiseAnalyzeCapture = starts ("noiseCapture", noise);
        p.onClickAnalyzeCapture = starts ("clickCapture", click);
        p.onBreathAnalyzeMedia = startsOnMedia ("breathMedia", breath);
        p.onRoomAnalyzeMedia = startsOnMedia ("roomMedia", room);
        p.onNoiseAnalyzeMedia = startsOnMedia ("noiseMedia", noise);
        p.onClickAnalyzeMedia = startsOnMedia ("clickMedia", click);
        p.onBreathReset = resets ("breathReset", breath);
        p.onRoomReset = resets ("roomReset", room);
        p.onNoiseReset = resets ("noiseReset", noise);
        p.onClickReset = resets ("clickReset", click);
        p.onRoomStop = logs ("roomStop");
        p.onNoiseStop = logs ("noiseStop");
        p.onClickStop = logs ("clickStop");
        p.onRoomApplySuggestions = [this] (float amount, float tailMs)
        {
            calls.add ("roomApply " + juce::String (amount, 3) + " " + juce::String (tailMs, 3));
            write (ParameterIds::cleanDeroomAmount, amount);
            write (ParameterIds::cleanDeroomTailMs, tailMs);
        };
        p.onNoiseApplySuggestions = [this] (float amount, float presence, float smoothMs)
        {
            calls.add ("noiseApply " + juce::String (amount, 3) + " " + juce::String (presence, 3) + " " + juce::String (smoothMs, 3));
            write (ParameterIds::cleanDenoiseAmount, amount);
        };
        p.onClickApplySuggestion = [this] (float sensitivity)
        {
            calls.add ("clickApply " + juce::String (sensitivity, 3));
            write (ParameterIds::cleanClickSensitivity, sensitivity);
        };
        p.getTrackName = []
        { return juce::String ("Vocal"); };
        p.findTrackMedia = [this] (const juce::String& trackName)
        {
            ++lookups;
            if (holdLookups.load())
                releaseLookups.wait (1000);
            return std::vector<TrackMediaInfo> ((size_t) (trackName == "Vocal" ? mediaItems.load() : 0));
        };
    }

    ~CleanLaneRig()
    {
        // The panel waits for a look-up under way, which uses this rig's members.
        releaseLookups.signal();
        panel.reset();
    }

    /** One tick of the panel's poll timer. */
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            UiTick::run (*panel);
    }

    bool polling() const { return UiTick::isRunning (*panel); }

    /** The hook calls since the last look, joined by ", ". */
    juce::String takeCalls()
    {
        const auto joined = calls.joinIntoString (", ");
        calls.clear();
        return joined;
    }

    /** Waits (up to 2 s) until the lane's background media look-up has finished. */
    bool lookUpFinishes (CleanTool tool)
    {
        for (int i = 0; i < 2000 && panel->isLookingUpMedia (tool); ++i)
            juce::Thread::sleep (1);
        return ! panel->isLookingUpMedia (tool);
    }

    void write (const juce::String& id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        parameter.endChangeGesture();
    }
};
