/*
 * Drives the Vocal Tools content as a user and a host would, then checks its selectors, readouts,
 * tiles, layout, repaints and parameter writes. Parameters the content must find at construction
 * are automated before open(); later changes come from clicks, tile presses or direct calls, and
 * the results are read back from the tree and the gesture counter. Construction itself writes
 * `effectType`, so tests that count later gestures clear the counter first. Periodic work runs
 * only when a test calls UiTick::run, and posted messages are delivered where a test pumps them.
 */
#include <gtest/gtest.h>

#include "support/NullProcessor.h"
#include "ui/common/UiTick.h"
#include "ui/rig/RepaintLog.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/suite/SuiteInput.h"

namespace Id = ParameterIds;

namespace
{
juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

using SuiteInput::click;

/** A press on a tile, which acts on the press. */
void press (CreativeToolTile& tile)
{
    // Access is checked against the static type, so going through juce::Component reaches the
    // handlers even if the tile declares its overrides non-public.
    auto& component = static_cast<juce::Component&> (tile);
    component.mouseDown (SyntheticMouse::at (tile, { 20.0f, 20.0f }));
    component.mouseUp (SyntheticMouse::at (tile, { 20.0f, 20.0f }, {}, {}));
}

// Used beside an isSelected() check on the expected tile: a count of 1 then proves that the
// previously selected tile was let go.
int selectedTiles (const EffectsWindowContent& content)
{
    int count = 0;
    for (const auto& tile : content.tiles)
        count += tile->isSelected() ? 1 : 0;
    return count;
}

/** A parameter tree whose `effectType` is a plain number, not a choice. */
class TreeWithNumericEffectType : public NullProcessor
{
public:
    // layout() is static because it runs while this member is still being initialised, before the
    // object is complete.
    juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", layout() };

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        // The default is 3 on purpose for the test: a content that took the plain number for a
        // module would open on 3, which can't be mistaken for the fallback to module 0.
        parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { Id::effectType, 1 }, "Effect Type", 0.0f, 3.0f, 3.0f));
        return parameters;
    }
};

/** Where each child shows: its bounds while visible, nothing while hidden. */
std::vector<juce::Rectangle<int>> layoutOf (juce::Component& component)
{
    // A hidden child still takes a slot, so entries stay in child order and two layouts compare
    // one to one. Its old bounds are left out, as they may differ between views without anything
    // showing.
    std::vector<juce::Rectangle<int>> placed;
    for (auto* child : component.getChildren())
        placed.push_back (child->isVisible() ? child->getBounds() : juce::Rectangle<int>());
    return placed;
}
} // namespace

