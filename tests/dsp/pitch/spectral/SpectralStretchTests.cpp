#include "dsp/pitch/spectral/PartialMeasures.h"
#include "dsp/pitch/spectral/SpectralStretch.h"
#include "dsp/pitch/spectral/StretcherSizes.h"
#include "support/ChunkInvariance.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using Stretch = spectral::stretch::SpectralStretch<float>;

/** A stretcher as the engine's preparation leaves it: one channel, a 60 ms block and a 15 ms hop at the rate,
    factor 1 without a limit, formant scale 1 with compensation, a fixed seed, reset. */
std::unique_ptr<Stretch> preparedStretch (double rate, std::uint32_t seed = 1)
{
    auto stretch = std::make_unique<Stretch>();
    EXPECT_TRUE (stretch->configure (1, (int) std::floor (0.06 * rate + 0.5), (int) std::floor (0.015 * rate + 0.5)));
    stretch->setPitchFactor (1.0f, 0.0f);
    stretch->setFormantScale (1.0f, true);
    stretch->setRandomSeed (seed);
    stretch->reset();
    return stretch;
}

std::vector<float> channelZero (const juce::AudioBuffer<float>& buffer)
{
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** Runs the input through the stretcher in chunks of the given size, as many samples out as in. */
std::vector<float> run (Stretch& stretch, const std::vector<float>& input, int chunk)
{
    std::vector<float> output (input.size());

    for (size_t start = 0; start < input.size(); start += (size_t) chunk)
    {
        const auto count = (int) std::min ((size_t) chunk, input.size() - start);
        const float* in = input.data() + start;
        float* out = output.data() + start;
        stretch.process (&in, count, &out, count);
    }

    return output;
}

/** The level of output minus the input delayed by delay, relative to the delayed input, from sample `from` on. */
double residualDecibels (const std::vector<float>& input, const std::vector<float>& output, size_t delay, size_t from)
{
    std::vector<float> residual, delayed;

    for (auto n = std::max (from, delay); n < output.size(); ++n)
    {
        delayed.push_back (input[n - delay]);
        residual.push_back (output[n] - delayed.back());
    }

    return Measures::decibels (Measures::rms (residual) / Measures::rms (delayed));
}

std::vector<float> voice (double rate, double seconds, double f0 = 200.0)
{
    return channelZero (Signals::harmonicComplex (1, (int) (seconds * rate), f0, rate, 0.5f));
}
} // namespace

TEST (SpectralStretch, IdentityIsTheInputDelayedByOneBlockAtEveryRate)
{
    for (const auto& sizes : StretcherSizes::commonRates)
    {
        SCOPED_TRACE (sizes.rate);
        auto stretch = preparedStretch (sizes.rate);
        const auto block = (size_t) sizes.block;
        EXPECT_EQ (stretch->blockSamples(), (int) sizes.block);
        EXPECT_EQ (stretch->fftSamples(), (int) sizes.fftSamples);
        EXPECT_EQ (stretch->latencySamples(), (int) sizes.block);
        EXPECT_EQ (stretch->inputLatency() + stretch->outputLatency(), (int) sizes.block);

        // Voice and noise together: harmonic partials and bands of every phase.
        auto input = voice (sizes.rate, 0.5);
        const auto noise = Signals::noise (7, 1, (int) input.size(), 0.1f);

        for (size_t n = 0; n < input.size(); ++n)
            input[n] += noise.getSample (0, (int) n);

        const auto output = run (*stretch, input, 512);

        // Nothing comes out before the latency (but rounding); from there on the output is the input, one block late.
        EXPECT_LT (Measures::rms (std::vector<float> (output.begin(), output.begin() + (long) block)), 1.0e-6);
        const auto residual = residualDecibels (input, output, block, block);
        std::printf ("[ accuracy ] identity residual at %.0f Hz: %.1f dB\n", sizes.rate, residual);
        EXPECT_LT (residual, -110.0);
    }
}

