/*
 * Drives the save and delete conversations for user presets as chains of asynchronous dialogs. A
 * typed name is trimmed, sanitised and checked against the existing files, and the save follows
 * either at once or after a confirmed overwrite. Each callback holds only a weak reference and
 * tests it before touching the object.
 */
#include "editor/UserPresetDialogs.h"

#include "state/PresetManager.h"

namespace
{
using Icon = EditorDialogs::Icon;

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }
} // namespace

UserPresetDialogs::UserPresetDialogs (PresetManager& presetsToUse, EditorDialogs& dialogsToUse)
    : presets (presetsToUse),
      dialogs (dialogsToUse)
{
}

void UserPresetDialogs::askToSave()
{
    dialogs.askForText ({ "Save Preset", "Enter a name for the preset:", "Preset name:", presets.getCurrentPresetName(), "Save", "Cancel" },
                        [self = juce::WeakReference<UserPresetDialogs> (this)] (std::optional<juce::String> text)
                        {
                            // No text means that the question was cancelled, which differs from an
                            // empty name: that goes on and gets the message about an invalid name.
                            if (self != nullptr && text.has_value())
                                self->saveTypedName (text->trim());
                        });
}

void UserPresetDialogs::saveTypedName (const juce::String& typed)
{
    // Sanitising comes first, so that the file looked up here and the one written by save have the
    // same name.
    const auto name = PresetManager::sanitizePresetName (typed);
    if (name.isEmpty())
    {
        dialogs.show ({ Icon::information, "Save Preset", "Preset name is invalid. Please use letters/numbers and avoid reserved filename characters." });
        return;
    }

    if (! presets.getPresetFileForName (name).existsAsFile())
    {
        // Passes false, as nobody has agreed to replace a file; only the confirmed path below
        // passes true.
        save (typed, name, false);
        return;
    }

    dialogs.confirm ({ Icon::warning, "Overwrite Preset?", "A preset named " + quoted (name) + " already exists.", "Overwrite", "Cancel" },
                     [self = juce::WeakReference<UserPresetDialogs> (this), typed, name] (bool overwrite)
                     {
                         if (self != nullptr && overwrite)
                             self->save (typed, name, true);
                     });
}

// Takes the typed text as well, only to tell the user when the stored name differs from it.
void UserPresetDialogs::save (const juce::String& typed, const juce::String& name, bool overwrite)
{
    if (! presets.savePreset (name, overwrite))
        dialogs.show ({ Icon::information, "Save Preset", "Could not save preset to disk." });
    else if (name != typed)
        dialogs.show ({ Icon::information, "Preset Saved", "Saved as " + quoted (name) + " (name was sanitized for file safety)." });
}

void UserPresetDialogs::askToDelete (const juce::File& listedFile)
{
    const auto listedName = listedFile.getFileNameWithoutExtension();
    // The file is captured by value, so the answer acts on the file that was asked about even if
    // the menu's list has changed since.
    dialogs.confirm ({ Icon::warning, "Delete Preset?", "Delete user preset " + quoted (listedName) + "? This cannot be undone.", "Delete", "Cancel" },
                     [self = juce::WeakReference<UserPresetDialogs> (this), listedFile, listedName] (bool confirmed)
                     {
                         if (self == nullptr || ! confirmed)
                             return;
                         if (! self->presets.deleteUserPresetFile (listedFile))
                             self->dialogs.show ({ Icon::warning, "Delete Preset", "Could not delete preset " + quoted (listedName) + "." });
                     });
}
