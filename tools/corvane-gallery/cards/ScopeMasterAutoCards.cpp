#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/theme/HeaderLook.h"

// Master AUTO: the button idle, pressed, working and offering the revert; the scope at the editor's size during a pass,
// on a clock frozen at a moment of the pass: early in the fade, in the middle of a glitch and later on.
namespace
{
/** The button alone, at its size in the top bar. */
class ButtonCard final : public juce::Component
{
public:
    ButtonCard (float progress, bool offered, bool pressed)
    {
        button.showProgress (progress);
        button.showRevertOffer (offered);
        if (pressed)
            button.setState (juce::Button::buttonDown);
        addAndMakeVisible (button);
    }

    void resized() override { button.setBounds (getLocalBounds()); }

private:
    ScopePanel::MasterAutoButton button;
};

void addButton (GalleryCards& cards, const juce::String& title, float progress, bool offered, bool pressed = false)
{
    cards.push_back ({ "Master AUTO button, 132 x 18: " + title, 132, 18, [=]
                       { return std::make_unique<ButtonCard> (progress, offered, pressed); },
                       HeaderLook::metalBaseTop.darker (0.1f) });
}

/** The scope 568 x 250 (a 528 x 186 plot) painted that many seconds into a pass at that progress. */
void addPass (GalleryCards& cards, const juce::String& title, double seconds, float progress)
{
    cards.push_back ({ "Scope, 568 x 250: Master AUTO working, " + title, 568, 250, [=]
                       {
                           return std::make_unique<OnStoppedClock<ScopePanel>> (seconds * 1000.0, [progress] (ScopePanel& scope, StoppedClock& clock)
                                                                                {
                                                                                    clock.nowMs += settledMs;
                                                                                    scope.setMasterAutoWorking (true, progress); });
                       },
                       HeaderLook::metalBaseTop });
}
} // namespace

void addScopeMasterAutoCards (GalleryCards& cards)
{
    addButton (cards, "idle", 0.0f, false);
    addButton (cards, "idle, pressed", 0.0f, false, true);
    addButton (cards, "working at 0.35", 0.35f, false);
    addButton (cards, "working at 0.8", 0.8f, false);
    addButton (cards, "revert offered", 0.0f, true);
    addButton (cards, "revert offered, pressed", 0.0f, true, true);
    addPass (cards, "0.3 s in, progress 0.01", 0.3, 0.01f);
    addPass (cards, "7.53 s in, glitching, progress 0.4", 7.53, 0.4f);
    addPass (cards, "12 s in, progress 0.6", 12.0, 0.6f);
}
