#pragma once

#include "editor/EditorDialogs.h"

#include <memory>

class PresetManager;

/** The editor's export of the current settings: a save dialog for an XML file that asks before it replaces one, the
    export through the preset store, and a message box with the outcome. Deleting this object closes its dialog, and
    a result that arrives once it is gone is ignored. */
class SettingsExportDialog
{
public:
    SettingsExportDialog (PresetManager& presets, EditorDialogs& dialogs);

    /** Opens the save dialog asynchronously and returns at once. */
    void open();

private:
    void finish (const juce::File& chosen);

    PresetManager& presets;
    EditorDialogs& dialogs;
    std::unique_ptr<EditorDialogs::OpenDialog> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SettingsExportDialog)
    JUCE_DECLARE_NON_COPYABLE (SettingsExportDialog)
};