TEST (EffectsWindowContent, BuildsItsSelectorsOnTheirParametersAndOpensOnDefault)
{
    VocalToolsContent tools;
    // Choice parameters count from 0: 12 is "Auto" in the key list and 4 is "Dorian" in the scale
    // list. Both are set before open() to prove that the boxes start from the parameters and not
    // from their first item.
    tools.automate (Id::tuningKey, 12.0f);
    tools.automate (Id::tuningScale, 4.0f);
    auto& content = tools.open();

    // The order of the items matters as much as their text, because an item's position is the
    // parameter value it stands for.
    EXPECT_EQ (itemsOf (content.styleBox), juce::StringArray ({ "Natural", "Modern", "Hard Tune", "Manual" }));
    EXPECT_EQ (itemsOf (content.modeBox), juce::StringArray ({ "Auto", "Scale Only", "Chromatic" }));
    EXPECT_EQ (itemsOf (content.keyBox), juce::StringArray ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "Auto" }));
    EXPECT_EQ (itemsOf (content.scaleBox), juce::StringArray ({ "Major", "Minor", "Harm Minor", "Mel Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Maj Penta", "Min Penta", "Chromatic" }));
    EXPECT_EQ (itemsOf (content.suitePresetBox), juce::StringArray ({ "Default", "Natural Space", "Analog Warm" }));
    EXPECT_EQ (content.keyBox.getItemId (12), 13) << "ids count from 1";
    EXPECT_EQ (content.keyBox.getSelectedId(), 13) << "\"Auto\" is the 13th key";
    EXPECT_EQ (content.scaleBox.getText(), "Dorian");

    // A new key chosen in the box reaches the parameter as its choice.
    content.keyBox.setSelectedId (10, juce::sendNotificationSync);
    // Item id 10 is choice 9, and counting from C = 0 gives A. The synchronous notification is
    // what lets the parameter be read straight away.
    EXPECT_EQ (tools.plain (Id::tuningKey), 9.0f) << "A";

    // The preset selector belongs to no parameter: whatever it showed, the next build shows "Default".
    content.suitePresetBox.setSelectedId (3, juce::dontSendNotification);
    // open() replaces the fixture's content, so the reference `content` dangles from here on and
    // only `reopened` may be used.
    auto& reopened = tools.open();
    EXPECT_EQ (reopened.suitePresetBox.getText(), "Default");
    EXPECT_EQ (reopened.suitePresetBox.getSelectedId(), 1);

    const char* titles[] { "Harmony", "Character", "Delay", "Reverb" };
    const char* subtitles[] { "vocal stack", "voice morph", "tempo space", "room tail" };
    // An assertion rather than an expectation, since the loop below indexes four tiles.
    ASSERT_EQ (reopened.tiles.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (reopened.tiles[i]->getTitle(), titles[i]);
        EXPECT_EQ (reopened.tiles[i]->getName(), titles[i]);
        EXPECT_EQ (reopened.tiles[i]->getSubtitle(), subtitles[i]);
        EXPECT_TRUE (reopened.tiles[i]->getTooltip().isNotEmpty());
        EXPECT_FALSE (reopened.tiles[i]->getWantsKeyboardFocus());
    }
}

TEST (EffectsWindowContent, DimsTheReadoutsWhileTuningIsOff)
{
    for (const auto tuningOn : { false, true })
    {
        SCOPED_TRACE (tuningOn ? "tuning on" : "tuning off");
        VocalToolsContent tools;
        // Set before open(), so the dimming must already be right after construction, with no tick
        // in between.
        tools.automate (Id::tuningOn, tuningOn ? 1.0f : 0.0f);
        auto& content = tools.open();
        EXPECT_EQ (content.tuningButton.getToggleState(), tuningOn);
        const std::pair<EffectsWindowContent::TuningReadout*, const char*> readouts[] { { &content.inReadout, "--" }, { &content.targetReadout, "--" }, { &content.lockReadout, "0%" }, { &content.corrReadout, "0 st" } };
        for (const auto& [readout, text] : readouts)
        {
            EXPECT_EQ (readout->isDimmed(), ! tuningOn) << readout->getCaption();
            EXPECT_EQ (readout->getValueText(), text);
            EXPECT_EQ (readout->getLevel(), 0.0f);
            // Switching tuning off dims the readouts but never hides them.
            EXPECT_TRUE (readout->isVisible());
        }
    }

    // The TUNING switch writes the parameter.
    VocalToolsContent tools;
    // A fresh content on default parameters: the click is expected to end at 1, which relies on
    // tuning being off by default.
    auto& content = tools.open();
    click (content.tuningButton);
    EXPECT_EQ (tools.plain (Id::tuningOn), 1.0f);
}

