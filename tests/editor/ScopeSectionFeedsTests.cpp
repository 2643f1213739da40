/*
 * Checks the step that turns parameters and meter readings into what the scope's sections draw.
 * The Feeds fixture holds a parameter tree, a MeterDataBus and a PlainParameters view over the
 * tree; tests set parameters and bus fields, then ask for a feed or view and compare its fields.
 * Building the clean feed also takes the pending click count off the bus, so it isn't a pure read,
 * and clickMarkers() then works from the feed alone. The last test covers PlainParameters itself,
 * on which the views depend.
 */
#include <gtest/gtest.h>

#include "editor/ScopeSectionFeeds.h"
#include "parameters/ParameterIds.h"
#include "support/PlainParameterTree.h"

#include <limits>

namespace Id = ParameterIds;

namespace
{
/** A parameter tree, a meter bus and the plain view the feeds read. */
struct Feeds : PlainParameterTree
{
    // The -52 dB stands for the gate threshold the editor passes in. It differs from the -80 dB
    // shown while Clean is off, so a test can tell which of the two was used.
    ScopeSectionFeeds::CleanFeed clean (bool scopeShowsInput = false)
    {
        return ScopeSectionFeeds::cleanFeed (parameters, bus, -52.0f, scopeShowsInput);
    }

    MeterDataBus bus;
    // Reads the tree of the base class, which is built before this member.
    PlainParameters parameters { host.tree };
};
} // namespace

TEST (ScopeSectionFeeds, CleanOffShowsNothingAndMarksNoClicks)
{
    Feeds f;
    f.set (Id::cleanOn, 0.0f);
    f.set (Id::cleanModeView, 3.0f); // Click shown
    f.bus.cleanGateGainDb = -12.0f;
    f.bus.addRepairedClicks (5);

    // The bus still carries a gate reduction and five clicks, and neither may show. The map time
    // and status use -1 for nothing, since 0 could be a real reading.
    const auto feed = f.clean (true);
    EXPECT_EQ (feed.view.tool, 0);
    EXPECT_FALSE (feed.view.live);
    EXPECT_FALSE (feed.view.postOnly);
    EXPECT_EQ (feed.view.gateThresholdDb, -80.0f);
    EXPECT_EQ (feed.view.gateGrDb, 0.0f);
    EXPECT_EQ (feed.view.breathMapTime, -1);
    EXPECT_EQ (feed.view.breathMapStatus, -1);
    EXPECT_EQ (feed.clicks, 0);
    // Random is seeded with a fixed number here and below, so each run draws the same marks.
    juce::Random chance (1);
    EXPECT_TRUE (ScopeSectionFeeds::clickMarkers (feed, 1.0, chance).empty());
}

TEST (ScopeSectionFeeds, CleanOnShowsItsToolAndPostOnlyOnlyForALaterToolInLiveOnTheInput)
{
    struct Case
    {
        int shown;    // "cleanModeView"
        int mode;     // 0 LIVE, 1 POST
        bool scopeIn; // the scope shows its input
        int tool;
        bool postOnly;
    };
    // The tool is the shown mode plus 1, which leaves 0 for Clean off. postOnly needs three things
    // at once: a mode after the first, LIVE, and the scope on its input. The first, third and
    // fourth rows each break one of them.
    const Case cases[] = { { 0, 0, true, 1, false }, { 1, 0, true, 2, true }, { 2, 0, false, 3, false }, { 3, 1, true, 4, false }, { 4, 0, true, 5, true } };
    for (const auto& c : cases)
    {
        Feeds f;
        f.set (Id::cleanOn, 1.0f);
        f.set (Id::cleanModeView, (float) c.shown);
        f.set (Id::mode, (float) c.mode);
        const auto view = f.clean (c.scopeIn).view;
        EXPECT_EQ (view.tool, c.tool) << c.shown;
        EXPECT_TRUE (view.live) << c.shown;
        EXPECT_EQ (view.postOnly, c.postOnly) << c.shown << " mode " << c.mode << " in " << c.scopeIn;
        EXPECT_EQ (view.gateThresholdDb, -52.0f) << "the editor's mirrored threshold";
    }
}

