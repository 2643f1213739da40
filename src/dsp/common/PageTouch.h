#pragma once

#include <cstddef>
#include <vector>

/**
    Brings memory in before the audio thread writes it.

    The first write to a page of freshly allocated memory costs the writing thread a minor page fault: a trip into
    the kernel of tens of microseconds. Allocating, reserving, or clearing a buffer the framework already marks as
    clear does not write its pages, so preparation calls these on everything the block callback will write: audio
    buffers, vectors it appends to within their reserved capacity, rings held by value. The bytes keep their values,
    and other threads may use the memory meanwhile. They may take a while: never call them on the audio thread.
*/
namespace PageTouch
{
/** Every page that holds part of the byte range becomes present and writable. */
void touch (const void* data, std::size_t bytes) noexcept;

/** A vector's whole reserved storage, also the room beyond its size that later appends will write. */
template <typename T, typename Allocator>
void touchCapacity (const std::vector<T, Allocator>& vector) noexcept
{
    touch (vector.data(), vector.capacity() * sizeof (T));
}

/** Every channel of an audio buffer (any type with getNumChannels, getNumSamples and getReadPointer); its
    cleared flag stays as it was. */
template <typename Buffer>
void touchChannels (const Buffer& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        touch (buffer.getReadPointer (ch), (std::size_t) buffer.getNumSamples() * sizeof (*buffer.getReadPointer (ch)));
}

/** An object with everything it holds by value (a sample FIFO's ring, a meter's windows). */
template <typename T>
void touchObject (const T& object) noexcept
{
    touch (&object, sizeof (T));
}
} // namespace PageTouch
