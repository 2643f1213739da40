/*
 * Clicks the editor's section switches with the display's real pointer and checks the result in
 * the parameters and in the Clean section's state. Parameters are set before the window opens, so
 * the editor starts from a known mode, tool and switch position. Component points are turned into
 * screen points before xdotool or clickOnScreen uses them. After a click the test pumps messages
 * until the state changes or a timeout passes, since the click reaches the editor through the
 * window system.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"
#include "ui/sections/CleanSection.h"
#include "ui/widgets/SectionGeometry.h"

namespace Id = ParameterIds;

namespace
{
using RealWindowEditorSwitches = RealWindowTest;

void setAsTheHostDoes (CorvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto& parameter = *processor.parameters.getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

bool parameterOn (CorvaneAudioProcessor& processor, const char* id)
{
    // The switch is stored as a float, so 0.5 divides off from on.
    return processor.parameters.getRawParameterValue (id)->load() >= 0.5f;
}

/** Clicks the display's real pointer on a point of the component, wherever the editor's scale puts it. */
bool realClickOn (juce::Component& component, juce::Point<float> local)
{
    return clickOnScreen (component.localPointToGlobal (local).roundToInt());
}

/** Moves the display's real pointer over a point of the component, without a click. */
bool movePointerOver (juce::Component& component, juce::Point<float> local)
{
    const auto point = component.localPointToGlobal (local).roundToInt();
    juce::ChildProcess xdotool;
    // --sync makes xdotool wait for the pointer to move before it exits. A failed start, a run of
    // more than 10 seconds or a non-zero exit code gives false.
    return xdotool.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (point.x), juce::String (point.y) }, 0)
           && xdotool.waitForProcessToFinish (10000) && xdotool.getExitCode() == 0;
}

/** The display's size, for the screenshots' names. */
juce::String displaySizeText()
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // A display of 1920 by 1080 gives "1920x1080", so runs at different sizes keep separate
    // screenshots.
    return juce::String (area.getWidth()) + "x" + juce::String (area.getHeight());
}
} // namespace

TEST_F (RealWindowEditorSwitches, TheOnOffPillSwitchesItsSectionAsTheLedDoesAndTheVeilsRunAutoStartsTheAnalysis)
{
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    CorvaneAudioProcessor processor;
    setAsTheHostDoes (processor, Id::mode, 1.0f); // POST: the Clean tools that need a track analysis wait under their veil
    setAsTheHostDoes (processor, Id::cleanOn, 1.0f);
    setAsTheHostDoes (processor, Id::cleanModeView, 1.0f); // Deroom
    // Dynamics starts off, so the first case below has a real change to make.
    setAsTheHostDoes (processor, Id::dynamicsOn, 0.0f);
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;

    auto& dynamics = editor.getPanel ((int) SectionID::dynamics);
    // The click points come from the panel's current size, so they follow the layout instead of
    // fixed pixels.
    const auto geometry = SectionGeometry::of (dynamics.getWidth(), dynamics.getHeight());
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        bool on;
    };
    // The order matters: starting from off, the clicks must give on, off and on again. Each
    // expected state is the opposite of the one before, so a click that does nothing fails its
    // case.
    const Case cases[] = {
        { "the OFF pill", geometry.pill().getCentre(), true },
        { "the ON pill, near its left end", geometry.pill().getCentre().translated (-11.0f, 0.0f), false },
        { "the LED", geometry.ledCentre(), true },
    };
    // The pointer comes over the window first, as a person's does.
    ASSERT_TRUE (movePointerOver (dynamics, dynamics.getLocalBounds().getCentre().toFloat()));
    MessagePump::runFor (200);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (realClickOn (dynamics, c.at));
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return parameterOn (processor, Id::dynamicsOn) == c.on; },
                                            3000));
        MessagePump::runFor (100);
        // The wait above ends at the first change. Reading again after 100 ms catches a click that
        // switched twice and went back.
        EXPECT_EQ (parameterOn (processor, Id::dynamicsOn), c.on) << "one click, one switch";
    }

    auto& clean = dynamic_cast<CleanSection&> (editor.getPanel ((int) SectionID::clean));
    // The RUN AUTO pill belongs to the locked state, so the test waits for both the tool and its
    // lock before clicking there.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return clean.selectedTool() == CleanTool::deroom && clean.isToolLocked(); },
                                        3000));
    // Paints what is still pending, so the screenshot shows the state just waited for.
    opened.window.peer().performAnyPendingRepaintsNow();
    EXPECT_FALSE (saveScreenshot ("editor_switches_clean_run_auto_" + displaySizeText()) == juce::File());
    // Must be false before the click, or the wait below would succeed without it.
    ASSERT_FALSE (clean.isAwaitingPlayback (CleanTool::deroom));

    // Nothing played yet and no media of the track: the pass asks for playback, as the AUTO chip's click does.
    ASSERT_TRUE (realClickOn (clean, clean.lockPillBounds().getCentre()));
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return clean.isAwaitingPlayback (CleanTool::deroom); },
                                        3000))
        << "RUN AUTO started the Deroom analysis";
    MessagePump::runFor (100);
    opened.window.peer().performAnyPendingRepaintsNow();
    EXPECT_FALSE (saveScreenshot ("editor_switches_after_clicks_" + displaySizeText()) == juce::File());
}
