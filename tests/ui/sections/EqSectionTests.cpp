/*
 * Checks the EQ panel's knobs, jobs, switch, overlay and layout. Most tests change a parameter as
 * the host would, or a control as the user would, and then read the fixture's single ordered log,
 * where scope reports and editor callbacks stand in the order they came. The shown job decides
 * which knobs, captions and extra controls are visible, so tests about one job select it first.
 * One test uses a bare parameter tree instead of the fixture, to show what the panel falls back on
 * when parameters are absent.
 */
#include <gtest/gtest.h>

#include "support/NullProcessor.h"
#include "ui/sections/EqPanelFixture.h"

#include <tuple>

namespace
{
using namespace ParameterIds;

/** A tree with only the EQ job parameter: no section switch, no voice range. */
class TreeWithoutSwitch : public NullProcessor
{
public:
    // The base processor is complete before this member is built, so it can be handed to the tree
    // here. The layout function is static because it runs while the object is still under
    // construction and must not touch its members.
    TreeWithoutSwitch() : tree (*this, nullptr, "Parameters", layout()) {}
    juce::AudioProcessorValueTreeState tree;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        // The choice counts from 0 while the job ids count from 1, so index 0, the default, is job
        // 1.
        parameters.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { eqMode, 1 }, "EQ Mode", juce::StringArray { "Tone", "Cleanup", "Colour" }, 0));
        return parameters;
    }
};

// Keeps the order of the knob table, which the lane test takes as the order from left to right.
std::vector<EqKnob> knobsOf (EqJob job)
{
    std::vector<EqKnob> knobs;
    for (const auto& knobRow : EqSectionKnobs::all())
        if (knobRow.job == job)
            knobs.push_back (knobRow.knob);
    return knobs;
}

/** Every control the section switch enables or disables. */
std::vector<juce::Component*> switchedControls (EqSection& panel)
{
    // AUTO and auto gain are left out on purpose: they stay enabled while the section is off and
    // are checked separately.
    std::vector<juce::Component*> controls { &panel.getJobSelector(), &panel.getCharacterSelector(), &panel.getDeltaChip() };
    for (const auto& knobRow : EqSectionKnobs::all())
        controls.push_back (&panel.getKnob (knobRow.knob));
    return controls;
}
} // namespace

TEST (EqSection, EachKnobShowsItsValueInTheWordsOfItsJob)
{
    const struct
    {
        EqKnob knob;
        double value;
        // Body, clarity and air show twelve times the value, and the plus sign appears only if
        // something is left after rounding: 0.004 gives 0.048 and reads 0.0 dB, while 0.005 gives
        // 0.06 and reads +0.1 dB. Box is not linear: a quarter turn already reads 15 dB and a full
        // one 30 dB. Tune shows a decimal only when it needs one, so 0.125 reads +12.5% and 0.25
        // reads +25%.
        const char* text;
    } cases[] = {
        { EqKnob::body, 0.0, "0.0 dB" },
        { EqKnob::body, 0.004, "0.0 dB" },     // 0.048 dB
        { EqKnob::clarity, 0.005, "+0.1 dB" }, // 0.06 dB
        { EqKnob::air, -0.5, "-6.0 dB" },
        { EqKnob::body, 0.25, "+3.0 dB" },
        { EqKnob::mud, 0.0, "Off" },
        { EqKnob::mud, 0.0009, "Off" },
        { EqKnob::box, 0.25, "15.0 dB" },
        { EqKnob::box, 1.0, "30.0 dB" },
        { EqKnob::tune, -0.3, "-30%" },
        { EqKnob::tune, 0.004, "0" },
        { EqKnob::tune, 0.125, "+12.5%" },
        { EqKnob::tune, 0.25, "+25%" },
        { EqKnob::q, 1.0, "Q 1.00" },
        { EqKnob::q, 0.4, "Q 0.40" },
        { EqKnob::warmth, 0.0009, "Off" },
        { EqKnob::honey, 0.5, "50%" },
        { EqKnob::bite, 0.125, "13%" }, // halves away from zero
        { EqKnob::silk, 1.0, "100%" },
    };
    EqPanelFixture f;
    for (const auto& c : cases)
        EXPECT_EQ (f.panel->getKnob (c.knob).getTextFromValue (c.value), c.text) << EqSectionKnobs::of (c.knob).caption << " at " << c.value;

    // The knob's own text box shows the panel's text, not the parameter's.
    f.hostSets (body, 0.25f);
    EXPECT_EQ (f.panel->getKnob (EqKnob::body).getTextFromValue (f.panel->getKnob (EqKnob::body).getValue()), "+3.0 dB");
}

