/*
 * Checks the knob that sticks to its parameter's default while dragged, along with its ways back
 * to that default and the timer that eases its text box. Most tests bind a knob to a parameter
 * tree by ID and send it mouse events directly. A drag enters the detent through a narrow window
 * and leaves it through one twice as wide, so the knob does not flicker at the edge. The last
 * tests use bare knobs, which share one tick.
 */
#include <gtest/gtest.h>

#include "ui/widgets/KnobFixture.h"

namespace
{
struct Step
{
    double pointer; ///< where the pointer's value is
    double knob;    ///< where the knob must be
};

struct DetentCase
{
    // Names the case in a failure message.
    const char* what;
    const char* id;
    bool inDecibels; ///< steps in the parameter's dB rather than in travel (0..1)
    double start;
    std::vector<Step> steps;
    // Has a default so that most rows can leave it out; with Shift held the detent is off for the
    // drag.
    bool shift = false;
};

const std::vector<DetentCase> detentCases {
    { "centre default: captures within 0.015, holds, lets go at 0.03 and jumps to the pointer, captures again",
      "centreMix",
      false,
      0.45,
      { { 0.47, 0.47 }, { 0.484, 0.484 }, { 0.486, 0.5 }, { 0.52, 0.5 }, { 0.528, 0.5 }, { 0.532, 0.532 }, { 0.51, 0.5 } } },
    { "shift passes the centre freely", "centreMix", false, 0.45, { { 0.486, 0.486 }, { 0.5, 0.5 }, { 0.51, 0.51 } }, true },
    { "centre default of a dB range", "gainDb", false, 0.6, { { 0.52, 0.52 }, { 0.514, 0.5 }, { 0.475, 0.5 }, { 0.469, 0.469 } } },
    { "limiter ceiling: within 0.15 dB, lets go at 0.3 dB", "limiterCeilingDb", true, -1.5, { { -1.2, -1.2 }, { -1.1, -1.0 }, { -0.8, -1.0 }, { -0.6, -0.6 } } },
    { "limiter ceiling on a wider range: the same dB", "wideLimiterCeiling", true, -3.0, { { -2.2, -2.2 }, { -2.14, -2.0 }, { -1.75, -2.0 }, { -1.69, -1.69 } } },
    { "input high-pass at its bottom end: 0.03 / 0.06 of travel", "inputHpfHz", false, 0.1, { { 0.07, 0.07 }, { 0.029, 0.0 }, { 0.05, 0.0 }, { 0.061, 0.061 } } },
    { "input low-pass at its top end: 0.03 / 0.06 of travel", "inputLpfHz", false, 0.9, { { 0.95, 0.95 }, { 0.972, 1.0 }, { 0.945, 1.0 }, { 0.938, 0.938 } } },
    { "bottom default: 0.02 / 0.04 of travel", "mixAmount", false, 0.1, { { 0.021, 0.021 }, { 0.019, 0.0 }, { 0.039, 0.0 }, { 0.041, 0.041 } } },
    { "a top-end default of any other knob has no detent", "topAmount", false, 0.9, { { 0.99, 0.99 }, { 0.995, 0.995 } } },
    { "a default elsewhere has no detent", "offCentre", false, 0.25, { { 0.299, 0.299 }, { 0.301, 0.301 } } },
    { "an ID missing from the tree: no default, no detent", "notInTree", false, 0.45, { { 0.499, 0.499 }, { 0.5, 0.5 }, { 0.501, 0.501 } } },
};
} // namespace

