#pragma once

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/widgets/KnobMeta.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

/** An analysis that does what the test scripts: each analysis has the next scripted number of frames (none beyond the
    script: it is through at once) and, once they have run, adds the next scripted number of evidence frames; the
    decision is the scripted proposal. It records what the panel asked of it. */
struct ScriptedSibilanceAnalysis final : DeEsserListenAnalysis
{
    struct Analysis
    {
        float weight;
        double seconds;
        int captureFill;
        double sampleRate;
    };

    std::vector<int> newEvidencePerAnalysis; // beyond its end, none
    std::vector<int> framesPerAnalysis;      // beyond its end, none
    bool analysedResult = true;
    std::optional<DeEsserProposal> proposal;

    int passesBegun = 0;
    std::vector<Analysis> analyses;
    std::vector<DeEsserLastResult> decidedWith;
    std::vector<bool> decidedAnalysed;
    std::vector<int> spectraFed; // their bin counts
    std::vector<int> frameRuns;  // the frames asked for by each run that found frames left

    void beginPass() override
    {
        ++passesBegun;
        evidence = 0;
    }
    bool beginAnalysis (const DeEsserCapture& capture, double rate, float weight, double seconds) override
    {
        framesLeft = 0;
        addEvidenceWhenThrough();
        const auto index = analyses.size();
        analyses.push_back ({ weight, seconds, capture.fill(), rate });
        framesLeft = index < framesPerAnalysis.size() ? framesPerAnalysis[index] : 0;
        evidenceWhenThrough = index < newEvidencePerAnalysis.size() ? newEvidencePerAnalysis[index] : 0;
        addEvidenceWhenThrough();
        return analysedResult;
    }
    bool analyseFrames (int frames) override
    {
        if (framesLeft > 0)
        {
            frameRuns.push_back (frames);
            framesLeft -= std::min (frames, framesLeft);
            addEvidenceWhenThrough();
        }
        return framesLeft == 0;
    }
    bool analysedAnyFrame() const override { return analysedResult; }
    void feedSpectrum (const float*, int count, double) override { spectraFed.push_back (count); }
    int evidenceFrames() const override { return evidence; }
    std::optional<DeEsserProposal> decide (bool analysed, const DeEsserLastResult& last) override
    {
        decidedAnalysed.push_back (analysed);
        decidedWith.push_back (last);
        evidence = 0;
        return proposal;
    }

    int evidence = 0;
    int framesLeft = 0;
    int evidenceWhenThrough = 0;

    void addEvidenceWhenThrough()
    {
        if (framesLeft == 0)
        {
            evidence += evidenceWhenThrough;
            evidenceWhenThrough = 0;
        }
    }
};

/** What a De-Esser panel tells the editor and the scope, and what the host hears it write, in one ordered list. */
class DeEsserPanelLog : private juce::AudioProcessorListener
{
public:
    DeEsserPanelLog (ParameterTreeHost& host, DeEsserSection& panel) : processor (host)
    {
        processor.addListener (this);
        panel.onAdvancedChanged = [this] (bool open)
        { entries.push_back (open ? "advanced true" : "advanced false"); };
        panel.onAutoListenStarted = [this]
        { entries.push_back ("listen started"); };
        panel.onAutoListenFinished = [this] (bool written)
        { entries.push_back (written ? "listen finished true" : "listen finished false"); };
        panel.onScopeEvent = [this] (const ScopeFeed::FocusEvent& event)
        { events.push_back (event); };
        panel.onOverlayStateChanged = [this] (bool on, float hz, float width, float third, float fourth, bool listening)
        { overlays.push_back ({ on, hz, width, third, fourth, listening }); };
    }

    ~DeEsserPanelLog() override { processor.removeListener (this); }

    void clear()
    {
        entries.clear();
        events.clear();
        overlays.clear();
    }

    struct Overlay
    {
        bool on;
        float frequencyHz, width, third, fourth;
        bool listening;
    };

    /** Hooks and the host's view of each write, in order: "begin deesserAmount", "deesserAmount 0.24", "end",
        "listen finished true", ... */
    std::vector<juce::String> entries;
    std::vector<ScopeFeed::FocusEvent> events;
    std::vector<Overlay> overlays;

    /** The written values only: "deesserAmount 0.24", ... */
    std::vector<juce::String> writes() const
    {
        std::vector<juce::String> values;
        for (const auto& entry : entries)
            if (entry.startsWith ("deesser") || entry.startsWith ("clean"))
                values.push_back (entry);
        return values;
    }

private:
    juce::String idOf (int index) const { return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->paramID; }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        entries.push_back (parameter->paramID + " " + juce::String (parameter->convertFrom0to1 (newValue), 4));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { entries.push_back ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { entries.push_back ("end"); }

    juce::AudioProcessor& processor;
};

/** A De-Esser panel at its size in the editor over the plug-in's parameters, on a stopped clock, with a scripted
    analysis and what it does logged. Its FIFO is connected only when a test asks. */
struct DeEsserPanelFixture
{
    ManualUiClock clock { 50000.0 };
    ParameterTreeHost host;
    ScriptedSibilanceAnalysis* analysis = nullptr;
    std::unique_ptr<DeEsserSection> panel = makePanel();
    DeEsserPanelLog log { host, *panel };
    std::unique_ptr<DeEsserCapture::Fifo> fifo = std::make_unique<DeEsserCapture::Fifo>();

    std::unique_ptr<DeEsserSection> makePanel()
    {
        auto scripted = std::make_unique<ScriptedSibilanceAnalysis>();
        analysis = scripted.get();
        auto made = std::make_unique<DeEsserSection> (host.tree, std::move (scripted));
        made->setSize (278, 153);
        return made;
    }

    void connect (double sampleRate = 48000.0) { panel->connectAnalysis (fifo.get(), sampleRate); }

    /** Sets a parameter as the host does (not as a gesture). */
    void hostSets (const juce::String& id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    float plain (const juce::String& id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }

    /** Pushes a 1 kHz sine of that RMS into the FIFO as the audio thread would: one tick's worth at 48 kHz. */
    void pushTone (float rms, int samples = 1584)
    {
        std::vector<float> tone ((size_t) samples);
        for (int i = 0; i < samples; ++i)
            tone[(size_t) i] = rms * std::sqrt (2.0f) * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) (phase + i) / 48000.0f);
        phase += samples;
        fifo->push (tone.data(), samples);
    }

    /** Clicks the chip as the mouse would (a toggling chip's state flips first) and runs what it posts. */
    static void click (ChipButton& chip)
    {
        chip.triggerClick();
        MessagePump::runFor (20);
    }

    /** One tick of the panel's timer, the clock moved by its interval first. */
    void tick()
    {
        clock.advance (33.0);
        UiTick::run (*panel);
    }

    int phase = 0;
};
