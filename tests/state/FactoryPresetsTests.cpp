/*
 * Checks the built-in presets against a written table of the values each should set. parseValues
 * turns a table row into a map from identifier to Expected, the fixture loads the preset of that
 * name into a real parameter tree, and expectDefaultsPlus compares each parameter of the tree with
 * the map or, when it is not listed, with its default. Loads within a test share one tree, so
 * anything left over from an earlier preset shows up as a difference. The last test calls
 * FactoryPresets::apply directly, without a manager, to cover unknown identifiers and values
 * beyond the range.
 */
#include "parameters/ParameterIds.h"
#include "state/FactoryPresets.h"
#include "state/PresetManager.h"
#include "support/ParameterTreeHost.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace
{
namespace Ids = ParameterIds;

// The factory presets as the product's documentation lists them, in menu order after "Init": "on" turns a switch on,
// a number is a plain value (a choice's index, followed by its label), and x/12 is a tone band's gain of x dB.
const std::vector<std::pair<const char*, const char*>> documentedPresets {
    { "Clean Voice",
      R"v(`inputEnabled` on; `inputHpfHz` 80; `inputHpfEnable` on; `cleanOn` on; `cleanGateAmount` 0.28; `cleanGateAuto` on; `eqOn` on; `eqAutoGain` on; `body` 0.8/12; `clarity` 1.0/12; `air` 0.6/12; `dynamicsOn` on; `dynAutoGain` on; `peak` 0.24; `level` 0.16; `dynMix` 0.85; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Warm Broadcast",
      R"v(`inputEnabled` on; `inputHpfHz` 75; `inputHpfEnable` on; `cleanOn` on; `cleanGateAmount` 0.36; `cleanGateAuto` on; `micPreOn` on; `micPreAutoGain` on; `micPreType` 1 ("TRANSFORMER"); `micPreDrive` 0.11; `micPreMix` 0.42; `eqOn` on; `eqAutoGain` on; `body` 1.4/12; `clarity` 1.5/12; `air` 0.8/12; `deesserOn` on; `deesserAmount` 0.18; `deesserWidth` 0.62; `deesserReleaseMs` 92; `dynamicsOn` on; `dynAutoGain` on; `peak` 0.34; `level` 0.26; `dynMix` 0.9; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Natural Singer",
      R"v(`inputEnabled` on; `inputHpfHz` 70; `inputHpfEnable` on; `tuningOn` on; `tuningMode` 0 ("Auto"); `tuningAmount` 0.48; `tuningAttack` 0.85; `tuningSmoothing` 0.9; `tuningHumanize` 0.8; `tuningFormant` 0.5; `tuningRange` 2; `tuningAutoRelease` 0.72; `tuningStyle` 3 ("Manual"); `eqOn` on; `eqAutoGain` on; `body` 0.6/12; `clarity` 1.5/12; `air` 1.6/12; `deesserOn` on; `deesserAmount` 0.16; `deesserWidth` 0.58; `deesserReleaseMs` 108; `dynamicsOn` on; `dynAutoGain` on; `peak` 0.22; `level` 0.16; `dynMix` 0.78; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Vocal Suite",
      R"v(`inputEnabled` on; `inputHpfEnable` on; `inputHpfHz` 75; `eqAutoGain` on; `dynAutoGain` on; `tuningOn` on; `tuningMode` 0 ("Auto"); `tuningAmount` 0.62; `tuningAttack` 0.62; `tuningSmoothing` 0.78; `tuningHumanize` 0.55; `tuningFormant` 0.5; `tuningRange` 7; `tuningAutoRelease` 0.56; `tuningStyle` 3 ("Manual"); `effectOn` on; `effectHarmonyOn` on; `effectHarmonyVoice1` 7 ("Double"); `effectHarmonyVoice2` 0 ("Off"); `effectHarmonyVoice3` 0 ("Off"); `effectHarmonyLevel1` 0.18; `effectHarmonyLevel2` 0; `effectHarmonyLevel3` 0; `effectHarmonyMix` 0.1; `effectHarmonyWidth` 0.34; `effectReverbOn` on; `effectReverbMode` 2 ("Plate"); `effectReverbSize` 0.34; `effectReverbPredelay` 18; `effectReverbTone` 0.46; `effectReverbDuck` 0.78; `effectReverbWidth` 0.68; `effectReverbMix` 0.11; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Broadcast Voiceover",
      R"v(`inputEnabled` on; `inputHpfHz` 80; `inputHpfEnable` on; `cleanOn` on; `cleanGateAmount` 0.42; `cleanGateAuto` on; `micPreOn` on; `micPreAutoGain` on; `micPreType` 1 ("TRANSFORMER"); `micPreDrive` 0.12; `micPreMix` 0.48; `eqOn` on; `eqAutoGain` on; `body` 1.2/12; `clarity` 2.4/12; `air` 1.5/12; `deesserOn` on; `deesserAmount` 0.18; `deesserFreqHz` 6800; `deesserWidth` 0.66; `deesserReleaseMs` 96; `dynamicsOn` on; `dynAutoGain` on; `dynStyle` 1 ("Studio"); `peak` 0.46; `level` 0.34; `dynMix` 0.92; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Modern Lead Vocal",
      R"v(`inputEnabled` on; `inputHpfHz` 90; `inputHpfEnable` on; `cleanOn` on; `cleanGateAmount` 0.34; `cleanGateAuto` on; `tuningOn` on; `tuningMode` 0 ("Auto"); `tuningAmount` 0.62; `tuningAttack` 0.26; `tuningSmoothing` 0.52; `tuningHumanize` 0.34; `tuningFormant` 0.5; `tuningRange` 2.5; `tuningAutoRelease` 0.62; `tuningStyle` 3 ("Manual"); `micPreOn` on; `micPreAutoGain` on; `micPreType` 0 ("TUBE"); `micPreDrive` 0.12; `micPreMix` 0.35; `eqOn` on; `eqAutoGain` on; `body` 0.8/12; `clarity` 2.2/12; `air` 2.4/12; `deesserOn` on; `deesserAmount` 0.2; `deesserFreqHz` 7200; `deesserWidth` 0.64; `deesserReleaseMs` 88; `dynamicsOn` on; `dynAutoGain` on; `dynStyle` 2 ("Hot"); `peak` 0.4; `level` 0.24; `dynMix` 0.86; `tapeOn` on; `tapeAutoGain` on; `tapeMode` 2 ("30 ips"); `tapeSat` 0.09; `tapeTone` 0.04; `effectOn` on; `effectType` 3 ("Reverb"); `effectReverbOn` on; `effectReverbMode` 2 ("Plate"); `effectReverbSize` 0.42; `effectReverbPredelay` 38; `effectReverbTone` 0.58; `effectReverbDuck` 0.78; `effectReverbMix` 0.12; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Pop Hard Tune",
      R"v(`inputEnabled` on; `inputHpfHz` 90; `inputHpfEnable` on; `cleanOn` on; `cleanGateAmount` 0.34; `cleanGateAuto` on; `tuningOn` on; `tuningMode` 2 ("Chromatic"); `tuningAmount` 1; `tuningAttack` 0; `tuningSmoothing` 0; `tuningHumanize` 0; `tuningFormant` 0; `tuningRange` 12; `tuningAutoRelease` 0.2; `tuningStyle` 3 ("Manual"); `eqOn` on; `eqAutoGain` on; `body` 0.5/12; `clarity` 2.0/12; `air` 2.6/12; `deesserOn` on; `deesserAmount` 0.2; `deesserFreqHz` 7400; `deesserWidth` 0.62; `deesserReleaseMs` 84; `dynamicsOn` on; `dynAutoGain` on; `dynStyle` 2 ("Hot"); `peak` 0.46; `level` 0.3; `dynMix` 0.9; `effectOn` on; `effectDelayOn` on; `effectDelayMode` 0 ("Digital"); `effectDelaySync` on; `effectDelayDivision` 3 ("1/8."); `effectDelayFeedback` 0.28; `effectDelayDuck` 0.8; `effectDelayWidth` 0.55; `effectDelayMix` 0.14; `effectReverbOn` on; `effectReverbMode` 2 ("Plate"); `effectReverbSize` 0.3; `effectReverbPredelay` 22; `effectReverbDuck` 0.76; `effectReverbMix` 0.1; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
    { "Intimate Podcast",
      R"v(`inputEnabled` on; `inputHpfHz` 85; `inputHpfEnable` on; `cleanOn` on; `cleanGateAmount` 0.4; `cleanGateAuto` on; `micPreOn` on; `micPreAutoGain` on; `micPreType` 0 ("TUBE"); `micPreDrive` 0.08; `micPreMix` 0.4; `eqOn` on; `eqAutoGain` on; `body` 1.6/12; `clarity` 1.4/12; `air` 0.5/12; `deesserOn` on; `deesserAmount` 0.14; `deesserWidth` 0.6; `deesserReleaseMs` 100; `dynamicsOn` on; `dynAutoGain` on; `dynStyle` 0 ("Low"); `peak` 0.3; `level` 0.34; `dynMix` 1; `outputOn` on; `limiterOn` on; `limiterCeilingDb` -1)v" },
};

// One documented value in one of three forms: a switch that is on, a plain number, or a choice's
// index with its label. expectDefaultsPlus picks the comparison from these fields and from the
// parameter's type.
struct Expected
{
    // When this is set the other two fields keep their initial values and are not read.
    bool switchOn = false;
    float plain = 0.0f;
    juce::String label; // a choice's label; empty for other parameters
};

// strtof reads the number at the start and ignores what follows it; text without a number gives 0.
float parseFloat (const juce::String& text) { return std::strtof (text.toRawUTF8(), nullptr); }

// Splits a table row at its semicolons and reads each item as an identifier between backticks
// followed by a value. A label must therefore contain neither a semicolon nor a backtick.
std::map<juce::String, Expected> parseValues (const juce::String& text)
{
    std::map<juce::String, Expected> values;
    for (auto item : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto id = item.fromFirstOccurrenceOf ("`", false, false).upToFirstOccurrenceOf ("`", false, false);
        // Searching from the last backtick skips the identifier, and trimming removes the blank
        // after it, so that the comparison with "on" below can match.
        const auto value = item.fromLastOccurrenceOf ("`", false, false).trim();
        Expected expected;

        // The form of the text decides the branch: `1 ("TRANSFORMER")` gives plain 1 and the label
        // TRANSFORMER, `1.2/12` gives 0.1, and `6800` is taken as it stands. A label with a slash,
        // such as "1/8.", is caught by the choice branch before the tone band's test.
        if (value == "on")
            expected.switchOn = true;
        else if (value.contains ("(\""))
        {
            expected.plain = parseFloat (value.upToFirstOccurrenceOf (" ", false, false));
            expected.label = value.fromFirstOccurrenceOf ("(\"", false, false).upToLastOccurrenceOf ("\")", false, false);
        }
        else if (value.endsWith ("/12"))
            expected.plain = parseFloat (value.upToFirstOccurrenceOf ("/", false, false)) / 12.0f;
        else
            expected.plain = parseFloat (value);

        // emplace keeps the first entry and returns false for a repeated identifier, so a row that
        // lists a parameter twice fails here instead of hiding one of its values.
        EXPECT_TRUE (values.emplace (id, expected).second) << "listed twice: " << id;
    }
    return values;
}

// Gives each test a fresh parameter tree and a manager that works on it, with the scratch folder
// standing in for the user's preset folder.
class FactoryPresetsTest : public ScratchFolder
{
protected:
    ParameterTreeHost host;
    // Declared after the host because it is built on the host's tree; members are destroyed in
    // reverse order, so the manager goes first.
    PresetManager presets { host.tree, folder };

    // Finds a preset's position by its exact name, or returns -1. The manager ignores -1, so a
    // mistyped name would load nothing; the table test asserts on the index for that reason.
    int indexOf (const juce::String& name) const
    {
        const auto& list = presets.getFactoryPresets();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return (int) i;
        return -1;
    }

    // The raw value is in the parameter's own units, such as Hz or dB, and not in the host's 0 to
    // 1 scale.
    float plain (const char* id) { return host.tree.getRawParameterValue (id)->load(); }
    float defaultPlain (const char* id)
    {
        auto& p = host.parameter (id);
        // JUCE keeps the default on the 0 to 1 scale, so it has to be converted before it can be
        // compared with plain().
        return p.convertFrom0to1 (p.getDefaultValue());
    }

    // Every parameter holds its default, or exactly the value the preset lists.
    void expectDefaultsPlus (const std::map<juce::String, Expected>& listed)
    {
        // Goes through the tree's parameters and not through the list, so a preset that sets
        // something its row does not mention fails as well.
        for (auto* parameter : host.tree.processor.getParameters())
        {
            // The base class has neither an identifier nor a range, which the comparisons below
            // need.
            auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto id = p.getParameterID();
            const auto& range = p.getNormalisableRange();
            const auto value = host.tree.getRawParameterValue (id)->load();
            const auto found = listed.find (id);

            if (found == listed.end())
            {
                // The tolerance grows with the value, because float rounding does: 1e-6 up to a
                // value of 1, about 0.0068 at 6800.
                EXPECT_NEAR (value, p.convertFrom0to1 (p.getDefaultValue()), 1e-6f * std::max (1.0f, std::abs (value))) << id;
            }
            else if (found->second.switchOn)
            {
                // A switch that is on sits at exactly 1 on the normalised scale, so no tolerance
                // is needed.
                EXPECT_EQ (p.getValue(), 1.0f) << id;
            }
            else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
            {
                // Index and label are both compared, so choices that are reordered or renamed fail
                // even if the preset's number stays the same.
                EXPECT_EQ (choice->getIndex(), (int) found->second.plain) << id;
                EXPECT_EQ (choice->choices[choice->getIndex()], found->second.label) << id;
            }
            else
            {
                // A label in the table for a parameter that is not a choice means the row and the
                // parameter's type disagree.
                EXPECT_TRUE (found->second.label.isEmpty()) << id << " is not a choice";
                // A documented value beyond the range is expected at the nearer end, as apply
                // clamps it.
                const auto expected = juce::jlimit (range.start, range.end, found->second.plain);
                // A parameter with steps may snap to the nearest one, which is at most half an
                // interval away. Where the interval is tiny or zero the relative part takes over:
                // 0.068 for 6800, and 1e-5 for values up to 1.
                const auto tolerance = std::max (1e-5f * std::max (1.0f, std::abs (expected)), range.interval * 0.5f);
                EXPECT_NEAR (value, expected, tolerance) << id;
            }
        }
    }
};
} // namespace

TEST_F (FactoryPresetsTest, NineInMenuOrder)
{
    juce::StringArray names;
    for (const auto& preset : presets.getFactoryPresets())
        names.add (preset.name);

    // Joining the names checks their number, spelling and order in one comparison. Positions run
    // from 0 to 8, with Init at 0; other tests rely on both facts.
    EXPECT_EQ (names.joinIntoString ("|"), "Init|Clean Voice|Warm Broadcast|Natural Singer|Vocal Suite|Broadcast Voiceover|"
                                           "Modern Lead Vocal|Pop Hard Tune|Intimate Podcast");
}

// Loaded one after another, so each preset also shows that nothing of the one before it is left.
TEST_F (FactoryPresetsTest, EachIsTheDefaultStatePlusExactlyItsDocumentedValues)
{
    // Position 0 is Init, for which the map is empty: each parameter must be at its default before
    // the first documented preset is loaded.
    presets.loadFactoryPreset (0);
    expectDefaultsPlus ({});

    for (const auto& [name, values] : documentedPresets)
    {
        SCOPED_TRACE (name);
        const auto index = indexOf (name);
        // Stops the test for a name the manager does not have; otherwise the previous preset would
        // be compared with this row.
        ASSERT_GE (index, 0);

        presets.loadFactoryPreset (index);
        EXPECT_EQ (presets.getCurrentPresetName(), name);
        expectDefaultsPlus (parseValues (values));
    }
}

// Starts from two root properties and a switch that is on, so that Init has something of both
// kinds to remove.
TEST_F (FactoryPresetsTest, InitDropsEveryRootPropertyAndSetting)
{
    host.tree.state.setProperty ("presetName", "Mine", nullptr);
    host.tree.state.setProperty ("tooltipsEnabled", 0, nullptr);
    host.parameter (Ids::tapeOn).setValueNotifyingHost (1.0f);

    presets.loadFactoryPreset (0);

    EXPECT_EQ (host.tree.state.getNumProperties(), 0);
    expectDefaultsPlus ({});
    EXPECT_EQ (presets.getCurrentPresetName(), "Init");
    // The manager is new and has done nothing but a factory load, so the status must still be its
    // initial text.
    EXPECT_EQ (presets.getLastStatus(), "No preset operation has run") << "a factory load leaves the status alone";
}

TEST_F (FactoryPresetsTest, PopHardTuneAfterModernLeadVocalLeavesTheTapeAtDefaults)
{
    presets.loadFactoryPreset (indexOf ("Modern Lead Vocal"));
    // Makes sure the first preset really moved the tape settings. Without that, finding them at
    // their defaults later would prove nothing.
    ASSERT_EQ (plain (Ids::tapeMode), 2.0f);

    presets.loadFactoryPreset (indexOf ("Pop Hard Tune"));

    // The second preset's row mentions no tape parameter, so all four must come from the default
    // state and not from the preset before.
    for (const auto* id : { Ids::tapeOn, Ids::tapeMode, Ids::tapeSat, Ids::tapeTone })
        EXPECT_EQ (plain (id), defaultPlain (id)) << id;
}

TEST_F (FactoryPresetsTest, AnIndexOutsideTheListDoesNothing)
{
    presets.loadFactoryPreset (indexOf ("Clean Voice"));
    // copyState returns a separate copy, so later changes to the live tree would show up as a
    // difference from it.
    const auto before = host.tree.copyState();

    // With nine presets, -1 and 9 are the positions just outside either end; -1 is also what
    // indexOf returns for an unknown name.
    for (const int index : { -1, 9, 1000 })
        presets.loadFactoryPreset (index);

    EXPECT_TRUE (host.tree.copyState().isEquivalentTo (before));
    EXPECT_EQ (presets.getCurrentPresetName(), "Clean Voice");
}

TEST (FactoryPresets, AValueForAnUnknownIdentifierIsSkippedAndTheRestApplied)
{
    ParameterTreeHost host;
    // The unknown identifiers stand before and between known ones, so stopping at the first of
    // them would leave the later values unset. The ceiling of 50 dB lies above the parameter's
    // range.
    FactoryPresets::apply (host.tree, { { "noSuchParameter", 5.0f },
                                        { Ids::cleanOn, FactoryPresets::on },
                                        { "noSuchSwitch", FactoryPresets::on },
                                        { Ids::inputHpfHz, 100.0f },
                                        { Ids::limiterCeilingDb, 50.0f } });

    EXPECT_EQ (host.tree.getRawParameterValue (Ids::cleanOn)->load(), 1.0f);
    EXPECT_NEAR (host.tree.getRawParameterValue (Ids::inputHpfHz)->load(), 100.0f, 1e-3f);
    // Exact equality holds because the clamped value is the end of the range itself.
    EXPECT_EQ (host.tree.getRawParameterValue (Ids::limiterCeilingDb)->load(),
               host.parameter (Ids::limiterCeilingDb).getNormalisableRange().end)
        << "a value beyond the range is clamped into it";
}