TEST (EqSection, EveryKnobChangeIsReportedToTheScopeAndTheEditor)
{
    const struct
    {
        EqKnob knob;
        double value;
        int kind;
        // The scope's words differ from the knob's own text. Box at 1.0 reads 30.0 dB on the knob
        // but BOX 100% here, and body at zero gains a plus sign.
        const char* label;
        // The position sent to the scope, from 0 to 1. Body, clarity and air run from -1 to 1 and
        // are shifted: -0.5 becomes (-0.5 + 1) / 2 = 0.25. Q is scaled over its range of 0.4 to
        // 3.5, so 1.0 becomes 0.6 / 3.1, about 0.19.
        float reported;
    } cases[] = {
        { EqKnob::body, 0.0, 4, "BODY +0.0 dB", 0.5f },
        { EqKnob::body, -0.5, 4, "BODY -6.0 dB", 0.25f },
        { EqKnob::clarity, 0.25, 3, "CLARITY +3.0 dB", 0.625f },
        { EqKnob::air, 1.0, 5, "AIR +12.0 dB", 1.0f },
        { EqKnob::mud, 0.25, 3, "MUD 25%", 0.25f },
        { EqKnob::box, 1.0, 3, "BOX 100%", 1.0f },
        { EqKnob::q, 0.4, 3, "Q 0.40", 0.0f },
        { EqKnob::q, 3.5, 3, "Q 3.50", 1.0f },
        { EqKnob::q, 1.0, 3, "Q 1.00", (1.0f - 0.4f) / 3.1f },
        { EqKnob::tune, -0.3, 3, "TUNE -30%", 0.0f }, // Tune reports its own value, limited to 0..1
        { EqKnob::tune, 0.125, 3, "TUNE 13%", 0.125f },
        { EqKnob::warmth, 0.5, 5, "WARMTH 50%", 0.5f },
        { EqKnob::honey, 0.5, 5, "HONEY 50%", 0.5f },
        { EqKnob::bite, 0.5, 5, "BITE 50%", 0.5f },
        { EqKnob::silk, 0.5, 5, "SILK 50%", 0.5f },
    };
    EqPanelFixture f;
    for (const auto& c : cases)
    {
        // The host moves the parameter and its binding the knob: the knob reports every change, whoever makes it.
        const auto* id = EqSectionKnobs::of (c.knob).parameterId;
        // Moves the parameter off the target first, so that the next set is a real change even
        // where the target is the default. 1.0 serves for the other rows, and the rows that aim at
        // 1.0 start from 0.5.
        f.hostSets (id, c.value == 1.0 ? 0.5f : 1.0f);
        f.clear();

        f.hostSets (id, (float) c.value);

        // Exactly one report per change. The assertion also protects the read of the first element
        // below.
        ASSERT_EQ (f.events.size(), 1u) << c.label;
        const auto& event = f.events.front();
        EXPECT_EQ (event.section, "EQ");
        EXPECT_EQ ((int) event.kind, c.kind) << c.label;
        EXPECT_EQ (event.label, c.label);
        EXPECT_NEAR (event.norm, c.reported, 1.0e-4f) << c.label;
        EXPECT_EQ (event.loHz, 0.0f);
        EXPECT_EQ (event.hiHz, 0.0f);
        // Both callbacks write to the same log, so the last entry shows the order, and the count
        // of two below rules out a second rebuild.
        EXPECT_EQ (f.hooks.back(), "eq") << c.label << ": the editor rebuilds the overlay after the report";
        EXPECT_EQ (f.hooks.size(), 2u) << c.label;
    }

    // The user's turn reports the same way.
    f.clear();
    // The synchronous notification runs the callbacks before the call returns, so the log can be
    // read without pumping messages.
    f.panel->getKnob (EqKnob::body).setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "scope 4 BODY +3.0 dB", "eq" }));
}

