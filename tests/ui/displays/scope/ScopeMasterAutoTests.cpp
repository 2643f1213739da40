/*
 * Checks the master auto button of the scope panel: the working state with its progress and start
 * time, the offer to revert, and which action a click calls. The table tests build a fresh scope
 * for each row, drive it through the panel's setters or a click, and then read the state back from
 * both the panel and its button. The clock is set by the test before a call, so start times can be
 * compared exactly. Repaints are compared as rectangles in the editor's coordinates.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/MessagePump.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Button = ScopePanel::MasterAutoButton;

/** One call of setMasterAutoWorking, that many milliseconds after the scope was made. */
struct Call
{
    double atMs;
    bool working;
    float value;
};

/** Clicks the button as the framework does for a mouse click and waits until the click has been handled. */
void clickAndWait (juce::Button& button)
{
    bool handled = false;
    // The button must already have a click handler, since the wrapper calls this copy and an empty
    // std::function would throw.
    const auto before = button.onClick;
    button.onClick = [&]
    {
        before();
        handled = true;
    };
    // JUCE posts the click as a message, so nothing has been handled yet when triggerClick
    // returns; the pump below has to run first.
    button.triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&handled]
                                        { return handled; }));
    // The wrapper refers to locals of this call, so it is taken off again before they go.
    button.onClick = before;
}

long countOf (const std::vector<juce::Rectangle<int>>& areas, juce::Rectangle<int> area)
{
    return std::count (areas.begin(), areas.end(), area);
}
} // namespace

TEST (ScopeMasterAuto, TheWorkingSetterClampsTheProgressKeepsTheStartOfAPassAndWithdrawsAnOffer)
{
    const ScopeSwitches switches;
    struct Case
    {
        const char* what;
        bool offeredBefore;
        std::vector<Call> calls;
        float progress;       // masterAutoProgress
        // Differs from progress once a pass has ended: after (false, 0.7) the panel still reports
        // 0.7 while the button fills 0.
        float buttonProgress; // what the button fills
        // True while the button is part filled: the rows put 0.0011 and 0.5 inside the busy range,
        // and 0, 0.999 and 1 outside it.
        bool busy;
        double startMs; // after the scope was made; -1: no start time (0)
        bool offeredAfter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "a pass started, then its progress moves", false, { { 100, true, 0.01f }, { 600, true, 0.5f } }, 0.5f, 0.5f, true, 100, false },
        { "(true, 0.5) twice", false, { { 100, true, 0.5f }, { 400, true, 0.5f } }, 0.5f, 0.5f, true, 100, false },
        { "(true, 1.0): full, not busy", false, { { 100, true, 1.0f } }, 1.0f, 1.0f, false, 100, false },
        { "(true, 0.999): not busy", false, { { 100, true, 0.999f } }, 0.999f, 0.999f, false, 100, false },
        { "(true, 0.0011): busy", false, { { 100, true, 0.0011f } }, 0.0011f, 0.0011f, true, 100, false },
        { "(true, -1): clamped to 0", false, { { 100, true, -1.0f } }, 0.0f, 0.0f, false, 100, false },
        { "(true, 3): clamped to 1", false, { { 100, true, 3.0f } }, 1.0f, 1.0f, false, 100, false },
        { "(true, NaN): taken as 0", false, { { 100, true, nan } }, 0.0f, 0.0f, false, 100, false },
        { "(false, 0.7) after a pass", false, { { 100, true, 0.4f }, { 900, false, 0.7f } }, 0.7f, 0.0f, false, -1, false },
        { "a new pass after one ended restarts the time", false, { { 100, true, 0.4f }, { 900, false, 0.0f }, { 1500, true, 0.01f } }, 0.01f, 0.01f, true, 1500, false },
        { "(true, ...) withdraws the offer", true, { { 100, true, 0.2f } }, 0.2f, 0.2f, true, 100, false },
        { "(false, ...) leaves the offer", true, { { 100, false, 0.0f } }, 0.0f, 0.0f, false, -1, true },
    };
    for (const auto& c : cases)
    {
        ScopeInEditor s;
        const auto& button = s.scope.getMasterAutoButton();
        if (c.offeredBefore)
            s.scope.setMasterAutoRevertOffer (true);
        for (const auto& call : c.calls)
        {
            // The clock moves first, since the setter takes the start time from it. Calls at 100
            // and 600 within one pass leave the start at 100; a pass ended at 900 and begun again
            // at 1500 starts at 1500.
            s.clock.setNow (PlacedScope::createdMs + call.atMs);
            s.scope.setMasterAutoWorking (call.working, call.value);
        }
        // Working follows the flag of the last call and not the fill: after (true, 1.0) the panel
        // is working though the button is not busy.
        EXPECT_EQ (s.scope.isMasterAutoWorking(), c.calls.back().working) << c.what;
        EXPECT_FLOAT_EQ (s.scope.getMasterAutoProgress(), c.progress) << c.what;
        EXPECT_FLOAT_EQ (button.getProgress(), c.buttonProgress) << c.what;
        EXPECT_EQ (button.isBusy(), c.busy) << c.what;
        // The start time is in seconds while the clock runs in milliseconds, hence the factor
        // 0.001.
        EXPECT_DOUBLE_EQ (s.scope.getMasterAutoStartTime(), c.startMs < 0 ? 0.0 : (PlacedScope::createdMs + c.startMs) * 0.001) << c.what;
        EXPECT_EQ (button.isRevertOffered(), c.offeredAfter) << c.what;
        EXPECT_EQ (scopeButton (s.scope, "MASTER AUTO").getTooltip(), juce::String (c.offeredAfter ? Button::revertTooltip : Button::startTooltip)) << c.what;
    }
}

