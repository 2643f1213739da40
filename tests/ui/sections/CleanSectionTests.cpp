/*
 * Checks the Clean panel as the user, the host and the scope see it, each test on its own fixture
 * holding the panel, its parameters and a record of scope events and gestures. The helpers read
 * back what is on screen by collecting the panel's visible children from left to right, so the
 * expected lists pin order as well as content. The other tests turn knobs, click the LED or set
 * parameters, then compare events, gestures and plain parameter values. Records pile up until
 * cleared, so a test clears them just before the step it counts.
 */
#include <gtest/gtest.h>

#include "ui/sections/CleanPanelFixture.h"
#include "ui/widgets/KnobMeta.h"

#include <algorithm>

namespace
{
/** The panel's visible children of a kind, left to right. */
template <typename Kind>
std::vector<Kind*> visibleLeftToRight (juce::Component& panel)
{
    std::vector<Kind*> found;
    // Looks at direct children alone: a widget nested inside another component would not be found.
    for (auto* child : panel.getChildren())
        if (auto* typed = dynamic_cast<Kind*> (child); typed != nullptr && child->isVisible())
            found.push_back (typed);
    // Children come in the component's own order, which need not be their place on screen; the
    // stable sort keeps that order for two at the same x.
    std::stable_sort (found.begin(), found.end(), [] (auto* a, auto* b)
                      { return a->getX() < b->getX(); });
    return found;
}

juce::StringArray visibleKnobNames (CleanSection& panel)
{
    juce::StringArray names;
    for (auto* knob : visibleLeftToRight<DetentRotarySlider> (panel))
        names.add (knob->getName());
    return names;
}

juce::StringArray headerChips (CleanSection& panel)
{
    juce::StringArray captions;
    for (auto* chip : visibleLeftToRight<ChipButton> (panel))
        captions.add (chip->getButtonText());
    return captions;
}

juce::StringArray shownCaptions (CleanSection& panel)
{
    juce::StringArray captions;
    // Lanes are read by index, not by position, and a hidden caption is skipped, so a tool with
    // two knobs gives two entries.
    for (int lane = 0; lane < 3; ++lane)
        if (panel.getCaption (lane).isVisible())
            captions.add (panel.getCaption (lane).getText());
    return captions;
}
} // namespace

TEST (CleanSection, EachToolShowsItsKnobsCaptionsAndChips)
{
    const struct
    {
        CleanTool tool;
        juce::StringArray knobs;
        juce::StringArray captions;
        juce::StringArray chips;
        int scopeKind;
    } cases[] = {
        { CleanTool::gate, { "Clean Knob 1", "Clean Knob 2", "Clean Knob 3" }, { "THRESH", "ATTACK", "RELEASE" }, { "DELTA", "AUTO" }, 8 },
        { CleanTool::deroom, { "Clean Deroom Amount", "Clean Deroom Presence" }, { "AMOUNT", "PRESENCE" }, { "DELTA", "AUTO" }, 9 },
        { CleanTool::denoise, { "Clean Denoise Amount", "Clean Denoise Presence" }, { "AMOUNT", "PRESENCE" }, { "DELTA", "AUTO" }, 9 },
        { CleanTool::click, { "Clean Click Amount" }, { "AMOUNT" }, { "DELTA", "AUTO" }, 9 },
        { CleanTool::deBreath, { "Clean De-Breath Amount", "Clean De-Breath Natural" }, { "AMOUNT", "NATURAL" }, { "DELTA", "ML", "AUTO" }, 9 },
    };
    // One panel serves all the cases, so a knob, caption or chip left over from the previous tool
    // would show up in the next one's lists.
    CleanPanelFixture f;
    for (const auto& c : cases)
    {
        f.select (c.tool);
        const auto what = juce::String ((int) c.tool);
        EXPECT_EQ (f.panel->selectedTool(), c.tool);
        EXPECT_EQ (visibleKnobNames (*f.panel), c.knobs) << what;
        EXPECT_EQ (shownCaptions (*f.panel), c.captions) << what;
        EXPECT_EQ (headerChips (*f.panel), c.chips) << what;
        EXPECT_EQ ((int) f.panel->knobScopeKind(), c.scopeKind) << what;
        // The AUTO chip shown is the tool's own.
        EXPECT_TRUE (f.panel->getAutoChip (c.tool).isVisible()) << what;
        // The list of chip texts can't tell whose AUTO is shown, as the tools' chips share that
        // text; this loop proves that the others are hidden.
        for (auto other : allCleanTools)
        {
            if (other != c.tool)
                EXPECT_FALSE (f.panel->getAutoChip (other).isVisible()) << what << " " << (int) other;
        }
    }
}

