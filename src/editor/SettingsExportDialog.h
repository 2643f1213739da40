#pragma once

#include "editor/EditorDialogs.h"

#include <memory>

class PresetManager;

/** The editor's export of the current settings: a save dialog for an XML file, the export through the preset store,
    and a message box with the outcome. Opening the dialog again closes the one still open, and only the latest
    dialog's result is handled; a result that arrives once this object is gone is ignored. */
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
    int dialogNumber = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SettingsExportDialog)
    JUCE_DECLARE_NON_COPYABLE (SettingsExportDialog)
};