TEST (EffectsWindowContent, ShowsTheModuleOfEffectTypeAndRewritesItOnceAsAGesture)
{
    struct Case
    {
        const char* what;
        float effectType;
        int module;
    };
    for (const auto& c : { Case { "Reverb", 3.0f, 3 }, Case { "Delay", 2.0f, 2 }, Case { "Harmony", 0.0f, 0 } })
    {
        SCOPED_TRACE (c.what);
        VocalToolsContent tools;
        tools.automate (Id::effectType, c.effectType);
        // The automation above is itself counted as a value change, so it is cleared to leave only
        // what construction does.
        tools.gestures.clear();
        auto& content = tools.open();
        EXPECT_EQ (content.getSelectedTab(), c.module);
        EXPECT_EQ (content.effects.getModule(), c.module);
        EXPECT_TRUE (content.tiles[(size_t) c.module]->isSelected());
        EXPECT_EQ (selectedTiles (content), 1);
        // Construction selects the module through the same kind of write as a user's choice: one
        // gesture begun, one value, one gesture ended, even though the value stays the same.
        EXPECT_EQ (tools.gesturesOn (Id::effectType), 1);
        EXPECT_EQ (tools.valuesOf (Id::effectType), 1);
        // `begun` is the total over the parameters, while gesturesOn() looks at one. Both being 1
        // means no other parameter was touched.
        EXPECT_EQ (tools.gestures.begun, 1) << "nothing else is written";
        EXPECT_EQ (tools.gestures.ended, 1);
        EXPECT_EQ (tools.plain (Id::effectType), c.effectType);
    }

    // Not a choice: the first module, nothing written.
    TreeWithNumericEffectType numeric;
    MeterDataBus bus;
    // Made before the content so that it hears the construction too. The zero counts at the end
    // therefore cover both opening the content and switching its tab.
    GestureCounter gestures (numeric);
    EffectsWindowContent content (numeric.tree, bus);
    EXPECT_EQ (content.getSelectedTab(), 0);
    EXPECT_EQ (content.effects.getModule(), 0);
    EXPECT_TRUE (content.tiles[0]->isSelected());
    // The tab changes in the content alone here. With no choice parameter to write to, selection
    // and parameter are allowed to part.
    content.setSelectedTab (2, numeric.tree);
    EXPECT_EQ (content.effects.getModule(), 2) << "the panel and tiles still switch";
    EXPECT_TRUE (content.tiles[2]->isSelected());
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (gestures.values, 0);
}

TEST (EffectsWindowContent, ATilePressWritesEffectTypeOnceEvenForTheModuleShown)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    // Drops the gesture made by construction, so the counts below belong to the presses.
    tools.gestures.clear();

    press (*content.tiles[2]);
    EXPECT_EQ (content.getSelectedTab(), 2);
    EXPECT_EQ (content.effects.getModule(), EffectsSection::delay);
    EXPECT_EQ (tools.plain (Id::effectType), 2.0f);
    EXPECT_EQ (tools.gesturesOn (Id::effectType), 1);
    EXPECT_TRUE (content.tiles[2]->isSelected());
    EXPECT_EQ (selectedTiles (content), 1);

    press (*content.tiles[2]);
    EXPECT_EQ (tools.gesturesOn (Id::effectType), 2) << "the module already shown is written again";
    EXPECT_EQ (tools.gestures.begun, 2);
    EXPECT_EQ (tools.gestures.ended, 2);

    content.setSelectedTab (9, tools.host.tree);
    EXPECT_EQ (content.getSelectedTab(), 3) << "limited to 0..3";
    EXPECT_EQ (tools.plain (Id::effectType), 3.0f);
}

