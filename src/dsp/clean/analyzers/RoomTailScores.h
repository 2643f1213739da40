#pragma once

#include "dsp/clean/analyzers/RoomReverbTime.h"

#include <vector>

namespace ZuvovIvez
{

/** How much each frame looks like a room tail, and how deep each de-room band should cut it. */
struct RoomTailScores
{
    std::vector<float> score;                // 0..1, 0 where no tail is
    std::vector<RoomBands::Bands> bandDepth; // per band, 0 where no tail is
};

/** What the scoring reads of the analysis so far. */
struct RoomTailEvidence
{
    const RoomFrames& frames;
    const std::vector<bool>& speech;
    const std::vector<bool>& tail;
    const RoomLevels& levels;
    const RoomReverbTime& reverbTime;
};

/** Scores every tail frame after speech that lies between (2 - s) x the noise floor and 0.8 x the speech level:
    how well it follows the RT60 decay from the last speech frame, how far it lies below the loudest speech, how soon
    after the offset it comes, and how decay-like its band shapes are (coherent, dynamic, flat, steady, falling);
    band depths follow each band's own decay from the last speech frame and its drop below the loudest. Then the
    sensitivity s (0..1) scales scores and depths by 0.65 + 0.35 s, and a score below 0.12 - 0.07 s becomes 0. */
RoomTailScores scoreRoomTails (const RoomTailEvidence& evidence, float sensitivity, double sampleRate);

} // namespace ZuvovIvez