TEST (SpectralStretch, PartialsBelowTheTonalityLimitMoveByTheFactorAndAboveItByAConstantOffset)
{
    constexpr double rate = 48000.0, f0 = 200.0;
    const auto input = voice (rate, 6.5, f0);

    for (const double semitones : { -2.0, -0.5, 0.3, 1.0, 3.0 })
    {
        SCOPED_TRACE (semitones);
        const auto factor = (float) std::pow (2.0, semitones / 12.0);
        auto stretch = preparedStretch (rate);
        stretch->setPitchFactor (factor, 0.18f);
        EXPECT_FLOAT_EQ (stretch->tonalityLimit(), 0.18f / std::sqrt (factor));

        const PartialMeasures::LongSpectrum spectrum (run (*stretch, input, 512), rate);
        const auto limitHz = stretch->tonalityLimit() * rate;
        double worstFundamental = 0.0, worstBelow = 0.0, worstAboveHz = 0.0;

        for (int k = 1; k * f0 < 0.45 * rate; ++k)
        {
            const auto hz = k * f0;
            const auto expected = hz > limitHz ? hz + (factor - 1.0) * limitHz : hz * factor;
            const auto measured = spectrum.partialNear (expected, 0.3 * f0).hz;

            if (k == 1)
                worstFundamental = std::abs (Measures::cents (measured, hz) - 100.0 * semitones);
            else if (hz < limitHz)
                worstBelow = std::max (worstBelow, std::abs (Measures::cents (measured, hz) - 100.0 * semitones));
            else
                worstAboveHz = std::max (worstAboveHz, std::abs (measured - expected));
        }

        std::printf ("[ accuracy ] %+.1f st: fundamental %.2f cents off, worst other partial below the limit %.2f cents, above it %.2f Hz\n",
                     semitones, worstFundamental, worstBelow, worstAboveHz);

        // The fundamental's peak spans the fewest bands, so its energy-weighted centre is the least exact.
        EXPECT_LT (worstFundamental, 3.5);
        EXPECT_LT (worstBelow, 2.0);
        EXPECT_LT (worstAboveHz, 1.5);
    }
}

namespace
{
/** The levels of the partials of a steady harmonic signal with the given fundamental, up to 6 kHz. */
std::vector<PartialMeasures::Partial> partialsOf (const std::vector<float>& signal, double rate, double f0)
{
    const PartialMeasures::LongSpectrum spectrum (signal, rate);
    std::vector<PartialMeasures::Partial> partials;

    for (int k = 1; k * f0 < 6000.0; ++k)
        partials.push_back (spectrum.partialNear (k * f0, 0.25 * f0));

    return partials;
}

/** The RMS difference (dB) of two partial envelopes from 100 Hz to 5 kHz. */
double envelopeDistance (const std::vector<PartialMeasures::Partial>& a, const std::vector<PartialMeasures::Partial>& b)
{
    double sum = 0.0;
    int count = 0;

    for (double hz = 100.0; hz <= 5000.0; hz += 10.0, ++count)
        sum += std::pow (PartialMeasures::envelopeAt (a, hz) - PartialMeasures::envelopeAt (b, hz), 2.0);

    return std::sqrt (sum / count);
}
} // namespace

TEST (SpectralStretch, CompensationKeepsTheFormantsWhereTheyWere)
{
    constexpr double rate = 48000.0, f0 = 150.0;
    const auto input = voice (rate, 6.5, f0);
    const auto inputPartials = partialsOf (input, rate, f0);

    for (const double semitones : { -4.0, 4.0 })
    {
        SCOPED_TRACE (semitones);
        const auto factor = std::pow (2.0, semitones / 12.0);
        double distance[2] {};

        for (const bool compensate : { false, true })
        {
            auto stretch = preparedStretch (rate);
            stretch->setPitchFactor ((float) factor, 0.18f);
            stretch->setFormantScale (1.0f, compensate);
            distance[compensate] = envelopeDistance (partialsOf (run (*stretch, input, 512), rate, f0 * factor), inputPartials);
        }

        std::printf ("[ accuracy ] %+.0f st: envelope distance %.2f dB without compensation, %.2f dB with\n", semitones, distance[0], distance[1]);
        EXPECT_LT (distance[1], distance[0] - 2.0);
        EXPECT_LT (distance[1], 2.5);
    }
}

