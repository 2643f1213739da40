/*
 * Plays blocks through a prepared processor and checks what a tick takes from its meters: the peak
 * is consumed by reading it, the level is not, and the time comes from a clock moved by hand.
 */
#include "ui/auto/AutoTickInput.h"

#include "support/PreparedProcessor.h"
#include "ui/rig/ManualUiClock.h"

#include <gtest/gtest.h>

namespace
{
void playBlock (PreparedProcessor& processor, float spike)
{
    // A quiet sine with one spike in the middle of both channels.
    juce::AudioBuffer<float> block (2, processor.blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < processor.blockSize; ++i)
            block.setSample (channel, i, 0.05f * std::sin (0.05f * (float) i));
    block.setSample (0, processor.blockSize / 2, spike);
    block.setSample (1, processor.blockSize / 2, spike);
    processor.process (block);
}
} // namespace

TEST (AutoTickInput, APeakArrivingBetweenTwoTicksIsReportedOnceByTheNextTick)
{
    PreparedProcessor processor (512);
    auto context = processor->editorContext();
    ManualUiClock clock (5000.0);

    playBlock (processor, 0.05f);
    AutoTickInput::take (context.meters, clock); // whatever came before the first tick

    playBlock (processor, 0.7f);
    // The quieter block comes last, so a meter that kept just the latest block would lose the 0.7.
    playBlock (processor, 0.05f);
    clock.advance (33.0);
    const auto next = AutoTickInput::take (context.meters, clock);
    EXPECT_NEAR (next.peak, 0.7f, 0.1f) << "the largest peak since the previous tick";
    EXPECT_GT (next.level, 0.0f);
    // The clock counts milliseconds: 5000 + 33 gives 5.033 s.
    EXPECT_DOUBLE_EQ (next.nowSeconds, 5.033);

    clock.advance (33.0);
    const auto after = AutoTickInput::take (context.meters, clock);
    EXPECT_EQ (after.peak, 0.0f) << "the same peak is never heard twice";
    EXPECT_EQ (after.level, next.level) << "the level is read, not taken";
}
