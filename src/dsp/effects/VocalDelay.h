#pragma once

#include "dsp/effects/LagrangeDelayLines.h"
#include "dsp/effects/LcgNoise.h"
#include "dsp/effects/MemoryOnDemand.h"
#include "dsp/effects/WetGain.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/**
    The Vocal Suite's Delay: echoes of the voice, free in milliseconds or synced to the host tempo, in four
    characters (Digital, Analog, Tape, Slapback) that differ in darkening, saturation, wow and flutter and hiss. The
    repeats feed back through a tilt, a saturation and a band filter; in stereo the width sends the feedback to the
    other side (ping-pong at 1). Ducking lowers the echoes while the voice is loud.

    Mono or stereo. prepare sizes everything (the lines too, unless they are made on demand); process and reset
    neither allocate nor lock.
*/
class VocalDelay
{
public:
    enum Mode : int
    {
        digital = 0,
        analog = 1,
        tape = 2,
        slapback = 3
    };

    struct Params
    {
        bool sync = false;
        int mode = digital;      // 0 ... 3
        float timeMs = 300.0f;   // free time, 1 ... 2000 ms
        int division = 2;        // synced time: 1/4, 1/4., 1/8, 1/8., 1/8T, 1/16
        float feedback = 0.35f;  // 0 ... 0.95
        float tone = 0.5f;       // 0 dark ... 1 bright
        float saturation = 0.0f; // 0 ... 1
        float duck = 0.0f;       // 0 ... 1
        float width = 0.0f;      // 0 own side ... 1 ping-pong
        float mix = 0.3f;        // 0 ... 1

        bool operator== (const Params&) const = default;
    };

    static constexpr int maxChannels = 2;

    /** One delay line per channel (at most two) of 2 s and a bit, every state cleared, the mix follower at mixNow.
        With linesOnDemand the lines are not made here (an earlier preparation's go): wantLines asks for them and
        makeLines makes them; until then a block passes without echoes. Never while makeLines runs. */
    void prepare (double sampleRate, int numChannels, float mixNow, bool linesOnDemand = false);

    /** Audio thread: asks for the lines, when they are made on demand and not made yet. */
    void wantLines() noexcept;

    /** Off the audio thread, never while prepare runs: makes the lines that were asked for, every page written, and
        hands them to the audio thread, whose next block echoes. True when it made them (false also while another
        thread makes them). */
    bool makeLines();

    bool hasLines() const noexcept { return linesMemory.isReady(); }

    /** Lines, filters, modulation and ducking back to silence, the noise back to its seeds; the time then jumps to
        the next block's setting instead of gliding. The mix follower keeps its value. */
    void reset() noexcept;

    /** The block in place: dry voice plus the echoes. Does nothing when the block has more channels than lines. */
    void process (juce::AudioBuffer<float>& block, const Params& params, double hostTempoBpm) noexcept;

    /** The tempo a synced time follows: the host's when it is finite and above 1 BPM, else 120. */
    static double tempoInUse (double hostTempoBpm) noexcept;

    /** The echo time in ms: synced or free, held within 40 ... 160 ms in Slapback. */
    static double echoTimeMs (const Params& params, double hostTempoBpm) noexcept;

    /** The whole-sample delay a time asks for: at least 1 and at most 1.9 s. */
    int targetDelaySamples (double timeMs) const noexcept;

    /** The delay in samples the time glides at now (0 after a reset). */
    double currentDelaySamples() const noexcept { return smoothedDelay; }

    int getNumLines() const noexcept { return numLines; }

private:
    struct Voicing;
    struct ChannelState
    {
        float split = 0.0f, bump = 0.0f, lowPass = 0.0f, highPass = 0.0f;
    };

    Voicing voicingFor (const Params& params, double hostTempoBpm) const noexcept;
    float colour (const Voicing& v, int channel, float echo, float input) noexcept;

    LagrangeDelayLines lines;
    int numLines = 0;
    double sampleRate = 44100.0;
    double maxDelay = 0.0;
    MemoryOnDemand linesMemory;

    std::array<ChannelState, maxChannels> channels {};
    std::array<LcgNoise, maxChannels> noise { LcgNoise (0x13579BDFu), LcgNoise (0x2468ACE1u) };
    std::array<double, 2> lfoPhases {};
    double smoothedDelay = 0.0;
    WetGain wetGain;
    bool dirty = true; // something may differ from the reset state
    float timeCoefficient = 0.0f;
};
