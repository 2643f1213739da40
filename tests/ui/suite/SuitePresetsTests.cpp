/*
 * Checks what choosing a preset writes to the parameter tree, and in which order, for the
 * selectors of single modules and for the whole suite. Most tests put parameters in a known state
 * with automate, clear the gesture log, then choose an item or call applySuitePreset; gestureIds
 * turns the logged indices back into identifiers, so that order, count and ownership of the writes
 * can be compared. Clearing has to come after the setup, or the counts could take in what the
 * setup caused. The last test also writes to a tree that lacks most of the parameters.
 */
#include <gtest/gtest.h>

#include "support/NullProcessor.h"
#include "ui/suite/EffectsSectionFixture.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/suite/SuiteInput.h"
#include "ui/suite/SuitePresets.h"

#include <set>

namespace Id = ParameterIds;

namespace
{
using SuiteInput::choose;

/** The parameter identifiers of the gestures the host heard, in order. */
std::vector<juce::String> gestureIds (juce::AudioProcessorValueTreeState& tree, const GestureCounter& gestures)
{
    // The counter logs parameter indices, which are looked up in the processor's own list. An
    // index whose parameter carries no identifier is left out, so the result can be shorter than
    // the number of gestures.
    const auto& parameters = tree.processor.getParameters();
    std::vector<juce::String> ids;
    for (const auto index : gestures.gestureOrder)
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameters[index]))
            ids.push_back (withId->getParameterID());
    return ids;
}

// A full identifier counts as its own prefix, so callers can mix families such as effectDelay with
// single parameters.
bool startsWithAny (const juce::String& id, std::initializer_list<const char*> prefixes)
{
    for (const auto* prefix : prefixes)
        if (id.startsWith (prefix))
            return true;
    return false;
}

/** A tree with three of the writes' parameters: the suite master, the delay mode, and SYNC made a plain number. */
class TreeMissingMost : public NullProcessor
{
public:
    // Built in the member initialiser through layout, which is static and so can touch nothing of
    // an object still under construction.
    juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", layout() };

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { Id::effectOn, 1 }, "FX", false));
        parameters.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { Id::effectDelayMode, 1 }, "Mode", juce::StringArray { "Digital", "Analog", "Tape", "Slapback" }, 0));
        parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { Id::effectDelaySync, 1 }, "Sync", 0.0f, 1.0f, 0.0f));
        return parameters;
    }
};
} // namespace

