/*
 * Measures pitch error over a grid of rendered vowels and fails when the pooled figures or those
 * of the worst signal pass a bound. Each case is rendered to samples, estimated, refined, and
 * compared in cents with the pitch it was rendered from. The raw estimate decides whether a frame
 * is unvoiced or grossly wrong, while the refined value feeds the medians. Silence and white noise
 * take the same path through analyse, but there no frame may be voiced. The figures are printed as
 * well as asserted.
 */
#include "dsp/pitch/vocoder/F0Analysis.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace vocoder;

// How well EstimateF0 and RefineF0 follow synthetic vowels of known pitch, per 5 ms frame, and how often they call
// silence or noise voiced. The bounds sit at the figures measured when the analysis was written.

namespace
{
struct VoiceCase
{
    double f0;
    bool vibrato;
    int rate;
    bool noisy;
};

std::vector<VoiceCase> voiceCases()
{
    // 7 pitches x 2 x 2 x 2 gives 56 cases. The accuracy test takes its noise seeds in this order,
    // so reordering the loops gives the noisy cases different noise.
    std::vector<VoiceCase> cases;
    for (const double f0 : { 80.0, 100.0, 130.0, 170.0, 220.0, 290.0, 400.0 })
        for (const bool vibrato : { false, true })
            for (const int rate : { 44100, 48000 })
                for (const bool noisy : { false, true })
                    cases.push_back ({ f0, vibrato, rate, noisy });
    return cases;
}

// Used both to render the sound and to work out its true pitch per frame; the two must agree or
// the error figures mean nothing.
constexpr Signals::Vibrato voiceVibrato { 5.5, 50.0 };

/** One second of the vowel, with white noise 20 dB below it when asked. */
std::vector<double> render (const VoiceCase& c, juce::int64 seed)
{
    // The rate is passed as the length too, which makes the signal one second long.
    auto buffer = Signals::harmonicComplex (1, c.rate, c.f0, c.rate, 0.5f, Signals::openVowel, c.vibrato ? voiceVibrato : Signals::Vibrato {});
    std::vector<double> x (buffer.getReadPointer (0), buffer.getReadPointer (0) + c.rate);

    if (c.noisy)
    {
        // A tenth of the vowel's RMS is 20 dB down. For an RMS of 0.1 the noise gets 0.01, hence a
        // peak amplitude of about 0.0173.
        const double noiseRms = Measures::rms (buffer) / 10.0;
        const auto noise = Signals::noise (seed, 1, c.rate, (float) (noiseRms * std::sqrt (3.0))); // uniform: RMS = amplitude / sqrt 3
        for (int i = 0; i < c.rate; ++i)
            x[(size_t) i] += noise.getSample (0, i);
    }
    return x;
}

// Three arrays with the same index: entry i of each belongs to frame i, and an F0 of 0 marks it
// unvoiced.
struct Contours
{
    std::vector<double> times, estimated, refined;
};

Contours analyse (const std::vector<double>& x, int rate)
{
    F0EstimateOption option {};
    InitializeF0EstimateOption (&option);
    // Both analysis calls write through raw pointers, so the arrays must be sized with the same
    // frame period that the option carries.
    const int frames = GetFrameCountForF0 (rate, (int) x.size(), option.frame_period);

    Contours result { std::vector<double> ((size_t) frames), std::vector<double> ((size_t) frames), std::vector<double> ((size_t) frames) };
    EstimateF0 (x.data(), (int) x.size(), rate, &option, result.times.data(), result.estimated.data());
    // Reads the times and F0s that EstimateF0 has just written, so it has to come second.
    RefineF0 (x.data(), (int) x.size(), rate, result.times.data(), result.estimated.data(), frames, result.refined.data());
    return result;
}

// Takes a copy because nth_element reorders what it works on.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    // For an even count this picks the upper of the two middle values: the third smallest of four.
    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The contour needs at least one frame, since its size is the divisor.
double voicedFraction (const std::vector<double>& contour)
{
    return (double) std::count_if (contour.begin(), contour.end(), [] (double f)
                                   { return f > 0.0; })
           / (double) contour.size();
}
} // namespace

