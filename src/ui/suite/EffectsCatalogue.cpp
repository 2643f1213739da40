/*
 * Holds the fixed tables from which the effects panel builds its knobs, and the function that
 * writes their values as text. A knob is known by its position in knobs(): displayOrder lists such
 * positions for a module, and constants in the header name some of them. A module's number links
 * the first field of a knob, the index into moduleSwitchIds() and the argument of displayOrder, so
 * the three must agree. The tables are function-local statics, so the references handed out stay
 * valid after the call.
 */
#include "ui/suite/EffectsCatalogue.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"

namespace EffectsCatalogue
{
namespace Id = ParameterIds;

const std::array<const char*, 4>& moduleSwitchIds()
{
    // The position is the module number: 0 Harmony, 1 Character, 2 Delay, 3 Reverb. Swapping two
    // entries would make the section's LED and its automatic switch-on act on the wrong module.
    static constexpr std::array<const char*, 4> ids { Id::effectHarmonyOn, Id::effectCharacterOn, Id::effectDelayOn, Id::effectReverbOn };
    return ids;
}

const std::array<Knob, knobCount>& knobs()
{
    // Positions count from 0, so TIME is 11 and the three tagged MIX knobs are 3, 17 and 24. An
    // entry inserted in the middle shifts the later ones: displayOrder, delayTimeKnob and
    // taggedMixKnobs have to follow, and knobCount too. With too few entries the array would still
    // compile and end in knobs with null captions and ids.
    static const std::array<Knob, knobCount> catalogue { {
        { 0, "VOX 1", Id::effectHarmonyLevel1, KnobText::percent, true, "Voice 1 level inside the harmony stack." },
        { 0, "VOX 2", Id::effectHarmonyLevel2, KnobText::percent, true, "Voice 2 level inside the harmony stack." },
        { 0, "VOX 3", Id::effectHarmonyLevel3, KnobText::percent, true, "Voice 3 level inside the harmony stack." },
        { 0, "MIX", Id::effectHarmonyMix, KnobText::percent, true, "Harmony-stack blend. Built-in gain awareness keeps added voices from winning only by getting louder. POST mode only." },
        { 0, "WIDTH", Id::effectHarmonyWidth, KnobText::percent, false, "Stereo spread of the harmony voices; the lead remains centered." },
        { 1, "FORMANT", Id::effectCharacterShift, KnobText::signedHundredths, true, "Formant - move up for a smaller/brighter vocal identity or down for a larger/darker one. POST mode only." },
        { 1, "PITCH", Id::effectCharacterPitch, KnobText::semitones, true, "Pitch shift in semitones. Character is POST-only because its aligned pitch engine requires lookahead." },
        { 1, "SUB", Id::effectCharacterSub, KnobText::percent, true, "Sub - blend a lower supporting layer for weight. Keep it restrained on lead vocals and small speakers." },
        { 1, "DRIVE", Id::effectCharacterDrive, KnobText::percent, false, "Drive - silence-preserving symmetric soft saturation for controlled density and grit, with no continuous noise floor." },
        { 1, "BODY", Id::effectCharacterMonster, KnobText::signedHundredths, true, "Body - move from lean/light to full vocal weight without hidden pitch, growl, noise, or amp-style distortion." },
        { 1, "MIX", Id::effectCharacterMix, KnobText::percent, true, "Character blend between the aligned source and processed voice. Output is gain-aware for fair comparison. POST mode only." },
        { 2, "TIME", Id::effectDelayTimeMs, KnobText::milliseconds, true, "Delay time in milliseconds. It is disabled while SYNC is on because DIV sets the host-tempo timing." },
        { 2, "FEEDBK", Id::effectDelayFeedback, KnobText::percent, true, "Feedback - controls how many repeats continue and how slowly they decay." },
        { 2, "TONE", Id::effectDelayTone, KnobText::percent, true, "Feedback-path tone - lower makes repeats darker; higher keeps more brightness." },
        { 2, "SAT", Id::effectDelaySat, KnobText::percent, true, "Repeat saturation inside the feedback path. It colours the wet repeats, not the dry lead." },
        { 2, "DUCK", Id::effectDelayDuck, KnobText::percent, true, "Wet-return ducking - the dry vocal sidechains only the delay return, up to about 16 dB. The lead stays at unity." },
        { 2, "P-PONG", Id::effectDelayWidth, KnobText::percent, false, "Ping-pong amount - 0% is normal stereo delay; higher settings cross-feed repeats left and right." },
        { 2, "MIX", Id::effectDelayMix, KnobText::percent, true, "Wet delay-return level. The dry lead remains at unity, like a send/aux setup." },
        { 3, "SIZE", Id::effectReverbSize, KnobText::percent, true, "Size - changes the perceived space and tail length for the selected reverb mode." },
        { 3, "PREDLY", Id::effectReverbPredelay, KnobText::milliseconds, true, "Predelay - separates the dry vocal from the reverb onset so the lead stays forward." },
        { 3, "TONE", Id::effectReverbTone, KnobText::percent, true, "Tail tone - lower is darker and more damped; higher retains more air." },
        { 3, "SAT", Id::effectReverbSat, KnobText::percent, true, "Tail saturation - adds density and colour to the wet reverb only." },
        { 3, "DUCK", Id::effectReverbDuck, KnobText::percent, true, "Wet-return ducking - the dry vocal sidechains only the reverb return, up to about 14 dB. The lead stays at unity." },
        { 3, "WIDTH", Id::effectReverbWidth, KnobText::percent, false, "Stereo width of the reverb return." },
        { 3, "MIX", Id::effectReverbMix, KnobText::percent, true, "Wet reverb-return level. The dry lead remains at unity, like a send/aux setup." },
    } };
    return catalogue;
}

const std::vector<int>& displayOrder (int module)
{
    // Harmony puts WIDTH before its MIX, Character starts with BODY.
    static const std::array<std::vector<int>, 4> orders { {
        { 0, 1, 2, 4, 3 },
        { 9, 6, 5, 7, 8, 10 },
        { 11, 12, 13, 14, 15, 16, 17 },
        { 18, 19, 20, 21, 22, 23, 24 },
    } };
    // Static as well, because a reference to it is returned.
    static const std::vector<int> none;
    // The lower bound is tested before the cast, as -1 would become a huge index. For module 1 the
    // list starts with 9, which is BODY, then 6 and 5, PITCH and FORMANT; module 4 gets the empty
    // list.
    return module >= 0 && module < (int) orders.size() ? orders[(size_t) module] : none;
}

juce::String knobValueText (KnobText text, double value)
{
    const auto v = (float) value;
    // There is no default case, so a compiler that checks enum switches can point at a new
    // KnobText that has no text yet. The empty string at the end serves a value outside the enum.
    switch (text)
    {
        case KnobText::percent:
            return Parameters::makePercentString01 (v);
        case KnobText::milliseconds:
            return Parameters::makeMsString (v);
        case KnobText::signedHundredths:
            return Parameters::makeSignedAmountString (v);
        case KnobText::semitones:
            return Parameters::makeSignedSemitoneString (v);
    }
    return {};
}
} // namespace EffectsCatalogue
