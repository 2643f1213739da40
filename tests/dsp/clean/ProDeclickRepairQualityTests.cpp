#include "DeclickFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace DeclickFixture;

// How well the prediction repair rebuilds a voiced tone under a click: the reconstruction SNR (the clean tone's power
// over the mean squared error across the repaired stretch), over 200 random placements. The bounds sit 3 dB below
// the figures measured when the repair was written. Wide clicks score low partly by design: the stretch's cosine
// fades grow with the width and reach into the click's outer samples, which this test fills at full strength. The
// full-band vowel is harder than the band-limited tone: an order-21 fit over 64 samples cannot follow its upper
// harmonics, and placements across the glottal edge of each period (the 10th percentile) are rebuilt poorly.

namespace
{
constexpr int trials = 200;
using DeclickFixture::center;

struct Tone
{
    enum class Kind
    {
        harmonics, // every harmonic below 4 kHz at 1/k, random phases drawn per trial
        openVowel  // Signals::harmonicComplex: all harmonics up to 0.45 x rate under the open-vowel formants
    };
    Kind kind;
    double f0;
};

/** 1024 samples of the tone, peak 0.5, from the trial's generator; the vowel is cut from one second of it. */
std::vector<float> render (const Tone& tone, const juce::AudioBuffer<float>& vowel, juce::Random& random)
{
    std::vector<double> x ((size_t) ZuvovIvez::ProDeclick::ringSize, 0.0);

    if (tone.kind == Tone::Kind::harmonics)
    {
        for (int k = 1; k * tone.f0 < 4000.0; ++k)
        {
            const double phase = juce::MathConstants<double>::twoPi * random.nextDouble();
            for (size_t n = 0; n < x.size(); ++n)
                x[n] += std::sin (juce::MathConstants<double>::twoPi * k * tone.f0 * (double) n / rate + phase) / k;
        }
    }
    else
    {
        const int start = random.nextInt (vowel.getNumSamples() - ZuvovIvez::ProDeclick::ringSize);
        for (size_t n = 0; n < x.size(); ++n)
            x[n] = vowel.getSample (0, start + (int) n);
    }

    double peak = 0.0;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));

    std::vector<float> samples (x.size());
    for (size_t n = 0; n < x.size(); ++n)
        samples[n] = (float) (0.5 * x[n] / peak);
    return samples;
}

struct Quality
{
    double median, tenthPercentile;
};

/** A click of alternating +-0.5 over `width` slots at the centre, repaired with confidence 1, per trial. */
Quality measure (const Tone& tone, int width)
{
    juce::Random random (1234 + width);
    const auto vowel = tone.kind == Tone::Kind::openVowel ? Signals::harmonicComplex (1, 8192, tone.f0, rate, 0.5f) : juce::AudioBuffer<float>();
    std::vector<double> snrs;
    auto declick = make();
    const int h = std::min (width / 2, 12);

    for (int trial = 0; trial < trials; ++trial)
    {
        const auto clean = render (tone, vowel, random);
        auto& ring = declick->inputRing[0];
        double power = 0.0;

        for (size_t n = 0; n < clean.size(); ++n)
        {
            ring[n] = clean[n];
            power += (double) clean[n] * clean[n];
        }

        for (int k = center - width / 2; k < center - width / 2 + width; ++k)
            ring[(size_t) k] += k % 2 == 0 ? 0.5f : -0.5f;

        declick->repairCenter[0] = center;
        declick->repairClickLP (0, 1.0f, width);
        declick->repairCenter[0] = -1;

        double error = 0.0;
        for (int k = center - h - 4; k < center + h + 4; ++k)
            error += std::pow ((double) ring[(size_t) k] - clean[(size_t) k], 2.0);

        snrs.push_back (10.0 * std::log10 ((power / (double) clean.size()) / (error / (2 * h + 8))));
    }

    std::sort (snrs.begin(), snrs.end());
    return { snrs[trials / 2], snrs[trials / 10] };
}
} // namespace

