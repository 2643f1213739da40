#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace ZuvovIvez
{

/** Holds an analyzer's finished map as an immutable snapshot behind an atomic pointer.

    The audio thread reads a snapshot by pinning it (wait-free in practice, never allocating, locking or freeing);
    pins may nest. Every other thread reads under `read` and replaces the snapshot with `publish`, which frees the
    old snapshot only once the audio thread can no longer hold it. A snapshot never changes once published.
*/
template <typename Map>
class PublishedMap
{
public:
    PublishedMap() : current (new Map()) {}
    ~PublishedMap() { delete current.load(); }

    PublishedMap (const PublishedMap&) = delete;
    PublishedMap& operator= (const PublishedMap&) = delete;

    /** Audio thread only: returns the current snapshot and keeps it alive until the matching `unpin`. */
    const Map* pin() const noexcept
    {
        if (pinDepth++ > 0)
            return pinned;

        auto* map = current.load();

        for (;;)
        {
            audioHazard.store (map);
            auto* latest = current.load();

            if (latest == map)
                break;

            map = latest;
        }

        pinned = map;
        return map;
    }

    /** Audio thread only: releases one `pin`. */
    void unpin() const noexcept
    {
        if (--pinDepth == 0)
        {
            pinned = nullptr;
            audioHazard.store (nullptr);
        }
    }

    /** Not on the audio thread: installs a new snapshot and frees the old one once the audio thread has let go. */
    void publish (std::unique_ptr<Map> next)
    {
        if (next == nullptr)
            next = std::make_unique<Map>();

        const std::lock_guard<std::mutex> lock (writerMutex);
        auto* old = current.exchange (next.release());

        while (audioHazard.load() == old)
            std::this_thread::sleep_for (std::chrono::microseconds (100));

        delete old;
    }

    /** Not on the audio thread: calls fn with the current snapshot, which stays valid for the call. */
    template <typename Fn>
    decltype (auto) read (Fn&& fn) const
    {
        const std::lock_guard<std::mutex> lock (writerMutex);
        return fn (static_cast<const Map&> (*current.load()));
    }

private:
    std::atomic<Map*> current;
    mutable std::atomic<const Map*> audioHazard { nullptr };
    mutable int pinDepth = 0;            // touched by the audio thread only
    mutable const Map* pinned = nullptr; // touched by the audio thread only
    mutable std::mutex writerMutex;
};

/** Audio-thread view of a pinned snapshot; null when the analyzer's map is not Ready. */
template <typename Map>
class PinnedMap
{
public:
    PinnedMap() = default;
    explicit PinnedMap (const PublishedMap<Map>& source) noexcept : owner (&source), map (source.pin()) {}
    ~PinnedMap() { release(); }

    PinnedMap (PinnedMap&& other) noexcept : owner (other.owner), map (other.map)
    {
        other.owner = nullptr;
        other.map = nullptr;
    }
    PinnedMap& operator= (PinnedMap&&) = delete;
    PinnedMap (const PinnedMap&) = delete;
    PinnedMap& operator= (const PinnedMap&) = delete;

    const Map* get() const noexcept { return map; }
    const Map* operator->() const noexcept { return map; }
    explicit operator bool() const noexcept { return map != nullptr; }

private:
    void release() noexcept
    {
        if (owner != nullptr)
            owner->unpin();

        owner = nullptr;
        map = nullptr;
    }

    const PublishedMap<Map>* owner = nullptr;
    const Map* map = nullptr;
};

} // namespace ZuvovIvez
