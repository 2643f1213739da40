#pragma once

#include "bridge/EditorContext.h"
#include "bridge/TrackMediaInfo.h"
#include "editor/MasterAutoDecision.h"
#include "editor/MasterAutoRecord.h"
#include "ui/auto/ParameterGestureWriter.h"

#include <array>
#include <optional>
#include <vector>

/**
    Master AUTO: one button that remembers the settings, switches the chain on, has the Input pass set the gain
    first, then lets the section passes and the Clean panel's track analyses listen to the corrected voice, then has
    the processor match the output level, and at the end says which stages never heard enough voice and offers for
    20 s to undo everything. The run keeps its state in the editor's MasterAutoRecord, which the passes report to;
    the editor steps it on every tick. Message thread only.
*/
class MasterAutoSequence
{
public:
    /** The eight stages in their fixed order. */
    enum class Stage
    {
        input,
        gate,
        micPre,
        eq,
        colour,
        deEsser,
        dynamics,
        tape
    };
    static constexpr std::array<Stage, 8> stages { Stage::input, Stage::gate, Stage::micPre, Stage::eq,
                                                   Stage::colour, Stage::deEsser, Stage::dynamics, Stage::tape };
    /** The stage's name in the end message. */
    static const char* nameOf (Stage);

    /** What the run drives and watches around it. */
    class Surroundings
    {
    public:
        virtual ~Surroundings() = default;

        /** Starts the stage's pass; for the De-Esser a request, which does nothing while its pass runs. */
        virtual void startPass (Stage) = 0;
        virtual bool isListening (Stage) const = 0;
        /** Stops a listening Colour pass without a result. */
        virtual void stopColourPass() = 0;

        // The EQ cleanup pass and the EQ stages' collection for it.
        virtual bool isEqCleanupRunning() const = 0;
        virtual bool isEqCaptureOn() const = 0;
        virtual void cancelEqAutoDetect() = 0;
        /** Forgets the cleanup pass and puts the EQ panel's listening light out. */
        virtual void endEqCleanup() = 0;

        // The Clean panel's room, noise and click analyses.
        /** The analyzer's state; none when the panel has no analyzer of the kind. */
        virtual std::optional<int> analysisState (TrackAnalysisKind) const = 0;
        virtual float capturedSeconds (TrackAnalysisKind) const = 0;
        /** Forgets that the panel took the ready result over and polls it, so that its suggestions are applied again. */
        virtual void takeResultAgain (TrackAnalysisKind) = 0;
        virtual void showAnalysing (TrackAnalysisKind) = 0;
        /** The host track's media items as its saved project lists them. */
        virtual std::vector<TrackMediaInfo> trackMedia() = 0;
        /** False when the panel has no action for it. */
        virtual bool startWithMedia (TrackAnalysisKind, const std::vector<TrackMediaInfo>&) = 0;
        virtual bool startFromCapture (TrackAnalysisKind) = 0;
        /** Ends the kind's worker and leaves its analyzer Idle. */
        virtual void stopAnalysis (TrackAnalysisKind) = 0;

        // The scope and the mascot.
        virtual void showWorking (bool working, float progress) = 0;
        virtual void offerRevert (bool offered) = 0;
        /** The scope on its input spectrum, its history cleared. */
        virtual void listenToFreshInput() = 0;
        virtual void say (const juce::String& text, int durationMs) = 0;

        // The processor's output trim.
        virtual float learnedTrim() const = 0;
        virtual void restoreTrim (float trim) = 0;
    };

    MasterAutoSequence (juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& record, Surroundings& surroundings);

    /** Starts a run (the scope's button with no revert offered); nothing while one runs. */
    void arm();
    /** One tick of a running run at `nowMs` (high-resolution milliseconds); nothing while none runs. */
    void step (double nowMs);
    /** Every tick: the revert offer ends at its deadline. */
    void expireRevertOffer (double nowMs);
    /** Puts back every setting and the output trim as they were at the arm; nothing while a run is active or
        without a snapshot. */
    void revert();
    /** The editor closes: a running run stops those of its track analyses that are analysing (Ready maps are kept)
        and puts the settings back without a word; an idle one leaves everything alone. */
    void abandonForClose();

    bool isRunning() const noexcept { return record.masterAutoActive; }

    static constexpr double revertOfferMs = 20000.0;
    static constexpr const char* armedText = "Master AUTO is armed and waits for voice. Play a normal voice section; it sets input gain first, then tunes the chain on the corrected signal and matches output level.";
    static constexpr int armedMs = 7600;
    static constexpr const char* revertSentence = " Not what you wanted? Click REVERT AUTO in the scope bar to undo everything.";
    static constexpr const char* revertedText = "Reverted. Every setting is back to how it was before Master AUTO.";
    static constexpr int revertedMs = 5600;

private:
    bool& doneFlag (Stage) const noexcept;
    MasterAutoDecision::Moment momentAt (double now) const;
    void writeArmSettings();
    void endEqDetection();
    void startAnalysesAtArm();
    void startChainStage (double now);
    void requestDeEsser (double now);
    void retryUnfinishedStages();
    void startOutputStage (double now);
    void finish (double nowMs, bool outputStageStarted);
    void restoreSnapshot();
    bool isOn (const char* id) const;

    juce::AudioProcessorValueTreeState& tree;
    MasterAutoRecord& record;
    Surroundings& around;
    ParameterGestureWriter writer;
};
