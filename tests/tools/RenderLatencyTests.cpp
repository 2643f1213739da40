#include <gtest/gtest.h>

#include "support/HostSettings.h"
#include "support/RenderTool.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The latency that corvane-render reports must be the delay an impulse really takes through the output. The impulse
// is band-limited (a 2 ms raised-cosine pulse): the POST oversampler's IIR filters delay low frequencies by a
// fraction of a sample more than the whole samples reported, and smear a single-sample click over several samples.

namespace
{
using HostSettings::rate;
constexpr int impulseAt = 9600;    // centre of the pulse
constexpr int pulseHalfWidth = 48; // 1 ms each side
constexpr int lengthSamples = 48000;

void writeImpulse (const juce::File& file)
{
    juce::AudioBuffer<float> audio (2, lengthSamples);
    audio.clear();
    for (int i = -pulseHalfWidth; i <= pulseHalfWidth; ++i)
    {
        const auto value = 0.25f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) i / (float) pulseHalfWidth));
        audio.setSample (0, impulseAt + i, value);
        audio.setSample (1, impulseAt + i, value);
    }
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, lengthSamples);
}

/** Position of the output's peak on channel 0, refined between samples by a parabola through its neighbours. */
double peakPosition (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return -1;
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    const float* samples = audio.getReadPointer (0);
    int best = 1;
    for (int i = 2; i < audio.getNumSamples() - 1; ++i)
        if (samples[i] > samples[best])
            best = i;
    const double left = samples[best - 1], centre = samples[best], right = samples[best + 1];
    const double curvature = left - 2.0 * centre + right;
    return best + (curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0);
}

/** What one render reported and what it did. */
struct Measurement
{
    int reported;
    double measured;
    juce::String output;
};

/** The impulse file in a folder of its own, for the life of a test. */
struct ImpulseRender
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    juce::File in = folder.getChildFile ("impulse.wav"), out = folder.getChildFile ("out.wav");

    ImpulseRender()
    {
        folder.createDirectory();
        writeImpulse (in);
    }

    ~ImpulseRender() { folder.deleteRecursively(); }

    /** Renders the impulse with the given settings and returns the reported latency and the measured delay. */
    Measurement render (const juce::StringArray& settings) const
    {
        juce::StringArray arguments { in.getFullPathName(), out.getFullPathName(), "--block", "256", "--set", "limiterLookaheadMs=5" };
        for (const auto& setting : settings)
            arguments.addArray ({ "--set", setting });
        const auto result = RenderTool::run (arguments);
        if (result.exitCode != 0)
            return { -1, 0.0, result.output };
        return { RenderTool::reportedLatency (result.output), peakPosition (out) - impulseAt, result.output };
    }
};
} // namespace

TEST (RenderLatency, ReportedLatencyIsTheImpulseDelay)
{
    const ImpulseRender impulse;

    struct Case
    {
        const char* what;
        juce::StringArray settings;
    };
    const Case cases[] = {
        { "LIVE", { "mode=LIVE", "oversampling=OFF" } },
        { "LIVE 2x", { "mode=LIVE", "oversampling=2X" } },
        { "POST", { "mode=POST", "oversampling=OFF" } },
        { "POST 2x", { "mode=POST", "oversampling=2X" } },
        { "POST with tuning", { "mode=POST", "oversampling=OFF", "tuningOn=on" } },
        { "POST 2x with tuning", { "mode=POST", "oversampling=2X", "tuningOn=on" } },
        { "LIVE with tuning", { "mode=LIVE", "oversampling=OFF", "tuningOn=on", "tuningAmount=100%" } },
        { "POST 2x with a Character pitch shift",
          { "mode=POST", "oversampling=2X", "effectOn=on", "effectCharacterOn=on", "effectCharacterPitch=5", "effectCharacterMix=1" } },
        // The voices are kept quiet, so that the pulse's peak is the dry voice's, held back as long as they are late.
        { "POST with Harmony",
          { "mode=POST", "oversampling=OFF", "effectOn=on", "effectHarmonyOn=on", "effectHarmonyVoice1=Oct Up", "effectHarmonyMix=1%" } },
        { "POST 2x with Harmony and tuning",
          { "mode=POST", "oversampling=2X", "tuningOn=on", "effectOn=on", "effectHarmonyOn=on", "effectHarmonyVoice1=3rd Up",
            "effectHarmonyVoice2=Double", "effectHarmonyMix=1%" } },
    };
    for (const auto& c : cases)
    {
        const auto m = impulse.render (c.settings);
        ASSERT_GE (m.reported, 0) << c.what << "\n"
                                  << m.output;
        EXPECT_NEAR (m.measured, m.reported, 0.5) << c.what;
    }
}

TEST (RenderLatency, DeEsserReportsItsLookaheadAndAddsOnlyItsCrossoverPhase)
{
    // The de-esser delays the whole signal by its 2 ms lookahead (in POST only), which the report counts, and passes
    // it through its crossover: an all-pass whose group delay at low frequencies, 2 sqrt 2 / (2 pi fc) for the
    // split at fc = 0.65 x 6500 Hz, moves the pulse's peak a little further. That phase is no latency: it is there
    // in LIVE too, which reports none.
    const ImpulseRender impulse;

    const double crossoverPhaseDelay = 2.0 * std::sqrt (2.0) / (juce::MathConstants<double>::twoPi * 0.65 * 6500.0) * rate;

    struct Case
    {
        const char* what;
        juce::StringArray settings;
        int lookahead;
    };
    const Case cases[] = {
        { "POST", { "mode=POST", "oversampling=OFF" }, 96 },
        { "POST 2x", { "mode=POST", "oversampling=2X" }, 96 },
        { "LIVE", { "mode=LIVE", "oversampling=OFF" }, 0 },
    };
    for (const auto& c : cases)
    {
        const auto without = impulse.render (c.settings);
        auto withSettings = c.settings;
        withSettings.add ("deesserOn=on");
        const auto with = impulse.render (withSettings);
        ASSERT_GE (without.reported, 0) << c.what << "\n"
                                        << without.output;
        ASSERT_GE (with.reported, 0) << c.what << "\n"
                                     << with.output;

        EXPECT_EQ (with.reported - without.reported, c.lookahead) << c.what;
        EXPECT_NEAR (with.measured, with.reported + crossoverPhaseDelay, 0.5) << c.what;
    }
}
