#pragma once

#include "editor/EditorDialogs.h"

#include <memory>
#include <optional>
#include <vector>

/** Dialogs that show nothing: every request is recorded with its answer handler, and the test answers it (or not).
    An editor given them uses them in place of its windows. */
class ScriptedDialogs final : public EditorDialogs
{
public:
    struct AskedText
    {
        TextQuestion question;
        std::function<void (std::optional<juce::String>)> answer;
    };

    struct AskedConfirmation
    {
        Confirmation question;
        std::function<void (bool)> answer;
    };

    struct AskedFile
    {
        SaveFileRequest request;
        std::function<void (const juce::File&)> choose;
        std::shared_ptr<bool> open = std::make_shared<bool> (true);
    };

    std::vector<AskedText> textQuestions;
    std::vector<AskedConfirmation> confirmations;
    std::vector<Message> messages;
    std::vector<AskedFile> fileChoosers;

    void askForText (const TextQuestion& question, std::function<void (std::optional<juce::String>)> answer) override
    {
        textQuestions.push_back ({ question, std::move (answer) });
    }

    void confirm (const Confirmation& question, std::function<void (bool)> answer) override
    {
        confirmations.push_back ({ question, std::move (answer) });
    }

    void show (const Message& message) override { messages.push_back (message); }

    std::unique_ptr<OpenDialog> chooseFileToSave (const SaveFileRequest& request, std::function<void (const juce::File&)> choose) override
    {
        fileChoosers.push_back ({ request, std::move (choose) });
        return std::make_unique<Handle> (fileChoosers.back().open);
    }

    /** How many file choosers are still open (not yet closed by their owner). */
    int openFileChoosers() const
    {
        int count = 0;
        for (const auto& chooser : fileChoosers)
            count += *chooser.open ? 1 : 0;
        return count;
    }

    /** Types a text into the latest text question and confirms it. */
    void typeAndConfirm (const juce::String& text) { textQuestions.back().answer (text); }

    /** Answers the latest confirmation. */
    void answer (bool confirmed) { confirmations.back().answer (confirmed); }

private:
    struct Handle final : OpenDialog
    {
        explicit Handle (std::shared_ptr<bool> openFlag) : open (std::move (openFlag)) {}
        ~Handle() override { *open = false; }
        std::shared_ptr<bool> open;
    };
};
