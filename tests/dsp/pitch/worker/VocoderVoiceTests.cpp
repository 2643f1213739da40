/*
 * Checks how a voice takes one frame at a time: it queues the frame in the synthesizer, renders
 * what that makes ready and writes it to its output ring. The fixture can also fill the queue
 * without rendering, which sets up the two full-queue cases: one that rendering empties and one
 * that is locked and needs a refresh. Nothing here reads the ring, so writePos is the total
 * written.
 */
#include "dsp/pitch/worker/VocoderVoice.h"

#include <gtest/gtest.h>

#include <vector>

using HandOver = VocoderVoice::HandOver;

namespace
{
struct VoiceFixture
{
    VocoderVoice voice;
    std::vector<double> envelope, aperiodicity;

    explicit VoiceFixture (int ringSize = 1 << 15)
    {
        // The synthesizer has to exist first, because bins() sizes both spectra below. A frame of
        // 5.0 ms at 44100 Hz is 220.5 samples.
        voice.makeSynthesizer (44100, 5.0, 2048);
        voice.setUpRing (ringSize);
        envelope.assign ((size_t) voice.synth.bins(), 1.0e-3);
        aperiodicity.assign ((size_t) voice.synth.bins(), 0.2);
    }

    /** Queues a frame straight into the synthesizer, without rendering. */
    bool queueWithoutRendering (double f0)
    {
        const double* e = envelope.data();
        const double* a = aperiodicity.data();
        return vocoder::AddParameters (&f0, 1, &e, &a, &voice.synth) == 1;
    }

    HandOver handOver (double f0) { return voice.handOver (f0, envelope.data(), aperiodicity.data()); }
};
} // namespace

TEST (VocoderVoice, AFrameIsQueuedAndWhatItMakesReadyIsRenderedIntoTheRing)
{
    VoiceFixture f;
    EXPECT_EQ (f.handOver (200.0), HandOver::queued);
    EXPECT_EQ (f.voice.outRing.writePos.load(), 0) << "the first frame only primes the synthesizer";

    for (int frame = 1; frame < 20; ++frame)
        EXPECT_EQ (f.handOver (200.0), HandOver::queued);
    const auto written = f.voice.outRing.writePos.load();
    // 18 x 220 = 3960 samples, less a partial buffer of 64 and one 5 ms period rounded up to 221,
    // leaves 3675.
    EXPECT_GT (written, 18 * 220 - 64 - 221) << "about one frame behind";
    EXPECT_EQ (written % 64, 0) << "whole 64-sample buffers";
}

TEST (VocoderVoice, AFullQueueIsRetriedAfterRenderingAndALockedOneIsRefreshed)
{
    VoiceFixture renderable;
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_TRUE (renderable.queueWithoutRendering (200.0));
    ASSERT_FALSE (renderable.queueWithoutRendering (200.0)) << "the 100 slots are taken";
    EXPECT_EQ (renderable.handOver (200.0), HandOver::queued) << "rendering frees the slots it has passed";
    EXPECT_GT (renderable.voice.outRing.writePos.load(), 90 * 220);

    VoiceFixture stuck;
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_TRUE (stuck.queueWithoutRendering (1.0)); // no pulse within half a second: nothing to render
    ASSERT_EQ (vocoder::IsLocked (&stuck.voice.synth), 1);
    EXPECT_EQ (stuck.handOver (200.0), HandOver::refreshed);
    EXPECT_EQ (stuck.voice.synth.cumulative_frames, -1) << "the synthesizer starts afresh and the frame is dropped";
    EXPECT_EQ (stuck.handOver (200.0), HandOver::queued);
}

TEST (VocoderVoice, OutputThatDoesNotFitTheRingIsDropped)
{
    // 256 samples are four buffers of 64, so the ring fills exactly, long before ten frames (about
    // 2200 samples) are rendered.
    VoiceFixture f (256);
    for (int frame = 0; frame < 10; ++frame)
        f.handOver (200.0);
    EXPECT_EQ (f.voice.outRing.writePos.load(), 256) << "nobody read: the ring is full and the rest is dropped";
    EXPECT_GT (f.voice.synth.synthesized_sample, 1000) << "the synthesizer went on rendering";
}
