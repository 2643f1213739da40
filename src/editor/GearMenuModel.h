#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The gear menu as data: what it offers at the moment of the click, made by a pure function, then turned into the
    framework's popup menu. The menu's result codes are the items' identifiers; 0 means dismissed. */
namespace GearMenuModel
{
namespace Ids
{
inline constexpr int oversamplingOff = 1;
inline constexpr int oversampling2x = 2;
inline constexpr int resetMeters = 10;
inline constexpr int showTooltips = 20;
inline constexpr int catComments = 26;
inline constexpr int storeA = 30;
inline constexpr int storeB = 31;
inline constexpr int swap = 32;
inline constexpr int savePreset = 50;
inline constexpr int resetToDefaults = 51;
inline constexpr int exportSettings = 52;
inline constexpr int firstFactoryPreset = 100; // + the preset's index
inline constexpr int firstUserPreset = 200;    // + the listed preset's index
inline constexpr int firstDeletePreset = 400;  // + the listed preset's index
inline constexpr int noUserPresets = -1;       // the disabled placeholders of the two user sub-menus
inline constexpr int noUserPresetsToDelete = -2;
} // namespace Ids

/** At most this many presets of each list are offered, so that their identifiers stay below the next list's. */
inline constexpr int maxListedFactoryPresets = Ids::firstUserPreset - Ids::firstFactoryPreset;
inline constexpr int maxListedUserPresets = Ids::firstDeletePreset - Ids::firstUserPreset;

/** One entry: an item with its result code, a separator, or a sub-menu with entries of its own. */
struct Entry
{
    enum class Kind
    {
        item,
        separator,
        subMenu
    };

    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
    bool ticked = false;
    bool enabled = true;
    std::vector<Entry> entries; // a sub-menu's

    bool operator== (const Entry&) const = default;
};

/** What the menu reflects. */
struct Inputs
{
    float mode = 1.0f; // the plain values of "mode" (0 LIVE) and "oversampling" (1 2X)
    float oversampling = 1.0f;
    bool tooltipsEnabled = true;
    bool catCommentsEnabled = true;
    bool slotAFilled = false;
    bool slotBFilled = false;
    bool showingA = true;
    juce::StringArray factoryPresets; // only the first maxListedFactoryPresets are offered
    juce::StringArray userPresets;    // as listed; only the first maxListedUserPresets are offered
};

std::vector<Entry> build (const Inputs&);

/** The entry with this identifier, anywhere in the menu, or none. */
const Entry* find (const std::vector<Entry>&, int id);

juce::PopupMenu toPopupMenu (const std::vector<Entry>&);
} // namespace GearMenuModel