TEST (ModulePresets, EachPresetSwitchesItsModuleOnAndWritesOnlyItsOwnValuesOneGestureEach)
{
    // The two switches stand in the order their gestures must arrive: Character expects its own
    // switch before the suite master, Delay and Reverb the master first. writes is the total with
    // both switches included, while values holds only a sample of what is written.
    struct Case
    {
        int module;
        int itemId;
        const char* firstSwitch;
        const char* secondSwitch;
        int writes;
        // The first pair is also set before the preset is chosen, so each list needs at least one
        // entry.
        std::vector<std::pair<const char*, float>> values;
    };
    const Case cases[] {
        { EffectsSection::character, 2, Id::effectCharacterOn, Id::effectOn, 8, { { Id::effectCharacterMonster, 0.72f }, { Id::effectCharacterShift, -0.08f }, { Id::effectCharacterPitch, 0.0f } } },
        { EffectsSection::character, 3, Id::effectCharacterOn, Id::effectOn, 8, { { Id::effectCharacterPitch, -2.0f }, { Id::effectCharacterMix, 0.72f } } },
        { EffectsSection::character, 4, Id::effectCharacterOn, Id::effectOn, 8, { { Id::effectCharacterMonster, -0.52f }, { Id::effectCharacterShift, 0.18f } } },
        { EffectsSection::character, 5, Id::effectCharacterOn, Id::effectOn, 8, { { Id::effectCharacterDrive, 0.18f }, { Id::effectCharacterMix, 0.54f } } },
        { EffectsSection::delay, 2, Id::effectOn, Id::effectDelayOn, 11, { { Id::effectDelayMode, 3.0f }, { Id::effectDelaySync, 0.0f }, { Id::effectDelayTimeMs, 105.0f }, { Id::effectDelayMix, 0.14f } } },
        { EffectsSection::delay, 3, Id::effectOn, Id::effectDelayOn, 11, { { Id::effectDelaySync, 1.0f }, { Id::effectDelayDivision, 3.0f }, { Id::effectDelayFeedback, 0.32f } } },
        { EffectsSection::delay, 4, Id::effectOn, Id::effectDelayOn, 11, { { Id::effectDelayDivision, 0.0f }, { Id::effectDelayDuck, 0.86f } } },
        { EffectsSection::delay, 5, Id::effectOn, Id::effectDelayOn, 11, { { Id::effectDelayMode, 2.0f }, { Id::effectDelayDivision, 1.0f }, { Id::effectDelayTone, 0.25f } } },
        { EffectsSection::reverb, 2, Id::effectOn, Id::effectReverbOn, 10, { { Id::effectReverbMode, 2.0f }, { Id::effectReverbPredelay, 14.0f } } },
        { EffectsSection::reverb, 3, Id::effectOn, Id::effectReverbOn, 10, { { Id::effectReverbSize, 0.48f }, { Id::effectReverbWidth, 0.82f } } },
        { EffectsSection::reverb, 4, Id::effectOn, Id::effectReverbOn, 10, { { Id::effectReverbMode, 0.0f }, { Id::effectReverbPredelay, 8.0f } } },
        { EffectsSection::reverb, 5, Id::effectOn, Id::effectReverbOn, 10, { { Id::effectReverbMode, 1.0f }, { Id::effectReverbWidth, 0.94f } } },
    };
    // Indexed by module number, so the order must match the EffectsSection constants. The suite
    // master is allowed for separately in the check, as it belongs to no single module.
    const char* ownPrefix[] { "", "effectCharacter", "effectDelay", "effectReverb" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "module " << c.module << " item " << c.itemId);
        // A fresh panel for each case, so no value left by an earlier preset can satisfy a check.
        EffectsPanel suite (c.module);
        auto& panel = *suite.panel;
        auto& selector = c.module == EffectsSection::character ? panel.voiceTypeBox : c.module == EffectsSection::delay ? panel.delayPresetBox
                                                                                                                        : panel.reverbPresetBox;
        // Values the preset writes anyway get a gesture too: set one of them beforehand.
        suite.automate (c.values.front().first, c.values.front().second);
        suite.gestures.clear();

        choose (selector, c.itemId);

        const auto ids = gestureIds (suite.host.tree, suite.gestures);
        // Has to stop the test on a mismatch, since ids[0] and ids[1] are read next.
        ASSERT_EQ ((int) ids.size(), c.writes);
        EXPECT_EQ (ids[0], c.firstSwitch);
        EXPECT_EQ (ids[1], c.secondSwitch);
        // A gesture left open would make this count fall short.
        EXPECT_EQ (suite.gestures.ended, c.writes);
        EXPECT_EQ (std::set<juce::String> (ids.begin(), ids.end()).size(), ids.size()) << "one gesture per parameter";
        for (const auto& id : ids)
            EXPECT_TRUE (id == Id::effectOn || id.startsWith (ownPrefix[c.module])) << id;
        EXPECT_TRUE (suite.isOn (c.firstSwitch));
        EXPECT_TRUE (suite.isOn (c.secondSwitch));
        for (const auto& [id, value] : c.values)
            EXPECT_NEAR (suite.plain (id), value, 1.0e-4f) << id;
    }
}

