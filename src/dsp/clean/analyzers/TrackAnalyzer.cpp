/*
 * Moves a track analyzer and its captured audio between the audio thread and the other threads by
 * means of one atomic state. While Idle, an analyzer can hold a store, possibly shared, that the
 * audio thread appends to; taking it for analysis copies that audio into its own vectors, and
 * going back to Idle packs played audio into a new store. Whoever moves the state to Capturing or
 * Analysing owns the plain fields until it writes the next state, so that write comes last in each
 * hand-back.
 */
#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace ZuvovIvez
{

// Works in three passes: take the Idle analyzers, append once per distinct store, then publish the
// lengths and give them all back. An analyzer in another state is skipped instead of waited for,
// and at most eight are held at once.
int TrackAnalyzerBase::appendChunkToIdle (TrackAnalyzerBase* const* analyzers, int count, const float* left,
                                          const float* right, int numSamples, int64_t transportPos) noexcept
{
    if (left == nullptr || numSamples <= 0)
        return 0;

    // Every analyzer that takes part is held for the whole append, so none of their stores can be let go of.
    constexpr int most = 8;
    TrackAnalyzerBase* held[most];
    bool appended[most] {};
    int heldCount = 0;
    for (int i = 0; i < count && heldCount < most; ++i)
    {
        // Set afresh for each analyzer, because a failed exchange overwrites it with the state it
        // found.
        auto expected = static_cast<int> (AnalyzerState::Idle);
        if (analyzers[i]->state.compare_exchange_strong (expected, AnalyzerState::Capturing))
            held[heldCount++] = analyzers[i];
    }

    for (int i = 0; i < heldCount; ++i)
    {
        auto* store = held[i]->liveStore.load();
        int earlier = -1; // an analyzer before this one with the same store has appended to it already
        // If two analyzers share a store, the second takes over the first one's result; a second
        // append would put the same chunk in twice.
        for (int j = 0; j < i && earlier < 0; ++j)
            earlier = held[j]->liveStore.load() == store ? j : -1;

        if (store != nullptr)
            appended[i] = earlier >= 0 ? appended[earlier] : store->append (left, right, numSamples, transportPos);
    }

    int appendedTo = 0;
    for (int i = 0; i < heldCount; ++i)
    {
        if (appended[i])
        {
            // Must precede the return to Idle: the length is a plain field that another thread may
            // touch once it can claim the analyzer.
            held[i]->setCaptureLength (held[i]->liveStore.load()->length());
            ++appendedTo;
        }
        held[i]->state.store (AnalyzerState::Idle);
    }
    return appendedTo;
}

bool TrackAnalyzerBase::appendChunk (const float* left, const float* right, int numSamples, int64_t transportPos) noexcept
{
    TrackAnalyzerBase* const self[] = { this };
    return appendChunkToIdle (self, 1, left, right, numSamples, transportPos) > 0;
}

bool TrackAnalyzerBase::wantsCaptureStore() const noexcept
{
    // The two loads are separate, so the answer may be outdated at once. provideCaptureStores
    // therefore checks again under a claim.
    return state.load() == AnalyzerState::Idle && liveStore.load() == nullptr;
}

// Collects the wants first, then makes one store per distinct capture limit. With limits of
// 2,880,000, 2,646,000 and 2,880,000 samples, the first and third analyzers share a store and the
// second gets its own.
int TrackAnalyzerBase::provideCaptureStores (TrackAnalyzerBase* const* analyzers, int count)
{
    // What each analyzer that wants a store needs is read while it is held, then let go of again: the stores are
    // made without holding any analyzer.
    struct Want
    {
        TrackAnalyzerBase* analyzer;
        int64_t limit;
        bool channels;
    };
    std::vector<Want> wants;
    for (int i = 0; i < count; ++i)
    {
        auto* analyzer = analyzers[i];
        if (! analyzer->wantsCaptureStore())
            continue;

        const auto previous = analyzer->claim (true);
        if (previous == notClaimed)
            continue;
        // captureStore may only be read under the claim. A limit of 0 means that no rate has been
        // prepared yet.
        if (previous == AnalyzerState::Idle && analyzer->captureStore == nullptr && analyzer->captureLimit > 0)
            wants.push_back ({ analyzer, analyzer->captureLimit, analyzer->capturesChannels() });
        analyzer->state.store (previous);
    }

    int provided = 0;
    for (size_t first = 0; first < wants.size(); ++first)
    {
        if (wants[first].analyzer == nullptr)
            continue;

        // One store for every analyzer of this size.
        bool channels = false;
        // One analyzer that needs both channels is enough to make the shared store hold them.
        for (size_t i = first; i < wants.size(); ++i)
            if (wants[i].analyzer != nullptr && wants[i].limit == wants[first].limit)
                channels = channels || wants[i].channels;

        const auto store = std::make_shared<CaptureStore> (wants[first].limit, channels);
        for (size_t i = first; i < wants.size(); ++i)
        {
            if (wants[i].analyzer == nullptr || wants[i].limit != store->limit())
                continue;
            if (wants[i].analyzer->attachCaptureStore (store))
                ++provided;
            // A null analyzer marks the want as handled, whether or not the store was accepted, so
            // the outer loop passes over it.
            wants[i].analyzer = nullptr;
        }
    }
    return provided;
}

// Repeats every check under its own claim, since the analyzer may have been prepared, analysed or
// given a store after its wants were read. Whatever the outcome, the previous state is put back.
bool TrackAnalyzerBase::attachCaptureStore (const std::shared_ptr<CaptureStore>& store)
{
    const auto previous = claim (true);
    if (previous == notClaimed)
        return false;

    const bool fits = previous == AnalyzerState::Idle && captureStore == nullptr && store->limit() == captureLimit
                      && (store->holdsChannels() || ! capturesChannels());
    if (fits)
    {
        captureStore = store;
        liveStore.store (store.get());
        // Taken from the store instead of assumed 0: an analyzer that got the shared store earlier
        // may already have had audio appended to it.
        setCaptureLength (store->length());
    }

    state.store (previous);
    return fits;
}

// Without a store this does nothing and leaves the present capture in place. The audio is copied,
// not moved, because other analyzers may still capture into the same store.
void TrackAnalyzerBase::takeCaptureFromStore()
{
    if (captureStore == nullptr)
        return;

    liveStore.store (nullptr);
    captureStore->copyMono (capture, chunks);
    copyChannelCaptures (*captureStore);
    setCaptureLength (static_cast<int64_t> (capture.size()));
    captureStore.reset();
}

// Loops until the exchange succeeds, as the weak form may fail for no reason. Without
// skipAnalysing, an Analysing analyzer is returned at once and not waited for, so the caller must
// know that no worker is still using it.
int TrackAnalyzerBase::claim (bool skipAnalysing)
{
    for (;;)
    {
        auto current = state.load();

        if (current == AnalyzerState::Capturing)
        {
            std::this_thread::yield();
            continue;
        }

        if (skipAnalysing && current == AnalyzerState::Analysing)
            return notClaimed;

        if (state.compare_exchange_weak (current, AnalyzerState::Analysing))
        {
            // The state is taken before the sizing flag is read, and a sizing raises its flag before it reads the
            // state: of two threads that meet here, at least one sees the other.
            while (sizingReadyCapture.load())
                std::this_thread::yield();

            return current;
        }
    }
}

void TrackAnalyzerBase::prepareForCapture (double newSampleRate, int channelCount)
{
    // Tried first so that a map in use never leaves Ready, not even for a moment.
    if (sizeCaptureKeepingReadyMap (newSampleRate, channelCount))
        return;

    const auto previous = claim (true);

    if (previous == notClaimed)
        return;

    // Read before setCaptureFormat overwrites it, for the comparison below.
    const auto previousRate = sampleRate;
    setCaptureFormat (newSampleRate, channelCount);
    resetCaptureStorage();

    // Covers an analyzer that became Ready between the attempt above and the claim; its map is
    // still valid at this rate.
    if (previous == AnalyzerState::Ready && std::abs (previousRate - newSampleRate) < 0.1)
    {
        state.store (AnalyzerState::Ready);
        return;
    }

    returnToIdle();
}

bool TrackAnalyzerBase::sizeCaptureKeepingReadyMap (double newSampleRate, int channelCount)
{
    // The exchange also keeps two sizing threads apart: the second waits until the first lowers
    // the flag.
    while (sizingReadyCapture.exchange (true))
        std::this_thread::yield();

    // While the flag is up a Ready analyzer stays Ready: every way out of Ready is a claim, which waits for it.
    const bool keepsMap = state.load() == AnalyzerState::Ready && std::abs (sampleRate - newSampleRate) < 0.1;
    if (keepsMap)
    {
        setCaptureFormat (newSampleRate, channelCount);
        resetCaptureStorage();
    }

    // Lowered on both paths, or each later claim would wait forever.
    sizingReadyCapture.store (false);
    return keepsMap;
}

void TrackAnalyzerBase::setCaptureFormat (double newSampleRate, int channelCount) noexcept
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channelCount);
    // 60 s at 44100 Hz makes 2,646,000 samples; a fraction is cut off.
    captureLimit = static_cast<int64_t> (captureSeconds * newSampleRate);
}

