#pragma once

#include "ui/displays/scope/ScopePanel.h"

/** The Master AUTO button in the middle of the scope's top bar: a metal key that fills from left to right with the
    progress of a running pass and reads "REVERT AUTO" while the scope offers to undo the last one. It keeps only
    what it shows; the scope sets it and decides what a click does, the button itself changes nothing on a click. */
class ScopePanel::MasterAutoButton : public juce::Button
{
public:
    MasterAutoButton();
    ~MasterAutoButton() override;

    /** The progress of the running pass, 0..1 (0 when no pass runs); busy while strictly between 0.001 and 0.999.
        Repaints. */
    void showProgress (float progressOfPass);
    /** Offers the revert or withdraws it: the caption, the tooltip and the tint follow. Nothing when unchanged;
        returns whether it changed. */
    bool showRevertOffer (bool offered);

    float getProgress() const noexcept { return progress; }
    bool isBusy() const noexcept { return busy; }
    bool isRevertOffered() const noexcept { return revertOffered; }

    static constexpr const char* startTooltip = "Master Auto - play clear voice while it stages Input first, then cleanup, tone, dynamics, Tape, and Output matching";
    static constexpr const char* revertTooltip = "Revert Master Auto - restore the complete state from before the pass";

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    float progress = 0.0f;
    bool busy = false;
    bool revertOffered = false;

    JUCE_DECLARE_NON_COPYABLE (MasterAutoButton)
};
