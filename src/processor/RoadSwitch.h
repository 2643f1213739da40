#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/**
    Switches between roads of different latency without a click. The mode (LIVE or POST) and, in POST, the tuning
    stretcher decide stages outside the two chains (the cleanup's lookahead tools, the tuning road, the limiter's
    lookahead) and with them the latency. These cannot run both ways at once, so no crossfade can line the two roads
    up: the old road's output fades out over 2 ms, ending exactly at the end of a chunk, the new road takes over at
    the next chunk, stays silent while the jump where its road changed passes the stages after it, and fades in over
    2 ms (the mode router's own 15 ms crossfade between the chains runs beneath it). A road that puts the stretcher in
    is first fed for the stretcher's latency while the old road is still heard, so the new road starts with the voice
    and not with the stretcher's silence.

    Audio thread only, apart from `settleOn`, which runs while processing is held off.
*/
class RoadSwitch
{
public:
    struct Road
    {
        int mode = 1;           // ModeRouter::Mode
        bool stretched = false; // POST with tuning on: the stretcher is in the road

        bool operator== (const Road& other) const noexcept { return mode == other.mode && stretched == other.stretched; }
        bool operator!= (const Road& other) const noexcept { return ! (*this == other); }
    };

    /** Sets the fade length for the rate; the road is settled on afterwards. */
    void prepare (double sampleRate) noexcept;

    /** Rests on the road at once, with nothing pending. */
    void settleOn (Road road) noexcept;

    /** The road of a mode and the tuning switch: the stretcher is in it in POST with tuning on. */
    static Road of (int mode, bool tuningOn) noexcept { return { mode, mode != 0 && tuningOn }; }

    /** Once per chunk, before the settings reach the engine: takes the road the parameters ask for (with the samples
        it must be fed before it can be heard) and returns the road this chunk runs. */
    Road begin (Road wanted, int leadSamples, int chunkLength) noexcept;

    /** Whether this chunk is the first of a new road. */
    bool switched() const noexcept { return switchedNow; }

    /** Keeps the new road silent for its first samples: as long as the jump where it changed takes to come out. */
    void holdSilence (int samples) noexcept { silenceLeft = std::max (0, samples); }

    /** Whether the road asked for puts the stretcher in while the road in force does not: it is being fed. */
    bool feedingStretcher() const noexcept { return wanted.stretched && ! inForce.stretched; }

    /** After the chunk has run: fades its output as the switch requires, and takes the road asked for once the old
        road has faded out. */
    void fade (juce::AudioBuffer<float>& processed) noexcept;

private:
    float gainAt (int fadePosition) const noexcept; // the sine fade's gain, 0 ... 1
    static void applyGain (juce::AudioBuffer<float>& processed, int start, int numSamples, float gain) noexcept;

    Road inForce, wanted, lastRun;
    int fadeLength = 96;
    int position = 96; // samples into the fade-in; fadeLength: fully heard
    int leadLeft = 0;
    int silenceLeft = 0;
    int chunkLength = 0;
    bool switchedNow = false;
};
