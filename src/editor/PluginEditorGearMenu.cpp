/*
 * Builds the gear menu from the current settings and carries out whichever entry is picked.
 * prepareGearMenu collects the inputs and remembers the user preset files; the menu then runs
 * asynchronously, and handleGearMenuResult turns the returned id into an action. Fixed ids go
 * through a switch, while preset ids are offsets from the start of their range. The remembered
 * file list is what links a preset id back to its file.
 */
#include "editor/PluginEditor.h"

#include "parameters/ParameterIds.h"
#include "state/PresetManager.h"
#include "state/StateProperties.h"

namespace
{
namespace Ids = GearMenuModel::Ids;

// Keeps the order of the files, because a menu entry's position is later used as the index into
// the same file array.
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileNameWithoutExtension());
    return names;
}

/** The parameter's raw plain value; 0 without the parameter. */
float rawValue (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    const auto* value = parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}
} // namespace

// Refreshes gearMenuUserPresets as a side effect. Ids from a menu match that list only until the
// next call, so each menu shown needs its own call first.
std::vector<GearMenuModel::Entry> CorvaneAudioProcessorEditor::prepareGearMenu()
{
    gearMenuUserPresets = context.presets.getUserPresetFiles();
    const auto slots = context.actions.abSlotStatus();

    GearMenuModel::Inputs inputs;
    inputs.mode = rawValue (context.parameters, ParameterIds::mode);
    inputs.oversampling = rawValue (context.parameters, ParameterIds::oversampling);
    inputs.tooltipsEnabled = tooltipsEnabled;
    inputs.catCommentsEnabled = catCommentsEnabled;
    inputs.slotAFilled = slots.aFilled;
    inputs.slotBFilled = slots.bFilled;
    inputs.showingA = slots.showingA;
    for (const auto& preset : context.presets.getFactoryPresets())
        inputs.factoryPresets.add (preset.name);
    inputs.userPresets = namesOf (gearMenuUserPresets);
    return GearMenuModel::build (inputs);
}

void CorvaneAudioProcessorEditor::createGearMenu (juce::Component* anchor)
{
    // The menu attaches to the given anchor, else to the header, else to the editor itself. The
    // cast is needed because the header and editor pointers have no common type the conditional
    // could pick unaided.
    auto* target = anchor != nullptr ? anchor : headerBar != nullptr ? static_cast<juce::Component*> (headerBar.get())
                                                                     : this;
    // showMenuAsync returns at once and the choice arrives later, when the editor may already be
    // gone; the weak reference then turns the callback into a no-op.
    GearMenuModel::toPopupMenu (prepareGearMenu())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                        [safeThis = juce::WeakReference<CorvaneAudioProcessorEditor> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleGearMenuResult (result);
                        });
}

void CorvaneAudioProcessorEditor::handleGearMenuResult (int result)
{
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (result <= 0)
        return;

    auto& actions = context.actions;
    switch (result)
    {
        case Ids::oversamplingOff:
            actions.setOversampling (0);
            return;
        case Ids::oversampling2x:
            actions.setOversampling (2);
            return;
        case Ids::resetMeters:
            context.meters.requestReset();
            return;
        case Ids::showTooltips:
            toggleTooltips();
            return;
        case Ids::catComments:
            toggleCatComments();
            return;
        // Both store entries share one call; the comparison yields true for slot A and false for
        // slot B.
        case Ids::storeA:
        case Ids::storeB:
            actions.storeAbSlot (result == Ids::storeA);
            return;
        case Ids::swap:
            actions.swapAbSlots();
            return;
        case Ids::savePreset:
            userPresetDialogs.askToSave();
            return;
        case Ids::resetToDefaults:
            actions.resetToDefaults();
            return;
        case Ids::exportSettings:
            exportCurrentSettings();
            return;
        default:
            break;
    }

    // The presets act on exactly the files the menu listed, whatever the folder holds by now.
    if (result >= Ids::firstDeletePreset)
    {
        // The ranges are tested from the highest start downwards, which relies on the delete ids
        // lying above the user ids and those above the factory ids. The offset is checked against
        // the remembered list, so an id past its end does nothing.
        if (juce::isPositiveAndBelow (result - Ids::firstDeletePreset, gearMenuUserPresets.size()))
            userPresetDialogs.askToDelete (gearMenuUserPresets[result - Ids::firstDeletePreset]);
    }
    else if (result >= Ids::firstUserPreset)
    {
        // With three remembered files, firstUserPreset + 2 loads the file at index 2, while
        // firstUserPreset + 3 fails the check and loads nothing.
        if (juce::isPositiveAndBelow (result - Ids::firstUserPreset, gearMenuUserPresets.size()))
            context.presets.loadPresetFile (gearMenuUserPresets[result - Ids::firstUserPreset]);
    }
    else if (result >= Ids::firstFactoryPreset)
    {
        context.presets.loadFactoryPreset (result - Ids::firstFactoryPreset);
    }
}

void CorvaneAudioProcessorEditor::exportCurrentSettings()
{
    // Held in a member so that the dialog outlives this call; a further export destroys the
    // previous dialog object.
    exportChooser = std::make_unique<SettingsExportDialog> (context.presets, dialogs);
    exportChooser->open();
}

// The choice is written into the parameter state as 1 or 0, with no undo manager, so it never
// becomes an undo step. Switching off removes the tooltip window at once; switching on leaves its
// return to restoreHoverTooltipsIfReady.
void CorvaneAudioProcessorEditor::toggleTooltips()
{
    tooltipsEnabled = ! tooltipsEnabled;
    context.parameters.state.setProperty (StateProperties::tooltipsEnabled, tooltipsEnabled ? 1 : 0, nullptr);
    if (tooltipsEnabled)
        restoreHoverTooltipsIfReady();
    else
        tooltipWindow.reset();
}

// The flag silences showCatLine and showFirstTimeTip, which test it themselves. showCatBubble does
// not, so direct calls to it still produce a bubble while comments are off.
void CorvaneAudioProcessorEditor::toggleCatComments()
{
    catCommentsEnabled = ! catCommentsEnabled;
    context.parameters.state.setProperty (StateProperties::catCommentsEnabled, catCommentsEnabled ? 1 : 0, nullptr);
    if (catCommentsEnabled)
        return;

    // The bubble fades out on its next tick, and nothing it said keeps the tooltips away any longer.
    if (catBubble != nullptr)
        catBubble->fadeNow();
    tooltipSuppressedUntilMs = 0.0;
    restoreHoverTooltipsIfReady();
}
