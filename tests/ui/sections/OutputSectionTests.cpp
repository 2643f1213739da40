/*
 * Tests the OUTPUT panel: its AUTO chip, limiter controls, reduction meter, basic and advanced
 * layouts, and value texts. Changes enter by three routes: host parameter changes, clicks on the
 * chips, and readings handed to OutputPanelFeed::apply, which sets the panel directly. Results are
 * read from the parameters, the gestures begun on the host, the scope events and a log of the
 * panel's two hooks. Host changes don't count as gestures, so a gesture count shows what the panel
 * itself wrote. Clicks and some host changes need the message loop run before their effect can be
 * checked.
 */
#include <gtest/gtest.h>

#include "editor/OutputPanelFeed.h"
#include "parameters/ParameterIds.h"
#include "ui/rig/Painting.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/SectionControls.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/widgets/UiStyle.h"

#include <algorithm>
#include <limits>

namespace
{
using namespace ParameterIds;

/** An Output panel with its two hooks logged. */
struct OutputPanelFixture : SectionPanelFixture<OutputSection>
{
    // Hook calls in the order they arrived. Tests clear it before a step whose silence they want
    // to prove.
    std::vector<juce::String> hooks;

    // The base class has built the panel before this body installs the hooks, so calls made during
    // construction are not logged. The hooks capture this, so a fixture must stay where it was
    // constructed.
    explicit OutputPanelFixture (const Values& valuesFirst = {}) : SectionPanelFixture (valuesFirst)
    {
        panel->onAdvancedChanged = [this] (bool open)
        { hooks.push_back (open ? "advanced true" : "advanced false"); };
        panel->onOutputAutoCleared = [this]
        { hooks.push_back ("auto cleared"); };
    }

    void click (ChipButton& chip)
    {
        // The click is posted rather than run here, so without the pump below the test would read
        // the state from before it.
        chip.triggerClick();
        MessagePump::runFor (20);
    }

    /** The parameters the host heard a gesture on, by identifier. */
    std::vector<juce::String> gestureIds()
    {
        std::vector<juce::String> ids;
        // An identifier is listed once for each gesture, so a parameter written twice appears
        // twice and fails a comparison that expects it once.
        for (const auto& [index, count] : gestures.begunByIndex)
            for (int i = 0; i < count; ++i)
                ids.push_back (dynamic_cast<juce::RangedAudioParameter*> (host.getParameters()[index])->paramID);
        // Sorting makes the result independent of the order of the writes, so expected lists must
        // be in alphabetical order of the identifiers.
        std::sort (ids.begin(), ids.end());
        return ids;
    }
};
} // namespace

