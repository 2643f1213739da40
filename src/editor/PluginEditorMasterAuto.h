/*
 * Lets a Master AUTO sequence act on the editor by implementing MasterAutoSequence::Surroundings
 * over a reference to it. Calls that take a Stage start and watch the section passes, calls that
 * take a TrackAnalysisKind start, read and stop the track analyses, and the others deal with the
 * EQ cleanup, the messages to the user and the output trim. Being nested in the editor class, it
 * may reach the editor's private members.
 */
#pragma once

#include "editor/PluginEditor.h"

/** The editor's side of a Master AUTO run: its section passes, the EQ detection, the Clean panel's track analyses,
    the scope, the mascot and the processor's output trim. */
class CorvaneAudioProcessorEditor::MasterAutoSide final : public MasterAutoSequence::Surroundings
{
public:
    explicit MasterAutoSide (CorvaneAudioProcessorEditor& owner) : editor (owner) {}

    void startPass (MasterAutoSequence::Stage) override;
    bool isListening (MasterAutoSequence::Stage) const override;
    void stopColourPass() override;

    bool isEqCleanupRunning() const override;
    bool isEqCaptureOn() const override;
    void cancelEqAutoDetect() override;
    void endEqCleanup() override;

    std::optional<int> analysisState (TrackAnalysisKind) const override;
    float capturedSeconds (TrackAnalysisKind) const override;
    void takeResultAgain (TrackAnalysisKind) override;
    void showAnalysing (TrackAnalysisKind) override;
    std::vector<TrackMediaInfo> trackMedia() override;
    bool startWithMedia (TrackAnalysisKind, const std::vector<TrackMediaInfo>&) override;
    bool startFromCapture (TrackAnalysisKind) override;
    void stopAnalysis (TrackAnalysisKind) override;

    void showWorking (bool working, float progress) override;
    void offerRevert (bool offered) override;
    void listenToFreshInput() override;
    void say (const juce::String& text, int durationMs) override;

    float learnedTrim() const override;
    void restoreTrim (float trim) override;

private:
    const ZuvovIvez::AnalyzerStatus& analyzer (TrackAnalysisKind) const;

    /* Not owned: the editor has to outlive this object, which holds no other state. */
    CorvaneAudioProcessorEditor& editor;
};
