#include "EqStageFixture.h"
#include "dsp/common/CookbookBiquad.h"
#include "support/HostSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

// How well EQ AUTO's detection finds a resonance in a voice: 6 dB bells, a third of an octave wide, over a voice
// whose spectrum falls 6 dB per octave, and what it finds in the same voice without a bell. The figures are printed
// and each is guarded at its measured value with a small margin.

namespace
{
using HostSettings::rate;
constexpr int numSamples = (int) (6.75 * rate); // what one take-over holds at 48 kHz

/** A sung line: a fundamental that glides evenly up and down between 80 and 226 Hz (1.5 octaves) every 3.1 s with a
    5.5 Hz vibrato, its harmonics up to 8 kHz at 1/k (-6 dB per octave), low-passed breath noise, and phrases that
    swell and fade. */
std::vector<float> tiltedVoice()
{
    juce::Random random (17);
    std::vector<float> voice ((size_t) numSamples);
    std::vector<double> phases (80, 0.0);
    double noiseState = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        const double glide = 2.0 * std::abs (std::fmod (t / 3.1, 1.0) - 0.5); // 0 ... 1 ... 0
        const double f0 = 80.0 * std::exp2 (1.5 * glide)
                          * (1.0 + 0.01 * std::sin (juce::MathConstants<double>::twoPi * 5.5 * t));
        double x = 0.0;
        for (size_t k = 1; k <= phases.size() && (double) k * f0 < 8000.0; ++k)
        {
            phases[k - 1] = std::fmod (phases[k - 1] + juce::MathConstants<double>::twoPi * (double) k * f0 / rate,
                                       juce::MathConstants<double>::twoPi);
            x += std::sin (phases[k - 1]) / (double) k;
        }
        noiseState = 0.9 * noiseState + 0.1 * (random.nextDouble() * 2.0 - 1.0);
        const double phrase = 0.55 + 0.45 * std::sin (juce::MathConstants<double>::twoPi * t / 2.3);
        voice[(size_t) i] = (float) (phrase * (0.1 * x + 0.3 * noiseState));
    }
    return voice;
}

std::vector<float> withBell (const std::vector<float>& voice, double hz)
{
    // Q 4.32 is a third of an octave between the half-gain points.
    const auto raw = CookbookBiquad::peaking (rate, hz, 4.32, 6.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> out (voice.size());
    for (size_t i = 0; i < voice.size(); ++i)
    {
        const double x = voice[i];
        const double y = raw[0] * x + raw[1] * x1 + raw[2] * x2 - raw[4] * y1 - raw[5] * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out[i] = (float) y;
    }
    return out;
}

struct Found
{
    float hz, strength;
};

Found detectBand (EqStage& stage, const std::vector<float>& audio, bool mud)
{
    stage.runAutoDetectOnAudio (audio);
    return mud ? Found { stage.resultMudHz, stage.resultMudStrength } : Found { stage.resultBoxHz, stage.resultBoxStrength };
}

struct BandFigures
{
    double detectionRate = 0.0, meanErrorOctaves = 0.0, maxErrorOctaves = 0.0;
    double weakestStrength = 12.0, strengthWithoutBell = 0.0;
};

BandFigures measure (EqStage& stage, const std::vector<float>& voice, const std::vector<double>& bells, bool mud)
{
    BandFigures figures;
    int detected = 0;
    for (double hz : bells)
    {
        const auto found = detectBand (stage, withBell (voice, hz), mud);
        const double error = std::abs (std::log2 (found.hz / hz));
        std::cout << (mud ? "  MUD " : "  BOX ") << hz << " Hz: found " << found.hz << " Hz, strength " << found.strength
                  << " dB, error " << error << " octave\n";
        figures.weakestStrength = std::min (figures.weakestStrength, (double) found.strength);
        if (found.strength >= 0.55f)
        {
            ++detected;
            figures.meanErrorOctaves += error;
            figures.maxErrorOctaves = std::max (figures.maxErrorOctaves, error);
        }
    }
    figures.detectionRate = (double) detected / (double) bells.size();
    figures.meanErrorOctaves /= std::max (1, detected);
    figures.strengthWithoutBell = detectBand (stage, voice, mud).strength;
    std::cout << (mud ? "MUD" : "BOX") << ": detected " << figures.detectionRate * 100.0 << " %, centre error mean "
              << figures.meanErrorOctaves << " / max " << figures.maxErrorOctaves << " octave, weakest strength "
              << figures.weakestStrength << " dB, strength without a bell " << figures.strengthWithoutBell << " dB\n";
    return figures;
}
} // namespace

TEST (EqAutoDetectionQuality, SixDecibelBellsOverATiltedVoice)
{
    const auto voice = tiltedVoice();
    auto stage = EqStageFixture::prepared (rate, 512);

    const auto mud = measure (*stage, voice, { 160.0, 180.0, 200.0, 225.0, 250.0, 280.0, 320.0, 360.0 }, true);
    const auto box = measure (*stage, voice, { 620.0, 700.0, 780.0, 860.0, 940.0, 1020.0, 1100.0 }, false);

    // Measured: MUD 100 %, error 0.063 mean / 0.174 max octave, weakest 1.92 dB, 0.63 dB without a bell;
    //           BOX 100 %, error 0.108 mean / 0.227 max octave, weakest 4.48 dB, 1.36 dB without a bell.
    struct Guard
    {
        const char* what;
        double measured, limit;
        bool atLeast;
    };
    const Guard guards[] = {
        { "MUD detection rate", mud.detectionRate, 1.0, true },
        { "MUD mean centre error", mud.meanErrorOctaves, 0.08, false },
        { "MUD largest centre error", mud.maxErrorOctaves, 0.2, false },
        { "MUD weakest strength", mud.weakestStrength, 1.7, true },
        { "MUD strength without a bell", mud.strengthWithoutBell, 0.85, false },
        { "BOX detection rate", box.detectionRate, 1.0, true },
        { "BOX mean centre error", box.meanErrorOctaves, 0.125, false },
        { "BOX largest centre error", box.maxErrorOctaves, 0.25, false },
        { "BOX weakest strength", box.weakestStrength, 4.25, true },
        { "BOX strength without a bell", box.strengthWithoutBell, 1.6, false },
    };
    for (const auto& g : guards)
    {
        if (g.atLeast)
            EXPECT_GE (g.measured, g.limit) << g.what;
        else
            EXPECT_LE (g.measured, g.limit) << g.what;
    }
}
