/*
 * Checks the tape view's numbers and then its drawings. The model tests call the text and response
 * functions directly, with no scope. The overlay tests write smoothed values straight into a
 * scope's animation state and paint one overlay at a time onto an image of the plot's size, so no
 * ticks or audio are needed. They then look at where the ink lies, and at which fade and push
 * values leave the image empty.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/displays/scope/ScopeTapeModel.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/rig/Drawing.h"

namespace
{
using ScopeScene::area;

/** A scope whose tape view is faded in with the given smoothed values. */
struct TapeScope
{
    TapeScope (float fade, float push, int speedIndex = 1)
    {
        auto& o = placed.scope.getOverlayAnimation();
        o.tapeSmooth = { fade, 0.5f, push, 0.35f };
        o.tapeSmooth2 = { 0.2f, 0.0f };
        o.tapeView.speedIndex = speedIndex;
    }

    // The three overlays share one signature, so a member pointer selects which one to paint. The
    // image is as large as the area at the origin, so its pixels are the area's own coordinates.
    Painting paint (void (ScopePanel::*draw) (juce::Graphics&, juce::Rectangle<int>) const)
    {
        return drawing (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                        { (placed.scope.*draw) (g, area); });
    }

    // Declared before the scope so that it is constructed first and destroyed last.
    const ScopeSwitches switches;
    ScopeInEditor placed;
};
} // namespace

TEST (ScopeTapeModel, ChipsNameTheSpeedPushAndBump)
{
    struct Case
    {
        int speedIndex;
        float push, bump;
        std::array<const char*, 3> texts;
    };
    // The speed index is held to the known range: -1 reads as 7.5 ips and 7 as 30 ips. Small
    // values are rounded, so a push of 0.04 shows as +0.0 and a bump of 0.005 as 1%.
    const Case cases[] = {
        { 1, 6.0f, 1.5f, { "15 ips", "PUSH +6.0", "BUMP 150%" } },
        { -1, 0.04f, 0.35f, { "7.5 ips", "PUSH +0.0", "BUMP 35%" } },
        { 2, 18.0f, 0.0f, { "30 ips", "PUSH +18.0", "BUMP 0%" } },
        { 7, 0.0f, 0.005f, { "30 ips", "PUSH +0.0", "BUMP 1%" } },
    };
    for (const auto& c : cases)
    {
        const auto texts = ScopeTapeModel::chipTexts (c.speedIndex, c.push, c.bump);
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ (texts[i], c.texts[i]) << c.speedIndex << " chip " << i;
    }
}

TEST (ScopeTapeModel, AMissingSpeedModels15IpsWithTheFastColour)
{
    const auto none = ScopeTapeModel::speedFor (-1);
    const auto fifteen = ScopeTapeModel::speedFor (1);
    EXPECT_FLOAT_EQ (none.bumpHz, fifteen.bumpHz);
    EXPECT_FLOAT_EQ (none.rolloffHz, fifteen.rolloffHz);
    EXPECT_FLOAT_EQ (none.colourBase, ScopeTapeModel::speedFor (2).colourBase);
    // Both calls share bump and roll-off frequencies, so the 0.008 dB between them comes from the
    // colour alone. The tolerance of 1e-4 is tight enough to tell them apart.
    EXPECT_NEAR (ScopeTapeModel::Haze (-1, 0.0f, 1.0f, 0.0f).responseDb (72.0f), 0.25858f, 1e-4f) << "the fast colour";
    EXPECT_NEAR (ScopeTapeModel::Haze (1, 0.0f, 1.0f, 0.0f).responseDb (72.0f), 0.26692f, 1e-4f) << "15 ips' own colour";
}

TEST (ScopeTapeModel, TheHazeAddsBumpRollOffAndTilt)
{
    const ScopeTapeModel::Haze haze (1, 0.5f, 1.5f, 0.4f);
    EXPECT_NEAR (haze.bumpPeakDb, 2.05100f, 1e-4f);
    const std::pair<float, float> cases[] = { { 72.0f, 1.28660f }, { 1000.0f, 0.02626f }, { 20000.0f, 0.75978f } };
    for (const auto& [hz, db] : cases)
        EXPECT_NEAR (haze.responseDb (hz), db, 1e-4f) << hz;

    // At 100 % the peak is thus under 0.56 dB. Growth in step with the amount would take it to
    // about 0.83 dB at 150 %, far from the 2.05 dB above.
    EXPECT_GT (haze.bumpPeakDb, ScopeTapeModel::Haze (1, 0.5f, 1.0f, 0.4f).bumpPeakDb + 1.5f) << "a bump beyond 100 % adds its square";
}

TEST (ScopeTapeOverlays, EachDrawsInItsOwnPlaceAndNothingBeforeTheTapeFadesIn)
{
    TapeScope tape (1.0f, 6.0f);
    const auto chips = tape.paint (&ScopePanel::drawTapeTiltOverlay);
    // The row starts past the grid's level labels.
    const auto rowLeft = ScopeTextPlaces::tapeChips ({ 0, 0, 100, 100 }, { "", "", "" })[0].getX();
    EXPECT_GT (rowLeft, 30.0f);
    EXPECT_TRUE (holdsInk (chips, { rowLeft, 6.0f, 30.0f, 14.0f }, juce::Colours::black.withAlpha (0.35f), 3, 20)) << "the speed chip's plate";
    EXPECT_TRUE (nothingOutside (chips, { rowLeft, 6.0f, 300.0f, 14.0f }));

    const auto haze = tape.paint (&ScopePanel::drawTapeHazeOverlay);
    EXPECT_FALSE (isBlank (haze));
    // 12 dB take a fifth of the height, 37.2 pixels either side of the middle at 93. One more
    // pixel is allowed for soft edges.
    EXPECT_TRUE (nothingOutside (haze, { 3.0f, 93.0f - 0.2f * 186.0f - 1.0f, 522.0f, 0.4f * 186.0f + 2.0f })) << "within +-12 dB of the middle";

    const auto drive = tape.paint (&ScopePanel::drawTapeDriveIndicator);
    EXPECT_TRUE (holdsInk (drive, { 470.0f, 140.0f, 4.0f, 4.0f }, juce::Colours::black.withAlpha (0.2f), 3, 4)) << "the box's plate";
    EXPECT_TRUE (nothingOutside (drive, { 466.0f, 138.0f, 54.0f, 40.0f }));

    // The push is the same as above, so the low fade alone must keep all three overlays blank.
    TapeScope faded (0.009f, 6.0f);
    for (auto draw : { &ScopePanel::drawTapeTiltOverlay, &ScopePanel::drawTapeHazeOverlay, &ScopePanel::drawTapeDriveIndicator })
        EXPECT_TRUE (isBlank (faded.paint (draw)));
}

TEST (ScopeTapeOverlays, WithoutPushTheTransferCurveHidesWhileTheChipsStay)
{
    // The fade is full here, so it is the push of 0.04 that hides the curve, the same value the
    // push chip shows as +0.0.
    TapeScope tape (1.0f, 0.04f);
    EXPECT_TRUE (isBlank (tape.paint (&ScopePanel::drawTapeDriveIndicator)));
    EXPECT_FALSE (isBlank (tape.paint (&ScopePanel::drawTapeTiltOverlay)));
}