TEST (ModulePresets, ManualAndAReChosenPresetWriteNothing)
{
    EffectsPanel suite (EffectsSection::delay);
    auto& panel = *suite.panel;

    // "Manual" writes nothing, in any of the three, and the Delay applier does not even lay its controls out again.
    choose (panel.voiceTypeBox, 2);
    choose (panel.delayPresetBox, 3); // Dotted 8th: SYNC on, DIV shown
    choose (panel.reverbPresetBox, 2);
    suite.gestures.clear();
    // SYNC is on after Dotted 8th, so laying the controls out would show this box again; hidden by
    // hand, it reveals whether Manual does that.
    panel.delayDivisionBox.setVisible (false);
    for (auto* box : { &panel.voiceTypeBox, &panel.delayPresetBox, &panel.reverbPresetBox })
        choose (*box, 1);
    EXPECT_EQ (suite.gestures.begun, 0);
    EXPECT_FALSE (panel.delayDivisionBox.isVisible());

    // Choosing the shown preset again applies nothing; another item in between lets it apply again.
    choose (panel.reverbPresetBox, 5);
    const auto once = suite.gestures.begun;
    EXPECT_EQ (once, 10);
    // Moves the mix away from the preset's 0.17, so a second application would be visible in the
    // value as well as in the gesture count.
    suite.automate (Id::effectReverbMix, 0.5f);
    choose (panel.reverbPresetBox, 5);
    EXPECT_EQ (suite.gestures.begun, once);
    EXPECT_FLOAT_EQ (suite.plain (Id::effectReverbMix), 0.5f);
    // Manual adds no gestures of its own, so the total below is 10 + 10 = 20.
    choose (panel.reverbPresetBox, 1);
    choose (panel.reverbPresetBox, 5);
    EXPECT_EQ (suite.gestures.begun, 2 * once);
    EXPECT_NEAR (suite.plain (Id::effectReverbMix), 0.17f, 1.0e-4f);
}

TEST (ModulePresets, DelayPresetsShowTimeOrDivisionAsTheirSyncSays)
{
    EffectsPanel suite (EffectsSection::delay);
    auto& panel = *suite.panel;
    auto& time = panel.knobs[11];
    // The opposite of what Vocal Slap needs, so SYNC must go off. The division of 5 set next
    // differs from the 0, 1 and 3 that the synced presets write, so an unwanted write would show.
    suite.automate (Id::effectDelaySync, 1.0f);
    suite.automate (Id::effectDelayDivision, 5.0f);

    choose (panel.delayPresetBox, 2); // Vocal Slap
    EXPECT_FALSE (suite.isOn (Id::effectDelaySync));
    EXPECT_TRUE (time.isVisible());
    EXPECT_FALSE (panel.delayDivisionBox.isVisible());
    EXPECT_EQ (time.getTextFromValue (time.getValue()), "105 ms");
    EXPECT_EQ (suite.plain (Id::effectDelayDivision), 5.0f) << "the division is left as it was";

    // Different from the 105 ms just written, so a time changed by Dotted 8th would show.
    suite.automate (Id::effectDelayTimeMs, 333.0f);
    choose (panel.delayPresetBox, 3); // Dotted 8th
    EXPECT_TRUE (suite.isOn (Id::effectDelaySync));
    EXPECT_FALSE (time.isVisible());
    EXPECT_TRUE (panel.delayDivisionBox.isVisible());
    // The preset writes division 3, which the box shows as a dotted eighth.
    EXPECT_EQ (panel.delayDivisionBox.getText(), "1/8.");
    EXPECT_NEAR (suite.plain (Id::effectDelayTimeMs), 333.0f, 0.01f) << "the time is left as it was";
}