// One click has three outcomes, chosen by state: a running match is cancelled, otherwise a learned
// trim is handed to the editor, otherwise a match starts. The first row also has bypass on and the
// section off, to show that cancelling leaves both alone. The last row shows that values already
// in place get no gesture.
TEST (OutputSection, OutputAutoCancelsClearsOrStartsAMatch)
{
    const struct
    {
        const char* what;
        OutputPanelFixture::Values start;
        bool learnedTrim;
        std::vector<juce::String> gestures; // sorted
        std::vector<juce::String> hooks;
        float autoLevelAfter;
    } cases[] = {
        { "a match running: it is cancelled, nothing else", { { outputAutoLevel, 1.0f }, { globalBypass, 1.0f }, { outputOn, 0.0f } }, false, { outputAutoLevel }, {}, 0.0f },
        { "a learned trim: the editor clears it, nothing is written", { { limiterOn, 0.0f } }, true, {}, { "auto cleared" }, 0.0f },
        { "from scratch: bypass off, section and limiter on, the safe limiter, the match",
          { { globalBypass, 1.0f }, { outputOn, 0.0f }, { limiterOn, 0.0f }, { limiterCeilingDb, -3.0f }, { limiterReleaseMs, 200.0f }, { limiterLookaheadMs, 0.0f } },
          false,
          { globalBypass, limiterCeilingDb, limiterLookaheadMs, limiterOn, limiterReleaseMs, outputAutoLevel, outputOn },
          {},
          1.0f },
        { "the limiter already safe: only the match is written", { { limiterCeilingDb, -1.0f }, { limiterReleaseMs, 80.0f }, { limiterLookaheadMs, 2.0f } }, false, { outputAutoLevel }, {}, 1.0f },
    };
    for (const auto& c : cases)
    {
        OutputPanelFixture f (c.start);
        // Stands in for the feed, which normally tells the panel about a learned trim.
        f.panel->setAutoLit (c.learnedTrim);
        // From here the record holds what the click causes and nothing from the set-up.
        f.gestures.clear();

        f.click (f.panel->getAutoChip());

        EXPECT_EQ (f.gestureIds(), c.gestures) << c.what;
        EXPECT_EQ (f.hooks, c.hooks) << c.what;
        EXPECT_EQ (f.plain (outputAutoLevel), c.autoLevelAfter) << c.what;
        // Rows that end with a match running must all reach the same state, whatever they started
        // from. The tolerances allow for values that went through the parameter's 0 to 1 range and
        // back.
        if (c.autoLevelAfter > 0.5f)
        {
            EXPECT_EQ (f.plain (globalBypass), 0.0f);
            EXPECT_EQ (f.plain (outputOn), 1.0f);
            EXPECT_EQ (f.plain (limiterOn), 1.0f);
            EXPECT_NEAR (f.plain (limiterCeilingDb), -1.0f, 1.0e-4f);
            EXPECT_NEAR (f.plain (limiterReleaseMs), 80.0f, 0.01f);
            EXPECT_NEAR (f.plain (limiterLookaheadMs), 2.0f, 1.0e-4f);
        }
    }
}

TEST (OutputSection, TheAutoChipSweepsWhileMatchingAndShowsALearnedTrim)
{
    OutputPanelFixture f;
    auto& chip = f.panel->getAutoChip();
    f.hostSetsAndPump (outputAutoLevel, 1.0f);
    EXPECT_TRUE (f.panel->isAutoLevelOn());
    EXPECT_TRUE (chip.getToggleState());
    EXPECT_TRUE (UiTick::isRunning (chip));
    EXPECT_EQ (chip.animationDurationMs, 4000);
    // A quarter of the 4000 ms sweep: 1000 / 4000 = 0.25. The fixture's clock and a tick run by
    // hand replace real waiting.
    f.clock.advance (1000.0);
    UiTick::run (chip);
    EXPECT_NEAR (chip.progress, 0.25f, 0.01f);

    // The feed leaves the chip alone while matching; the processor ends the match and the chip shows the trim.
    OutputPanelFeed::apply (*f.panel, { true, true, 0.0f, 1.02f });
    // The trim is remembered even though the sweep owns the chip's look, which is why the chip can
    // stay lit once the match ends.
    EXPECT_TRUE (f.panel->isAutoLit());
    f.hostSetsAndPump (outputAutoLevel, 0.0f);
    EXPECT_FALSE (UiTick::isRunning (chip));
    EXPECT_EQ (chip.progress, 0.0f);
    EXPECT_TRUE (chip.getToggleState()) << "a learned trim keeps it lit";

    // The chip lights on a gain far enough from 1 in either direction: 1.02 and 0.985 light it,
    // while 1.01 is still taken as no trim.
    for (const auto& [trim, lit] : { std::pair { 1.01f, false }, std::pair { 1.02f, true }, std::pair { 0.985f, true }, std::pair { 1.0f, false } })
    {
        OutputPanelFeed::apply (*f.panel, { true, true, 0.0f, trim });
        EXPECT_EQ (chip.getToggleState(), lit) << trim;
    }
    // Showing the state must not write back: neither the feed nor the host's changes began a
    // gesture.
    EXPECT_EQ (f.gestures.begun, 0);
}

