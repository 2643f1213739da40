#pragma once

#include "bridge/EditorContext.h"
#include "editor/EqCleanupJob.h"
#include "editor/MasterAutoRecord.h"
#include "editor/SpectrumListenPass.h"
#include "ui/auto/ParameterGestureWriter.h"

#include <array>
#include <functional>

/**
    The EQ panel's three AUTO passes: the tone pass (Body, Clarity, Air) and the Colour pass (Warmth, Honey, Bite,
    Silk and the character), which listen to the voice in the scope's input spectrum, and the cleanup pass (MUD, BOX,
    their Q, tune and centres), which has the EQ stages collect the voice and detects in it. The tone pass and the
    cleanup pass exclude each other; the Colour pass may run beside the tone pass (Master AUTO starts both), and the
    panel's listening light goes out only when the last of them ends. Results are written as change gestures; texts
    go to the mascot, and while Master AUTO runs its record is told instead. Message thread only.
*/
class EqAutoPasses
{
public:
    /** What the passes need of the editor around them. */
    struct Editor
    {
        std::function<void (bool listening)> showListening;            // the EQ panel's AUTO light
        std::function<void()> listenToFreshInput;                      // the scope on IN with its history cleared
        std::function<void (const juce::String&, int durationMs)> say; // the mascot's bubble
        std::function<void (bool& shownOnce, const juce::String&)> tipOnce;
        std::function<void()> refreshEqOverlay;
        std::function<std::uint64_t()> spectrumUpdateCount;
    };

    EqAutoPasses (juce::AudioProcessorValueTreeState& parameters, EqAutoDetectStages& stages, EditorActions& actions,
                  MasterAutoRecord& masterAuto, Editor editor);

    // The three AUTO actions of the EQ panel (Tone, Colour, Cleanup), at the high-resolution time in milliseconds.
    void startTone (double nowMs);
    void startColour (double nowMs);
    void startCleanup (double nowMs);

    /** The tone pass, then the Colour pass, on one tick's input and the scope's spectrum. */
    void stepListenPasses (const AutoTickInput& input, const SpectrumSnapshot& spectrum);
    /** The cleanup pass's tick; nothing while the tone pass listens. */
    void stepCleanup (double nowMs);
    /** Forgets a running cleanup pass without touching the stages and puts the panel's listening light out. */
    void endCleanup();
    /** A listening Colour pass stops without a result. */
    void stopColour();

    /** The AUTO highlight fades by 0.016 a tick. */
    void decayHighlight() noexcept;

    bool isToneListening() const noexcept { return tone.listening; }
    bool isColourListening() const noexcept { return colour.listening; }
    bool isCleanupRunning() const noexcept { return cleanup.isRunning(); }
    const SpectrumListenPass& tonePass() const noexcept { return tone; }
    const SpectrumListenPass& colourPass() const noexcept { return colour; }
    /** 1 when a result was applied, then fading to 0. */
    float highlight() const noexcept { return autoFlash; }
    /** The MUD and BOX centres of the last accepted cleanup detection; 0 until there is one. */
    const std::array<float, 2>& cleanupCentresHz() const noexcept { return autoCentresHz; }

    static constexpr double toneVoicedSeconds = 4.4;
    static constexpr double colourVoicedSeconds = 4.0;
    static constexpr double colourMasterVoicedSeconds = 3.2;
    static constexpr double maxSeconds = 10.0;
    static constexpr float highlightDecay = 0.016f;

    static const juce::String toneTip, colourTip, cleanupTip, toneFailed, toneApplied, colourHeard, colourStartingPoint,
        cleanupEndedEarly, cleanupTooWeak;

private:
    bool masterRuns() const noexcept { return master.masterAutoActive; }
    /** The light goes out unless the Colour pass still listens. */
    void lightOffUnlessColourListens();
    void finishTone (double nowMs);
    void finishColour();
    void applyCleanup (const EqCleanupResult&);
    void cleanupSettled (bool accepted);
    void retune (float tune, float mudHz, float boxHz);

    EqAutoDetectStages& stages;
    EditorActions& actions;
    MasterAutoRecord& master;
    Editor editor;
    ParameterGestureWriter writer;
    SpectrumListenPass tone, colour;
    EqCleanupJob cleanup;
    float autoFlash = 0.0f;
    std::array<float, 2> autoCentresHz {};
    bool tipShown = false; // one start tip for the three passes
};
