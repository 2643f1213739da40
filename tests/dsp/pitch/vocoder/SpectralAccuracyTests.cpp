#include "dsp/pitch/vocoder/Aperiodicity.h"
#include "dsp/pitch/vocoder/SpectralEnvelope.h"
#include "dsp/pitch/vocoder/VocoderFixture.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

using namespace vocoder;

// How closely EstimateEnvelope follows a known vocal tract, and how EstimateAperiodicity hears added noise. The
// source is a pulse train (every harmonic below fs / 2 at equal amplitude) through a three-formant all-pole filter,
// rendered from the filter's exact response, so the true envelope is known at every frequency. The bounds sit at
// the figures measured when the analysis was written.

namespace
{
/** An all-pole filter with one conjugate pole pair per formant: 1 / prod (1 - 2 r cos theta z^-1 + r^2 z^-2). */
struct AllPoleTract
{
    int fs;

    std::complex<double> response (double hz) const
    {
        const auto z1 = std::polar (1.0, -2.0 * std::numbers::pi * hz / fs); // z^-1
        std::complex<double> denominator = 1.0;
        for (const auto& formant : Signals::openVowel)
        {
            const double r = std::exp (-std::numbers::pi * formant.bandwidthHz / fs);
            const double theta = 2.0 * std::numbers::pi * formant.hz / fs;
            denominator *= 1.0 - 2.0 * r * std::cos (theta) * z1 + r * r * z1 * z1;
        }
        return 1.0 / denominator;
    }

    /** One second of the pulse train at f0 through the filter, in steady state, peaking at 0.5. */
    std::vector<double> render (double f0) const
    {
        std::vector<double> x ((size_t) fs, 0.0);
        for (int k = 1; k * f0 < fs / 2.0; ++k)
        {
            const auto h = response (k * f0);
            const double step = 2.0 * std::numbers::pi * k * f0 / fs;
            for (size_t n = 0; n < x.size(); ++n)
                x[n] += std::abs (h) * std::cos (step * (double) n + std::arg (h));
        }
        double peak = 0.0;
        for (const double v : x)
            peak = std::max (peak, std::abs (v));
        for (auto& v : x)
            v *= 0.5 / peak;
        return x;
    }
};

struct Frames
{
    std::vector<double> times, f0;
};

/** 5 ms frames from 0.1 to 0.9 s, all at the source's F0. */
Frames steadyFrames (double f0)
{
    Frames frames;
    for (double t = 0.1; t <= 0.9; t += 0.005)
    {
        frames.times.push_back (t);
        frames.f0.push_back (f0);
    }
    return frames;
}

std::vector<std::vector<double>> rows (const Frames& frames, int bins)
{
    return std::vector<std::vector<double>> (frames.times.size(), std::vector<double> ((size_t) bins));
}

using VocoderFixture::pointers;

/** The RMS difference in dB between an estimated and a true power spectrum over 100 ... 5000 Hz, after removing
    their mean difference (the gain). */
double logSpectralDistance (const std::vector<double>& estimate, const AllPoleTract& tract, int fftSize)
{
    std::vector<double> differences;
    for (size_t k = 0; k < estimate.size(); ++k)
    {
        const double hz = (double) k * tract.fs / fftSize;
        if (hz >= 100.0 && hz <= 5000.0)
            differences.push_back (10.0 * std::log10 (estimate[k] / std::norm (tract.response (hz))));
    }
    return Measures::rmsAroundMean (differences);
}
} // namespace

TEST (VocoderSpectralAccuracy, EnvelopeOfAThreeFormantTract)
{
    for (const int fs : { 44100, 48000 })
    {
        const AllPoleTract tract { fs };
        EnvelopeOption option {};
        InitializeEnvelopeOption (fs, &option);

        // The harmonics sample the tract more sparsely as F0 rises; the bounds are those measured, within 2.5 dB.
        for (const auto& [f0, bound] : { std::pair { 100.0, 0.3 }, { 200.0, 1.1 }, { 300.0, 2.1 } })
        {
            const auto x = tract.render (f0);
            const auto frames = steadyFrames (f0);
            auto envelope = rows (frames, option.fft_size / 2 + 1);
            EstimateEnvelope (x.data(), (int) x.size(), fs, frames.times.data(), frames.f0.data(), (int) frames.times.size(), &option,
                              pointers (envelope).data());

            double mean = 0.0, worst = 0.0;
            for (const auto& row : envelope)
            {
                const double distance = logSpectralDistance (row, tract, option.fft_size);
                mean += distance / (double) envelope.size();
                worst = std::max (worst, distance);
            }
            std::printf ("[ accuracy ] envelope at %d Hz, F0 %.0f Hz: log-spectral distance %.2f dB per frame (worst %.2f)\n",
                         fs, f0, mean, worst);
            EXPECT_LE (mean, bound) << fs << " Hz, F0 " << f0;
        }
    }
}

