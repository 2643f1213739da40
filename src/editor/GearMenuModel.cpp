/*
 * Builds the gear menu as a tree of plain entries, so that its contents can be compared and
 * searched without opening a popup. build derives labels, ticks and enabled states from the inputs
 * alone, find looks an entry up by its identifier, and toPopupMenu translates the tree into JUCE's
 * menu. The chosen item comes back as its identifier, so identifiers must stay unique across all
 * sub-menus.
 */
#include "editor/GearMenuModel.h"

namespace GearMenuModel
{
namespace
{
Entry item (int id, const juce::String& text, bool ticked = false, bool enabled = true)
{
    return { Entry::Kind::item, id, text, ticked, enabled, {} };
}

Entry separator() { return { Entry::Kind::separator }; }

Entry subMenu (const juce::String& text, std::vector<Entry> entries)
{
    return { Entry::Kind::subMenu, 0, text, false, true, std::move (entries) };
}

std::vector<Entry> presetItems (const juce::StringArray& names, int firstId, int maxListed)
{
    std::vector<Entry> items;
    // The identifier is the range's first plus the list index, so the index can be recovered by
    // subtraction. Of 150 factory names only 100 are listed, as 100..199, because 200 already
    // means the first user preset.
    for (int i = 0; i < juce::jmin (names.size(), maxListed); ++i)
        items.push_back (item (firstId + i, names[i]));
    return items;
}

std::vector<Entry> userPresetItems (const juce::StringArray& names, int firstId, int placeholderId)
{
    // Both user sub-menus come from the same list: the preset at index 3 is 203 for loading and
    // 403 for deleting.
    auto items = presetItems (names, firstId, maxListedUserPresets);
    // The placeholder is disabled and so cannot be chosen; its negative identifier keeps it out of
    // the preset ranges.
    if (items.empty())
        items.push_back (item (placeholderId, "(no user presets)", false, false));
    return items;
}
} // namespace

std::vector<Entry> build (const Inputs& in)
{
    // Truncated as the raw values are read: in LIVE the OFF item is the ticked one whatever the parameter holds.
    const bool twoTimesInForce = (int) in.mode != 0 && (int) in.oversampling == 1;

    return {
        item (Ids::oversamplingOff, "Oversampling: OFF", ! twoTimesInForce),
        item (Ids::oversampling2x, "Oversampling: 2X", twoTimesInForce),
        separator(),
        item (Ids::resetMeters, "Reset meters"),
        separator(),
        item (Ids::showTooltips, "Show tooltips", in.tooltipsEnabled),
        item (Ids::catComments, "Cat comments", in.catCommentsEnabled),
        separator(),
        item (Ids::storeA, "Store as A"),
        item (Ids::storeB, "Store as B"),
        item (Ids::swap, in.showingA ? "Swap to B" : "Swap to A", false, in.slotAFilled && in.slotBFilled),
        separator(),
        subMenu ("Factory Presets", presetItems (in.factoryPresets, Ids::firstFactoryPreset, maxListedFactoryPresets)),
        subMenu ("User Presets", userPresetItems (in.userPresets, Ids::firstUserPreset, Ids::noUserPresets)),
        subMenu ("Delete User Preset", userPresetItems (in.userPresets, Ids::firstDeletePreset, Ids::noUserPresetsToDelete)),
        item (Ids::savePreset, "Save Preset..."),
        item (Ids::exportSettings, "Export Settings..."),
        item (Ids::resetToDefaults, "Reset to Defaults"),
    };
}

const Entry* find (const std::vector<Entry>& entries, int id)
{
    for (const auto& entry : entries)
    {
        // Separators and sub-menus carry the identifier 0, so the kind is checked too; otherwise a
        // search for 0, the dismissed code, would return one of them.
        if (entry.kind == Entry::Kind::item && entry.id == id)
            return &entry;
        // Searches a sub-menu before the entries after it. The pointer found leads into the
        // caller's vector and holds only while that vector is neither changed nor destroyed.
        if (const auto* inside = find (entry.entries, id))
            return inside;
    }
    return nullptr;
}

juce::PopupMenu toPopupMenu (const std::vector<Entry>& entries)
{
    juce::PopupMenu menu;
    for (const auto& entry : entries)
    {
        switch (entry.kind)
        {
            case Entry::Kind::item:
                menu.addItem (entry.id, entry.text, entry.enabled, entry.ticked);
                break;
            case Entry::Kind::separator:
                menu.addSeparator();
                break;
            case Entry::Kind::subMenu:
                // Sub-menus are converted by the same function, to whatever depth the entries
                // nest.
                menu.addSubMenu (entry.text, toPopupMenu (entry.entries), entry.enabled);
                break;
        }
    }
    return menu;
}
} // namespace GearMenuModel
