#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

// Switches automated during playback, heard through the block callback: a 200 Hz sine at -12 dBFS in blocks of 64
// at 48 kHz. Around each switch no sample may step by more than four times the sine's own largest step, and no
// 10 ms stretch may fall more than 6 dB below the sine's level.

namespace
{
constexpr double switchRate = 48000.0;
constexpr int switchBlock = 64;
constexpr double sineHz = 200.0;
constexpr float sineAmplitude = 0.25f; // -12 dBFS

struct SwitchHeard
{
    float largestStep = 0.0f;
    double largestStepMs = 0.0;    // after the switch
    double quietestWindowDb = 0.0; // against the sine's level
};

/** Plays the sine for `before` seconds, makes the switch between two blocks, plays `after` seconds more, and measures
    the output from 20 ms before the switch on. */
SwitchHeard playAcross (PreparedProcessor& p, const std::function<void()>& makeTheSwitch, double before, double after)
{
    const int switchAt = (int) (before * switchRate) / switchBlock * switchBlock;
    const int total = switchAt + (int) (after * switchRate) / switchBlock * switchBlock;
    std::vector<float> out ((size_t) total);

    juce::AudioBuffer<float> buffer (2, switchBlock);
    for (int start = 0; start < total; start += switchBlock)
    {
        if (start == switchAt)
            makeTheSwitch();
        for (int i = 0; i < switchBlock; ++i)
        {
            const auto x = sineAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * sineHz * (start + i) / switchRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        p.process (buffer);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + switchBlock, out.begin() + start);
    }

    SwitchHeard heard;
    const int from = switchAt - (int) (0.02 * switchRate);
    for (int i = from + 1; i < total; ++i)
        if (const float step = std::abs (out[(size_t) i] - out[(size_t) i - 1]); step > heard.largestStep)
        {
            heard.largestStep = step;
            heard.largestStepMs = 1000.0 * (i - switchAt) / switchRate;
        }

    const int window = (int) (0.01 * switchRate);
    heard.quietestWindowDb = 100.0;
    for (int start = from; start + window <= total; start += window / 4)
    {
        double sum = 0.0;
        for (int i = start; i < start + window; ++i)
            sum += (double) out[(size_t) i] * out[(size_t) i];
        const double level = std::sqrt (sum / window) / (sineAmplitude / std::sqrt (2.0));
        heard.quietestWindowDb = std::min (heard.quietestWindowDb, 20.0 * std::log10 (std::max (level, 1.0e-9)));
    }
    return heard;
}
} // namespace

TEST (SwitchesDuringPlayback, NeitherClickNorDropOut)
{
    const float sineStep = (float) (juce::MathConstants<double>::twoPi * sineHz / switchRate * sineAmplitude);

    struct Case
    {
        const char* what;
        std::function<void (PreparedProcessor&)> setUp;
        std::function<void (PreparedProcessor&)> makeTheSwitch;
        double settle;
    };
    const auto peqBand = [] (const char* prefix)
    { return ParameterIds::band (prefix, 1); };
    const auto set = [] (const char* id, float value)
    { return [id, value] (PreparedProcessor& p)
      { p.set (id, value); }; };
    const auto nothing = [] (PreparedProcessor&) {};
    using Settings = std::vector<std::pair<const char*, float>>;
    const auto setAll = [] (Settings settings)
    { return [settings] (PreparedProcessor& p)
      { for (const auto& [id, value] : settings) p.set (id, value); }; };
    const Case cases[] = {
        // The limiter's lookahead leaves the road with POST (2 ms), the stretcher with tuning (62 ms at 48 kHz).
        { "POST to LIVE", nothing, set (ParameterIds::mode, 0.0f), 0.5 },
        { "LIVE to POST", set (ParameterIds::mode, 0.0f), set (ParameterIds::mode, 1.0f), 0.5 },
        { "tuning on in POST", nothing, set (ParameterIds::tuningOn, 1.0f), 0.5 },
        { "tuning off in POST", set (ParameterIds::tuningOn, 1.0f), set (ParameterIds::tuningOn, 0.0f), 1.0 },
        { "POST to LIVE with tuning on", set (ParameterIds::tuningOn, 1.0f), set (ParameterIds::mode, 0.0f), 1.0 },
        { "LIVE to POST with tuning on", setAll ({ { ParameterIds::tuningOn, 1.0f }, { ParameterIds::mode, 0.0f } }),
          set (ParameterIds::mode, 1.0f), 1.0 },
        { "EQ off after a large boost with gain aware on",
          [&] (PreparedProcessor& p)
          {
              p.set (ParameterIds::eqOn, 1.0f);
              p.set (peqBand (ParameterIds::peqOnPrefix).toRawUTF8(), 1.0f);
              p.set (peqBand (ParameterIds::peqFreqPrefix).toRawUTF8(), 200.0f);
              p.set (peqBand (ParameterIds::peqGainPrefix).toRawUTF8(), 18.0f);
          },
          set (ParameterIds::eqOn, 0.0f), 2.0 },
        // Each stage with a level match, switched off after driving it with its auto gain on.
        { "tape off after driving it hard",
          setAll ({ { ParameterIds::tapeOn, 1.0f }, { ParameterIds::tapeSat, 1.0f }, { ParameterIds::tapePush, 18.0f } }),
          set (ParameterIds::tapeOn, 0.0f), 3.0 },
        { "mic pre off after driving it hard", setAll ({ { ParameterIds::micPreOn, 1.0f }, { ParameterIds::micPreDrive, 1.0f } }),
          set (ParameterIds::micPreOn, 0.0f), 2.0 },
        { "Harmony off at full level",
          setAll ({ { ParameterIds::effectOn, 1.0f }, { ParameterIds::effectHarmonyOn, 1.0f }, { ParameterIds::effectHarmonyMix, 1.0f } }),
          set (ParameterIds::effectHarmonyOn, 0.0f), 2.0 },
    };

    for (const auto& c : cases)
    {
        PreparedProcessor p (switchBlock, switchRate);
        c.setUp (p);
        const auto heard = playAcross (
            p, [&]
            { c.makeTheSwitch (p); },
            c.settle, 1.0);
        std::printf ("[ measure  ] %s: largest step %.4f at %+.1f ms (the sine's own %.4f), quietest 10 ms %.2f dB\n",
                     c.what, heard.largestStep, heard.largestStepMs, sineStep, heard.quietestWindowDb);
        EXPECT_LE (heard.largestStep, 4.0f * sineStep) << c.what;
        EXPECT_GE (heard.quietestWindowDb, -6.0) << c.what;
    }
}
