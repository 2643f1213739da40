#pragma once

#include "util/LatestValueSlot.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

/**
    The Vocal Suite's debug trace, switched on by the environment variable CV_FX_DEBUG=1: on every 200th Vocal Suite
    call of this plug-in instance, starting with the first, the audio thread leaves the mode router's state and the
    selected chain's suite state in a lock-free slot; the processor's timer takes them and prints them to standard
    error. The audio thread itself never writes anything.
*/
class EffectsTrace
{
public:
    struct Snapshot
    {
        int currentMode = 0;
        int targetMode = 0;
        bool crossfading = false;
        const void* core = nullptr;
        bool live = false;
        bool effectOn = false;
        bool characterOn = false;
        float characterPitch = 0.0f;
        float characterMix = 0.0f;
        float characterBody = 0.0f;
        float suiteLevel = 0.0f;
    };

    static constexpr std::uint32_t callsPerLine = 200;

    /** True when CV_FX_DEBUG is "1". Reads the environment: not for the audio thread. */
    static bool requestedByEnvironment();

    void setEnabled (bool shouldTrace) noexcept { enabled.store (shouldTrace, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    /** Audio thread, once per Vocal Suite call: counts the call and, on every 200th, publishes what makeSnapshot
        returns. Nothing at all while the trace is off. */
    template <typename MakeSnapshot>
    void countCall (MakeSnapshot&& makeSnapshot) noexcept
    {
        if (! isEnabled())
            return;
        if (calls.fetch_add (1, std::memory_order_relaxed) % callsPerLine == 0)
            latest.publish (makeSnapshot());
    }

    /** The timer: the latest snapshot not yet taken. */
    std::optional<Snapshot> take() noexcept { return latest.take(); }

    /** The router line and the suite line of a snapshot, each ending in a new line. */
    static std::string format (const Snapshot& snapshot);

private:
    std::atomic<bool> enabled { false };
    std::atomic<std::uint32_t> calls { 0 };
    LatestValueSlot<Snapshot> latest;
};
