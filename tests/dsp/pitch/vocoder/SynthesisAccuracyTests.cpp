#include "dsp/pitch/vocoder/Aperiodicity.h"
#include "dsp/pitch/vocoder/F0Analysis.h"
#include "dsp/pitch/vocoder/SpectralEnvelope.h"
#include "dsp/pitch/vocoder/VocoderFixture.h"
#include "dsp/pitch/vocoder/VocoderSynthesizer.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace vocoder;

// The round trip through the library: a synthetic vowel is analysed (F0, envelope, aperiodicity), resynthesised a
// frame at a time as the pitch worker does, and the result analysed again. The bounds are what a pitch shifter must
// keep; the figures measured are printed (well inside them when the synthesizer was written).

namespace
{
constexpr int rate = 44100;

struct Analysis
{
    std::vector<double> times, f0;
    std::vector<std::vector<double>> envelope, aperiodicity;
    int fftSize = 0;
};

using VocoderFixture::pointers;

Analysis analyse (const std::vector<double>& x, double f0Floor)
{
    F0EstimateOption f0Option {};
    InitializeF0EstimateOption (&f0Option);
    f0Option.f0_floor = f0Floor;
    const int frames = GetFrameCountForF0 (rate, (int) x.size(), f0Option.frame_period);

    Analysis a;
    a.times.resize ((size_t) frames);
    std::vector<double> coarse ((size_t) frames);
    a.f0.resize ((size_t) frames);
    EstimateF0 (x.data(), (int) x.size(), rate, &f0Option, a.times.data(), coarse.data());
    RefineF0 (x.data(), (int) x.size(), rate, a.times.data(), coarse.data(), frames, a.f0.data());

    EnvelopeOption envelopeOption {};
    InitializeEnvelopeOption (rate, &envelopeOption);
    a.fftSize = envelopeOption.fft_size;
    const auto bins = (size_t) a.fftSize / 2 + 1;
    a.envelope.assign ((size_t) frames, std::vector<double> (bins));
    a.aperiodicity.assign ((size_t) frames, std::vector<double> (bins));
    EstimateEnvelope (x.data(), (int) x.size(), rate, a.times.data(), a.f0.data(), frames, &envelopeOption, pointers (a.envelope).data());

    AperiodicityOption aperiodicityOption {};
    InitializeAperiodicityOption (&aperiodicityOption);
    EstimateAperiodicity (x.data(), (int) x.size(), rate, a.times.data(), a.f0.data(), frames, a.fftSize, &aperiodicityOption,
                          pointers (a.aperiodicity).data());
    return a;
}

/** Every frame handed over on its own, with its F0 scaled, and every buffer taken as soon as it is there. */
std::vector<double> resynthesise (const Analysis& a, double pitchRatio)
{
    VocoderSynthesizer synth;
    InitializeSynthesizer (rate, 5.0, a.fftSize, 64, 100, &synth);
    std::vector<double> output;

    for (size_t i = 0; i < a.f0.size(); ++i)
    {
        const double f0 = a.f0[i] * pitchRatio;
        const double* envelope = a.envelope[i].data();
        const double* aperiodicity = a.aperiodicity[i].data();
        EXPECT_EQ (AddParameters (&f0, 1, &envelope, &aperiodicity, &synth), 1);
        while (Synthesis2 (&synth) == 1)
            output.insert (output.end(), synth.buffer.begin(), synth.buffer.begin() + 64);
    }
    DestroySynthesizer (&synth);
    return output;
}

/** The frames between 0.2 and 0.8 s, away from the ends of the sound, that both analyses call voiced. */
std::vector<size_t> steadyFrames (const Analysis& input, const Analysis& output)
{
    std::vector<size_t> frames;
    for (size_t i = 0; i < std::min (input.times.size(), output.times.size()); ++i)
        if (input.times[i] >= 0.2 && input.times[i] <= 0.8 && input.f0[i] > 0.0 && output.f0[i] > 0.0)
            frames.push_back (i);
    return frames;
}

/** Frame by frame, the output's F0 in cents from the input's: the share-th percentile of the absolute values. */
double frameCents (const Analysis& input, const Analysis& output, const std::vector<size_t>& frames, double share)
{
    std::vector<double> errors;
    for (const auto i : frames)
        errors.push_back (std::abs (Measures::cents (output.f0[i], input.f0[i])));
    return Measures::percentile (errors, share);
}

/** The median over the frames of each contour's F0, the output's in cents from the input's times the ratio. */
double medianCents (const Analysis& input, const Analysis& output, const std::vector<size_t>& frames, double pitchRatio)
{
    std::vector<double> in, out;
    for (const auto i : frames)
    {
        in.push_back (input.f0[i]);
        out.push_back (output.f0[i]);
    }
    return Measures::cents (Measures::percentile (out, 0.5), pitchRatio * Measures::percentile (in, 0.5));
}

/** The RMS difference in dB over 100 ... 5000 Hz between the two envelopes averaged in dB over the frames, after
    removing their mean difference (the gain). */
double logSpectralDistance (const Analysis& input, const Analysis& output, const std::vector<size_t>& frames)
{
    std::vector<double> differences;
    for (size_t k = 0; k < input.envelope[0].size(); ++k)
    {
        const double hz = (double) k * rate / input.fftSize;
        if (hz < 100.0 || hz > 5000.0)
            continue;
        double difference = 0.0;
        for (const auto i : frames)
            difference += 10.0 * std::log10 (output.envelope[i][k] / input.envelope[i][k]) / (double) frames.size();
        differences.push_back (difference);
    }
    return Measures::rmsAroundMean (differences);
}

std::vector<double> vowel (double f0, const std::vector<Signals::Formant>& formants, const Signals::Vibrato& vibrato = {})
{
    const auto buffer = Signals::harmonicComplex (1, rate, f0, rate, 0.5f, formants, vibrato);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + rate };
}
} // namespace

