#pragma once

#include "processor/RawParamCache.h"

#include <array>

/** The EQ section, the same in the LIVE and the POST chain. Amounts and the parametric bands go to the stage's setters
    raw (the setters hold them in range); the values written straight into the stage are held in range here. */
struct EqSettings
{
    bool on = false;
    bool autoGainOn = true;
    bool cleanupMode = false; // eqMode "Cleanup"

    float rangePosition = 0.0f; // voiceRange: Vocal 0, Low 1/3, High 2/3, Wide 1
    float cleanupTune = 0.0f;   // octaves, -1..1
    float mudOffset = 0.0f;     // octaves, -10..10
    float boxOffset = 0.0f;     // octaves, -10..10
    float mud = 0.0f, box = 0.0f, cleanupQ = 1.0f;

    std::array<float, 3> toneAmount {}; // Body, Clarity, Air: -1..1, 12 dB at 1
    std::array<float, 3> toneHz { 105.0f, 3000.0f, 10000.0f };
    std::array<float, 3> toneQ { 1.0f, 0.7f, 0.707f };
    std::array<int, 3> toneType { 0, 0, 2 }; // band types: Bell, Low Shelf, High Shelf, Low Cut, High Cut

    std::array<float, 4> colourAmount {}; // Warmth, Honey, Bite, Silk
    int colourCharacter = 0;              // 0 "Clean", 1 "Dirty"

    struct Band
    {
        bool on = false;
        float freqHz = 1000.0f, gainDb = 0.0f, q = 1.0f;
        int type = 0;

        bool operator== (const Band&) const = default;
    };
    std::array<Band, RawParamCache::numBands> bands {};

    static EqSettings read (const RawParamCache& params) noexcept;
    bool operator== (const EqSettings&) const = default;
};
