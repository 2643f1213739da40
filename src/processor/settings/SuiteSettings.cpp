#include "processor/settings/SuiteSettings.h"

#include "processor/RawParamReading.h"

#include <algorithm>

SuiteSettings SuiteSettings::read (const RawParamCache& p) noexcept
{
    auto voice = [] (const std::atomic<float>* slot)
    { return std::clamp (choiceOf (slot), 0, 7); };

    SuiteSettings s;
    s.effectOn = isOn (p.effectOn);
    s.harmonyOn = isOn (p.effectHarmonyOn);
    s.harmonyVoices = { voice (p.effectHarmonyVoice1), voice (p.effectHarmonyVoice2), voice (p.effectHarmonyVoice3) };
    s.harmonyMix = clampedValueOf (p.effectHarmonyMix, 0.0f, 1.0f);
    s.characterOn = isOn (p.effectCharacterOn);
    s.characterShift = clampedValueOf (p.effectCharacterShift, -1.0f, 1.0f);
    s.characterPitch = clampedValueOf (p.effectCharacterPitch, -12.0f, 12.0f);
    s.characterMonster = clampedValueOf (p.effectCharacterMonster, -1.0f, 1.0f);
    s.characterDrive = clampedValueOf (p.effectCharacterDrive, 0.0f, 1.0f);
    s.characterMix = clampedValueOf (p.effectCharacterMix, 0.0f, 1.0f);
    return s;
}
