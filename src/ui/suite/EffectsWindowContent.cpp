/*
 * Builds the window's tuning controls and module tiles, binds them to the parameter tree and
 * refreshes the display from a 50 ms timer. User choices reach the parameters through attachments,
 * gesture writes or preset writes; the timer polls what no attachment brings back, such as the
 * modules' on states. Construction, a tile click and a suite preset select a module through
 * setSelectedTab, which keeps the stored choice, the embedded panel and the tiles in step. Order
 * matters while building: selectors are filled before they are bound or read, and the tiles exist
 * before the first tab is selected.
 */
#include "ui/suite/EffectsWindowContent.h"

#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/suite/EffectsCatalogue.h"
#include "ui/suite/SuitePresets.h"
#include "ui/suite/SuiteStyle.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/KnobMeta.h"

#include <cmath>

namespace Id = ParameterIds;

namespace
{

struct Tile
{
    const char* title;
    const char* subtitle;
    const char* tooltip;
};

// A row's place is its module number: buildTiles passes it to setSelectedTab, and updateToolTiles
// pairs tile i with moduleOn[i]. Reordering the rows alone would open and light the wrong module.
const Tile tileTable[] {
    { "Harmony", "vocal stack", "POST-only harmony stack with up to three aligned interval voices. Use IN KEY with a confirmed key/scale for diatonic thirds and fifths." },
    { "Character", "voice morph", "POST-only vocal shaping. BODY, FORMANT, PITCH, SUB, and DRIVE stay independent; VOICE TYPE provides practical starting points." },
    { "Delay", "tempo space", "Send-style Digital, Analog, Tape, or Slapback delay. MIX adds only the wet return; DUCK sidechains that return without lowering the lead." },
    { "Reverb", "room tail", "Send-style Room, Hall, Plate, or Chamber reverb. MIX adds only the wet return; PREDLY and wet-only DUCK keep the lead in front." },
};

/** The module `effectType` names, limited to 0..3; 0 when the tree has no such choice. */
int initialModule (juce::AudioProcessorValueTreeState& state)
{
    // The cast turns a missing parameter and one of another type alike into null, so both fall
    // back to 0.
    const auto* type = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (Id::effectType));
    return type != nullptr ? juce::jlimit (0, 3, type->getIndex()) : 0;
}
} // namespace

// Keeps a plain pointer to the tree, which must therefore outlive the window.
EffectsWindowContent::EffectsWindowContent (juce::AudioProcessorValueTreeState& parameterTree, MeterDataBus& meterBus)
    : bus (meterBus),
      state (&parameterTree),
      effects (parameterTree)
{
    // Both settings are promises to JUCE: paint must fill the whole area, since nothing behind it
    // is drawn, and must stay within the bounds, since no clip is set for it.
    setOpaque (true);
    setPaintingIsUnclipped (true);

    effects.setEmbedded (true);
    effects.setCompactView (essentialsView);
    addAndMakeVisible (effects);

    // Fetched once because the timer reads them on every tick. The tree owns the values; an id it
    // lacks gives null, which updateToolTiles shows as off.
    for (size_t m = 0; m < EffectsCatalogue::moduleSwitchIds().size(); ++m)
        moduleOn[m] = parameterTree.getRawParameterValue (EffectsCatalogue::moduleSwitchIds()[m]);

    // JUCE flips such a button before it calls onClick, so switchView reads the state the click
    // led to.
    for (auto* button : { &tuningButton, &viewToggle })
        button->setClickingTogglesState (true);
    tuningButton.setButtonText ("TUNING");
    viewToggle.setButtonText ("Advanced");
    findKeyButton.setButtonText ("Find Key");
    for (auto* button : { &tuningButton, &viewToggle, &findKeyButton })
        SuiteStyle::darkButton (*button);
    addAndMakeVisible (tuningButton);
    // An attachment needs an existing parameter; without one the button is still shown, merely
    // unbound.
    if (parameterTree.getParameter (Id::tuningOn) != nullptr)
        tuningOnAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterTree, Id::tuningOn, tuningButton);

    viewToggle.setTooltip ("Switch between the compact Essentials view and the complete Advanced tuning/FX controls.");
    viewToggle.onClick = [safe = juce::Component::SafePointer<EffectsWindowContent> (this)]
    {
        if (safe != nullptr)
            safe->switchView();
    };
    addAndMakeVisible (viewToggle);

    buildSelectors();

    findKeyButton.setTooltip ("Click Find Key, then play one clear monophonic vocal phrase for up to 8 seconds. A stable result is written to KEY and SCALE; manual choices can override it.");
    addAndMakeVisible (findKeyButton);

    buildKnobs();
    tuningButton.setTooltip ("Enable vocal tuning. LIVE uses the zero-latency Live Safe engine; POST uses the full finishing engine. Output is gain-aware in both modes.");

    // Read from the tree rather than the button, so a missing parameter counts as off; the silent
    // toggle below then shows the result without triggering a write.
    const auto* tuningOnValue = parameterTree.getRawParameterValue (Id::tuningOn);
    tuningOnCached = tuningOnValue != nullptr && tuningOnValue->load() >= 0.5f;
    tuningButton.setToggleState (tuningOnCached, juce::dontSendNotification);
    // Reads the selected items of MODE and SCALE, so it has to follow buildSelectors.
    updateTuningControlStates();
    for (auto* readout : { &inReadout, &targetReadout, &lockReadout, &corrReadout })
        readout->setDimmed (! tuningOnCached);
    wireTuningPanel();

    buildTiles();
    // Needs the tiles built above in order to mark one. It also writes the choice back, so opening
    // the window makes one gesture on `effectType` where the tree has that choice.
    setSelectedTab (initialModule (parameterTree), parameterTree);

    startTimer (50);
}

