#pragma once

#include "bridge/AnalyzerStatus.h"
#include "dsp/clean/analyzers/CaptureStore.h"
#include "dsp/clean/analyzers/ChunkPos.h"
#include "dsp/clean/analyzers/PublishedMap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZuvovIvez
{

/** What the four track analyzers share: the status, whose atomic state hands the analyzer between threads, the mono
    capture of played audio with its chunk records, and the capture sizing.

    The played audio goes into a CaptureStore, which only exists while it is wanted: preparation sizes nothing, and
    the processor hands a store (shared by every analyzer that gets it at the same moment) to the Idle analyzers once
    the Clean section is on. An analysis copies the store into `capture` and `chunks` when it takes the analyzer.

    Ownership rules:
    - the audio thread claims an Idle analyzer (Idle -> Capturing) for the length of one append and gives it back;
    - every other thread takes the analyzer (-> Analysing) before it touches capture, chunks, store or results,
      waiting out an append in progress, and leaves it Idle or Ready when done;
    - the one exception is sizing the capture of a Ready analyzer whose map stays: the audio thread neither appends
      to nor reads the capture of a Ready analyzer, so the sizing thread raises `sizingReadyCapture` instead of
      taking it and the map stays in use; a claim waits until the flag is lowered;
    - only an Idle analyzer holds a store; every way out of Idle lets go of it, and a store is freed (off the audio
      thread) by the last analyzer that lets go. Every way back to Idle keeps the audio played so far in a store of
      its own with room for the rest of the minute, so that an analysis that ended without a map, was stopped or was
      reset can run again on it; a media run's audio goes, and so does everything at a new preparation.
*/
struct TrackAnalyzerBase : AnalyzerStatus
{
    TrackAnalyzerBase() = default;
    virtual ~TrackAnalyzerBase() = default;

    TrackAnalyzerBase (const TrackAnalyzerBase&) = delete;
    TrackAnalyzerBase& operator= (const TrackAnalyzerBase&) = delete;

    double sampleRate = 44100.0; // rate of the capture and of every map position
    int numChannels = 2;         // channels of the bus the capture came from (1 for media)
    int64_t captureLimit = 0;    // capture capacity in samples
    std::vector<float> capture;  // mono capture, while the analyzer is taken (an Idle one captures into its store)
    std::vector<ChunkPos> chunks;
    int64_t captureLen = 0;         // valid samples in the capture (or the store); written through setCaptureLength
    bool captureHoldsMedia = false; // the capture holds a media run's audio, not played audio

    static constexpr double captureSeconds = 60.0;

    //==============================================================================
    /** Audio thread: appends one chunk to every analyzer of the list that is Idle and holds a store, once per store,
        when the chunk fits; `right` is null for a one-channel chunk. Never allocates or waits. Returns to how many
        analyzers it was appended. */
    static int appendChunkToIdle (TrackAnalyzerBase* const* analyzers, int count, const float* left, const float* right,
                                  int numSamples, int64_t transportPos) noexcept;

    /** Audio thread: `appendChunkToIdle` for this analyzer alone (and so for every analyzer that shares its store).
        Returns true when the chunk was appended. */
    bool appendChunk (const float* left, const float* right, int numSamples, int64_t transportPos) noexcept;

    /** Off the audio thread: every Idle analyzer of the list without a store gets one, sized for its prepared rate
        (and both channels for a click analyzer on a stereo bus); those that get one in the same call share it. The
        store is made before any analyzer is taken, so each is held only for the moment of the hand-over. Returns
        how many got one. */
    static int provideCaptureStores (TrackAnalyzerBase* const* analyzers, int count);

    /** Whether this analyzer would take a store now (Idle, none held); a hint for other threads. */
    bool wantsCaptureStore() const noexcept;

    /** Whether the analyzer captures into a store now (any thread). */
    bool holdsCaptureStore() const noexcept { return liveStore.load() != nullptr; }

    bool isReady() const noexcept { return state.load() == AnalyzerState::Ready; }

    /** By the thread that owns the capture: its valid length, published with the rate as `capturedSeconds`. */
    void setCaptureLength (int64_t length) noexcept
    {
        captureLen = length;
        capturedSeconds.store (sampleRate > 0.0 ? static_cast<float> (static_cast<double> (length) / sampleRate) : 0.0f);
    }

    //==============================================================================
    // Off the audio thread.

    /** Sizes the capture for 60 s at the new rate and empties it (a store is let go of: the next one is made for
        the new size when it is wanted); a Ready map survives when the rate moved by less
        than 0.1 Hz, published throughout, otherwise the results are discarded and the analyzer becomes Idle. An
        Analysing analyzer is left untouched. */
    void prepareForCapture (double newSampleRate, int channelCount);

    /** Takes the analyzer for a worker whatever its state (waiting out an append), with the store's audio as its
        capture; returns the previous state. */
    int beginAnalysis();

    /** Takes the analyzer for a worker only when it is Idle, with the store's audio as its capture. */
    bool tryBeginAnalysis();

    /** An analysis that ends without a map: Analysing -> Idle with an emptied capture. Returns false
        when the analyzer was not Analysing. */
    bool endAnalysisIdle();

    /** A worker's media run, while it holds the analyzer Analysing: the media audio (one channel at `rate`) and
        its chunk records replace the capture, the map is emptied and the capture limit set for 60 s at that rate. */
    void installMediaCapture (std::vector<float>&& mono, std::vector<ChunkPos>&& mediaChunks, double rate);

    /** True when the capture holds at least half a second at a known rate. */
    bool holdsAnalysableCapture() const noexcept;

    /** Discards the results and leaves the analyzer Idle with the played capture (its workers must have been
        stopped). */
    void resetToIdle();

    /** Restore of an absent map: an analyzer that is not Analysing returns to Idle with empty results and the played
        capture. Returns false when the analyzer was Analysing and so was left alone. */
    bool restoreEmpty();

protected:
    static constexpr int notClaimed = -1;

    /** Takes the analyzer (-> Analysing), waiting out an append and a sizing of a Ready capture; with
        skipAnalysing an Analysing analyzer is not taken and notClaimed is returned. Otherwise returns the previous
        state. */
    int claim (bool skipAnalysing);

    /** Back to Idle with empty results and the played capture, re-reserved; the caller holds the claim. */
    void returnToIdle();

    /** Lets go of the store and frees the capture and chunk list; the caller holds the claim. */
    virtual void resetCaptureStorage();

    /** Back to Idle: the played capture and its chunk records go into a store of their own, sized for
        `captureLimit`, which the analyzer holds; a media run's audio (or no audio) is let go of instead
        (resetCaptureStorage). The caller holds the claim. */
    void keepPlayedCaptureStorage();

    /** Puts the kept channel captures into the store (click analyzer). */
    virtual void keepChannelCaptures (CaptureStore& /*store*/) const {}

    /** Forgets the per-channel captures, which do not hold media audio (click analyzer). */
    virtual void forgetChannelCaptures() {}

    /** Whether the store must hold both channels of stereo chunks (click analyzer on a stereo bus). */
    virtual bool capturesChannels() const noexcept { return false; }

    /** Copies the store's channel captures (click analyzer); the caller holds the claim. */
    virtual void copyChannelCaptures (const CaptureStore& /*store*/) {}

    /** The analyzer is taken for an analysis: the store's audio becomes `capture` and `chunks`, and the store is let
        go of. The caller holds the claim. */
    void takeCaptureFromStore();

    /** Replaces the published map by an empty one; the caller holds the claim. */
    virtual void discardMap() = 0;

private:
    std::atomic<bool> sizingReadyCapture { false };
    std::shared_ptr<CaptureStore> captureStore;       // changed only under a claim (-> Analysing)
    std::atomic<CaptureStore*> liveStore { nullptr }; // the same store, as the audio thread reads it

    /** Hands the store to the analyzer when it is still Idle, sized for it and without one. */
    bool attachCaptureStore (const std::shared_ptr<CaptureStore>& store);

    /** Sizes the capture of a Ready analyzer whose rate moved by less than 0.1 Hz without taking it, so that its
        map stays published. Returns false, having touched nothing, for any other analyzer. */
    bool sizeCaptureKeepingReadyMap (double newSampleRate, int channelCount);

    /** Stores the capture's rate, channels and 60 s limit; the caller owns the capture. */
    void setCaptureFormat (double newSampleRate, int channelCount) noexcept;
};

/** A track analyzer with its published map. */
template <typename Map>
struct TrackAnalyzer : TrackAnalyzerBase
{
    PublishedMap<Map> map;

    /** Audio thread: the published map while the analyzer is Ready, else an empty view. */
    PinnedMap<Map> pinReadyMap() const noexcept
    {
        if (! isReady())
            return {};

        return PinnedMap<Map> (map);
    }

    /** Audio thread: whatever map is published (possibly stale or empty), for statistics. */
    PinnedMap<Map> pinMap() const noexcept { return PinnedMap<Map> (map); }

    /** The analysis's last step, by the thread that owns the Analysing analyzer: publishes the map at the
        analyzer's rate, then the region count, progress 1 and, last, Ready. */
    void publishResult (std::unique_ptr<Map> result)
    {
        if (result == nullptr)
            result = std::make_unique<Map>();

        result->sampleRate = sampleRate;
        const auto count = static_cast<int> (result->regions.size());
        map.publish (std::move (result));
        regionCount.store (count);
        progress.store (1.0f);
        state.store (AnalyzerState::Ready);
    }

    /** Restore of a saved map (null when the record was refused), already at the rate it is to be used at:
        installs it with its rate, region count, progress 1 and, last, Ready. An Analysing analyzer is skipped, and
        a refused record changes nothing. */
    enum class RestoreResult
    {
        restored,
        skippedAnalysing,
        refused
    };

    RestoreResult restoreMap (std::unique_ptr<Map> restored)
    {
        if (restored == nullptr)
            return RestoreResult::refused;

        if (claim (true) == notClaimed)
            return RestoreResult::skippedAnalysing;

        takeCaptureFromStore();
        const auto count = static_cast<int> (restored->regions.size());
        sampleRate = restored->sampleRate;
        setCaptureLength (captureLen);
        map.publish (std::move (restored));
        regionCount.store (count);
        progress.store (1.0f);
        state.store (AnalyzerState::Ready);
        return RestoreResult::restored;
    }

protected:
    void discardMap() override
    {
        auto empty = std::make_unique<Map>();
        empty->sampleRate = sampleRate;
        map.publish (std::move (empty));
    }
};

} // namespace ZuvovIvez
