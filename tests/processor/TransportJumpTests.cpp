/*
 * Checks when a change of the host's position counts as a jump, first on isTransportJump alone and
 * then through the processor, where a jump must reset the denoiser's history and blocks that
 * follow on must not.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "processor/TransportJump.h"
#include "support/FakePlayHead.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

TEST (TransportJump, ThresholdsAreRelativeToTheExpectedPosition)
{
    struct Case
    {
        int64_t expected, current;
        bool jump;
    };
    const int64_t forwardSlack = (int64_t) (0.05 * 48000.0) + 2048; // 4448 samples at 48 kHz
    // Up to 2048 samples back or 4448 forward is tolerated, and one sample more is a jump. A
    // position of -1 on either side is not.
    for (const auto& c : { Case { 100000, 100000, false }, Case { 100000, 100000 - 2048, false }, Case { 100000, 100000 - 2049, true },
                           Case { 100000, 100000 + forwardSlack, false }, Case { 100000, 100000 + forwardSlack + 1, true },
                           Case { -1, 500000, false }, Case { 500000, -1, false } })
        EXPECT_EQ (isTransportJump (c.expected, c.current, 48000.0), c.jump) << c.expected << " -> " << c.current;
}

TEST (TransportJump, LongBlocksThatFollowOnKeepTheDenoiserHistory)
{
    // Offline renders use 8192-sample blocks: each starts where the last ended, far beyond the forward slack.
    PreparedProcessor p (8192);
    FakePlayHead playHead;
    p->setPlayHead (&playHead);
    p.set (ParameterIds::cleanOn, 1.0f);
    auto& history = p->engine.router.cleanCore.proDenoise.profileEnv[0];
    juce::AudioBuffer<float> buffer (2, 8192);

    struct Step
    {
        int64_t position;
        bool reset;
    };
    for (const auto& step : { Step { 48000, false }, Step { 48000 + 8192, false }, Step { 48000 + 2 * 8192, false },
                              Step { 48000 + 3 * 8192 - 2049, true } })
    {
        // A marker value: if it is still 0.5 after the block, no reset took place.
        history = 0.5f;
        playHead.timeInSamples = step.position;
        Signals::fill (buffer, 0.1f);
        p.process (buffer);
        EXPECT_EQ (history != 0.5f, step.reset) << step.position;
    }
    // playHead is declared after p and so destroyed first; the processor must not keep the
    // pointer.
    p->setPlayHead (nullptr);
}