TEST (CleanSection, SelectorIdsOutsideTheListAreClamped)
{
    CleanPanelFixture f;
    f.panel->applyModeRouting (6);
    EXPECT_EQ (f.panel->selectedTool(), CleanTool::deBreath);
    f.panel->applyModeRouting (0);
    EXPECT_EQ (f.panel->selectedTool(), CleanTool::gate);
    f.panel->applyModeRouting (-3);
    EXPECT_EQ (f.panel->selectedTool(), CleanTool::gate);
}

TEST (CleanSection, KnobsReportTheirValueUnderTheCaptionWithThePanelsKind)
{
    CleanPanelFixture f;
    // The De-Room knob reports only while its analysis is Ready; the same state is set to Idle
    // further down to lock it.
    f.room.state = ZuvovIvez::AnalyzerState::Ready;

    f.panel->getKnob (CleanTool::gate, 0)->setValue (0.35, juce::sendNotificationSync);
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "THRESH 35%");
    EXPECT_EQ ((int) f.events[0].kind, 8);
    EXPECT_EQ (f.events[0].loHz, 0.0f);
    EXPECT_EQ (f.events[0].hiHz, 0.0f);
    EXPECT_EQ (f.events[0].norm, 0.0f) << "the knob's position is not sent";

    f.select (CleanTool::deroom);
    f.events.clear();
    auto& deroomAmount = *f.panel->getKnob (CleanTool::deroom, 0);
    deroomAmount.setValue (0.2, juce::sendNotificationSync);
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "AMOUNT 20%");
    EXPECT_EQ ((int) f.events[0].kind, 9);

    // A caption without text reads "KNOB".
    f.events.clear();
    // De-Room uses two lanes, so the third caption is empty and the fallback word is taken, with
    // the value still read from the knob passed in.
    f.panel->emitKnobScope (deroomAmount, f.panel->getCaption (2));
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "KNOB 20%");

    // A disabled knob (a locked tool, a hidden one) or a disabled panel reports nothing.
    f.events.clear();
    f.room.state = ZuvovIvez::AnalyzerState::Idle;
    f.panel->updateToolUI();
    // Each move goes to a new value (0.2, 0.3, then 0.4), because a JUCE slider sends nothing when
    // its value does not change and the test would then pass without proving anything.
    deroomAmount.setValue (0.3, juce::sendNotificationSync);
    f.panel->getKnob (CleanTool::gate, 0)->setValue (0.5, juce::sendNotificationSync);
    f.room.state = ZuvovIvez::AnalyzerState::Ready;
    f.panel->updateToolUI();
    // The tool is Ready again here, so the disabled panel alone has to silence the last move.
    f.panel->setEnabled (false);
    deroomAmount.setValue (0.4, juce::sendNotificationSync);
    EXPECT_TRUE (f.events.empty());
}

TEST (CleanSection, TheGateAttackShowsOneDecimalBelowTenMilliseconds)
{
    CleanPanelFixture f;
    auto& attack = *f.panel->getKnob (CleanTool::gate, 1);
    EXPECT_EQ (attack.getTextFromValue (2.5), "2.5 ms");
    EXPECT_EQ (attack.getTextFromValue (12.0), "12 ms");
}

