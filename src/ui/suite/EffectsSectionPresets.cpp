// The module presets of the VOICE TYPE, DELAY PRESET and REVERB PRESET selectors.

#include "ui/suite/EffectsSection.h"

bool EffectsSection::applyModulePreset (SuitePresets::Module module, const juce::ComboBox& selector)
{
    const auto writes = SuitePresets::moduleWrites (module, selector.getSelectedId());
    if (writes.empty())
        return false;

    SuitePresets::apply (*valueTreeState, writes);
    return true;
}

void EffectsSection::applyCharacterPresetSelection()
{
    applyModulePreset (SuitePresets::character, voiceTypeBox);
}

void EffectsSection::applyDelayPresetSelection()
{
    // SYNC may have changed, which swaps TIME and DIV.
    if (applyModulePreset (SuitePresets::delay, delayPresetBox))
        updateVisibleControls();
}

void EffectsSection::applyReverbPresetSelection()
{
    applyModulePreset (SuitePresets::reverb, reverbPresetBox);
}
