#pragma once

#include "ui/displays/scope/ScopePanel.h"

#include <vector>

/** The mouth-click marks of the de-click view, oldest first. Each stays 1.2 s after its time; the list never holds
    more than its capacity (the newest marks stay), so it stays bounded even when no tick removes marks (safe mode, a
    stopped timer). Its storage is made once: appending and removing allocate nothing. */
class ScopeClickMarkers
{
public:
    static constexpr int capacity = 64;
    static constexpr double lifetimeSeconds = 1.2;

    ScopeClickMarkers();

    /** Removes the marks older than their lifetime, then appends this one unless it is older too, dropping the oldest
        mark when the list is full. */
    void append (const ScopePanel::ClickMarker&, double now);
    /** Removes every mark whose time lies more than its lifetime before now, keeping the order of the rest. */
    void expire (double now);

    const std::vector<ScopePanel::ClickMarker>& items() const noexcept { return markers; }

private:
    std::vector<ScopePanel::ClickMarker> markers;
};
