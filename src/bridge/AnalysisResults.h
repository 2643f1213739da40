#pragma once

#include <atomic>

namespace ZuvovIvez
{

/** What the room, noise and click analyses measured and suggest, as the editor sees them: read-only views of the
    analyzers' own atomics. A worker writes them before it makes its analyzer Ready, so they are the result of that
    analysis only while the analyzer is Ready. */
struct AnalysisResults
{
    struct Room
    {
        const std::atomic<float>& amount;      // suggested cleanDeroomAmount
        const std::atomic<float>& tailMs;      // suggested cleanDeroomTailMs
        const std::atomic<float>& rt60Seconds; // the measured mean RT60
    };

    struct Noise
    {
        const std::atomic<float>& amount;   // suggested cleanDenoiseAmount
        const std::atomic<float>& presence; // suggested cleanDenoisePresence
        const std::atomic<float>& smoothMs; // suggested cleanDenoiseSmoothMs
        const std::atomic<float>& snrDb;    // the measured signal-to-noise ratio
    };

    struct Click
    {
        const std::atomic<float>& sensitivity; // suggested cleanClickSensitivity
    };

    Room room;
    Noise noise;
    Click click;
};

} // namespace ZuvovIvez
