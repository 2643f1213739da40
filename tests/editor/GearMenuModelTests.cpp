/*
 * Checks the gear menu as plain data: build() turns a set of Inputs into a list of entries, and
 * the tests read ticks, texts, enabled states and identifiers from it. Two helpers look entries
 * up, by id with sub-menus included, or by text among the top-level sub-menus. The last test
 * converts the list with toPopupMenu() and walks the JUCE menu to see that the items arrive.
 */
#include "editor/GearMenuModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace Ids = GearMenuModel::Ids;
using GearMenuModel::Entry;

// The expectation does not stop the test, so a missing item is reported and the caller still gets
// an entry to read, the default one below.
const Entry& itemOf (const std::vector<Entry>& menu, int id)
{
    const auto* entry = GearMenuModel::find (menu, id);
    EXPECT_NE (entry, nullptr) << "no item " << id;
    static const Entry none;
    return entry != nullptr ? *entry : none;
}

const Entry& subMenuOf (const std::vector<Entry>& menu, const juce::String& text)
{
    for (const auto& entry : menu)
        if (entry.kind == Entry::Kind::subMenu && entry.text == text)
            return entry;
    ADD_FAILURE() << "no sub-menu " << text;
    static const Entry none;
    return none;
}
} // namespace

TEST (GearMenuModel, TheOversamplingTickFollowsTheModeAndTheFactor)
{
    struct Case
    {
        float mode, oversampling;
        bool twoTimesTicked;
    };
    // The truncation row needs fractions above one half: 1.9 and 1.7 count as 1, meaning POST and
    // 2X, where rounding would make them 2.
    const Case cases[] = {
        { 0.0f, 1.0f, false }, // LIVE forces OFF whatever the parameter holds
        { 0.0f, 0.0f, false },
        { 1.0f, 1.0f, true },
        { 1.0f, 0.0f, false },
        { 1.9f, 1.7f, true }, // raw values are truncated
    };
    for (const auto& c : cases)
    {
        GearMenuModel::Inputs in;
        in.mode = c.mode;
        in.oversampling = c.oversampling;
        const auto menu = GearMenuModel::build (in);
        EXPECT_EQ (itemOf (menu, Ids::oversampling2x).ticked, c.twoTimesTicked) << c.mode << " " << c.oversampling;
        EXPECT_EQ (itemOf (menu, Ids::oversamplingOff).ticked, ! c.twoTimesTicked) << c.mode << " " << c.oversampling;
    }
}

TEST (GearMenuModel, TheSwapNamesTheOtherSlotAndWaitsForBoth)
{
    struct Case
    {
        bool a, b, showingA;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        { false, false, true, "Swap to B", false },
        { true, false, true, "Swap to B", false },  // after Store as A
        { false, true, false, "Swap to A", false }, // after Store as B
        { true, true, true, "Swap to B", true },
        { true, true, false, "Swap to A", true },
    };
    for (const auto& c : cases)
    {
        GearMenuModel::Inputs in;
        in.slotAFilled = c.a;
        in.slotBFilled = c.b;
        in.showingA = c.showingA;
        const auto& swap = itemOf (GearMenuModel::build (in), Ids::swap);
        EXPECT_EQ (swap.text, c.text);
        EXPECT_EQ (swap.enabled, c.enabled) << c.a << c.b;
    }
}