TEST (SpectralStretch, BlocksFollowTheSampleCountNotTheChunks)
{
    // Chunks shorter than the hop start no block until the running count reaches it, so however a signal is cut,
    // the output is the same to the bit, with the pitch and the formants moving.
    const auto input = Signals::harmonicComplex (1, 48000, 180.0, 48000.0, 0.5f);

    struct Stage
    {
        std::unique_ptr<Stretch> stretch = preparedStretch (48000.0);
        std::vector<float> scratch;
    };

    ChunkInvariance::expectInvariant (
        input, [] (int)
        {
            Stage stage;
            stage.stretch->setPitchFactor (std::pow (2.0f, 0.7f / 12.0f), 0.18f);
            stage.stretch->setFormantScale (1.1f, true);
            return stage; },
        [] (Stage& stage, juce::AudioBuffer<float>& chunk)
        {
            stage.scratch.assign (chunk.getReadPointer (0), chunk.getReadPointer (0) + chunk.getNumSamples());
            const float* in = stage.scratch.data();
            float* out = chunk.getWritePointer (0);
            stage.stretch->process (&in, chunk.getNumSamples(), &out, chunk.getNumSamples());
        });
}

TEST (SpectralStretch, DigitalSilenceSwitchesToUndelayedPassThroughAndSoundReturnsAtOnce)
{
    auto stretch = preparedStretch (48000.0);
    const auto block = (size_t) stretch->blockSamples();

    // A whisper far below what counts as sound: a chunk whose squares sum to less than 1e-15 is silent.
    std::vector<float> whisper (64);

    for (size_t n = 0; n < whisper.size(); ++n)
        whisper[n] = n % 2 == 0 ? 1.0e-9f : -2.0e-9f;

    const auto call = [&] (const std::vector<float>& input)
    {
        std::vector<float> output (input.size());
        const float* in = input.data();
        float* out = output.data();
        stretch->process (&in, (int) input.size(), &out, (int) output.size());
        return output;
    };

    run (*stretch, channelZero (Signals::noise (3, 1, (int) (2 * block), 0.5f)), 64);
    run (*stretch, std::vector<float> (2 * block - 1), 64);
    EXPECT_NE (call (whisper), whisper) << "one sample short of two blocks of silence: still on the delayed path";
    EXPECT_EQ (call (whisper), whisper) << "two blocks of silence: passed straight through";
    run (*stretch, std::vector<float> (5000), 512);
    EXPECT_EQ (call (whisper), whisper);

    // The first call with sound in it is delayed by one block again, from its first sample.
    const auto sound = channelZero (Signals::noise (4, 1, (int) (3 * block), 0.5f));
    const auto output = run (*stretch, sound, 64);
    EXPECT_LT (Measures::rms (std::vector<float> (output.begin(), output.begin() + (long) block)), 1.0e-6);
    EXPECT_LT (residualDecibels (sound, output, block, block), -110.0);
}

TEST (SpectralStretch, ResetReturnsToTheStateAfterConfiguration)
{
    const auto input = voice (48000.0, 0.6);
    const auto setUp = [] (Stretch& stretch)
    {
        stretch.setPitchFactor (std::pow (2.0f, -1.3f / 12.0f), 0.18f);
        stretch.setFormantScale (0.9f, true);
    };

    auto fresh = preparedStretch (48000.0, 9);
    setUp (*fresh);
    const auto expected = run (*fresh, input, 256);

    // A stretcher that has run, bypassed and run again is, after reset, the fresh one.
    auto used = preparedStretch (48000.0, 9);
    setUp (*used);
    run (*used, input, 100);
    run (*used, std::vector<float> (20000), 512);
    run (*used, input, 333);
    used->setRandomSeed (9);
    used->reset();
    EXPECT_EQ (run (*used, input, 256), expected);
}

