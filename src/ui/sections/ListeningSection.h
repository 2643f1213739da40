#pragma once

#include "ui/auto/AutoPassDriver.h"
#include "ui/widgets/ChipButton.h"
#include "ui/widgets/SectionBase.h"

#include <functional>

/**
    A section panel with an AUTO listen pass (Input, Mic Pre, Dynamics, Tape). Its AUTO chip starts the pass; the
    editor's tick then steps it with what the processor hears until the pass has heard enough voice or its time is
    up. The panel shows the pass on the chip and reports it to the editor through its hooks and to the scope with
    its own overlay kind. Its AUTO chip stays usable while the section is switched off.

    How an accepted pass turns what it heard into settings is set from outside (decideAutoResult). Message thread
    only.
*/
class ListeningSection : public SectionBase,
                         private AutoPassSink
{
public:
    /** Called when a pass starts listening. */
    std::function<void()> onAutoListenStarted;
    /** Called when a pass ends: true after its result was written, false when it heard too little. */
    std::function<void (bool)> onAutoListenFinished;

    /** Writes an accepted pass's settings from its statistics and returns the 0..1 amount its scope report shows.
        None: an accepted pass writes nothing. */
    std::function<float (const AutoPassStats&)> decideAutoResult;

    /** Starts the AUTO listen pass now; a pass that is already listening goes on undisturbed. */
    void startAutoAnalyze();

    /** A pass is listening. */
    bool autoArmed() const noexcept { return pass.isListening(); }
    /** The running (or last) pass's window and statistics. */
    const AutoListenWindow& autoListen() const noexcept { return pass.window(); }
    const AutoPassStats& listenStats() const noexcept { return pass.stats(); }

    /** The pass, for the editor's tick to step. */
    AutoPassDriver& autoPass() noexcept { return pass; }
    ChipButton& getAutoChip() noexcept { return autoChip; }

    /** The section's greying, then the AUTO chip enabled again. */
    void updateSectionInteractivityAndLook() override;

protected:
    /** What sets this section's pass apart from the others'. */
    struct PassStyle
    {
        ScopeFeed::OverlayKind kind = ScopeFeed::levelOrAutoText;
        float startProgress = 0.01f;
        juce::String resultLabel;                         ///< the scope label of an accepted pass
        juce::String rejectionLabel = "AUTO NEEDS VOICE"; ///< empty: a rejected pass is not reported to the scope
        std::function<float (const AutoListenFrame&)> frameWeight = AutoPassSettings::listeningWeight;
    };

    ListeningSection (const juce::String& panelTitle, const PassStyle& style);

    /** The panel's own refreshes after an accepted pass has written its settings, before the editor hears of it. */
    virtual void autoResultWritten() {}

    ChipButton autoChip { "AUTO" };

private:
    AutoPassSettings settingsFor (const PassStyle& style);

    void chipProgress (float progress) override;
    void scopeEvent (const juce::String& label, float first, float second, float amount) override;
    void started() override;
    void finished (bool settingsWritten) override;

    ScopeFeed::OverlayKind kind;
    AutoPassDriver pass;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListeningSection)
};