TEST (OutputSection, TheLimiterControlsNeedTheSectionAndTheLimiter)
{
    const struct
    {
        bool outputOn, limiterOn;
    } cases[] = { { true, true }, { true, false }, { false, true }, { false, false } };
    for (const auto& c : cases)
    {
        OutputPanelFixture f ({ { outputOn, c.outputOn ? 1.0f : 0.0f }, { limiterOn, c.limiterOn ? 1.0f : 0.0f } });
        Painting::of (*f.panel); // the section's look is applied as it paints
        const auto limiterUsable = c.outputOn && c.limiterOn;
        // Ceiling, release and lookahead need both switches, so one of the four rows leaves them
        // usable.
        for (auto knob : { OutputKnob::ceiling, OutputKnob::release, OutputKnob::lookahead })
            EXPECT_EQ (f.panel->getKnob (knob).isEnabled(), limiterUsable) << c.outputOn << c.limiterOn;
        EXPECT_EQ (f.panel->getMeter().enabledLook, limiterUsable);
        // These follow the section's switch alone. LIM has to stay usable with the limiter off, or
        // it couldn't switch it back on. The casts give the braced list one element type.
        for (juce::Component* control : { (juce::Component*) &f.panel->getKnob (OutputKnob::trim), (juce::Component*) &f.panel->getKnob (OutputKnob::push), (juce::Component*) &f.panel->getAdvancedChip(), (juce::Component*) &f.panel->getLimiterChip() })
            EXPECT_EQ (control->isEnabled(), c.outputOn) << control->getName();
        // AUTO works even with the section off, since starting a match switches the section on.
        EXPECT_TRUE (f.panel->getAutoChip().isEnabled());
        EXPECT_EQ (f.panel->getLimiterChip().getToggleState(), c.limiterOn);
    }

    // The host switches the limiter on: its controls come back.
    OutputPanelFixture f ({ { limiterOn, 0.0f } });
    f.hostSetsAndPump (limiterOn, 1.0f);
    EXPECT_TRUE (f.panel->getKnob (OutputKnob::ceiling).isEnabled());
    EXPECT_TRUE (f.panel->getLimiterChip().getToggleState());

    // LIM and the LED write their switches in one gesture each.
    f.click (f.panel->getLimiterChip());
    EXPECT_EQ (f.plain (limiterOn), 0.0f);
    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (outputOn), 0.0f);
    // One gesture for LIM and one for the LED; the host's own change above adds none.
    EXPECT_EQ (f.gestures.begun, 2);
}

// The meter's target is the size of the reading, capped at 24 dB and divided by 24: 6 dB gives
// 0.25 and 3.24 dB gives 0.135. A reading of 30 dB fills the meter at 1.0, but the text still says
// 30.0 dB. At 0.09 dB the meter moves while the text stays blank. NaN and infinity count as no
// reduction and leave the meter active.
TEST (OutputSection, TheFeedDrivesTheMeterAndTheReductionTextFromTheLimitersReading)
{
    const auto infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        OutputPanelFeed::Reading reading;
        float target, reductionDb;
        bool active;
        const char* text;
    } cases[] = {
        { { true, true, -6.0f, 1.0f }, 0.25f, 6.0f, true, "6.0 dB" },
        { { true, true, 6.0f, 1.0f }, 0.25f, 6.0f, true, "6.0 dB" },
        { { true, true, -30.0f, 1.0f }, 1.0f, 24.0f, true, "30.0 dB" },
        { { true, true, -3.24f, 1.0f }, 0.135f, 3.24f, true, "3.2 dB" },
        { { true, true, -0.09f, 1.0f }, 0.00375f, 0.09f, true, "" },
        { { true, false, -6.0f, 1.0f }, 0.0f, 0.0f, false, "" },
        { { false, true, -6.0f, 1.0f }, 0.0f, 0.0f, false, "" },
        { { true, true, std::numeric_limits<float>::quiet_NaN(), 1.0f }, 0.0f, 0.0f, true, "" },
        { { true, true, -infinity, 1.0f }, 0.0f, 0.0f, true, "" },
    };
    // All rows share one panel, so each also proves that it replaces what the row before left,
    // such as the text going blank after "3.2 dB".
    OutputPanelFixture f;
    auto& meter = f.panel->getMeter();
    for (const auto& c : cases)
    {
        OutputPanelFeed::apply (*f.panel, c.reading);
        EXPECT_FLOAT_EQ (meter.target, c.target) << c.reading.limiterReadingDb;
        EXPECT_FLOAT_EQ (meter.reductionDb, c.reductionDb) << c.reading.limiterReadingDb;
        EXPECT_EQ (meter.active, c.active);
        EXPECT_EQ (meter.enabledLook, c.active);
        EXPECT_EQ (f.panel->getReductionLabel().getText(), c.text) << c.reading.limiterReadingDb;
    }
}

