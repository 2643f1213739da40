/*
 * Drives the mic preamp stage of the engine core directly with constants, sines, noise and
 * silence, and checks the audio it writes back, its internal states and its three sample taps. The
 * fixture owns the queues and hands them to the core, which fills them during processMicPre(); the
 * tests empty them afterwards. Auto gain is off unless a test turns it on, so levels come from the
 * model alone. Tests that go through several voicings prepare the core again for each, so that no
 * state carries over.
 */
#include "dsp/common/Levels.h"
#include "dsp/engine/DspEngineCore.h"
#include "dsp/engine/MicPreModel.h"
#include "support/ChainWithoutOversampling.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;

struct MicPreFixture : ::testing::Test
{
    DspEngineCore core;
    std::unique_ptr<SpscSampleFifo<32768>> inputFifo = std::make_unique<SpscSampleFifo<32768>>();
    std::unique_ptr<SpscSampleFifo<32768>> outputFifo = std::make_unique<SpscSampleFifo<32768>>();
    std::unique_ptr<SpscSampleFifo<16384>> tapRing = std::make_unique<SpscSampleFifo<16384>>();

    void SetUp() override
    {
        // Comes first, so that the queues and the auto gain switch are set on a core that is
        // already prepared.
        prepareWithoutOversampling (core, rate, blockSize);
        core.micPreInputFifo = inputFifo.get();
        core.micPreOutputFifo = outputFifo.get();
        core.micPreTapRing = tapRing.get();
        core.micPre.autoGainOn = false;
    }

    // Writes the settings straight into the core, so they hold from the next processMicPre() call
    // on.
    void drive (int type, int focus, float amount, float mix = 1.0f)
    {
        core.micPre.type = type;
        core.micPre.mode = focus;
        core.micPre.drive = amount;
        core.micPre.mix = mix;
    }

    // Runs a long signal through the stage block by block, as the chain would.
    void run (juce::AudioBuffer<float>& signal)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            // The last piece may be shorter than blockSize.
            const int length = std::min (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
            core.processMicPre (view);
        }
    }
};

template <int N>
std::vector<float> drain (SpscSampleFifo<N>& fifo)
{
    std::vector<float> out (N);
    // Cuts the vector down to the number of samples popped, so comparing it with an expected
    // vector checks the count as well as the values.
    out.resize ((size_t) fifo.pop (out.data(), N));
    return out;
}

std::vector<float> monoSum (const juce::AudioBuffer<float>& block)
{
    std::vector<float> sum ((size_t) block.getNumSamples());
    // Half the sum of the first two channels: 0.4 and 0.2 give 0.3. Further channels are left out.
    // The tests compare with ==, so this has to round as the stage does.
    for (int i = 0; i < block.getNumSamples(); ++i)
        sum[(size_t) i] = block.getNumChannels() > 1 ? 0.5f * (block.getSample (0, i) + block.getSample (1, i))
                                                     : block.getSample (0, i);
    return sum;
}

bool sameSamples (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    // Compares values exactly over the length of a, so b has to be at least as long.
    return std::equal (a.getReadPointer (channelA), a.getReadPointer (channelA) + a.getNumSamples(), b.getReadPointer (channelB));
}
} // namespace

TEST_F (MicPreFixture, WithoutDriveTheVoicePassesAndTheAutoGainGlidesBackToUnity)
{
    core.micPre.autoGainOn = true;
    core.micPreLevelMatch.currentGain = 0.5f; // left low by an earlier, louder setting
    drive (MicPreModel::tube, MicPreModel::full, 0.0005f);

    float previousRatio = 0.5f;
    for (int n = 0; n < 600; ++n)
    {
        // With a constant input, output divided by 0.25 is the gain at that very sample, which
        // makes the glide visible within a block and across its borders.
        auto block = Signals::constant (2, blockSize, 0.25f);
        core.processMicPre (block);

        for (int i = 0; i < blockSize; i += 64)
        {
            const float ratio = block.getSample (1, i) / 0.25f;
            // Each value is held against the one before, across blocks too, so a jump back at a
            // block border would fail.
            EXPECT_GE (ratio, previousRatio - 1.0e-4f); // the ramp is summed in single precision
            EXPECT_LE (ratio, 1.0f + 1.0e-5f);
            previousRatio = ratio;
        }
    }
    EXPECT_NEAR (core.micPreLevelMatch.currentGain, 1.0f, 2.0e-3f);
    // This state belongs to the shaping path; being still 0 after 600 blocks of signal, it shows
    // that the small drive kept the model from running.
    EXPECT_EQ (core.micPreChannels[0].splitLow, 0.0f); // nothing was shaped
}

