#pragma once

#include "editor/AutoPassEditorSide.h"

#include <utility>
#include <vector>

/** What the section AUTO passes have the editor show, in order: "tip TEXT" (a once-per-editor tip, recorded only the
    first time for its flag), "bubble MS TEXT", "line TEXT|TEXT" and "input spectrum". */
struct AutoPassSpeechLog
{
    std::vector<juce::String> said;

    AutoPassEditorSide side()
    {
        return { [this] (bool& shownOnce, const juce::String& text)
                 {
                     if (! std::exchange (shownOnce, true))
                         said.push_back ("tip " + text);
                 },
                 [this] (const juce::String& text, int durationMs)
                 { said.push_back ("bubble " + juce::String (durationMs) + " " + text); },
                 [this] (const juce::StringArray& lines)
                 { said.push_back ("line " + lines.joinIntoString ("|")); },
                 [this]
                 { said.push_back ("input spectrum"); } };
    }

    std::function<void (const juce::String&, int)> bubble()
    {
        return [this] (const juce::String& text, int durationMs)
        { said.push_back ("bubble " + juce::String (durationMs) + " " + text); };
    }
};