TEST (EqSection, TheHostsJobIsTheShownJob)
{
    const struct
    {
        EqJob job;
        bool deltaShown, characterShown;
    } cases[] = { { EqJob::cleanup, true, false }, { EqJob::colour, false, true }, { EqJob::tone, false, false } };
    // A new panel starts on Tone, so the table visits it last. Asking for it first would change
    // nothing and leave the log without its entry.
    EqPanelFixture f;
    for (const auto& c : cases)
    {
        f.clear();
        f.showJob (c.job);
        EXPECT_EQ (f.panel->getJobSelector().getSelectedId(), (int) c.job);
        // A job change shows and hides many controls, yet the editor is told once.
        EXPECT_EQ (f.hooks, (std::vector<juce::String> { "eq" })) << (int) c.job;
        for (const auto& knobRow : EqSectionKnobs::all())
        {
            const auto shown = knobRow.job == c.job;
            EXPECT_EQ (f.panel->getKnob (knobRow.knob).isVisible(), shown) << knobRow.caption << " in job " << (int) c.job;
            EXPECT_EQ (f.panel->getCaption (knobRow.knob).isVisible(), shown) << knobRow.caption << " in job " << (int) c.job;
        }
        EXPECT_EQ (f.panel->getDeltaChip().isVisible(), c.deltaShown) << (int) c.job;
        EXPECT_EQ (f.panel->getCharacterSelector().isVisible(), c.characterShown) << (int) c.job;
        EXPECT_TRUE (f.panel->getAutoChip().isVisible());
        EXPECT_TRUE (f.panel->getAutoGainChip().isVisible());
    }

    // The user's choice writes the job.
    f.panel->getJobSelector().setSelectedId ((int) EqJob::colour, juce::sendNotificationSync);
    // The selector's ids count from 1 and the parameter from 0, so Colour is 3 in the one and 2 in
    // the other.
    EXPECT_EQ (f.plain (eqMode), 2.0f);
    EXPECT_TRUE (f.panel->getCharacterSelector().isVisible());
}

TEST (EqSection, TheVoiceRangeAndTheCharacterReachTheEditorWithoutAControlOfTheirOwn)
{
    EqPanelFixture f;
    for (int range = 0; range < 4; ++range)
    {
        f.clear();
        f.hostSetsAndPump (voiceRange, (float) range);
        EXPECT_EQ (f.hooks, (std::vector<juce::String> { "eq" })) << range;
        // The four ranges are spread evenly over 0 to 1: range 2 becomes 2 / 3.
        EXPECT_FLOAT_EQ (f.overlay().cleanupSelector, (float) range / 3.0f);
    }

    f.clear();
    f.hostSets (eqColourCharacter, 1.0f);
    // The character follows the same offset as the job: parameter value 1 is the selector's id 2.
    EXPECT_EQ (f.panel->getCharacterSelector().getSelectedId(), 2);
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "eq" }));
}

TEST (EqSection, SwitchedOffOnlyAutoAndAutoGainStayUsable)
{
    EqPanelFixture f (false);
    const auto expectUsable = [&f] (bool usable, const char* when)
    {
        for (auto* control : switchedControls (*f.panel))
            EXPECT_EQ (control->isEnabled(), usable) << control->getName() << " " << when;
        EXPECT_TRUE (f.panel->getAutoChip().isEnabled()) << when;
        EXPECT_TRUE (f.panel->getAutoGainChip().isEnabled()) << when;
    };
    expectUsable (false, "when built");
    // The enabled states are also refreshed by this call, so they are checked again after it: it
    // must agree with what the switch has already set.
    f.panel->updateSectionInteractivityAndLook(); // as its painting does
    expectUsable (false, "after the section's greying");

    f.panel->getAutoChip().triggerClick();
    // JUCE delivers a triggered click through the message queue, so nothing has happened until
    // messages are pumped.
    MessagePump::runFor (20);
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "tone auto" }));
    f.panel->getAutoGainChip().triggerClick();
    MessagePump::runFor (20);
    EXPECT_EQ (f.plain (eqAutoGain), 0.0f);

    f.hostSetsAndPump (eqOn, 1.0f);
    expectUsable (true, "switched on by the host");
    f.panel->updateSectionInteractivityAndLook();
    expectUsable (true, "after the section's greying");
    f.hostSetsAndPump (eqOn, 0.0f);
    expectUsable (false, "switched off again");
}