TEST (EffectsWindowContent, ChromaticModeOrScaleDisablesKeyAndScale)
{
    struct Case
    {
        int mode;
        int scale;
        bool keyEnabled;
        bool scaleEnabled;
    };
    // The key is enabled only if MODE is not 2 and SCALE is not 10; the scale is enabled whenever
    // MODE is not 2. With mode 1 and scale 10 the key is off but the scale box stays usable, so
    // the user can still pick a different scale.
    const Case cases[] {
        { 0, 0, true, true },
        { 1, 3, true, true },
        { 2, 0, false, false }, // MODE "Chromatic", whatever the scale
        { 2, 10, false, false },
        { 0, 10, false, true }, // SCALE "Chromatic" with MODE "Auto"
        { 1, 10, false, true },
    };
    VocalToolsContent tools;
    auto& content = tools.open();
    // The same content goes through the rows in turn, so their order counts: the fifth row also
    // proves that the scale box comes back on once MODE leaves "Chromatic".
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + ", scale " + juce::String (c.scale));
        tools.automate (Id::tuningMode, (float) c.mode);
        tools.automate (Id::tuningScale, (float) c.scale);
        // Called directly, so the check needs no tick or message delivery between the parameter
        // writes and the reading.
        content.updateTuningControlStates();
        EXPECT_EQ (content.keyBox.isEnabled(), c.keyEnabled);
        EXPECT_EQ (content.keyLabel.isEnabled(), c.keyEnabled);
        EXPECT_EQ (content.scaleBox.isEnabled(), c.scaleEnabled);
        EXPECT_EQ (content.scaleLabel.isEnabled(), c.scaleEnabled);
        EXPECT_TRUE (content.modeBox.isEnabled() && content.modeLabel.isEnabled());
        for (auto* knob : content.tuningKnobs())
            EXPECT_TRUE (knob->isEnabled());
    }

    // Built in a chromatic mode, the content starts with both disabled.
    VocalToolsContent chromatic;
    // No call to updateTuningControlStates() follows here: construction has to apply the rule by
    // itself.
    chromatic.automate (Id::tuningMode, 2.0f);
    auto& built = chromatic.open();
    EXPECT_FALSE (built.keyBox.isEnabled());
    EXPECT_FALSE (built.scaleBox.isEnabled());
}

TEST (EffectsWindowContent, LaysOutTheStandardWindowFromItsSize)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    using R = juce::Rectangle<int>;

    // The margins are 22 px on either side: 818 - 2 * 22 = 774.
    EXPECT_EQ (content.getHeaderArea(), R (22, 18, 774, 44));
    EXPECT_EQ (content.suitePresetLabel.getBounds(), R (284, 19, 178, 13));
    EXPECT_EQ (content.suitePresetBox.getBounds(), R (284, 36, 178, 23));
    EXPECT_EQ (content.getTuningPanelArea(), R (22, 72, 774, 202));
    // The heading gives up 90 px of the 774 to the view toggle. It ends at 706, and the toggle
    // takes 710..792, 4 px clear on both sides.
    EXPECT_EQ (content.getCreativeHeaderArea(), R (22, 288, 684, 22));
    EXPECT_EQ (content.viewToggle.getBounds(), R (710, 290, 82, 18));
    // Three gaps of 8 px leave 750 px for four tiles, 187.5 each, cut to 187. The pitch is 187 + 8
    // = 195, and the last tile ends at 794, 2 px short of the margin.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (content.tiles[(size_t) i]->getBounds(), R (22 + 195 * i, 316, 187, 52)) << i;
    EXPECT_EQ (content.effects.getBounds(), R (22, 384, 774, 240)) << "its lowest 4 px lie below the content";

    // The switch and selectors leave the readout its room beside Find Key, 6 px clear of it, against the right end.
    EXPECT_EQ (content.tuningButton.getBounds(), R (36, 119, 84, 32));
    // Only the caption's bounds are listed. The box shares its x and width and starts 4 px below
    // the caption: 114 + 13 + 4 = 131.
    const std::tuple<juce::Label*, juce::ComboBox*, R> selectors[] {
        { &content.styleLabel, &content.styleBox, R (128, 114, 96, 13) },
        { &content.modeLabel, &content.modeBox, R (232, 114, 96, 13) },
        { &content.keyLabel, &content.keyBox, R (336, 114, 66, 13) },
        { &content.scaleLabel, &content.scaleBox, R (410, 114, 100, 13) },
    };
    for (const auto& [caption, box, captionBounds] : selectors)
    {
        EXPECT_EQ (caption->getBounds(), captionBounds) << caption->getText();
        EXPECT_EQ (box->getBounds(), captionBounds.withY (131).withHeight (24)) << caption->getText();
    }
    EXPECT_EQ (content.findKeyButton.getBounds(), R (518, 132, 80, 24));
    const std::array<EffectsWindowContent::TuningReadout*, 4> standardCells { &content.inReadout, &content.targetReadout, &content.lockReadout, &content.corrReadout };
    // Find Key ends at 518 + 80 = 598, 6 px before the first cell. The last cell ends at 604 + 3 *
    // 46 + 40 = 782, which is 14 px inside the panel's right edge at 796.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (standardCells[(size_t) i]->getBounds(), R (604 + 46 * i, 114, 40, 42)) << i;

    // Essentials: four columns 180 wide.
    const auto knobs = content.tuningKnobs();
    const auto captions = content.tuningKnobCaptions();
    int column = 0;
    // Knobs, captions and shownInEssentials are parallel lists with one index, so a change in the
    // order of one has to be made in all three.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        SCOPED_TRACE (captions[i]->getText());
        EXPECT_EQ (knobs[i]->isVisible(), EffectsWindowContent::shownInEssentials[i]);
        EXPECT_EQ (captions[i]->isVisible(), EffectsWindowContent::shownInEssentials[i]);
        if (! EffectsWindowContent::shownInEssentials[i])
            continue;
        // `column` advances for shown knobs only, so a hidden one leaves no gap. The second shown
        // knob starts at 36 + 188 = 224, whatever its index in the list.
        const auto x = 36 + 188 * column++;
        EXPECT_EQ (captions[i]->getBounds(), R (x, 178, 180, 16));
        // The 52 px knob is centred in its 180 px column: (180 - 52) / 2 = 64.
        EXPECT_EQ (knobs[i]->getBounds(), R (x + 64, 201, 52, 60));
        EXPECT_EQ (knobs[i]->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_FALSE (knobs[i]->isTextBoxEditable());
    }

    // A content 862 px wide has room for the readout cells, right-aligned.
    VocalToolsContent wide;
    auto& wider = wide.open (862, 620);
    const std::array<EffectsWindowContent::TuningReadout*, 4> cells { &wider.inReadout, &wider.targetReadout, &wider.lockReadout, &wider.corrReadout };
    // The extra 44 px of width move the cells by as much, from 604 to 648, while their size and
    // pitch stay the same.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (cells[(size_t) i]->getBounds(), R (648 + 46 * i, 114, 40, 42)) << i;

    // 6 px narrower than the standard, the cells would touch Find Key: they keep no bounds.
    VocalToolsContent narrow;
    auto& narrower = narrow.open (812, 620);
    // At 812 px the first cell would start at 604 - 6 = 598, right on Find Key's edge. The cells
    // then get empty bounds instead of being squeezed or overlapping.
    for (auto* readout : { &narrower.inReadout, &narrower.targetReadout, &narrower.lockReadout, &narrower.corrReadout })
        EXPECT_TRUE (readout->getBounds().isEmpty());
}

