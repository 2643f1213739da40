/*
 * Answers which lines the mascot can say for a parameter's value. The helpers at the top build Tip
 * rows, makeTable lists them, and table keeps the one copy that callers refer to. linesFor first
 * drops values and situations that call for silence, has positionOf turn the value into a
 * whole-number position, and returns the last group of lines that position reaches. That choice
 * rests on each row listing its groups in ascending order. Apart from the table there is no state,
 * so the same tip, value and situation give the same lines.
 */
#include "editor/ParameterTips.h"

#include "parameters/ParameterIds.h"

#include <cmath>
#include <limits>

namespace ParameterTips
{
namespace
{
namespace Id = ParameterIds;

// Builds a tip that speaks only when its switch is on. The single group starts at position 1, so
// an off switch, which reads as position 0, reaches no group and linesFor returns an empty array.
// Only the pointer id is stored, here as in the other helpers, so the text behind it has to
// outlive the table.
Tip whenOn (const char* id, juce::StringArray on, QuietWhen quietWhen = QuietWhen::never)
{
    return { id, Reading::switchState, { { 1, std::move (on) } }, quietWhen };
}

Tip onOrOff (const char* id, juce::StringArray on, juce::StringArray off, QuietWhen quietWhen = QuietWhen::never)
{
    // The off lines go in first although they are passed second: groups must ascend, because the
    // last one reached wins. With the two swapped, position 1 would reach the on lines and then
    // the off lines, and a switch turned on would be explained as off.
    return { id, Reading::switchState, { { 0, std::move (off) }, { 1, std::move (on) } }, quietWhen };
}

/** Lines said once the value (or, for a magnitude, its absolute value) reaches the threshold. */
Tip fromThreshold (const char* id, Reading reading, float threshold, juce::StringArray lines)
{
    // QuietWhen::never is spelled out to reach threshold, the fifth member. The braces fill Tip in
    // the order its members are declared, so a new member placed before threshold would shift the
    // values.
    return { id, reading, { { 1, std::move (lines) } }, QuietWhen::never, threshold };
}

// The threshold itself already counts: with tapePush's 3.0, a value of 2.9 gives position 0 and
// silence, while 3.0 gives position 1 and the lines.
Tip atLeast (const char* id, float threshold, juce::StringArray lines)
{
    return fromThreshold (id, Reading::atLeast, threshold, std::move (lines));
}

// For a control where the distance from zero matters and not the side: with tapeBias's 0.15, both
// -0.2 and 0.2 give the lines, while -0.1 gives none.
Tip magnitudeAtLeast (const char* id, float threshold, juce::StringArray lines)
{
    return fromThreshold (id, Reading::magnitudeAtLeast, threshold, std::move (lines));
}

/** A choice read as an index only, or also as a normalised value on the scale. */
Tip choice (const char* id, float normalisedScale, std::vector<LinesFrom> groups, QuietWhen quietWhen = QuietWhen::never)
{
    Tip tip { id, Reading::choice, std::move (groups), quietWhen };
    // Set by name because threshold stands between quietWhen and normalisedScale in Tip; threshold
    // keeps its 0, which a choice does not read.
    tip.normalisedScale = normalisedScale;
    return tip;
}

/** A choice whose last lines stand for every index but those named before them. */
Tip choiceWithOthersLast (const char* id, std::vector<LinesFrom> groups)
{
    auto tip = choice (id, 0.0f, std::move (groups));
    // Matters only for an index below zero: -1 takes the last lines instead of the first. An index
    // above the named ones ends at the last group anyway, so 7 with groups from 0, 1 and 2 gives
    // the lines of 2.
    tip.otherIndicesTakeLast = true;
    return tip;
}

// A switch tip with a single line, marked with the first-time bubble it belongs to. linesFor does
// not read the mark and returns the line whenever the switch reads as on, so showing it just once
// is up to whoever asks for the lines.
Tip onceWhenOn (const char* id, FirstTime which, const char* text, QuietWhen quietWhen = QuietWhen::never)
{
    auto tip = whenOn (id, { text }, quietWhen);
    tip.firstTime = which;
    return tip;
}

// The order of the first rows matters: ParameterTipBindings takes rows 0 to 3 by number for its
// named attachments and binds the rest from row ownAttachmentCount on. A row inserted among the
// first four, or one of them moved, would put a tip in an attachment named for another parameter.
std::vector<Tip> makeTable()
{
    // A choice row need not name every index, since an unnamed one falls back to the group below
    // it: tuningScale gives one text for 0 to 9 and another from 10. The scale passed to choice is
    // the highest index where a normalised value is to be understood, such as 4 for the five Clean
    // modes, and 0 where it is not. The braces copy each row into the vector, so Tip has to stay
    // copyable.
    return {
        // Held in the editor's own attachments.
        whenOn (Id::tapeOn, { "Tape is on: the selected machine already has oxide, head, bias, and gap colour at zero. SAT adds harmonics; PUSH adds fixed-knee density.",
                              "Tape has a built-in machine tone. Use SAT for oxide colour, PUSH for stable crest density, and BUMP for broad low-end weight.",
                              "Tape stage engaged. Nothing here rides vocal gain: SAT, PUSH, and BUMP are fixed responses; WOW/FLUTTER add transport motion." }),
        choiceWithOthersLast (Id::tapeMode, { { 0, { "7.5 ips is the warmest machine: the broadest low-end bloom, softer highs, and the most obvious baseline tape colour.", "7.5 ips leans vintage and rounded. BUMP adds more broad weight around an already warm machine response." } },
                                              { 1, { "15 ips is the balanced machine: audible oxide and head colour, controlled low-end weight, and a natural top.", "15 ips is the middle lane. It keeps tape glue and broad head weight without softening the vocal too much." } },
                                              { 2, { "30 ips is the tight, hi-fi machine: clearer top and less low-end bloom, while retaining the baseline oxide and head colour.", "30 ips keeps the tape polish controlled and open. Add SAT or PUSH when you want the machine to speak more loudly." } } }),
        whenOn (Id::micPreOn, { "Mic Pre is on. DRIVE adds harmonics, MIX blends colour, and continuous level awareness keeps comparisons close.",
                                "Mic Pre is on. Keep MIX modest for polish, or push DRIVE when a deliberate edge is useful.",
                                "Mic Pre adds front-end character while matching loudness continuously, so judge the tone rather than a level jump." }),
        choiceWithOthersLast (Id::micPreType, { { 0, { "Tube is the softest pre flavor: rounded saturation and smoother upper mids.", "Tube mode works well when the vocal needs density without sharp edges." } },
                                                { 1, { "Transformer adds weight and punch. Loudness is matched automatically so the extra impact is tonal, not a gain trick.", "Transformer is the bold pre flavor: thicker low mids and a more forward hit." } },
                                                { 2, { "Solid State is faster and more forward, with a harder odd-harmonic edge at higher DRIVE.", "Solid State keeps the preamp feel tight, with less roundness than Tube or Transformer. Use MIX to keep the edge controlled." } } }),

        // Tape controls pushed past a point.
        atLeast (Id::tapeSat, 0.28f, { "Tape SAT is independent from PUSH. It adds asymmetric oxide and hysteresis harmonics on top of the machine's built-in colour.", "SAT is the harmonic control: keep it low for oxide polish, or raise it for a more obviously coloured tape transfer." }),
        atLeast (Id::tapePush, 3.0f, { "PUSH raises the tape operating level into a fixed magnetic knee. The machine has no detector to pump the vocal; AUTO GAIN levels the section slowly if you leave it on.", "PUSH is density, not the SAT control. Use it to hold crests into the tape knee while SAT sets the oxide harmonics." }),
        atLeast (Id::tapeBump, 0.7f, { "BUMP is broad playback-head weight, tuned by tape speed. 100% is calibrated; 200% is deliberately obvious.", "Head Bump adds a wide low-frequency lift rather than narrow resonance or extra noise. Change speed to move its character." }),
        magnitudeAtLeast (Id::tapeBias, 0.15f, { "BIAS moves record-head alignment away from CAL, changing even-harmonic colour without adding hiss.", "CAL is the centred bias reference. Move either way for a different record-head harmonic balance." }),

        // Global.
        whenOn (Id::globalBypass, { "Bypass is on: you are hearing the dry signal. Flip it back to compare the chain at the same level.",
                                    "Bypass lets you check the whole chain honestly. Match loudness before deciding." }),
        choice (Id::oversampling, 0.0f, { { 0, { "Oversampling OFF is lightest on CPU. LIVE always uses OFF; POST can switch between OFF and 2X." } }, { 1, { "OS 2X is the final-quality POST choice when CPU allows. Switching quality may briefly re-prepare the chain." } } }),

        // Clean.
        whenOn (Id::cleanOn, { "Clean is on. Gate is the live-safe tool; De-Room, De-Noise, Click, and De-Breath are strongest after analysis.",
                               "Clean handles problems before tone shaping. Use DELTA to check that you are removing junk, not performance." }),
        choice (Id::cleanModeView, 4.0f, { { 0, { "Gate mode trims low-level bleed. Raise AMOUNT until room falls away, but stop before quiet words or sentence tails are chopped." } }, { 1, { "De-Room reduces ambience. Analyze first when possible, then keep PRESENCE high if the voice starts dulling." } }, { 2, { "De-Noise targets steady noise. Analyze a representative section, then use PRESENCE to protect consonants." } }, { 3, { "Click cleanup catches sharp ticks and mouth noises. Analyze when you can, then keep sensitivity only as high as needed." } }, { 4, { "De-Breath uses a track analysis map. AMOUNT sets reduction, NATURAL softens the boundaries, and ML enables the trained classifier." } } }),
        onceWhenOn (Id::cleanAuditionDelta, FirstTime::cleanDelta, "DELTA auditions only what Clean is removing. If you hear words or tone in there, reduce AMOUNT or adjust the mode."),

        // EQ and the auto-gain switches.
        whenOn (Id::eqOn, { "EQ is on. TONE shapes, CLEANUP reduces problem build-up, and COLOUR adds smart additive sweetening.",
                            "EQ is best after cleanup. Shape with BODY, CLARITY, and AIR, switch to CLEANUP for mud/box, or COLOUR for tasteful lift." }),
        onOrOff (Id::micPreAutoGain, { "Mic Pre AUTO GAIN is on. It continuously matches the preamp's output loudness to its input so Drive changes tone, not level." },
                 { "Mic Pre AUTO GAIN is off. Type, Focus, and Drive now keep their raw level change, so match loudness manually when comparing." }, QuietWhen::masterAutoRuns),
        onOrOff (Id::tapeAutoGain, { "Tape AUTO GAIN is on. A deliberately slow matcher holds the section's average loudness steady so SAT, PUSH, and BUMP read as colour, not volume." },
                 { "Tape AUTO GAIN is off. The machine's calibrated raw levels pass through, so PUSH and BUMP will change loudness." }, QuietWhen::masterAutoRuns),
        onOrOff (Id::eqAutoGain, { "EQ AUTO GAIN is on. It continuously keeps EQ output near its input so tone changes are easier to judge honestly." },
                 { "EQ AUTO GAIN is off. Boosts and cuts now keep their raw level change, so match loudness manually when comparing." }, QuietWhen::masterAutoRuns),
        choice (Id::eqMode, 2.0f, { { 0, { "EQ TONE mode is the broad three-knob shaper: BODY for weight, CLARITY for intelligibility, AIR for top." } }, { 1, { "EQ CLEANUP dynamically reduces mud and box buildup. Drag the MUD/BOX scope handles for frequency, use the knobs for depth, and check DELTA." } }, { 2, { "EQ COLOUR mode adds dynamic WARMTH, HONEY, BITE, and SILK. CLEAN stays polished; DIRTY adds a little analog-style edge." } } }),

        // De-Esser.
        whenOn (Id::deesserOn, { "De-Esser is on. Set FREQ where the S hurts, then raise AMOUNT only until the edge settles.",
                                 "De-Esser should reduce the sting, not remove consonants. Use DELTA if you are unsure." }),
        onceWhenOn (Id::deesserDelta, FirstTime::deEsserDelta, "De-Esser DELTA plays only the sibilance being reduced. If vowels appear, narrow WIDTH or lower AMOUNT."),
        choice (Id::deesserPlacement, 0.0f, { { 0, { "De-Esser PRE catches sibilance before compression, which can keep dynamics from exaggerating esses." } }, { 1, { "De-Esser POST trims brightness after dynamics. Useful when compression or saturation brings esses forward." } } }),

        // Dynamics.
        whenOn (Id::dynamicsOn, { "Dynamics is on. FLOW decides whether fast Peak or slower Level comes first; each Amount at zero bypasses its stage.",
                                  "Dynamics can make a voice feel finished quickly. Use PARALLEL for movement and AUTO GAIN for slow average makeup, not syllable riding." }),
        onOrOff (Id::dynAutoGain, { "Dynamics AUTO GAIN slowly restores measured average compression loss while voice is present, then holds through pauses. It is not a fast AGC." },
                 { "Dynamics AUTO GAIN is off. You are hearing the raw level loss from Peak, Level, and the Parallel blend." }, QuietWhen::masterAutoRuns),
        choice (Id::dynStyle, 2.0f, { { 0, { "Input Push LOW keeps the peak and level stages cleaner. Good when the performance already feels close." } }, { 1, { "Input Push STUDIO is the nominal peak into level voice chain. Start here for normal control." } }, { 2, { "Input Push HOT drives the peak stage harder before levelling. Great for presence, but watch consonants." } } }),
        onOrOff (Id::dynPeakFirst, { "Signal flow is Peak into Level: fast transient control first, smooth levelling after." },
                 { "Signal flow is Level into Peak: smoother levelling first, then fast peak control catches the edge." }),

        // Output.
        whenOn (Id::outputOn, { "Output is on. TRIM sets final manual level, PUSH drives limiter density, and CEILING sets the peak limit.",
                                "Output is the final check. Use PUSH for deliberate density, then run AUTO so louder does not trick you." }),
        whenOn (Id::limiterOn, { "Limiter is on. CEILING sets the maximum peak; the GR meter shows how much it is working.",
                                 "Limiter catches the last peaks. If GR stays pinned, lower Output PUSH, TRIM, or earlier Dynamics before chasing more level." }),
        onceWhenOn (Id::outputAutoLevel, FirstTime::outputAuto,
                    "Output AUTO enables a safe limiter setup, measures a short pass, and truly matches the input loudness without boosting quiet material toward a target.",
                    QuietWhen::masterAutoRuns),

        // Tuning.
        whenOn (Id::tuningOn, { "Tuning is on. LIVE uses the zero-latency Live Safe engine; POST uses the full finishing engine.",
                                "Tuning works best when KEY and SCALE are right. Use Find Key, then adjust AMOUNT and SMOOTH by ear." }),
        choice (Id::tuningStyle, 3.0f, { { 0, { "Natural tuning preserves vibrato and slides. Good when the performance should still feel human." } }, { 1, { "Modern tuning is more confident and audible, but still follows musical scale choices." } }, { 2, { "Hard Tune snaps fast. Set KEY/SCALE deliberately unless you want the chromatic effect." } }, { 3, { "Manual tuning leaves the knobs alone. Good for saved custom settings." } } }),
        choice (Id::tuningMode, 2.0f, { { 0, { "Tuning AUTO follows KEY/SCALE but allows obvious passing notes. It is the safest mode for sung vocals." } }, { 1, { "SCALE ONLY keeps every correction inside the selected key. Great for hooks; less forgiving if the key is wrong." } }, { 2, { "CHROMATIC ignores key and snaps to the nearest semitone. Good for hard-tune effects or material with shifting harmony." } } }),
        choice (Id::tuningScale, 10.0f, { { 0, { "Scale changed. If the correction starts jumping to strange notes, run Find Key on a clear phrase and compare." } }, { 10, { "Chromatic scale removes key restrictions. Use it when the song modulates, or when correction should stay pitch-nearest." } } }),

        // Effects.
        whenOn (Id::effectOn, { "FX Master is on. Each Harmony, Character, Delay, or Reverb module still needs its own ON switch; the four modules can run together.",
                                "Creative FX is active. Delay and Reverb are unity-dry send returns, while Harmony and Character use aligned blends in POST." }),
        choice (Id::effectType, 3.0f, { { 0, { "Harmony view edits interval voices. Start with one voice, set IN KEY, then add width or extra voices." } }, { 1, { "Character view reshapes the voice. BODY moves from lean to full vocal weight; MIX decides whether it is a layer or the whole sound." } }, { 2, { "Delay is a send-style return: MIX adds wet repeats, and DUCK sidechains only those repeats. The dry lead stays at unity." } }, { 3, { "Reverb is a send-style return: MIX adds the wet space, PREDLY separates it, and DUCK compresses only the tail. The lead stays at unity." } } },
                QuietWhen::vocalToolsClosed),
        whenOn (Id::effectHarmonyOn, { "Harmony is POST-only and latency-aligned. Pick one interval first, blend with MIX, then use IN KEY after confirming the key/scale." }),
        onOrOff (Id::effectHarmonyScaleAware, { "IN KEY keeps harmony voices diatonic to the tuning scale. It is cleaner for musical stacks." },
                 { "IN KEY is off, so harmony voices use fixed intervals. This can sound bolder, but check for clashes against the song." }),
        whenOn (Id::effectCharacterOn, { "Character is POST-only. BODY shapes vocal weight; FORMANT, PITCH, SUB, DRIVE, and MIX stay independent and production-focused." }),
        whenOn (Id::effectDelayOn, { "Delay is on as a unity-dry send return. MIX adds repeats; DUCK compresses only that wet return while words are present." }),
        atLeast (Id::effectDelayDuck, 0.08f, { "Delay DUCK sidechains the wet return from the dry vocal. It can move repeats about 16 dB behind words, but it never lowers the lead." }),
        choice (Id::effectDelayMode, 3.0f, { { 0, { "Digital delay is the cleanest repeat. Use it when timing matters more than texture." } }, { 1, { "Analog delay darkens and softens repeats. It sits behind vocals without fighting the lead." } }, { 2, { "Tape delay adds saturation and wobble. Great for character throws and looser tails." } }, { 3, { "Slapback is the short vocal echo setting. Keep MIX low for width, higher for obvious retro bounce." } } }),
        whenOn (Id::effectDelaySync, { "Delay SYNC is on. Choose the note division, then shape repeats with FEEDBACK, TONE, and DUCK." }),
        choice (Id::effectDelayDivision, 5.0f, { { 0, { "Quarter-note delays leave big spaces. Dotted quarters feel wider and more syncopated." } }, { 2, { "Eighth-note delay is the dependable vocal throw: rhythmic, but usually not too busy." } }, { 3, { "Dotted and triplet eighths add bounce. Use DUCK when the rhythm starts stepping on the lead." } }, { 5, { "Sixteenth-note delay is tight and energetic. Keep FEEDBACK controlled unless you want a spray of repeats." } } }),
        whenOn (Id::effectReverbOn, { "Reverb is on as a unity-dry send return. PREDLY separates the tail; DUCK compresses only that wet return and never lowers the lead." }),
        atLeast (Id::effectReverbDuck, 0.08f, { "Reverb DUCK sidechains the wet return from the dry vocal. It can move the tail about 14 dB behind words, then releases into the gaps." }),
        choice (Id::effectReverbMode, 3.0f, { { 0, { "Room reverb is the tight space. Good for placing a dry voice without making it sound washed." } }, { 1, { "Hall reverb is the wide tail. Use PREDLY and DUCK to keep words clear in front of it." } }, { 2, { "Plate reverb gives a bright vocal sheen. Darken TONE if sibilance starts to splash." } }, { 3, { "Chamber reverb is smoother and denser than Room. Useful when Plate is too shiny and Hall is too large." } } }),
    };
}

// Maps the value to the position that linesFor compares with the groups. Switches and thresholds
// know two positions, 0 and 1; a choice gives its index. Expects a finite value, which linesFor
// has checked before the call.
int positionOf (const Tip& tip, float value)
{
    switch (tip.reading)
    {
        case Reading::switchState: return value >= 0.5f ? 1 : 0;
        case Reading::atLeast: return value >= tip.threshold ? 1 : 0;
        case Reading::magnitudeAtLeast: return std::abs (value) >= tip.threshold ? 1 : 0;
        case Reading::choice:
        {
            const auto index = choiceIndex (value, tip.normalisedScale);
            if (index >= 0)
                return index;
            // A negative index names no choice. The largest int reaches every group, so linesFor
            // ends at the last one; 0 reaches only the first, since the table's choice rows start
            // at 0. So -1 gives the 30 ips lines for tapeMode, but the TONE line for eqMode.
            return tip.otherIndicesTakeLast ? std::numeric_limits<int>::max() : 0;
        }
    }
    // Reached only by a Reading without a case above; -1 lies below every group in the table, so
    // such a tip stays silent.
    return -1;
}

// Judges the situation alone, without the value, so linesFor can ask before it works out a
// position. In the table, the auto-gain switches and outputAutoLevel keep quiet for Master AUTO,
// and effectType for the Vocal Tools window.
bool isQuiet (QuietWhen quietWhen, Situation situation)
{
    switch (quietWhen)
    {
        case QuietWhen::never: return false;
        case QuietWhen::masterAutoRuns: return situation.masterAutoRunning;
        // The rule is about a closed window and the flag about a visible one, hence the negation.
        // A default Situation has the flag false, so a caller that leaves it unset silences these
        // tips.
        case QuietWhen::vocalToolsClosed: return ! situation.vocalToolsVisible;
    }
    return true;
}
} // namespace

// Returns the same vector on every call. ParameterTipBindings keeps references to its rows, so the
// table must stay unchanged once built: a row added later could move the others and leave those
// references dangling.
const std::vector<Tip>& table()
{
    static const auto tips = makeTable();
    return tips;
}

int choiceIndex (float plainValue, float normalisedScale)
{
    const auto nearest = juce::roundToInt (plainValue);
    // The 0.001 leaves room for float error: 2.0004 still reads as index 2 instead of being
    // multiplied by the scale. A scale of 0 skips this step, so 0.6 then simply rounds to 1.
    if (normalisedScale > 0.0f && std::abs (plainValue - (float) nearest) > 0.001f)
        return juce::roundToInt (plainValue * normalisedScale);
    return nearest;
}

juce::StringArray linesFor (const Tip& tip, float plainValue, Situation situation)
{
    // Has to come before positionOf: infinity would otherwise pass a threshold or count as a
    // switch turned on, and a NaN has no nearest whole number for a choice. The empty array tells
    // the caller to say nothing, the same for a quiet tip as for a position below the first group.
    if (! std::isfinite (plainValue) || isQuiet (tip.quietWhen, situation))
        return {};

    const auto position = positionOf (tip, plainValue);
    // Points into the tip, so groups passed over on the way are not copied; it stays null until a
    // group is reached.
    const juce::StringArray* chosen = nullptr;
    // Does not stop at the first match, so a later group that is also reached replaces the earlier
    // one. For effectDelayDivision at index 4, the groups from 0, 2 and 3 are reached in turn, the
    // one from 5 is not, and the lines of 3 remain.
    for (const auto& group : tip.groups)
        if (position >= group.position)
            chosen = &group.lines;
    // Null means the position lay below the first group, such as 0 for a whenOn tip. The lines go
    // out as a copy, so a caller may change its array without touching the table.
    return chosen != nullptr ? *chosen : juce::StringArray();
}
} // namespace ParameterTips
