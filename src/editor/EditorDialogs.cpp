/*
 * Builds each dialog, shows it without blocking and turns the button's number into the answer its
 * handler expects. The alert windows all pass through open, which lists them so the destructor can
 * close them and guards the answer against a window or owner that has gone. The save chooser takes
 * another path: the caller owns it through the returned handle and closes it by deleting that.
 */
#include "editor/EditorDialogs.h"

namespace
{
juce::MessageBoxIconType iconOf (EditorDialogs::Icon icon)
{
    switch (icon)
    {
        case EditorDialogs::Icon::information:
            return juce::MessageBoxIconType::InfoIcon;
        case EditorDialogs::Icon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case EditorDialogs::Icon::none:
            break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

// Ties the chooser's life to the handle: a juce::FileChooser has to stay alive while its
// asynchronous dialog is open, and deleting the handle through its virtual destructor ends both.
struct OpenFileChooser final : EditorDialogs::OpenDialog
{
    explicit OpenFileChooser (const EditorDialogs::SaveFileRequest& request)
        : chooser (request.title, request.proposedFile, request.filePattern)
    {
    }

    juce::FileChooser chooser;
};
} // namespace

AsyncEditorDialogs::AsyncEditorDialogs (juce::Component& associatedComponent) : associated (associatedComponent)
{
}

// An entry whose window has already gone reads as null, and deleting null does nothing.
AsyncEditorDialogs::~AsyncEditorDialogs()
{
    // Deleting a window ends its modal state; the answer that follows finds this object gone.
    for (auto& window : openWindows)
        delete window.getComponent();
}

void AsyncEditorDialogs::open (std::unique_ptr<juce::AlertWindow> window, std::function<void (int, juce::AlertWindow&)> answered)
{
    window->setLookAndFeel (&associated.getLookAndFeel());
    // The raw pointer is handed over to the modal state below, whose last argument has the window
    // deleted once it is dismissed.
    auto* shown = window.release();
    openWindows.removeIf ([] (const auto& w)
                          { return w == nullptr; });
    openWindows.add (shown);

    // The callback can outlast both objects, so it holds weak pointers to them and its own copy of
    // the handler.
    auto callback = [owner = juce::WeakReference<AsyncEditorDialogs> (this), safeWindow = juce::Component::SafePointer<juce::AlertWindow> (shown), answered] (int result)
    {
        if (owner == nullptr || safeWindow == nullptr)
            return;
        // The window leaves the list before the handler runs, so a handler that destroys this
        // object does not also delete the window it was just handed.
        owner->openWindows.removeAllInstancesOf (safeWindow);
        answered (result, *safeWindow);
    };
    shown->enterModalState (true, juce::ModalCallbackFunction::create (std::move (callback)), true);
}

void AsyncEditorDialogs::askForText (const TextQuestion& question, std::function<void (std::optional<juce::String>)> answered)
{
    auto window = std::make_unique<juce::AlertWindow> (question.title, question.message, juce::MessageBoxIconType::NoIcon, &associated);
    window->addTextEditor (textFieldName, question.initialText, question.fieldLabel);
    window->addButton (question.confirmButton, 1);
    window->addButton (question.cancelButton, 0);
    // A result other than 1 counts as cancelled and gives no value, while confirming an empty
    // field still gives an empty string.
    open (std::move (window), [answered] (int result, juce::AlertWindow& shown)
          { answered (result == 1 ? std::optional (shown.getTextEditorContents (textFieldName)) : std::nullopt); });
}

void AsyncEditorDialogs::confirm (const Confirmation& question, std::function<void (bool)> answered)
{
    auto window = std::make_unique<juce::AlertWindow> (question.title, question.message, iconOf (question.icon), &associated);
    window->addButton (question.confirmButton, 1);
    window->addButton (question.cancelButton, 0);
    open (std::move (window), [answered] (int result, juce::AlertWindow&)
          { answered (result == 1); });
}

void AsyncEditorDialogs::show (const Message& message)
{
    auto window = std::make_unique<juce::AlertWindow> (message.title, message.text, iconOf (message.icon),
                                                       message.standsAlone ? nullptr : &associated);
    // Return and Escape both press the single button, so the keyboard can close the message either
    // way.
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    open (std::move (window), [] (int, juce::AlertWindow&) {});
}

std::unique_ptr<EditorDialogs::OpenDialog> AsyncEditorDialogs::chooseFileToSave (const SaveFileRequest& request,
                                                                                 std::function<void (const juce::File&)> chosen)
{
    auto dialog = std::make_unique<OpenFileChooser> (request);
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | (request.asksBeforeReplacing ? juce::FileBrowserComponent::warnAboutOverwriting : 0);
    // The handler is not tied to this object, and the dialog is not in openWindows. Dropping the
    // returned handle closes the chooser at once.
    dialog->chooser.launchAsync (flags, [chosen] (const juce::FileChooser& finished)
                                 { chosen (finished.getResult()); });
    return dialog;
}