TEST (VocoderF0Accuracy, VowelsFromEightyToFourHundredHertz)
{
    // Frame 0 is never voiced (the backward extension ends at frame 1); every later frame of these one-second vowels
    // is voiced and counts. The gross errors all fall on the frames at the very start and end of a sound, where the
    // analysis sees half a window and the contour is extrapolated: none away from them.
    constexpr size_t edgeFrames = 3;
    int frames = 0, unvoiced = 0, gross = 0, interiorGross = 0;
    double worstCaseGross = 0.0, worstCaseMedian = 0.0;
    std::vector<double> refinedErrors;
    // Advances for clean cases too, where render ignores it, so each noisy case has a seed of its
    // own.
    juce::int64 seed = 1;

    for (const auto& c : voiceCases())
    {
        const auto contours = analyse (render (c, seed++), c.rate);
        int caseFrames = 0, caseGross = 0;
        std::vector<double> caseErrors;

        for (size_t i = 1; i < contours.times.size(); ++i)
        {
            const double truth = c.vibrato ? Signals::vibratoF0 (c.f0, voiceVibrato, contours.times[i]) : c.f0;
            ++caseFrames;
            if (contours.estimated[i] <= 0.0)
            {
                // An unvoiced frame stays in the frame count but adds neither a gross error nor a
                // refined one.
                ++unvoiced;
                continue;
            }
            // 50 cents is half a semitone: for a true 200 Hz, anything above about 205.9 Hz is a
            // gross error.
            if (std::abs (Measures::cents (contours.estimated[i], truth)) > 50.0)
            {
                ++caseGross;
                // With 201 frames the interior is 4 ... 197, which leaves out three frames at the
                // end and frames 0 ... 3 at the start.
                interiorGross += i > edgeFrames && i + edgeFrames < contours.times.size() ? 1 : 0;
            }
            // A refined F0 of 0 has no distance in cents, so it is left out of the medians.
            if (contours.refined[i] > 0.0)
                caseErrors.push_back (std::abs (Measures::cents (contours.refined[i], truth)));
        }

        frames += caseFrames;
        gross += caseGross;
        // Kept per signal so that one bad case can't vanish in the pool.
        worstCaseGross = std::max (worstCaseGross, (double) caseGross / caseFrames);
        worstCaseMedian = std::max (worstCaseMedian, median (caseErrors));
        refinedErrors.insert (refinedErrors.end(), caseErrors.begin(), caseErrors.end());
    }

    const double grossRate = (double) gross / frames, unvoicedRate = (double) unvoiced / frames;
    const double medianError = median (refinedErrors);
    std::printf ("[ accuracy ] F0 on %d voiced frames: gross errors %.3f %% (worst signal %.3f %%, %d away from the ends), "
                 "unvoiced %.3f %%, median refined error %.3f cents (worst signal %.3f)\n",
                 frames, 100.0 * grossRate, 100.0 * worstCaseGross, interiorGross, 100.0 * unvoicedRate, medianError, worstCaseMedian);

    // At 200 counted frames for each of 56 signals, this allows 56 gross errors overall, and the
    // next bound 5 in a single signal.
    EXPECT_LE (grossRate, 0.005);
    EXPECT_LE (worstCaseGross, 0.025);
    EXPECT_EQ (interiorGross, 0);
    EXPECT_EQ (unvoicedRate, 0.0);
    EXPECT_LE (medianError, 0.4);
    EXPECT_LE (worstCaseMedian, 1.2);
}

TEST (VocoderF0Accuracy, SilenceAndWhiteNoiseAreUnvoiced)
{
    for (const int rate : { 44100, 48000 })
    {
        const std::vector<double> silence ((size_t) rate, 0.0);
        EXPECT_EQ (voicedFraction (analyse (silence, rate).estimated), 0.0);

        double worst = 0.0;
        for (juce::int64 seed = 1; seed <= 4; ++seed)
        {
            const auto noise = Signals::noise (seed, 1, rate, 0.3f);
            const std::vector<double> x (noise.getReadPointer (0), noise.getReadPointer (0) + rate);
            // Keeps the worst of the four seeds, so one voiced frame in any of them fails the
            // test.
            worst = std::max (worst, voicedFraction (analyse (x, rate).estimated));
        }
        std::printf ("[ accuracy ] white noise at %d Hz: at most %.2f %% of frames voiced\n", rate, 100.0 * worst);
        EXPECT_EQ (worst, 0.0);
    }
}
