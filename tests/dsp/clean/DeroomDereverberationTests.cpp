// How much room tail the de-room removes, and how much of the direct voice it keeps.
//
// A reverberant voice (vowel bursts plus their convolution with a decaying noise response) runs through the de-room
// one sample at a time while the map gain and the four band gains are recorded. Given those gains the de-room is
// linear, so the same gains are applied again to the dry voice and to the reverberation on their own: the difference
// shows what happened to each part.

#include "dsp/clean/ProDeroom.h"

#include "dsp/clean/DeroomFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace DeroomFixture;

namespace
{
constexpr int burstLength = 12000;  // 250 ms vowels
constexpr int burstSpacing = 72000; // one every 1.5 s
constexpr int firstOnset = 14400;
constexpr int numBursts = 5;
constexpr int totalLength = firstOnset + numBursts * burstSpacing;

int onsetOf (int burst)
{
    return firstOnset + burst * burstSpacing;
}

/** Vowel bursts with 20 ms raised-cosine edges, silence between them. */
std::vector<float> vowelBursts()
{
    const auto vowel = Signals::harmonicComplex (1, burstLength, 140.0, rate, 0.4f);
    std::vector<float> voice ((size_t) totalLength, 0.0f);
    constexpr int edge = 960;

    for (int b = 0; b < numBursts; ++b)
        for (int i = 0; i < burstLength; ++i)
        {
            const auto ramp = (float) std::min ({ 1.0, (double) i / edge, (double) (burstLength - 1 - i) / edge });
            const auto shape = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * ramp);
            voice[(size_t) (onsetOf (b) + i)] = shape * vowel.getSample (0, i);
        }

    return voice;
}

/** The voice convolved with noise under an exponential decay of 60 dB in rt60 seconds (1.5 x rt60 long, starting after
    a 1 ms gap), the response scaled to an energy of 0.25. */
std::vector<float> reverberationOf (const std::vector<float>& voice, double rt60)
{
    juce::Random random (21);
    std::vector<double> response ((size_t) (1.5 * rt60 * rate), 0.0);
    double energy = 0.0;

    for (size_t n = 48; n < response.size(); ++n)
    {
        response[n] = (random.nextDouble() * 2.0 - 1.0) * std::exp (-6.9078 * (double) n / (rt60 * rate));
        energy += response[n] * response[n];
    }

    constexpr int order = 19;
    juce::dsp::FFT fft (order);
    const auto size = (size_t) fft.getSize();
    std::vector<float> a (2 * size, 0.0f), b (2 * size, 0.0f);
    std::copy (voice.begin(), voice.end(), a.begin());

    for (size_t n = 0; n < response.size(); ++n)
        b[n] = (float) (response[n] * std::sqrt (0.25 / energy));

    fft.performRealOnlyForwardTransform (a.data());
    fft.performRealOnlyForwardTransform (b.data());

    for (size_t k = 0; k <= size / 2; ++k)
    {
        const std::complex<float> x (a[2 * k], a[2 * k + 1]), y (b[2 * k], b[2 * k + 1]);
        const auto product = x * y;
        a[2 * k] = product.real();
        a[2 * k + 1] = product.imag();
    }

    fft.performRealOnlyInverseTransform (a.data());
    return { a.begin(), a.begin() + (long) voice.size() };
}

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

TEST (DeroomDereverberation, TheLateTailFallsInEveryRoomAndModeWhileTheVoiceStays)
{
    const double burstSeconds = (double) burstLength / rate;

    struct Case
    {
        double rt60;
        bool mapMode;
        float amount;
        double tailGuardDb;   // the late tail falls by at least this much
        double directGuardDb; // the direct voice loses at most this much
    };
    const Case cases[] = {
        // Measured: -9.3 / -0.2, -14.7 / -0.4, -9.3 / -1.2, -15.2 / -2.2 dB.
        { 0.3, true, 0.5f, -8.0, -1.0 },
        { 0.3, true, 1.0f, -13.0, -1.5 },
        { 0.3, false, 0.5f, -8.0, -2.0 },
        { 0.3, false, 1.0f, -13.5, -3.0 },
        // Measured: -9.5 / -0.5, -15.3 / -1.0, -10.1 / -1.6, -16.8 / -3.0 dB.
        { 0.6, true, 0.5f, -8.0, -1.5 },
        { 0.6, true, 1.0f, -13.5, -2.0 },
        { 0.6, false, 0.5f, -8.5, -2.5 },
        { 0.6, false, 1.0f, -15.0, -4.0 },
        // Measured: -9.9 / -1.7, -16.1 / -3.2, -11.1 / -2.1, -18.5 / -3.8 dB.
        { 1.0, true, 0.5f, -8.5, -2.5 },
        { 1.0, true, 1.0f, -14.5, -4.0 },
        { 1.0, false, 0.5f, -9.5, -3.0 },
        { 1.0, false, 1.0f, -17.0, -5.0 },
    };

    const auto dry = vowelBursts();
    std::printf ("RT60   mode     amount  late tail (50-300 ms)  direct voice\n");

    for (const auto& c : cases)
    {
        const auto reverb = reverberationOf (dry, c.rt60);
        std::vector<float> wet (dry.size());

        for (size_t i = 0; i < wet.size(); ++i)
            wet[i] = dry[i] + reverb[i];

        ZuvovIvez::RoomAnalyzer analyzer;
        std::vector<ZuvovIvez::RoomRegion> tails;

        for (int b = 0; b < numBursts; ++b)
        {
            const int64_t offset = onsetOf (b) + burstLength;
            const auto tailEnd = offset + (int64_t) (c.rt60 * rate);
            tails.push_back ({ offset - 5120, tailEnd + 7680, offset, tailEnd, 1.0f, { 1.0f, 1.0f, 1.0f, 1.0f } });
        }

        publishRoomMap (analyzer, c.mapMode ? tails : std::vector<ZuvovIvez::RoomRegion> {});

        auto deroom = makeDeroom (1, 1, c.amount, (float) std::clamp (400.0 * c.rt60, 30.0, 400.0));
        deroom->roomAnalyzer = &analyzer;
        RecordedGains gains;
        const auto output = runAndRecord (*deroom, wet, gains);

        const auto dryOut = replay (dry, gains, *deroom, ! c.mapMode);
        const auto reverbOut = replay (reverb, gains, *deroom, ! c.mapMode);

        float replayError = 0.0f;
        for (size_t i = 0; i < output.size(); ++i)
            replayError = std::max (replayError, std::abs (dryOut[i] + reverbOut[i] - output[i]));
        ASSERT_LT (replayError, 1.0e-4f) << "the recorded gains reproduce the output";

        const auto tailDb = changeDb (windowEnergy (reverbOut, burstSeconds + 0.05, burstSeconds + 0.3, latency),
                                      windowEnergy (reverb, burstSeconds + 0.05, burstSeconds + 0.3, 0));
        const auto directDb = changeDb (windowEnergy (dryOut, 0.0, burstSeconds, latency), windowEnergy (dry, 0.0, burstSeconds, 0));

        std::printf ("%.1f s  %-7s  %.1f     %+6.2f dB              %+6.2f dB\n", c.rt60, c.mapMode ? "map" : "general", c.amount,
                     tailDb, directDb);

        EXPECT_LT (tailDb, c.tailGuardDb) << c.rt60 << (c.mapMode ? " map " : " general ") << c.amount;
        EXPECT_GT (directDb, c.directGuardDb) << c.rt60 << (c.mapMode ? " map " : " general ") << c.amount;
    }
}
