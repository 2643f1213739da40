#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PresetManager;

/** The editor's export of the current settings: a save dialog for an XML file, the export through the preset store,
    and a message box with the outcome. The editor owns one; opening the dialog again closes the one still open, and
    only the latest dialog's result is handled. */
class SettingsExportDialog
{
public:
    /** Shows the outcome of an export: its success, a title and a text. */
    using MessageSink = std::function<void (bool ok, const juce::String& title, const juce::String& text)>;

    explicit SettingsExportDialog (PresetManager& presets, MessageSink showMessage = showMessageBox);

    /** Opens the save dialog asynchronously and returns at once. */
    void open();

    /** Makes the dialog that opens next, closing the earlier one, and returns the handler of its result: it takes the
        chosen file (none when the user cancelled) and does nothing once another dialog was made or this object is
        gone. `open` hands it the chooser's result. */
    std::function<void (const juce::File&)> beginDialog();

    /** An asynchronous message box without a parent: information icon on success, warning icon on failure. */
    static void showMessageBox (bool ok, const juce::String& title, const juce::String& text);

private:
    void finish (const juce::File& chosen);

    PresetManager& presets;
    MessageSink showMessage;
    std::unique_ptr<juce::FileChooser> chooser;
    int dialogNumber = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SettingsExportDialog)
    JUCE_DECLARE_NON_COPYABLE (SettingsExportDialog)
};