TEST (OutputSection, TheAdvancedViewTradesTheMeterForReleaseAndLook)
{
    OutputPanelFixture f;
    // The expected positions come from the same frame and lane helpers as used for panels, so the
    // test checks which lane a control takes, not the helpers' own arithmetic. The size has to
    // match that of the fixture's panel.
    const auto frame = SectionControls::PanelFrame::of (278, 153);

    // Basic: four lanes, the meter in the fourth.
    const auto lanes = UiStyle::makeKnobLanes (frame.knobArea, 4, 18, 0);
    for (const auto& [lane, knob] : { std::pair { 0, OutputKnob::trim }, std::pair { 1, OutputKnob::push }, std::pair { 2, OutputKnob::ceiling } })
        EXPECT_EQ (f.panel->getKnob (knob).getBounds().getCentreX(), lanes[(size_t) lane].getCentreX());
    const auto& meterLane = lanes[3];
    const auto meterWidth = juce::jmin (meterLane.getWidth(), 30);
    // At most 30 wide and centred in its lane, starting 12 below the lane's top and never less
    // than 60 high.
    EXPECT_EQ (f.panel->getMeter().getBounds(), juce::Rectangle<int> (meterLane.getX() + meterLane.getWidth() / 2 - meterWidth / 2, meterLane.getY() + 12, meterWidth, juce::jmax (meterLane.getHeight() - 14, 60)));
    EXPECT_TRUE (GrMeterWell::isFullAt (f.panel->getMeter().getWidth(), f.panel->getMeter().getHeight()));
    EXPECT_TRUE (f.panel->getMeter().isVisible());
    EXPECT_FALSE (f.panel->getKnob (OutputKnob::release).isVisible());
    EXPECT_EQ (f.panel->getKnob (OutputKnob::trim).getTextBoxWidth(), juce::jmin (lanes[0].getWidth(), 50));

    // ADV writes the parameter; the view follows the parameter.
    f.click (f.panel->getAdvancedChip());
    EXPECT_EQ (f.gesturesOn (limiterAdvOpen), 1);
    EXPECT_TRUE (f.panel->isAdvancedOpen());
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "advanced true" }));
    EXPECT_FALSE (f.panel->getMeter().isVisible());
    const auto fiveLanes = UiStyle::makeKnobLanes (frame.knobArea, 5, 8, 0);
    // The smaller of what height and lane width allow, held between 22 and 40. A lane 40 wide
    // allows 28 at most, which makes the knob component 12 + 28 + 6 = 46 wide.
    const auto knobSize = juce::jlimit (22, 40, juce::jmin (juce::jmax (frame.knobArea.getHeight(), 14) - 63, fiveLanes[0].getWidth() - 12));
    size_t lane = 0;
    for (auto knob : { OutputKnob::trim, OutputKnob::push, OutputKnob::ceiling, OutputKnob::release, OutputKnob::lookahead })
    {
        EXPECT_TRUE (f.panel->getKnob (knob).isVisible());
        // The order of the knobs in the loop is their order from left to right, as the lane index
        // advances with each one.
        EXPECT_EQ (f.panel->getKnob (knob).getBounds().getCentreX(), fiveLanes[lane++].getCentreX());
        EXPECT_EQ (f.panel->getKnob (knob).getWidth(), 12 + knobSize + 6);
    }

    // The host sets the state shown: nothing happens.
    f.hooks.clear();
    // Bounds no layout would give. If setting the unchanged value laid the panel out again, they
    // would be overwritten.
    f.panel->getKnob (OutputKnob::release).setBounds (1, 1, 5, 5);
    f.hostSetsAndPump (limiterAdvOpen, 1.0f);
    EXPECT_TRUE (f.hooks.empty());
    EXPECT_EQ (f.panel->getKnob (OutputKnob::release).getBounds(), juce::Rectangle<int> (1, 1, 5, 5));

    f.hostSetsAndPump (limiterAdvOpen, 0.0f);
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "advanced false" }));
    EXPECT_TRUE (f.panel->getMeter().isVisible());
    EXPECT_FALSE (f.panel->getAdvancedChip().getToggleState());
}

