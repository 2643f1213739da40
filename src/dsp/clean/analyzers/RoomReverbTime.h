#pragma once

#include "dsp/clean/analyzers/RoomLevels.h"

#include <vector>

namespace ZuvovIvez
{

/** The room's reverberation time (RT60) as the room analysis estimates it. */
struct RoomReverbTime
{
    static constexpr float unmeasuredSeconds = 0.3f; // a band without a measured decay

    RoomBands::Bands bandSeconds { unmeasuredSeconds, unmeasuredSeconds, unmeasuredSeconds, unmeasuredSeconds };
    float averageSeconds = unmeasuredSeconds; // mean of the four bands
};

/** Times the decay of every band after each speech offset (a first non-speech frame, louder than twice the noise
    floor): the frames until the band's envelope falls below 0.368 of its value at the offset or below 1.5 times the
    band's floor, within 0.5 s, and not cut short by a new onset (a frame 2.5 times louder than the one before).
    That time x 13.8 counts as an RT60 when it lies between 0.03 and 5 s; each band takes the middle of its sorted
    estimates (the upper one of an even count). */
RoomReverbTime estimateReverbTime (const RoomFrames& frames, const std::vector<bool>& speech, const RoomLevels& levels,
                                   double sampleRate);

} // namespace ZuvovIvez
