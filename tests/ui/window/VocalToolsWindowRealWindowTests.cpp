/*
 * Drives the tools window that FX opens over the plug-in editor, on an X11 display with a window
 * manager. The fixture owns a processor and an editor window that can be closed and reopened
 * within a test, while the processor and a hand-driven clock live on. State is read from two
 * sides: the editor's and components' own accessors, and the output of xwininfo, xprop and
 * xdotool. The tests cover opening and closing, posted destruction, the bubble's spoken lines,
 * stacking and keyboard focus, and hiding with the editor. Steps that finish through the message
 * loop or the window system are followed by a pump before they are checked.
 */
#include <gtest/gtest.h>

#include "editor/GearMenuModel.h"
#include "editor/PluginEditor.h"
#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/common/UiTick.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/Painting.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/suite/EffectsWindowContent.h"

#include <algorithm>
#include <functional>

namespace Id = ParameterIds;

namespace
{
// Gives the native handle as a decimal number. The component must be on the desktop, as its peer
// is used unchecked, and the id has to be read again once a window has been taken off the desktop
// and put back.
juce::String windowId (juce::Component& window)
{
    return juce::String ((juce::pointer_sized_uint) window.getPeer()->getNativeHandle());
}

/** Where a point of a component is on the display, from the window system's own idea of where its window is (the
    framework's may lag behind the window manager's placing). */
juce::Point<int> onScreen (juce::Component& component, juce::Point<int> local)
{
    const auto info = outputOf ({ "xwininfo", "-id", windowId (component.getPeer()->getComponent()) });
    const auto read = [&info] (const char* key)
    { return info.fromFirstOccurrenceOf (key, false, false).trim().getIntValue(); };
    // The values are cut from xwininfo's text after each key. The component's offset inside its
    // top-level window is then added: a window at (100, 50) and a point at (10, 20) within it give
    // (110, 70).
    const juce::Point<int> windowTopLeft (read ("Absolute upper-left X:"), read ("Absolute upper-left Y:"));
    return windowTopLeft + component.getPeer()->getComponent().getLocalPoint (&component, local);
}

juce::Rectangle<int> onScreen (juce::Component& component)
{
    // Built from two opposite corners, each asking the window system anew, so a window moving
    // between the two calls would give a wrong size.
    return { onScreen (component, {}), onScreen (component, { component.getWidth(), component.getHeight() }) };
}

/** The managed windows' ids (as windowId gives them) from the bottom of the stack to its top, as the window manager
    tells them. */
juce::StringArray stackingOrder()
{
    // xprop lists the ids in hexadecimal after a '#'. Each is turned into decimal to match
    // windowId, so 0x1a becomes "26" and can be looked up with indexOf. A larger index means
    // higher in the stack.
    const auto listed = outputOf ({ "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }).fromFirstOccurrenceOf ("#", false, false);
    juce::StringArray ids;
    for (const auto& hex : juce::StringArray::fromTokens (listed, ", \n", ""))
        if (hex.startsWith ("0x"))
            ids.add (juce::String (hex.substring (2).getHexValue64()));
    return ids;
}

/** The window that the window is marked transient for, as the window system tells it, or nothing. */
juce::String transientFor (const juce::String& id)
{
    // The id stays as xprop prints it, unlike windowId's decimal form, so compare it with another
    // result of this function. Without the property the text has no "window id #" and the result
    // is empty.
    return outputOf ({ "xprop", "-id", id, "WM_TRANSIENT_FOR" }).fromFirstOccurrenceOf ("window id #", false, false).trim();
}

/** Whether the window system has the window mapped and viewable. */
bool isViewable (const juce::String& id) { return outputOf ({ "xwininfo", "-id", id }).contains ("Map State: IsViewable"); }

// Counts every desktop component of that name, visible or not, so a closed window still awaiting
// its destruction is included.
int desktopWindowsNamed (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    int count = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        count += desktop.getComponent (i)->getName() == title ? 1 : 0;
    return count;
}

/** The editor in a window of the window manager, without the welcome bubble, on the rig's clock; FX opens the
    Vocal Tools window over it. */
class RealWindowVocalToolsWindow : public RealWindowTest
{
protected:
    // The environment and the clock are declared before the processor, so they are in place when
    // it is constructed and are destroyed after it.
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    ManualUiClock clock { 100000.0 };
    CorvaneAudioProcessor processor;
    std::unique_ptr<EditorWindow> opened;

    // Valid only between openEditor and closeEditor. A reference kept across a reopening dangles,
    // so the tests call this again each time.
    CorvaneAudioProcessorEditor& editor() { return opened->editor; }

    void SetUp() override
    {
        RealWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openEditor();
    }

    // Closes the editor while the processor it was built on still exists. Resetting an empty
    // pointer does nothing, so this also holds after a skipped SetUp.
    void TearDown() override { closeEditor(); }

    void openEditor()
    {
        // Close the old editor first: the assignment builds the new one before it releases the one
        // held, so two would exist for a moment.
        opened = std::make_unique<EditorWindow> (processor);
        ASSERT_TRUE (opened->waitUntilShown());
    }

    void closeEditor() { opened.reset(); }

    // Calls the header's handler directly instead of clicking, so window placement and focus play
    // no part. The tools window exists on return, but may not be mapped yet; toolsWindowShows
    // waits for that.
    FloatingToolsWindow& clickFx()
    {
        editor().getHeaderBar().onFxClicked();
        EXPECT_NE (editor().getEffectsWindow(), nullptr);
        return *editor().getEffectsWindow();
    }

    // Looks the content up through the editor on each call, so after a close and reopen it gives
    // the new window's content. It needs a tools window to exist.
    EffectsWindowContent& content() { return *dynamic_cast<EffectsWindowContent*> (editor().getEffectsWindow()->getContentComponent()); }

    /** Runs posted work until the tools window is mapped and painted. */
    bool toolsWindowShows()
    {
        // The component's own view can be ahead of the window system's, so both must agree. The
        // pointer is fetched on each pass because pumping may run a posted destruction.
        return MessagePump::runUntil ([this]
                                      {
            auto* tools = editor().getEffectsWindow();
            return tools != nullptr && tools->isShowing()
                   && outputOf ({ "xwininfo", "-id", windowId (*tools) }).contains ("Map State: IsViewable"); },
                                      5000);
    }

    // Visibility and exact text are both needed: a bubble that has been hidden may still hold its
    // last line.
    bool shows (const juce::String& text) { return editor().getCatBubble().isVisible() && editor().getCatBubble().getText() == text; }
    /** Takes the bubble away at once, so that what shows next was said after this. */
    void hideBubble() { editor().getCatBubble().setVisible (false); }

    void hostSets (const char* id, float plainValue)
    {
        // Takes the value in the parameter's own units and converts it to the 0 to 1 range that
        // the notifying setter expects.
        auto& parameter = *processor.parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }
};

// Exact copies of the lines the bubble is expected to show. They are compared whole, so a change
// of wording or punctuation in the editor has to be made here too.
const juce::String suiteIntro = "Vocal Suite adds Tuning plus four independent FX modules. The FX master and each module ON switch must both be enabled; Harmony and Character are POST-only.";
const juce::String advancedTip = "Advanced view opens the deeper tuning and FX controls. Start broad, then use these when the part needs a deliberate color.";
const juce::String essentialsLine = "Essentials view keeps the main controls visible. Use it when you want speed more than surgery.";
const juce::String findKeyTip = "Find Key is listening for up to 8 seconds. Play one clear monophonic vocal phrase; a stable result is written to KEY and SCALE.";
const juce::String reverbViewLine = "Reverb is a send-style return: MIX adds the wet space, PREDLY separates it, and DUCK compresses only the tail. The lead stays at unity.";
} // namespace

TEST_F (RealWindowVocalToolsWindow, FxOpensOneWindowAndFxAgainBringsTheSameOneForward)
{
    auto& tools = clickFx();
    ASSERT_TRUE (toolsWindowShows());
    EXPECT_EQ (tools.getName(), "Vocal Tools");
    EXPECT_EQ (tools.getWidth(), 820);
    EXPECT_EQ (tools.getHeight(), 650);
    EXPECT_EQ (tools.getTitleBarHeight(), 28);
    EXPECT_FALSE (tools.isUsingNativeTitleBar());
    EXPECT_FALSE (tools.isResizable());
    // The numbers follow from the window's size: a 1 pixel border on each side leaves 820 - 2 =
    // 818 across, and 650 - 28 - 2 = 620 down below the title bar. The content starts at y = 1 +
    // 28 = 29.
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (1, 29, 818, 620));
    EXPECT_EQ (&content().getLookAndFeel(), &editor().getLookAndFeel());
    EXPECT_FALSE (tools.isAlwaysOnTop()) << "above its editor's window only";
    EXPECT_TRUE (editor().isVocalToolsWindowVisible());
    EXPECT_EQ (desktopWindowsNamed ("Vocal Tools"), 1);

    // Leaves a tile and a view chosen that differ from the ones a new window would start with, so
    // the checks after the second FX tell the same content from one rebuilt.
    PeerMouse mouse (content());
    mouse.click (*content().tiles[3]);
    mouse.click (content().viewToggle);
    ASSERT_FALSE (content().isEssentialsView());

    editor().getHeaderBar().onFxClicked();
    MessagePump::runFor (100);
    EXPECT_EQ (editor().getEffectsWindow(), &tools);
    EXPECT_EQ (desktopWindowsNamed ("Vocal Tools"), 1);
    EXPECT_EQ (content().getSelectedTab(), 3);
    EXPECT_FALSE (content().isEssentialsView());
}

TEST_F (RealWindowVocalToolsWindow, TheWindowsTooltipsFollowTheGearMenusChoice)
{
    clickFx();
    ASSERT_TRUE (toolsWindowShows());
    ASSERT_TRUE (content().tooltipsWanted != nullptr);
    EXPECT_TRUE (content().tooltipsWanted());

    // The menu entry is a toggle: the first call turns tooltips off and the second on again. The
    // content asks through its callback, so an open window follows without being rebuilt.
    editor().handleGearMenuResult (GearMenuModel::Ids::showTooltips);
    EXPECT_FALSE (content().tooltipsWanted());
    editor().handleGearMenuResult (GearMenuModel::Ids::showTooltips);
    EXPECT_TRUE (content().tooltipsWanted());
}

TEST_F (RealWindowVocalToolsWindow, FxAfterCloseButBeforeTheDestructionMakesANewWindowAndTheStaleMessageDoesNothing)
{
    // The safe pointer turns null when the window is destroyed, which lets the test tell hidden
    // from gone. Closing hides the window and posts its destruction; an FX click in between must
    // replace it, and the message left in the queue must not take down the replacement.
    juce::Component::SafePointer<FloatingToolsWindow> first (&clickFx());
    ASSERT_TRUE (toolsWindowShows());
    first->closeButtonPressed();
    EXPECT_FALSE (first->isVisible()) << "hidden at once";
    EXPECT_FALSE (editor().isVocalToolsWindowVisible());
    ASSERT_EQ (editor().getEffectsWindow(), first.getComponent()) << "alive until the posted destruction runs";

    auto& second = clickFx();
    EXPECT_EQ (first, nullptr) << "the hidden window went at once";
    MessagePump::runFor (200); // the stale destruction
    EXPECT_EQ (editor().getEffectsWindow(), &second);
    EXPECT_TRUE (second.isVisible());
    EXPECT_EQ (desktopWindowsNamed ("Vocal Tools"), 1);

    second.closeButtonPressed();
    ASSERT_TRUE (MessagePump::runUntil ([this]
                                        { return editor().getEffectsWindow() == nullptr; }));
    EXPECT_EQ (desktopWindowsNamed ("Vocal Tools"), 0);
}

TEST_F (RealWindowVocalToolsWindow, ThePitchDetectorIsReadFromTheWindowsOpeningUntilItGoes)
{
    // Bound to the processor's engine, so it stays valid while the editor is closed and reopened.
    // Both ways out are tried: the close button, where the reader goes with the posted
    // destruction, and the editor's own end, where it must be gone without any pumping.
    const auto& readers = processor.engine.detectionReaders;
    EXPECT_FALSE (readers.any()) << "the editor alone reads nothing of the detector";
    auto& tools = clickFx();
    EXPECT_TRUE (readers.any());
    tools.closeButtonPressed();
    ASSERT_TRUE (MessagePump::runUntil ([this]
                                        { return editor().getEffectsWindow() == nullptr; }));
    EXPECT_FALSE (readers.any()) << "closed";

    clickFx();
    closeEditor();
    EXPECT_FALSE (readers.any()) << "gone with the editor";
    openEditor();
}

TEST_F (RealWindowVocalToolsWindow, ClosingTheEditorRemovesTheWindowOpenOrHidden)
{
    for (const bool hidden : { false, true })
    {
        SCOPED_TRACE (hidden ? "hidden" : "open");
        // In the hidden pass the close button has posted a destruction that has not run when the
        // editor goes. The window must therefore be gone right after closeEditor, and the pump
        // that follows delivers the late message with no editor there.
        juce::Component::SafePointer<FloatingToolsWindow> tools (&clickFx());
        if (hidden)
            tools->closeButtonPressed();
        closeEditor();
        EXPECT_EQ (tools, nullptr);
        MessagePump::runFor (100); // a posted destruction finds no editor
        EXPECT_EQ (desktopWindowsNamed ("Vocal Tools"), 0);
        EXPECT_TRUE (outputOf ({ "xdotool", "search", "--name", "^Vocal Tools$" }).isEmpty()) << "no window left on the display";
        openEditor();
    }
}

TEST_F (RealWindowVocalToolsWindow, TwentyCyclesOfEditorAndWindowLeaveNothingBehind)
{
    // Taken with one editor open, as SetUp leaves it. Each cycle ends with an editor reopened, so
    // the same number must come back.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        clickFx();
        // The two remainders mix the ways to end: closed and pumped (cycle 4), closed with the
        // destruction still pending (cycle 1), open and pumped (cycle 0), open and not pumped
        // (cycle 3).
        if (cycle % 3 == 1)
            editor().getEffectsWindow()->closeButtonPressed();
        if (cycle % 2 == 0)
            MessagePump::runFor (20);
        closeEditor();
        openEditor();
    }
    MessagePump::runFor (200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST_F (RealWindowVocalToolsWindow, WindowAndContentLetGoOfTheLookAndFeelBeforeTheyDie)
{
    /** A child of the content that notes the look and feel it draws with at every change, and whether it was still
        in the window then. */
    struct LookProbe : juce::Component
    {
        std::vector<std::pair<const juce::LookAndFeel*, bool>> seen;
        void lookAndFeelChanged() override { seen.push_back ({ &getLookAndFeel(), findParentComponentOfClass<FloatingToolsWindow>() != nullptr }); }
    };

    const juce::LookAndFeel* editorLook = &editor().getLookAndFeel();
    for (const bool byCloseButton : { true, false })
    {
        SCOPED_TRACE (byCloseButton ? "close button" : "editor closed");
        // Declared before the window is opened and destroyed at the end of the pass, after the
        // window has gone, so the content never holds a dead child. Clearing the notes drops what
        // adding the probe caused and leaves the changes made while closing.
        LookProbe probe;
        clickFx();
        content().addChildComponent (probe);
        probe.seen.clear();
        if (byCloseButton)
        {
            editor().getEffectsWindow()->closeButtonPressed();
            ASSERT_TRUE (MessagePump::runUntil ([this]
                                                { return editor().getEffectsWindow() == nullptr; }));
        }
        else
        {
            closeEditor();
        }
        ASSERT_FALSE (probe.seen.empty());
        // The last look noted must not be the editor's, and it must have been noted with the probe
        // still inside the window. That shows the look was taken off before the content was
        // detached.
        EXPECT_NE (probe.seen.back().first, editorLook);
        EXPECT_TRUE (probe.seen.back().second) << "told while the window still held it";
        if (! byCloseButton)
            openEditor();
    }
}

TEST_F (RealWindowVocalToolsWindow, TheIntroSpeaksOnTheFirstFxOnlyAndWaitsWhileCommentsAreOff)
{
    // The entry toggles, and comments start switched on. The first FX opens the window in silence
    // without using up the intro, so the second FX, with comments back on, still says it.
    editor().handleGearMenuResult (GearMenuModel::Ids::catComments); // off
    clickFx();
    EXPECT_FALSE (editor().getCatBubble().isVisible());

    editor().handleGearMenuResult (GearMenuModel::Ids::catComments); // on again
    clickFx();                                                       // only fronts the open window
    EXPECT_TRUE (shows (suiteIntro));
    EXPECT_DOUBLE_EQ (editor().getLastCatLineMs(), clock.highResolutionMs());

    hideBubble();
    // A full minute rules out the spacing between lines as the reason for silence. The window is
    // closed first so that this FX makes a new one, and the intro still counts as said because
    // that is kept per editor.
    clock.advance (60000.0);
    editor().getEffectsWindow()->closeButtonPressed();
    clickFx();
    MessagePump::runFor (100);
    EXPECT_FALSE (shows (suiteIntro)) << "once per editor";
}

TEST_F (RealWindowVocalToolsWindow, TheViewCommentsAdvancedOncePerEditorEssentialsByTheEightSecondRule)
{
    clickFx();
    auto& toggle = content().viewToggle;
    PeerMouse mouse (content());
    // The hand-driven clock makes the 8 second limit exact. The Advanced tip is said here at 10 s;
    // Essentials at once stays silent, at 18 s it speaks, 7.999 s later it does not, and 1 ms
    // after that it does. Later checks click twice because the first click goes to Advanced, which
    // has nothing more to say.
    clock.advance (10000.0); // past the intro

    mouse.click (toggle); // Advanced
    EXPECT_TRUE (shows (advancedTip));
    mouse.click (toggle); // Essentials at once: within 8 s of the tip
    EXPECT_TRUE (shows (advancedTip));

    clock.advance (8000.0);
    mouse.click (toggle);
    EXPECT_TRUE (shows (advancedTip)) << "the Advanced tip is not said twice; nothing else either";
    mouse.click (toggle);
    EXPECT_TRUE (shows (essentialsLine));

    clock.advance (7999.0);
    hideBubble();
    mouse.click (toggle);
    mouse.click (toggle);
    EXPECT_FALSE (shows (essentialsLine)) << "less than 8 s after the last line";
    clock.advance (1.0);
    mouse.click (toggle);
    mouse.click (toggle);
    EXPECT_TRUE (shows (essentialsLine));
}

TEST_F (RealWindowVocalToolsWindow, EveryFindKeyStartAsksTheProcessorAndTheTipSpeaksOnce)
{
    // The flag belongs to the processor's context. It is cleared before each start, as a value
    // left from the first would satisfy the second check. The content's callback is called
    // directly, so no listening has to run its course; the request must be made both times, the
    // tip spoken on the first alone.
    auto& request = *processor.editorContext().findKeyRequest;
    clickFx();
    clock.advance (10000.0);
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE (start);
        request.store (false);
        hideBubble();
        MessagePump::runFor (50);
        content().onFindKeyStarted();
        EXPECT_TRUE (request.load());
        EXPECT_EQ (shows (findKeyTip), start == 0);
    }
}

TEST_F (RealWindowVocalToolsWindow, TheModuleViewTipSpeaksOnlyWhileTheWindowShows)
{
    // Each 10 s step keeps the spacing between lines from being the cause of a silence. The type
    // goes back to 0 before it is set to 3 again, since setting the value it already has would be
    // no change of module.
    clock.advance (10000.0);
    hostSets (Id::effectType, 3.0f);
    EXPECT_FALSE (shows (reverbViewLine)) << "no window";

    clickFx();
    hideBubble();
    clock.advance (10000.0);
    hostSets (Id::effectType, 0.0f);
    clock.advance (10000.0);
    hostSets (Id::effectType, 3.0f);
    EXPECT_TRUE (shows (reverbViewLine));

    hideBubble();
    // Nothing is pumped after this, so the window object still exists, hidden, while the type
    // changes. Silence here shows that visibility decides, not whether there is a window.
    editor().getEffectsWindow()->closeButtonPressed();
    clock.advance (10000.0);
    hostSets (Id::effectType, 0.0f);
    clock.advance (10000.0);
    hostSets (Id::effectType, 3.0f);
    EXPECT_FALSE (shows (reverbViewLine)) << "closed, its destruction still to come";
}

TEST_F (RealWindowVocalToolsWindow, OnX11TheWindowIsManagedAboveItsEditorOffTheTaskbarAndLeavesTheKeyboardToTheEditor)
{
    // FX clicked on the display, as a person does.
    auto& fx = editor().getHeaderBar().getFxButton();
    ASSERT_TRUE (clickOnScreen (onScreen (fx, fx.getLocalBounds().getCentre())));
    ASSERT_TRUE (MessagePump::runUntil ([this]
                                        { return editor().getEffectsWindow() != nullptr; }));
    ASSERT_TRUE (toolsWindowShows());
    auto& tools = *editor().getEffectsWindow();
    MessagePump::runFor (300);
    EXPECT_TRUE (opened->window.peer().isFocused()) << "FX leaves the keyboard with the editor";

    const auto id = windowId (tools);
    // A window with override redirect bypasses the window manager. The properties below mean
    // something only for a managed one, so this is checked first.
    EXPECT_TRUE (outputOf ({ "xwininfo", "-id", id }).contains ("Override Redirect State: no"));
    const auto properties = outputOf ({ "xprop", "-id", id, "_NET_WM_STATE", "WM_HINTS", "WM_TRANSIENT_FOR" });
    EXPECT_TRUE (properties.contains ("_NET_WM_STATE_SKIP_TASKBAR")) << properties;
    EXPECT_FALSE (properties.contains ("_NET_WM_STATE_ABOVE")) << "not above every window: " << properties;
    // xprop prints the id in hexadecimal; the first two characters, "0x", are dropped before it is
    // read as a number and compared with the editor peer's handle.
    EXPECT_EQ (properties.fromFirstOccurrenceOf ("window id # ", false, false).upToFirstOccurrenceOf ("\n", false, false).trim().substring (2).getHexValue64(),
               (juce::int64) (juce::pointer_sized_uint) opened->window.peer().getNativeHandle())
        << "transient for the editor's window: " << properties;
    EXPECT_TRUE (properties.contains ("Client accepts input or input focus: False")) << properties;

    // A click on the editor's window raises it, yet the tools window stays above it where they overlap.
    const auto toolsOnScreen = onScreen (tools);
    const auto editorOnScreen = onScreen (editor());
    const auto overlap = toolsOnScreen.getIntersection (editorOnScreen);
    ASSERT_FALSE (overlap.isEmpty());
    // Four pixels above the editor's bottom edge, where the tools window is expected not to reach.
    // The assertion after it guards this, as a click landing on the tools window would prove
    // nothing about raising the editor.
    const juce::Point<int> onEditorOnly (editorOnScreen.getCentreX(), editorOnScreen.getBottom() - 4);
    ASSERT_FALSE (toolsOnScreen.contains (onEditorOnly));
    ASSERT_TRUE (clickOnScreen (onEditorOnly));
    MessagePump::runFor (300);

    const auto shot = saveScreenshot ("vocal-tools-window-over-the-clicked-editor");
    ASSERT_FALSE (shot == juce::File());
    const auto screen = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (screen.isValid());
    // The content is painted a second time off screen at scale 1, and the centre of the overlap is
    // compared with the screenshot. Subtracting the content's place on the display turns the probe
    // into the content's own coordinates. Had the editor come out on top, the screenshot would
    // hold its pixel there instead.
    const auto painted = Painting::of (content(), 1.0f, juce::Colours::black);
    const auto probe = overlap.getCentre();
    EXPECT_TRUE (pixelIs (painted, (probe - onScreen (content(), {})).toFloat(), screen.getPixelAt (probe.x, probe.y)))
        << "the tools window's own pixel at " << probe.toString();

    // A click in the tools window (on its heading) leaves the keyboard with the editor.
    ASSERT_TRUE (opened->window.waitUntilShown());
    const auto heading = onScreen (content(), content().getCreativeHeaderArea().getCentre());
    ASSERT_TRUE (clickOnScreen (heading));
    MessagePump::runFor (300);
    EXPECT_TRUE (opened->window.peer().isFocused()) << "a click in the tools window";
}

TEST_F (RealWindowVocalToolsWindow, TheWindowOpensOverTheEditorWithinTheDisplayAndIsSaved)
{
    // The runner's displays: 1280 x 800 (gui_real_windows), 1400 x 1300 (..._large) and 800 x 600 (..._narrow).
    const auto user = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    auto& tools = clickFx();
    ASSERT_TRUE (toolsWindowShows());
    MessagePump::runFor (200);

    // A 12 pixel margin is kept on each side. A user area of 800 x 600 leaves 776 x 576, so both
    // sides shrink to fit; one of 1280 x 800 leaves 1256 x 776, and the window keeps its 820 x
    // 650.
    const auto usable = user.reduced (12);
    EXPECT_EQ (tools.getWidth(), std::min (820, usable.getWidth()));
    EXPECT_EQ (tools.getHeight(), std::min (650, usable.getHeight()));
    EXPECT_TRUE (usable.contains (onScreen (tools))) << onScreen (tools).toString() << " in " << usable.toString();
    EXPECT_TRUE (onScreen (tools).intersects (onScreen (editor())));
    EXPECT_FALSE (saveScreenshot ("vocal-tools-window-" + juce::String (user.getWidth()) + "x" + juce::String (user.getHeight())) == juce::File());
}

TEST_F (RealWindowVocalToolsWindow, ARealClickOnTheCloseButtonClosesTheWindowThatNeverTookTheKeyboard)
{
    auto& tools = clickFx();
    ASSERT_TRUE (toolsWindowShows());
    MessagePump::runFor (300);
    // Asserted before the click, as the point is that the button works in a window that is not
    // active. A button that needed an active window would ignore the click below.
    ASSERT_FALSE (tools.isActiveWindow()) << "it never takes the keyboard, so it is never the active window";
    auto* close = tools.getCloseButton();
    ASSERT_NE (close, nullptr);
    EXPECT_TRUE (close->isEnabled());
    EXPECT_FALSE (saveScreenshot ("vocal-tools-window-close-button") == juce::File());

    ASSERT_TRUE (clickOnScreen (onScreen (*close, close->getLocalBounds().getCentre())));
    EXPECT_TRUE (MessagePump::runUntil ([this]
                                        { return editor().getEffectsWindow() == nullptr; },
                                        3000))
        << "the click on the close button closed the window";
    EXPECT_TRUE (outputOf ({ "xdotool", "search", "--name", "^Vocal Tools$" }).isEmpty()) << "no window left on the display";
    EXPECT_TRUE (opened->window.peer().isFocused()) << "the keyboard stayed with the editor";
}

TEST_F (RealWindowVocalToolsWindow, TheWindowStaysAboveItsEditorOnlyAndAWindowOpenedLaterGoesOverIt)
{
    auto& tools = clickFx();
    ASSERT_TRUE (toolsWindowShows());
    const auto toolsId = windowId (tools);
    const auto editorId = windowId (opened->window.peer().getComponent());

    // Another program's window, opened afterwards over the same place.
    juce::Component other;
    other.setSize (500, 400);
    // Offset by 60 pixels so that it overlaps the tools window without hiding it whole. Declared
    // after its content, it is destroyed before it.
    DesktopWindow unrelated (other, "Unrelated", onScreen (tools).getPosition() + juce::Point<int> (60, 60));
    ASSERT_TRUE (unrelated.waitUntilShown());
    MessagePump::runFor (300);
    const auto unrelatedId = windowId (other);
    auto order = stackingOrder();
    EXPECT_LT (order.indexOf (editorId), order.indexOf (toolsId)) << order.joinIntoString (" ");
    EXPECT_LT (order.indexOf (toolsId), order.indexOf (unrelatedId)) << "the newer window is on top: " << order.joinIntoString (" ");
    EXPECT_FALSE (saveScreenshot ("vocal-tools-window-under-a-later-window") == juce::File());

    // A click on the editor raises it and, with it, its tools window: both above the other program's window.
    const auto editorOnScreen = onScreen (editor());
    // Near the left edge this time, to stay clear of the other window as well as the tools window.
    // Both assertions hold the point to that before the click.
    const juce::Point<int> onEditorOnly (editorOnScreen.getX() + 20, editorOnScreen.getBottom() - 4);
    ASSERT_FALSE (onScreen (tools).contains (onEditorOnly));
    ASSERT_FALSE (onScreen (other).contains (onEditorOnly));
    ASSERT_TRUE (clickOnScreen (onEditorOnly));
    MessagePump::runFor (300);
    order = stackingOrder();
    EXPECT_LT (order.indexOf (unrelatedId), order.indexOf (editorId)) << order.joinIntoString (" ");
    EXPECT_LT (order.indexOf (editorId), order.indexOf (toolsId)) << order.joinIntoString (" ");
}

TEST_F (RealWindowVocalToolsWindow, AHiddenEditorHidesTheWindowAndHoldsItsTimersUntilItShowsAgain)
{
    // A host that closes its plug-in window hides (unmaps) it; the editor inside may also be hidden as a component.
    struct Case
    {
        // The label names the pass in failure messages. The function hides or shows the editor in
        // one particular way, so the checks below run unchanged for both.
        const char* what;
        std::function<void (bool shown)> setShown;
    };
    // The first case goes through xdotool, so the window is unmapped from outside with no call on
    // the component; the second hides the component itself inside a window that stays mapped.
    const Case cases[] = {
        { "the window around the editor unmapped", [this] (bool shown)
          { outputOf ({ "xdotool", shown ? "windowmap" : "windowunmap", windowId (opened->window.peer().getComponent()) }); } },
        { "the editor hidden", [this] (bool shown)
          { editor().setVisible (shown); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& tools = clickFx();
        ASSERT_TRUE (toolsWindowShows());
        const auto toolsId = windowId (tools);
        const auto toolsOnScreen = onScreen (tools);
        auto& scope = editor().getScopeArea();
        ASSERT_TRUE (UiTick::isRunning (scope));
        ASSERT_TRUE (UiTick::isRunning (content()));
        // Must not be empty, or the comparison after showing again could match two missing
        // properties.
        const auto toolsKeptAbove = transientFor (toolsId);
        ASSERT_NE (toolsKeptAbove, juce::String());

        c.setShown (false);
        // Hiding takes effect through the message loop, so it is awaited. Once the native window
        // is gone xwininfo reports no map state for the old id, which counts as not viewable.
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return ! tools.isVisible() && ! isViewable (toolsId); },
                                            3000))
            << "the tools window hides with the editor";
        EXPECT_FALSE (UiTick::isRunning (scope)) << "the scope no longer ticks";
        EXPECT_FALSE (UiTick::isRunning (editor().getMeterStripArea()));
        EXPECT_FALSE (UiTick::isRunning (content()));
        EXPECT_EQ (editor().getEffectsWindow(), &tools) << "hidden, not closed";
        EXPECT_FALSE (tools.isOnDesktop()) << "its window is gone, and with it the framework's work at each refresh";

        c.setShown (true);
        // The id is read afresh here, since the window left the desktop and comes back with a new
        // native handle; toolsId belongs to the old one. The check for being on the desktop comes
        // first because windowId needs a peer.
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return tools.isVisible() && tools.isOnDesktop() && isViewable (windowId (tools)) && UiTick::isRunning (scope); },
                                            3000))
            << "both back, and the scope ticks again";
        EXPECT_TRUE (UiTick::isRunning (content()));
        EXPECT_EQ (transientFor (windowId (tools)), toolsKeptAbove) << "above the editor's window as before";
        EXPECT_EQ (onScreen (tools).getPosition(), toolsOnScreen.getPosition()) << "where it was";
        EXPECT_TRUE (editor().isVocalToolsWindowVisible());
        // Closed and awaited so that the next case starts from a newly opened window.
        tools.closeButtonPressed();
        ASSERT_TRUE (MessagePump::runUntil ([this]
                                            { return editor().getEffectsWindow() == nullptr; }));
    }
}
