/*
 * Checks that a knob, a toggle and a selector can tell a listener who caused a change. The
 * callbacks store isOperatedByUser() in a list while the change is being announced, as the answer
 * is false again afterwards. Each test first makes a change from code and then operates the
 * control, either by synthetic mouse events or by calling the handler of its menu. Where a control
 * may notify later, the message loop is run before the list is read.
 */
#include <gtest/gtest.h>

#include "support/GestureCounter.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/widgets/KnobFixture.h"
#include "ui/widgets/UserChoiceComboBox.h"
#include "ui/widgets/UserToggleButton.h"

// Each control says, while it announces a change, whether the change is the user's own operation of it; a change
// that code makes (as an attachment delivering its parameter) is not.

TEST (UserOperatedControls, AKnobTellsEveryWayTheUserTurnsItFromValuesSetByCode)
{
    // Declared before the knob that is bound to it, so it is destroyed after it.
    KnobParameters parameters;
    BoundKnob bound (parameters, "centreMix");
    auto& knob = bound.knob;
    std::vector<bool> heard;
    knob.onValueChange = [&]
    { heard.push_back (knob.isOperatedByUser()); };

    const juce::Point<float> at (32.0f, 32.0f);
    const std::pair<const char*, std::function<void()>> operations[] {
        { "drag", [&]
          {
              knob.mouseDown (SyntheticMouse::at (knob, at));
              knob.mouseDrag (SyntheticMouse::at (knob, at.translated (0.0f, -60.0f), at));
              knob.mouseUp (SyntheticMouse::at (knob, at.translated (0.0f, -60.0f), at, {}));
          } },
        { "wheel", [&]
          { knob.mouseWheelMove (SyntheticMouse::at (knob, at, {}, {}), { 0.0f, 0.25f, false, false, false }); } },
        { "double-click", [&]
          { knob.mouseDoubleClick (SyntheticMouse::at (knob, at, {}, juce::ModifierKeys::leftButtonModifier, 2)); } },
        { "menu reset", [&]
          { DetentRotarySlider::resetMenuChosen (&knob, 1); } },
    };
    for (const auto& [how, operate] : operations)
    {
        SCOPED_TRACE (how);
        // Two changes by two routes, so two entries are expected. They also leave the parameter at
        // 0.7, away from the 0.5 that a reset gives, so the double-click and the menu reset have a
        // change to announce.
        knob.setValue (0.8, juce::sendNotificationSync);
        parameters.tree.getParameter ("centreMix")->setValueNotifyingHost (0.7f);
        EXPECT_EQ (heard, std::vector<bool> ({ false, false })) << "set by code, delivered from the parameter";
        heard.clear();
        operate();
        // An empty list would pass the next check, since 0 equals 0. The number of entries is left
        // open because a drag may announce several values.
        ASSERT_FALSE (heard.empty());
        EXPECT_EQ (std::count (heard.begin(), heard.end(), true), (long) heard.size());
        EXPECT_FALSE (knob.isOperatedByUser()) << "over";
        heard.clear();
    }
}

TEST (UserOperatedControls, TheKnobsMenuResetIsOneGestureForTheHost)
{
    KnobParameters parameters;
    BoundKnob bound (parameters, "centreMix");
    bound.knob.setValue (0.8, juce::sendNotificationSync);
    // Created after the value is set, so that only the gesture of the reset is counted.
    GestureCounter gestures (parameters);
    DetentRotarySlider::resetMenuChosen (&bound.knob, 1);
    EXPECT_FLOAT_EQ (parameters.normalised ("centreMix"), 0.5f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
}

TEST (UserOperatedControls, AToggleTellsTheUsersClickFromAStateSetByCode)
{
    UserToggleButton toggle;
    toggle.setClickingTogglesState (true);
    std::vector<bool> heard;
    toggle.onClick = [&]
    { heard.push_back (toggle.isOperatedByUser()); };

    // setToggleState with a notification calls onClick as well, so the callback alone does not
    // prove a click.
    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (heard, std::vector<bool> ({ false }));

    toggle.triggerClick();
    // triggerClick only posts a message, so the click arrives once the loop runs. The wait has to
    // succeed before heard[1] is read.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return heard.size() == 2; }));
    EXPECT_TRUE (heard[1]);
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_FALSE (toggle.isOperatedByUser());
}

TEST (UserOperatedControls, ASelectorAppliesItsMenuChoiceAtOnceAsTheUsers)
{
    // Held by pointer so that the box can be deleted at the end while a menu result is still to
    // come.
    auto box = std::make_unique<UserChoiceComboBox>();
    box->addItemList ({ "One", "Two", "Three" }, 1);
    std::vector<bool> heard;
    box->onChange = [&]
    { heard.push_back (box->isOperatedByUser()); };

    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (heard, std::vector<bool> ({ false }));

    UserChoiceComboBox::menuChosen (box.get(), 3);
    // The message loop has not run since the choice, so the notification must have been sent
    // within the call.
    EXPECT_EQ (heard, std::vector<bool> ({ false, true })) << "notified at once, as the user's";
    EXPECT_EQ (box->getSelectedId(), 3);
    EXPECT_FALSE (box->isOperatedByUser());

    // A result of 0 stands for a dismissed menu, and 3 is already selected. Running the loop
    // afterwards gives a late notification the chance to show up.
    UserChoiceComboBox::menuChosen (box.get(), 0);
    UserChoiceComboBox::menuChosen (box.get(), 3);
    MessagePump::runUntilQuiet (20, 300);
    EXPECT_EQ (heard.size(), 2u) << "dismissed, or the same item again: no change";

    // The menu is the one way to choose: no wheel, no arrow keys.
    box->mouseWheelMove (SyntheticMouse::at (*box, { 5.0f, 5.0f }, {}, {}), { 0.0f, -1.0f, false, false, false });
    // A false result means that the box leaves the key to others.
    for (const auto key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey })
        EXPECT_FALSE (box->keyPressed (juce::KeyPress (key)));
    MessagePump::runUntilQuiet (20, 300);
    EXPECT_EQ (box->getSelectedId(), 3);
    EXPECT_EQ (heard.size(), 2u);

    juce::Component::SafePointer<UserChoiceComboBox> gone (box.get());
    box.reset();
    // The SafePointer became null when the box was deleted; a menu that closes after its box must
    // do nothing.
    UserChoiceComboBox::menuChosen (gone, 1);
}
