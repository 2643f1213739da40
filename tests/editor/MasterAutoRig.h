#pragma once

#include "editor/MasterAutoSequence.h"
#include "support/GestureCounter.h"
#include "support/PlainParameterTree.h"
#include "ui/rig/ManualUiClock.h"

#include <map>
#include <set>

/** The world around a Master AUTO run as a test scripts it: passes listen from their start until the test ends
    them, analyzers stand where the test puts them, and everything the run asks for is written down. */
class FakeMasterAutoSurroundings final : public MasterAutoSequence::Surroundings
{
public:
    using Stage = MasterAutoSequence::Stage;

    std::set<Stage> listening;
    std::map<Stage, int> starts;
    std::map<Stage, double> startedAtMs;             // when each listening pass began
    std::map<TrackAnalysisKind, int> analyzerStates; // absent: the panel has no analyzer of the kind
    std::map<TrackAnalysisKind, float> captured;
    std::vector<TrackMediaInfo> media;
    bool eqCleanupRunning = false, eqCaptureOn = false;
    int eqCancels = 0, eqCleanupEnds = 0, colourStops = 0;
    juce::StringArray analysisCalls; // "retake room", "show noise", "capture click", "media room", "stop click"
    bool working = false, offered = false;
    float shownProgress = 0.0f;
    juce::StringArray said;
    std::vector<int> saidMs;
    float trim = 1.0f;
    std::vector<float> restoredTrims;

    void startPass (Stage stage) override
    {
        ++starts[stage];
        if (listening.insert (stage).second)
            startedAtMs[stage] = UiClock::current().highResolutionMs();
    }
    bool isListening (Stage stage) const override { return listening.count (stage) > 0; }
    void stopColourPass() override
    {
        ++colourStops;
        listening.erase (Stage::colour);
    }
    bool isEqCleanupRunning() const override { return eqCleanupRunning; }
    bool isEqCaptureOn() const override { return eqCaptureOn; }
    void cancelEqAutoDetect() override
    {
        ++eqCancels;
        eqCaptureOn = false;
    }
    void endEqCleanup() override
    {
        ++eqCleanupEnds;
        eqCleanupRunning = false;
    }
    std::optional<int> analysisState (TrackAnalysisKind kind) const override
    {
        const auto found = analyzerStates.find (kind);
        return found == analyzerStates.end() ? std::nullopt : std::optional<int> (found->second);
    }
    float capturedSeconds (TrackAnalysisKind kind) const override { return captured.count (kind) > 0 ? captured.at (kind) : 0.0f; }
    void takeResultAgain (TrackAnalysisKind kind) override { analysisCalls.add ("retake " + name (kind)); }
    void showAnalysing (TrackAnalysisKind kind) override { analysisCalls.add ("show " + name (kind)); }
    std::vector<TrackMediaInfo> trackMedia() override { return media; }
    bool startWithMedia (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>&) override
    {
        analysisCalls.add ("media " + name (kind));
        analyzerStates[kind] = 2;
        return true;
    }
    bool startFromCapture (TrackAnalysisKind kind) override
    {
        analysisCalls.add ("capture " + name (kind));
        analyzerStates[kind] = 2;
        return true;
    }
    void stopAnalysis (TrackAnalysisKind kind) override
    {
        analysisCalls.add ("stop " + name (kind));
        analyzerStates[kind] = 0;
    }
    void showWorking (bool isWorking, float progress) override
    {
        working = isWorking;
        shownProgress = progress;
    }
    void offerRevert (bool isOffered) override { offered = isOffered; }
    void listenToFreshInput() override { ++freshInputs; }
    void say (const juce::String& text, int durationMs) override
    {
        said.add (text);
        saidMs.push_back (durationMs);
    }
    float learnedTrim() const override { return trim; }
    void restoreTrim (float newTrim) override
    {
        restoredTrims.push_back (newTrim);
        trim = newTrim;
    }

    int freshInputs = 0;

    static juce::String name (TrackAnalysisKind kind)
    {
        constexpr const char* names[] = { "breath", "room", "noise", "click" };
        return names[(int) kind];
    }
};

/** A run on the rig's clock over the plug-in's real parameter tree: the test moves the clock to a time after the
    arm and the run takes one tick there. */
struct MasterAutoRig
{
    using Stage = MasterAutoSequence::Stage;

    ManualUiClock clock { 100000.0 };
    PlainParameterTree parameters;
    GestureCounter gestures { parameters.host };
    MasterAutoRecord record;
    FakeMasterAutoSurroundings around;
    MasterAutoSequence sequence { parameters.host.tree, record, around };
    double armedAtMs = 0.0;

    void arm()
    {
        armedAtMs = clock.highResolutionMs();
        sequence.arm();
    }

    /** One tick `seconds` after the arm. */
    void at (double seconds)
    {
        clock.setNow (armedAtMs + seconds * 1000.0);
        sequence.step (clock.highResolutionMs());
        sequence.expireRevertOffer (clock.highResolutionMs());
    }

    /** Ticks every 33 ms from `from` up to `to` seconds after the arm, or until the run ends. */
    void run (double from, double to)
    {
        for (auto s = from; s <= to + 1.0e-9 && sequence.isRunning(); s += 0.033)
            at (s);
    }

    /** The stage's pass ends; the done flag says whether it wrote settings (as the passes report to the record). */
    void finishPass (Stage stage, bool done)
    {
        around.listening.erase (stage);
        doneFlag (stage) = done;
    }

    bool& doneFlag (Stage stage)
    {
        bool* flags[] = { &record.masterInputDone, &record.masterGateDone, &record.masterMicPreDone, &record.masterEqDone,
                          &record.masterColourDone, &record.masterDeEsserDone, &record.masterDynamicsDone, &record.masterTapeDone };
        return *flags[(size_t) stage];
    }

    /** Ticks every 33 ms from `from` up to `to` seconds after the arm, or until the run ends, while every pass
        gives up after `passSeconds` of listening; `done` says which count as done then. */
    template <typename DoneWhenRejected>
    void runWithPassesGivingUp (double from, double to, double passSeconds, DoneWhenRejected done)
    {
        for (auto s = from; s <= to + 1.0e-9 && sequence.isRunning(); s += 0.033)
        {
            at (s);
            for (const auto stage : MasterAutoSequence::stages)
                if (around.isListening (stage) && clock.highResolutionMs() - around.startedAtMs[stage] >= passSeconds * 1000.0)
                    finishPass (stage, done (stage));
        }
    }

    /** Every pass ends with settings written. */
    void finishEveryPass()
    {
        for (const auto stage : MasterAutoSequence::stages)
            finishPass (stage, true);
    }

    /** The processor ends output matching by itself. */
    void matchingEnds() { parameters.set ("outputAutoLevel", 0.0f); }

    bool matching() { return parameters.plain ("outputAutoLevel") >= 0.5f; }
};
