#pragma once

#include <algorithm>
#include <atomic>

// Readings of one raw parameter slot (RawParamCache): safe on the audio thread.

inline float valueOf (const std::atomic<float>* slot) noexcept { return slot->load (std::memory_order_relaxed); }

/** A switch is on from half-way up. */
inline bool isOn (const std::atomic<float>* slot) noexcept { return valueOf (slot) >= 0.5f; }

/** The index of a choice. */
inline int choiceOf (const std::atomic<float>* slot) noexcept { return (int) valueOf (slot); }

inline float clampedValueOf (const std::atomic<float>* slot, float low, float high) noexcept
{
    return std::clamp (valueOf (slot), low, high);
}
