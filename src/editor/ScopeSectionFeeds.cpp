/*
 * Builds the values that the scope's section views draw, from plain parameters and the meter bus.
 * Each function fills a fresh view and keeps nothing between calls. Readings that are not finite
 * are replaced on the way, so the drawing code gets usable numbers. For clicks the order matters:
 * cleanFeed collects the count from the bus, and clickMarkers then turns that same feed into
 * marks.
 */
#include "editor/ScopeSectionFeeds.h"

#include "parameters/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace ScopeSectionFeeds
{
namespace Id = ParameterIds;

namespace
{
// Each reading is loaded on its own with no ordering between them, so one view can combine values
// from slightly different moments.
constexpr std::memory_order relaxed = std::memory_order_relaxed;
constexpr int gateTool = 1;
// The tool number that cleanFeed gives to choice 3.
constexpr int clickTool = 4;
constexpr int maxMarksPerTick = 8;
constexpr float shownReductionLimitDb = 24.0f;
constexpr float activeAmount = 0.001f;

/** A reduction as the scope draws it: 0 or below, 0 for a reading that is not finite. */
float reductionDb (const std::atomic<float>& reading)
{
    // Loaded once, so the value tested is the value returned even if the bus changes in between.
    const auto value = reading.load (relaxed);
    return std::isfinite (value) ? std::min (value, 0.0f) : 0.0f;
}

float finiteOrZero (float value)
{
    return std::isfinite (value) ? value : 0.0f;
}

/** A dynamics reduction as the overlay shows it: its size, 0..24 dB. */
float shownReduction (float reading)
{
    // The sign is dropped: -6 and 6 both show as 6, and -30 shows as 24.
    return std::isfinite (reading) ? std::min (std::abs (reading), shownReductionLimitDb) : 0.0f;
}

/** The largest 32-bit draw's place below 1, so that every position stays inside the plot. */
float positionFrom (juce::Random& chance)
{
    // The signed draw is reread as 0..4294967295 and scaled by 2^-32, so a draw of -1 lands just
    // under 1. Converting that to float would round it up to 1; the cap is the nearest such limit
    // that a float holds exactly below it.
    constexpr auto below1 = 1.0 - 0x1p-23;
    return (float) std::min ((double) (juce::uint32) chance.nextInt() * 0x1p-32, below1);
}
} // namespace

ScopeOverlayAnimation::MicPreView micPreView (const PlainParameters& parameters)
{
    ScopeOverlayAnimation::MicPreView view;
    view.on = parameters.isOn (Id::micPreOn);
    view.drive = parameters.value (Id::micPreDrive);
    view.mix = parameters.value (Id::micPreMix);
    view.type = parameters.index (Id::micPreType, 0);
    view.mode = parameters.index (Id::micPreMode, 1);
    return view;
}

CleanFeed cleanFeed (const PlainParameters& parameters, MeterDataBus& bus, float gateThresholdDb, bool scopeShowsInput)
{
    CleanFeed feed;
    auto& view = feed.view;
    // Returns before the bus is touched.
    if (! parameters.isOn (Id::cleanOn))
    {
        view.gateThresholdDb = -80.0f;
        view.breathMapTime = -1;
        view.breathMapStatus = -1;
        return feed;
    }

    const auto shownTool = parameters.index (Id::cleanModeView);
    // Mode 0 is LIVE.
    const auto live = parameters.index (Id::mode, 0) == 0;
    // Choice 3 becomes tool 4, the click tool; choice 0, or one outside 1..4, becomes the gate.
    view.tool = shownTool >= 1 && shownTool <= 4 ? shownTool + 1 : gateTool;
    view.live = true;
    view.postOnly = shownTool != 0 && live && scopeShowsInput;
    view.gateThresholdDb = gateThresholdDb;
    view.gateGrDb = reductionDb (bus.cleanGateGainDb);
    view.gateGain = finiteOrZero (bus.cleanGateGain.load (relaxed));
    view.denoiseGrDb = reductionDb (bus.cleanDenoiseReading);
    view.deroomGrDb = reductionDb (bus.cleanDeroomReading);
    view.debreathGrDb = reductionDb (bus.cleanDebreathReading);
    view.breathMapInUse = bus.breathMapActive.load (relaxed);
    view.breathMapTime = bus.breathLookupPosition.load (relaxed);
    view.breathMapCount = bus.breathRegionCount.load (relaxed);
    view.breathMapPeak = finiteOrZero (bus.breathPeakReading.load (relaxed));
    view.breathMapStatus = bus.breathAnalyzerIndex.load (relaxed);
    view.clickLevelDb = finiteOrZero (bus.cleanLevelReading.load (relaxed));
    view.clickActivity = finiteOrZero (bus.clickActivity.load (relaxed));
    // Collecting takes the clicks repaired since the last collection, so they must be stored in
    // the feed; asking again would not return them.
    feed.clicks = std::max (0, (int) bus.collectClickCount());
    view.newClicks = feed.clicks;
    return feed;
}

std::vector<ScopePanel::ClickMarker> clickMarkers (const CleanFeed& feed, double nowSeconds, juce::Random& chance)
{
    std::vector<ScopePanel::ClickMarker> marks;
    if (! feed.view.live || feed.view.tool != clickTool || feed.clicks <= 0)
        return marks;

    const auto level = juce::jlimit (0.0f, 1.0f, feed.view.clickActivity);
    // Marks beyond the limit are dropped, not kept for the next tick: 12 clicks give 8 marks. They
    // share one time and level and differ in position.
    for (int i = 0; i < std::min (feed.clicks, maxMarksPerTick); ++i)
        marks.push_back ({ nowSeconds, level, positionFrom (chance) });
    return marks;
}

ScopeDynamicsHistory::View dynamicsView (const PlainParameters& parameters, const MeterDataBus& bus)
{
    ScopeDynamicsHistory::View view;
    const auto on = parameters.isOn (Id::dynamicsOn);
    const auto peak = parameters.value (Id::peak);
    const auto level = parameters.value (Id::level);
    // An amount of exactly 0.001 still counts as inactive.
    const auto peakActive = on && peak > activeAmount;
    const auto levelActive = on && level > activeAmount;

    view.dynLive = peakActive || levelActive;
    view.peakAmount = peak;
    view.levelAmount = level;
    // An inactive stage shows 0 whatever the bus holds.
    view.peakGrDb = peakActive ? shownReduction (bus.dynPeakReductionDb.load (relaxed)) : 0.0f;
    view.levelGrDb = levelActive ? shownReduction (bus.dynLevelReductionDb.load (relaxed)) : 0.0f;
    // With both stages inactive, the total and the input level keep the view's initial values.
    if (view.dynLive)
    {
        const auto levelDb = bus.dynInputDb.load (relaxed);
        view.totalGrDb = shownReduction (bus.dynTotalReductionDb.load (relaxed));
        // An unusable level reads as the floor, -100 dB, and not as 0 dB, which would draw as full
        // level.
        view.dynLevelDb = std::isfinite (levelDb) ? juce::jlimit (-100.0f, 0.0f, levelDb) : -100.0f;
    }

    // The curves follow the amounts even while the stages are inactive. More amount lowers the
    // thresholds and narrows the knees.
    switch (parameters.index (Id::dynStyle, 1))
    {
        case 0: // Low
            view.peakThresholdDb = -13.0f - 9.0f * peak;
            view.levelThresholdDb = -18.0f - 10.0f * level;
            view.peakKneeDb = 1.25f + 1.75f * (1.0f - peak);
            break;
        case 2: // Hot
            view.peakThresholdDb = -10.0f - 15.0f * peak;
            view.levelThresholdDb = -14.0f - 16.0f * level;
            view.peakKneeDb = 0.75f + 1.05f * (1.0f - peak);
            break;
        default: // Studio
            // At a peak amount of 0.5 this gives a threshold of -12 - 6 = -18 dB and a knee of
            // 1.25 + 0.875 = 2.125 dB.
            view.peakThresholdDb = -12.0f - 12.0f * peak;
            view.levelThresholdDb = -16.0f - 14.0f * level;
            view.peakKneeDb = 1.25f + 1.75f * (1.0f - peak);
            break;
    }
    view.peakRatio = parameters.value (Id::peakRatio);
    view.levelRatio = parameters.value (Id::levelRatio);
    // The same for every style: 15 dB at amount 0, down to 9 dB at amount 1.
    view.levelKneeDb = 9.0f + 6.0f * (1.0f - level);
    return view;
}
} // namespace ScopeSectionFeeds
