#pragma once

#include <atomic>

namespace ZuvovIvez
{

/** Values of a track analyzer's atomic `state`.

    Idle: the audio thread may claim the analyzer to append a captured chunk; the map is empty or stale.
    Capturing: the audio thread holds the analyzer for the length of one append; nobody else touches the capture.
    Analysing: one thread off the audio thread (a worker, or a reset, restore or preparation in progress) owns
               capture, chunk list and results.
    Ready: the published map is complete and may be followed by the cleanup tools.
*/
struct AnalyzerState
{
    enum : int
    {
        Idle = 0,
        Capturing = 1,
        Analysing = 2,
        Ready = 3
    };
};

/** What every track analyzer shows beyond the audio thread: its state, the progress of its analysis (0..1), the
    number of regions of its map and how many seconds its capture holds (0 while its rate is unknown). Each is an
    atomic that any thread may read. */
struct AnalyzerStatus
{
    std::atomic<int> state { AnalyzerState::Idle };
    std::atomic<float> progress { 0.0f };
    std::atomic<int> regionCount { 0 };
    std::atomic<float> capturedSeconds { 0.0f };
};

} // namespace ZuvovIvez