int TrackAnalyzerBase::beginAnalysis()
{
    const auto previous = claim (false);
    takeCaptureFromStore();
    return previous;
}

bool TrackAnalyzerBase::tryBeginAnalysis()
{
    for (;;)
    {
        auto expected = static_cast<int> (AnalyzerState::Idle);

        // sizingReadyCapture need not be checked here: a sizing touches only a Ready analyzer, and
        // this takes only an Idle one.
        if (state.compare_exchange_weak (expected, AnalyzerState::Analysing))
        {
            takeCaptureFromStore();
            return true;
        }

        // A failed exchange leaves the actual state in expected. Idle means the weak exchange
        // failed without cause and Capturing ends with the append, so both are tried again;
        // Analysing and Ready give up.
        if (expected == AnalyzerState::Capturing || expected == AnalyzerState::Idle)
            std::this_thread::yield();
        else
            return false;
    }
}

bool TrackAnalyzerBase::endAnalysisIdle()
{
    if (state.load() != AnalyzerState::Analysing)
        return false;

    // Comes before the state change, because the audio thread may append as soon as it sees Idle.
    // The map, region count and progress stay as they are, unlike in returnToIdle.
    keepPlayedCaptureStorage();
    state.store (AnalyzerState::Idle);
    return true;
}

void TrackAnalyzerBase::installMediaCapture (std::vector<float>&& mono, std::vector<ChunkPos>&& mediaChunks, double rate)
{
    discardMap();
    regionCount.store (0);
    sampleRate = rate;
    numChannels = 1;
    captureLimit = static_cast<int64_t> (rate * captureSeconds);
    capture = std::move (mono);
    // Needs the new rate and the moved-in samples, since it publishes the length in seconds.
    setCaptureLength (static_cast<int64_t> (capture.size()));
    chunks = std::move (mediaChunks);
    // Makes keepPlayedCaptureStorage drop this audio later instead of offering it as played audio.
    captureHoldsMedia = true;
    forgetChannelCaptures();
}

