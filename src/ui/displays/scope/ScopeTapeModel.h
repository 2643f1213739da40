#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The numbers behind the scope's tape overlays: the texts of the three chips and the tape machine's modelled
    response at the selected speed. */
namespace ScopeTapeModel
{
/** What the tape speed sets in the model. */
struct Speed
{
    float bumpHz;        ///< head-bump centre
    float rolloffHz;     ///< high roll-off
    float bumpWidth;     ///< width factor q of the bump
    float rolloffWeight; ///< how much saturation deepens the roll-off
    float bumpWeight;    ///< how much the BUMP knob raises the bump
    float colourBase;    ///< the colour the tape has before saturation
};

/** The speed row for a speed index: 0 = 7.5 ips, 1 = 15 ips, 2 = 30 ips; with no speed selected the 15 ips row with
    the colour base of 30 ips. */
Speed speedFor (int speedIndex) noexcept;

/** The speed, push and bump chips: "15 ips", "PUSH +6.0", "BUMP 35%". The speed text clamps the index to 0..2. */
std::array<juce::String, 3> chipTexts (int speedIndex, float push, float bump);

/** The modelled response of the tape machine in dB: the head bump, the high roll-off that saturation deepens and
    the TONE tilt. Set up once per frame; responseDb allocates nothing. */
struct Haze
{
    Haze (int speedIndex, float saturation, float bump, float tone) noexcept;
    float responseDb (float hz) const noexcept;

    Speed speed;
    float bumpPeakDb;   ///< height of the bump at its centre
    float sigma;        ///< its width in octaves
    float rolloffScale; ///< dB per decade of the roll-off term
    float tilt;         ///< TONE x 0.35
};
} // namespace ScopeTapeModel
