#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the editor lends the section AUTO passes it wires: the mascot's ways to speak and the scope's input view.
    Message thread only. */
struct AutoPassEditorSide
{
    /** A once-per-editor explanation: shown for 8 s only while its flag is clear (and the mascot may speak), which
        it then sets. */
    std::function<void (bool& shownOnce, const juce::String& text)> firstTimeTip;
    /** A result or notice in the mascot's bubble for that long, whatever the comment preference. */
    std::function<void (const juce::String& text, int durationMs)> bubble;
    /** One line of the list, as the mascot's tips are spoken (with comments on, at most one every 8 s). */
    std::function<void (const juce::StringArray& lines)> catLine;
    /** Switches the scope to the input spectrum. */
    std::function<void()> showInputSpectrum;
};
