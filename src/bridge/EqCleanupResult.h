#pragma once

/** The outcome of one EQ cleanup detection, as an EQ stage keeps it: where the MUD and BOX reductions should sit, how
    far each stands above the voice's spectral tilt, the Q they share, and whether a result is there at all. */
struct EqCleanupResult
{
    float mudHz = 250.0f;
    float boxHz = 800.0f;
    float mudStrengthDb = 0.0f;
    float boxStrengthDb = 0.0f;
    float q = 1.0f;
    bool ready = false;
};