TEST (DetentRotarySlider, ScriptedDragsStickToTheDefaultWithinEachWindow)
{
    for (const auto& detent : detentCases)
    {
        SCOPED_TRACE (detent.what);
        KnobParameters parameters;
        BoundKnob bound (parameters, detent.id);
        auto& knob = bound.knob;
        // Brings both kinds of row to travel from 0 to 1; a position in dB goes through the knob's
        // own range, so the same dB covers less travel on a wider one.
        const auto travel = [&] (double position)
        { return detent.inDecibels ? knob.valueToProportionOfLength (position) : position; };

        knob.setValue (knob.proportionOfLengthToValue (travel (detent.start)), juce::sendNotificationSync);
        const auto keys = detent.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier)
                                       : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The press position is passed to each event as well, since a drag is measured from where
        // the button went down.
        const juce::Point<float> downAt (32.0f, 32.0f);
        knob.mouseDown (mouseEventOn (knob, downAt, keys, downAt));
        for (const auto& step : detent.steps)
        {
            SCOPED_TRACE ("pointer at " + juce::String (step.pointer));
            // The distance is counted from the start of the drag, not from the step before. The
            // pointer therefore moves on while the knob is held, and on release the knob jumps to
            // where the pointer is.
            const auto dx = (float) ((travel (step.pointer) - travel (detent.start)) * BoundKnob::dragExtent);
            knob.mouseDrag (mouseEventOn (knob, downAt.translated (dx, 0.0f), keys, downAt));
            EXPECT_NEAR (bound.proportion(), travel (step.knob), 1.0e-6);
            // An ID that is not in the tree has no parameter to follow, so only the knob itself is
            // checked.
            if (bound.attachment != nullptr)
            {
                EXPECT_NEAR (parameters.normalised (detent.id), travel (step.knob), 1.0e-5) << "the parameter follows the knob";
            }
        }
        knob.mouseUp (mouseEventOn (knob, downAt, {}, downAt));
    }
}

TEST (DetentRotarySlider, ALatchLastsOnePress)
{
    KnobParameters parameters;
    BoundKnob bound (parameters, "centreMix");
    auto& knob = bound.knob;
    knob.setValue (0.45, juce::sendNotificationSync);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> downAt (32.0f, 32.0f);
    knob.mouseDown (mouseEventOn (knob, downAt, left, downAt));
    // 52 pixels move the pointer by 0.052 to 0.502, inside the capture window, so the knob latches
    // at 0.5.
    knob.mouseDrag (mouseEventOn (knob, downAt.translated (52.0f, 0.0f), left, downAt));
    ASSERT_DOUBLE_EQ (knob.getValue(), 0.5);
    knob.mouseUp (mouseEventOn (knob, downAt.translated (52.0f, 0.0f), {}, downAt));

    // A new press starts unlatched: moving 0.02 away from the default is outside the capture window.
    knob.mouseDown (mouseEventOn (knob, downAt, left, downAt));
    knob.mouseDrag (mouseEventOn (knob, downAt.translated (20.0f, 0.0f), left, downAt));
    // 0.02 is beyond the capture distance of 0.015 but within the release distance of 0.03. A
    // latch left over from the first press would hold the knob at 0.5 here.
    EXPECT_NEAR (knob.getValue(), 0.52, 1.0e-6);
    knob.mouseUp (mouseEventOn (knob, downAt, {}, downAt));
}

