/*
 * Saves the current settings to a file the user picks: open shows the dialog, and its callback
 * passes the choice to finish, which exports and reports the outcome.
 */
#include "editor/SettingsExportDialog.h"

#include "state/PresetManager.h"

SettingsExportDialog::SettingsExportDialog (PresetManager& presetsToUse, EditorDialogs& dialogsToUse)
    : presets (presetsToUse),
      dialogs (dialogsToUse)
{
}

void SettingsExportDialog::open()
{
    // The handle stays in a member because dropping it closes the dialog.
    chooser = dialogs.chooseFileToSave (
        { "Export Corvane settings",
          juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvane-current-settings.xml"),
          "*.xml",
          true },
        [owner = juce::WeakReference<SettingsExportDialog> (this)] (const juce::File& chosen)
        {
            if (owner != nullptr)
                owner->finish (chosen);
        });
}

void SettingsExportDialog::finish (const juce::File& chosen)
{
    // An empty choice ends here without an export or a message.
    if (chosen == juce::File())
        return;

    using Icon = EditorDialogs::Icon;
    if (presets.exportCurrentSettings (chosen))
        dialogs.show ({ Icon::information, "Settings exported", "Your current Corvane settings were exported.", true });
    else
        dialogs.show ({ Icon::warning, "Export failed", presets.getLastStatus(), true });
}
