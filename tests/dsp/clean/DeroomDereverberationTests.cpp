// How much room tail the de-room removes, and how much of the direct voice it keeps.
//
// A reverberant voice (vowel bursts plus their convolution with a decaying noise response) runs through the de-room,
// which follows tails drawn by hand, the room analysis's own map of that voice, or no map. It runs one sample at a
// time while the map gain and the four band gains are recorded. Given those gains the de-room is linear, so the same
// gains are applied again to the dry voice and to the reverberation on their own: the difference shows what happened
// to each part.

#include "dsp/clean/ProDeroom.h"

#include "dsp/clean/DeroomFixture.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"
#include "support/PlayedCapture.h"
#include "support/ReverberantVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using DeroomFixture::latency;
using DeroomFixture::makeDeroom;
using DeroomFixture::publishRoomMap;
using DeroomFixture::run;

namespace
{
using namespace ReverberantVoice;

/** What the de-room did to each sample: the map gain and the four band gains. */
struct RecordedGains
{
    std::vector<float> map;
    std::vector<std::array<float, 4>> bands;
};

/** Runs the de-room one sample at a time on the signal, recording its gains; returns its output. */
std::vector<float> runAndRecord (ZuvovIvez::ProDeroom& deroom, const std::vector<float>& signal, RecordedGains& gains)
{
    juce::AudioBuffer<float> buffer (1, (int) signal.size());
    buffer.copyFrom (0, 0, signal.data(), (int) signal.size());

    run (deroom, buffer, 1, 0, [&] (int, int)
         {
             gains.map.push_back (deroom.mapGain);
             gains.bands.push_back (deroom.bandGain); });

    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + signal.size() };
}

/** The recorded gains applied to one part of the signal: delay, map gain, band gains, then the correction EQ that
    the de-room ran (none in map mode). */
std::vector<float> replay (const std::vector<float>& part, const RecordedGains& gains, const ZuvovIvez::ProDeroom& deroom, bool withCorrection)
{
    ZuvovIvez::RoomBands::Split split;
    ZuvovIvez::RoomBands::prepare (split, rate, 1);
    std::vector<juce::dsp::IIR::Filter<float>> correction;

    for (const auto& band : deroom.correctionEq)
        correction.emplace_back (band.state);

    std::vector<float> out (part.size(), 0.0f);

    for (size_t i = 0; i < part.size(); ++i)
    {
        const auto delayed = i >= (size_t) latency ? part[i - (size_t) latency] : 0.0f;
        const auto bands = split.process (0, delayed * gains.map[i]);
        float y = 0.0f;

        for (size_t k = 0; k < 4; ++k)
            y += bands[k] * gains.bands[i][k];

        if (withCorrection)
            for (auto& filter : correction)
                y = filter.processSample (y);

        out[i] = y;
    }

    return out;
}

/** Energy in the windows [from, to) seconds after each burst's onset (input time), read latency samples later. */
double windowEnergy (const std::vector<float>& signal, double from, double to, int shift)
{
    double sum = 0.0;

    for (int b = 0; b < numBursts; ++b)
        for (int i = onsetOf (b) + (int) (from * rate); i < onsetOf (b) + (int) (to * rate); ++i)
            sum += (double) signal[(size_t) (i + shift)] * signal[(size_t) (i + shift)];

    return sum;
}

double changeDb (double after, double before)
{
    return 10.0 * std::log10 (after / before);
}
} // namespace

/** The room map the de-room follows: tails drawn by hand over each burst's decay, the room analysis's own map of
    the reverberant voice, or none (general mode). */
enum class RoomMapKind
{
    drawn,
    analysed,
    none
};

const char* nameOf (RoomMapKind kind)
{
    return kind == RoomMapKind::drawn ? "drawn" : kind == RoomMapKind::analysed ? "analysed"
                                                                                : "general";
}

