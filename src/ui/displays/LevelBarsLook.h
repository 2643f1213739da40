#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** The switches and look values of the level bars, read from the environment at every paint so that a change shows
    at the next one (the CV_METER_* and CV_SCALE_* variables; numbers clamped where the look limits them, spreads
    rounded to whole pixels). */
struct LevelBarsLook
{
    bool debug = false;    ///< CV_METER_DEBUG: label, forced level, no rails, no glass, outlines and debug fills
    bool noRails = false;  ///< no tracks behind the bars
    bool noGlass = false;  ///< no glass over the bars
    bool outlines = false; ///< the layout's outlines
    bool forceOn = false;  ///< both bars at forceDb
    bool testMode = false; ///< both bars at their test levels (wins over forceOn)
    float forceDb = -12.0f;
    std::array<float, 2> testDb { -12.0f, -6.0f };
    std::array<float, 2> testPeakDb { -3.0f, 0.0f };

    float labelMajorA = 0.72f, labelZeroA = 0.88f, tickMinorA = 0.12f;
    float gridMajorA = 0.012f, gridMinorA = 0.005f;
    float peakA = 0.95f, peakGlowA = 0.22f;

    float trackOuterA = 0.05f, trackInnerA = 0.09f;
    float glowFloor = 0.06f;
    int bloomTightX = 5, bloomTightY = 3, bloomWideX = 12, bloomWideY = 7;
    float bloomTightA = 1.0f, bloomWideA = 1.0f;
    float coreStripW = 1.6f, coreStripA0 = 0.06f, coreStripA1 = 0.14f;
    float ledBedDark = 0.07f, ledBedTopMul = 0.55f;
    float bloomPass1A = 1.0f, bloomPass2A = 0.45f;
    float glassTopA = 0.12f, glassDiagA = 0.08f;

    static LevelBarsLook fromEnvironment();

    /** The debug line over the bars in debug or test mode, with its colour; nothing otherwise. */
    struct Label
    {
        juce::String text;
        juce::Colour colour;
    };
    std::optional<Label> debugLabel() const;

    bool operator== (const LevelBarsLook&) const = default;
};

/** What one bar is drawn from, in dB: the lit column, the peak marker and the bloom's strength. */
struct EffectiveLevels
{
    float barDb = -60.0f;
    float peakDb = -60.0f;
    float glowDb = -60.0f;

    bool operator== (const EffectiveLevels&) const = default;
};