TEST (DetentRotarySlider, DoubleClickAltClickAndTheMenuChoiceReturnTheParameterToItsDefault)
{
    KnobParameters parameters;
    const juce::Point<float> at (32.0f, 32.0f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys altLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    // Each entry performs one complete gesture, so the checks below can be the same for all three.
    const std::vector<std::pair<const char*, std::function<void (DetentRotarySlider&)>>> resets {
        { "double-click", [&] (DetentRotarySlider& knob)
          { knob.mouseDoubleClick (mouseEventOn (knob, at, left, at, 2)); } },
        { "alt-click", [&] (DetentRotarySlider& knob)
          {
              knob.mouseDown (mouseEventOn (knob, at, altLeft, at));
              knob.mouseUp (mouseEventOn (knob, at, {}, at));
          } },
        { "menu item 1", [] (DetentRotarySlider& knob)
          { DetentRotarySlider::resetMenuChosen (&knob, 1); } },
    };
    for (const auto& [how, reset] : resets)
    {
        SCOPED_TRACE (how);
        // The three differ in where the default lies: gainDb has it at the centre, inputHpfHz at
        // the bottom end, and limiterCeilingDb at a value in dB.
        for (const juce::String id : { "gainDb", "inputHpfHz", "limiterCeilingDb" })
        {
            SCOPED_TRACE (id);
            BoundKnob bound (parameters, id);
            bound.knob.setValue (bound.knob.proportionOfLengthToValue (0.8), juce::sendNotificationSync);
            reset (bound.knob);
            const auto* parameter = parameters.tree.getParameter (id);
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
        }

        BoundKnob missing (parameters, "notInTree");
        missing.knob.setValue (0.8, juce::sendNotificationSync);
        reset (missing.knob);
        EXPECT_DOUBLE_EQ (missing.knob.getValue(), 0.8) << "no default, no reset";

        BoundKnob disabled (parameters, "gainDb");
        disabled.knob.setValue (12.0, juce::sendNotificationSync);
        disabled.knob.setEnabled (false);
        // Only the two mouse gestures are checked on a disabled knob; the menu entry calls the
        // callback directly and is left out.
        if (juce::String (how) != "menu item 1")
        {
            reset (disabled.knob);
            EXPECT_DOUBLE_EQ (disabled.knob.getValue(), 12.0) << "a disabled knob does not reset";
        }
    }
}

TEST (DetentRotarySlider, TheMenuCallbackDoesNothingWhenDismissedOrWhenTheKnobIsGone)
{
    KnobParameters parameters;
    auto bound = std::make_unique<BoundKnob> (parameters, "gainDb");
    bound->knob.setValue (12.0, juce::sendNotificationSync);
    // A SafePointer turns null when its component is deleted, which lets a menu choice arrive
    // after the knob has gone.
    juce::Component::SafePointer<DetentRotarySlider> knob (&bound->knob);

    // 0 is what a JUCE popup menu reports when it is closed without a choice.
    DetentRotarySlider::resetMenuChosen (knob, 0);
    EXPECT_DOUBLE_EQ (bound->knob.getValue(), 12.0) << "dismissed";

    bound.reset();
    ASSERT_EQ (knob.getComponent(), nullptr);
    DetentRotarySlider::resetMenuChosen (knob, 1);
    // 12 dB is 0.75 of the range, and the default would read 0.5, so a reset that got through
    // would show.
    EXPECT_FLOAT_EQ (parameters.normalised ("gainDb"), 0.75f) << "the knob's parameter is left as it was";
}

TEST (DetentRotarySlider, StartsAsABareRotaryKnobWithItsFiftyMillisecondTimer)
{
    DetentRotarySlider knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (UiTick::isRunning (knob));
    EXPECT_EQ (UiTick::intervalMs (knob), 50);
}

TEST (DetentRotarySlider, EveryLivingKnobIsEasedOnTheSameTickAndADestroyedOneNoMore)
{
    const auto withTextBox = [] (DetentRotarySlider& knob)
    {
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 16);
        // The text box is the knob's first child. Setting the style builds a new box, so a pointer
        // from an earlier call must not be used afterwards.
        return knob.getChildComponent (0);
    };
    auto first = std::make_unique<DetentRotarySlider>();
    DetentRotarySlider second;
    const auto* firstBox = withTextBox (*first);
    const auto* secondBox = withTextBox (second);
    ASSERT_TRUE (firstBox != nullptr && secondBox != nullptr);
    ASSERT_EQ (firstBox->getAlpha(), 1.0f);

    // 0.93 x 255 is rounded to 237, which reads back as about 0.929; the tolerance of 0.005 covers
    // that.
    UiTick::run (second); // an untouched knob's text box rests at 0.93 (stored in 255ths)
    EXPECT_NEAR (firstBox->getAlpha(), 0.93f, 0.005f) << "the other knob took the same tick";
    EXPECT_NEAR (secondBox->getAlpha(), 0.93f, 0.005f);
    EXPECT_FALSE (UiTick::isRunning (second)) << "knobs at rest leave the timer stopped";

    // A new text box (the owner's layout sets the style again) is eased from the next tick on.
    second.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 50, 16);
    // Setting the style has to start the stopped timer again, or the new box would stay at full
    // opacity.
    ASSERT_TRUE (UiTick::isRunning (second));
    EXPECT_EQ (UiTick::intervalMs (second), 50);
    first->easeValuePill();
    first.reset();
    UiTick::run (second); // ticks only the knob still alive
    // Fetched again, because secondBox belonged to the style set before.
    EXPECT_NEAR (second.getChildComponent (0)->getAlpha(), 0.93f, 0.005f);
    EXPECT_FALSE (UiTick::isRunning (second));
}
