/*
 * Checks how the Input panel ties its filter parameters, shortcut chips, knobs and scope reports
 * together. The behaviour tests bring the parameters to a start state, act through a chip, a knob
 * or the host, then read the lit chip, the logged writes and the logged hooks. Changes made on the
 * panel must reach the host in a set order; changes from the host must move the lights without a
 * gesture or a further write. Two small parameter trees stand in for a plug-in that lacks some
 * parameters, and the last tests cover the cut-off texts and the layout.
 */
#include <gtest/gtest.h>

#include "support/NullProcessor.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/sections/InputPanelFixture.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/widgets/UiStyle.h"

namespace
{
using InputFilterShortcuts::Shortcut;
using InputKnob = InputSection::Knob;

// A state of both filters, in the argument order of hostSetsFilters, so that a table row can be
// written as a plain brace list.
struct Filters
{
    bool highPassOn;
    float highPassHz;
    bool lowPassOn;
    float lowPassHz;
};

using SectionPanel::click;

/** A tree with only some of the Input panel's parameters. */
class PartialTree : public NullProcessor
{
public:
    // The tree registers its parameters with this processor, which works here because the base
    // class is complete before the member is built.
    explicit PartialTree (juce::AudioProcessorValueTreeState::ParameterLayout layout) : tree (*this, nullptr, "Parameters", std::move (layout)) {}
    juce::AudioProcessorValueTreeState tree;
};

// The switch defaults to true, so a panel built over this tree finds the filter on without
// anything being set.
juce::AudioProcessorValueTreeState::ParameterLayout onlySwitchOn (const char* switchId)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { switchId, 1 }, switchId, true));
    return layout;
}

// 80 Hz is the cut-off that LOWCUT writes, so if a missing switch were read as on, LOWCUT would
// light instead of FLAT.
juce::AudioProcessorValueTreeState::ParameterLayout onlyHighPassAt80()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::inputHpfHz, 1 }, "HPF", juce::NormalisableRange<float> (20.0f, 200.0f), 80.0f));
    return layout;
}
} // namespace

TEST (InputSection, TheShortcutThatTheFiltersMatchIsLit)
{
    // The rows probe the edges of a match. 83 Hz is 3.75 % above LOWCUT's 80 Hz and still matches,
    // 85 Hz is 6.25 % above and does not. 5250 Hz is exactly 5 % above PHONE's 5000 Hz and
    // matches, 5251 Hz does not. FLAT needs both filters off, and its row shows that the high-pass
    // may then stand at 80 Hz.
    const struct
    {
        Filters filters;
        const char* lit;
    } cases[] = {
        { { false, 80.0f, false, 20000.0f }, "FLAT" },
        { { true, 83.0f, false, 20000.0f }, "LOWCUT" },
        { { true, 85.0f, false, 20000.0f }, "none" },
        { { true, 150.0f, true, 5250.0f }, "PHONE" },
        { { true, 150.0f, true, 5251.0f }, "none" },
        { { true, 120.0f, false, 20000.0f }, "none" },
        { { false, 150.0f, true, 5000.0f }, "none" }, // the low-pass alone
    };
    // One panel serves all rows, so each row sets all four parameters and inherits nothing from
    // the row before.
    InputPanelFixture f;
    for (const auto& c : cases)
    {
        f.hostSetsFilters (c.filters.highPassOn, c.filters.highPassHz, c.filters.lowPassOn, c.filters.lowPassHz);
        EXPECT_EQ (f.litChip(), c.lit) << c.filters.highPassHz << " " << c.filters.lowPassHz;
        EXPECT_EQ (f.panel->isLowCutShortcutActive(), juce::String (c.lit) == "LOWCUT");
        EXPECT_EQ (f.panel->isPhoneShortcutActive(), juce::String (c.lit) == "PHONE");
    }
}

TEST (InputSection, AMissingSwitchReadsOffAndAMissingCutOffMatchesNothing)
{
    // No switch: both filters read off, which is FLAT.
    PartialTree cutOffOnly (onlyHighPassAt80());
    // The tree is declared before the panel and is therefore destroyed after it.
    InputSection withoutSwitches (cutOffOnly.tree);
    EXPECT_TRUE (withoutSwitches.getShortcutChip (Shortcut::flat).getToggleState());

    // The high-pass on without a cut-off to compare: neither LOWCUT nor anything else.
    PartialTree switchOnly (onlySwitchOn (ParameterIds::inputHpfEnable));
    InputSection withoutCutOffs (switchOnly.tree);
    // FLAT is out because the high-pass is on, and the other two because there is no cut-off to
    // compare.
    for (const auto shortcut : InputFilterShortcuts::all)
        EXPECT_FALSE (withoutCutOffs.getShortcutChip (shortcut).getToggleState()) << InputFilterShortcuts::nameOf (shortcut);
    EXPECT_FALSE (withoutCutOffs.isLowCutShortcutActive());
}

