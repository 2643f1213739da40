// Built into corvane_asan_tests (AddressSanitizer and UndefinedBehaviorSanitizer, without the framework): a write
// outside any of the synthesizer's arrays, or a counter that overflows, fails the run.

#include "dsp/pitch/vocoder/VocoderSynthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

using namespace vocoder;

namespace
{
constexpr double framePeriodMs = 5.0;
constexpr int bufferSize = 64;

/** One frame's values: F0 in Hz and flat envelope and aperiodicity rows. */
struct Frame
{
    double f0;
    double envelope = 1.0;
    double aperiodicity = 0.0;
};

/** A synthesizer fed a frame at a time, as the pitch worker feeds it, with its output collected. */
class Stream
{
public:
    Stream (int fs, int fftSize, int queueSlots, int maxFramesPerSlot = 1)
    {
        InitializeSynthesizer (fs, framePeriodMs, fftSize, bufferSize, queueSlots, &synth, maxFramesPerSlot);
    }

    ~Stream() { DestroySynthesizer (&synth); }

    /** Queues the frames as one slot. */
    int addGroup (const std::vector<Frame>& frames)
    {
        const auto bins = (size_t) synth.bins();
        std::vector<double> f0;
        std::vector<std::vector<double>> envelope, aperiodicity;
        std::vector<const double*> envelopeRows, aperiodicityRows;
        for (const auto& frame : frames)
        {
            f0.push_back (frame.f0);
            envelope.emplace_back (bins, frame.envelope);
            aperiodicity.emplace_back (bins, frame.aperiodicity);
        }
        for (size_t i = 0; i < frames.size(); ++i)
        {
            envelopeRows.push_back (envelope[i].data());
            aperiodicityRows.push_back (aperiodicity[i].data());
        }
        const int queued = AddParameters (f0.data(), (int) f0.size(), envelopeRows.data(), aperiodicityRows.data(), &synth);
        if (queued == 1)
            for (const auto p : pulsesOfSlot (synth.head_slot - 1))
                pulses.push_back (p);
        return queued;
    }

    int add (const Frame& frame) { return addGroup ({ frame }); }

    /** Renders every buffer there is, checking that none goes past the last pulse. */
    void drain()
    {
        while (Synthesis2 (&synth) == 1)
        {
            EXPECT_LT (synth.synthesized_sample, synth.last_pulse);
            output.insert (output.end(), synth.buffer.begin(), synth.buffer.begin() + bufferSize);
        }
        EXPECT_GE (synth.synthesized_sample + bufferSize, synth.last_pulse);
    }

    /** Adds each frame, draining after each, as the worker does. */
    void play (const std::vector<Frame>& frames)
    {
        for (const auto& frame : frames)
        {
            EXPECT_EQ (add (frame), 1);
            drain();
        }
    }

    std::vector<std::int64_t> pulsesOfSlot (std::int64_t queueCounter)
    {
        const int slot = synth.slotIndex (queueCounter);
        const auto* pulses = synth.pulsesOf (slot);
        return { pulses, pulses + synth.slot_pulse_count[(size_t) slot] };
    }

    VocoderSynthesizer synth;
    std::vector<double> output;
    std::vector<std::int64_t> pulses; // every pulse placed, in order
};

std::vector<Frame> steady (int count, const Frame& frame)
{
    return std::vector<Frame> ((size_t) count, frame);
}

/** The fields that say where a stream stands (not the arrays). */
struct Position
{
    std::int64_t pulse_slot, read_slot, head_slot, synthesized_sample, last_pulse, cumulative_frames;
    int pulse_in_slot, has_handoff;
    double handoff_phase, handoff_f0;

    explicit Position (const VocoderSynthesizer& s)
        : pulse_slot (s.pulse_slot), read_slot (s.read_slot), head_slot (s.head_slot), synthesized_sample (s.synthesized_sample), last_pulse (s.last_pulse), cumulative_frames (s.cumulative_frames), pulse_in_slot (s.pulse_in_slot), has_handoff (s.has_handoff), handoff_phase (s.handoff_phase), handoff_f0 (s.handoff_f0)
    {
    }

    bool operator== (const Position&) const = default;
};

bool allFinite (const std::vector<double>& values)
{
    return std::all_of (values.begin(), values.end(), [] (double v)
                        { return std::isfinite (v); });
}

std::size_t indexOfPeak (const std::vector<double>& values)
{
    return (std::size_t) (std::max_element (values.begin(), values.end(), [] (double a, double b)
                                            { return std::abs (a) < std::abs (b); })
                          - values.begin());
}
} // namespace

