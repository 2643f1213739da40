/*
 * Builds the effects panel: the controls of four modules are created together, and currentModule
 * decides which module is shown. Knobs, captions and knob attachments share the index of their
 * entry in the effects catalogue. Values flow both ways through the attachments, while the
 * callbacks add what those can't do, such as applying presets and switching the shown module on
 * when the user works one of its controls. Module switches are read and written through their
 * parameters, with lastModuleOn kept to spare repaints. Set-up runs in a fixed order: controls,
 * attachments, callbacks, then arming.
 */
#include "ui/suite/EffectsSection.h"

#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/suite/EffectsCatalogue.h"
#include "ui/suite/SuiteStyle.h"
#include "ui/widgets/KnobMeta.h"

namespace Id = ParameterIds;

namespace
{

// Item order is the link to the parameter: the attachment selects by position, so this list must
// follow the order of the voice parameters' choices. The three voices share it.
const juce::StringArray harmonyIntervals { "Off", "Oct Dn", "5th Dn", "3rd Dn", "3rd Up", "5th Up", "Oct Up", "Double" };
} // namespace

EffectsSection::EffectsSection (juce::AudioProcessorValueTreeState& state)
    : SectionBase ("EFFECTS"),
      valueTreeState (&state)
{
    for (size_t m = 0; m < EffectsCatalogue::moduleSwitchIds().size(); ++m)
    {
        // The cast gives null for a missing parameter or one that is not a bool, and
        // toggleShownModule and ensureShownModuleOn test for it. The raw value is kept beside it
        // for onParam.
        moduleOnParameters[m] = dynamic_cast<juce::AudioParameterBool*> (state.getParameter (EffectsCatalogue::moduleSwitchIds()[m]));
        moduleOnValues[m] = state.getRawParameterValue (EffectsCatalogue::moduleSwitchIds()[m]);
    }
    onParam = moduleOnValues[harmony];
    onLedClicked = [this]
    { toggleShownModule(); };

    // Controls come first: the combo boxes need their items before an attachment can select one,
    // and the attachments' value text has to replace the one that configureKnob sets, not the
    // reverse.
    setUpControls();
    createAttachments (state);

    // Added hidden; updateVisibleControls, called at the end, decides which of them to show.
    for (auto& knob : knobs)
        addChildComponent (knob);
    for (auto& caption : knobCaptions)
        addChildComponent (caption);
    for (auto* box : { &voice1Box, &voice2Box, &voice3Box, &delayPresetBox, &delayModeBox, &delayDivisionBox, &reverbPresetBox, &reverbModeBox, &voiceTypeBox })
        addChildComponent (box);
    for (auto* caption : { &voice1Caption, &voice2Caption, &voice3Caption, &delayPresetCaption, &delayModeCaption, &delayDivisionCaption, &reverbPresetCaption, &reverbModeCaption, &voiceTypeCaption })
        addChildComponent (caption);
    addChildComponent (inKeyButton);
    addChildComponent (syncButton);

    for (const auto index : EffectsCatalogue::taggedMixKnobs)
        KnobMeta::setupKnobMeta (knobs[(size_t) index], state, EffectsCatalogue::knobs()[(size_t) index].parameterId, KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, false);

    // After the attachments, so that the values they set while being built reach none of these
    // callbacks.
    installCallbacks();

    modeAttachment = PostedParameterReaction::to (*this, state, Id::mode, [this] (float value)
                                                  { updateLiveMode (value); });

    updateVisibleControls();
    // Last of all: until now ensureShownModuleOn returned at once, so building the section can't
    // switch a module on through it.
    callbacksArmed = true;
}

EffectsSection::~EffectsSection() = default;

