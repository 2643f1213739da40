/*
 * Tests section panels in a real window: the LED click, the report that a section has been
 * focused, and the look of a panel that is on beside one that is off. The panels read their state
 * through pointers to the two atomics, which the test owns. The LED callback changes the atomic,
 * and the tooltip text shows whether the panel has followed.
 */
#include <gtest/gtest.h>

#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/theme/CustomLookAndFeel.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/ChipButton.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionBase.h"

namespace
{
/** Two section panels, one on and one off, with a knob and chips, under the look and feel and a tooltip window. */
struct Sections : juce::Component
{
    struct Panel : SectionBase
    {
        explicit Panel (const juce::String& title) : SectionBase (title)
        {
            addAndMakeVisible (knob);
            addAndMakeVisible (auto_);
            addAndMakeVisible (delta);
            knob.setBounds (30, 60, 64, 64);
            auto_.setBounds (150, 70, ChipButton::widthForText ("AUTO"), 20);
            delta.setBounds (150, 100, ChipButton::widthForText ("DELTA"), 20);
            setSize (278, 153);
        }

        DetentRotarySlider knob;
        ChipButton auto_ { "AUTO" };
        ChipButton delta { "DELTA" };
    };

    // Declared before the panels, so it is destroyed after them.
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    // The panels keep pointers to these two values, which therefore come first and outlive them.
    std::atomic<float> dynamicsOn { 1.0f };
    std::atomic<float> tapeOn { 0.0f };
    Panel dynamics { "DYNAMICS" };
    Panel tape { "TAPE" };
    juce::TooltipWindow tips { this, 100 };

    Sections()
    {
        setLookAndFeel (&lookAndFeel);
        tips.setOpaque (false);
        dynamics.onParam = &dynamicsOn;
        tape.onParam = &tapeOn;
        dynamics.sectionId = SectionID::dynamics;
        tape.sectionId = SectionID::tape;
        dynamics.auto_.progress = 0.5f;
        dynamics.delta.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (dynamics);
        addAndMakeVisible (tape);
        dynamics.setTopLeftPosition (20, 20);
        tape.setTopLeftPosition (320, 20);
        setSize (620, 200);
    }

    // Detaches the look and feel before the members are destroyed, so no component is left
    // pointing at it.
    ~Sections() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (HeaderLook::metalBaseBot); }
};

using RealWindowSection = RealWindowTest;
} // namespace

TEST_F (RealWindowSection, AnLedClickFiresOnceAndPressesAndWheelTurnsOverAControlFocusTheSection)
{
    Sections sections;
    DesktopWindow window (sections, "Corvane sections");
    ASSERT_TRUE (window.waitUntilShown());
    PeerMouse mouse (sections);
    auto& panel = sections.dynamics;

    int clicks = 0;
    panel.onLedClicked = [&]
    {
        ++clicks;
        // The test plays the owner's part and flips the value: 1.0 is not below 0.5, so it becomes
        // 0.0. A click that fired twice would flip it back to 1.0, and the tooltip would read ON
        // again.
        sections.dynamicsOn = sections.dynamicsOn < 0.5f ? 1.0f : 0.0f;
    };
    std::vector<SectionID> focused;
    panel.onSectionFocus = [&] (SectionID id)
    { focused.push_back (id); };

    // The panel hears its own events twice, as the component and as its own listener: still one click.
    const juce::Point<float> led (261.0f, 19.0f);
    mouse.moveTo (panel, led);
    EXPECT_EQ (panel.getTooltip(), "DYNAMICS: ON (click to bypass)");
    mouse.press();
    mouse.release();
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (panel.getTooltip(), "DYNAMICS: OFF (click to enable)");

    // Each action is aimed at a child control and not at the panel, so the focus report has to
    // come from events the child received.
    for (const auto& [what, act] : std::initializer_list<std::pair<const char*, std::function<void()>>> { { "press on the knob", [&]
                                                                                                            { mouse.click (panel.knob); } },
                                                                                                          { "wheel over the knob", [&]
                                                                                                            { mouse.turnWheel (panel.knob, -0.2f); } },
                                                                                                          { "press on a chip", [&]
                                                                                                            { mouse.click (panel.delta); } } })
    {
        SCOPED_TRACE (what);
        // Drops the reports of the action before, so that one action cannot pass on another's
        // result.
        focused.clear();
        act();
        // Must stop the test here, as front() on an empty vector is undefined.
        ASSERT_FALSE (focused.empty());
        // Only the first report is compared, so an action may report more than once.
        EXPECT_EQ (focused.front(), SectionID::dynamics);
    }
}

TEST_F (RealWindowSection, PanelsOnAndOffWithAHoveredLedAndItsTooltip)
{
    Sections sections;
    DesktopWindow window (sections, "Corvane sections");
    ASSERT_TRUE (window.waitUntilShown());
    PeerMouse mouse (sections);

    const juce::Point<float> led (261.0f, 19.0f);
    // The pointer has to rest on the LED before the text is asked for, and it stays there so that
    // the screenshot shows the hover.
    mouse.moveTo (sections.tape, led);
    ASSERT_EQ (sections.tape.getTooltip(), "TAPE: OFF (click to enable)");
    // The tooltip window as it shows the hovered LED's tip (its own timing depends on the display's history).
    sections.tips.displayTip (sections.tape.localPointToGlobal (led).roundToInt(), sections.tape.getTooltip());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return sections.tips.isVisible(); },
                                        3000));
    EXPECT_FALSE (sections.tape.knob.isEnabled()) << "the switched-off panel greys its controls";
    EXPECT_TRUE (saveScreenshot ("section-panels").existsAsFile());
}
