#pragma once

// The rate and blocks the tests run at where they need no others.
namespace HostSettings
{
inline constexpr double rate = 48000.0;

/** The usual host block, and one of 10 ms at `rate` for tests that count time in blocks. */
inline constexpr int blockSize = 512;
inline constexpr int tenMsBlock = 480;
} // namespace HostSettings