void EffectsSection::setUpControls()
{
    const auto& catalogue = EffectsCatalogue::knobs();
    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        // Captured by value, since the formatter outlives this pass of the loop.
        const auto text = catalogue[i].text;
        configureKnob (knobs[i], knobCaptions[i], catalogue[i].caption, [text] (double value)
                       { return EffectsCatalogue::knobValueText (text, value); });
        knobs[i].setTooltip (catalogue[i].tooltip);
    }

    struct Selector
    {
        UserChoiceComboBox& box;
        juce::Label& caption;
        const char* captionText;
        juce::StringArray items;
        bool isPreset;
        const char* tooltip;
    };
    const Selector selectors[] {
        { voice1Box, voice1Caption, "VOICE 1", harmonyIntervals, false, "Voice 1 interval - Oct Down, fifths, thirds, Oct Up, or the dedicated Double path. Harmony is POST-only and latency-aligned." },
        { voice2Box, voice2Caption, "VOICE 2", harmonyIntervals, false, "Voice 2 interval. Start with one voice, then add another only when the arrangement needs it." },
        { voice3Box, voice3Caption, "VOICE 3", harmonyIntervals, false, "Voice 3 interval. Extra voices are stack-compensated, but dense voicings still need careful levels." },
        { delayPresetBox, delayPresetCaption, "DELAY PRESET", { "Manual", "Vocal Slap", "Dotted 8th", "Quarter Throw", "Dark Echo" }, true, "Delay-only presets - Manual, Vocal Slap, Dotted 8th, Quarter Throw, and Dark Echo. Other Vocal Suite modules stay untouched." },
        { delayModeBox, delayModeCaption, "MODE", { "Digital", "Analog", "Tape", "Slapback" }, false, "Delay mode - Digital is clean, Analog is darker/softer, Tape adds transport movement, and Slapback is a short vocal echo." },
        { delayDivisionBox, delayDivisionCaption, "DIV", { "1/4", "1/4.", "1/8", "1/8.", "1/8T", "1/16" }, false, "Tempo division while SYNC is on: quarter, dotted quarter, eighth, dotted eighth, eighth triplet, or sixteenth." },
        { reverbPresetBox, reverbPresetCaption, "REVERB PRESET", { "Manual", "Tight Plate", "Vocal Plate", "Intimate Room", "Wide Hall" }, true, "Reverb-only presets - Manual, Tight Plate, Vocal Plate, Intimate Room, and Wide Hall. Other Vocal Suite modules stay untouched." },
        { reverbModeBox, reverbModeCaption, "MODE", { "Room", "Hall", "Plate", "Chamber" }, false, "Reverb mode - Room is tight/natural, Hall is wide/long, Plate is bright/dense, and Chamber is smooth/medium-sized." },
        { voiceTypeBox, voiceTypeCaption, "VOICE TYPE", { "Manual", "Full Body", "Low & Warm", "Light & Airy", "Gentle Grit" }, true, "Voice Type - Manual leaves the knobs unchanged; Full Body, Low & Warm, Light & Airy, and Gentle Grit set practical starting points." },
    };
    for (const auto& selector : selectors)
    {
        initCombo (selector.box);
        initComboLabel (selector.caption, selector.captionText);
        // Ids count from 1, because a combo box uses 0 for no selection.
        selector.box.addItemList (selector.items, 1);
        // The preset boxes get no attachment in createAttachments, so they are put on their first
        // item, Manual, here. The other boxes take their selection from their parameters.
        if (selector.isPreset)
            selector.box.setSelectedId (1, juce::dontSendNotification);
        selector.box.setTooltip (selector.tooltip);
    }
    voiceTypeCaption.setTooltip (voiceTypeBox.getTooltip());

    initToggle (inKeyButton, "IN KEY");
    initToggle (syncButton, "SYNC");
    initToggle (fxMasterButton, "FX");
    inKeyButton.setTooltip ("In Key - make thirds and fifths diatonic to the selected or stable detected KEY/SCALE. Fixed octaves and Double remain fixed.");
    syncButton.setTooltip ("Sync to host tempo. When enabled, DIV replaces manual TIME.");
    fxMasterButton.setTooltip ("FX Master - the suite master and the individual module ON switch must both be enabled. Tuning has its own separate switch.");
    initComboLabel (fxMasterCaption, "FX MASTER");
    fxMasterCaption.setTooltip (fxMasterButton.getTooltip());
    // Made visible at once, unlike the module controls, because the master belongs to no single
    // module.
    addAndMakeVisible (fxMasterCaption);
    addAndMakeVisible (fxMasterButton);
}

void EffectsSection::createAttachments (juce::AudioProcessorValueTreeState& state)
{
    // A control whose parameter the tree lacks stays a plain control. A knob's attachment installs its parameter's
    // own value text over the one configureKnob gave it.
    const auto& catalogue = EffectsCatalogue::knobs();
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (state.getParameter (catalogue[i].parameterId) != nullptr)
            knobAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, catalogue[i].parameterId, knobs[i]);

    const std::pair<juce::ComboBox*, const char*> boxes[] { { &voice1Box, Id::effectHarmonyVoice1 }, { &voice2Box, Id::effectHarmonyVoice2 }, { &voice3Box, Id::effectHarmonyVoice3 }, { &delayModeBox, Id::effectDelayMode }, { &delayDivisionBox, Id::effectDelayDivision }, { &reverbModeBox, Id::effectReverbMode } };
    // The loop is bounded by the attachment array, so the table above needs a row for each of its
    // slots, box and parameter paired by hand.
    for (size_t i = 0; i < boxAttachments.size(); ++i)
        if (state.getParameter (boxes[i].second) != nullptr)
            boxAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, boxes[i].second, *boxes[i].first);

    const std::pair<juce::Button*, const char*> buttons[] { { &inKeyButton, Id::effectHarmonyScaleAware }, { &syncButton, Id::effectDelaySync }, { &fxMasterButton, Id::effectOn } };
    for (size_t i = 0; i < buttonAttachments.size(); ++i)
        if (state.getParameter (buttons[i].second) != nullptr)
            buttonAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, buttons[i].second, *buttons[i].first);
}

