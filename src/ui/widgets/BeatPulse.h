#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The host's beat as the header and the Vocal Tools window animate it, followed once per tick of their timers: a
    pulse that jumps to 1 on every beat and dies away as exp(-3.5 x phase) through it, smoothed so that it rises
    quickly (0.65 of the way per tick) and falls slowly (0.22 of the way). Message thread only. */
class BeatPulse
{
public:
    /** A transport snapshot, as the processor stored it. */
    struct Snapshot
    {
        double bpm = 0.0;
        double ppqPosition = 0.0;
        bool isPlaying = false;
        juce::uint32 captureTimeMs = 0; // the millisecond counter when the snapshot was taken
    };

    using Provider = std::function<Snapshot()>;

    /** The snapshot's beat phase (0..1) at the millisecond counter `nowMs`, or a negative value when there is no
        fresh beat: the transport is stopped, the tempo is 1 bpm or less, or the snapshot was taken more than 249 ms
        before `nowMs` (one stamped after it counts as very old). */
    static double phaseAt (const Snapshot& snapshot, juce::uint32 nowMs) noexcept;

    /** One tick: takes the provider's snapshot (none when the provider is empty), then reads the UiClock, so that a
        snapshot stamped while the tick runs is fresh, and moves the pulse toward the beat's. */
    void follow (const Provider& provider);

    float getPulse() const noexcept { return pulse; }
    /** Where in the beat the last tick was (0 without a beat). */
    double getPhase() const noexcept { return phase; }
    /** Whether the last tick found a fresh beat. */
    bool isValid() const noexcept { return valid; }

private:
    float pulse = 0.0f;
    double phase = 0.0;
    bool valid = false;
};