TEST (ScopeMasterAuto, TheWorkingSetterRepaintsTheButtonAndThePlotAndTheOfferOnlyTheButtonOnce)
{
    const ScopeSwitches switches;
    ScopeInEditor s;
    const auto button = s.inEditor (s.scope.getMasterAutoButton().getBounds());

    s.scope.setMasterAutoWorking (true, 0.3f);
    EXPECT_GE (countOf (s.repaints.areas(), button), 1);
    EXPECT_EQ (countOf (s.repaints.areas(), s.plotInEditor()), 1);

    s.scope.setMasterAutoWorking (false, 0.0f);
    // Emptied after the pass has ended, so that the record below holds the repaints of the offer
    // alone.
    s.repaints.clear();
    s.scope.setMasterAutoRevertOffer (true);
    // The second call changes nothing and must not repaint; the single entry expected below would
    // otherwise be two.
    s.scope.setMasterAutoRevertOffer (true);
    EXPECT_EQ (s.repaints.areas(), std::vector<juce::Rectangle<int>> { button }) << "one repaint of the button, none of the plot";
    EXPECT_TRUE (s.scope.getMasterAutoButton().isRevertOffered());

    s.repaints.clear();
    s.scope.setMasterAutoRevertOffer (false);
    EXPECT_EQ (s.repaints.areas(), std::vector<juce::Rectangle<int>> { button });
    EXPECT_EQ (scopeButton (s.scope, "MASTER AUTO").getTooltip(), juce::String (Button::startTooltip));

    // A scope without a plot repaints no plot.
    ScopeInEditor low (568, 16);
    low.scope.setMasterAutoWorking (true, 0.5f);
    // An area has only to lie inside the button, so a repaint of part of it passes and one
    // reaching beyond it fails.
    for (const auto& area : low.repaints.areas())
        EXPECT_TRUE (low.inEditor (low.scope.getMasterAutoButton().getBounds()).contains (area)) << area.toString();
}

TEST (ScopeMasterAuto, AClickStartsOrRevertsAsTheButtonOffersAndChangesNothingItself)
{
    const ScopeSwitches switches;
    struct Case
    {
        const char* what;
        bool offered, startSet, revertSet;
        int starts, reverts;
    };
    const Case cases[] = {
        { "no offer: start", false, true, true, 1, 0 },
        { "offer: revert", true, true, true, 0, 1 },
        { "no offer, no start action: nothing", false, false, true, 0, 0 },
        { "offer, no revert action: nothing (no start either)", true, true, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        ScopeInEditor s;
        int starts = 0, reverts = 0;
        if (c.startSet)
            s.scope.onMasterAutoStart = [&starts]
            { ++starts; };
        if (c.revertSet)
            s.scope.onMasterAutoRevert = [&reverts]
            { ++reverts; };
        s.scope.setMasterAutoRevertOffer (c.offered);
        auto& button = scopeButton (s.scope, "MASTER AUTO");
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_FALSE (button.getWantsKeyboardFocus());

        clickAndWait (button);
        EXPECT_EQ (starts, c.starts) << c.what;
        EXPECT_EQ (reverts, c.reverts) << c.what;
        // The offer and the working flag are as they were before the click: changing them is left
        // to whoever handles the action.
        EXPECT_EQ (s.scope.getMasterAutoButton().isRevertOffered(), c.offered) << c.what;
        EXPECT_FALSE (s.scope.isMasterAutoWorking()) << c.what;
        EXPECT_FALSE (button.getToggleState()) << c.what;
    }
}
