#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

/** The processor's editor in a desktop window of its own titled "Corvane", as a host opens it. */
struct EditorWindow
{
    explicit EditorWindow (CorvaneAudioProcessor& processor) : editor (processor), window (editor, "Corvane") {}

    /** Runs posted work until the window is on the screen and the scale check that the editor's constructor posts
        has run. */
    [[nodiscard]] bool waitUntilShown()
    {
        if (! window.waitUntilShown())
            return false;
        MessagePump::runFor (200);
        return true;
    }

    CorvaneAudioProcessorEditor editor;
    DesktopWindow window;
};