TEST (DeroomDereverberation, TheLateTailFallsInEveryRoomAndModeWhileTheVoiceStays)
{
    const double burstSeconds = (double) burstLength / rate;
    using enum RoomMapKind;

    struct Case
    {
        double rt60;
        RoomMapKind map;
        float amount;
        double tailGuardDb;   // the late tail falls by at least this much
        double directGuardDb; // the direct voice loses at most this much
    };
    const Case cases[] = {
        // Measured: -9.3 / -0.2, -14.7 / -0.4, -9.3 / -1.2, -15.2 / -2.2, -7.7 / -0.2, -11.8 / -0.3 dB.
        { 0.3, drawn, 0.5f, -8.0, -1.0 },
        { 0.3, drawn, 1.0f, -13.0, -1.5 },
        { 0.3, none, 0.5f, -8.0, -2.0 },
        { 0.3, none, 1.0f, -13.5, -3.0 },
        { 0.3, analysed, 0.5f, -6.5, -1.0 },
        { 0.3, analysed, 1.0f, -10.5, -1.0 },
        // Measured: -9.5 / -0.5, -15.3 / -1.0, -10.1 / -1.6, -16.8 / -3.0, -8.0 / -0.7, -12.4 / -1.3 dB.
        { 0.6, drawn, 0.5f, -8.0, -1.5 },
        { 0.6, drawn, 1.0f, -13.5, -2.0 },
        { 0.6, none, 0.5f, -8.5, -2.5 },
        { 0.6, none, 1.0f, -15.0, -4.0 },
        { 0.6, analysed, 0.5f, -7.0, -1.5 },
        { 0.6, analysed, 1.0f, -11.0, -2.0 },
        // Measured: -9.9 / -1.7, -16.1 / -3.2, -11.1 / -2.1, -18.5 / -3.8, -8.2 / -0.8, -12.8 / -1.5 dB.
        { 1.0, drawn, 0.5f, -8.5, -2.5 },
        { 1.0, drawn, 1.0f, -14.5, -4.0 },
        { 1.0, none, 0.5f, -9.5, -3.0 },
        { 1.0, none, 1.0f, -17.0, -5.0 },
        { 1.0, analysed, 0.5f, -7.0, -1.5 },
        { 1.0, analysed, 1.0f, -11.5, -2.5 },
    };

    const auto dry = vowelBursts();
    std::printf ("RT60   map       amount  late tail (50-300 ms)  direct voice\n");

    for (const auto& c : cases)
    {
        const auto reverb = reverberationOf (dry, c.rt60);
        const auto wetVoice = wet (dry, reverb);
        ZuvovIvez::RoomAnalyzer analyzer;

        if (c.map == analysed)
        {
            PlayedCapture::capture (analyzer, wetVoice, rate);
            analyzer.runAnalysis (0.5f);
            ASSERT_TRUE (analyzer.isReady()) << c.rt60;
            ASSERT_GT (analyzer.regionCount.load(), 0) << c.rt60 << " s: the analysis finds the room";
        }
        else
        {
            std::vector<ZuvovIvez::RoomRegion> tails;

            for (int b = 0; c.map == drawn && b < numBursts; ++b)
            {
                const int64_t offset = offsetOf (b);
                const auto tailEnd = offset + (int64_t) (c.rt60 * rate);
                tails.push_back ({ offset - 5120, tailEnd + 7680, offset, tailEnd, 1.0f, { 1.0f, 1.0f, 1.0f, 1.0f } });
            }

            publishRoomMap (analyzer, tails);
        }

        auto deroom = makeDeroom (1, 1, c.amount, (float) std::clamp (400.0 * c.rt60, 30.0, 400.0));
        deroom->roomAnalyzer = &analyzer;
        RecordedGains gains;
        const auto output = runAndRecord (*deroom, wetVoice, gains);

        const bool general = c.map == none;
        const auto dryOut = replay (dry, gains, *deroom, general);
        const auto reverbOut = replay (reverb, gains, *deroom, general);

        float replayError = 0.0f;
        for (size_t i = 0; i < output.size(); ++i)
            replayError = std::max (replayError, std::abs (dryOut[i] + reverbOut[i] - output[i]));
        ASSERT_LT (replayError, 1.0e-4f) << "the recorded gains reproduce the output";

        const auto tailDb = changeDb (windowEnergy (reverbOut, burstSeconds + 0.05, burstSeconds + 0.3, latency),
                                      windowEnergy (reverb, burstSeconds + 0.05, burstSeconds + 0.3, 0));
        const auto directDb = changeDb (windowEnergy (dryOut, 0.0, burstSeconds, latency), windowEnergy (dry, 0.0, burstSeconds, 0));

        std::printf ("%.1f s  %-8s  %.1f     %+6.2f dB              %+6.2f dB\n", c.rt60, nameOf (c.map), c.amount, tailDb, directDb);

        EXPECT_LT (tailDb, c.tailGuardDb) << c.rt60 << " " << nameOf (c.map) << " " << c.amount;
        EXPECT_GT (directDb, c.directGuardDb) << c.rt60 << " " << nameOf (c.map) << " " << c.amount;
    }
}