EffectsWindowContent::~EffectsWindowContent()
{
    // Ends the ticks while the members they use still exist.
    stopTimer();
}

void EffectsWindowContent::buildSelectors()
{
    for (auto [label, text] : { std::pair { &styleLabel, "STYLE" }, { &modeLabel, "MODE" }, { &keyLabel, "KEY" }, { &scaleLabel, "SCALE" }, { &suitePresetLabel, "SUITE PRESET" } })
        initSelectorLabel (*label, text);

    for (auto* readout : { &inReadout, &targetReadout, &lockReadout, &corrReadout })
        addAndMakeVisible (*readout);

    // The suite preset selector has no parameter: it opens on "Default" every time.
    suitePresetBox.addItemList ({ "Default", "Natural Space", "Analog Warm" }, 1);
    // Silent and ahead of the onChange assignment, so opening the window applies no preset.
    suitePresetBox.setSelectedId (1, juce::dontSendNotification);
    initTuningCombo (suitePresetBox);
    suitePresetBox.setTooltip ("Vocal Suite starting points for tuning, a subtle Double, delay, and reverb. They enable the required FX but do not add hidden Character processing.");
    suitePresetLabel.setTooltip (suitePresetBox.getTooltip());
    suitePresetBox.onChange = [safe = juce::Component::SafePointer<EffectsWindowContent> (this)]
    {
        if (safe != nullptr)
            safe->applySuitePreset (safe->suitePresetBox.getSelectedId());
    };
    addAndMakeVisible (suitePresetBox);

    struct Selector
    {
        juce::ComboBox& box;
        juce::Label& caption;
        const char* parameterId;
        juce::StringArray items;
        const char* tooltip;
    };
    const Selector selectors[] {
        { styleBox, styleLabel, Id::tuningStyle, { "Natural", "Modern", "Hard Tune", "Manual" }, "Tuning feel - Natural preserves more onset, vibrato, and slides; Modern is firmer; Hard Tune snaps fast; Manual keeps your knob settings." },
        { modeBox, modeLabel, Id::tuningMode, { "Auto", "Scale Only", "Chromatic" }, "Target-note policy - Auto follows KEY/SCALE but permits clear passing notes; Scale Only stays inside the scale; Chromatic targets the nearest semitone." },
        { keyBox, keyLabel, Id::tuningKey, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "Auto" }, "Musical key for tuning and IN KEY harmony. Auto remains chromatic until detection is stable; Find Key can write a detected key and scale." },
        { scaleBox, scaleLabel, Id::tuningScale, { "Major", "Minor", "Harm Minor", "Mel Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Maj Penta", "Min Penta", "Chromatic" }, "Allowed target-note scale for tuning and IN KEY harmony." },
    };
    // The loop is bounded by the attachment array, so the table needs a row for each of its slots.
    for (size_t i = 0; i < comboAttachments.size(); ++i)
    {
        const auto& selector = selectors[i];
        // Items go in before the attachment is made: JUCE selects by position, scaling the
        // normalised value by the item count less one, so the list must match the parameter's
        // choices in number and order. With four styles, 2/3 times 3 gives index 2, "Hard Tune".
        selector.box.addItemList (selector.items, 1);
        initTuningCombo (selector.box);
        addAndMakeVisible (selector.box);
        if (state->getParameter (selector.parameterId) != nullptr)
            comboAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (*state, selector.parameterId, selector.box);
        selector.box.setTooltip (selector.tooltip);
        selector.caption.setTooltip (selector.tooltip);
    }
}

