/*
 * Turns each tick's level and peak into a judged frame and advances the pass's clocks. A push
 * measures first, storing the level in a ring and testing it for voice, and only then counts time,
 * so a voiced frame falls inside its own hang-over. Unvoiced frames feed the noise floor that
 * raises the threshold for later ones. A pass needs start() before its first push.
 */
#include "ui/auto/AutoListenWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minimumLinear = 1.0e-6f;
constexpr double longestFrameSeconds = 0.25; // a stalled timer adds no more than this per frame
constexpr double hangOverSeconds = 0.6;
constexpr double recentSeconds = 1.1;
constexpr int youngFrameCount = 12;

float decibels (float linear)
{
    // The -100 dB limit also keeps every measured level above the -119 dB mark, so a floor taken
    // from one counts as measured.
    return std::max (20.0f * std::log10 (linear), -100.0f);
}
} // namespace

void AutoListenWindow::start (double requiredVoiced, double limitSeconds, double now)
{
    armed = true;
    requiredVoicedSeconds = requiredVoiced;
    maxSeconds = limitSeconds;
    startTime = now;
    hasLastTime = false;
    lastTime = 0.0;
    hasVoiced = false;
    lastVoicedTime = 0.0;
    voicedSeconds = 0.0;
    noiseFloorDb = noFloorDb;
    writeIndex = 0;
    count = 0;
}

AutoListenFrame AutoListenWindow::push (float level, float peak, double now)
{
    AutoListenFrame frame;
    if (! armed)
        return frame;

    if (startTime <= 0.0)
        startTime = now;

    // The first push has no predecessor and adds no time; a clock that steps back adds 0 rather
    // than a negative span.
    frame.dt = hasLastTime ? std::clamp (now - lastTime, 0.0, longestFrameSeconds) : 0.0;
    lastTime = now;
    hasLastTime = true;

    frame.valid = std::isfinite (level) && std::isfinite (peak) && level > minimumLinear && peak > minimumLinear;
    if (frame.valid)
        measure (frame, level, peak, now);

    // Tested for silent or invalid frames too, so short pauses between words still add voice time.
    frame.counted = hasVoiced && now - lastVoicedTime <= hangOverSeconds;
    if (frame.counted)
        voicedSeconds += frame.dt;

    // Disarming here means one frame per pass reports `finished`; later pushes return the empty
    // frame.
    frame.finished = voicedSeconds >= requiredVoicedSeconds || std::max (now - startTime, 0.0) >= maxSeconds;
    if (frame.finished)
        armed = false;

    return frame;
}

void AutoListenWindow::measure (AutoListenFrame& frame, float level, float peak, double now)
{
    frame.levelDb = decibels (level);
    frame.peakDb = decibels (peak);
    frame.crestDb = std::clamp (frame.peakDb - frame.levelDb, 0.0f, 36.0f);
    frame.weight = std::clamp ((frame.levelDb + 54.0f) / 32.0f, 0.0f, 1.0f);

    levelsDb[(size_t) writeIndex] = frame.levelDb;
    times[(size_t) writeIndex] = now;
    writeIndex = (writeIndex + 1) % ringSize;
    count = std::min (count + 1, ringSize);

    // The level is already in the ring, so the spread includes this frame, while the floor still
    // comes from earlier frames alone.
    frame.voiced = isVoiced (frame, now);
    if (frame.voiced)
    {
        lastVoicedTime = now;
        hasVoiced = true;
    }
    else
    {
        trackNoiseFloor (frame.levelDb);
    }
}

bool AutoListenWindow::isVoiced (const AutoListenFrame& frame, double now)
{
    int recent = 0;
    float loudest = -1000.0f, quietest = 1000.0f;
    for (int i = 0; i < count; ++i)
    {
        if (now - times[(size_t) i] > recentSeconds)
            continue;
        ++recent;
        loudest = std::max (loudest, levelsDb[(size_t) i]);
        quietest = std::min (quietest, levelsDb[(size_t) i]);
    }

    // Until the recent history is long enough to show movement, the 2 dB spread is not demanded;
    // after that a steady tone counts as unvoiced.
    const bool young = recent < youngFrameCount || now - startTime < recentSeconds;
    const bool moving = loudest - quietest >= 2.0f || young;
    // A floor of -50 dB gives a threshold of -44 dB; one of -70 dB leaves it at -58 dB.
    const float threshold = isMeasuredFloor (noiseFloorDb) ? std::max (noiseFloorDb + 6.0f, -58.0f) : -58.0f;

    return frame.crestDb > 2.0f && moving && frame.levelDb > threshold && frame.peakDb > -52.0f;
}

void AutoListenWindow::trackNoiseFloor (float levelDb)
{
    // The floor falls quickly and rises slowly: from -70 dB, a -40 dB frame counts as -58 dB and
    // lifts it by 0.72 dB.
    if (! isMeasuredFloor (noiseFloorDb))
        noiseFloorDb = levelDb;
    else if (levelDb < noiseFloorDb)
        noiseFloorDb += (levelDb - noiseFloorDb) * 0.35f;
    else
        noiseFloorDb += (std::min (noiseFloorDb + 12.0f, levelDb) - noiseFloorDb) * 0.06f;
}
