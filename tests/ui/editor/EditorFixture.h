#pragma once

#include "editor/EditorScale.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/common/UiRandom.h"
#include "ui/rig/ManualUiClock.h"

#include <memory>

/** A display list that a test sets, in place of the desktop's for the life of the object. */
class FakeDisplays final : public EditorScale::DisplaySource
{
public:
    EditorScale::DisplayList list;

    EditorScale::DisplayList displays() const override { return list; }

    /** One display with a user area of that size and no insets. */
    void setSingle (int width, int height)
    {
        list = { { { { 0, 0, width, height }, { 0, 0, width, height }, {} } }, 0 };
    }

private:
    EditorScale::DisplaySource::Replacement replacement { *this };
};

/** A processor and its editor, on a stopped clock and a display list the test sets (none at first). The editor
    opens with the fixture unless the test asks to open it later. */
struct EditorFixture
{
    ManualUiClock clock { 100000.0 };
    FakeDisplays displays;
    CorvaneAudioProcessor processor;
    EditorDialogs* dialogs = nullptr; // in place of the editor's windows when set
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;

    explicit EditorFixture (bool openNow = true)
    {
        if (openNow)
            open();
    }

    /** Opens the editor at once with these dialogs in place of its windows. */
    explicit EditorFixture (EditorDialogs& inPlaceOfWindows) : dialogs (&inPlaceOfWindows) { open(); }

    CorvaneAudioProcessorEditor& open()
    {
        editor = std::make_unique<CorvaneAudioProcessorEditor> (processor, dialogs);
        return *editor;
    }
};

/** An editor for the mascot's tests: on a stopped clock, with a seeded chance and no welcome bubble in the way, and
    cat comments on unless the test asks otherwise. */
struct MascotFixture
{
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    juce::Random seeded { 46 };
    UiRandom::Replacement chance { seeded };
    EditorFixture f { false };

    explicit MascotFixture (bool catComments = true)
    {
        if (! catComments)
            f.processor.parameters.state.setProperty ("catCommentsEnabled", 0, nullptr);
        f.open();
    }

    CorvaneAudioProcessorEditor& editor() { return *f.editor; }
    CatBubbleComponent& bubble() { return f.editor->getCatBubble(); }
    bool shows (const juce::String& text) { return bubble().isVisible() && bubble().getText() == text; }

    /** Sets a parameter to a plain value as the host would, from the message thread. */
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = f.processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
};