TEST (ModulePresets, PresetsOfOneModuleMoveTheOthersNot)
{
    EffectsPanel suite (EffectsSection::character);
    auto& panel = *suite.panel;

    choose (panel.voiceTypeBox, 3); // Low & Warm
    EXPECT_EQ (suite.plain (Id::effectCharacterPitch), -2.0f);
    // Low & Warm has moved the pitch to -2, so Full Body must write its 0 and cannot rely on the
    // default.
    choose (panel.voiceTypeBox, 2); // Full Body
    EXPECT_EQ (suite.plain (Id::effectCharacterPitch), 0.0f);

    // "Wide Hall" with the suite master and Reverb off: both on, master first, the mode Hall.
    suite.automate (Id::effectOn, 0.0f);
    suite.automate (Id::effectReverbOn, 0.0f);
    suite.automate (Id::effectType, 1.0f);
    // Cleared before setModule, so a gesture caused by switching the panel would be listed too and
    // would upset the expected first two.
    suite.gestures.clear();
    panel.setModule (EffectsSection::reverb);
    choose (panel.reverbPresetBox, 5);
    const auto ids = gestureIds (suite.host.tree, suite.gestures);
    ASSERT_GE (ids.size(), 2u);
    EXPECT_EQ (ids[0], Id::effectOn);
    EXPECT_EQ (ids[1], Id::effectReverbOn);
    EXPECT_TRUE (suite.isOn (Id::effectOn) && suite.isOn (Id::effectReverbOn));
    EXPECT_EQ (suite.plain (Id::effectReverbMode), 1.0f);
    for (const auto& id : ids)
        EXPECT_FALSE (startsWithAny (id, { "tuning", "effectHarmony", "effectCharacter", "effectDelay", Id::effectType })) << id;
}

TEST (SuitePresets, EachPresetSwitchesTheSuiteOnWritesItsColumnAndShowsDelay)
{
    struct Case
    {
        int presetId;
        int gestures;
        bool delayOn;
        // -1 marks a number with no preset behind it, for which only the common switches are
        // written.
        int tuningStyle;
    };
    // Preset 1 gives 4 + 36 - 9 + 1 = 32 gestures, presets 2 and 3 give 4 + 36 + 1 = 41, and the
    // unknown 0 and 7 stop at 4.
    const Case cases[] {
        { 1, 4 + 36 - 9 + 1, false, 3 }, // the common switches, the column without Delay's nine, effectType
        { 2, 4 + 36 + 1, true, 0 },
        { 3, 4 + 36 + 1, true, 1 },
        { 0, 4, false, -1 },
        { 7, 4, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "preset " << c.presetId);
        VocalToolsContent window;
        for (const auto* id : { Id::tuningOn, Id::effectOn, Id::effectHarmonyOn, Id::effectHarmonyScaleAware, Id::effectDelayOn, Id::effectCharacterOn })
            window.automate (id, 0.0f);
        // Opens the window on Reverb, so the move to Delay, or its absence for an unknown preset,
        // can be seen.
        window.automate (Id::effectType, 3.0f);
        // No suite preset may write the delay time; a distinctive value shows that it stays.
        window.automate (Id::effectDelayTimeMs, 321.0f);
        auto& content = window.open();
        window.gestures.clear();

        content.applySuitePreset (c.presetId);

        const auto ids = gestureIds (window.host.tree, window.gestures);
        ASSERT_EQ ((int) ids.size(), c.gestures);
        const std::vector<juce::String> common { Id::tuningOn, Id::effectOn, Id::effectHarmonyOn, Id::effectHarmonyScaleAware };
        EXPECT_EQ (std::vector<juce::String> (ids.begin(), ids.begin() + 4), common);
        for (const auto& id : common)
            EXPECT_TRUE (window.plain (id.toRawUTF8()) >= 0.5f) << id;
        for (const auto& id : ids)
            EXPECT_FALSE (startsWithAny (id, { "effectCharacter", Id::tuningKey, Id::tuningScale, Id::effectDelayTimeMs })) << id;
        EXPECT_NEAR (window.plain (Id::effectDelayTimeMs), 321.0f, 0.01f);
        // Preset 1 brings Delay into view yet leaves it off: selecting a module and switching it
        // on are separate.
        EXPECT_EQ (window.plain (Id::effectDelayOn) >= 0.5f, c.delayOn);

        if (c.tuningStyle < 0)
        {
            EXPECT_EQ (content.getSelectedTab(), EffectsSection::reverb) << "the shown module stays";
            continue;
        }
        const auto style = std::find (ids.begin(), ids.end(), juce::String (Id::tuningStyle));
        // Compares positions in the log: the style has to be written before the amount. A style
        // missing from the log gives ids.size() and fails.
        EXPECT_LT (style - ids.begin(), std::find (ids.begin(), ids.end(), juce::String (Id::tuningAmount)) - ids.begin());
        EXPECT_EQ ((int) window.plain (Id::tuningStyle), c.tuningStyle);
        EXPECT_EQ (ids.back(), Id::effectType);
        EXPECT_EQ (window.plain (Id::effectType), (float) EffectsSection::delay);
        EXPECT_EQ (content.getSelectedTab(), EffectsSection::delay);
        EXPECT_EQ (content.effects.getModule(), EffectsSection::delay);
        EXPECT_EQ (content.tiles[EffectsSection::delay]->isSelected(), true);
    }
}

