#include "dsp/clean/analyzers/ClickAnalyzer.h"

#include "dsp/common/PageTouch.h"

#include <algorithm>

namespace ZuvovIvez
{

void ClickAnalyzer::resetCaptureStorage()
{
    TrackAnalyzerBase::resetCaptureStorage();
    forgetChannelCaptures();

    if (numChannels >= 2)
    {
        const auto limit = static_cast<size_t> (std::max<int64_t> (0, captureLimit));
        captureLeft.reserve (limit);
        captureRight.reserve (limit);
        PageTouch::touchCapacity (captureLeft);
        PageTouch::touchCapacity (captureRight);
    }
}

void ClickAnalyzer::keepPlayedCaptureStorage()
{
    const bool played = ! captureHoldsMedia;
    TrackAnalyzerBase::keepPlayedCaptureStorage();

    if (played && numChannels >= 2)
    {
        const auto limit = static_cast<size_t> (std::max<int64_t> (0, captureLimit));
        reserveKeeping (captureLeft, limit);
        reserveKeeping (captureRight, limit);
    }
}

void ClickAnalyzer::forgetChannelCaptures()
{
    captureLeft.clear();
    captureRight.clear();
    stereoCaptured = false;
}

bool ClickAnalyzer::channelCapturesFit (int numSamples, bool stereo) const noexcept
{
    if (! stereo)
        return true;

    const auto n = static_cast<size_t> (numSamples);
    return captureLeft.size() + n <= captureLeft.capacity() && captureRight.size() + n <= captureRight.capacity();
}

void ClickAnalyzer::appendChannelCaptures (const float* left, const float* right, int numSamples) noexcept
{
    if (right == nullptr)
        return;

    const auto n = static_cast<size_t> (numSamples);
    captureLeft.insert (captureLeft.end(), left, left + n);
    captureRight.insert (captureRight.end(), right, right + n);
    stereoCaptured = true;
}

} // namespace ZuvovIvez
