/*
 * Pins down the helpers that section panels share: writing parameters, reacting to them, and
 * setting up knobs and captions. The writer tests count gestures on a host, to show when a write
 * is sent and when it is dropped. The reaction test covers the way back, where a change on some
 * thread is posted and reaches the panel later on the message thread. The control tests need no
 * host and work on bare sliders and labels.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/MessagePump.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionControls.h"
#include "ui/sections/SectionParameterWriter.h"

#include <memory>
#include <thread>
#include <vector>

namespace
{
struct WriterFixture : ::testing::Test
{
    // Declared first because the writer and the counter are built from it; members are destroyed
    // in reverse order, so it also outlives them.
    ParameterTreeHost host;
    SectionParameterWriter writer { host.tree };
    GestureCounter gestures { host };

    // Turns the host's 0 to 1 value back into the parameter's own units, such as decibels or a
    // choice index.
    float plain (const char* id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }
};

/** A panel that reacts to one parameter, counting the values it hears. */
struct ReactingPanel : juce::Component
{
    // The callback keeps a reference to the list, so the list must outlive the panel.
    ReactingPanel (juce::AudioProcessorValueTreeState& tree, std::vector<float>& heard)
        : reaction (PostedParameterReaction::to (*this, tree, ParameterIds::inputEnabled, [&heard] (float value)
                                                 { heard.push_back (value); }))
    {
    }

    // Owned by the panel and therefore destroyed with it, which ties the callback's life to the
    // panel's.
    std::unique_ptr<PostedParameterReaction> reaction;
};
} // namespace

TEST_F (WriterFixture, WritesGoOnlyIntoParametersOfTheirKind)
{
    const auto gainBefore = plain (ParameterIds::inputGainDb);
    const auto hpfEnableBefore = plain (ParameterIds::inputHpfEnable);
    const auto typeBefore = plain (ParameterIds::micPreType);

    writer.setBool (ParameterIds::inputGainDb, true);   // a float
    writer.setChoice (ParameterIds::inputHpfEnable, 1); // a bool
    writer.setChoice (ParameterIds::inputGainDb, 7);    // a float
    writer.toggleBool (ParameterIds::inputGainDb);      // a float
    writer.setBool ("noSuchParameter", true);
    writer.toggleBool ("noSuchParameter");
    // A mismatch has to be dropped before the gesture begins, or the host would see an empty one.
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (gestures.values, 0);
    EXPECT_EQ (plain (ParameterIds::inputGainDb), gainBefore);
    EXPECT_EQ (plain (ParameterIds::inputHpfEnable), hpfEnableBefore);

    // The same writes into parameters of their kind: one gesture each.
    writer.setBool (ParameterIds::inputHpfEnable, true);
    writer.setChoice (ParameterIds::micPreType, 7);
    writer.setFloat (ParameterIds::inputGainDb, -3.0f);
    EXPECT_EQ (plain (ParameterIds::inputHpfEnable), 1.0f);
    EXPECT_EQ (plain (ParameterIds::micPreType), 2.0f) << "past the last choice is the last";
    EXPECT_NEAR (plain (ParameterIds::inputGainDb), -3.0f, 1.0e-4f);
    // Makes sure the choice write above was a real change, as a write of the current value sends
    // nothing.
    EXPECT_NE (typeBefore, 2.0f);
    EXPECT_EQ (gestures.begun, 3);
    EXPECT_EQ (gestures.ended, 3);

    // Already there: nothing more is sent.
    writer.setBool (ParameterIds::inputHpfEnable, true);
    writer.setChoice (ParameterIds::micPreType, 2);
    // Only 0.0004 away from the current value, which counts as already there.
    writer.setFloat (ParameterIds::inputGainDb, -3.0004f);
    EXPECT_EQ (gestures.begun, 3);
}

TEST_F (WriterFixture, TheLedToggleSendsItsGestureEveryTime)
{
    // The toggle's results depend on the start value, so the test stops here if the default isn't
    // on.
    ASSERT_EQ (plain (ParameterIds::inputEnabled), 1.0f);
    writer.toggleBool (ParameterIds::inputEnabled);
    EXPECT_EQ (plain (ParameterIds::inputEnabled), 0.0f);
    writer.toggleBool (ParameterIds::inputEnabled);
    EXPECT_EQ (plain (ParameterIds::inputEnabled), 1.0f);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.values, 2);
    EXPECT_EQ (gestures.ended, 2);
}