TEST (EffectsWindowContent, TheViewToggleSwitchesBetweenEssentialsAndAdvanced)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    std::vector<bool> reported;
    content.onViewChanged = [&] (bool advanced)
    { reported.push_back (advanced); };
    // Taken before the first click, as the reference for the layout after switching there and
    // back.
    const auto essentials = layoutOf (content);
    ASSERT_TRUE (content.isEssentialsView());
    EXPECT_EQ (content.effects.visibleKnobs().size(), 4u) << "the effects panel's compact set";

    click (content.viewToggle);
    EXPECT_FALSE (content.isEssentialsView());
    // The button names the view a click leads to, not the one on show.
    EXPECT_EQ (content.viewToggle.getButtonText(), "Essentials");
    EXPECT_EQ (content.effects.visibleKnobs().size(), 5u) << "Harmony in full";
    const auto knobs = content.tuningKnobs();
    const auto captions = content.tuningKnobCaptions();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        SCOPED_TRACE (captions[i]->getText());
        EXPECT_TRUE (knobs[i]->isVisible() && captions[i]->isVisible());
        // The seven knobs share 746 px less six gaps of 8, which gives 99 px columns at a pitch of
        // 107. The knob's inset is (99 - 52) / 2 = 23.5, cut to 23.
        EXPECT_EQ (captions[i]->getBounds(), juce::Rectangle<int> (36 + 107 * (int) i, 178, 99, 16));
        EXPECT_EQ (knobs[i]->getBounds(), juce::Rectangle<int> (36 + 107 * (int) i + 23, 201, 52, 60));
    }

    click (content.viewToggle);
    EXPECT_TRUE (content.isEssentialsView());
    EXPECT_EQ (content.viewToggle.getButtonText(), "Advanced");
    EXPECT_FALSE (content.naturalKnob.isVisible() || content.rangeKnob.isVisible() || content.releaseKnob.isVisible());
    EXPECT_EQ (layoutOf (content), essentials) << "two clicks give back the same layout";
    // The hook hears each switch once and gets the new state, true for Advanced. The order of the
    // entries is checked along with their number.
    EXPECT_EQ (reported, std::vector<bool> ({ true, false }));

    // Without a hook the view still switches.
    content.onViewChanged = nullptr;
    // With the hook cleared, the switch must test it before calling, as there is nothing behind it
    // to run.
    click (content.viewToggle);
    EXPECT_FALSE (content.isEssentialsView());
}

