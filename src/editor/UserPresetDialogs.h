#pragma once

#include "editor/EditorDialogs.h"

class PresetManager;

/** The gear menu's user preset dialogs: saving the current settings under a typed name (asking before a preset of that
    name is replaced) and deleting a listed preset after a confirmation, with their outcomes in message boxes. An
    answer that arrives once this object is gone does nothing. Message thread only. */
class UserPresetDialogs
{
public:
    UserPresetDialogs (PresetManager& presets, EditorDialogs& dialogs);

    /** Asks for a name, offering the current preset's, and saves under its sanitised form. */
    void askToSave();

    /** Asks before deleting exactly the file that the menu listed. */
    void askToDelete (const juce::File& listedFile);

private:
    void saveTypedName (const juce::String& typed);
    void save (const juce::String& typed, const juce::String& name, bool overwrite);

    PresetManager& presets;
    EditorDialogs& dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UserPresetDialogs)
    JUCE_DECLARE_NON_COPYABLE (UserPresetDialogs)
};
