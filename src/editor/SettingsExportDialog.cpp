#include "editor/SettingsExportDialog.h"

#include "state/PresetManager.h"

SettingsExportDialog::SettingsExportDialog (PresetManager& presetsToUse, MessageSink sink)
    : presets (presetsToUse),
      showMessage (std::move (sink))
{
}

void SettingsExportDialog::open()
{
    auto handler = beginDialog();
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync (flags, [handler] (const juce::FileChooser& finished)
                          { handler (finished.getResult()); });
}

std::function<void (const juce::File&)> SettingsExportDialog::beginDialog()
{
    chooser = std::make_unique<juce::FileChooser> (
        "Export Corvane settings",
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvane-current-settings.xml"),
        "*.xml");

    const auto number = ++dialogNumber;
    return [owner = juce::WeakReference<SettingsExportDialog> (this), number] (const juce::File& chosen)
    {
        if (owner != nullptr && owner->dialogNumber == number)
            owner->finish (chosen);
    };
}

void SettingsExportDialog::finish (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    if (presets.exportCurrentSettings (chosen))
        showMessage (true, "Settings exported", "Your current Corvane settings were exported.");
    else
        showMessage (false, "Export failed", presets.getLastStatus());
}

void SettingsExportDialog::showMessageBox (bool ok, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (ok ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon,
                                            title,
                                            text);
}
