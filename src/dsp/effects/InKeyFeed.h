#pragma once

/** What IN KEY harmony follows, given to the LIVE and the POST chain every chunk: the sung pitch and, when it is known,
    the key in force (the chosen one, or the detected one once it is stable). */
struct InKeyFeed
{
    float f0Hz = 0.0f;
    float confidence = 0.0f;
    int key = 0;   // 0 ... 11, the tonic's pitch class (0 = C)
    int scale = 0; // 0 ... 10, an index of the tuning scale table
    bool keyKnown = false;
};
