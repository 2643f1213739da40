#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include "dsp/common/PageTouch.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace ZuvovIvez
{

bool TrackAnalyzerBase::appendChunk (const float* left, const float* right, int numSamples, int64_t transportPos) noexcept
{
    if (left == nullptr || numSamples <= 0)
        return false;

    auto expected = static_cast<int> (AnalyzerState::Idle);

    if (! state.compare_exchange_strong (expected, AnalyzerState::Capturing))
        return false;

    const auto n = static_cast<size_t> (numSamples);
    const bool fits = captureLen + numSamples <= captureLimit
                      && capture.size() == static_cast<size_t> (captureLen)
                      && capture.size() + n <= capture.capacity()
                      && chunks.size() < chunks.capacity()
                      && channelCapturesFit (numSamples, right != nullptr);

    if (fits)
    {
        chunks.push_back ({ captureLen, transportPos, static_cast<int32_t> (numSamples) });

        const auto offset = capture.size();
        capture.resize (offset + n);
        auto* dest = capture.data() + offset;

        if (right == nullptr)
            std::copy (left, left + n, dest);
        else
            for (size_t i = 0; i < n; ++i)
                dest[i] = (left[i] + right[i]) * 0.5f;

        appendChannelCaptures (left, right, numSamples);
        setCaptureLength (captureLen + numSamples);
    }

    state.store (AnalyzerState::Idle);
    return fits;
}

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
    if (sizeCaptureKeepingReadyMap (newSampleRate, channelCount))
        return;

    const auto previous = claim (true);

    if (previous == notClaimed)
        return;

    const auto previousRate = sampleRate;
    setCaptureFormat (newSampleRate, channelCount);
    resetCaptureStorage();

    if (previous == AnalyzerState::Ready && std::abs (previousRate - newSampleRate) < 0.1)
    {
        state.store (AnalyzerState::Ready);
        return;
    }

    returnToIdle();
}

bool TrackAnalyzerBase::sizeCaptureKeepingReadyMap (double newSampleRate, int channelCount)
{
    while (sizingReadyCapture.exchange (true))
        std::this_thread::yield();

    // While the flag is up a Ready analyzer stays Ready: every way out of Ready is a claim, which waits for it.
    const bool keepsMap = state.load() == AnalyzerState::Ready && std::abs (sampleRate - newSampleRate) < 0.1;
    if (keepsMap)
    {
        setCaptureFormat (newSampleRate, channelCount);
        resetCaptureStorage();
    }

    sizingReadyCapture.store (false);
    return keepsMap;
}

void TrackAnalyzerBase::setCaptureFormat (double newSampleRate, int channelCount) noexcept
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channelCount);
    captureLimit = static_cast<int64_t> (captureSeconds * newSampleRate);
}

int TrackAnalyzerBase::beginAnalysis()
{
    return claim (false);
}

bool TrackAnalyzerBase::tryBeginAnalysis()
{
    for (;;)
    {
        auto expected = static_cast<int> (AnalyzerState::Idle);

        if (state.compare_exchange_weak (expected, AnalyzerState::Analysing))
            return true;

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
    setCaptureLength (static_cast<int64_t> (capture.size()));
    chunks = std::move (mediaChunks);
    captureHoldsMedia = true;
    forgetChannelCaptures();
}

bool TrackAnalyzerBase::holdsAnalysableCapture() const noexcept
{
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
    // A capture that outgrew the limit (media audio) gives its memory back.
    const auto limit = static_cast<size_t> (std::max<int64_t> (0, captureLimit));
    if (capture.capacity() > limit)
        std::vector<float>().swap (capture);

    capture.clear();
    capture.reserve (limit);
    chunks.clear();
    chunks.reserve (limit / 16 + 256);
    PageTouch::touchCapacity (capture);
    PageTouch::touchCapacity (chunks);
    setCaptureLength (0);
    captureHoldsMedia = false;
}

void TrackAnalyzerBase::keepPlayedCaptureStorage()
{
    if (captureHoldsMedia)
        return resetCaptureStorage();

    const auto limit = static_cast<size_t> (std::max<int64_t> (0, captureLimit));
    const auto kept = std::min ({ static_cast<size_t> (std::max<int64_t> (0, captureLen)), capture.size(), limit });
    capture.resize (kept);
    reserveKeeping (capture, limit);
    reserveKeeping (chunks, limit / 16 + 256);
    setCaptureLength (static_cast<int64_t> (kept));
}

} // namespace ZuvovIvez