TEST (EqSection, TheLedSwitchesTheSectionInOneGesture)
{
    EqPanelFixture f (false);
    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (eqOn), 1.0f);
    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (eqOn), 0.0f);
    EXPECT_EQ (f.gestures.begun, 2);
    // As many gestures end as begin. A gesture left open would tell the host that the control is
    // still being held.
    EXPECT_EQ (f.gestures.ended, 2);
}

TEST (EqSection, WithoutASwitchTheSectionCountsAsOn)
{
    TreeWithoutSwitch partial;
    // Declared after the tree, so it is destroyed first, while the tree it was built on still
    // exists.
    EqSection panel (partial.tree);
    MessagePump::runFor (20);
    EXPECT_TRUE (panel.isSectionLive());
    for (auto* control : switchedControls (panel))
        EXPECT_TRUE (control->isEnabled()) << control->getName();
    const auto state = panel.getEqOverlayState (20.0f, 20000.0f, 105.0f, 3000.0f, 10000.0f, 1.0f, 0.7f, 0.707f);
    EXPECT_TRUE (state.enabled);
    // A real voice range gives a multiple of a third, so 0.5 can only be the fallback.
    EXPECT_EQ (state.cleanupSelector, 0.5f) << "no voice range to read";
    // Nothing is compared afterwards: the call just has to return without a parameter to write.
    panel.onLedClicked(); // nothing to switch
}

TEST (EqSection, TheOverlayCarriesThePanelsValuesAndLeavesTheRestForTheEditor)
{
    EqPanelFixture f;
    // The pairs must all deduce to the same type for the list to compile, which is why the voice
    // range is written as a float too.
    for (const auto& [id, plainValue] : { std::pair { body, 0.25f }, std::pair { clarity, -0.5f }, std::pair { air, 1.0f }, std::pair { mud, 0.3f }, std::pair { box, 0.6f }, std::pair { cleanupTune, -0.2f }, std::pair { eqColourWarmth, 0.1f }, std::pair { eqColourHoney, 0.2f }, std::pair { eqColourBite, 0.3f }, std::pair { eqColourSilk, 0.4f }, std::pair { voiceRange, 2.0f } })
        f.hostSets (id, plainValue);
    f.showJob (EqJob::cleanup);

    // The filter limits, band frequencies and Qs come from the caller and are passed through. The
    // three frequencies differ from each other, as do the three Qs, so two swapped arguments would
    // show.
    const auto state = f.panel->getEqOverlayState (80.0f, 12000.0f, 120.0f, 2500.0f, 11000.0f, 1.5f, 0.9f, 0.8f);
    EXPECT_TRUE (state.enabled);
    EXPECT_EQ (state.hpfHz, 80.0f);
    EXPECT_EQ (state.lpfHz, 12000.0f);
    // The gains are in decibels, twelve per unit: 0.25 becomes 3 and -0.5 becomes -6.
    EXPECT_FLOAT_EQ (state.bodyGainDb, 3.0f);
    EXPECT_FLOAT_EQ (state.clarityGainDb, -6.0f);
    EXPECT_FLOAT_EQ (state.airGainDb, 12.0f);
    EXPECT_EQ (std::tuple (state.bodyHz, state.clarityHz, state.airHz), std::tuple (120.0f, 2500.0f, 11000.0f));
    EXPECT_EQ (std::tuple (state.bodyQ, state.clarityQ, state.airQ), std::tuple (1.5f, 0.9f, 0.8f));
    EXPECT_TRUE (state.cleanupView);
    EXPECT_FALSE (state.colourView);
    EXPECT_NEAR (state.mudAmount, 0.3f, 1.0e-5f);
    EXPECT_NEAR (state.boxAmount, 0.6f, 1.0e-5f);
    // Tune keeps its sign here, unlike in the scope report, where a negative value is limited to
    // 0.
    EXPECT_NEAR (state.cleanupExtra, -0.2f, 1.0e-5f);
    EXPECT_FLOAT_EQ (state.cleanupSelector, 2.0f / 3.0f);
    // The order is warmth, honey, bite, silk, set to 0.1 up to 0.4, so index 2 must hold bite's
    // 0.3. They are filled in although Cleanup is the shown job.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (state.colourAmounts[i], 0.1f * (float) (i + 1), 1.0e-5f) << i;

    // The band shapes, the cleanup centres, the live readings and the parametric bands keep their defaults.
    EXPECT_EQ (std::tuple (state.bodyType, state.clarityType, state.airType), std::tuple (0, 0, 2));
    EXPECT_EQ (std::tuple (state.mudHz, state.boxHz), std::tuple (250.0f, 800.0f));
    EXPECT_EQ (std::tuple (state.mudCutDb, state.boxCutDb, state.colourLive), std::tuple (0.0f, 0.0f, 0.0f));
    EXPECT_EQ (std::tuple (state.autoMudHz, state.autoBoxHz, state.autoMarkerFade), std::tuple (0.0f, 0.0f, 0.0f));
    for (const auto& band : state.bands)
    {
        EXPECT_FALSE (band.on);
        EXPECT_EQ (std::tuple (band.hz, band.gainDb, band.q, band.type), std::tuple (1000.0f, 0.0f, 1.0f, (int) ScopeFeed::bell));
    }

    f.showJob (EqJob::colour);
    EXPECT_TRUE (f.overlay().colourView);
    EXPECT_FALSE (f.overlay().cleanupView);
    f.hostSetsAndPump (eqOn, 0.0f);
    EXPECT_FALSE (f.overlay().enabled);
}

