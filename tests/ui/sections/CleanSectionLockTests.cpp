/*
 * Checks which Clean controls can be used, and how the panel says why not, for the section on or
 * off, LIVE or POST, the selected tool and its analyzer's state. CleanToolLock::of() is tested
 * first without a panel; the later tests set the same inputs on a CleanPanelFixture and read back
 * enabled controls, tints, tooltips, badge and painted veil. Parameters reach the panel's watchers
 * through the message loop, so hostSetsAndPump() is used where a change must have arrived and
 * hostSets() where it must still be on its way. Analyzer states are written directly and read when
 * the tool view is made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ui/rig/DrawCalls.h"
#include "ui/rig/Painting.h"
#include "ui/sections/CleanPanelFixture.h"
#include "ui/sections/CleanSectionTexts.h"
#include "ui/theme/HeaderLook.h"

namespace
{
using namespace AnalyzerStates;

/** The tool controls that are enabled: the knobs by name, "Gate AUTO" and "ML". */
juce::StringArray enabledControls (CleanSection& panel)
{
    // Callers compare whole arrays, so the order matters: tool by tool, lane by lane, then the two
    // chips. The knobs of all the tools are asked, not just those of the tool shown, so one left
    // enabled behind another tool is found too. A lane without a knob gives null and is passed
    // over.
    juce::StringArray names;
    for (auto tool : allCleanTools)
        for (int lane = 0; lane < 3; ++lane)
            if (auto* knob = panel.getKnob (tool, lane); knob != nullptr && knob->isEnabled())
                names.add (knob->getName());
    if (panel.getGateAutoChip().isEnabled())
        names.add ("Gate AUTO");
    if (panel.getMlChip().isEnabled())
        names.add ("ML");
    return names;
}

/** The caption tints as "b" (bright, 0xf2) and "d" (dim, 0x59), lane by lane. */
juce::String tints (CleanSection& panel)
{
    juce::String shown;
    for (int lane = 0; lane < 3; ++lane)
    {
        // The alpha alone tells bright from dim, so it is set to full before the colour is
        // compared with the ink. An alpha that is neither of the two becomes "?" and shows up in
        // the compared string.
        const auto colour = panel.getCaption (lane).findColour (juce::Label::textColourId);
        EXPECT_EQ (colour.withAlpha (1.0f), HeaderLook::inkDark);
        shown << (colour.getAlpha() == 0xf2 ? "b" : (colour.getAlpha() == 0x59 ? "d" : "?"));
    }
    return shown;
}

/** What the analysis tools' knobs say: "-" empty, "own" their own text, "run" and "reading" the lock texts. */
juce::StringArray analysisTooltips (CleanSection& panel)
{
    // Six entries come back, two lanes each for Deroom, Denoise and De-Breath in that order. Both
    // lanes of these tools must have a knob, since the pointer is used directly.
    juce::StringArray said;
    for (auto tool : { CleanTool::deroom, CleanTool::denoise, CleanTool::deBreath })
        for (int lane = 0; lane < 2; ++lane)
        {
            // The empty text is tested first, so "-" always means a silent knob. A text that fits
            // none of the known ones is returned as it stands and can be read in the failure.
            const auto tip = panel.getKnob (tool, lane)->getTooltip();
            if (tip.isEmpty())
                said.add ("-");
            else if (tip == CleanSectionTexts::knobSpecOf (tool, lane).tooltip)
                said.add ("own");
            else if (tip == CleanSectionTexts::lockTooltip (false))
                said.add ("run");
            else if (tip == CleanSectionTexts::lockTooltip (true))
                said.add ("reading");
            else
                said.add (tip);
        }
    return said;
}

// The mean of the three channels, from 0 for black to 255 for white. x and y are panel coordinates
// and are multiplied by the painting's scale to find the pixel.
int brightness (const Painting& painting, float x, float y)
{
    const auto pixel = painting.image.getPixelAt (juce::roundToInt (x * painting.scale), juce::roundToInt (y * painting.scale));
    return (pixel.getRed() + pixel.getGreen() + pixel.getBlue()) / 3;
}
} // namespace