TEST (CleanSection, AReductionLeftJustAboveZeroSnapsToZeroWhenTheDragEnds)
{
    const struct
    {
        CleanTool tool;
        int lane;
        double value;
        // What the parameter holds after the drag; 0 also picks the branch that expects a write. A
        // reduction of 0.001 still snaps, one of 0.01 stays.
        float written;
    } cases[] = {
        { CleanTool::denoise, 0, 0.0008, 0.0f },
        { CleanTool::denoise, 0, 0.01, 0.01f },
        { CleanTool::deroom, 0, 0.001, 0.0f },
        { CleanTool::click, 0, 0.0005, 0.0f },
        { CleanTool::deBreath, 0, 0.0002, 0.0f },
        { CleanTool::deBreath, 1, 0.0008, 0.0008f }, // Natural is no reduction
        { CleanTool::gate, 0, 0.0008, 0.0008f },
    };
    for (const auto& c : cases)
    {
        CleanPanelFixture f;
        f.allAnalyses (ZuvovIvez::AnalyzerState::Ready);
        f.select (c.tool);
        auto& knob = *f.panel->getKnob (c.tool, c.lane);
        knob.setValue (c.value, juce::sendNotificationSync);
        // Moving the knob has already written its value, so the count is cleared to leave only
        // what the end of the drag writes.
        f.gestures.clear();
        // A knob may have no handler for the end of a drag; its value then has to stay as it was
        // set.
        if (knob.onDragEnd != nullptr)
            knob.onDragEnd();
        const auto& parameterId = knob.getProperties()[KnobMeta::paramId].toString();
        if (c.written == 0.0f)
        {
            EXPECT_EQ (f.plain (parameterId), 0.0f) << parameterId << " " << c.value;
            EXPECT_EQ (f.gestures.values, 1) << parameterId;
        }
        else
        {
            EXPECT_NEAR (f.plain (parameterId), c.written, 1.0e-6f) << parameterId << " " << c.value;
            EXPECT_EQ (f.gestures.values, 0) << parameterId;
        }
    }
}

TEST (CleanSection, KnobsGrowFromThirtyToFortyPixelsWithTheKnobAreaAndTheWidth)
{
    // The knob area is the panel's height less 58 px.
    const struct
    {
        // The expected size is the smaller of two ramps, each held between 30 and 40. Height gives
        // one pixel per pixel from an area of 75 to 85, width one per four from 198 to 238: at 218
        // x 95 the width gives 30 + 20 / 4 = 35 and the height 40, so 35.
        int width, knobArea, size;
    } cases[] = {
        { 278, 75, 30 },
        { 198, 95, 30 },
        { 278, 85, 40 },
        { 238, 95, 40 },
        { 278, 80, 35 },
        { 218, 95, 35 },
        { 600, 400, 40 },
        { 100, 30, 30 },
    };
    CleanPanelFixture f;
    for (const auto& c : cases)
    {
        f.panel->setSize (c.width, c.knobArea + 58);
        // A knob is its diameter wide plus 12 px at its left and 6 at its right.
        EXPECT_EQ (f.panel->getKnob (CleanTool::gate, 0)->getWidth() - 18, c.size) << c.width << " x " << c.knobArea;
    }
}

TEST (CleanSection, TheLedSwitchesTheSectionInOneGestureAndReportsIt)
{
    CleanPanelFixture f;
    // Half way counts as on, so the first click must land on exactly 0 and the second on 1.
    f.host.parameter (ParameterIds::cleanOn).setValueNotifyingHost (0.5f);
    f.gestures.clear();

    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (ParameterIds::cleanOn), 0.0f);
    EXPECT_EQ (f.gestures.begun, 1);
    EXPECT_EQ (f.gestures.ended, 1);
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "Clean");
    // Here norm carries the new state, 0 for off and 1 for on, unlike a knob's event, which leaves
    // it at 0.
    EXPECT_EQ (f.events[0].norm, 0.0f);

    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (ParameterIds::cleanOn), 1.0f);
    EXPECT_EQ (f.events.back().norm, 1.0f);
}

TEST (CleanSection, TheSwitchFromTheHostEnablesTheToolAfterAPump)
{
    CleanPanelFixture f (false);
    auto& threshold = *f.panel->getKnob (CleanTool::gate, 0);
    EXPECT_FALSE (threshold.isEnabled());

    f.hostSets (ParameterIds::cleanOn, 1.0f);
    EXPECT_FALSE (threshold.isEnabled()) << "not yet";
    // The change reaches the knobs through the message loop, so they stay disabled until it has
    // run.
    MessagePump::runFor (20);
    EXPECT_TRUE (threshold.isEnabled());
}