TEST (VocoderSynthesizer, TheFirstFramePrimesAndTheSecondBringsThePulsesBetweenThem)
{
    Stream stream (48000, 1024, 100);

    ASSERT_EQ (stream.add ({ 410.0 }), 1);
    EXPECT_TRUE (stream.pulsesOfSlot (0).empty());
    EXPECT_EQ (stream.synth.last_pulse, 0);
    EXPECT_EQ (Synthesis2 (&stream.synth), 0);
    EXPECT_EQ (stream.synth.synthesized_sample, 0);

    // 410 Hz is 117.07 samples a period; the phase starts at 0 one sample before the first, so it wraps after
    // samples 116 and 233, the last ones before frame 1 at sample 240.
    ASSERT_EQ (stream.add ({ 410.0 }), 1);
    EXPECT_EQ (stream.pulsesOfSlot (1), (std::vector<std::int64_t> { 116, 233 }));
    EXPECT_EQ (stream.synth.last_pulse, 233);

    stream.drain(); // buffers end at 64, 128 and 192; the one ending at 256 would pass the last pulse
    EXPECT_EQ (stream.synth.synthesized_sample, 192);
    ASSERT_EQ (stream.output.size(), 192u);

    // A flat envelope of 1 with aperiodicity 0 makes a voiced pulse an impulse of sqrt (interval) one sample on.
    const auto peak = indexOfPeak (stream.output);
    EXPECT_EQ (peak, 117u);
    EXPECT_NEAR (stream.output[peak], std::sqrt (233.0 - 116.0), 0.02 * std::sqrt (117.0));
}

TEST (VocoderSynthesizer, AnUnvoicedStreamMakesNoisePulsesAt500HzWithoutAPeriodicPart)
{
    const auto render = [] (double aperiodicity)
    {
        auto stream = std::make_unique<Stream> (44100, 2048, 100);
        stream->play (steady (40, { 0.0, 0.01, aperiodicity }));
        return stream;
    };
    const auto periodic = render (0.0);
    const auto aperiodic = render (1.0);

    const auto& pulses = periodic->pulses;
    ASSERT_GE (pulses.size(), 80u);
    for (size_t i = 1; i < pulses.size(); ++i)
        EXPECT_NEAR ((double) (pulses[i] - pulses[i - 1]), 44100.0 / 500.0, 0.9) << i;
    EXPECT_GT ((double) periodic->synth.last_pulse, 39 * 220.5 - 90.0); // up to the last frame

    // Unvoiced pulses take the whole envelope as noise, whatever the aperiodicity: no periodic part is added.
    ASSERT_GT (periodic->output.size(), 8000u);
    EXPECT_EQ (periodic->output, aperiodic->output);
    EXPECT_GT (*std::max_element (periodic->output.begin(), periodic->output.end()), 0.0);

    // The same frames voiced at 500 Hz do add one: the comparison above could fail.
    Stream voiced (44100, 2048, 100);
    voiced.play (steady (40, { 500.0, 0.01, 0.0 }));
    voiced.output.resize (periodic->output.size());
    EXPECT_NE (voiced.output, periodic->output);
}

TEST (VocoderSynthesizer, SpectralParametersInterpolateBetweenFramesAndClampAperiodicity)
{
    Stream stream (48000, 256, 100);
    const Frame frames[] = { { 200.0, 1.0, 0.0 }, { 200.0, 3.0, 1.0 }, { 200.0, 5.0, 0.5 }, { 200.0, 9.0, 0.5 } };
    for (const auto& frame : frames)
        ASSERT_EQ (stream.add (frame), 1);

    struct Case
    {
        double framePosition, envelope, ratio;
    };
    const double low = 0.001 * 0.001, high = 0.999999999999 * 0.999999999999;
    const Case cases[] = {
        // in time order: every seek releases the slots before its frame
        { 0.0, 1.0, low }, // aperiodicity 0 acts as 0.001
        { 0.25, 1.5, std::pow (0.75 * 0.001 + 0.25 * 0.999999999999, 2.0) },
        { 1.0, 3.0, high }, // on a frame: that frame alone; aperiodicity 1 acts as 0.999999999999
        { 2.0, 5.0, 0.25 },
        { 2.5, 7.0, 0.25 },
        { 3.0, 9.0, 0.25 },  // the newest frame
        { 3.75, 9.0, 0.25 }, // beyond it: the newest frame
    };
    for (const auto& c : cases)
    {
        const auto sample = (std::int64_t) (c.framePosition * 240.0); // 5 ms at 48 kHz
        SeekSynthesizer (sample, &stream.synth);
        GetSpectralParameters (sample, &stream.synth);
        for (const int bin : { 0, 64, 128 })
        {
            EXPECT_DOUBLE_EQ (stream.synth.envelope[(size_t) bin], c.envelope) << "frame " << c.framePosition;
            EXPECT_DOUBLE_EQ (stream.synth.aperiodic_ratio[(size_t) bin], c.ratio) << "frame " << c.framePosition;
        }
    }

    // The seeks released the slots before the newest frame's: it cannot go back to them.
    EXPECT_EQ (stream.synth.read_slot, 3);
    GetSpectralParameters (0, &stream.synth);
    EXPECT_DOUBLE_EQ (stream.synth.envelope[0], 9.0);
}