TEST (GearMenuModel, ItemsCarryTheirIdentifiersInOrder)
{
    GearMenuModel::Inputs in;
    in.tooltipsEnabled = false;
    in.factoryPresets = { "Podcast", "Sung Lead" };
    in.userPresets = { "a:b", "Mine" };
    const auto menu = GearMenuModel::build (in);

    // Flattens the top level to numbers so that one comparison covers order and grouping: an item
    // gives its id, a separator 0 and a sub-menu -100. The tail 50, 52, 51 shows that identifiers
    // need not rise with the position.
    std::vector<int> topLevel;
    for (const auto& entry : menu)
        topLevel.push_back (entry.kind == Entry::Kind::item ? entry.id : entry.kind == Entry::Kind::separator ? 0
                                                                                                              : -100);
    EXPECT_EQ (topLevel, (std::vector<int> { 1, 2, 0, 10, 0, 20, 26, 0, 30, 31, 32, 0, -100, -100, -100, 50, 52, 51 }));
    EXPECT_EQ (itemOf (menu, Ids::exportSettings).text, "Export Settings...");
    EXPECT_FALSE (itemOf (menu, Ids::showTooltips).ticked);
    EXPECT_TRUE (itemOf (menu, Ids::catComments).ticked);

    // A preset's id is its list's first id plus its index: 101 is the second factory preset,
    // counted from 100. User presets are listed twice, from 200 and again from 400 for deletion,
    // so 201 and 401 are both "Mine".
    EXPECT_EQ (itemOf (menu, 101).text, "Sung Lead");
    EXPECT_EQ (subMenuOf (menu, "Factory Presets").entries.size(), 2u);
    EXPECT_EQ (itemOf (menu, 200).text, "a:b") << "listed names are shown as they are";
    EXPECT_EQ (itemOf (menu, 201).text, "Mine");
    EXPECT_EQ (itemOf (menu, 401).text, "Mine");
    EXPECT_EQ (subMenuOf (menu, "Delete User Preset").entries.size(), 2u);
}

TEST (GearMenuModel, WithoutUserPresetsBothSubMenusHoldADisabledPlaceholder)
{
    const auto menu = GearMenuModel::build ({});
    for (const auto& [name, id] : { std::pair { "User Presets", Ids::noUserPresets }, std::pair { "Delete User Preset", Ids::noUserPresetsToDelete } })
    {
        const auto& sub = subMenuOf (menu, name);
        // Stops the test unless there is exactly one entry, so reading entries[0] stays in bounds.
        ASSERT_EQ (sub.entries.size(), 1u) << name;
        EXPECT_EQ (sub.entries[0].id, id);
        EXPECT_EQ (sub.entries[0].text, "(no user presets)");
        EXPECT_FALSE (sub.entries[0].enabled);
    }
}

TEST (GearMenuModel, NoPresetListReachesTheNextListsIdentifiers)
{
    GearMenuModel::Inputs in;
    // 250 is more than either list takes. Without a limit the factory ids would run from 100 to
    // 349, into the user presets at 200, and the user ids from 200 to 449, into the delete list at
    // 400.
    for (int i = 0; i < 250; ++i)
    {
        in.factoryPresets.add ("Factory " + juce::String (i));
        in.userPresets.add ("Preset " + juce::String (i));
    }
    const auto menu = GearMenuModel::build (in);

    const struct
    {
        const char* subMenu;
        int listed, lastId;
    } cases[] = {
        { "Factory Presets", GearMenuModel::maxListedFactoryPresets, 199 },
        { "User Presets", GearMenuModel::maxListedUserPresets, 399 },
        { "Delete User Preset", GearMenuModel::maxListedUserPresets, 599 },
    };
    for (const auto& c : cases)
    {
        const auto& entries = subMenuOf (menu, c.subMenu).entries;
        ASSERT_EQ ((int) entries.size(), c.listed) << c.subMenu;
        EXPECT_EQ (entries.back().id, c.lastId) << c.subMenu;
    }
}

TEST (GearMenuModel, ThePopupMenuHoldsTheModel)
{
    // All but the user preset stays at its default, which gives a ticked 2X and a swap that is
    // disabled because the slots are not filled.
    GearMenuModel::Inputs in;
    in.userPresets = { "Mine" };
    auto popup = GearMenuModel::toPopupMenu (GearMenuModel::build (in));

    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it (popup, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID == Ids::oversampling2x)
            EXPECT_TRUE (item.isTicked);
        if (item.itemID == Ids::swap)
            EXPECT_FALSE (item.isEnabled);
        // Separators have id 0 in a JUCE menu; leaving them out makes texts.back() the last item
        // with an id.
        if (item.itemID != 0)
            texts.push_back (item.text);
    }
    EXPECT_NE (std::find (texts.begin(), texts.end(), "Mine"), texts.end()) << "sub-menus are searched too";
    EXPECT_EQ (texts.back(), "Reset to Defaults");
}