bool TrackAnalyzerBase::holdsAnalysableCapture() const noexcept
{
    // At 48000 Hz this takes 24,000 samples.
    return sampleRate > 0.0 && static_cast<float> (static_cast<double> (captureLen) / sampleRate) >= 0.5f;
}

void TrackAnalyzerBase::resetToIdle()
{
    claim (false);
    returnToIdle();
}

bool TrackAnalyzerBase::restoreEmpty()
{
    if (claim (true) == notClaimed)
        return false;

    returnToIdle();
    return true;
}

// Shared end of reset, restore and preparation. The state is written last, once the map, the
// counters and the store are in place.
void TrackAnalyzerBase::returnToIdle()
{
    discardMap();
    regionCount.store (0);
    progress.store (0.0f);
    keepPlayedCaptureStorage();
    state.store (AnalyzerState::Idle);
}

void TrackAnalyzerBase::resetCaptureStorage()
{
    // The raw pointer is cleared before its owner lets go, so it never points at a freed store.
    liveStore.store (nullptr);
    captureStore.reset();
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    std::vector<float>().swap (capture);
    std::vector<ChunkPos>().swap (chunks);
    setCaptureLength (0);
    captureHoldsMedia = false;
}

void TrackAnalyzerBase::keepPlayedCaptureStorage()
{
    if (captureStore != nullptr) // it was Idle: its store stays as it is
        return;

    // The smallest of the three keeps the resize below from growing the vector or exceeding the
    // new store's limit.
    const auto kept = std::min ({ captureLen, static_cast<int64_t> (capture.size()), captureLimit });
    if (captureHoldsMedia || kept <= 0)
        return resetCaptureStorage();

    auto store = std::make_shared<CaptureStore> (captureLimit, capturesChannels());
    capture.resize (static_cast<size_t> (kept));
    store->keep (capture, chunks);
    // The new store must be filled completely before resetCaptureStorage, which empties the
    // vectors it is filled from; only then can it be installed.
    keepChannelCaptures (*store);

    resetCaptureStorage();
    captureStore = std::move (store);
    liveStore.store (captureStore.get());
    setCaptureLength (captureStore->length());
}

} // namespace ZuvovIvez