TEST (EqSection, CleanupLaysOutFourNarrowLanesOfItsOwn)
{
    EqPanelFixture f;
    f.showJob (EqJob::cleanup);
    // Each lane starts 56 + 6 = 62 px after the one before. The last ends at 204 + 56 = 260, which
    // leaves the same 18 px at the right of a 278 px panel as at the left.
    const int laneX[] = { 18, 80, 142, 204 };
    int lane = 0;
    for (const auto knob : { EqKnob::mud, EqKnob::box, EqKnob::q, EqKnob::tune })
    {
        // Lanes 56 wide from y 52, 81 high; caption 13 high over a 40 px knob, the block centred in the lane.
        const auto x = laneX[lane++];
        // The block is 54 high, which leaves 27 in the lane. Integer division puts 13 above it, so
        // the caption starts at 65 and the knob at 79.
        const auto top = 52 + (81 - (13 + 1 + 40)) / 2;
        EXPECT_EQ (f.panel->getCaption (knob).getBounds(), juce::Rectangle<int> (x, top, 56, 13)) << EqSectionKnobs::of (knob).caption;
        // Centred in the lane: 28 is half the lane's width and 29 half the component's width of
        // 58.
        EXPECT_EQ (f.panel->getKnob (knob).getBounds(), juce::Rectangle<int> (x + 28 - 29, top + 14, 12 + 40 + 6, 40 + 4 + 14)) << EqSectionKnobs::of (knob).caption;
        EXPECT_EQ (f.panel->getKnob (knob).getTextBoxWidth(), 56);
        EXPECT_EQ (f.panel->getKnob (knob).getTextBoxHeight(), 14);
    }
}

