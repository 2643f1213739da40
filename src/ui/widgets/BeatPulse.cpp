#include "ui/widgets/BeatPulse.h"

#include "ui/common/UiClock.h"

#include <cmath>

namespace
{
constexpr juce::uint32 freshForMs = 249;
constexpr float riseShare = 0.65f;
constexpr float fallShare = 0.22f;
} // namespace

double BeatPulse::phaseAt (const Snapshot& snapshot, juce::uint32 nowMs) noexcept
{
    // Unsigned: the age is right across the counter's wrap, and a snapshot from the future is very old.
    const auto age = nowMs - snapshot.captureTimeMs;
    if (! snapshot.isPlaying || snapshot.bpm <= 1.0 || age > freshForMs)
        return -1.0;
    const auto position = snapshot.ppqPosition + snapshot.bpm / 60.0 * (double) age / 1000.0;
    return position - std::floor (position);
}

void BeatPulse::follow (const Provider& provider)
{
    phase = -1.0;
    if (provider)
    {
        const auto snapshot = provider(); // before the clock: see phaseAt
        phase = phaseAt (snapshot, UiClock::current().millisecondCounter());
    }
    valid = phase >= 0.0;
    if (! valid)
        phase = 0.0;

    const auto target = valid ? (float) std::exp (-3.5 * phase) : 0.0f;
    pulse += (target - pulse) * (target > pulse ? riseShare : fallShare);
}
