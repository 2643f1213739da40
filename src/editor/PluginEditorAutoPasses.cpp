/*
 * Packs four editor calls into one struct of callbacks; each lambda keeps the raw editor pointer,
 * so a holder of the struct must not outlive the editor.
 */
#include "editor/PluginEditor.h"

AutoPassEditorSide CorvaneAudioProcessorEditor::autoPassEditorSide()
{
    return { [this] (bool& shownOnce, const juce::String& text)
             { showFirstTimeTip (shownOnce, text); },
             [this] (const juce::String& text, int durationMs)
             { showCatBubble (text, durationMs); },
             [this] (const juce::StringArray& lines)
             { showCatLine (lines); },
             [this]
             { scopePanel.setMode (ScopePanel::ScopeMode::input); } };
}
