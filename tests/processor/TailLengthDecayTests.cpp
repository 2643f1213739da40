/*
 * Measures how long the Vocal Suite's reverb and delay ring after a short noise burst and holds
 * that against the tail length the processor reports to the host. Each case gets a new processor:
 * the helper applies the case's settings, lets one silent block and one timer callback put them
 * into effect, reads the reported tail and then renders the burst. A decay as long as the reported
 * tail or longer fails, since a host may stop rendering at that point.
 */
#include "parameters/ParameterIds.h"
#include "support/HostSettings.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;

/** Seconds from the end of a 20 ms noise burst until the output stays 60 dB below its peak, rendered for the tail
    the processor reports and one second more. */
double measuredDecaySeconds (PreparedProcessor& p, double reportedTail)
{
    const int burst = (int) (0.02 * rate);
    // The extra second leaves room for a decay that outlasts the reported tail to show up as a
    // longer time.
    const int total = burst + (int) ((reportedTail + 1.0) * rate);
    // The fixed seed gives each case the same noise.
    juce::Random random (21);
    juce::AudioBuffer<float> block (2, blockSize);

    float peak = 0.0f;
    int lastAbove = 0;
    std::vector<float> blockPeaks;
    for (int start = 0; start < total; start += blockSize)
    {
        block.clear();
        // The burst may end inside a block, so the limit is checked per sample and the rest of the
        // block stays silent.
        for (int i = 0; i < blockSize && start + i < burst; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        p.process (block);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float magnitude = std::abs (block.getSample (ch, i));
                peak = std::max (peak, magnitude);
                // One entry per sample and channel: each block adds blockSize left values, then
                // blockSize right ones.
                blockPeaks.push_back (magnitude);
            }
    }

    // A factor of 0.001 is 60 dB down. The peak is known only after the whole render, which is why
    // the magnitudes are stored first.
    const float threshold = peak * 1.0e-3f;
    // Turns the entry index back into a time. With blocks of 512, entry 1700 lies in block 1700 /
    // 1024 = 1 at sample 1700 % 512 = 164, on the right channel, which gives sample 512 + 164 =
    // 676.
    for (size_t k = 0; k < blockPeaks.size(); ++k)
        if (blockPeaks[k] > threshold)
            lastAbove = (int) ((k / (2 * blockSize)) * blockSize + k % blockSize);
    return (double) (lastAbove - burst) / rate;
}

/** A LIVE processor with only the Vocal Suite on, set up by `configure`. */
void expectDecayWithinTheReportedTail (const std::string& what, const std::function<void (PreparedProcessor&)>& configure)
{
    PreparedProcessor p (blockSize, rate);
    p.chainSectionsOff();
    p.set (ParameterIds::effectOn, 1.0f);
    configure (p);
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    // Has to run before the timer callback, which acts on what this block asked for.
    p.process (silence);
    p->timerCallback(); // makes the Delay's lines, which the chunk asked for

    const double tail = p->getTailLengthSeconds();
    const double decay = measuredDecaySeconds (p, tail);
    EXPECT_LT (decay, tail) << what;
    // A result of zero or less would mean that nothing rang on after the burst, and the upper
    // bound alone would let an effect that never came on pass.
    EXPECT_GT (decay, 0.0) << what;
    testing::Test::RecordProperty (what, juce::String (decay, 2).toStdString() + " s of " + juce::String (tail, 2).toStdString() + " s");
}
} // namespace

TEST (TailLength, EveryReverbModeAndSizeDecaysWithinTheReportedTail)
{
    const char* modes[] = { "Room", "Hall", "Plate", "Chamber" };
    for (int mode = 0; mode < 4; ++mode)
        for (float size : { 0.0f, 0.5f, 1.0f })
            expectDecayWithinTheReportedTail (std::string ("reverb ") + modes[mode] + " size " + juce::String (size, 1).toStdString(),
                                              [=] (PreparedProcessor& p)
                                              {
                                                  p.set (ParameterIds::effectReverbOn, 1.0f);
                                                  p.set (ParameterIds::effectReverbMode, (float) mode);
                                                  p.set (ParameterIds::effectReverbSize, size);
                                              });
}

TEST (TailLength, DigitalDelayDecaysWithinTheReportedTail)
{
    for (float feedback : { 0.35f, 0.95f })
        expectDecayWithinTheReportedTail ("Digital delay 300 ms feedback " + juce::String (feedback, 2).toStdString(),
                                          [=] (PreparedProcessor& p)
                                          {
                                              p.set (ParameterIds::effectDelayOn, 1.0f);
                                              p.set (ParameterIds::effectDelayTimeMs, 300.0f);
                                              p.set (ParameterIds::effectDelayFeedback, feedback);
                                          });
}