// Each kind of value has its own rounding: loudness -2.5 rounds away from zero to "-3 dB", while a
// release of 80.9 is cut to "80 ms". The gain's report carries a plus sign at zero that the knob's
// own text lacks.
TEST (OutputSection, ValueTextsAndReports)
{
    const struct
    {
        OutputKnob knob;
        const char* id;
        float value;
        const char* text;
        const char* label; // empty: no report
    } cases[] = {
        { OutputKnob::trim, outputGainDb, -3.0f, "-3.0 dB", "GAIN -3.0 dB" },
        { OutputKnob::trim, outputGainDb, 0.0f, "0.0 dB", "GAIN +0.0 dB" },
        { OutputKnob::push, outputLoudness, 5.0f, "+5 dB", "" },
        { OutputKnob::push, outputLoudness, 0.0f, "0 dB", "" },
        { OutputKnob::push, outputLoudness, -2.5f, "-3 dB", "" },
        { OutputKnob::release, limiterReleaseMs, 80.9f, "80 ms", "RELEASE 80 ms" },
        { OutputKnob::lookahead, limiterLookaheadMs, 1.5f, "1.5 ms", "LOOKAHEAD 1.5 ms" },
        { OutputKnob::ceiling, limiterCeilingDb, -6.0f, "-6.0 dB", "CEILING -6.0 dB" },
    };
    // Both start at 1, which no row uses, so the first row of each knob is a real change too.
    OutputPanelFixture f ({ { outputGainDb, 1.0f }, { outputLoudness, 1.0f } });
    for (const auto& c : cases)
    {
        f.events.clear();
        f.hostSets (c.id, c.value);
        auto& knob = f.panel->getKnob (c.knob);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.text) << c.text;
        // The loudness knob shows its text but must send no scope event.
        if (juce::String (c.label).isEmpty())
        {
            EXPECT_TRUE (f.events.empty()) << c.text;
            continue;
        }
        ASSERT_EQ (f.events.size(), 1u) << c.label;
        EXPECT_EQ (f.events[0].label, c.label);
        EXPECT_EQ (f.events[0].kind, ScopeFeed::levelOrAutoText);
        EXPECT_NEAR (f.events[0].norm, SectionControls::linearPosition (knob), 1.0e-6f);
    }
    // The last gain row left the knob at 0 dB, so a position of 0.5 means its range is symmetric
    // around zero.
    EXPECT_NEAR (SectionControls::linearPosition (f.panel->getKnob (OutputKnob::trim)), 0.5f, 1.0e-6f) << "GAIN +0.0 dB sits mid-range";
}