TEST (EqSection, TheHeaderRowKeepsTheSelectorsAndHidesTheChipsThatDoNotFit)
{
    const struct
    {
        int width;
        EqJob job;
        bool somethingHidden;
    } cases[] = { { 278, EqJob::cleanup, false }, { 278, EqJob::colour, false }, { 278, EqJob::tone, false }, { 150, EqJob::cleanup, true }, { 190, EqJob::colour, true } };
    for (const auto& c : cases)
    {
        EqPanelFixture f;
        f.showJob (c.job);
        f.panel->setSize (c.width, 153);

        std::vector<juce::Component*> selectors { &f.panel->getJobSelector() };
        if (c.job == EqJob::colour)
            selectors.push_back (&f.panel->getCharacterSelector());
        // Room for each selector at 56 px plus a gap of 3: 59 for the job alone, 118 with the
        // character.
        const auto reserve = (int) selectors.size() * (56 + 3);

        // The chips from the left, 3 apart, centred on the row under the title band; a chip that would reach into
        // the selectors' room is hidden.
        std::vector<ChipButton*> chips { &f.panel->getAutoChip(), &f.panel->getAutoGainChip() };
        if (c.job == EqJob::cleanup)
            chips.push_back (&f.panel->getDeltaChip());
        int x = 10;
        bool hidden = false;
        for (auto* chip : chips)
        {
            const auto width = ChipButton::widthForText (chip->getButtonText());
            // The right limit for the chips. At 150 px in Cleanup it is 150 - 10 - 59 = 81, and at
            // 190 px in Colour it is 190 - 10 - 118 = 62.
            if (x + width > c.width - 10 - reserve)
            {
                EXPECT_FALSE (chip->isVisible()) << chip->getButtonText() << " at " << c.width;
                hidden = true;
                // A hidden chip takes no room: x stays where it is, so a narrower chip after it
                // may still fit.
                continue;
            }
            EXPECT_TRUE (chip->isVisible()) << chip->getButtonText() << " at " << c.width;
            EXPECT_EQ (chip->getBounds(), juce::Rectangle<int> (x, 27, width, 18)) << chip->getButtonText() << " at " << c.width;
            x += width + 3;
        }
        // Checks the table as well: the narrow rows must really hide a chip, and the 278 px rows
        // none.
        EXPECT_EQ (hidden, c.somethingHidden) << c.width;
        if (c.job != EqJob::cleanup)
        {
            EXPECT_FALSE (f.panel->getDeltaChip().isVisible()) << "DELTA belongs to Cleanup";
        }

        // The selectors from the right: the job, then the character to its left.
        int right = c.width - 10;
        for (auto* selector : selectors)
        {
            EXPECT_TRUE (selector->isVisible()) << c.width;
            EXPECT_EQ (selector->getRight(), right) << c.width;
            EXPECT_EQ (selector->getY(), 28);
            EXPECT_EQ (selector->getHeight(), 16);
            // The next selector ends 3 px to the left of this one, whatever width this one was
            // given.
            right = selector->getX() - 3;
        }
        if (c.width == 278)
        {
            EXPECT_EQ (f.panel->getJobSelector().getWidth(), 72);
        }
    }
}

TEST (EqSection, ToneAndColourShareThePanelsKnobLanes)
{
    EqPanelFixture f;
    for (const auto job : { EqJob::tone, EqJob::colour })
    {
        f.showJob (job);
        const auto knobs = knobsOf (job);
        // The area for a panel of 278 x 153: 10 px free at both sides and the bottom, starting at
        // y 48.
        const auto lanes = UiStyle::makeKnobLanes ({ 10, 48, 258, 95 }, (int) knobs.size(), 18, 0);
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            const auto& knob = f.panel->getKnob (knobs[i]);
            EXPECT_EQ (knob.getBounds().getCentreX(), lanes[i].getCentreX()) << EqSectionKnobs::of (knobs[i]).caption;
            EXPECT_EQ (knob.getWidth(), 12 + 40 + 6) << EqSectionKnobs::of (knobs[i]).caption;
            // The caption ends 5 px above the knob in these jobs, against 1 px in Cleanup.
            EXPECT_EQ (f.panel->getCaption (knobs[i]).getBottom() + 5, knob.getY());
            // The value box is as wide as a lane but at most 86 px, so its width follows the
            // number of knobs in the job.
            EXPECT_EQ (knob.getTextBoxWidth(), juce::jmin (lanes[0].getWidth(), 86));
        }
    }
}