TEST (ScopeSectionFeeds, TheCleanReadingsAreCopiedWithReductionsAtOrBelowZero)
{
    Feeds f;
    f.set (Id::cleanOn, 1.0f);
    // Gate gain appears twice on the bus, in dB and as a plain factor, and the view carries both.
    // The two values here don't match each other, so a mix-up would show.
    f.bus.cleanGateGainDb = -9.0f;
    f.bus.cleanGateGain = 0.35f;
    f.bus.cleanDenoiseReading = 2.0f; // a reading above 0 is no reduction
    // A reading that is not a number must become 0 dB, or it would reach the drawing code.
    f.bus.cleanDeroomReading = std::numeric_limits<float>::quiet_NaN();
    f.bus.cleanDebreathReading = -6.5f;
    f.bus.breathMapActive = true;
    f.bus.breathLookupPosition = 1234567;
    f.bus.breathRegionCount = 12;
    f.bus.breathPeakReading = 0.8f;
    f.bus.breathAnalyzerIndex = 9;
    f.bus.cleanLevelReading = 4.5f;
    f.bus.clickActivity = 0.25f;

    const auto view = f.clean().view;
    EXPECT_EQ (view.gateGrDb, -9.0f);
    EXPECT_EQ (view.gateGain, 0.35f);
    EXPECT_EQ (view.denoiseGrDb, 0.0f);
    EXPECT_EQ (view.deroomGrDb, 0.0f);
    EXPECT_EQ (view.debreathGrDb, -6.5f);
    EXPECT_TRUE (view.breathMapInUse);
    EXPECT_EQ (view.breathMapTime, 1234567);
    EXPECT_EQ (view.breathMapCount, 12);
    EXPECT_EQ (view.breathMapPeak, 0.8f);
    EXPECT_EQ (view.breathMapStatus, 9);
    EXPECT_EQ (view.clickLevelDb, 4.5f);
    EXPECT_EQ (view.clickActivity, 0.25f);
}

TEST (ScopeSectionFeeds, ClicksBecomeAtMostEightMarksAndOnlyWithDeClickShown)
{
    // 3 is the De-Click mode and 0 another one. Clicks are taken off the bus in both, so those
    // repaired while another tool was shown don't appear later as a burst of old marks.
    for (const int shown : { 3, 0 })
    {
        Feeds f;
        f.set (Id::cleanOn, 1.0f);
        f.set (Id::cleanModeView, (float) shown);
        f.bus.clickActivity = 1.7f;
        f.bus.addRepairedClicks (20);

        const auto feed = f.clean();
        EXPECT_EQ (feed.clicks, 20) << shown;
        EXPECT_EQ (feed.view.newClicks, 20) << shown;
        EXPECT_EQ (f.bus.collectClickCount(), 0) << "taken once";

        juce::Random chance (7);
        const auto marks = ScopeSectionFeeds::clickMarkers (feed, 12.5, chance);
        // Twenty clicks are cut to eight marks. The size is asserted before the marks are looked
        // at.
        ASSERT_EQ (marks.size(), shown == 3 ? 8u : 0u);
        for (const auto& mark : marks)
        {
            EXPECT_EQ (mark.time, 12.5);
            EXPECT_EQ (mark.level, 1.0f) << "the activity, held within 0..1";
            EXPECT_GE (mark.x, 0.0f);
            // x is a fraction of the width and stays below 1, so a mark never falls on the far
            // edge.
            EXPECT_LT (mark.x, 1.0f);
        }
    }
}