void EffectsSection::installCallbacks()
{
    // The controls hear every change, the user's and those their attachments deliver from the parameters (host
    // automation, presets, state loads, other writers), through the same callbacks and at once. Only the user's own
    // operation switches the shown module on: each control says whether one is under way.
    for (auto& knob : knobs)
        knob.onValueChange = [this, &knob]
        {
            // Dragging MIX while Delay is shown but off switches Delay on; the same change from
            // host automation leaves the switch alone.
            if (knob.isOperatedByUser())
                ensureShownModuleOn();
        };
    // The pointer is captured by value, as the loop variable is gone when the callback runs; the
    // knobs above can be captured by reference because that names the array element itself.
    for (auto* box : { &voice1Box, &voice2Box, &voice3Box, &delayModeBox, &delayDivisionBox, &reverbModeBox })
        box->onChange = [this, box]
        {
            if (box->isOperatedByUser())
                ensureShownModuleOn();
        };
    voiceTypeBox.onChange = [this]
    {
        // Runs for any change of the box, while the switch-on after it is kept for the user's own
        // choice.
        applyCharacterPresetSelection();
        if (voiceTypeBox.isOperatedByUser())
            ensureShownModuleOn();
    };
    delayPresetBox.onChange = [this]
    { applyDelayPresetSelection(); };
    reverbPresetBox.onChange = [this]
    { applyReverbPresetSelection(); };
    inKeyButton.onClick = [this]
    {
        if (inKeyButton.isOperatedByUser())
            ensureShownModuleOn();
    };
    syncButton.onClick = [this]
    {
        // Runs for automation as well, because SYNC decides whether the TIME knob is on view.
        updateVisibleControls();
        if (syncButton.isOperatedByUser())
            ensureShownModuleOn();
    };
}

void EffectsSection::configureKnob (DetentRotarySlider& knob, juce::Label& caption, const juce::String& captionText, std::function<juce::String (double)> formatter)
{
    SuiteStyle::darkValueText (knob);
    knob.textFromValueFunction = std::move (formatter);
    SuiteStyle::caption (caption, captionText, juce::Justification::centred, juce::Colour (0xffb3bfc9));
}

void EffectsSection::initCombo (juce::ComboBox& box)
{
    SuiteStyle::darkCombo (box, juce::Colour (0xff101821));
}

void EffectsSection::initComboLabel (juce::Label& label, const juce::String& text)
{
    SuiteStyle::caption (label, text, juce::Justification::centredLeft, juce::Colour (0xff9fb0bd));
}

void EffectsSection::initToggle (juce::TextButton& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    SuiteStyle::darkButton (button);
}

void EffectsSection::setModule (int index)
{
    // Indices out of range are clamped, so 7 shows Reverb and -1 shows Harmony. onParam has to
    // move along with currentModule, or it would go on pointing at the switch of the module shown
    // before.
    currentModule = juce::jlimit (0, 3, index);
    onParam = moduleOnValues[(size_t) currentModule];
    updateVisibleControls();
    repaint();
}

void EffectsSection::setEmbedded (bool on)
{
    if (on == embedded)
        return;
    embedded = on;
    repaint();
}

void EffectsSection::setCompactView (bool on)
{
    if (on == compactView)
        return;
    compactView = on;
    // Which knobs are on view depends on this flag through the catalogue's inCompactView, so
    // visibility is worked out again, where setEmbedded asks for just a repaint.
    updateVisibleControls();
}

juce::AudioParameterBool* EffectsSection::shownModuleSwitch() const
{
    return moduleOnParameters[(size_t) juce::jlimit (0, 3, currentModule)];
}

void EffectsSection::toggleShownModule()
{
    auto* moduleSwitch = shownModuleSwitch();
    if (moduleSwitch == nullptr)
        return;

    // The new value is derived from the parameter and not from what was last painted, so a click
    // reverses the real state even after automation has changed it.
    ParameterGestureWriter::writeInGesture (*moduleSwitch, moduleSwitch->get() ? 0.0f : 1.0f);
    refreshModuleOn();
}

void EffectsSection::ensureShownModuleOn()
{
    if (! callbacksArmed)
        return;

    // Writes just when the module is off: a knob drag calls this at each step, and once the switch
    // reads on, the later steps leave it alone.
    if (auto* moduleSwitch = shownModuleSwitch(); moduleSwitch != nullptr && ! moduleSwitch->get())
        ParameterGestureWriter::writeInGesture (*moduleSwitch, 1.0f);
    // Called even when nothing was written, since something else may have changed the switch since
    // the last look.
    refreshModuleOn();
}

void EffectsSection::refreshModuleOn()
{
    // Compared with the state seen at the last call, so a run of calls without a change asks for
    // no repaint.
    const auto on = isSectionOn();
    if (on == lastModuleOn)
        return;
    lastModuleOn = on;
    repaint();
}

void EffectsSection::updateLiveMode (float modeValue)
{
    // A mode value of 0 counts as live, while 0.5 and above, such as 1, does not; the threshold
    // avoids testing a float for equality.
    liveMode = modeValue < 0.5f;
    repaint();
}
