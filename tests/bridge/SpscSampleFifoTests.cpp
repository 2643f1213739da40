/*
 * Checks the ring that carries samples from one writer to one reader, and the helper that feeds it
 * a mono sum. A push or pop returns how many samples it moved, so a full, busy or closed ring
 * shows up as a short count and not as an error. Reader and writer share a try-lock: whoever finds
 * it taken gives up at once instead of waiting. The helper works in pieces of up to 256 samples
 * and may serve several rings from one sum.
 */
#include <gtest/gtest.h>

#include "bridge/MonoSumToFifo.h"

#include <memory>
#include <numeric>
#include <vector>

namespace
{
std::vector<float> drain (SpscSampleFifo<32768>& fifo)
{
    // One more than the 32767 samples the ring can hold, so a single pop empties it.
    std::vector<float> out (32768);
    out.resize ((size_t) fifo.pop (out.data(), (int) out.size()));
    return out;
}

juce::AudioBuffer<float> ramp (int channels, int samples, float channelOffset)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, (float) i + channelOffset * (float) ch);
    return buffer;
}
} // namespace

TEST (SpscSampleFifo, WrapsAroundAndKeepsOrder)
{
    SpscSampleFifo<8> fifo;
    const float first[5] { 1, 2, 3, 4, 5 };
    ASSERT_EQ (fifo.push (first, 5), 5);

    float out[8] {};
    ASSERT_EQ (fifo.pop (out, 4), 4);
    EXPECT_EQ (out[3], 4.0f);

    const float second[6] { 6, 7, 8, 9, 10, 11 };
    EXPECT_EQ (fifo.push (second, 6), 6); // crosses the end of the ring
    EXPECT_EQ (fifo.getNumReady(), 7);
    // A ring of 8 holds 7 samples. One was left after the pop and six were added, so no room
    // remains.
    EXPECT_EQ (fifo.getFreeSpace(), 0);

    // Asking for more than is there gives only what is ready: 5, left from the first push, then 6
    // to 11.
    ASSERT_EQ (fifo.pop (out, 8), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (out[i], (float) (i + 5));
}

TEST (SpscSampleFifo, FullRingDropsWhatDoesNotFit)
{
    auto fifo = std::make_unique<SpscSampleFifo<32768>>();
    std::vector<float> block (32767, 0.5f);
    ASSERT_EQ (fifo->push (block.data(), (int) block.size()), 32767); // one slot always stays free
    // A full ring refuses new samples and never overwrites older ones.
    EXPECT_EQ (fifo->push (block.data(), 10), 0);

    float out[100];
    ASSERT_EQ (fifo->pop (out, 100), 100);
    // Unlike a busy ring, a nearly full one takes the part that fits and drops the rest.
    EXPECT_EQ (fifo->push (block.data(), 256), 100); // room for 100 of a 256-sample piece
    EXPECT_EQ (fifo->getNumReady(), 32767);
}

TEST (SpscSampleFifo, BusyRingLosesTheWholePieceAndSkipsTheReader)
{
    SpscSampleFifo<64> fifo;
    const float samples[4] { 1, 2, 3, 4 };
    ASSERT_EQ (fifo.push (samples, 4), 4);

    // The test takes the lock by hand and must release it with unlock, or the calls that follow
    // would fail too.
    ASSERT_TRUE (fifo.tryLock()); // a reader in the middle of its pass
    EXPECT_EQ (fifo.push (samples, 4), 0);
    float out[8];
    EXPECT_EQ (fifo.pop (out, 8), 0);
    EXPECT_FALSE (fifo.tryClear());
    fifo.unlock();

    // The four samples from before the lock are intact: neither the refused push nor the refused
    // pop moved anything.
    EXPECT_EQ (fifo.getNumReady(), 4);
    EXPECT_TRUE (fifo.tryClear());
    EXPECT_EQ (fifo.getNumReady(), 0);
}

TEST (SpscSampleFifo, AClosedRingTakesNothingUntilOpened)
{
    using Fifo = SpscSampleFifo<64>;
    Fifo fifo (Fifo::Start::closed);
    const float samples[4] { 1, 2, 3, 4 };
    EXPECT_FALSE (fifo.isOpen());
    EXPECT_EQ (fifo.getFreeSpace(), 0) << "no room, so a tap makes no mono sum for it";
    EXPECT_EQ (fifo.push (samples, 4), 0);
    EXPECT_EQ (fifo.getNumReady(), 0);

    fifo.open();
    fifo.open(); // a second reader's open changes nothing
    EXPECT_TRUE (fifo.isOpen());
    EXPECT_EQ (fifo.getFreeSpace(), 63);
    ASSERT_EQ (fifo.push (samples, 4), 4);
    float out[4] {};
    ASSERT_EQ (fifo.pop (out, 4), 4);
    EXPECT_EQ (out[3], 4.0f);

    EXPECT_TRUE (SpscSampleFifo<64>().isOpen()) << "a ring made without a start takes samples at once";
}

TEST (PushMonoSummedToFifo, PushesTheMonoSumInPieces)
{
    auto fifo = std::make_unique<SpscSampleFifo<32768>>();

    pushMonoSummedToFifo (*fifo, ramp (2, 600, 100.0f)); // pieces of 256, 256 and 88
    auto stereo = drain (*fifo);
    ASSERT_EQ (stereo.size(), 600u);
    // Both sides of the first join between pieces, 255 and 256, and the two ends: a lost or
    // repeated sample at the join would shift the later values.
    for (int i : { 0, 255, 256, 599 })
        EXPECT_FLOAT_EQ (stereo[(size_t) i], (float) i + 50.0f);

    pushMonoSummedToFifo (*fifo, ramp (1, 300, 0.0f));
    auto mono = drain (*fifo);
    ASSERT_EQ (mono.size(), 300u);
    EXPECT_EQ (mono[299], 299.0f);

    // A buffer with no channels must be harmless, as there is nothing to average.
    pushMonoSummedToFifo (*fifo, juce::AudioBuffer<float> (0, 0));
    EXPECT_EQ (fifo->getNumReady(), 0);
}

TEST (PushMonoSummedToFifo, BusyFifoDropsEveryPiece)
{
    auto fifo = std::make_unique<SpscSampleFifo<32768>>();
    ASSERT_TRUE (fifo->tryLock());
    // The lock is held for the whole call, so all three pieces meet a busy ring.
    pushMonoSummedToFifo (*fifo, ramp (2, 600, 0.0f));
    fifo->unlock();
    EXPECT_EQ (fifo->getNumReady(), 0);
}

TEST (PushMonoSummedToFifo, EveryRingWithRoomGetsTheSameSumAndAFullOneKeepsWhatItHeld)
{
    auto first = std::make_unique<SpscSampleFifo<32768>>();
    auto second = std::make_unique<SpscSampleFifo<32768>>();
    pushMonoSummedToFifos ({ first.get(), second.get() }, ramp (2, 300, 10.0f));
    const auto fromFirst = drain (*first);
    ASSERT_EQ (fromFirst.size(), 300u);
    EXPECT_EQ (drain (*second), fromFirst);
    // Sample 299 is 299 in one channel and 309 in the other, so the mean is 304.
    EXPECT_FLOAT_EQ (fromFirst[299], 304.0f);

    // The first ring is full (nobody reads it); the second still takes every piece, the first nothing new.
    std::vector<float> held (32767, 0.25f);
    ASSERT_EQ (first->push (held.data(), (int) held.size()), 32767);
    pushMonoSummedToFifos ({ first.get(), second.get() }, ramp (2, 600, 0.0f));
    EXPECT_EQ (drain (*first), held);
    const auto fromSecond = drain (*second);
    ASSERT_EQ (fromSecond.size(), 600u);
    EXPECT_EQ (fromSecond[599], 599.0f);

    // With every ring full, nothing changes.
    ASSERT_EQ (first->push (held.data(), (int) held.size()), 32767);
    pushMonoSummedToFifo (*first, ramp (1, 64, 0.0f));
    EXPECT_EQ (drain (*first), held);
}