TEST (ScopeSectionFeeds, DynamicsCurvesFollowTheStyleAndInactiveStagesShowNoReduction)
{
    struct Case
    {
        int style;
        float peak, level;
        float peakThreshold, peakKnee, levelThreshold, levelKnee;
    };
    // Each style appears once with its own amounts, so a row checks style and amount together. The
    // level knees fit 15 - 6 * level in all three: 15, 9 and 12 dB. The first row has no level and
    // the last no peak, which shows that one active stage is enough for dynLive.
    const Case cases[] = { { 2, 1.0f, 0.0f, -25.0f, 0.75f, -14.0f, 15.0f },
                           { 0, 0.5f, 1.0f, -17.5f, 2.125f, -28.0f, 9.0f },
                           { 1, 0.0f, 0.5f, -12.0f, 3.0f, -23.0f, 12.0f } };
    for (const auto& c : cases)
    {
        Feeds f;
        f.set (Id::dynamicsOn, 1.0f);
        f.set (Id::dynStyle, (float) c.style);
        f.set (Id::peak, c.peak);
        f.set (Id::level, c.level);
        // The readings come with either sign and the view shows their size: -30 becomes 30 and is
        // held at 24, and +4 stays 4. A stage whose amount is not above 0.001 shows 0 whatever the
        // bus says.
        f.bus.dynPeakReductionDb = -30.0f;
        f.bus.dynLevelReductionDb = 4.0f;
        f.bus.dynInputDb = 3.0f;
        f.bus.dynTotalReductionDb = std::numeric_limits<float>::infinity();

        const auto view = ScopeSectionFeeds::dynamicsView (f.parameters, f.bus);
        EXPECT_NEAR (view.peakThresholdDb, c.peakThreshold, 1.0e-4f) << c.style;
        EXPECT_NEAR (view.peakKneeDb, c.peakKnee, 1.0e-4f) << c.style;
        EXPECT_NEAR (view.levelThresholdDb, c.levelThreshold, 1.0e-4f) << c.style;
        EXPECT_NEAR (view.levelKneeDb, c.levelKnee, 1.0e-4f) << c.style;
        EXPECT_TRUE (view.dynLive);
        EXPECT_EQ (view.peakGrDb, c.peak > 0.001f ? 24.0f : 0.0f) << "the size, at most 24 dB, for an active stage";
        EXPECT_EQ (view.levelGrDb, c.level > 0.001f ? 4.0f : 0.0f);
        EXPECT_EQ (view.totalGrDb, 0.0f) << "not finite";
        // The bus says +3 dB; the shown level stops at 0.
        EXPECT_EQ (view.dynLevelDb, 0.0f);
        EXPECT_EQ (view.peakRatio, f.parameters.value (Id::peakRatio));
    }

    // Dynamics is switched on but neither stage has an amount, which counts as not live. The level
    // then rests at -100 dB instead of following the -20 dB on the bus.
    Feeds f;
    f.set (Id::dynamicsOn, 1.0f);
    f.set (Id::peak, 0.0f);
    f.set (Id::level, 0.0f);
    f.bus.dynPeakReductionDb = -6.0f;
    f.bus.dynInputDb = -20.0f;
    const auto idle = ScopeSectionFeeds::dynamicsView (f.parameters, f.bus);
    EXPECT_FALSE (idle.dynLive);
    EXPECT_EQ (idle.peakGrDb, 0.0f);
    EXPECT_EQ (idle.totalGrDb, 0.0f);
    EXPECT_EQ (idle.dynLevelDb, -100.0f);
}

TEST (ScopeSectionFeeds, TheMicPreViewCarriesItsSwitchChoicesAndAmounts)
{
    Feeds f;
    f.set (Id::micPreOn, 1.0f);
    f.set (Id::micPreDrive, 0.4f);
    f.set (Id::micPreMix, 0.7f);
    // Type and mode are choices and arrive as whole indices, while drive and mix stay fractions.
    f.set (Id::micPreType, 2.0f);
    f.set (Id::micPreMode, 0.0f);
    const auto view = ScopeSectionFeeds::micPreView (f.parameters);
    EXPECT_TRUE (view.on);
    EXPECT_NEAR (view.drive, 0.4f, 1.0e-4f);
    EXPECT_NEAR (view.mix, 0.7f, 1.0e-4f);
    EXPECT_EQ (view.type, 2);
    EXPECT_EQ (view.mode, 0);
}

TEST (PlainParameters, ReadsEveryParameterAsItStandsByAnyFormOfItsIdentifier)
{
    Feeds f;
    f.set (Id::micPreDrive, 0.37f);
    f.set (Id::dynStyle, 2.0f);
    f.set (Id::band (Id::peqGainPrefix, 8), -7.5f);
    f.set (Id::cleanOn, 0.0f);

    EXPECT_FLOAT_EQ (f.parameters.value (Id::micPreDrive), 0.37f);
    // The same identifier in a juce::String lives at another address, so the lookup has to go by
    // text and not by pointer.
    EXPECT_FLOAT_EQ (f.parameters.value (juce::String (Id::micPreDrive)), 0.37f);
    EXPECT_FLOAT_EQ (f.parameters.value (Id::band (Id::peqGainPrefix, 8)), -7.5f) << "a made identifier";
    EXPECT_EQ (f.parameters.index (Id::dynStyle), 2);
    // The fallback is true, so false can only come from the parameter itself.
    EXPECT_FALSE (f.parameters.isOn (Id::cleanOn, true));

    f.set (Id::micPreDrive, 0.81f);
    EXPECT_FLOAT_EQ (f.parameters.value (Id::micPreDrive), 0.81f) << "a later change is read, not a copy";

    // Near misses must not match: a missing last letter, a trailing space or a ninth band gives
    // the caller's fallback. Each fallback differs from 0 or false, so an empty result can't pass
    // for it.
    for (const auto* unknown : { "", "micPreDriv", "micPreDrive ", "peqGain_9" })
    {
        EXPECT_EQ (f.parameters.value (unknown, -3.0f), -3.0f) << unknown;
        EXPECT_EQ (f.parameters.index (unknown, 4), 4) << unknown;
        EXPECT_TRUE (f.parameters.isOn (unknown, true)) << unknown;
    }
}