void EffectsWindowContent::buildKnobs()
{
    struct Knob
    {
        const char* caption;
        const char* parameterId;
        const char* tooltip;
    };
    // Row i belongs to entry i of tuningKnobs, tuningKnobCaptions and knobAttachments. They must
    // keep one order, or a knob would carry another's caption or drive another's parameter.
    const Knob knobTable[] {
        { "AMOUNT", Id::tuningAmount, "Correction strength - higher moves farther toward the target note; lower retains more original intonation." },
        { "ATTACK", Id::tuningAttack, "Correction onset - low snaps immediately; high lets note attacks, scoops, and transitions breathe before correction settles." },
        { "SMOOTH", Id::tuningSmoothing, "Movement toward the target - low is fast and stepped; high makes slower, smoother transitions and retains more vibrato." },
        { "NATURAL", Id::tuningHumanize, "Natural expression - higher leaves small pitch deviations, vibrato, and sustained-note movement less corrected." },
        { "FORMANT", Id::tuningFormant, "Formant character - 50% is neutral preservation; move away from center for a brighter/smaller or darker/larger vocal identity." },
        { "RANGE", Id::tuningRange, "Maximum correction distance in semitones. Lower it to prevent large note jumps; raise it only when wider correction is intentional." },
        { "RELEASE", Id::tuningAutoRelease, "How correction lets go between notes and through unvoiced consonants." },
    };

    const auto knobs = tuningKnobs();
    const auto captions = tuningKnobCaptions();
    for (size_t i = 0; i < knobs.size(); ++i)
        initTuningKnob (*knobs[i], *captions[i], knobTable[i].caption);
    // A bound knob's value box shows its parameter's own value text.
    for (size_t i = 0; i < knobs.size(); ++i)
        if (state->getParameter (knobTable[i].parameterId) != nullptr)
            knobAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*state, knobTable[i].parameterId, *knobs[i]);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        KnobMeta::setupKnobMeta (*knobs[i], *state, knobTable[i].parameterId, KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, false);
        knobs[i]->setTooltip (knobTable[i].tooltip);
    }
}

void EffectsWindowContent::buildTiles()
{
    for (int i = 0; i < (int) std::size (tileTable); ++i)
    {
        const auto& entry = tileTable[i];
        auto tile = std::make_unique<CreativeToolTile> (entry.title, entry.subtitle, entry.tooltip);
        // The tile number and the tree pointer are copied into the handler because the loop
        // variable is gone by the time of a click; the safe pointer turns null once the window is
        // deleted.
        tile->onClick = [safe = juce::Component::SafePointer<EffectsWindowContent> (this), i, tree = state]
        {
            if (safe != nullptr)
                safe->setSelectedTab (i, *tree);
        };
        // Adding a child this way gives JUCE no ownership. The tile belongs to the vector, whose
        // growth moves only the unique_ptr, so the child's address stays valid.
        addAndMakeVisible (*tile);
        tiles.push_back (std::move (tile));
    }
}

std::array<DetentRotarySlider*, EffectsWindowContent::tuningKnobCount> EffectsWindowContent::tuningKnobs() noexcept
{
    return { &amountKnob, &attackKnob, &smoothKnob, &naturalKnob, &formantKnob, &rangeKnob, &releaseKnob };
}

std::array<juce::Label*, EffectsWindowContent::tuningKnobCount> EffectsWindowContent::tuningKnobCaptions() noexcept
{
    return { &amountCaption, &attackCaption, &smoothCaption, &naturalCaption, &formantCaption, &rangeCaption, &releaseCaption };
}

void EffectsWindowContent::initSelectorLabel (juce::Label& label, const juce::String& text)
{
    SuiteStyle::caption (label, text, juce::Justification::left, juce::Colour (0xff97a3af));
    addAndMakeVisible (label);
}

void EffectsWindowContent::initTuningCombo (juce::ComboBox& box)
{
    SuiteStyle::darkCombo (box, juce::Colour (0xff121821));
    box.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff141a22));
    box.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffeef2f5));
    // The cast picks the overload that takes a byte: 0x3d is 61 of 255, about 24 % opaque.
    box.setColour (juce::PopupMenu::highlightedBackgroundColourId, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x3d));
    box.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

void EffectsWindowContent::initTuningKnob (DetentRotarySlider& knob, juce::Label& caption, const juce::String& text)
{
    initSelectorLabel (caption, text);
    // Has to come after initSelectorLabel, which sets left alignment.
    caption.setJustificationType (juce::Justification::centred);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    SuiteStyle::darkValueText (knob);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 58, 18);
    addAndMakeVisible (knob);
}