// needsPost comes from LIVE and the tool, whether the section is on or off. toolLocked holds for
// Deroom, Denoise and De-Breath with the section on, in POST and without a ready map; in LIVE it
// stays false, so one reason is given at a time. usable means on and not needing POST, and
// unlocked means usable and not locked: Deroom idle in POST is usable but not unlocked. Click
// needs POST but no map, so even a running analysis does not lock it.
TEST (CleanToolLock, OnlyTheGateWorksLiveAndTheMappedToolsWaitForTheirMaps)
{
    const struct
    {
        bool cleanOn, live;
        CleanTool tool;
        int state; // -1: no analyzer
        bool needsPost, locked, analysing, usable, unlocked;
    } cases[] = {
        { true, false, CleanTool::gate, -1, false, false, false, true, true },
        { true, true, CleanTool::gate, -1, false, false, false, true, true },
        { true, false, CleanTool::deroom, idle, false, true, false, true, false },
        { true, false, CleanTool::deroom, capturing, false, true, false, true, false },
        { true, false, CleanTool::deroom, -1, false, true, false, true, false },
        { true, false, CleanTool::denoise, analysing, false, true, true, true, false },
        { true, false, CleanTool::deBreath, ready, false, false, false, true, true },
        { true, true, CleanTool::deBreath, idle, true, false, false, false, false },
        { true, false, CleanTool::click, idle, false, false, false, true, true },
        { true, false, CleanTool::click, analysing, false, false, false, true, true },
        { true, true, CleanTool::click, ready, true, false, false, false, false },
        { false, false, CleanTool::deroom, analysing, false, false, false, false, false },
        { false, true, CleanTool::denoise, idle, true, false, false, false, false },
        { false, false, CleanTool::gate, -1, false, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        ZuvovIvez::AnalyzerStatus analyzer;
        analyzer.state = c.state;
        // For -1 a null pointer is passed, and Deroom without an analyzer is locked just as with
        // an idle one.
        const auto lock = CleanToolLock::of (c.cleanOn, c.live, c.tool, c.state < 0 ? nullptr : &analyzer);
        const auto what = juce::String (c.cleanOn ? "on " : "off ") + (c.live ? "LIVE " : "POST ") + juce::String ((int) c.tool) + " state " + juce::String (c.state);
        EXPECT_EQ (lock.needsPost, c.needsPost) << what;
        EXPECT_EQ (lock.toolLocked, c.locked) << what;
        EXPECT_EQ (lock.toolAnalysing, c.analysing) << what;
        EXPECT_EQ (lock.usable, c.usable) << what;
        EXPECT_EQ (lock.unlocked, c.unlocked) << what;
    }
}

TEST (CleanSection, TheToolViewShowsWhatTheSelectedToolAllows)
{
    const juce::StringArray gateKnobs { "Clean Knob 1", "Clean Knob 2", "Clean Knob 3" };
    const juce::StringArray none;
    // Knobs of a tool that is not shown have no tooltip, so at most two of the six entries speak
    // at a time.
    const juce::StringArray othersSilent { "-", "-", "-", "-", "-", "-" };
    const struct
    {
        const char* what;
        bool cleanOn, live;
        CleanTool tool;
        int state;
        // gateLit is the AUTO parameter, listening a pass under way. Lit leaves the gate its first
        // knob and dims the other two. Listening keeps the AUTO chip enabled even with the section
        // off or another tool shown.
        bool gateLit, listening;
        bool needsPost, locked, analysing;
        juce::StringArray enabled;
        // Tints follow the enabled knobs lane by lane. A tool with fewer knobs leaves the
        // remaining lanes dim even when unlocked: Denoise has two, "bbd", and Click one, "bdd".
        const char* tints;
        // The lock texts appear only for a missing map. In LIVE or with the section off the knobs
        // keep their own text, because toolLocked is false there.
        juce::StringArray tooltips; // Deroom, Denoise, De-Breath knobs, two each
    } cases[] = {
        { "gate", true, false, CleanTool::gate, idle, false, false, false, false, false, { "Clean Knob 1", "Clean Knob 2", "Clean Knob 3", "Gate AUTO" }, "bbb", othersSilent },
        { "gate live", true, true, CleanTool::gate, idle, false, false, false, false, false, { "Clean Knob 1", "Clean Knob 2", "Clean Knob 3", "Gate AUTO" }, "bbb", othersSilent },
        { "gate with AUTO lit", true, false, CleanTool::gate, idle, true, false, false, false, false, { "Clean Knob 1", "Gate AUTO" }, "bdd", othersSilent },
        { "deroom live", true, true, CleanTool::deroom, idle, false, false, true, false, false, none, "ddd", { "own", "own", "-", "-", "-", "-" } },
        { "deroom without a map", true, false, CleanTool::deroom, idle, false, false, false, true, false, none, "ddd", { "run", "run", "-", "-", "-", "-" } },
        { "deroom while the audio thread appends", true, false, CleanTool::deroom, capturing, false, false, false, true, false, none, "ddd", { "run", "run", "-", "-", "-", "-" } },
        { "denoise analysing", true, false, CleanTool::denoise, analysing, false, false, false, true, true, none, "ddd", { "-", "-", "reading", "reading", "-", "-" } },
        { "denoise ready", true, false, CleanTool::denoise, ready, false, false, false, false, false, { "Clean Denoise Amount", "Clean Denoise Presence" }, "bbd", { "-", "-", "own", "own", "-", "-" } },
        { "click before any analysis", true, false, CleanTool::click, idle, false, false, false, false, false, { "Clean Click Amount" }, "bdd", othersSilent },
        { "click live", true, true, CleanTool::click, ready, false, false, true, false, false, none, "ddd", othersSilent },
        { "de-breath ready", true, false, CleanTool::deBreath, ready, false, false, false, false, false, { "Clean De-Breath Amount", "Clean De-Breath Natural", "ML" }, "bbd", { "-", "-", "-", "-", "own", "own" } },
        { "de-breath analysing", true, false, CleanTool::deBreath, analysing, false, false, false, true, true, none, "ddd", { "-", "-", "-", "-", "reading", "reading" } },
        { "gate switched off", false, false, CleanTool::gate, idle, false, false, false, false, false, none, "ddd", othersSilent },
        { "deroom switched off", false, false, CleanTool::deroom, idle, false, false, false, false, false, none, "ddd", { "own", "own", "-", "-", "-", "-" } },
        { "switched off while Gate AUTO listens", false, false, CleanTool::deroom, idle, false, true, false, false, false, { "Gate AUTO" }, "ddd", { "own", "own", "-", "-", "-", "-" } },
        { "deroom live while Gate AUTO listens", true, true, CleanTool::deroom, ready, false, true, true, false, false, { "Gate AUTO" }, "ddd", { "own", "own", "-", "-", "-", "-" } },
    };
    for (const auto& c : cases)
    {
        CleanPanelFixture f (c.cleanOn);
        // The state goes in before the tool is selected, so that the view made on selection
        // already finds it. For the gate this is the breath analysis, which those rows leave idle.
        f.analysisOf (c.tool).state = c.state;
        // Mode 0 is LIVE and 1 is POST.
        f.hostSetsAndPump (ParameterIds::mode, c.live ? 0.0f : 1.0f);
        f.hostSetsAndPump (ParameterIds::cleanGateAuto, c.gateLit ? 1.0f : 0.0f);
        f.select (c.tool);
        if (c.listening)
            f.panel->setGateAutoListening (true, 0.5f);

        EXPECT_EQ (f.panel->isPostNeeded(), c.needsPost) << c.what;
        EXPECT_EQ (f.panel->isToolLocked(), c.locked) << c.what;
        EXPECT_EQ (f.panel->isToolAnalysing(), c.analysing) << c.what;
        EXPECT_EQ (enabledControls (*f.panel), c.enabled) << c.what;
        EXPECT_EQ (tints (*f.panel), c.tints) << c.what;
        EXPECT_EQ (f.panel->getPostBadge().isVisible(), c.needsPost) << c.what;
        EXPECT_EQ (analysisTooltips (*f.panel), c.tooltips) << c.what;
        // The items stay enabled in the locked, LIVE and switched-off cases alike, so no tool is
        // barred from being picked by its own lock. Whether the selector as a whole is enabled is
        // another matter: it is not while the section is off.
        for (int id = 1; id <= 5; ++id)
            EXPECT_TRUE (f.panel->getToolSelector().isItemEnabled (id)) << c.what;
    }
}

// The characters are spelled as UTF-8 bytes: e2 80 a6 is the ellipsis and e2 80 94 the dash. The
// space after each matters to the compiler as well, because a hex escape takes in every hex digit
// that follows it.
TEST (CleanSection, TheLockTextsUseTheEllipsisAndTheDashCharacters)
{
    EXPECT_EQ (CleanSectionTexts::lockTooltip (true), juce::String (juce::CharPointer_UTF8 ("Analyzing the track\xe2\x80\xa6 the tool unlocks when the pass finishes.")));
    EXPECT_EQ (CleanSectionTexts::lockTooltip (false),
               juce::String (juce::CharPointer_UTF8 ("Run AUTO first \xe2\x80\x94 this tool works from a track analysis, and unlocks when it completes.")));
    // "Analyzing the track" has 19 characters, so the ellipsis sits at index 19. It is found as
    // one character and not as three dots or three bytes.
    EXPECT_EQ (CleanSectionTexts::lockTooltip (true).indexOfChar (0x2026), 19);
}

// The states are written straight to the analyzer, and updateToolUI() makes the view from what it
// finds there. Nothing is selected or switched in between, so the call must read the state afresh.
TEST (CleanSection, AnAnalysisThatFinishesUnlocksAtTheNextToolView)
{
    CleanPanelFixture f;
    f.select (CleanTool::deroom);
    ASSERT_TRUE (f.panel->isToolLocked());
    f.room.state = State::Analysing;
    f.panel->updateToolUI();
    EXPECT_TRUE (f.panel->isToolAnalysing());
    f.room.state = State::Ready;
    f.panel->updateToolUI();
    EXPECT_FALSE (f.panel->isToolLocked());
    EXPECT_TRUE (f.panel->getKnob (CleanTool::deroom, 0)->isEnabled());
}

TEST (CleanSection, EveryPaintShowsTheToolViewOfTheStateItFinds)
{
    // One panel through a run of changes, each followed by what its painting runs first. The section's switch
    // enables every control again: the tool view then has to lock the knobs of a tool without a map once more, also
    // when the switch's own watcher made the view just before.
    CleanPanelFixture f;
    f.hostSetsAndPump (ParameterIds::cleanGateAuto, 0.0f);
    f.select (CleanTool::deroom);
    const juce::StringArray deroomKnobs { "Clean Deroom Amount", "Clean Deroom Presence" };
    const juce::StringArray none;
    const struct
    {
        const char* what;
        // The changes build on one another and cannot be reordered. "On again", for example,
        // follows a step that left the analysis running, so it shows that the new map is noticed
        // together with the switch.
        std::function<void()> change;
        juce::StringArray enabled;
        const char* tints;
    } steps[] = {
        { "nothing changed", [] {}, none, "ddd" },
        { "the room map is ready", [&]
          { f.room.state = ready; },
          deroomKnobs, "bbd" },
        { "nothing changed again", [] {}, deroomKnobs, "bbd" },
        { "the host switches the section off", [&]
          { f.hostSetsAndPump (ParameterIds::cleanOn, 0.0f); },
          none, "ddd" },
        { "the host switches it on", [&]
          { f.hostSetsAndPump (ParameterIds::cleanOn, 1.0f); },
          deroomKnobs, "bbd" },
        { "a new room analysis runs", [&]
          { f.room.state = analysing; },
          none, "ddd" },
        { "off without its watcher having run", [&]
          { f.hostSets (ParameterIds::cleanOn, 0.0f); },
          none, "ddd" },
        { "on again, the map ready", [&]
          { f.room.state = ready; f.hostSets (ParameterIds::cleanOn, 1.0f); },
          deroomKnobs, "bbd" },
        { "the gate shown", [&]
          { f.select (CleanTool::gate); },
          { "Clean Knob 1", "Clean Knob 2", "Clean Knob 3", "Gate AUTO" },
          "bbb" },
        { "its AUTO lit", [&]
          { f.panel->getGateAutoChip().setToggleState (true, juce::dontSendNotification); },
          { "Clean Knob 1", "Gate AUTO" },
          "bdd" },
    };
    for (const auto& step : steps)
    {
        step.change();
        // Stands in for the start of a paint. After hostSets() the message loop has not run, so
        // this call has to read the switch itself; after the silent setToggleState() it has to
        // read the chip.
        f.panel->updateSectionInteractivityAndLook();
        EXPECT_EQ (enabledControls (*f.panel), step.enabled) << step.what;
        EXPECT_EQ (tints (*f.panel), juce::String (step.tints)) << step.what;
    }
}

TEST (CleanSection, VeilsTellWhyTheKnobsCannotBeUsed)
{
    // A wide panel keeps the knobs clear of the pills. Veil: x 16, y 54, 368 x 83, centred at (200, 95.5).
    const auto paint = [] (bool cleanOn, bool live, CleanTool tool, int state)
    {
        CleanPanelFixture f (cleanOn);
        // The pill positions below are worked out for exactly this size, so it replaces the
        // fixture's size before anything is painted.
        f.panel->setSize (400, 153);
        f.analysisOf (tool).state = state;
        f.hostSetsAndPump (ParameterIds::mode, live ? 0.0f : 1.0f);
        f.select (tool);
        return Painting::of (*f.panel, 1.0f, juce::Colours::white);
    };
    /** The horizontal extent of the pill's text: its bright pixels between the pill's round ends. */
    const auto textWidth = [] (const Painting& painting, juce::Rectangle<float> pill)
    {
        // Text is brighter than its pill. 10 px are left out at each end and 4 px at top and
        // bottom, so that what lies around the rounded ends is not taken for text. For the POST
        // pill, 72 px wide from x 164, columns 174 to 225 are scanned, so at most 52 px can be
        // found.
        int first = -1, last = -1;
        for (auto x = (int) pill.getX() + 10; x < (int) pill.getRight() - 10; ++x)
            for (auto y = (int) pill.getY() + 4; y < (int) pill.getBottom() - 4; ++y)
                if (brightness (painting, (float) x, (float) y) > 200)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
        // Without a bright pixel both ends are still -1 and the width is 0, which fails the checks
        // for more than 30.
        return first < 0 ? 0 : last - first + 1;
    };
    const auto isPillEdge = [] (const Painting& painting, juce::Rectangle<float> pill)
    {
        // Darker than the veil just inside its left and right ends, not just outside them.
        const auto y = pill.getCentreY();
        // The veil is sampled 4 px above the pill, so the limits below are differences from it and
        // do not depend on its exact shade.
        const auto veil = brightness (painting, pill.getCentreX(), pill.getY() - 4.0f);
        // The samples outside fix the pill's width as well as its place: the 96 px lock pill would
        // still be dark at x 162, where the 72 px POST pill must already have ended.
        return veil - brightness (painting, pill.getX() + 2.0f, y) > 20 && veil - brightness (painting, pill.getRight() - 2.0f, y) > 20
               && std::abs (veil - brightness (painting, pill.getX() - 2.0f, y)) < 8 && std::abs (veil - brightness (painting, pill.getRight() + 2.0f, y)) < 8;
    };

    // Centred in the veil: 164 + 36 = 200 and 85.5 + 10 = 95.5.
    const juce::Rectangle<float> postPill (164.0f, 85.5f, 72.0f, 20.0f);
    // Centred across, 152 + 48 = 200, but 8 px above the middle, 77.5 + 10 = 87.5, which leaves
    // room for the line of text beneath.
    const juce::Rectangle<float> lockPill (152.0f, 77.5f, 96.0f, 20.0f);

    // The map is ready, yet the POST pill appears: in LIVE a map does not make the tool usable.
    const auto postOnly = paint (true, true, CleanTool::deroom, ready);
    EXPECT_TRUE (isPillEdge (postOnly, postPill));
    EXPECT_GT (textWidth (postOnly, postPill), 30);

    const auto runAuto = paint (true, false, CleanTool::deroom, idle);
    const auto reading = paint (true, false, CleanTool::deroom, analysing);
    for (const auto* painting : { &runAuto, &reading })
    {
        EXPECT_TRUE (isPillEdge (*painting, lockPill));
        // The line under the pill, starting 24 px below its top, between the knobs.
        EXPECT_TRUE (holdsInk (*painting, { 130.0f, 102.0f, 140.0f, 16.0f }, HeaderLook::inkDark, 100, 20));
        EXPECT_FALSE (holdsInk (*painting, { 130.0f, 86.0f, 140.0f, 4.0f }, HeaderLook::inkDark, 100, 1)) << "no line above";
    }
    // The two pills have the same size and place, so the width of the text is what tells the
    // messages apart.
    EXPECT_GT (textWidth (reading, lockPill), textWidth (runAuto, lockPill) + 10) << "ANALYZING… is the longer text";
    EXPECT_GT (textWidth (runAuto, lockPill), 30);

    // No veil: the tool usable, or the section switched off (which veils itself).
    for (const auto& painting : { paint (true, false, CleanTool::deroom, ready), paint (false, true, CleanTool::deroom, idle), paint (false, false, CleanTool::deroom, idle) })
    {
        // Both places are tried because a wrong veil could bring either pill. With the section off
        // in LIVE, needsPost is still true, so the veil must also depend on the section being on;
        // with it off in POST, the idle Deroom would be the one to bring the lock pill.
        EXPECT_FALSE (isPillEdge (painting, postPill));
        EXPECT_FALSE (isPillEdge (painting, lockPill));
    }
}

TEST (CleanSection, DeltaStaysUsableWhileTheSectionIsOff)
{
    CleanPanelFixture f (false);
    // Called directly, because this is where switching the section on or off reaches all the
    // controls; Delta has to be left out of it, while the gate's knob and the selector follow the
    // switch.
    f.panel->updateSectionInteractivityAndLook();
    EXPECT_TRUE (f.panel->getDeltaChip().isEnabled());
    EXPECT_FALSE (f.panel->getKnob (CleanTool::gate, 0)->isEnabled());
    EXPECT_FALSE (f.panel->getToolSelector().isEnabled());
}

TEST (CleanSection, TheGateAutoChipShowsAListeningPass)
{
    CleanPanelFixture f;
    f.select (CleanTool::denoise);
    auto& chip = f.panel->getGateAutoChip();
    // With Denoise shown the chip is disabled, so when it is enabled below, that can come from the
    // listening pass alone.
    EXPECT_FALSE (chip.isEnabled());

    const struct
    {
        // While a pass listens, the shown progress is kept between 0.01 and 0.999. 0 is the value
        // for no pass, as the end of the test checks, so a pass that has just begun must already
        // differ from it.
        float progress, shown;
    } cases[] = { { 0.0f, 0.01f }, { 0.4f, 0.4f }, { 1.0f, 0.999f } };
    for (const auto& c : cases)
    {
        f.panel->setGateAutoListening (true, c.progress);
        EXPECT_FLOAT_EQ (chip.progress, c.shown) << c.progress;
        EXPECT_TRUE (chip.isEnabled()) << "usable while it listens, another tool shown";
        EXPECT_EQ (chip.getTooltip(), CleanSectionTexts::gateAutoListeningTooltip);
        EXPECT_EQ (chip.getButtonText(), "AUTO");
    }

    // The end of the pass has to undo progress, enabling and tooltip together; otherwise the chip
    // would still look busy or could be clicked with Denoise shown.
    f.panel->setGateAutoListening (false, 0.0f);
    EXPECT_EQ (chip.progress, 0.0f);
    EXPECT_FALSE (chip.isEnabled());
    EXPECT_EQ (chip.getTooltip(), CleanSectionTexts::gateAutoIdleTooltip);
}

TEST (CleanSection, AClickOnTheLitGateAutoChip)
{
    // Not listening: the binding writes the chip's toggled state (off), the chip shows lit, the editor is asked.
    // While a pass listens: nothing is written and the chip stays lit.
    for (const auto listening : { false, true })
    {
        CleanPanelFixture f;
        int asked = 0;
        f.panel->onGateAutoStart = [&asked]
        { ++asked; };
        // AUTO is lit through the parameter, so that chip and parameter agree before the click.
        // The gestures are cleared after this, so the one value counted below is the click's own.
        f.hostSetsAndPump (ParameterIds::cleanGateAuto, 1.0f);
        if (listening)
            f.panel->setGateAutoListening (true, 0.3f);
        auto& chip = f.panel->getGateAutoChip();
        ASSERT_TRUE (chip.getToggleState());
        f.gestures.clear();

        chip.triggerClick();
        // The click arrives as a message, so nothing has been written or asked until the loop has
        // run.
        MessagePump::runFor (20);

        EXPECT_EQ (f.plain (ParameterIds::cleanGateAuto), listening ? 1.0f : 0.0f) << listening;
        EXPECT_EQ (f.gestures.values, listening ? 0 : 1) << listening;
        EXPECT_TRUE (chip.getToggleState()) << listening;
        // The editor is asked once in both cases: a click during a pass is passed on although it
        // writes nothing.
        EXPECT_EQ (asked, 1) << listening;
    }
}

TEST (CleanSection, TheHostSwitchingGateAutoStartsNothing)
{
    // A bound chip is "clicked" by its binding when the parameter changes: that is no user's click.
    CleanPanelFixture f;
    int asked = 0;
    f.panel->onGateAutoStart = [&asked]
    { ++asked; };
    auto& chip = f.panel->getGateAutoChip();
    // The first false fixes the starting point, so that the true and the false after it are real
    // changes in both directions.
    for (const auto on : { false, true, false })
    {
        f.hostSetsAndPump (ParameterIds::cleanGateAuto, on ? 1.0f : 0.0f);
        EXPECT_EQ (chip.getToggleState(), on);
        EXPECT_EQ (f.plain (ParameterIds::cleanGateAuto), on ? 1.0f : 0.0f);
    }
    EXPECT_EQ (asked, 0);
    // A gesture here would mean that the panel wrote back to the host what the host had just set.
    EXPECT_EQ (f.gestures.begun, 0);
}

TEST (CleanSection, LiveModeWithDenoiseShowsThePostBadgeLeftOfTheSelector)
{
    CleanPanelFixture f;
    f.select (CleanTool::denoise);
    ASSERT_FALSE (f.panel->getPostBadge().isVisible());

    // Set without running the message loop, so the panel still answers POST on the next line and
    // LIVE once the loop has run. The badge is checked after that, since it follows the mode the
    // panel has seen.
    f.hostSets (ParameterIds::mode, 0.0f);
    EXPECT_FALSE (f.panel->isLiveMode()) << "the mode reaches the panel through the message thread";
    MessagePump::runFor (20);
    EXPECT_TRUE (f.panel->isLiveMode());
    auto& badge = f.panel->getPostBadge();
    auto& selector = f.panel->getToolSelector();
    EXPECT_TRUE (badge.isVisible());
    // The badge is 36 x 14. Starting 42 px left of the selector it ends 6 px before it, and half
    // the selector's height less 7 centres it vertically.
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (selector.getX() - 42, selector.getY() + selector.getHeight() / 2 - 7, 36, 14));
    EXPECT_EQ (selector.getRight(), 268) << "the selector at the right of the header row";
}