TEST (VocoderSynthesizer, EachPulseUsesTheRowsOfItsOwnFrames)
{
    // The caller's rows change after every AddParameters; a stream that read them by reference would render every
    // pulse with the newest row. Two streams that differ only in what the caller does with its rows afterwards
    // render the same.
    const auto render = [] (bool overwriteRows)
    {
        Stream stream (44100, 1024, 100);
        std::vector<double> envelope ((size_t) stream.synth.bins()), aperiodicity ((size_t) stream.synth.bins(), 0.1);
        const double* envelopeRow = envelope.data();
        const double* aperiodicityRow = aperiodicity.data();
        for (int frame = 0; frame < 30; ++frame)
        {
            const double f0 = 180.0 + frame;
            std::fill (envelope.begin(), envelope.end(), 1.0 + frame % 3);
            EXPECT_EQ (AddParameters (&f0, 1, &envelopeRow, &aperiodicityRow, &stream.synth), 1);
            if (overwriteRows)
                std::fill (envelope.begin(), envelope.end(), 1000.0);
            stream.drain();
        }
        return stream.output;
    };
    const auto output = render (false);
    ASSERT_GT (output.size(), 5000u);
    EXPECT_EQ (render (true), output);
}

TEST (VocoderSynthesizer, AFullQueueRefusesAFrameAndLocksOnceNothingIsLeftToRender)
{
    struct Case
    {
        const char* what;
        int queueSlots;
        double f0;
    };
    const Case cases[] = {
        { "two slots at 300 Hz: one pulse, which stays the last", 2, 300.0 },
        { "four slots at 10 Hz: no pulse yet", 4, 10.0 },
    };

    for (const auto& c : cases)
    {
        Stream stream (44100, 1024, c.queueSlots);
        for (int i = 0; i < c.queueSlots; ++i)
            ASSERT_EQ (stream.add ({ c.f0 }), 1) << c.what;
        stream.drain();
        ASSERT_EQ (stream.synth.head_slot - stream.synth.read_slot, c.queueSlots) << c.what;
        EXPECT_EQ (IsLocked (&stream.synth), 1) << c.what;

        const Position before (stream.synth);
        const auto pulsesBefore = stream.synth.slot_pulse_samples;
        EXPECT_EQ (stream.add ({ 200.0, 5.0 }), 0) << c.what;
        EXPECT_TRUE (Position (stream.synth) == before) << c.what;
        EXPECT_EQ (stream.synth.slot_pulse_samples, pulsesBefore) << c.what;

        RefreshSynthesizer (&stream.synth);
        Stream fresh (44100, 1024, c.queueSlots);
        EXPECT_TRUE (Position (stream.synth) == Position (fresh.synth)) << c.what;
        EXPECT_EQ (IsLocked (&stream.synth), 0) << c.what;
        EXPECT_TRUE (std::all_of (stream.synth.buffer.begin(), stream.synth.buffer.end(), [] (double v)
                                  { return v == 0.0; }))
            << c.what;

        // And it streams again as a new one does.
        stream.output.clear();
        stream.play (steady (c.queueSlots, { 420.0 }));
        fresh.play (steady (c.queueSlots, { 420.0 }));
        EXPECT_FALSE (stream.output.empty()) << c.what;
        EXPECT_EQ (stream.output, fresh.output) << c.what;
    }
}

TEST (VocoderSynthesizer, RefusedCallsChangeNothing)
{
    Stream stream (44100, 512, 8, 2);
    stream.play (steady (3, { 150.0 }));
    const Position before (stream.synth);

    const double f0[] = { 150.0, 150.0, 150.0 };
    std::vector<double> row ((size_t) stream.synth.bins(), 1.0);
    const double* rows[] = { row.data(), row.data(), row.data() };
    const double* missingRow[] = { row.data(), nullptr };

    EXPECT_EQ (AddParameters (f0, 0, rows, rows, &stream.synth), 0);       // no frame
    EXPECT_EQ (AddParameters (f0, 3, rows, rows, &stream.synth), 0);       // more than a slot holds
    EXPECT_EQ (AddParameters (nullptr, 1, rows, rows, &stream.synth), 0);  // no F0
    EXPECT_EQ (AddParameters (f0, 1, nullptr, rows, &stream.synth), 0);    // no envelope table
    EXPECT_EQ (AddParameters (f0, 2, rows, missingRow, &stream.synth), 0); // a missing row
    EXPECT_TRUE (Position (stream.synth) == before);
    EXPECT_EQ (AddParameters (f0, 2, rows, rows, &stream.synth), 1);
}