TEST (EffectsWindowContent, TheTickRepaintsOnlyATileWhoseModuleSwitched)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    content.setVisible (true);
    RepaintLog log (content);
    // The first tick takes in whatever the new content still has to update. Clearing the log after
    // it leaves only repaints caused by the steps below.
    UiTick::run (content);
    log.clear();
    // Every tick moves the beat screen's sweep; apart from it only tiles are repainted.
    const auto screen = content.getBeatScreen().getRepaintArea().getIntersection (content.getHeaderArea().expanded (8));
    using Areas = std::vector<juce::Rectangle<int>>;

    tools.automate (Id::effectDelayOn, 1.0f);
    UiTick::run (content);
    EXPECT_TRUE (content.tiles[2]->isModuleActive());
    // The comparison covers order as well as content: the beat screen's area is logged before the
    // tile's.
    EXPECT_EQ (log.areas(), (Areas { screen, content.tiles[2]->getBounds() }));

    // The suite master is not looked at.
    tools.automate (Id::effectOn, 1.0f);
    // Removes the two areas of the previous tick, so that the next check sees a single tick.
    log.clear();
    UiTick::run (content);
    EXPECT_EQ (log.areas(), Areas { screen }) << "nothing changed for a tile";
    EXPECT_FALSE (content.tiles[0]->isModuleActive() || content.tiles[1]->isModuleActive() || content.tiles[3]->isModuleActive());

    tools.automate (Id::effectDelayOn, 0.0f);
    tools.automate (Id::effectHarmonyOn, 1.0f);
    UiTick::run (content);
    EXPECT_FALSE (content.tiles[2]->isModuleActive());
    EXPECT_TRUE (content.tiles[0]->isModuleActive());
    // The log was not cleared after the last tick, so it still holds that tick's screen area. This
    // tick adds the screen and the two switched tiles: 1 + 3 = 4.
    EXPECT_EQ (log.areas().size(), 4u);
    EXPECT_EQ (UiTick::intervalMs (content), 50);
}

TEST (EffectsWindowContent, WorkPostedForAContentThatIsGoneIsDropped)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    bool viewChanged = false;
    content.onViewChanged = [&] (bool)
    { viewChanged = true; };
    // Without this the gesture from construction would still be counted, and the check for none at
    // the end would fail.
    tools.gestures.clear();

    // triggerClick() only posts a message, so neither the toggle nor the tile has acted by the
    // time the content is destroyed.
    content.viewToggle.triggerClick();
    content.tiles[3]->triggerClick();
    tools.automate (Id::mode, 0.0f); // the effects panel posts its reaction
    // Must come before the pump: the messages have to be still waiting when their target goes
    // away.
    tools.content.reset();
    MessagePump::runFor (100);

    EXPECT_FALSE (viewChanged);
    // The automation above adds no gesture of its own, because it sets the value without beginning
    // one. A count above 0 would come from a click that still got through.
    EXPECT_EQ (tools.gestures.begun, 0);
    // Tile 3 would have written 3, so a value still at 0 shows that its posted click was dropped.
    EXPECT_EQ (tools.plain (Id::effectType), 0.0f);
}