TEST (CleanSection, TheLockVeilPaintsOnlyWhereTheRepaintedRegionReachesThePanel)
{
    // The section's painting is unclipped: the framework asks it to paint over its children whenever the bounds of
    // everything repainted at once meet it. Two far-apart areas on either side (the scope's trace and the meters, in
    // the section's coordinates) must cost it nothing; an area on the panel shows the veil.
    CleanPanelFixture f;
    f.hostSetsAndPump (ParameterIds::mode, 1.0f);
    f.select (CleanTool::deroom);
    // The tool must be locked here, or there would be no veil to paint and an empty result for the
    // outer areas would prove nothing.
    ASSERT_TRUE (f.panel->isToolLocked());

    const struct
    {
        const char* name;
        std::vector<juce::Rectangle<int>> repainted;
        bool paints;
    } cases[] = {
        { "areas on either side", { { -200, -300, 40, 40 }, { 400, 500, 40, 40 } }, false },
        { "the panel", { { 100, 80, 20, 20 } }, true },
    };
    for (const auto& c : cases)
    {
        const auto calls = DrawCalls::of (700, 900, [&] (juce::Graphics& g)
                                          {
                                              // Moves the panel's origin into the picture, so that
                                              // areas with negative panel coordinates still fall
                                              // inside it: (-200, -300) becomes (100, 100).
                                              g.setOrigin ({ 300, 400 });
                                              juce::RectangleList<int> repainted;
                                              for (const auto& area : c.repainted)
                                                  repainted.add (area);
                                              // The clip is a list and not one rectangle, so the
                                              // gap between the areas stays a gap. Clipping to
                                              // their common bounds would take in the panel and
                                              // make both cases look the same.
                                              g.reduceClipRegion (repainted);
                                              f.panel->paintOverChildren (g); });
        // What is compared is whether anything was drawn at all. The number of calls is there for
        // the failure message, so a change in how the veil is drawn does not break the test.
        EXPECT_EQ (! calls.calls.empty(), c.paints) << c.name << ": " << calls.calls.size() << " calls";
    }
}
