#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** Every dialog the editor opens: a text question, a confirmation, a message box and the file chooser of a save. All
    are asynchronous: a call returns at once and the answer arrives later, on the message thread, or never once the
    dialogs object is gone. Tests put a scripted implementation in place of the windows. */
class EditorDialogs
{
public:
    enum class Icon
    {
        none,
        information,
        warning
    };

    /** A question with a text field: the answer is the field's text, or none when it was cancelled. */
    struct TextQuestion
    {
        juce::String title, message, fieldLabel, initialText, confirmButton, cancelButton;
    };

    /** A question with a confirming and a cancelling button: the answer is true for the first. */
    struct Confirmation
    {
        Icon icon = Icon::warning;
        juce::String title, message, confirmButton, cancelButton;
    };

    /** A message with the single button "OK"; shown over the editor unless it stands alone. */
    struct Message
    {
        Icon icon = Icon::information;
        juce::String title, text;
        bool standsAlone = false;
    };

    /** A save dialog that selects one file. */
    struct SaveFileRequest
    {
        juce::String title;
        juce::File proposedFile;
        juce::String filePattern;
        bool asksBeforeReplacing = false; // a file that exists is chosen only once the user agrees to replace it
    };

    /** An open dialog that closes when this object is deleted. */
    struct OpenDialog
    {
        virtual ~OpenDialog() = default;
    };

    virtual ~EditorDialogs() = default;

    virtual void askForText (const TextQuestion&, std::function<void (std::optional<juce::String>)> answered) = 0;
    virtual void confirm (const Confirmation&, std::function<void (bool)> answered) = 0;
    virtual void show (const Message&) = 0;
    /** The chosen file arrives as the handler's argument; an empty file means the user cancelled. */
    [[nodiscard]] virtual std::unique_ptr<OpenDialog> chooseFileToSave (const SaveFileRequest&,
                                                                        std::function<void (const juce::File&)> chosen) = 0;
};

/** The dialogs as asynchronous windows of the framework, associated with a component (the editor), which must
    outlive this object. Windows still open when it goes are closed, and their answers are never delivered. */
class AsyncEditorDialogs final : public EditorDialogs
{
public:
    explicit AsyncEditorDialogs (juce::Component& associatedComponent);
    ~AsyncEditorDialogs() override;

    void askForText (const TextQuestion&, std::function<void (std::optional<juce::String>)> answered) override;
    void confirm (const Confirmation&, std::function<void (bool)> answered) override;
    void show (const Message&) override;
    std::unique_ptr<OpenDialog> chooseFileToSave (const SaveFileRequest&, std::function<void (const juce::File&)> chosen) override;

    /** The name of the text question's field. */
    static constexpr const char* textFieldName = "name";

private:
    /** Shows a window modally without blocking; the answer goes to the handler while this object lives, and the window
        is deleted after its answer whatever it was. */
    void open (std::unique_ptr<juce::AlertWindow> window, std::function<void (int result, juce::AlertWindow&)> answered);

    juce::Component& associated;
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> openWindows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncEditorDialogs)
    JUCE_DECLARE_NON_COPYABLE (AsyncEditorDialogs)
};
