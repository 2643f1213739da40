#include "ui/sections/CleanToolLock.h"

int CleanToolLock::analysisStateOf (CleanTool tool, const ZuvovIvez::AnalyzerStatus* analyzer)
{
    using ZuvovIvez::AnalyzerState;
    if (tool == CleanTool::gate || tool == CleanTool::click)
        return AnalyzerState::Ready;
    if (analyzer == nullptr)
        return AnalyzerState::Idle;
    const auto state = analyzer->state.load (std::memory_order_acquire);
    return state == AnalyzerState::Analysing || state == AnalyzerState::Ready ? state : (int) AnalyzerState::Idle;
}

CleanToolLock CleanToolLock::of (bool cleanOn, bool liveMode, CleanTool tool, const ZuvovIvez::AnalyzerStatus* analyzer)
{
    CleanToolLock lock;
    lock.needsPost = tool != CleanTool::gate && liveMode;
    if (! cleanOn)
        return lock;

    const auto state = analysisStateOf (tool, analyzer);
    lock.toolLocked = ! lock.needsPost && state != ZuvovIvez::AnalyzerState::Ready;
    lock.toolAnalysing = lock.toolLocked && state == ZuvovIvez::AnalyzerState::Analysing;
    lock.usable = ! lock.needsPost;
    lock.unlocked = lock.usable && ! lock.toolLocked;
    return lock;
}