TEST_F (MicPreFixture, MixZeroGivesTheDryVoiceWhileTheModelRuns)
{
    drive (MicPreModel::transformer, MicPreModel::low, 1.0f, 0.0f);
    const auto input = Signals::sine (2, blockSize, 220.0, rate, 0.8f);
    auto block = input;
    core.processMicPre (block);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (sameSamples (block, ch, input, ch));
    // Equal output alone could also mean that the stage was skipped; a flux that has moved shows
    // that the model did work on the signal.
    EXPECT_NE (core.micPreChannels[0].transformerFlux, 0.0f);
}

TEST_F (MicPreFixture, TapsCarryTheMonoSumBeforeAndAfterTheStage)
{
    drive (MicPreModel::solidState, MicPreModel::high, 0.7f);
    auto block = Signals::noise (3, 2, blockSize, 0.3f);
    block.applyGain (1, 0, blockSize, 0.5f); // unequal channels, so a sum differs from either one
    // The stage works in place, so the input has to be copied before the call.
    const auto input = block;
    core.processMicPre (block);

    EXPECT_EQ (drain (*inputFifo), monoSum (input));
    const auto output = monoSum (block);
    EXPECT_EQ (drain (*outputFifo), output);
    EXPECT_EQ (drain (*tapRing), output);
    // Without a difference between input and output, a tap in the wrong place would go unnoticed.
    EXPECT_NE (output, monoSum (input));
}

TEST_F (MicPreFixture, AMonoBlockShapesAndTapsChannelZeroOnly)
{
    drive (MicPreModel::tube, MicPreModel::full, 1.0f);
    const auto input = Signals::sine (1, blockSize, 300.0, rate, 0.5f);
    auto block = input;
    core.processMicPre (block);

    EXPECT_FALSE (sameSamples (block, 0, input, 0));
    EXPECT_EQ (drain (*inputFifo), monoSum (input));
    EXPECT_EQ (drain (*tapRing), monoSum (block));
    // The second channel's filter and noise states must stay where they were, as a mono block has
    // nothing for them to work on.
    EXPECT_EQ (core.micPreChannels[1].splitLow, 0.0f);
    EXPECT_EQ (core.micPreNoiseStates[1], 3266489909u);
}

TEST_F (MicPreFixture, ChannelsBeyondTheSecondPassUntouched)
{
    drive (MicPreModel::transformer, MicPreModel::full, 1.0f);
    const auto input = Signals::sine (3, blockSize, 300.0, rate, 0.5f);
    auto block = input;
    core.processMicPre (block);

    // Channel 1 has to change, which shows that the stage was at work while channel 2 passed.
    EXPECT_FALSE (sameSamples (block, 1, input, 1));
    EXPECT_TRUE (sameSamples (block, 2, input, 2));
}

