#pragma once

#include "bridge/AnalyzerStatus.h"
#include "dsp/clean/analyzers/ChunkPos.h"
#include "dsp/clean/analyzers/PublishedMap.h"
#include "dsp/common/PageTouch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZuvovIvez
{

/** What the four track analyzers share: the status, whose atomic state hands the analyzer between threads, the mono
    capture of played audio with its chunk records, and the capture sizing.

    Ownership rules:
    - the audio thread claims an Idle analyzer (Idle -> Capturing) for the length of one append and gives it back;
    - every other thread takes the analyzer (-> Analysing) before it touches capture, chunks or results, waiting
      out an append in progress, and leaves it Idle or Ready when done;
    - the one exception is sizing the capture of a Ready analyzer whose map stays: the audio thread neither appends
      to nor reads the capture of a Ready analyzer, so the sizing thread raises `sizingReadyCapture` instead of
      taking it and the map stays in use; a claim waits until the flag is lowered;
    - every path back to Idle leaves the capture reserved for its limit with every page touched, so appends never
      allocate or fault. The audio played so far stays, so that an analysis that ended without a map, was stopped
      or was reset can run again on it; a media run's audio goes, and so does everything at a new preparation.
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
    std::vector<float> capture;  // mono capture
    std::vector<ChunkPos> chunks;
    int64_t captureLen = 0;         // valid samples in the capture; written through setCaptureLength
    bool captureHoldsMedia = false; // the capture holds a media run's audio, not played audio

    static constexpr double captureSeconds = 60.0;

    //==============================================================================
    /** Audio thread: appends one chunk when the analyzer is Idle and the chunk fits the reserved capture and chunk
        list; `right` is null for a one-channel chunk. Returns true when the chunk was appended. */
    bool appendChunk (const float* left, const float* right, int numSamples, int64_t transportPos) noexcept;

    bool isReady() const noexcept { return state.load() == AnalyzerState::Ready; }

    /** By the thread that owns the capture: its valid length, published with the rate as `capturedSeconds`. */
    void setCaptureLength (int64_t length) noexcept
    {
        captureLen = length;
        capturedSeconds.store (sampleRate > 0.0 ? static_cast<float> (static_cast<double> (length) / sampleRate) : 0.0f);
    }

    //==============================================================================
    // Off the audio thread.

    /** Sizes the capture for 60 s at the new rate and empties it; a Ready map survives when the rate moved by less
        than 0.1 Hz, published throughout, otherwise the results are discarded and the analyzer becomes Idle. An
        Analysing analyzer is left untouched. */
    void prepareForCapture (double newSampleRate, int channelCount);

    /** Takes the analyzer for a worker whatever its state (waiting out an append); returns the previous state. */
    int beginAnalysis();

    /** Takes the analyzer for a worker only when it is Idle. */
    bool tryBeginAnalysis();

    /** An analysis that ends without a map: Analysing -> Idle with an emptied, re-reserved capture. Returns false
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

    /** Empties the capture and chunk list and reserves them for `captureLimit` samples, every page touched. */
    virtual void resetCaptureStorage();

    /** Keeps the played capture and its chunk records, reserved for `captureLimit` samples again with every page
        touched; a media run's audio is emptied instead (resetCaptureStorage). */
    virtual void keepPlayedCaptureStorage();

    /** Gives the vector room for `capacity` elements, keeping its elements, and touches all of its pages. */
    template <typename T>
    static void reserveKeeping (std::vector<T>& vector, size_t capacity)
    {
        if (vector.capacity() < capacity)
        {
            std::vector<T> roomy;
            roomy.reserve (capacity);
            roomy.assign (vector.begin(), vector.end());
            vector.swap (roomy);
        }
        PageTouch::touchCapacity (vector);
    }

    /** Forgets the per-channel captures, which do not hold media audio (click analyzer). */
    virtual void forgetChannelCaptures() {}

    /** Extra per-channel captures of one chunk (click analyzer); called under the append's claim. */
    virtual bool channelCapturesFit (int /*numSamples*/, bool /*stereo*/) const noexcept { return true; }
    virtual void appendChannelCaptures (const float* /*left*/, const float* /*right*/, int /*numSamples*/) noexcept {}

    /** Replaces the published map by an empty one; the caller holds the claim. */
    virtual void discardMap() = 0;

private:
    std::atomic<bool> sizingReadyCapture { false };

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
