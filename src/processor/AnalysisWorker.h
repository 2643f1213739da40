#pragma once

#include "bridge/TrackMediaInfo.h"
#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"
#include "dsp/clean/media/TrackMediaGathering.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The words in which a worker's thread log tells its run. */
struct AnalysisThreadLogWords
{
    const char* heading;      // "RoomOfflineThread"
    const char* itemsLine;    // follows "Priority1: " and the number of items
    const char* callingLine;  // precedes the sample count before the analysis
    const char* returnedLine; // precedes the state after the analysis
    const char* exceptionTag; // precedes "EXCEPTION: " and "UNKNOWN EXCEPTION"
    bool logsItems;           // a line per item read and one after the read
    const char* fallbackLine; // written after the played capture's turn; null: the text gathered is dropped
};

/**
    One run of one track analysis on a thread of its own. It reads the kind's media list, when it holds items,
    into the analyzer's capture at the processor's rate (and empties the list once it was read whole); otherwise it
    keeps the audio played into the capture. Then it analyses and leaves the analyzer Idle unless the analysis made
    it Ready. Its starter has made the analyzer Analysing; an exit request ends the read between blocks and the
    analysis at its next checkpoint, and the analyzer returns to Idle.
*/
class AnalysisWorker : public juce::Thread
{
public:
    struct Job
    {
        ZuvovIvez::TrackAnalyzerBase& analyzer;
        std::vector<TrackMediaInfo>* media = nullptr; // the kind's media list; null for the played capture only
        double rate = 0.0;                            // the processor's rate when the run started
        MediaChunkLayout layout = MediaChunkLayout::onePerItem;
        FrameRounding rounding = FrameRounding::nearest;
        bool reportsReadProgress = false;
        const AnalysisThreadLogWords* logWords = nullptr;            // null: no thread log
        std::function<void (const ZuvovIvez::StopRequest&)> analyse; // hears this worker's exit request
        std::function<void (const juce::String&)> noteStatus;        // a line for the user about the run
    };

    AnalysisWorker (const juce::String& name, Job jobToRun);

    void run() override;

    static constexpr const char* cutAtLimitStatus = "The track's media run longer than 20 minutes; the analysis used "
                                                    "the first 20 minutes";
    static constexpr const char* unreadableMediaStatus = "The track's media files could not be read: check that they "
                                                         "are still where the project says, or play the track and "
                                                         "analyse again";

private:
    Job job;
};
