/*
 * Keeps the click marks in the order they were appended. append expires old marks first, so a mark
 * is dropped for space only while 64 others are still live.
 */
#include "ui/displays/scope/ScopeClickMarkers.h"

#include <algorithm>

namespace
{
bool isExpired (const ScopePanel::ClickMarker& marker, double now) noexcept
{
    return now - marker.time > ScopeClickMarkers::lifetimeSeconds;
}
} // namespace

ScopeClickMarkers::ScopeClickMarkers()
{
    markers.reserve (capacity);
}

void ScopeClickMarkers::append (const ScopePanel::ClickMarker& marker, double now)
{
    expire (now);
    if (isExpired (marker, now))
        return;
    // Erasing before push_back keeps the size within the reserved 64, so the vector never
    // reallocates.
    if ((int) markers.size() >= capacity)
        markers.erase (markers.begin());
    markers.push_back (marker);
}

void ScopeClickMarkers::expire (double now)
{
    markers.erase (std::remove_if (markers.begin(), markers.end(), [now] (const ScopePanel::ClickMarker& marker)
                                   { return isExpired (marker, now); }),
                   markers.end());
}