TEST (SpectralStretch, RandomisedPhaseStepsRepeatWithTheSameSeed)
{
    // Four output samples per input sample: blocks a quarter hop apart in the input step their phases by random
    // distances, which only a seed makes repeatable.
    const auto input = voice (48000.0, 0.25);
    const auto stretched = [&] (std::uint32_t seed)
    {
        auto stretch = preparedStretch (48000.0, seed);
        stretch->setPitchFactor (1.1f, 0.18f);
        std::vector<float> output (4 * input.size());

        for (size_t start = 0; start + 128 <= input.size(); start += 128)
        {
            const float* in = input.data() + start;
            float* out = output.data() + 4 * start;
            stretch->process (&in, 128, &out, 512);
        }

        return output;
    };

    const auto first = stretched (5);
    EXPECT_GT (Measures::rms (first), 0.01);
    EXPECT_EQ (stretched (5), first);
    EXPECT_NE (stretched (6), first);
}

TEST (SpectralStretch, PitchFactorSetsTheTonalityLimit)
{
    Stretch stretch;
    ASSERT_TRUE (stretch.configure (1, 2880, 720));

    struct Case
    {
        float factor, limit, expectedFactor, expectedLimit;
    };

    // Each case follows the one before it; what is no factor leaves the last one in force.
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f, 1.0f },
        { 2.0f, 0.18f, 2.0f, 0.18f / std::sqrt (2.0f) },
        { 0.5f, 0.18f, 0.5f, 0.18f / std::sqrt (0.5f) },
        { 1.5f, 0.0f, 1.5f, 1.0f },
        { 0.0f, 0.18f, 1.5f, 1.0f },
        { -2.0f, 0.18f, 1.5f, 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.18f, 1.5f, 1.0f },
        { std::numeric_limits<float>::infinity(), 0.18f, 1.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        stretch.setPitchFactor (c.factor, c.limit);
        EXPECT_FLOAT_EQ (stretch.pitchFactor(), c.expectedFactor) << c.factor;
        EXPECT_FLOAT_EQ (stretch.tonalityLimit(), c.expectedLimit) << c.factor;
    }
}

TEST (SpectralStretch, AFormantScaleThatIsNoScaleChangesNothing)
{
    const auto input = voice (48000.0, 0.4);
    auto reference = preparedStretch (48000.0);
    reference->setPitchFactor (1.2f, 0.18f);
    reference->setFormantScale (1.2f, true);
    const auto expected = run (*reference, input, 512);

    for (const float scale : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto stretch = preparedStretch (48000.0);
        stretch->setPitchFactor (1.2f, 0.18f);
        stretch->setFormantScale (1.2f, true);
        stretch->setFormantScale (scale, false);
        EXPECT_EQ (run (*stretch, input, 512), expected) << scale;
    }
}

TEST (SpectralStretch, NonFiniteInputEntersAsSilence)
{
    auto input = voice (48000.0, 0.5);
    auto withGaps = input;

    for (const size_t n : { 100u, 5000u, 5001u, 12345u })
    {
        input[n] = 0.0f;
        withGaps[n] = n % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
    }

    const auto shifted = [] (const std::vector<float>& signal)
    {
        auto stretch = preparedStretch (48000.0);
        stretch->setPitchFactor (1.1f, 0.18f);
        return run (*stretch, signal, 512);
    };

    EXPECT_EQ (shifted (withGaps), shifted (input));
}

