#pragma once

#include <atomic>
#include <functional>

namespace ZuvovIvez
{

/** Asked by a running analysis every few thousand samples: true when it should give up and leave its analyzer Idle
    (a reset, a new start or the processor's shutdown wants the analyzer back). */
using StopRequest = std::function<bool()>;

/** The exit request of the worker thread that runs the analysis; always false on a thread that is not a worker. */
bool workerThreadExitRequested();

/** The exit request of the worker thread that calls this, as a request that any thread may ask: the tasks an
    analysis fans out to hear their worker's stop through it. Always false when made on a thread that is not a
    worker. */
StopRequest exitRequestOfCallingWorker();

/** Where a running analysis reports its progress and hears a stop request. Once a stop has been heard it stays
    heard. */
class AnalysisCheckpoint
{
public:
    AnalysisCheckpoint (std::atomic<float>& progressToReport, const StopRequest& stopRequest)
        : progress (progressToReport), stop (stopRequest)
    {
    }

    /** True when the analysis is asked to stop. */
    bool stopRequested()
    {
        if (! stopped && stop)
            stopped = stop();

        return stopped;
    }

    /** Reports the progress (0..1), then asks for a stop. */
    bool reach (float value)
    {
        progress.store (value);
        return stopRequested();
    }

private:
    std::atomic<float>& progress;
    const StopRequest& stop;
    bool stopped = false;
};

} // namespace ZuvovIvez
