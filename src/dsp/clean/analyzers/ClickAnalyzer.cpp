/*
 * Keeps both channel vectors and stereoCaptured in step while a capture is copied in, handed on or
 * dropped.
 */
#include "dsp/clean/analyzers/ClickAnalyzer.h"

namespace ZuvovIvez
{

void ClickAnalyzer::resetCaptureStorage()
{
    TrackAnalyzerBase::resetCaptureStorage();
    forgetChannelCaptures();
    // Clearing keeps the capacity, so giving the memory back takes this separate request.
    captureLeft.shrink_to_fit();
    captureRight.shrink_to_fit();
}

void ClickAnalyzer::keepChannelCaptures (CaptureStore& store) const
{
    if (stereoCaptured)
        store.keepChannels (captureLeft, captureRight);
}

void ClickAnalyzer::forgetChannelCaptures()
{
    captureLeft.clear();
    captureRight.clear();
    stereoCaptured = false;
}

void ClickAnalyzer::copyChannelCaptures (const CaptureStore& store)
{
    stereoCaptured = store.copyChannels (captureLeft, captureRight);
}

} // namespace ZuvovIvez