TEST (InputSection, AShortcutClickWritesWhatDiffersThenTellsTheEditor)
{
    // Only parameters that differ from the shortcut's values are written, high-pass before
    // low-pass and the switch before its cut-off. In the hooks, "filters" comes once for each
    // cut-off written and once more before the shortcut is named; a switch adds none. PHONE to
    // LOWCUT writes two cut-offs and one switch, which gives three. A click on a lit LOWCUT or
    // PHONE reports FLAT, the shortcut it ends in, not the chip that was clicked.
    const struct
    {
        const char* what;
        Filters start;
        Shortcut clicked;
        std::vector<juce::String> writes;
        std::vector<juce::String> hooks; // the hooks alone, in order, without the scope reports
        const char* litAfter;
    } cases[] = {
        { "FLAT while FLAT moves only the high-pass cut-off", { false, 80.0f, false, 20000.0f }, Shortcut::flat, { "inputHpfHz 20" }, { "filters", "filters", "shortcut FLAT" }, "FLAT" },
        { "FLAT while FLAT at 20 Hz writes nothing", { false, 20.0f, false, 20000.0f }, Shortcut::flat, {}, { "filters", "shortcut FLAT" }, "FLAT" },
        { "the lit LOWCUT goes back to FLAT", { true, 80.0f, false, 20000.0f }, Shortcut::lowCut, { "inputHpfEnable 0", "inputHpfHz 20" }, { "filters", "filters", "shortcut FLAT" }, "FLAT" },
        { "LOWCUT while PHONE switches the low-pass off", { true, 150.0f, true, 5000.0f }, Shortcut::lowCut, { "inputHpfHz 80", "inputLpfEnable 0", "inputLpfHz 20000" }, { "filters", "filters", "filters", "shortcut LOWCUT" }, "LOWCUT" },
        { "PHONE from FLAT", { false, 20.0f, false, 20000.0f }, Shortcut::phone, { "inputHpfEnable 1", "inputHpfHz 150", "inputLpfEnable 1", "inputLpfHz 5000" }, { "filters", "filters", "filters", "shortcut PHONE" }, "PHONE" },
        { "the lit PHONE goes back to FLAT", { true, 150.0f, true, 5000.0f }, Shortcut::phone, { "inputHpfEnable 0", "inputHpfHz 20", "inputLpfEnable 0", "inputLpfHz 20000" }, { "filters", "filters", "filters", "shortcut FLAT" }, "FLAT" },
    };
    for (const auto& c : cases)
    {
        // A fresh panel for each row, with the log and the gesture count cleared after the start
        // state is set, so only the click is counted.
        InputPanelFixture f;
        f.hostSetsFilters (c.start.highPassOn, c.start.highPassHz, c.start.lowPassOn, c.start.lowPassHz);
        f.log.clear();
        f.gestures.clear();

        click (f.panel->getShortcutChip (c.clicked));

        EXPECT_EQ (f.log.writes, c.writes) << c.what;
        // Each written parameter has a gesture of its own, and a click that writes nothing opens
        // none.
        EXPECT_EQ (f.gestures.begun, (int) c.writes.size()) << c.what;
        EXPECT_EQ (f.gestures.ended, (int) c.writes.size()) << c.what;
        std::vector<juce::String> hooks;
        // Scope reports share the list with the hooks and are told apart by their prefix.
        for (const auto& entry : f.log.hooks)
            if (! entry.startsWith ("scope"))
                hooks.push_back (entry);
        EXPECT_EQ (hooks, c.hooks) << c.what;
        EXPECT_EQ (f.litChip(), c.litAfter) << c.what;
    }
}

TEST (InputSection, DraggingACutOffSwitchesItsFilterOnBeforeTheFirstValueChange)
{
    InputPanelFixture f;
    f.log.clear();
    auto& knob = f.panel->getKnob (InputKnob::lowPass);
    // Fixed bounds and a sensitivity of 200 pixels for the full range make the drag independent of
    // the layout: 40 pixels are a fifth of the knob's travel.
    knob.setBounds (0, 0, 60, 60);
    knob.setMouseDragSensitivity (200);
    const juce::Point<float> downAt (30.0f, 30.0f);

    knob.mouseDown (SyntheticMouse::at (knob, downAt));
    EXPECT_EQ (f.plain (ParameterIds::inputLpfEnable), 1.0f);
    // The low-pass is now on, and FLAT needs it off, although the cut-off has not moved yet.
    EXPECT_EQ (f.litChip(), "none") << "FLAT goes out at once";
    ASSERT_FALSE (f.log.hooks.empty());
    EXPECT_EQ (f.log.hooks.back(), "filters");

    // Dragging down lowers the value, so the cut-off leaves the 20000 Hz it started from.
    knob.mouseDrag (SyntheticMouse::at (knob, downAt.translated (0.0f, 40.0f), downAt));
    knob.mouseUp (SyntheticMouse::at (knob, downAt.translated (0.0f, 40.0f), downAt));
    ASSERT_GE (f.log.writes.size(), 2u);
    EXPECT_EQ (f.log.writes.front(), "inputLpfEnable 1");
    // Only the identifier is compared, since the exact frequency depends on how the knob maps the
    // drag.
    EXPECT_TRUE (f.log.writes[1].startsWith ("inputLpfHz")) << f.log.writes[1];
    EXPECT_LT (f.plain (ParameterIds::inputLpfHz), 20000.0f);

    // A second drag sends no second switch.
    f.log.clear();
    knob.mouseDown (SyntheticMouse::at (knob, downAt));
    EXPECT_TRUE (f.log.writes.empty());
}