// Greys KEY and SCALE where a chromatic choice leaves them without effect. With MODE on "Auto" and
// SCALE on "Chromatic", KEY is disabled but SCALE stays usable, as it is the way back out; MODE is
// enabled throughout for the same reason.
void EffectsWindowContent::updateTuningControlStates()
{
    // Positions in the item lists of buildSelectors: 2 is the third mode and 10 the eleventh
    // scale, both "Chromatic". An item inserted ahead of either needs a change here too. With
    // nothing selected the index is -1, which leaves everything enabled.
    const auto modeChromatic = modeBox.getSelectedItemIndex() == 2;
    const auto scaleChromatic = scaleBox.getSelectedItemIndex() == 10;
    for (auto* control : std::initializer_list<juce::Component*> { &modeBox, &modeLabel })
        control->setEnabled (true);
    for (auto* control : std::initializer_list<juce::Component*> { &keyBox, &keyLabel })
        control->setEnabled (! modeChromatic && ! scaleChromatic);
    for (auto* control : std::initializer_list<juce::Component*> { &scaleBox, &scaleLabel })
        control->setEnabled (! modeChromatic);
    for (auto* knob : tuningKnobs())
        knob->setEnabled (true);
    for (auto* caption : tuningKnobCaptions())
        caption->setEnabled (true);
}

void EffectsWindowContent::setSelectedTab (int index, juce::AudioProcessorValueTreeState& tree)
{
    selectedTab = juce::jlimit (0, 3, index);
    // Written even when it holds the module already: a host that records touches gets the choice.
    if (auto* type = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (Id::effectType)))
        ParameterGestureWriter::writeInGesture (*type, (float) selectedTab);

    // Follows selectedTab and not the parameter, so modules can be switched even in a tree without
    // `effectType`.
    effects.setModule (selectedTab);
    // A tile carries two independent marks: active for a module that is switched on, selected for
    // the one being shown.
    updateToolTiles();
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->setSelected ((int) i == selectedTab);
    repaint();
}

void EffectsWindowContent::updateToolTiles()
{
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->setModuleActive (moduleOn[i] != nullptr && moduleOn[i]->load() >= 0.5f);
}

void EffectsWindowContent::applySuitePreset (int presetId)
{
    // Written before the tab changes, so the panel and the tiles are refreshed from the preset's
    // values.
    SuitePresets::apply (*state, SuitePresets::suiteWrites (presetId));
    // An id that isSuitePreset rejects leaves the shown module as it is.
    if (SuitePresets::isSuitePreset (presetId))
        setSelectedTab (EffectsSection::delay, *state);

    // Covers the ids that skip setSelectedTab, so the tiles need not wait up to 50 ms for the next
    // tick.
    updateToolTiles();
    effects.resized();
    effects.repaint();
    repaint();
}

void EffectsWindowContent::switchView()
{
    // The button's on state means Advanced, hence the negation.
    const auto essentials = ! viewToggle.getToggleState();
    if (essentials == essentialsView)
        return;

    essentialsView = essentials;
    viewToggle.setToggleState (! essentials, juce::dontSendNotification);
    // The caption names the view the next click leads to, not the present one.
    viewToggle.setButtonText (essentials ? "Advanced" : "Essentials");
    effects.setCompactView (essentials);
    resized();
    repaint();
    // Told last, with true for Advanced, so a listener that resizes the window finds the new view
    // already in place.
    if (onViewChanged)
        onViewChanged (! essentials);
}

void EffectsWindowContent::timerCallback()
{
    // Each tick, in this order: the beat screen's sweep, the local tooltip, the beat pulse, the Find Key listen, the
    // tool tiles, the tuning readouts.
    animationPhase += 0.0125f; // one sweep every 80 ticks: 4 s
    // Keeps the phase from 0 to just below 1 and carries the remainder over: 1.0075 becomes
    // 0.0075.
    animationPhase -= std::floor (animationPhase);
    // With no callback set, tooltips are on.
    if (tooltipsWanted == nullptr || tooltipsWanted())
        localTooltip.tick();
    else
        localTooltip.clear();
    followBeat();
    stepFindKey();
    updateToolTiles();
    updateReadouts();
}

void EffectsWindowContent::followBeat()
{
    // The beat is updated before the repaint is asked for. The repainted area may reach 8 px
    // beyond the header but is cut to the window, and an empty result asks for no repaint.
    beat.follow (beatInfoProvider);
    // The sweep moves on every tick: the screen is repainted, and nothing else of the header, which stands still.
    if (const auto moving = beatScreen.getRepaintArea().getIntersection (headerArea.expanded (8)).getIntersection (getLocalBounds()); ! moving.isEmpty())
        repaint (moving);
}