TEST (DeclickRepairQuality, PredictionRebuildsAHarmonicToneUnderAClick)
{
    struct Row
    {
        Tone tone;
        int width;
        double medianAtLeast, tenthAtLeast;
    };
    const Row rows[] = {
        // clang-format off
        { { Tone::Kind::harmonics, 110.0 }, 4, 49.3, 41.2 },
        { { Tone::Kind::harmonics, 110.0 }, 6, 41.2, 34.2 },
        { { Tone::Kind::harmonics, 110.0 }, 8, 36.3, 28.7 },
        { { Tone::Kind::harmonics, 110.0 }, 12, 19.4, 16.9 },
        { { Tone::Kind::harmonics, 110.0 }, 16, 11.7, 10.0 },
        { { Tone::Kind::harmonics, 110.0 }, 24, 5.5, 4.0 },
        { { Tone::Kind::harmonics, 220.0 }, 4, 46.6, 35.3 },
        { { Tone::Kind::harmonics, 220.0 }, 6, 38.5, 30.9 },
        { { Tone::Kind::harmonics, 220.0 }, 8, 33.4, 26.2 },
        { { Tone::Kind::harmonics, 220.0 }, 12, 19.1, 15.0 },
        { { Tone::Kind::harmonics, 220.0 }, 16, 11.5, 9.3 },
        { { Tone::Kind::harmonics, 220.0 }, 24, 5.4, 3.7 },
        { { Tone::Kind::harmonics, 440.0 }, 4, 43.5, 34.8 },
        { { Tone::Kind::harmonics, 440.0 }, 6, 35.4, 28.1 },
        { { Tone::Kind::harmonics, 440.0 }, 8, 30.4, 23.4 },
        { { Tone::Kind::harmonics, 440.0 }, 12, 18.9, 13.8 },
        { { Tone::Kind::harmonics, 440.0 }, 16, 11.2, 8.5 },
        { { Tone::Kind::harmonics, 440.0 }, 24, 4.8, 2.8 },
        { { Tone::Kind::openVowel, 110.0 }, 4, 50.8, 14.5 },
        { { Tone::Kind::openVowel, 110.0 }, 6, 42.1, 12.3 },
        { { Tone::Kind::openVowel, 110.0 }, 8, 39.0, 7.8 },
        { { Tone::Kind::openVowel, 110.0 }, 12, 16.7, 5.1 },
        { { Tone::Kind::openVowel, 110.0 }, 16, 8.9, 1.4 },
        { { Tone::Kind::openVowel, 110.0 }, 24, 2.7, -1.5 },
        { { Tone::Kind::openVowel, 220.0 }, 4, 26.9, 9.7 },
        { { Tone::Kind::openVowel, 220.0 }, 6, 26.1, 7.9 },
        { { Tone::Kind::openVowel, 220.0 }, 8, 20.7, 6.8 },
        { { Tone::Kind::openVowel, 220.0 }, 12, 13.7, 3.8 },
        { { Tone::Kind::openVowel, 220.0 }, 16, 10.5, 2.0 },
        { { Tone::Kind::openVowel, 220.0 }, 24, 5.0, -0.5 },
        { { Tone::Kind::openVowel, 440.0 }, 4, 16.8, 6.0 },
        { { Tone::Kind::openVowel, 440.0 }, 6, 14.3, 4.8 },
        { { Tone::Kind::openVowel, 440.0 }, 8, 12.2, 4.4 },
        { { Tone::Kind::openVowel, 440.0 }, 12, 8.8, 4.4 },
        { { Tone::Kind::openVowel, 440.0 }, 16, 5.6, 2.0 },
        { { Tone::Kind::openVowel, 440.0 }, 24, 2.0, -2.7 },
        // clang-format on
    };

    for (const auto& row : rows)
    {
        const auto q = measure (row.tone, row.width);
        std::printf ("%s F0 %3.0f Hz, width %2d: median %5.1f dB, 10th percentile %5.1f dB\n",
                     row.tone.kind == Tone::Kind::harmonics ? "harmonics < 4 kHz" : "open vowel       ", row.tone.f0, row.width, q.median,
                     q.tenthPercentile);
        EXPECT_GE (q.median, row.medianAtLeast);

        if (row.tone.kind == Tone::Kind::harmonics && row.tone.f0 == 220.0 && row.width == 6)
        {
            EXPECT_GE (q.median, 40.0) << "the repair's design target";
        }
        EXPECT_GE (q.tenthPercentile, row.tenthAtLeast);
    }
}
