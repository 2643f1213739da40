#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The Input panel's three filter shortcuts (FLAT, LOWCUT, PHONE): what each sets and which one the input filters
    match now. Message thread only. */
namespace InputFilterShortcuts
{
enum class Shortcut
{
    flat,
    lowCut,
    phone
};

inline constexpr Shortcut all[] = { Shortcut::flat, Shortcut::lowCut, Shortcut::phone };

/** "FLAT", "LOWCUT" or "PHONE". */
juce::String nameOf (Shortcut);

/** The input filters as a shortcut sets them. */
struct Settings
{
    bool highPassOn = false;
    float highPassHz = 20.0f;
    bool lowPassOn = false;
    float lowPassHz = 20000.0f;
};

Settings settingsOf (Shortcut);

/** The input filters as the parameters hold them: a switch that is missing reads off, a cut-off that is missing has
    no value. */
struct FilterState
{
    bool highPassOn = false;
    std::optional<float> highPassHz;
    bool lowPassOn = false;
    std::optional<float> lowPassHz;

    /** The parameters' values as they stand, also while their listeners are being told of a change. */
    static FilterState read (juce::AudioProcessorValueTreeState& parameters);
};

/** The one shortcut the filters match, if any: FLAT with both filters off; LOWCUT with the high-pass on within
    4 Hz of 80 Hz and the low-pass off; PHONE with the high-pass on within 5 Hz of 150 Hz and the low-pass on within
    250 Hz of 5 kHz. A missing cut-off matches nothing. */
std::optional<Shortcut> matching (const FilterState& state);
} // namespace InputFilterShortcuts
