#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/common/UiTick.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace
{
juce::String idOf (const juce::ComponentPeer& peer) { return juce::String ((juce::pointer_sized_uint) peer.getNativeHandle()); }

/** The window system's facts about a window: its parent, where it is in its parent and on the screen, and whether it
    can be seen. */
struct WindowFacts
{
    juce::String parentId;
    juce::Point<int> inParent;
    juce::Rectangle<int> onScreen;
    bool viewable = false;

    static WindowFacts of (const juce::String& id)
    {
        const auto info = outputOf ({ "xwininfo", "-id", id });
        const auto tree = outputOf ({ "xwininfo", "-id", id, "-tree" });
        const auto read = [&info] (const char* key)
        { return info.fromFirstOccurrenceOf (key, false, false).trim().getIntValue(); };
        const auto parentHex = tree.fromFirstOccurrenceOf ("Parent window id: 0x", false, false).initialSectionContainingOnly ("0123456789abcdef");
        return { juce::String (parentHex.getHexValue64()),
                 { read ("Relative upper-left X:"), read ("Relative upper-left Y:") },
                 { read ("Absolute upper-left X:"), read ("Absolute upper-left Y:"), read ("Width:"), read ("Height:") },
                 info.contains ("Map State: IsViewable") };
    }
};

bool setMapped (const juce::String& id, bool mapped) { return outputOf ({ "xdotool", mapped ? "windowmap" : "windowunmap", "--sync", id }).isEmpty(); }

/** The colours of a grid of points every 16 px inside the area of the screen (as far as it is on the screen), from a
    screenshot. */
juce::Array<juce::Colour> coloursShown (juce::Rectangle<int> area)
{
    const auto screen = juce::ImageFileFormat::loadFrom (saveScreenshot ("embedded-editor-shown-again"));
    area = area.getIntersection (screen.getBounds());
    juce::Array<juce::Colour> colours;
    for (int y = area.getY() + 8; y < area.getBottom(); y += 16)
        for (int x = area.getX() + 8; x < area.getRight(); x += 16)
            colours.add (screen.getPixelAt (x, y).withAlpha (1.0f));
    return colours;
}

/** A plug-in host's window, painted in a colour the editor never draws, with the editor of a plug-in made for a
    wrapper embedded in it as the framework's wrappers embed one on Linux: the editor in a component of its own, put on
    the desktop inside the host's window. */
class HostWithEmbeddedEditor
{
public:
    static inline const juce::Colour hostColour { 0xffff00ff };

    explicit HostWithEmbeddedEditor (juce::AudioProcessor::WrapperType wrapper) : processor (madeFor (wrapper)), editor (*processor)
    {
        embedded.setTopLeftPosition (20, 20);
        embedded.addToDesktop (0, host->peer().getNativeHandle());
        embedded.setVisible (true);
    }

    struct Plain : juce::Component
    {
        Plain (juce::Colour c, juce::Rectangle<int> size) : colour (c) { setBounds (size); }
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    };

    /** The wrapper's own component: opaque, black where the editor does not cover it, of the size the editor shows
        at (its scale included). */
    struct Wrapper : juce::Component
    {
        explicit Wrapper (juce::Component& shown) : editor (shown)
        {
            setOpaque (true);
            addAndMakeVisible (editor);
            childBoundsChanged (&editor);
        }
        ~Wrapper() override { removeChildComponent (&editor); }
        void childBoundsChanged (juce::Component*) override { setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight()); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        juce::Component& editor;
    };

    Plain hostContent { hostColour, { 1000, 1200 } };
    std::optional<DesktopWindow> host { std::in_place, hostContent, "Host" }; // reset: the host's window is gone
    std::unique_ptr<CorvaneAudioProcessor> processor;
    CorvaneAudioProcessorEditor editor;
    Wrapper embedded { editor }; // leaves the host's window first

private:
    static std::unique_ptr<CorvaneAudioProcessor> madeFor (juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto made = std::make_unique<CorvaneAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return made;
    }
};

class RealWindowEmbeddedEditor : public RealWindowTest
{
protected:
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
};
} // namespace

TEST_F (RealWindowEmbeddedEditor, AHostHidingItsWindowTakesAVst3EditorsWindowOffTheDesktopUntilItShowsItAgain)
{
    // A VST3 host knows the editor's window only as a child of its own; an LV2 host is handed that very window and
    // keeps using it, so there it stays.
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool takenOff;
    };
    for (const auto [wrapper, takenOff] : { Case { juce::AudioProcessor::wrapperType_VST3, true }, Case { juce::AudioProcessor::wrapperType_LV2, false } })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        HostWithEmbeddedEditor hosted (wrapper);
        ASSERT_TRUE (hosted.host->waitUntilShown());
        auto& embedded = hosted.embedded;
        const auto hostId = idOf (hosted.host->peer());
        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return WindowFacts::of (idOf (*embedded.getPeer())).viewable; }));
        const auto before = WindowFacts::of (idOf (*embedded.getPeer()));
        ASSERT_EQ (before.parentId, hostId);
        auto& scope = hosted.editor.getScopeArea();
        ASSERT_TRUE (UiTick::isRunning (scope));

        ASSERT_TRUE (setMapped (hostId, false));
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return hosted.editor.areInterfaceTimersHeld(); },
                                            3000));
        MessagePump::runFor (600);
        EXPECT_FALSE (UiTick::isRunning (scope));
        EXPECT_EQ (embedded.isOnDesktop(), ! takenOff) << "off the desktop, its window costs the framework nothing at each refresh";

        ASSERT_TRUE (setMapped (hostId, true));
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return UiTick::isRunning (scope) && embedded.getPeer() != nullptr; },
                                            3000))
            << "back, and the scope ticks again";
        ASSERT_NE (embedded.getPeer(), nullptr);
        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return WindowFacts::of (idOf (*embedded.getPeer())).viewable; }));
        const auto after = WindowFacts::of (idOf (*embedded.getPeer()));
        EXPECT_EQ (after.parentId, hostId) << "in the host's window it was in";
        EXPECT_EQ (after.inParent, before.inParent);
        EXPECT_EQ (after.onScreen.getWidth(), before.onScreen.getWidth());
        EXPECT_EQ (after.onScreen.getHeight(), before.onScreen.getHeight());
        EXPECT_TRUE (hosted.editor.isShowing());
        MessagePump::runUntilQuiet();
        const auto shown = coloursShown (after.onScreen);
        ASSERT_FALSE (shown.isEmpty());
        EXPECT_FALSE (shown.contains (HostWithEmbeddedEditor::hostColour)) << "the editor's window is drawn all over";
        EXPECT_LT (std::count (shown.begin(), shown.end(), juce::Colours::black), shown.size() / 10) << "with the editor";
    }
}

TEST_F (RealWindowEmbeddedEditor, AnEditorOffTheDesktopOutlivesTheHostsWindowGoingAway)
{
    // A host may destroy its window before it closes the editor: the editor keeps looking for a window that is gone.
    HostWithEmbeddedEditor hosted (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE (hosted.host->waitUntilShown());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return hosted.embedded.getPeer() != nullptr && WindowFacts::of (idOf (*hosted.embedded.getPeer())).viewable; }));
    ASSERT_TRUE (setMapped (idOf (hosted.host->peer()), false));
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! hosted.embedded.isOnDesktop(); },
                                        3000));

    hosted.host.reset();
    MessagePump::runFor (1000);
    EXPECT_FALSE (hosted.embedded.isOnDesktop());
    EXPECT_TRUE (hosted.editor.areInterfaceTimersHeld());
}