TEST_F (MicPreFixture, SilenceGetsNoNoiseFloor)
{
    // Voicings without a bias keep silence exactly silent although their noise generator runs.
    const std::pair<int, int> unbiased[] { { MicPreModel::tube, MicPreModel::high },
                                           { MicPreModel::transformer, MicPreModel::high },
                                           { MicPreModel::solidState, MicPreModel::low },
                                           { MicPreModel::solidState, MicPreModel::full },
                                           { MicPreModel::solidState, MicPreModel::high } };
    for (const auto& [type, focus] : unbiased)
    {
        // Clears what the voicing before it left in the filters, which could otherwise ring on
        // into the silence.
        prepareWithoutOversampling (core, rate, blockSize);
        drive (type, focus, 1.0f);
        auto silence = Signals::constant (2, blockSize, 0.0f);
        core.processMicPre (silence);
        EXPECT_EQ (Levels::peak (silence, 2, blockSize), 0.0f) << "type " << type << " focus " << focus;
        // A noise state that has moved shows that the silence went through the stage and was not
        // just passed by.
        EXPECT_NE (core.micPreNoiseStates[0], 2447445413u);
    }

    // A biased tube settles after its bias step, and then nothing is left either.
    prepareWithoutOversampling (core, rate, blockSize);
    drive (MicPreModel::tube, MicPreModel::low, 1.0f);
    // Two seconds leave room for the settling: from 1 s to 1.5 s the remainder has to be under
    // 0.001, and in the last block under 1e-9.
    auto silence = Signals::constant (2, 2 * (int) rate, 0.0f);
    run (silence);
    EXPECT_LT (Measures::peak (silence, 0, (int) rate, (int) rate / 2), 1.0e-3f);
    EXPECT_LT (Measures::peak (silence, 0, 2 * (int) rate - blockSize, blockSize), 1.0e-9f);
}

TEST_F (MicPreFixture, EveryModelAndFocusAtFullDriveStaysBoundedOnAFullScaleSine)
{
    for (int type : { MicPreModel::tube, MicPreModel::transformer, MicPreModel::solidState })
        for (int focus : { MicPreModel::low, MicPreModel::full, MicPreModel::high })
            for (double hz : { 100.0, 1000.0, 8000.0 })
            {
                // Each of the 27 combinations starts from rest, so a failure belongs to the one it
                // names.
                prepareWithoutOversampling (core, rate, blockSize);
                drive (type, focus, 1.0f);
                auto signal = Signals::sine (2, (int) rate / 2, hz, rate);
                run (signal);

                const float peak = Levels::peak (signal, 2, signal.getNumSamples());
                EXPECT_TRUE (std::isfinite (peak));
                EXPECT_LT (peak, 1.5f) << "type " << type << " focus " << focus << " at " << hz << " Hz";
                // The lower limit catches a voicing that falls silent, which the upper one alone
                // would accept.
                EXPECT_GT (peak, 0.1f) << "type " << type << " focus " << focus << " at " << hz << " Hz";
            }
}

TEST_F (MicPreFixture, TubeDrivesThePositiveHalfHarderSoEvenHarmonicsAppear)
{
    // At a rate of 48000 Hz, for instance, 65536 samples hold exactly 256 cycles. A broken cycle
    // would spread the strong fundamental over the spectrum and could hide weak harmonics.
    const double f0 = 187.5; // a whole number of cycles in the analysis window
    auto measure = [&] (int type, int focus)
    {
        prepareWithoutOversampling (core, rate, blockSize);
        drive (type, focus, 1.0f);
        auto signal = Signals::sine (1, 3 * 65536, f0, rate);
        run (signal);
        // Only the last third of the signal is analysed, so the stage has 131072 samples to settle
        // first.
        return Measures::powerSpectrum (signal.getReadPointer (0, 2 * 65536), 65536, rate);
    };

    // The tube at high focus has no bias, so its even harmonics come from the uneven halves alone.
    const auto tube = measure (MicPreModel::tube, MicPreModel::high);
    const auto solid = measure (MicPreModel::solidState, MicPreModel::high);
    EXPECT_GT (tube.harmonicDb (f0, 2), -55.0);                           // measured -47 dB
    // A symmetric curve makes odd harmonics only, so solid state serves as the floor that the
    // tube's second harmonic has to clear by 60 dB.
    EXPECT_GT (tube.harmonicDb (f0, 2), solid.harmonicDb (f0, 2) + 60.0); // solid state at high focus is symmetric
    EXPECT_GT (tube.harmonicDb (f0, 3), -20.0);                           // and both drive odd harmonics hard
}
