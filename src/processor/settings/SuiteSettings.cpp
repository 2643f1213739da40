/*
 * Reads the harmony, character, delay and reverb rows into one settings value. Each choice and
 * each continuous value is limited to a fixed range on the way, and the delay and reverb values go
 * straight into the parameter structs of those two effects. The switches are read independently of
 * one another, so harmonyOn can be true while effectOn is false.
 */
#include "processor/settings/SuiteSettings.h"

#include "processor/RawParamReading.h"

#include <algorithm>

SuiteSettings SuiteSettings::read (const RawParamCache& p) noexcept
{
    // Eight choices, so an index of 9 reads as 7, Double.
    auto voice = [] (const std::atomic<float>* slot)
    { return std::clamp (choiceOf (slot), 0, 7); };

    auto unit = [] (const std::atomic<float>* slot)
    { return clampedValueOf (slot, 0.0f, 1.0f); };

    SuiteSettings s;
    s.effectOn = isOn (p.effectOn);
    s.harmonyOn = isOn (p.effectHarmonyOn);
    s.harmonyVoices = { voice (p.effectHarmonyVoice1), voice (p.effectHarmonyVoice2), voice (p.effectHarmonyVoice3) };
    s.harmonyLevels = { unit (p.effectHarmonyLevel1), unit (p.effectHarmonyLevel2), unit (p.effectHarmonyLevel3) };
    s.harmonyScaleAware = isOn (p.effectHarmonyScaleAware);
    s.harmonyMix = unit (p.effectHarmonyMix);
    s.harmonyWidth = unit (p.effectHarmonyWidth);
    s.characterOn = isOn (p.effectCharacterOn);
    s.characterShift = clampedValueOf (p.effectCharacterShift, -1.0f, 1.0f);
    s.characterPitch = clampedValueOf (p.effectCharacterPitch, -12.0f, 12.0f);
    s.characterMonster = clampedValueOf (p.effectCharacterMonster, -1.0f, 1.0f);
    s.characterDrive = unit (p.effectCharacterDrive);
    s.characterSub = unit (p.effectCharacterSub);
    s.characterMix = unit (p.effectCharacterMix);

    s.delayOn = isOn (p.effectDelayOn);
    // This has to be a reference: a plain auto would fill a copy and leave s.delay at its
    // defaults.
    auto& d = s.delay;
    d.sync = isOn (p.effectDelaySync);
    // The free time and the division are both read whatever sync says, so switching sync needs no
    // other value to change.
    d.mode = std::clamp (choiceOf (p.effectDelayMode), 0, 3);
    d.timeMs = clampedValueOf (p.effectDelayTimeMs, 1.0f, 2000.0f);
    d.division = std::clamp (choiceOf (p.effectDelayDivision), 0, 5);
    // The same ceiling as in tailLengthSeconds, so the tail is worked out from the feedback the
    // delay is given.
    d.feedback = clampedValueOf (p.effectDelayFeedback, 0.0f, 0.95f);
    d.tone = unit (p.effectDelayTone);
    d.saturation = unit (p.effectDelaySat);
    d.duck = unit (p.effectDelayDuck);
    d.width = unit (p.effectDelayWidth);
    d.mix = unit (p.effectDelayMix);

    s.reverbOn = isOn (p.effectReverbOn);
    auto& r = s.reverb;
    r.mode = std::clamp (choiceOf (p.effectReverbMode), 0, 3);
    r.size = unit (p.effectReverbSize);
    r.predelayMs = clampedValueOf (p.effectReverbPredelay, 0.0f, 150.0f);
    r.tone = unit (p.effectReverbTone);
    r.saturation = unit (p.effectReverbSat);
    r.duck = unit (p.effectReverbDuck);
    r.width = unit (p.effectReverbWidth);
    r.mix = unit (p.effectReverbMix);
    return s;
}
