/*
 * Builds the EQ settings from the raw slots. Tone frequencies, Qs and types and the cleanup
 * offsets are limited here, while the amounts, cleanupQ and the parametric bands pass through as
 * read.
 */
#include "processor/settings/EqSettings.h"

#include "processor/RawParamReading.h"

EqSettings EqSettings::read (const RawParamCache& p) noexcept
{
    EqSettings s;
    s.on = isOn (p.eqOn);
    s.autoGainOn = isOn (p.eqAutoGain);
    s.cleanupMode = choiceOf (p.eqMode) == 1;

    // Four choices spread evenly over 0 to 1: choice 2 gives 2 / 3, about 0.667, and one above 3
    // is held at 1.
    s.rangePosition = std::clamp ((float) choiceOf (p.voiceRange) / 3.0f, 0.0f, 1.0f);
    s.cleanupTune = clampedValueOf (p.cleanupTune, -1.0f, 1.0f);
    s.mudOffset = clampedValueOf (p.cleanupMudOffset, -10.0f, 10.0f);
    s.boxOffset = clampedValueOf (p.cleanupBoxOffset, -10.0f, 10.0f);
    s.mud = valueOf (p.mud);
    s.box = valueOf (p.box);
    s.cleanupQ = valueOf (p.cleanupQ);

    s.toneAmount = { valueOf (p.body), valueOf (p.clarity), valueOf (p.air) };
    s.toneHz = { clampedValueOf (p.bodyHz, 50.0f, 250.0f), clampedValueOf (p.clarityHz, 1000.0f, 6000.0f),
                 clampedValueOf (p.airHz, 6000.0f, 16000.0f) };
    s.toneQ = { clampedValueOf (p.bodyQ, 0.3f, 3.0f), clampedValueOf (p.clarityQ, 0.3f, 3.0f), clampedValueOf (p.airQ, 0.3f, 3.0f) };
    // There are five band types, so an index of 7 becomes 4, High Cut.
    s.toneType = { std::clamp (choiceOf (p.bodyType), 0, 4), std::clamp (choiceOf (p.clarityType), 0, 4),
                   std::clamp (choiceOf (p.airType), 0, 4) };

    s.colourAmount = { valueOf (p.eqColourWarmth), valueOf (p.eqColourHoney), valueOf (p.eqColourBite), valueOf (p.eqColourSilk) };
    s.colourCharacter = choiceOf (p.eqColourCharacter);

    // The fields are filled by position, so this order must follow the declarations in Band.
    for (size_t i = 0; i < s.bands.size(); ++i)
        s.bands[i] = { isOn (p.peqOn[i]), valueOf (p.peqFreq[i]), valueOf (p.peqGain[i]), valueOf (p.peqQ[i]), choiceOf (p.peqType[i]) };

    return s;
}