TEST (VocoderSynthesizer, DamagedFrameValuesStillRenderFiniteAudio)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Stream stream (44100, 1024, 100);
    stream.play (steady (5, { 200.0 }));
    stream.play ({ { nan }, { inf, nan, nan }, { -120.0, inf, inf }, { 200.0, 0.0, -1.0 } });
    stream.play (steady (10, { 200.0 }));

    ASSERT_GT (stream.output.size(), 2000u);
    EXPECT_TRUE (allFinite (stream.output));
    EXPECT_GT (stream.synth.synthesized_sample, 14 * 220);
}

TEST (VocoderSynthesizer, FramesQueuedSeveralAtATimeRenderAsFramesQueuedOneAtATime)
{
    std::vector<Frame> frames;
    for (int i = 0; i < 24; ++i)
        frames.push_back ({ 160.0, 0.5 + 0.1 * (i % 4), 0.2 });

    Stream single (48000, 1024, 100);
    single.play (frames);

    Stream grouped (48000, 1024, 100, 3);
    for (size_t i = 0; i < frames.size(); i += 3)
    {
        ASSERT_EQ (grouped.addGroup (std::vector<Frame> (frames.begin() + (long) i, frames.begin() + (long) i + 3)), 1);
        grouped.drain();
    }

    // The grouped stream renders later (a slot's pulses come with its last frame); what both rendered agrees.
    ASSERT_GT (grouped.output.size(), 4000u);
    single.output.resize (grouped.output.size());
    for (size_t i = 0; i < grouped.output.size(); ++i)
        ASSERT_NEAR (grouped.output[i], single.output[i], 1e-9) << i;
}

TEST (VocoderSynthesizer, An15HzVoiceWritesNothingOutsideItsArrays)
{
    // 15 Hz at 44.1 kHz puts 2940 samples between pulses, more than the 2048 of the FFT: the noise segment is
    // bounded by the FFT size (the sanitizer fails the run on any write past an array).
    Stream stream (44100, 2048, 100);
    stream.play (steady (200, { 15.0, 1.0, 0.3 }));

    ASSERT_GT (stream.output.size(), 40000u);
    EXPECT_TRUE (allFinite (stream.output));

    // The periodic impulses stand one period apart, each carrying sqrt (2940) of the flat envelope.
    std::vector<size_t> peaks;
    for (size_t i = 0; i < stream.output.size(); ++i)
        if (stream.output[i] > 0.5 * std::sqrt (2940.0))
            peaks.push_back (i);
    ASSERT_GE (peaks.size(), 10u);
    for (size_t i = 1; i < peaks.size(); ++i)
        EXPECT_NEAR ((double) (peaks[i] - peaks[i - 1]), 2940.0, 1.0);
}

TEST (VocoderSynthesizer, CountersPast32BitsKeepRendering)
{
    // At 48 kHz a 5 ms frame is exactly 240 samples, so a stream that starts on a frame near 2^31 samples places its
    // pulses exactly as one that starts at 0, 2^31 - 4800 samples later.
    constexpr std::int64_t twoTo31 = std::int64_t { 1 } << 31;
    constexpr std::int64_t firstFrame = twoTo31 / 240 - 20;

    std::vector<Frame> frames;
    for (int i = 0; i < 60; ++i)
        frames.push_back ({ 140.0 + 30.0 * std::sin (0.3 * i), 1.0 + 0.5 * std::cos (0.2 * i), 0.1 + 0.01 * i });

    Stream early (48000, 1024, 100);
    early.play (frames);

    Stream late (48000, 1024, 100);
    RefreshSynthesizerAt (&late.synth, firstFrame);
    EXPECT_EQ (late.synth.synthesized_sample, firstFrame * 240);
    late.play (frames);

    EXPECT_GT (late.synth.synthesized_sample, twoTo31);
    EXPECT_GT (late.synth.last_pulse, twoTo31 + 8000);
    EXPECT_EQ (late.synth.last_pulse - firstFrame * 240, early.synth.last_pulse);
    ASSERT_EQ (late.output.size(), early.output.size());
    for (size_t i = 0; i < early.output.size(); ++i)
        ASSERT_NEAR (late.output[i], early.output[i], 1e-6) << i;
}
