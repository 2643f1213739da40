#pragma once

/** The dynamics overlay's smoothed gain reduction and its history, kept by the scope's tick. */
struct ScopeDynamicsHistory
{
};