TEST (PostedParameterReaction, RunsAtOnceThenOnTheMessageThreadOnlyWhileItsPanelExists)
{
    ParameterTreeHost host;
    std::vector<float> heard;
    auto panel = std::make_unique<ReactingPanel> (host.tree, heard);
    EXPECT_EQ (heard, (std::vector<float> { 1.0f })) << "applied directly at construction";
    MessagePump::runFor (20);
    EXPECT_EQ (heard, (std::vector<float> { 1.0f, 1.0f })) << "then posted once more";

    auto& enabled = host.parameter (ParameterIds::inputEnabled);
    enabled.setValueNotifyingHost (0.0f);
    // This thread runs the message loop itself, yet the change still waits for the loop to run.
    EXPECT_EQ (heard.size(), 2u) << "posted, not called";
    MessagePump::runFor (20);
    EXPECT_EQ (heard, (std::vector<float> { 1.0f, 1.0f, 0.0f }));

    // A change from another thread arrives the same way.
    std::thread automation ([&enabled]
                            { enabled.setValueNotifyingHost (1.0f); });
    automation.join();
    // Waits for the fourth value instead of a fixed time, since joining the thread proves the
    // change was made but not that it was delivered.
    MessagePump::runUntil ([&heard]
                           { return heard.size() == 4; });
    EXPECT_EQ (heard.back(), 1.0f);

    // Posted just before the panel goes: dropped.
    enabled.setValueNotifyingHost (0.0f);
    // The panel goes before the loop runs, while the change is still waiting. The list stays at
    // four values.
    panel.reset();
    MessagePump::runFor (20);
    EXPECT_EQ (heard.size(), 4u);

    juce::Component other;
    // An unknown parameter gives a null pointer, so a panel that holds a reaction has to allow for
    // having none.
    EXPECT_EQ (PostedParameterReaction::to (other, host.tree, "noSuchParameter", [] (float) {}), nullptr);
}

TEST (SectionControls, ValueTextShowsAtOnceOrWithTheNextChange)
{
    for (const auto shown : { SectionControls::ShownText::refreshedNow, SectionControls::ShownText::atNextChange })
    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        knob.setRange (0.0, 10.0);
        knob.setValue (4.0);
        SectionControls::setUpValueText (
            knob, [] (double value)
            { return "v" + juce::String (value, 0); },
            shown);
        // With the text box below, the slider's first child is the label that shows the value. The
        // check that follows guards the reads through this pointer.
        const auto* box = dynamic_cast<juce::Label*> (knob.getChildComponent (0));
        ASSERT_NE (box, nullptr);
        // Compares two truths, so both modes share one line: "v4" must show for refreshedNow and
        // must not show for atNextChange.
        EXPECT_EQ (box->getText() == "v4", shown == SectionControls::ShownText::refreshedNow);
        knob.setValue (5.0);
        EXPECT_EQ (box->getText(), "v5");
    }
}

TEST (SectionControls, AKnobsPositionInItsRange)
{
    juce::Slider knob;
    knob.setRange (-24.0, 24.0);
    knob.setValue (-12.0);
    // The distance from the lower end over the whole range: (-12 + 24) / 48 = 0.25.
    EXPECT_FLOAT_EQ (SectionControls::linearPosition (knob), 0.25f);
    knob.setRange (3.0, 3.0);
    // With both ends at 3 the range's length is 0, and dividing by it would give no usable
    // position.
    EXPECT_EQ (SectionControls::linearPosition (knob), 0.0f) << "an empty range";
}

TEST (SectionControls, CaptionsLeaveTheMouseToThePanel)
{
    juce::Label caption, cleanCaption;
    // Set before the set-up call, which must leave the text as it finds it.
    cleanCaption.setText ("BREATH", juce::dontSendNotification);
    SectionControls::setUpCaption (caption, "GAIN");
    SectionControls::setUpCaptionKeepingText (cleanCaption);

    EXPECT_EQ (caption.getText(), "GAIN");
    EXPECT_EQ (cleanCaption.getText(), "BREATH");
    for (auto* label : { &caption, &cleanCaption })
    {
        // Both start as true, so the expectations fail unless the label really reports false.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    }
    EXPECT_EQ (cleanCaption.getMinimumHorizontalScale(), 1.0f) << "never squeezed";
}