TEST (VocoderSpectralAccuracy, AperiodicityRisesAsTheNoiseDoes)
{
    constexpr int fftSize = 2048;
    const double snrs[] = { INFINITY, 40.0, 20.0, 10.0, 0.0 };                  // dB, falling
    constexpr double periodic = -10.0, saturated = -3.5, saturatedSpread = 0.6; // dB
    double cleanestBelow4k = -100.0;
    juce::int64 seed = 1;

    for (const int fs : { 44100, 48000 })
    {
        const AllPoleTract tract { fs };
        const int bands = GetAperiodicityBandCount (fs);
        AperiodicityOption option {};
        InitializeAperiodicityOption (&option);

        for (const double f0 : { 100.0, 200.0, 300.0 })
        {
            const auto voice = tract.render (f0);
            double voicePower = 0.0;
            for (const double v : voice)
                voicePower += v * v / (double) voice.size();

            Frames frames;
            for (double t = 0.1; t <= 0.9; t += 0.01)
            {
                frames.times.push_back (t);
                frames.f0.push_back (f0);
            }

            std::vector<double> previous ((size_t) bands);
            std::vector<bool> voiced ((size_t) bands);
            for (const double snr : snrs)
            {
                // Uniform white noise of the power the SNR asks for (an RMS of amplitude / sqrt 3).
                auto x = voice;
                const double noiseRms = std::sqrt (voicePower / std::pow (10.0, snr / 10.0));
                const auto noise = Signals::noise (seed++, 1, fs, (float) (noiseRms * std::sqrt (3.0)));
                for (int i = 0; i < fs; ++i)
                    x[(size_t) i] += noise.getSample (0, i);

                auto aperiodicity = rows (frames, fftSize / 2 + 1);
                EstimateAperiodicity (x.data(), fs, fs, frames.times.data(), frames.f0.data(), (int) frames.times.size(), fftSize, &option,
                                      pointers (aperiodicity).data());

                // Each band's value as the row holds it at the band's centre, in dB, averaged over the frames.
                std::string line;
                for (int band = 0; band < bands; ++band)
                {
                    const double hz = 3000.0 * (band + 1);
                    const auto bin = (size_t) std::lround (hz * fftSize / fs);
                    double meanDb = 0.0;
                    for (const auto& row : aperiodicity)
                        meanDb += 20.0 * std::log10 (row[bin]) / (double) aperiodicity.size();

                    line += juce::String (meanDb, 1).paddedLeft (' ', 7).toStdString();
                    // A band the voice fills rises with the noise until it reaches the level of noise alone (about
                    // -2.5 dB), where values of the same expectation differ only by chance. Above 9 kHz the tract
                    // leaves nothing above the analysis' own noise, so those bands start near that level already.
                    const double before = previous[(size_t) band];
                    if (std::isinf (snr))
                    {
                        voiced[(size_t) band] = meanDb < periodic;
                    }
                    else if (voiced[(size_t) band])
                    {
                        const double lowest = before < saturated ? std::nextafter (before, 0.0) : before - saturatedSpread;
                        EXPECT_GE (meanDb, lowest) << fs << " Hz, F0 " << f0 << ", SNR " << snr << ", band " << band;
                    }
                    previous[(size_t) band] = meanDb;
                    if (band == 0 && std::isinf (snr))
                        cleanestBelow4k = std::max (cleanestBelow4k, meanDb);
                }
                std::printf ("[ accuracy ] aperiodicity at %d Hz, F0 %3.0f Hz, SNR %5.0f dB: bands 3 ... 15 kHz (dB)%s\n", fs, f0, snr, line.c_str());
            }
        }
    }

    std::printf ("[ accuracy ] pulse train without noise: the 3 kHz band at most %.1f dB\n", cleanestBelow4k);
    EXPECT_LE (cleanestBelow4k, -24.0);
}