TEST (VocoderSynthesisAccuracy, ARoundTripKeepsTheVowelsPitchAndEnvelope)
{
    struct Case
    {
        const char* name;
        double f0;
        const std::vector<Signals::Formant>& formants;
        Signals::Vibrato vibrato = {};
    };
    const Case cases[] = {
        { "/a/", 110.0, Signals::openVowel },
        { "/a/", 150.0, Signals::openVowel },
        { "/a/", 220.0, Signals::openVowel },
        { "/i/", 150.0, Signals::closeFrontVowel },
        { "/u/", 180.0, Signals::closeBackVowel },
        { "/a/ with vibrato", 150.0, Signals::openVowel, { 5.5, 50.0 } },
    };

    for (const auto& c : cases)
    {
        const auto input = analyse (vowel (c.f0, c.formants, c.vibrato), 71.0);
        const auto output = analyse (resynthesise (input, 1.0), 71.0);
        const auto frames = steadyFrames (input, output);
        ASSERT_GT (frames.size(), 100u) << c.name << " " << c.f0;

        const double cents = medianCents (input, output, frames, 1.0);
        const double frameError = frameCents (input, output, frames, 0.9);
        const double distance = logSpectralDistance (input, output, frames);
        std::printf ("[ accuracy ] round trip of %s at %.0f Hz: F0 %+.2f cents (per frame 90th percentile %.2f), envelope %.2f dB "
                     "log-spectral distance\n",
                     c.name, c.f0, cents, frameError, distance);
        EXPECT_LT (std::abs (cents), 5.0) << c.name << " " << c.f0;
        EXPECT_LT (frameError, 8.0) << c.name << " " << c.f0; // pulses stand on whole samples: up to half a sample of jitter
        EXPECT_LT (distance, 3.0) << c.name << " " << c.f0;
    }
}

TEST (VocoderSynthesisAccuracy, HalfTheF0GivesAVoiceAnOctaveDown)
{
    for (const double f0 : { 150.0, 220.0 })
    {
        const auto input = analyse (vowel (f0, Signals::openVowel), 71.0);
        const auto output = analyse (resynthesise (input, 0.5), 40.0); // the output's F0 lies below the usual floor
        const auto frames = steadyFrames (input, output);
        ASSERT_GT (frames.size(), 100u) << f0;

        const double cents = medianCents (input, output, frames, 0.5);
        std::printf ("[ accuracy ] ratio 0.5 of /a/ at %.0f Hz: output F0 %+.2f cents from half the input's\n", f0, cents);
        EXPECT_LT (std::abs (cents), 5.0) << f0;
    }
}
