#include "ui/suite/SuitePresets.h"

#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"

#include <array>
#include <cmath>
#include <limits>

namespace Id = ParameterIds;

namespace SuitePresets
{
namespace
{
// A dash in a table: the preset leaves that parameter as it is.
constexpr float kept = std::numeric_limits<float>::quiet_NaN();

/** A module's presets: its two switches in the order they go on, then one row of values per preset (ids 2 to 5),
    written column by column. */
struct ModuleTable
{
    std::array<const char*, 2> switchesOn;
    std::vector<const char*> columns;
    std::vector<std::vector<float>> rows;
};

const ModuleTable& tableOf (Module module)
{
    static const ModuleTable character {
        { Id::effectCharacterOn, Id::effectOn },
        { Id::effectCharacterMonster, Id::effectCharacterSub, Id::effectCharacterDrive, Id::effectCharacterPitch, Id::effectCharacterShift, Id::effectCharacterMix },
        {
            { 0.72f, 0.06f, 0.04f, 0.0f, -0.08f, 0.68f },  // Full Body
            { 0.58f, 0.10f, 0.05f, -2.0f, -0.16f, 0.72f }, // Low & Warm
            { -0.52f, 0.0f, 0.0f, 0.0f, 0.18f, 0.58f },    // Light & Airy
            { 0.18f, 0.0f, 0.18f, 0.0f, -0.04f, 0.54f },   // Gentle Grit
        }
    };
    static const ModuleTable delay {
        { Id::effectOn, Id::effectDelayOn },
        { Id::effectDelayMode, Id::effectDelaySync, Id::effectDelayTimeMs, Id::effectDelayDivision, Id::effectDelayFeedback, Id::effectDelayTone, Id::effectDelaySat, Id::effectDelayDuck, Id::effectDelayWidth, Id::effectDelayMix },
        {
            { 3.0f, 0.0f, 105.0f, kept, 0.10f, 0.36f, 0.10f, 0.62f, 0.18f, 0.14f }, // Vocal Slap: Slapback, free time
            { 0.0f, 1.0f, kept, 3.0f, 0.32f, 0.56f, 0.02f, 0.74f, 0.58f, 0.17f },   // Dotted 8th: Digital, 1/8.
            { 0.0f, 1.0f, kept, 0.0f, 0.40f, 0.48f, 0.02f, 0.86f, 0.48f, 0.20f },   // Quarter Throw: Digital, 1/4
            { 2.0f, 1.0f, kept, 1.0f, 0.36f, 0.25f, 0.18f, 0.72f, 0.66f, 0.16f },   // Dark Echo: Tape, 1/4.
        }
    };
    static const ModuleTable reverb {
        { Id::effectOn, Id::effectReverbOn },
        { Id::effectReverbMode, Id::effectReverbSize, Id::effectReverbPredelay, Id::effectReverbTone, Id::effectReverbSat, Id::effectReverbDuck, Id::effectReverbWidth, Id::effectReverbMix },
        {
            { 2.0f, 0.28f, 14.0f, 0.52f, 0.03f, 0.70f, 0.72f, 0.11f }, // Tight Plate
            { 2.0f, 0.48f, 28.0f, 0.49f, 0.04f, 0.78f, 0.82f, 0.15f }, // Vocal Plate
            { 0.0f, 0.26f, 8.0f, 0.43f, 0.02f, 0.62f, 0.54f, 0.10f },  // Intimate Room
            { 1.0f, 0.66f, 42.0f, 0.44f, 0.03f, 0.84f, 0.94f, 0.17f }, // Wide Hall
        }
    };

    switch (module)
    {
        case Module::character: return character;
        case Module::delay: return delay;
        case Module::reverb: break;
    }
    return reverb;
}

/** One row of the suite table: the parameter, how it is written, and its value in "Default", "Natural Space" and
    "Analog Warm". */
struct SuiteRow
{
    const char* parameterId;
    bool isSwitch;
    std::array<float, 3> values;
};

constexpr float on = 1.0f, off = 0.0f;

// Written top to bottom. The style goes first among the tuning values: a change of style brings its own values,
// which the rows after it replace.
const SuiteRow suiteTable[] {
    { Id::effectDelayOn, true, { off, on, on } },
    { Id::effectReverbOn, true, { on, on, on } },
    { Id::tuningStyle, false, { 3.0f, 0.0f, 1.0f } }, // Manual, Natural, Modern
    { Id::tuningMode, false, { 0.0f, 0.0f, 0.0f } },  // Auto
    { Id::tuningAmount, false, { 0.62f, 0.66f, 0.76f } },
    { Id::tuningAttack, false, { 0.62f, 0.72f, 0.32f } },
    { Id::tuningSmoothing, false, { 0.78f, 0.84f, 0.58f } },
    { Id::tuningHumanize, false, { 0.55f, 0.58f, 0.34f } },
    { Id::tuningFormant, false, { 0.5f, 0.5f, 0.5f } },
    { Id::tuningRange, false, { 7.0f, 7.0f, 8.0f } },
    { Id::tuningAutoRelease, false, { 0.56f, 0.58f, 0.46f } },
    { Id::effectHarmonyVoice1, false, { 7.0f, 7.0f, 7.0f } }, // Double
    { Id::effectHarmonyVoice2, false, { 0.0f, 0.0f, 0.0f } }, // Off
    { Id::effectHarmonyVoice3, false, { 0.0f, 0.0f, 0.0f } },
    { Id::effectHarmonyLevel1, false, { 0.18f, 0.24f, 0.18f } },
    { Id::effectHarmonyLevel2, false, { 0.0f, 0.0f, 0.0f } },
    { Id::effectHarmonyLevel3, false, { 0.0f, 0.0f, 0.0f } },
    { Id::effectHarmonyMix, false, { 0.10f, 0.13f, 0.09f } },
    { Id::effectHarmonyWidth, false, { 0.34f, 0.42f, 0.36f } },
    { Id::effectDelayMode, false, { kept, 0.0f, 2.0f } }, // Digital, Tape
    { Id::effectDelaySync, true, { kept, on, on } },
    { Id::effectDelayDivision, false, { kept, 3.0f, 2.0f } }, // 1/8., 1/8
    { Id::effectDelayFeedback, false, { kept, 0.22f, 0.26f } },
    { Id::effectDelayTone, false, { kept, 0.58f, 0.28f } },
    { Id::effectDelaySat, false, { kept, 0.02f, 0.18f } },
    { Id::effectDelayDuck, false, { kept, 0.78f, 0.76f } },
    { Id::effectDelayWidth, false, { kept, 0.46f, 0.40f } },
    { Id::effectDelayMix, false, { kept, 0.12f, 0.12f } },
    { Id::effectReverbMode, false, { 2.0f, 1.0f, 2.0f } }, // Plate, Hall, Plate
    { Id::effectReverbSize, false, { 0.34f, 0.42f, 0.46f } },
    { Id::effectReverbPredelay, false, { 18.0f, 34.0f, 22.0f } },
    { Id::effectReverbTone, false, { 0.46f, 0.54f, 0.30f } },
    { Id::effectReverbSat, false, { 0.02f, 0.02f, 0.12f } },
    { Id::effectReverbDuck, false, { 0.78f, 0.82f, 0.78f } },
    { Id::effectReverbWidth, false, { 0.68f, 0.82f, 0.68f } },
    { Id::effectReverbMix, false, { 0.11f, 0.15f, 0.14f } },
};
} // namespace

std::vector<Write> moduleWrites (Module module, int itemId)
{
    if (itemId < 2)
        return {};

    const auto& table = tableOf (module);
    std::vector<Write> writes;
    for (const auto* id : table.switchesOn)
        writes.push_back ({ id, 1.0f, true });

    const auto row = (size_t) (itemId - 2);
    if (row < table.rows.size())
        for (size_t column = 0; column < table.columns.size(); ++column)
            if (const auto value = table.rows[row][column]; ! std::isnan (value))
                writes.push_back ({ table.columns[column], value });

    return writes;
}

bool isSuitePreset (int itemId) noexcept
{
    return itemId >= 1 && itemId <= 3;
}

std::vector<Write> suiteWrites (int itemId)
{
    std::vector<Write> writes;
    for (const auto* id : { Id::tuningOn, Id::effectOn, Id::effectHarmonyOn, Id::effectHarmonyScaleAware })
        writes.push_back ({ id, 1.0f, true });

    if (isSuitePreset (itemId))
        for (const auto& row : suiteTable)
            if (const auto value = row.values[(size_t) (itemId - 1)]; ! std::isnan (value))
                writes.push_back ({ row.parameterId, value, row.isSwitch });

    return writes;
}

void apply (juce::AudioProcessorValueTreeState& tree, const std::vector<Write>& writes)
{
    for (const auto& write : writes)
    {
        auto* parameter = tree.getParameter (write.parameterId);
        if (parameter == nullptr || (write.isSwitch && dynamic_cast<juce::AudioParameterBool*> (parameter) == nullptr))
            continue;

        ParameterGestureWriter::writeInGesture (*parameter, write.value);
    }
}
} // namespace SuitePresets