TEST (SpectralStretch, SamplesFarBeyondAnySignalLeaveTheOutputFiniteAndTheVoiceReturns)
{
    // A gain fault upstream: single samples and a short run far beyond full scale, up to the largest float. Their
    // spectra would overflow the band energies; the stretcher takes them held at its input bound and its output stays
    // finite. The fundamental the formant envelope follows is averaged over frames weighted by their energy, so the
    // faults hold it for a second and a half; after that the shifted voice sounds as it does without them.
    const auto clean = voice (48000.0, 3.0);
    auto faulty = clean;
    for (const size_t n : { 9000u, 9001u, 15000u })
        faulty[n] = n % 2 == 0 ? 1.0e20f : -std::numeric_limits<float>::max();
    std::fill (faulty.begin() + 20000, faulty.begin() + 20100, 1.0e30f);

    for (const float formantScale : { 1.0f, 1.3f })
    {
        SCOPED_TRACE (formantScale);
        const auto shifted = [formantScale] (const std::vector<float>& signal)
        {
            auto stretch = preparedStretch (48000.0);
            stretch->setPitchFactor (std::pow (2.0f, 1.0f / 12.0f), 0.18f);
            stretch->setFormantScale (formantScale, true);
            return run (*stretch, signal, 64);
        };
        const auto reference = shifted (clean), output = shifted (faulty);

        EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x)
                                  { return std::isfinite (x); }));
        const auto settled = output.size() - 24000; // the last half second
        EXPECT_NEAR (Measures::decibels (Measures::rms (output, settled) / Measures::rms (reference, settled)), 0.0, 1.0);
        EXPECT_LT (*std::max_element (output.begin() + (std::ptrdiff_t) settled, output.end()), 2.0f);
    }
}

TEST (SpectralStretch, SilentFramesBeforeSoundLeaveTheFormantPathFinite)
{
    // Silence gives the formant envelope no fundamental. Both a short silence (still processed) and a long one
    // (bypassed, then resumed on a silent block) must leave the shifted voice that follows intact.
    for (const double silentBlocks : { 1.0, 3.0 })
    {
        SCOPED_TRACE (silentBlocks);
        auto stretch = preparedStretch (48000.0);
        stretch->setPitchFactor (std::pow (2.0f, 1.0f / 12.0f), 0.18f);
        stretch->setFormantScale (1.0f, true);

        auto input = std::vector<float> ((size_t) (silentBlocks * stretch->blockSamples()));
        const auto sound = voice (48000.0, 0.5);
        input.insert (input.end(), sound.begin(), sound.end());

        const auto output = run (*stretch, input, 512);
        EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x)
                                  { return std::isfinite (x); }));
        EXPECT_GT (Measures::rms (output, output.size() - 10000), 0.05);
    }
}

TEST (SpectralStretch, ConfigurationRefusesWhatItCannotRun)
{
    Stretch stretch;
    const std::vector<float> input { 0.25f, -0.5f, 1.0f };
    std::vector<float> output (3);
    const float* in = input.data();
    float* out = output.data();
    stretch.process (&in, 3, &out, 3);
    EXPECT_EQ (output, input) << "unconfigured, the input passes";

    ASSERT_TRUE (stretch.configure (1, 2880, 720));

    struct Case
    {
        int channels, block, interval;
    };

    for (const auto& c : { Case { 2, 2880, 720 }, Case { 0, 2880, 720 }, Case { 1, 0, 720 }, Case { 1, 2880, 0 }, Case { 1, 720, 2880 }, Case { 1, -5, -1 } })
    {
        EXPECT_FALSE (stretch.configure (c.channels, c.block, c.interval)) << c.channels << " " << c.block << " " << c.interval;
        EXPECT_EQ (stretch.blockSamples(), 2880);
        EXPECT_EQ (stretch.intervalSamples(), 720);
        EXPECT_EQ (stretch.latencySamples(), 2880);
    }
}