TEST (InputSection, TheHostMovesTheLightsButSwitchesNothingOn)
{
    InputPanelFixture f;
    f.hostSetsFilters (true, 120.0f, false, 20000.0f);
    ASSERT_EQ (f.litChip(), "none");

    // A cut-off from the host: the lights follow at once, and no filter is switched on by it.
    f.log.clear();
    // No pump follows, so the light has to change within the host's own call.
    f.hostSets (ParameterIds::inputHpfHz, 80.0f);
    EXPECT_EQ (f.litChip(), "LOWCUT");
    f.hostSets (ParameterIds::inputLpfHz, 6000.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (f.plain (ParameterIds::inputLpfEnable), 0.0f);
    // The log hears the host's writes as well as the panel's. Exactly these two entries mean that
    // the panel answered with no write of its own.
    EXPECT_EQ (f.log.writes, (std::vector<juce::String> { "inputHpfHz 80", "inputLpfHz 6000" }));
    EXPECT_EQ (f.gestures.begun, 0);

    // A switch alone from the host (a preset, A/B, a state load): the lights follow after a pump.
    f.hostSets (ParameterIds::inputHpfEnable, 0.0f);
    // The switch is already off here, but the chip still shows the old state until the posted
    // reaction has run.
    EXPECT_EQ (f.litChip(), "LOWCUT") << "not yet";
    MessagePump::runFor (20);
    EXPECT_EQ (f.litChip(), "FLAT");
    EXPECT_FLOAT_EQ (f.panel->getKnob (InputKnob::highPass).getAlpha(), InputSection::dimmedAlpha);

    f.hostSets (ParameterIds::inputHpfEnable, 1.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (f.litChip(), "LOWCUT");
    EXPECT_EQ (f.panel->getKnob (InputKnob::highPass).getAlpha(), 1.0f);
}

TEST (InputSection, KnobsReportTheirValuesToTheScope)
{
    InputPanelFixture f;
    f.log.clear();
    // The position is the value's place in the knob's range, from 0 to 1. Gain runs from -24 to 24
    // dB, so -3.5 dB gives 20.5 / 48; the high-pass runs from 20 to 200 Hz, so 150 Hz gives 130 /
    // 180; the low-pass runs from 2000 to 20000 Hz, so 5000 Hz gives 3000 / 18000. A JUCE slider
    // sends nothing when its value stays the same, so a row must differ from what the knob already
    // shows: 0.0 dB comes after -3.5 dB.
    const struct
    {
        InputKnob knob;
        double value;
        int kind;
        const char* label;
        float position;
        float loHz, hiHz; ///< a cut-off as the scope draws it: the high-pass's second, the low-pass's first
    } cases[] = {
        { InputKnob::gain, -3.5, 9, "GAIN -3.5 dB", 20.5f / 48.0f, 0.0f, 0.0f },
        { InputKnob::gain, 0.0, 9, "GAIN +0.0 dB", 0.5f, 0.0f, 0.0f },
        { InputKnob::gain, 24.0, 9, "GAIN +24.0 dB", 1.0f, 0.0f, 0.0f },
        { InputKnob::highPass, 150.0, 1, "HPF 150 Hz", 130.0f / 180.0f, 0.0f, 150.0f },
        { InputKnob::lowPass, 5000.0, 2, "LPF 5.0 k", 3000.0f / 18000.0f, 5000.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        f.log.events.clear();
        // The synchronous notification puts the report in the log before the next line counts it.
        f.panel->getKnob (c.knob).setValue (c.value, juce::sendNotificationSync);
        ASSERT_EQ (f.log.events.size(), 1u) << c.label;
        const auto& event = f.log.events.front();
        EXPECT_EQ (event.section, "INPUT");
        EXPECT_EQ ((int) event.kind, c.kind) << c.label;
        EXPECT_EQ (event.label, c.label);
        EXPECT_NEAR (event.norm, c.position, 1.0e-4f) << c.label;
        EXPECT_EQ (event.loHz, c.loHz) << c.label;
        EXPECT_EQ (event.hiHz, c.hiHz) << c.label;
        // The fixture's clock stands at 50000 ms, and the report carries seconds.
        EXPECT_EQ (event.timeSec, 50.0);
    }
    EXPECT_EQ (f.panel->getKnob (InputKnob::gain).getInterval(), 0.1);
}

TEST (InputSection, ShortCutOffTexts)
{
    // The unit is chosen before rounding, which shows just below each limit: 999.6 stays in Hz and
    // becomes "1000 Hz", and 9960 keeps its decimal and becomes "10.0 k". From 10000 on, whole
    // thousands are shown, so 19500 rounds up to "20 k".
    const std::pair<double, const char*> cases[] = {
        { 80.0, "80 Hz" },
        { 20.4, "20 Hz" },
        { 20.5, "21 Hz" },
        { 999.6, "1000 Hz" },
        { 1000.0, "1.0 k" },
        { 5000.0, "5.0 k" },
        { 9960.0, "10.0 k" },
        { 10000.0, "10 k" },
        { 12000.0, "12 k" },
        { 19500.0, "20 k" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (InputSection::formatHzShort (hz), text) << hz;

    // The filter knobs show the same text.
    InputPanelFixture f;
    f.hostSets (ParameterIds::inputLpfHz, 12000.0f);
    EXPECT_EQ (f.panel->getKnob (InputKnob::lowPass).getTextFromValue (12000.0), "12 k");
}

TEST (InputSection, LayoutAtTheEditorsSizeAndWhenTiny)
{
    const struct
    {
        int width, height, diameter;
    } cases[] = { { 278, 153, 40 }, { 120, 70, 30 } };
    for (const auto& c : cases)
    {
        InputPanelFixture f;
        f.panel->setSize (c.width, c.height);

        // The panel keeps a margin of 10 pixels on each side. Under it the expected bands are cut
        // off at 18 and 38 pixels, or at the content's height if that is less. At 153 high the
        // content is 133, the chip row starts at 28 and is 16 high, and an 18-pixel chip centred
        // on it starts at 27.
        const auto content = c.height - 20;
        const auto rowTop = 10 + juce::jmin (content, 18);
        const auto rowHeight = juce::jmin (juce::jmin (content, 38) - juce::jmin (content, 18), 16);
        int x = 10;
        for (auto* chip : { &f.panel->getAutoChip(), &f.panel->getShortcutChip (Shortcut::flat), &f.panel->getShortcutChip (Shortcut::lowCut), &f.panel->getShortcutChip (Shortcut::phone) })
        {
            const auto width = ChipButton::widthForText (chip->getButtonText());
            if (! chip->isVisible())
            {
                EXPECT_GT (x + width, c.width - 10) << "only a chip that does not fit is hidden";
                // A hidden chip takes no room: x stays where it is, so the next chip is expected
                // in the same place if it fits.
                continue;
            }
            EXPECT_EQ (chip->getBounds(), juce::Rectangle<int> (x, rowTop + rowHeight / 2 - 9, width, 18)) << chip->getButtonText() << " at " << c.width;
            x += width + 6;
        }

        const auto lanes = UiStyle::makeKnobLanes ({ 10, 10 + juce::jmin (content, 38), c.width - 20, content - juce::jmin (content, 38) }, 3, 18, 0);
        for (const auto& [lane, knob] : { std::pair { 0, InputKnob::gain }, std::pair { 1, InputKnob::highPass }, std::pair { 2, InputKnob::lowPass } })
        {
            const auto bounds = f.panel->getKnob (knob).getBounds();
            // The knob's bounds are larger than its dial, with room around it and 18 pixels of
            // height for the text: a diameter of 40 gives 58 by 66, one of 30 gives 48 by 56.
            EXPECT_EQ (bounds.getWidth(), 12 + c.diameter + 6) << c.width;
            EXPECT_EQ (bounds.getHeight(), c.diameter + 8 + 18) << c.width;
            EXPECT_EQ (bounds.getCentreX(), lanes[(size_t) lane].getCentreX()) << c.width;
            EXPECT_EQ (f.panel->getCaption (knob).getBounds().getCentreX(), lanes[(size_t) lane].getCentreX()) << c.width;
            EXPECT_EQ (f.panel->getCaption (knob).getBottom() + 5, bounds.getY());
        }
        // The text box follows the lane's width but grows no wider than 86 pixels.
        EXPECT_EQ (f.panel->getKnob (InputKnob::gain).getTextBoxWidth(), juce::jmin (lanes[0].getWidth(), 86));
    }
}