TEST (SuitePresets, TheSelectorAppliesAChosenPresetAndTheTableValuesRemain)
{
    VocalToolsContent window;
    auto& content = window.open();

    // Sent synchronously, so the writes are done when the next line reads them.
    content.suitePresetBox.setSelectedId (2, juce::sendNotificationSync); // Natural Space
    EXPECT_EQ ((int) window.plain (Id::tuningStyle), 0);
    const std::pair<const char*, float> natural[] {
        { Id::tuningAmount, 0.66f },
        { Id::tuningAttack, 0.72f },
        { Id::tuningSmoothing, 0.84f },
        { Id::tuningHumanize, 0.58f },
        { Id::tuningRange, 7.0f },
        { Id::tuningAutoRelease, 0.58f },
        { Id::effectDelayDivision, 3.0f },
        { Id::effectReverbMode, 1.0f },
        { Id::effectReverbPredelay, 34.0f },
        { Id::effectHarmonyVoice1, 7.0f },
        { Id::effectHarmonyLevel1, 0.24f },
    };
    for (const auto& [id, value] : natural)
        EXPECT_NEAR (window.plain (id), value, 1.0e-4f) << id;
    EXPECT_TRUE (window.plain (Id::effectDelaySync) >= 0.5f);

    // Choosing it again applies nothing.
    window.gestures.clear();
    content.suitePresetBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (window.gestures.begun, 0);
}

TEST (SuitePresets, DefaultLeavesTheShownModuleOffAsItWrites)
{
    for (const auto module : { EffectsSection::delay, EffectsSection::character })
    {
        SCOPED_TRACE (module);
        VocalToolsContent window;
        window.automate (Id::effectType, (float) module);
        window.automate (Id::effectDelayOn, 0.0f);
        window.automate (Id::effectCharacterOn, 0.0f);
        auto& content = window.open();
        ASSERT_EQ (content.effects.getModule(), module);

        // Default brings Delay into view, as the test of the suite's columns expects; showing a
        // module must not switch it on.
        content.applySuitePreset (1);

        EXPECT_LT (window.plain (Id::effectDelayOn), 0.5f);
        EXPECT_LT (window.plain (Id::effectCharacterOn), 0.5f);
        // Ending off is not enough: no gesture at all may reach this switch, not even on and back
        // off.
        EXPECT_EQ (window.gesturesOn (Id::effectCharacterOn), 0);
    }
}

TEST (SuitePresets, AMissingParameterOrASwitchThatIsNoBoolIsSkippedAndTheRestWritten)
{
    TreeMissingMost bare;
    GestureCounter gestures (bare);

    // Called on the tree alone, with no panel or window. Of the writes for preset 3, only the
    // master and the delay mode find a parameter they can use.
    SuitePresets::apply (bare.tree, SuitePresets::suiteWrites (3)); // Analog Warm

    const auto ids = gestureIds (bare.tree, gestures);
    EXPECT_EQ (ids, (std::vector<juce::String> { Id::effectOn, Id::effectDelayMode }));
    EXPECT_EQ (bare.tree.getParameter (Id::effectOn)->getValue(), 1.0f);
    // The plain number spans 0 to 1, so a switch write forced onto it would read 1 here.
    EXPECT_EQ (bare.tree.getParameter (Id::effectDelaySync)->getValue(), 0.0f);

    // In the window, the refresh still comes: Delay is shown.
    VocalToolsContent window;
    auto& content = window.open();
    content.applySuitePreset (1);
    EXPECT_EQ (content.getSelectedTab(), EffectsSection::delay);
}
