#pragma once

#include "editor/EditorScale.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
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
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;

    explicit EditorFixture (bool openNow = true)
    {
        if (openNow)
            open();
    }

    CorvaneAudioProcessorEditor& open()
    {
        editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);
        return *editor;
    }
};
